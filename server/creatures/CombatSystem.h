// The combat system resolves every attack of the server: the range test, the special-hit rolls
// (critical hit, crushing blow, stunning blow, deep wound), the hit roll of Attack against Defense
// and radar, the avoidance of a miss (block, parry, deflection, dodge, evade), and the damage
// pipeline each entry of a damage list runs through (roll, special hits, global multipliers,
// status effects, resistance, armour, the shield, plating and structure layers, the direct and
// lasting split). It tells the players with floating texts, plays the hit sound, shows the combat
// effect and credits a kill to the killer's group with experience and score.
//
// Every attacking thing calls it: skills, status effects, projectiles, traps, exploding objects,
// a creature's basic attack. The body is split by topic: CombatSystem.cpp (set-up, the attacks,
// hit and avoidance rolls, effects), CombatDamage.cpp (the damage pipeline), CombatKills.cpp
// (damage texts, kills, the experience split and recruit fights).
//
// One object while the game rules are set up (g_combatSystem), made by setUp and deleted by
// shutDown; server main thread only. Every random draw is on stream 0, in the order the rules give.
#pragma once

#include "core/UserVarRef.h"

#include <cstdint>
#include <string>

class DamageList;
class DatabaseEntry;
class Entity;
class Recruit;
class Actor;
class Sentient;
class Skill;
struct WorldPosition;

class CombatSystem
{
public:
    // The special hits, each tied to the DynamicCharacterStat of the same number that holds its
    // chance.
    enum HitKind : int32_t
    {
        CriticalHit = 0,  // the entry's damage is doubled
        CrushingBlow = 1, // the entry deals its maximum
        StunningBlow = 2, // "StatusEffectStunningBlow" once the attack dealt damage
        DeepWounds = 3,   // "StatusEffectDeepWound" at the total dealt
        HitKindCount
    };

    // What one attack rolled.
    struct SpecialHits
    {
        bool critical = false;
        bool crushing = false;
        bool stunning = false;
        bool deepWound = false;
    };

    // How an entry runs through the pipeline: the armour step (attacks only), the split into a
    // direct and a lasting part (not for damage over time), and what applyDamage is told.
    struct PipelineOptions
    {
        bool armor = true;
        bool basicEffect = true;
        bool overTime = false;
        bool reactive = false;
    };

    virtual ~CombatSystem() = default;

    // ---- Life (CombatSystem.cpp).
    // Makes the combat system when missing, reads its "CombatSystem" entry and registers
    // "ShowCombatEffects" (default "1").
    static void setUp();
    static void shutDown();
    // Reads the entry "CombatSystem"; without it, logs "CombatSystem database entry no found!"
    // and keeps 0.
    void loadSettings();
    // Seconds a creature remembers a combat event ("CombatEventTime").
    float getCombatEventTime() const { return combatEventTime; }
    void setCombatEventTime(float seconds) { combatEventTime = seconds; }

    // ---- Attacks (CombatSystem.cpp). Each answers the total damage dealt; none (0) without an
    // attacker or a target, or against a dead target. source is the skill that attacks, or none.
    // The full attack: range test (unless forceHit), special hits, hit roll, the pipeline of
    // every entry, texts, kill, sound and combat effect.
    virtual int32_t attack(Entity* attacker, Entity* target, Skill* source, bool forceHit, const DamageList& damage);
    // The attacker's own damage list (addDamageBonuses), scaled, then attack.
    int32_t attackWithBonuses(Entity* attacker, Entity* target, Skill* source, bool forceHit, float scale);
    // Damage without the range test, with only critical hits and crushing blows, no armour step,
    // and a hit roll only when asked for.
    virtual int32_t dealDamage(Entity* attacker, Entity* target, const DamageList& damage, bool overTime,
                               bool reactive, Skill* source, bool hitRoll);
    // The attacker's own damage list, scaled, then dealDamage (not over time, not reactive).
    int32_t dealDamageWithBonuses(Entity* attacker, Entity* target, Skill* source, float scale, bool hitRoll);
    // amount of one DamageType, dealt without source or hit roll.
    int32_t dealDamageOfType(int32_t amount, Entity* attacker, Entity* target, int32_t damageType, bool overTime,
                             bool reactive);
    // amount of one DamageType to what lies within the radius (damageInRadius).
    int32_t areaDamage(int32_t amount, Entity* attacker, const WorldPosition& centre, float radius, int32_t damageType,
                       bool everyone);
    // dealDamage on every living entity within the radius but the attacker: with everyone any
    // entity, else the attacker's enemies and torches.
    int32_t damageInRadius(const WorldPosition& centre, Entity* attacker, float radius, const DamageList& damage,
                           bool everyone);
    void inflictStatusEffect(Entity* target, DatabaseEntry* definition, Entity* inflicter, int32_t level);
    void inflictStatusEffectByName(Entity* target, const std::string& name, Entity* inflicter, int32_t level,
                                   int32_t sourceKey);

