// Skill is the server's skill: one learned skill of a creature, the skill an object or trap
// performs, or one of the four skills an item grants. To the shared rules of SkillBase (definition,
// tree place, forced level, reuse timer, granting item) it adds what only the authoritative side
// needs: whether it may be used now (a SkillUseResult, with a message for the player), the use
// itself with its reuse timer and the "usedSkill"/"usedItem" report to the owning player's client,
// the performance with casting, animation markers, success chance, effects in their fixed order
// and costs, the per-tick update (reuse countdown, the use checks of computer-controlled owners,
// passive effects, automatic use), the passive bonuses it adds to its holder's stats, and the
// rating monsters choose their skills by.
//
// Skill.cpp holds the use and its checks, SkillPerform.cpp the performance and its world effects,
// SkillRules.cpp the tick, the passive bonuses and the rating. The special effects (summons,
// raising, boarding ...) and the attacks and support of the victims are named members below that
// do nothing yet; their own rules fill them in.
//
// Owned by its owner (the creature's skill list, the object, the trap, the item); every entity it
// refers to beyond its owner is held weakly, so a skill deleted by a rebuild of its list leaves
// pending uses that find nothing. Main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "model/SkillBase.h"

#include <cstdint>
#include <string>
#include <vector>

class Actor;
class DamageList;
class DatabaseEntry;
class Entity;
class ItemBase;
class Player;
class Projectile;
class Sentient;
class SkillDefinition;
struct WorldPosition;

class Skill : public SkillBase
{
public:
    // The use modes: a normal use (commands, behaviours), the use that completes a cast, and a
    // triggered use that never waits (items, status effects, automatic use, an animation marker).
    enum UseMode : int32_t
    {
        NormalUse = 0,
        CastCompletion = 1,
        TriggeredUse = 2,
    };
    // What perform answers.
    enum PerformResult : int32_t
    {
        Failed = 0,
        Performed = 1,
        Scheduled = 2,
        NotPerformed = 3, // another use of the skill is pending: no report
    };
    // What castPhase answers.
    enum CastPhase : int32_t
    {
        CastFirst = 1,
        WaitForMarker = 2,
        PerformNow = 3,
    };

    // Objects' and traps' skills stand at tree 0, place 0.
    Skill()
    {
        tree = 0;
        place = 0;
    }
    explicit Skill(const SkillDefinition* skillDefinition) : Skill() { definition = skillDefinition; }
    Skill(const Skill&) = delete;
    Skill& operator=(const Skill&) = delete;
    ~Skill() override = default;

    // ---- The use (Skill.cpp).
    // Every use enters here: canUse (with the user's current target when the settings'
    // "AutoAttack" is set), then perform. A performed use starts the reuse timer and reports
    // success to the user's client; a failed one shows its message and reports failure. True when
    // the skill was performed at once.
    static bool use(Entity* target, Skill* skill, Entity* user, int32_t mode, bool keepTimedAction, ItemBase* item);
    // Whether the user may use the skill now: the first failing test's code. A set
    // ignoreStatRequirement passes over the stat requirement.
    SkillUseResult canUse(Entity* user, Entity* target, int32_t mode, bool ignoreStatRequirement,
                          const ItemBase* item) const;
    // The code's message to the user (a player sees it); nothing for the codes without a text.
    static void showUseFailure(SkillUseResult code, Entity* user);
    // "usedItem %d %d %d" (with an item) or "usedSkill %d %d %d" to the user's client.
    static void sendUsed(Entity* user, const ItemBase* item, const Skill* skill, bool success);
    // The power a use costs the user: the definition's cost through the user's PowerNeeded.
    int32_t getPowerNeeded(const Entity* user) const;
    // Whom a monster uses the skill on: the weakest of its group for a heal, the first that takes
    // a buff, itself for a "Self" skill, else its target.
    Entity* getSkillTarget(Entity* user) const;
    // A projectile within "MaxRange" slow enough to target, drawn at random; none when there is none.
    Entity* findProjectileTarget(Entity* user, bool enemiesOnly) const;
    // Whether the target suits the skill's kind of target (friend, enemy, dead body, lock).
    bool isValidTargetFor(Entity* target) const;
    // A boarding skill passes over the use check's enemy test while it boards.
    bool skipsEnemyCheck() const override;

