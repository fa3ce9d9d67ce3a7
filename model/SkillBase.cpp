/*
 * Works out a skill's level, cooldown, costs, use result and item value from its definition, its
 * owner's stats and the item that grants it. The cooldown, the use check and the item value all
 * start from getLevel, which takes a forced level first, then a tree stat found by following
 * linkedSkill, or a driving stat run through skillLevelFromStat. Methods test the definition
 * before reading it, and without one they give a neutral answer such as 0 or false. Only update
 * changes the object here, by running the cooldown down; the rest reads the pointers afresh on
 * each call and keeps no computed result.
 */
#include "model/SkillBase.h"

#include "core/IntArray.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/RuleFormulas.h"
#include "definitions/SkillDefinition.h"
#include "model/EntityBase.h"
#include "model/ItemBase.h"
#include "model/StatusEffectBase.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
// Skill stats of the trees: Skill1 is tree 0 place 0, each tree has 20 places.
constexpr int32_t treeCount = 3;
constexpr int32_t placesPerTree = 20;

// A skill without a driving stat takes its level from the owner's stat for its tree place.
// getLevel, meetsStatRequirement and skillLevelFromStats test basicSkill before this, because a
// basic skill has a fixed answer whatever its stat requirement says.
bool isTreeSkill(const SkillDefinition& definition)
{
    return definition.getStatRequirement() == CharacterStat::None;
}

// Without settings a point is worth 0, so training costs and the damage part of an item's value
// become 0. The attribute indexes the table directly and must be within it.
float settingsValueEachPoint(int32_t attribute)
{
    return g_gameSettings ? g_gameSettings->valueEachPoint[static_cast<size_t>(attribute)] : 0.0f;
}

// The message tokens of the use codes; 6 takes the power name and is made apart.
struct UseMessage
{
    SkillUseResult result;
    const char* token;
};
// A code without a row, such as Busy or Cooling, ends in an empty message. The array size is
// written out, so a further row needs a higher count.
constexpr std::array<UseMessage, 16> useMessages = {{
    {SkillUseResult::UserDead, "$$CantUseWhenDead$$"},
    {SkillUseResult::NotLearned, "$$DontHaveSkill$$"},
    {SkillUseResult::NotEnoughStamina, "$$NotEnoughStamina$$"},
    {SkillUseResult::NeedAnEnemy, "$$NeedAnEnemy$$"},
    {SkillUseResult::NeedsDeadBody, "$$NeedsDeadBody$$"},
    {SkillUseResult::NeedsLockableObject, "$$NeedsLockableObject$$"},
    {SkillUseResult::CombatOnly, "$$CanOnlyUseInCombat$$"},
    {SkillUseResult::OutOfRange, "$$OutOfRange$$"},
    {SkillUseResult::MissingEntityState, "$$MissingRequirement$$"},
    {SkillUseResult::Blocked, "$$BlockedFromUsing$$"},
    {SkillUseResult::BlockedSpells, "$$BlockedFromUsingSpells$$"},
    {SkillUseResult::MissingItem, "$$DontMeetRequirements$$"},
    {SkillUseResult::CantSee, "$$CantSee$$"},
    {SkillUseResult::InViewOfEnemies, "$$InViewOfEnemies$$"},
    {SkillUseResult::MustBeEdible, "$$MustBeEdible$$"},
    {SkillUseResult::NeedAValidTarget, "$$NeedAValidTarget$$"},
}};
}

std::string skillUseMessage(SkillUseResult result, const std::string& powerName)
{
    if (result == SkillUseResult::NotEnoughPower)
        return makeLocKey("NotEnoughPower", "%s", powerName.c_str());
    for (const UseMessage& message : useMessages)
        if (message.result == result)
            return message.token;
    return {};
}

void SkillBase::update(float seconds)
{
    // The timer stops at 0 but stays active, which is why isReady and getCooldownFraction look at
    // the remaining time as well as the flag.
    if (cooldown.active)
        cooldown.remaining = std::max(0.0f, cooldown.remaining - seconds);
}

