// A SkillBase is one skill a character owns: a skill definition bound to its user, its place in a
// skill tree, an optional forced level, a reuse timer and the item that grants it, if any. The
// server's Skill and the client's SkillClient derive from it and keep its rules: the level that
// follows from the owner's stats, what raising and lowering cost, the stat and item requirements,
// the shared use check with its result codes, and the values that depend on the granting item.
// Owned by the skill list of its owner (SkillListBase) or by the item that grants it; every
// pointer it holds is non-owning. Main thread only.
#pragma once

#include "core/RandomTimer.h"

#include <cstdint>
#include <string>

class EntityBase;
class IntArray;
class ItemBase;
class SkillDefinition;

// The codes of a skill use. The shared check gives 0, 6 to 13, 16 and 20; the server's own use
// adds the others.
enum class SkillUseResult : int32_t
{
    Success = 0,
    Unavailable = 1,          // no user, no definition, or a skill that is not enabled
    Busy = 2,                 // waiting for an animation or another use
    UserDead = 3,             // "$$CantUseWhenDead$$"
    NotLearned = 4,           // "$$DontHaveSkill$$"
    Cooling = 5,              // the reuse timer runs
    NotEnoughPower = 6,       // "NotEnoughPower" with the class's power name
    NotEnoughStamina = 7,     // "$$NotEnoughStamina$$"
    NeedAnEnemy = 8,          // "$$NeedAnEnemy$$"
    NeedsDeadBody = 9,        // "$$NeedsDeadBody$$"
    NeedsLockableObject = 10, // "$$NeedsLockableObject$$"
    CombatOnly = 11,          // "$$CanOnlyUseInCombat$$"
    OutOfRange = 12,          // "$$OutOfRange$$"
    MissingEntityState = 13,  // "$$MissingRequirement$$"
    Blocked = 14,             // "$$BlockedFromUsing$$"
    BlockedSpells = 15,       // "$$BlockedFromUsingSpells$$"
    MissingItem = 16,         // "$$DontMeetRequirements$$"
    CantSee = 17,             // "$$CantSee$$"
    InViewOfEnemies = 18,     // "$$InViewOfEnemies$$"
    MustBeEdible = 19,        // "$$MustBeEdible$$"
    NeedAValidTarget = 20,    // "$$NeedAValidTarget$$"
};

// The message the user's side shows for a code: a localisation token, "" for the codes that show
// none. powerName is the user's class's "PowerName", the parameter of NotEnoughPower.
std::string skillUseMessage(SkillUseResult result, const std::string& powerName);

class SkillBase
{
public:
    SkillBase() = default;
    SkillBase(const SkillBase&) = delete;
    SkillBase& operator=(const SkillBase&) = delete;

    // The virtual operations, in the order every skill answers them.
    virtual ~SkillBase() = default;
    // Counts the cooldown down while it runs, never below 0.
    virtual void update(float seconds);
    // Called by the list once definition, tree and place are set.
    virtual void initialise() {}
    virtual void setOwner(EntityBase* newOwner) { owner = newOwner; }
    // The skill was raised; the server applies the definition's raise effects.
    virtual void onRaised(int32_t /*levels*/) {}
    // True lets the use check pass over NeedsEnemy.
    virtual bool skipsEnemyCheck() const { return false; }

    // Cooldown.
    float getCooldownLeft() const { return cooldown.active ? cooldown.remaining : 0.0f; }
    bool isReady() const { return !cooldown.active || cooldown.remaining <= 0.0f; }
    // The reuse time at the skill's level with its item; for skills timed by the attack rate, in
    // proportion to the owner's AttackSpeed over its attack time.
    float getScaledCooldown() const;
    // The share of the cooldown still to run, 0 when idle or without a cooldown.
    float getCooldownFraction() const;

    // Levels. The CharacterStat that holds the level of the skill's tree place, or of the place
    // its chain of linked skills ends at (ownPlace stops at the skill itself); 0 for a BasicSkill,
    // outside the trees, or for a chain that returns to a skill it passed.
    int32_t getTreeStat(bool ownPlace) const;
    // fixedLevel when set; else 0 without definition, 1 for a BasicSkill, 0 without owner, else
    // the owner's tree stat or the level its driving stat gives.
    int32_t getLevel(bool ownPlace = false) const;

    // Requirements.
    bool meetsStatRequirement(const EntityBase* user) const;
    // An ItemRequirement kind is one the definition's WeaponType list accepts (an axe, sword or
    // mace entry also accepts its two-handed kind).
    bool matchesWeaponType(int32_t kind) const;
    // The user has equipped what WeaponType and RequiresShield ask for.
    bool hasRequiredItem(const EntityBase* user) const;

    // Costs of a tree skill at a level (stat-driven skills cost nothing here): skill points to
    // raise it from the level and the money on top, and the points a lowering from the level
    // gives back with the money it costs.
    int32_t getLevelCost(int32_t level) const;
    int32_t getRaiseMoneyCost(int32_t level) const;
    int32_t getLowerPointRefund(int32_t level) const;
    int32_t getLowerMoneyCost(int32_t level) const;

    // The use check: MissingItem when the required equipment is missing, else the definition's
    // check at the skill's level. Unavailable without a definition.
    SkillUseResult use(const EntityBase* user, const IntArray& stats, const EntityBase* target,
                       uint32_t entityStates, bool ignoreStates, const ItemBase* item) const;
    // The user turns toward the target before using the skill.
    bool facesTarget(const EntityBase* user) const;

    // Values through the granting item.
    // The share of an item's value that the skill it grants brings.
    float getItemValue() const;
    bool canCriticalHit() const;
    bool canCrushingBlow() const;
    bool canDeepWound() const;
    bool isTeleport() const;
    float getProjectileSpeedMult() const;

    const SkillDefinition* definition = nullptr; // the rules; owned by the settings
    int32_t fixedLevel = -1;      // a level forced on this skill; -1: from the owner's stats
    RandomTimer cooldown;         // reuse timer, running while the skill recharges
    int32_t tree = -1;            // skill tree 0..2; -1 outside the trees
    int32_t place = -1;           // place 0..19 in the tree; -1 outside
    EntityBase* owner = nullptr;  // the character that uses it
    const ItemBase* sourceItem = nullptr; // the item that grants it, whose modifiers scale it
    SkillBase* linkedSkill = nullptr;     // the skill of the same list its definition's "Linked" names
};

// Levels and points of stat-driven skills (StatReq names the driving stat).
// The level a value of the driving stat gives: 0 below PointsReq, 1 from it, one more for every
// PerLevel PointsReq (PointsReq when that is below 1) beyond, capped by getMaxSkillLevel.
int32_t skillLevelFromStat(int32_t value, const SkillDefinition& definition);
// The level in a stats array: 1 for a BasicSkill, the value at treeStat for a tree skill, else
// the driving stat's level.
int32_t skillLevelFromStats(const SkillDefinition& definition, const IntArray& stats, int32_t treeStat);
// Stat points still missing before the level after `level`; never below 0.
int32_t skillPointsStillNeeded(const SkillDefinition& definition, int32_t level, const IntArray& stats);

// Values at a level.
// Power a use costs: floor(Power at the level x the item's power-needed factor).
int32_t skillPowerCost(const SkillDefinition& definition, int32_t level, const ItemBase* item);
// StatChange of a stat at the level.
int32_t skillStatGainAtLevel(int32_t stat, const SkillDefinition& definition, int32_t level);
// Mean damage per reuse time of all six damage values; 0 without a reuse time.
float skillDamagePerSecond(const ItemBase* item, const SkillDefinition& definition, int32_t level);