    // ---- The performance (SkillPerform.cpp).
    // What a use does once allowed: 0 failed, 1 performed, 2 scheduled, 3 not performed.
    int32_t perform(Entity* user, Entity* target, int32_t mode, bool keepTimedAction, ItemBase* item);
    // When the use happens: 1 a cast first, 2 at the animation's marker, 3 now.
    int32_t castPhase(int32_t mode, Entity* user) const;
    // "TotalTime" at the level (a spell's through the user's CastTime), and what of it the skill's
    // animation does not cover.
    float getCastTime(const Entity* user) const;
    float getCastDelay(const Entity* user) const;
    // The skill's animation: "Animation", or "attack" for a basic attack without one.
    std::string animationName() const;
    // The combat events the skill's required entity states used up are freed.
    void clearConsumedEvents(Entity* user, Entity* target);
    // The world effects at a position: the area model, the gust, the doors shut and locked.
    void showAreaEffect(const WorldPosition& position);
    void gustOfWind(const WorldPosition& position);
    void shutDoors(const WorldPosition& position);
    void lockDoors(const WorldPosition& position);
    // The definition's "Projectile" launched by the user at the target (none: at the point), at the
    // skill's level; an extra shot takes "ProjectileExtra" when it names one. It becomes
    // lastProjectile. None without a projectile name or a table slot.
    Projectile* fireProjectile(Entity* user, Entity* target, const WorldPosition& point, bool extraShot);

    // ---- Victims and recipients (SkillAttacks.cpp).
    // The offensive skill strikes each valid victim in turn (attack, skill damage, hate, effects,
    // projectiles, power, steals, boarding); true when there was at least one victim.
    virtual bool attackTargets(Entity* target, Entity* user, ItemBase* item, bool& stealSuccess);
    // The supportive skill helps each valid recipient; true when there was at least one.
    virtual bool supportTargets(Entity* target, Entity* user);
    void collectVictims(Entity* user, Entity* target, const WorldPosition& centre, std::vector<Entity*>& out) const;
    void collectRecipients(Entity* user, Entity* target, std::vector<Entity*>& out) const;
    bool isValidVictim(const Entity* entity, const Entity* user) const;
    // The definition's damage at the distance from the user to the victim, with the user's skill
    // damage factor and its extra damage.
    void buildSkillDamage(Entity* user, const Entity* victim, DamageList& out) const;
    // Where a "UseMousePosition" skill acts: the user's aim position, taken only in the user's
    // zone or a neighbour and brought within "MaxRange" of the user; false (the use fails) for an
    // aim position anywhere else.
    bool aimPositionFor(const Entity* user, WorldPosition& out) const;

    // ---- Special effects (SkillEffects.cpp). Summons are found again among the user's
    // followers; the skill keeps no list of them.
    virtual bool useOnDeadBody(Entity* user, Entity* body);
    virtual void alertFaction(Entity* user);
    virtual void applyMoraleChange(Entity* user);
    // The summons of a use (the body is the target of a "NeedsDeadBody" skill): false when the
    // count came to nothing or a monster found no free spot.
    virtual bool summonMonsters(Entity* user, Entity* target);
    virtual void spawnSkillObject(Entity* user, Entity* target);
    virtual bool reverseProjectiles(Entity* /*user*/) { return false; }
    virtual void rerollPowerups(Entity* user, int32_t tries);
    virtual void stopBoarding(Entity* user, bool forced);
    virtual void updateBoarding(ItemBase* item);
    // A victim moved by a skill that teleports: the surprise effect (attacks only) and the
    // target effect at its new place.
    void moveVictim(Entity* victim, Entity* user, bool surprise);
    // Whether the definition moves its victims (push, pull, blink, teleports).
    bool teleports() const;
    // Moves the victim by the definition; true when it moved or had nowhere to go.
    bool teleportVictim(Entity* victim, Entity* user);
    // Sends the item's crew aboard the victim ship (with the expansion only).
    void startBoarding(Entity* victim, Entity* user, ItemBase* item);
    // A summoned or raised monster becomes the user's: status effect, follower, time limit, pet,
    // facing and speed, the user's passives and quests, full health and no enemies.
    Actor* makeSummon(Actor* monster, Entity* user) const;
    // "MonsterMaxCount" at the level, per equipped item of the same summon with
    // "MonsterCountPerItem"; below 1 means no cap.
    int32_t summonCap(int32_t level, const Entity* user) const;
    // The user's living summons of an archetype or monster type entry (at the skill's level when
    // counted per item).
    int32_t countSummons(const Entity* user, const DatabaseEntry* entry) const;
    // Up to count summons of the type get a "delete", weakest first; how many did.
    int32_t despawnWeakestSummons(const Entity* user, const DatabaseEntry* type, int32_t count) const;
    void despawnListedSummons(const Entity* user) const;
    void raiseDead(Entity* body, Entity* user) const;
    // The user's living actor followers that carry an effect of the name.
    static void followersWithEffect(const Entity* user, const std::string& name, std::vector<Actor*>& out);
    void dropRaiseItem(Entity* body, int32_t level) const;
    // The user's aim, held to its zone and neighbours and to "MaxRange", moved to a free spot for
    // the mover when it is taken; false when no such place exists.
    bool freeAimSpot(Entity* user, const Entity* mover, WorldPosition& out) const;

