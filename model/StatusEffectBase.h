// StatusEffectBase holds the values of one status effect definition (a StatusEffect entry of the
// database) at one level, with its two timers and the run-time flags both sides share. The server's
// StatusEffect and the client's StatusEffectClient derive from it; skill definitions and items own
// plain ones as descriptions of the effects they cause. Keys marked "at the level" below are read
// through getInt/getFloat, which add the per-level entry's value for every level above 1. Owned by
// whoever made it (an entity, a skill definition, an item); main thread only.
//
// The definitions library builds the effects of skills through SkillDefinition's maker hook and
// calls only virtual and inline members, since it links below this library.
#pragma once

#include "core/IntArray.h"
#include "core/RandomTimer.h"
#include "core/SimpleData.h"
#include "definitions/Enumerations.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CharacterClass;
class EntityBase;
class ItemBase;

class StatusEffectBase : public SimpleData
{
public:
    static constexpr int32_t StatCount = CharacterStat::Num;            // 158 stats in a stat array
    static constexpr int32_t DynamicStatCount = DynamicCharacterStat::Count; // 35
    // Aura effects nest (an aura spreads an effect that may be an aura); a definition that names
    // itself, or a ring of them, stops at this depth and the deeper aura effects stay null.
    static constexpr int32_t MaxAuraDepth = 4;

    // An empty effect: level 0, no definition, Public and confirmed set, both timers listed and
    // inactive.
    StatusEffectBase();
    // An effect owns its aura effects and lists its own timers; it is not copied.
    StatusEffectBase(const StatusEffectBase&) = delete;
    StatusEffectBase& operator=(const StatusEffectBase&) = delete;

    // The virtual operations, in the order every status effect answers them. The destructor is
    // defined with the class's code, so the class's table of virtual operations is made there
    // alone: the definitions library, which deletes effects but links below this one, then needs
    // nothing of it. The others are defined here; the work is done by the members they call.
    ~StatusEffectBase() override;
    // Level-scaled reads: the entry's value plus the per-level entry's value x (level - 1) when
    // there is a per-level entry and the level is above 1; 0 without an entry.
    int32_t getInt(std::string_view key) const override { return levelInt(key); }
    float getFloat(std::string_view key) const override { return levelFloat(key); }
    void initFromDatabase(DatabaseEntry* newEntry) override { loadFromEntry(newEntry); }
    // Stores the level, then loads the entry when it is not the one held already (the same entry
    // at a new level keeps the values read at the old one).
    virtual void setDefinition(DatabaseEntry* definition, int32_t newLevel)
    {
        level = newLevel;
        setEntry(definition);
    }
    // Seconds left on the running total timer; 0 when it is not running.
    virtual float getTimeLeft() const { return totalTimer.active ? totalTimer.remaining : 0.0f; }

    // Reads every key of the entry at the current level; a null entry only drops the per-level
    // entry. Reading another entry starts from zeroed stat arrays.
    void loadFromEntry(DatabaseEntry* newEntry);
    int32_t levelInt(std::string_view key) const;
    float levelFloat(std::string_view key) const;

    int32_t getLevel() const { return level; }
    DatabaseEntry* getPerLevelEntry() const { return perLevelEntry; }

    // Stacking: whether a new effect counts as this one. Never for a missing or ended effect or
    // another EffectType; OnlyOneExact compares definitions, every other type GroupName.
    bool sameEffect(const StatusEffectBase* other) const;
    // Factor on a duration for a strength level against a target level: Easy per level below,
    // Hard to the power of the levels above.
    float strengthFactor(float strengthLevel, int32_t targetLevel) const;
    // Whether the effect may be laid on the entity (its movement, animation and stun answers).
    bool canAffect(const EntityBase* entity) const;
    // Cures part of a damaging effect: HealthChange rises by the amount, the level falls so that
    // each remaining level keeps its share, and the effect ends once nothing is left to hurt.
    void reduceHealthChange(float amount);
    void cureDamageType(int32_t damageType, float amount);
    // The amount in proportion to the strength left (an absorb shield that is partly used up).
    float scaleByStrength(float amount) const;
    // The effect's share of an item's price, from the ValueEachPoint settings.
    float getItemValue() const;
    // Whether the effect raises the chance of the special hits (its DynamicStatMult).
    bool canCriticalHit() const;
    bool canCrushingBlow() const;
    bool canDeepWound() const;

    // The tooltip text of the effect as it would act at `level`, appended to out: the duration
    // against a target of targetLevel, the description and the detail lines (StatusEffectBaseText.cpp).
    // This effect holds the level-1 values and perLevelEffect (or null) what each further level
    // adds; the class names the power, and an item marks its highlighted stats. An aura appends
    // the text of the effect it spreads, down to the aura depth limit.
    void describe(std::string& out, const StatusEffectBase* perLevelEffect, int32_t level, int32_t targetLevel,
                  const CharacterClass* characterClass, const ItemBase* item) const;