float SkillBase::getScaledCooldown() const
{
    if (!definition)
        return 0.0f;
    const float base = definition->getReuseTime(getLevel(), sourceItem);
    // Without an owner there is no attack rate to scale by, so the plain reuse time stands.
    if (!definition->getValues().reuseTimeBasedOnAttackTime || !owner)
        return base;
    const float attackTime = owner->getAttackTime();
    // The stat holds thousandths. A base of 2 seconds with AttackSpeed 1500 and an attack time of
    // 3 gives 2 x 1.5 / 3 = 1 second.
    const float attackSpeed = static_cast<float>(owner->getStat(CharacterStat::AttackSpeed)) / 1000.0f;
    // Both must be positive: a zero attack time would divide by zero, and a zero speed would wipe
    // out the cooldown.
    if (attackTime > 0.0f && attackSpeed > 0.0f)
        return base * attackSpeed / attackTime;
    return base;
}

float SkillBase::getCooldownFraction() const
{
    if (!definition || !cooldown.active || cooldown.remaining <= 0.0f)
        return 0.0f;
    // The share is measured against the cooldown as it would be now, so a change of level, item or
    // attack rate moves it in mid-run: 3 seconds left is 0.75 of 4 but 0.5 of 6.
    const float scaled = getScaledCooldown();
    return scaled != 0.0f ? cooldown.remaining / scaled : 0.0f;
}

int32_t SkillBase::getTreeStat(bool ownPlace) const
{
    if (!definition || definition->getValues().basicSkill)
        return 0;
    // A chain longer than there are tree places has come back to a skill it passed (two skills
    // naming each other); it has no place to end at.
    const SkillBase* current = this;
    for (int32_t steps = 0; steps <= treeCount * placesPerTree; ++steps)
    {
        // Checked for each skill along the chain, so a link that leads outside the trees gives 0
        // instead of a stat number beyond the tree range.
        if (current->tree < 0 || current->tree >= treeCount || current->place < 0 || current->place >= placesPerTree)
            return 0;
        const SkillBase* next = current->linkedSkill;
        // The end of the chain decides the stat: tree 1, place 3 gives Skill1 + 20 + 3. With
        // ownPlace the first pass already returns.
        if (!next || ownPlace)
            return CharacterStat::Skill1 + placesPerTree * current->tree + current->place;
        if (!next->definition || next->definition->getValues().basicSkill)
            return 0;
        current = next;
    }
    return 0;
}

int32_t SkillBase::getLevel(bool ownPlace) const
{
    // Tested first so that a forced level needs neither definition nor owner. Only -1 means unset;
    // a forced 0 is a real level 0.
    if (fixedLevel != -1)
        return fixedLevel;
    if (!definition)
        return 0;
    // Comes before the owner test, so a basic skill is level 1 even while nobody owns it.
    if (definition->getValues().basicSkill)
        return 1;
    if (!owner)
        return 0;
    if (isTreeSkill(*definition))
        return owner->getStat(getTreeStat(ownPlace));
    // ownPlace has no effect on this path, since a stat-driven skill has no chain to follow.
    return skillLevelFromStat(owner->getStat(definition->getStatRequirement()), *definition);
}

bool SkillBase::meetsStatRequirement(const EntityBase* user) const
{
    if (!definition)
        return false;
    if (definition->getValues().basicSkill)
        return true;
    if (!user)
        return false;
    // The place comes from this skill and its links, but the points are read from the given user,
    // who need not be the owner.
    if (isTreeSkill(*definition))
        return user->getStat(getTreeStat(false)) > 0;
    // Compares with the points of the first level only; the PerLevel steps play no part.
    return user->getStat(definition->getStatRequirement()) >= definition->getPointsRequired();
}

bool SkillBase::matchesWeaponType(int32_t kind) const
{
    if (!definition)
        return false;
    for (int32_t accepted : definition->getValues().weaponType)
    {
        if (accepted == kind)
            return true;
        // The widening goes one way: an axe entry accepts a two-handed axe, while a two-handed
        // entry does not accept the one-handed kind.
        const bool twoHandedTwin = (accepted == ItemRequirement::WeaponAxe && kind == ItemRequirement::WeaponAxeTwoHanded) ||
                                   (accepted == ItemRequirement::WeaponSword && kind == ItemRequirement::WeaponSwordTwoHanded) ||
                                   (accepted == ItemRequirement::WeaponMace && kind == ItemRequirement::WeaponMaceTwoHanded);
        if (twoHandedTwin)
            return true;
    }
    return false;
}