    // ---- The tick and the owner (SkillRules.cpp).
    // The reuse countdown, the use check of an owner that is no player, the passive effect, the
    // automatic use and boarding; nothing at level 0. item is the item that grants the skill.
    void update(float seconds) override { update(seconds, nullptr); }
    void update(float seconds, ItemBase* item);
    // Enabled again for a player; a computer-controlled owner waits for its next use check.
    void restartUseCheck();
    void setOwner(EntityBase* newOwner) override;
    Sentient* getOwnerSentient() const { return ownerSentient; }
    Player* getOwnerPlayer() const { return ownerPlayer; }
    // The skill's level went up: its item from "AddItemInList", its stats on increase.
    void onLevelRaised(int32_t newLevel);
    bool isBoarding() const { return boarding; }
    // Whether the definition boards ships.
    bool isBoardingSkill() const;
    // A passive skill's status effect is ended, so that the tick lays it again at the current level.
    void refreshPassiveEffect(bool suppress);

    // ---- Passive bonuses (SkillRules.cpp): what the skill adds at its level, for the skill list's
    // sums, an item's passive skill and a skill in use. stat is a CharacterStat (flat, percent)
    // or a DynamicCharacterStat (dynamic); an ExtraDamage value also counts power beyond the
    // context skill's cost.
    void addStatContribution(int32_t stat, int32_t pass, const Entity* holder, float& sum) const;
    float getPercentContribution(int32_t stat, const Entity* holder) const;
    float getDynamicStatContribution(int32_t stat, bool first) const;
    float getDynamicFlatValue(int32_t stat, const Skill* context) const;
    float getDynamicPercentValue(int32_t stat) const;
    // Whether a passive skill adds its bonuses to the context skill and status-effect key.
    bool enhancesContext(const Skill* context, int32_t key) const;

    // ---- What monsters weigh (SkillRules.cpp).
    // Sets priority: 0 when the skill may not be used now, else its kind's rating.
    void rate(Entity* owner);
    // The hate a monster feels toward a user it sees helped by the skill.
    float getBuffHate(const Entity* user) const;
    // The skill's heal for the target; a healer doubles it by a critical heal.
    int32_t getHealAmount(const Entity* target, const Entity* healer) const;

    // ---- State.
    float priority = 0.0f;          // the rating of the last rate
    RandomTimer useCheckTimer;      // owners that are no players: time to the next use check
    bool enabled = true;            // may be used in mode 0 (always, for a player's skill)
    SafePointer lastProjectile;     // the last projectile the skill launched
    bool boarding = false;          // a boarding by this skill is under way
    SafePointer boardedShip;        // the ship being boarded
    int32_t boardingKey = 0;        // status-effect source key of the boarding party on that ship

private:
    // The effects of a performance that succeeded, in their order; false when one that must
    // succeed does not.
    bool performEffects(Entity* user, Entity* target, ItemBase* item);
    // Costs and the after-use bookkeeping.
    void payCosts(Entity* user);
    // The user's living actor followers (at the skill's level when counted per item).
    void collectSummons(const Entity* user, std::vector<Actor*>& out) const;
    // One summoned monster at the position, placed by the spawn system; null for none.
    Actor* createSummon(const WorldPosition& position, int32_t level) const;

    Sentient* ownerSentient = nullptr; // the owner when it is a creature
    Player* ownerPlayer = nullptr;     // the owner when it is a player
};