    // ---- The rolls (CombatSystem.cpp).
    // The hit roll: Attack (through the attack skill's bonuses, raised by the radar bonus within
    // radar range) against Defense raised by ECM beyond the attacker's ECCM.
    bool rollHit(Entity* target, Entity* attacker, Skill* source);
    // The chance in percent of one special hit, compared with a roll in [0, 100).
    float getHitKindChance(Skill* source, Entity* target, Sentient* attacker, int32_t kind, bool adjustByAttack);
    // Which AvoidanceKind a miss was: Defense split into Block, Parry, Deflection, Dodge, Evade and
    // a plain miss.
    int32_t rollAvoidance(Entity* target);
    // The combat effect of an AttackSoundType on the target, and the elemental effect of a
    // DamageType at it.
    void showCombatEffect(Entity* target, int32_t kind, Entity* attacker);
    void showElementalEffect(int32_t damageType, Entity* target);

    // ---- The damage pipeline (CombatDamage.cpp).
    // One entry of the list from its roll to the target's applyDamage; the final amount.
    int32_t damageEntry(Entity* attacker, Entity* target, const DamageList& damage, int32_t index,
                        const SpecialHits& hits, const PipelineOptions& options);
    int32_t applyGlobalMultipliers(Entity* attacker, Entity* target, int32_t amount);
    int32_t applyResistance(Entity* target, Entity* attacker, int32_t damageType, int32_t amount);
    int32_t applyArmor(Entity* target, Entity* attacker, int32_t amount);
    // Raw damage in points of the layers it is taken from: Shields, then ArmorPlating, then the
    // structure, each counting the type with its own factor.
    int32_t applyDefenseLayers(Entity* target, int32_t damageType, int32_t amount);
    // The direct part of the amount; the lasting part becomes the type's basic status effect.
    int32_t applyBasicEffect(int32_t damageType, Entity* target, Entity* attacker, int32_t amount);
    // Hands the amount to the target's applyDamage, unless the game is lost, the target is dead
    // or the amount is 0.
    void applyDamage(Entity* target, int32_t amount, Entity* attacker, const SpecialHits& hits, bool overTime,
                     bool reactive, bool hitsComponents);

    // ---- Texts, kills and the experience split (CombatKills.cpp).
    // The floating text of a hit to the players in range, then a kill when the target died.
    void reportDamage(Entity* target, int32_t total, Entity* attacker, const SpecialHits& hits, bool overTime,
                      bool directAttack, Skill* source);
    void handleKill(Entity* victim, Entity* killer, bool directAttack, Skill* source);
    // The victim's experience and score to every member of the killer's group that may gain them.
    void awardKillExperience(Sentient* killer, Sentient* victim);
    // A recruit's fight with a monster away from every player; true when the recruit won.
    bool resolveRecruitFight(Recruit* recruit, Actor* enemy);

private:
    // The part attack and dealDamage share once the hit roll is made: the entries through the
    // pipeline, summed; the best non-Physical final amount and its type.
    int32_t runEntries(Entity* attacker, Entity* target, const DamageList& damage, const SpecialHits& hits,
                       const PipelineOptions& options, int32_t& bestAmount, int32_t& bestType);
    // A miss: the avoidance, its events, its text, sound and effect; the plain miss's "Miss" text
    // only when missText is set.
    void handleMiss(Entity* attacker, Entity* target, bool missText);
    // The hit sound of the layer the last entry reached and the special hits, at the target.
    void playHitSound(Entity* attacker, Entity* target, const SpecialHits& hits);
    // A special hit rolled against its chance.
    bool rollHitKind(Skill* source, Entity* target, Sentient* attacker, int32_t kind, bool adjustByAttack);
    // The combat events of one outcome: the target records the state about the attacker, the
    // attacker its Enemy form about the target.
    static void recordPair(Entity* target, Entity* attacker, int32_t state);
    // A list of the attacker's own damage, scaled unless by exactly 1.
    static void buildOwnDamage(Entity* attacker, Entity* target, Skill* source, float scale, DamageList& out);

    float combatEventTime = 0.0f; // "CombatEventTime"
    UserVarRef showCombatEffects; // "ShowCombatEffects"
};

extern CombatSystem* g_combatSystem;