bool SkillBase::hasRequiredItem(const EntityBase* user) const
{
    if (!definition)
        return true;
    // An empty weapon list means no weapon is asked for. matchesWeaponType would refuse every kind
    // for such a list, so it is not consulted then.
    const bool needsWeapon = !definition->getValues().weaponType.empty();
    const bool needsShield = definition->getValues().requiresShield;
    if (!needsWeapon && !needsShield)
        return true;
    if (!user)
        return false;
    // The equipment is searched place by place for a fitting item: the owners answer no item
    // for the place -1 that stands for "the weapon hand", which would fail every such skill.
    bool weaponFound = !needsWeapon;
    // A requirement the skill does not have counts as found from the start, which lets the loop
    // end as soon as the real ones are met.
    bool shieldFound = !needsShield;
    for (int32_t place = 0; place < EquipedLocation::Count && !(weaponFound && shieldFound); ++place)
    {
        const ItemBase* item = user->getInventoryItem(InventoryGroupIndex::Equipment, place);
        if (!item)
            continue;
        if (!weaponFound && matchesWeaponType(item->itemRequirement))
            weaponFound = true;
        if (!shieldFound && item->itemRequirement == ItemRequirement::Shield)
            shieldFound = true;
    }
    return weaponFound && shieldFound;
}

int32_t SkillBase::getLevelCost(int32_t level) const
{
    if (!definition || !isTreeSkill(*definition))
        return 0;
    const SkillDefinitionValues& values = definition->getValues();
    // Raising from level 3 with base cost 1 and increase 1 costs 3 x 1 + 1 = 4 points. The product
    // is formed in 64 bits so that clampToInt gets the unwrapped result.
    return clampToInt(static_cast<int64_t>(level) * values.costIncreasePerLevel + values.baseCost);
}

int32_t SkillBase::getRaiseMoneyCost(int32_t level) const
{
    const float points = static_cast<float>(getLevelCost(level));
    return floorToInt(points * settingsValueEachPoint(ItemAttribute::Training));
}

int32_t SkillBase::getLowerPointRefund(int32_t level) const
{
    if (!definition || !isTreeSkill(*definition))
        return 0;
    const SkillDefinitionValues& values = definition->getValues();
    // Uses the level below, so lowering returns what the last raise cost: from level 4 with base 1
    // and increase 1 it is 3 x 1 + 1 = 4, the price of going from 3 to 4.
    return clampToInt((static_cast<int64_t>(level) - 1) * values.costIncreasePerLevel + values.baseCost);
}

int32_t SkillBase::getLowerMoneyCost(int32_t level) const
{
    const float points = static_cast<float>(getLowerPointRefund(level));
    // Rounded down before tripling: 5 points at 2.5 each give 12, then 36, not 37. The tripling is
    // done in 64 bits and clamped.
    return clampToInt(3 * static_cast<int64_t>(floorToInt(settingsValueEachPoint(ItemAttribute::Training) * points)));
}

SkillUseResult SkillBase::use(const EntityBase* user, const IntArray& stats, const EntityBase* target,
                              uint32_t entityStates, bool ignoreStates, const ItemBase* item) const
{
    if (!definition)
        return SkillUseResult::Unavailable;
    // Equipment is tested before the definition's own check, so MissingItem wins over any code
    // that check would give. A null user fails here if the skill needs equipment.
    if (!hasRequiredItem(user))
        return SkillUseResult::MissingItem;
    // The level follows this skill's owner or forced level, while the check itself gets the stats
    // passed in. Nothing is spent and no cooldown starts here.
    return definition->checkUse(stats, user, target, entityStates, getLevel(), ignoreStates, skipsEnemyCheck(), item);
}

bool SkillBase::facesTarget(const EntityBase* user) const
{
    if (user && !user->canTurn())
        return false;
    if (!definition)
        return false;
    const SkillDefinitionValues& values = definition->getValues();
    // Only a skill aimed at a single enemy turns its user; one that hits all enemies or always
    // works can still qualify through the lockable object below.
    if (values.needsEnemy && !values.allEnemies && !values.alwaysWorks)
        return true;
    return values.needsLockAbleObject;
}

float SkillBase::getItemValue() const
{
    if (!definition)
        return 0.0f;
    const int32_t level = getLevel();
    // A skill without a reuse time adds no value at all, not even for its status effects.
    if (definition->getReuseTime(level, sourceItem) <= 0.0f)
        return 0.0f;
    float value = skillDamagePerSecond(sourceItem, *definition, level) * settingsValueEachPoint(ItemAttribute::Dps);
    if (const StatusEffectBase* effect = definition->getStatusEffect())
        value += effect->getItemValue();
    // The per-level effect counts once for each level above 1, so at level 3 it is added twice.
    if (const StatusEffectBase* perLevel = definition->getStatusEffectPerLevel(); perLevel && level > 1)
        value += static_cast<float>(level - 1) * perLevel->getItemValue();
    return value;
}