    // ---- values, in declaration order; every key gives 0, false or empty when missing ----
    std::string name;                 // "Name", raw text
    std::string desc;                 // "Desc", raw text
    std::vector<RandomTimer*> timers; // totalTimer and tickTimer, for updateRandomTimers
    RandomTimer totalTimer;           // the whole duration; its remaining time is getTimeLeft
    RandomTimer tickTimer;            // time to the next tick
    float tickTime = 0.0f;            // "TickTime" at the level: seconds between ticks
    float randomizeTickTime = 0.0f;   // "RandomizeTickTime" at the level
    float totalTime = 0.0f;           // "TotalTime" at the level: duration in seconds
    float healthChange = 0.0f;        // "HealthChange" at the level: per tick, negative hurts
    float healthChangeInflation = 0.0f; // "HealthChangeInflation" at the level
    float healthChangePercent = 0.0f; // "HealthChangePercent" at the level: part of max health
    int32_t damageType = 0;           // "DamageType" (DamageType) of HealthChange
    float damageOthersRange = 0.0f;   // "DamageOthersRange" at the level
    float powerChange = 0.0f;         // "PowerChange" at the level: per tick
    float powerChangePercent = 0.0f;  // "PowerChangePercent" at the level
    bool isPowerRegen = false;        // "isPowerRegen"
    float shieldsChangePercent = 0.0f; // "ShieldsChangePercent" at the level
    float armorPlatingChangePercent = 0.0f; // "ArmorPlatingChangePercent" at the level
    float staminaChange = 0.0f;       // "StaminaChange" at the level
    bool basicRegen = false;          // "BasicRegen"
    bool isPublic = true;             // "Public"; true until a definition says otherwise
    bool forever = false;             // "Forever": no end, no duration shown
    IntArray statChange;              // "StatChange" + stat name at the level, added in
    IntArray statMult;                // "StatMult" + stat name at the level, x 1000 truncated
    std::vector<float> dynamicStatChange;          // "DynamicStatChange" + name at the level
    std::vector<float> dynamicStatMult;            // "DynamicStatMult" + name at the level
    std::vector<float> defendingDynamicStatChange; // "DefendingDynamicStatChange" + name
    std::vector<float> defendingDynamicStatMult;   // "DefendingDynamicStatMult" + name
    int32_t effectType = 0;           // "EffectType" (StatusEffectType): the stacking rule
    std::string combinedStatusEffect; // "CombinedStatusEffect"
    std::string groupName;            // "GroupName": effects of one group are the same
    int32_t statusType = 0;           // "StatusType" (StatusType)
    int32_t removeOnEvent = 0;        // "RemoveOnEvent" (SimpleEvent)
    bool ended = false;               // finished, waiting to be removed
    bool mustFocus = false;           // "MustFocus" and the other conditions that keep the
    bool mustPartiallyFocus = false;  //   effect alive, tested by the server's update
    bool mustRemainUnknown = false;
    bool mustHaveNoEnemy = false;
    bool mustHaveLeader = false;
    bool mustHavePower = false;
    bool mustHaveInflicter = false;
    bool printFailure = false;        // "PrintFailure"
    int32_t damageOnHit = 0;          // "DamageOnHit" at the level: each time the bearer is hit
    float damageOnHitPercent = 0.0f;  // "DamageOnHitPercent" at the level
    float damageOnHitRange = 0.0f;    // "DamageOnHitRange" at the level
    bool cantAttack = false;          // crowd control: "CantAttack" ...
    bool cantSee = false;
    bool cantUseSkills = false;
    bool cantUseSpells = false;
    bool cantMove = false;
    bool cantFightNpcs = false;       // ... "CantFightNpcs"
    uint32_t entityState = 0;         // "EntityState": bit i for each EntityState named
    bool damageBreaks = false;        // "DamageBreaks", "SkillUseBreaks", "AttackedBreaks":
    bool skillUseBreaks = false;      //   events that end the effect
    bool attackedBreaks = false;
    int32_t powerLeechPerHit = 0;     // "PowerLeechPerHit" at the level
    float powerBurnPerHitPercent = 0.0f;   // "PowerBurnPerHitPercent" at the level
    float staminaBurnPerHitPercent = 0.0f; // "StaminaBurnPerHitPercent" at the level
    int32_t strength = 0;             // "Strength" at the level
    int32_t currentStrength = 0;      // strength left; the load sets it to Strength
    int32_t absorbDamage = 0;         // "AbsorbDamage" at the level
    bool absorbAllDamage = false;     // "AbsorbAllDamage"
    float absorbDamageAwayFromPlayer = 0.0f; // "AbsorbDamageAwayFromPlayer" at the level
    float absorbDamagePercent = 0.0f; // "AbsorbDamagePercent" at the level
    bool absorbTrapDamageOnly = false; // "AbsorbTrapDamageOnly"
    std::array<int32_t, DamageType::Count> extraMinDamagePercent{}; // + damage type, at the level
    std::array<int32_t, DamageType::Count> extraMaxDamagePercent{};
    int32_t extraMinDamagePercentElemental = 0; // at the level: of a random element
    int32_t extraMaxDamagePercentElemental = 0;
    float lifeSteal = 0.0f;           // "LifeSteal" at the level: part of the damage dealt
    bool confirmed = true;            // the client's mirror marks the effects an update lists
    bool removeOnDeath = false;       // "RemoveOnDeath"
    std::array<float, DamageType::Count> damageMult{}; // "DamageMult" + damage type, at the level
    bool aura = false;                // "Aura", "AuraOffensive", "AuraFriends", "AuraPets"
    bool auraOffensive = false;
    bool auraFriends = false;
    bool auraPets = false;
    float auraDistance = 0.0f;        // "AuraDistance" at the level; read only for an aura
    DatabaseEntry* auraStatusEffect = nullptr; // "AuraStatusEffect"; read only for an aura
    bool auraSentientsOnly = false;   // "AuraSentientsOnly", "AuraAll", "AuraOnlyNearPlayer"
    bool auraAll = false;
    bool auraOnlyNearPlayer = false;
    float auraProjectileSpeedMult = 0.0f; // "AuraProjectileSpeedMult"
    float auraChance = 0.0f;          // "AuraChance"
    std::unique_ptr<StatusEffectBase> auraEffect;         // built from AuraStatusEffect at level 1
    std::unique_ptr<StatusEffectBase> auraPerLevelEffect; // from its per-level entry at level 1
    std::vector<std::string> effectModelName; // "EffectModelName": models shown on the bearer
    std::vector<std::string> effectTagName;   // "EffectTagName": the tag of each model
    std::string onHitEffectModelName; // "OnHitEffectModelName"
    std::string whenHitEffectModelName; // "WhenHitEffectModelName"
    float effectTime = 0.0f;          // "EffectTime"
    float alpha = 0.0f;               // "Alpha"
    bool itemSetEffect = false;       // "ItemSetEffect"
    bool onlyWhenRaiding = false;     // "OnlyWhenRaiding"
    bool onlyWhenBeingRaided = false; // "OnlyWhenBeingRaided"
    bool informOthers = false;        // "InformOthers"
    std::string onHitSkill;           // "OnHitSkill", "WhenHitSkill", "WhenMissedSkill",
    std::string whenHitSkill;         //   "WhenKilledSkill": skills the server effect attaches
    std::string whenMissedSkill;
    std::string whenKilledSkill;
    float skillChance = 0.0f;         // "SkillChance" at the level
    float strengthTime = 0.0f;        // "StrengthTime" at the level
    float strengthEffectEasy = 0.0f;  // "StrengthEffectEasy": duration factor per weaker level
    float strengthEffectHard = 0.0f;  // "StrengthEffectHard": per stronger level
    bool checkSuccess = false;        // "CheckSuccess"
    DatabaseEntry* successEndEffect = nullptr; // "SuccessEndEffect"; read only with CheckSuccess
    float itemDamageChance = 0.0f;    // "ItemDamageChance"
    float itemHealChance = 0.0f;      // "ItemHealChance"
    bool canAddToDead = false;        // "CanAddToDead"
    std::string factionChange;        // "FactionChange"
    std::string modelChange;          // "ModelChange"
    std::string startSound;           // "StartSound"
    std::string endSound;             // "EndSound"
    bool save = false;                // "Save"
    bool hide = false;                // "Hide"
    std::string entityName;           // "EntityName"
    std::string entityNamePrefix;     // "EntityNamePrefix"
    std::string entityNameSuffix;     // "EntityNameSuffix"
    bool canEat = false;              // "CanEat"
    int32_t maxCount = 0;             // "MaxCount": same effects a bearer may carry (MaxCount)
    std::vector<int32_t> showSurface; // "ShowSurface"
    bool allowsPlayerToAttack = false; // bearer flags, "AllowsPlayerToAttack" ... "InCivilWar"
    bool disallowsPlayerToAttack = false;
    bool groundMovementOnly = false;  // also: only what moves on the ground may get it
    bool animateOnly = false;         // also: only what is animate may get it
    bool pet = false;
    bool hideFromMiniMap = false;
    bool drunk = false;
    bool inCivilWar = false;
    float maxHealthPercent = 0.0f;    // "MaxHealthPercent"
    float autoCalcMovementMult = 0.0f; // "AutoCalcMovementMult"
    bool boarder = false;             // "Boarder", "Genocide", "StopsConstruction"
    bool genocide = false;
    bool stopsConstruction = false;

    // Makes an empty effect; the application gives it to SkillDefinition as its maker.
    static std::unique_ptr<StatusEffectBase> make();

private:
    void readStatArrays();
    void buildAuraEffects();
    // describe at a depth of nested auras; the aura's text is left out at MaxAuraDepth.
    void describeAt(std::string& out, const StatusEffectBase* perLevelEffect, int32_t level, int32_t targetLevel,
                    const CharacterClass* characterClass, const ItemBase* item, int32_t depth) const;

    DatabaseEntry* perLevelEntry = nullptr; // named by "PerLevel"; null when absent or unknown
    int32_t level = 0;                      // the effect's level
    int32_t auraDepth = 0;                  // how deep inside other effects' auras this one sits
};