namespace
{
// A special hit the skill's own level-1 multipliers give, else its status effect's.
template <typename EffectTest>
bool specialHit(const SkillDefinition* definition, std::initializer_list<int32_t> stats, EffectTest effectTest)
{
    if (!definition)
        return false;
    // One positive multiplier is enough, and the status effect is asked only when there is none.
    // These are base values, so the skill's current level does not matter.
    for (int32_t stat : stats)
        if (definition->getBaseDynamicStatMult(stat) > 0.0f)
            return true;
    const StatusEffectBase* effect = definition->getStatusEffect();
    return effect && effectTest(*effect);
}
}

bool SkillBase::canCriticalHit() const
{
    return specialHit(definition,
                      {DynamicCharacterStat::CriticalHit, DynamicCharacterStat::CriticalHeal,
                       DynamicCharacterStat::MagicCriticalHit},
                      [](const StatusEffectBase& effect) { return effect.canCriticalHit(); });
}

bool SkillBase::canCrushingBlow() const
{
    return specialHit(definition, {DynamicCharacterStat::CrushingBlow, DynamicCharacterStat::MagicCrushingBlow},
                      [](const StatusEffectBase& effect) { return effect.canCrushingBlow(); });
}

bool SkillBase::canDeepWound() const
{
    return specialHit(definition, {DynamicCharacterStat::DeepWounds},
                      [](const StatusEffectBase& effect) { return effect.canDeepWound(); });
}

bool SkillBase::isTeleport() const
{
    if (!definition)
        return false;
    const SkillDefinitionValues& values = definition->getValues();
    // teleportAway is a number, not a flag, and counts whenever it is not 0.
    return values.teleport || values.teleportDown || values.teleportRandom || values.blink ||
           values.teleportRandomLevel || values.teleportAway != 0.0f;
}

float SkillBase::getProjectileSpeedMult() const
{
    return sourceItem ? signedMultiplier(sourceItem->projSpeedMult, false) : 1.0f;
}

int32_t skillLevelFromStat(int32_t value, const SkillDefinition& definition)
{
    if (isTreeSkill(definition))
        return 0;
    const int64_t required = definition.getPointsRequired();
    // Points required of 0 give level 0 at any stat value, so such a definition never gains a
    // level this way.
    if (required == 0 || value < required)
        return 0;
    const SkillDefinition* perLevel = definition.getPerLevel();
    if (!perLevel)
        return 1;
    int64_t step = perLevel->getPointsRequired();
    // A missing or zero step falls back to the first level's points, which also keeps the division
    // below from dividing by zero.
    if (step < 1)
        step = required;
    // Integer division drops a part step: 10 points required, a step of 5 and a stat of 22 give 12
    // / 5 + 1 = level 3.
    int64_t level = (value - required) / step + 1;
    const SkillDefinitionValues& values = definition.getValues();
    // For a skill that is not basic, a maximum below 1 leaves the level uncapped.
    if (values.basicSkill || values.maxSkillLevel >= 1)
        level = std::min<int64_t>(level, definition.getMaxSkillLevel());
    return clampToInt(level);
}

int32_t skillLevelFromStats(const SkillDefinition& definition, const IntArray& stats, int32_t treeStat)
{
    if (definition.getValues().basicSkill)
        return 1;
    if (isTreeSkill(definition))
        return stats.get(treeStat);
    return skillLevelFromStat(stats.get(definition.getStatRequirement()), definition);
}

int32_t skillPointsStillNeeded(const SkillDefinition& definition, int32_t level, const IntArray& stats)
{
    int64_t needed = definition.getPointsRequired();
    // The mirror of skillLevelFromStat: with 10 required and a step of 5, level 3 starts at 20, so
    // at level 2 with a stat of 17 the answer is 10 + 10 - 17 = 3.
    if (const SkillDefinition* perLevel = definition.getPerLevel(); perLevel && level > 0)
        needed += static_cast<int64_t>(level) * perLevel->getPointsRequired();
    needed -= stats.get(definition.getStatRequirement());
    return clampToInt(std::max<int64_t>(needed, 0));
}
