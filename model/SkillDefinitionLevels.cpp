// The values of a skill definition at a level: the per-level rule, the damage values with their
// inflation and the granting item's fractions, the stat tables, the damage a skill adds at a
// distance, damage per second, and which skills and effects a passive skill enhances. Declared
// with SkillDefinition; defined here because they work on the shared model's items, entities and
// damage lists. Pure functions of read-only definitions and items; every skill value the server,
// the client, item prices and the skill texts read goes through them.

#include "definitions/SkillDefinition.h"

#include "core/NumericUtil.h"
#include "definitions/RuleFormulas.h"
#include "model/DamageList.h"
#include "model/EntityBase.h"
#include "model/ItemBase.h"
#include "model/SkillBase.h"

#include <algorithm>
#include <limits>

namespace
{
using V = SkillDefinitionValues;

// The levels above level 1, as a factor (the lowest level must not wrap).
float stepsAbove1(int32_t level)
{
    // Level 1 gives 0, so a per-level part adds nothing there; level 0 gives -1, which is why the
    // level rules below treat it apart.
    return static_cast<float>(static_cast<int64_t>(level) - 1);
}

// K + (level - 1) x PerLevel.K with a PerLevel skill and a level other than 0; K otherwise.
float atLevel(const SkillDefinition& definition, float V::*key, int32_t level)
{
    // With an own value of 10 and a per-level value of 2, level 4 gives 10 + 3 x 2 = 16.
    const float own = definition.getValues().*key;
    const SkillDefinition* perLevel = definition.getPerLevel();
    // Level 0 keeps the own value; without this test it would come out one step lower than level
    // 1.
    if (!perLevel || level == 0)
        return own;
    const float steps = stepsAbove1(level);
    const float added = steps * (perLevel->getValues().*key);
    return own + added;
}

// The integer form computes in 64 bits, as a large level times a large step would overflow 32, and
// clamps the result before narrowing it. The member type of the key picks between the two
// overloads.
int32_t atLevel(const SkillDefinition& definition, int32_t V::*key, int32_t level)
{
    const int64_t own = definition.getValues().*key;
    const SkillDefinition* perLevel = definition.getPerLevel();
    if (!perLevel || level == 0)
        return static_cast<int32_t>(own);
    const int64_t value = own + (static_cast<int64_t>(level) - 1) * (perLevel->getValues().*key);
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The same rule on a value the caller reads from a definition (the tables by index).
template <typename Read>
float atLevelOf(const SkillDefinition& definition, int32_t level, Read read)
{
    // The reader is called on the definition and on its PerLevel skill and must return base
    // values. If it returned values at a level, the per-level part would be counted twice.
    const float own = read(definition);
    const SkillDefinition* perLevel = definition.getPerLevel();
    if (!perLevel || level == 0)
        return own;
    const float steps = stepsAbove1(level);
    const float added = steps * read(*perLevel);
    return own + added;
}

// Multipliers whose per-level part starts only above level 1.
template <typename Read>
float multiplierAtLevel(const SkillDefinition& definition, int32_t level, Read read)
{
    // Parts from atLevelOf only below level 0: there this keeps the own value, while the other
    // goes on subtracting steps.
    const float own = read(definition);
    const SkillDefinition* perLevel = definition.getPerLevel();
    if (!perLevel || level <= 1)
        return own;
    const float steps = stepsAbove1(level);
    const float added = steps * read(*perLevel);
    return own + added;
}

// No item means factor 1, which leaves the value as it is.
float itemFactor(const ItemBase* item, float ItemBase::*fraction)
{
    return item ? signedMultiplier(item->*fraction, false) : 1.0f;
}

// A damage value: the key at the level, inflated by the PerLevel skill's inflation for each
// level above 1 (deflated at level 0), then scaled by the item's damage and its own fraction.
int32_t damageAt(const SkillDefinition& definition, float V::*key, float V::*inflation,
                 float ItemBase::*itemFraction, int32_t level, const ItemBase* item)
{
    // The value stays a float through all the steps and is floored once at the end, so fractions
    // from the level or the inflation are not lost before the item scales them.
    float value = atLevel(definition, key, level);
    if (const SkillDefinition* perLevel = definition.getPerLevel())
    {
        // Inflation adds up linearly and does not compound: 0.1 per level gives 0.3 at level 4. At
        // level 1 it is 0.
        const float inflated = stepsAbove1(level) * (perLevel->getValues().*inflation);
        value = value * signedMultiplier(inflated, false);
    }
    if (item)
    {
        // The item's general damage fraction and its minimum or maximum fraction are two separate
        // factors multiplied together, not one summed bonus.
        value = value * signedMultiplier(item->damageMult, false);
        value = value * signedMultiplier(item->*itemFraction, false);
    }
    // Rounds down, so a negative value moves away from zero: -2.5 becomes -3.
    return floorToInt(value);
}
}

// The one-line getters from here on apply the atLevel rule and nothing else. Integer keys are
// clamped to the 32-bit range; float keys are returned as computed, without limits or rounding.
float SkillDefinition::getDamageMultAll(int32_t level) const { return atLevel(*this, &V::damageMultAll, level); }
int32_t SkillDefinition::getExplosionDamage(int32_t level) const { return atLevel(*this, &V::explosionDamage, level); }
float SkillDefinition::getExplosionRange(int32_t level) const { return atLevel(*this, &V::explosionRange, level); }
float SkillDefinition::getUseCheckTime(int32_t level) const { return atLevel(*this, &V::useCheckTime, level); }
float SkillDefinition::getUseCheckChance(int32_t level) const { return atLevel(*this, &V::useCheckChance, level); }
int32_t SkillDefinition::getStamina(int32_t level) const { return atLevel(*this, &V::stamina, level); }
float SkillDefinition::getHateChange(int32_t level) const { return atLevel(*this, &V::hateChange, level); }
float SkillDefinition::getSilentHateChange(int32_t level) const { return atLevel(*this, &V::silentHateChange, level); }
float SkillDefinition::getReduceAllHate(int32_t level) const { return atLevel(*this, &V::reduceAllHate, level); }
float SkillDefinition::getTotalTime(int32_t level) const { return atLevel(*this, &V::totalTime, level); }
float SkillDefinition::getProjRadius(int32_t level) const { return atLevel(*this, &V::projRadius, level); }
float SkillDefinition::getExtraDamagePerRage(int32_t level) const { return atLevel(*this, &V::damagePerExtraRage, level); }
float SkillDefinition::getCureEffectStrength(int32_t level) const { return atLevel(*this, &V::cureEffectStrength, level); }
float SkillDefinition::getMonsterTimeLimit(int32_t level) const { return atLevel(*this, &V::monsterTimeLimit, level); }
float SkillDefinition::getSuccessChance(int32_t level) const { return atLevel(*this, &V::successChance, level); }
float SkillDefinition::getPowerGainOnHit(int32_t level) const { return atLevel(*this, &V::powerGainOnHit, level); }
float SkillDefinition::getPowerGainOnCriticalHit(int32_t level) const
{
    return atLevel(*this, &V::powerGainOnCriticalHit, level);
}
float SkillDefinition::getPowerGainOnCrushingBlow(int32_t level) const
{
    return atLevel(*this, &V::powerGainOnCrushingBlow, level);
}
float SkillDefinition::getPowerGainOnDeepWounds(int32_t level) const
{
    return atLevel(*this, &V::powerGainOnDeepWounds, level);
}
float SkillDefinition::getPowerGainOnDealtHit(int32_t level, bool hit, bool critical, bool crushing,
                                              bool deepWounds) const
{
    // The flags are independent and their gains add up: a hit worth 2 that is also a critical
    // worth 3 gives 5. A critical passed without the hit flag gives only its own part.
    float gain = 0.0f;
    if (hit)
        gain += getPowerGainOnHit(level);
    if (critical)
        gain += getPowerGainOnCriticalHit(level);
    if (crushing)
        gain += getPowerGainOnCrushingBlow(level);
    if (deepWounds)
        gain += getPowerGainOnDeepWounds(level);
    return gain;
}
float SkillDefinition::getPowerGainWhenHit(int32_t level) const { return atLevel(*this, &V::powerGainWhenHit, level); }
float SkillDefinition::getPowerGainWhenBlock(int32_t level) const { return atLevel(*this, &V::powerGainWhenBlock, level); }
float SkillDefinition::getPowerGainWhenParry(int32_t level) const { return atLevel(*this, &V::powerGainWhenParry, level); }
float SkillDefinition::getPowerGainOnKill(int32_t level) const { return atLevel(*this, &V::powerGainOnKill, level); }
int32_t SkillDefinition::getMinCharLevel(int32_t level) const { return atLevel(*this, &V::minCharLevel, level); }

float SkillDefinition::getDamageMult(int32_t level, int32_t damageType) const
{
    // A non-zero overall multiplier replaces the table by damage type altogether. The choice looks
    // at this definition's own value, so one set only in the PerLevel skill does not switch it.
    if (values.damageMultAll != 0.0f)
        return getDamageMultAll(level);
    return atLevelOf(*this, level, [damageType](const SkillDefinition& d) { return d.getBaseDamageMult(damageType); });
}

int32_t SkillDefinition::getProjExtras(int32_t level) const
{
    // Floored after the levels are added, so fractions build up: 1 with 0.5 per level is still 1
    // at level 2 and becomes 2 at level 3.
    return floorToInt(atLevel(*this, &V::projExtras, level));
}

int32_t SkillDefinition::getMonsterMaxCount(int32_t level) const
{
    // Floored last for the same reason as the projectile extras.
    return floorToInt(atLevel(*this, &V::monsterMaxCount, level));
}

int32_t SkillDefinition::getMonsterLevel(int32_t level, int32_t userLevel) const
{
    // User level 1 adds nothing. A monster level of 5 at skill level 1, with 0.5 per user level
    // and a user of level 10, gives 5 + 4.5, floored once to 9.
    const float perUserLevel = stepsAbove1(userLevel) * values.monsterLevelPerUserLevel;
    return floorToInt(atLevel(*this, &V::monsterLevel, level) + perUserLevel);
}

bool SkillDefinition::countsMonstersPerItem() const
{
    // Counting per item is dropped as soon as the monster's level follows the user's level.
    return values.monsterCountPerItem && values.monsterLevelPerUserLevel == 0.0f;
}

int32_t SkillDefinition::getHeal(int32_t level, const EntityBase* target) const
{
    int64_t heal = atLevel(*this, &V::heal, level);
    // The share of maximum health comes on top of the flat heal. It needs a target, and the
    // percentage itself does not grow with the level.
    if (values.healPercent > 0.0f && target)
    {
        const float share = static_cast<float>(target->getMaxHealth()) * values.healPercent;
        // Rounds toward zero on either side: 250 health at a fraction of 0.15 is 37.5 and adds 37.
        // The sum is kept in 64 bits and clamped below.
        heal += share >= 0.0f ? floorToInt(share) : ceilToInt(share);
    }
    return static_cast<int32_t>(
        std::clamp<int64_t>(heal, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

float SkillDefinition::getReuseTime(int32_t level, const ItemBase* item) const
{
    const float reuse = atLevel(*this, &V::reuseTime, level);
    if (!item)
        return reuse;
    // The item's fraction is taken off the time: 4 seconds at 0.25 become 3. A fraction of 1 or
    // more gives 0 or less, which skillDamagePerSecond and getItemValue treat as no reuse time.
    return reuse - reuse * item->weaponSpeedMult;
}

float SkillDefinition::getHitStrengthChance(int32_t level, int32_t targetLevel) const
{
    const float strength = atLevel(*this, &V::hitStrength, level);
    const float target = static_cast<float>(targetLevel);
    // Both branches lie on the same line: 0.5 at equal levels and 0.05 for each level of
    // difference. A target 4 levels below the strength gives 0.7; 10 below gives 1 and 10 above
    // gives 0, where the clamp takes over.
    const float chance = target <= strength ? 0.5f + 0.05f * (strength - target) : 0.5f - 0.05f * (target - strength);
    return std::clamp(chance, 0.0f, 1.0f);
}

int32_t SkillDefinition::getMainDamageType() const
{
    // Direct damage decides before projectile damage, and a maximum of 0 or less does not count.
    // Only this definition's own maxima are read, so damage that comes solely from the PerLevel
    // skill is not seen here.
    if (values.maxDamage > 0.0f)
        return values.damageType;
    if (values.projMaxDamage > 0.0f)
        return values.projDamageType;
    return DamageType::Physical;
}

float SkillDefinition::getStatMult(int32_t stat, int32_t level) const
{
    // Level 0 answers the neutral factor 1 before the stat is looked at, so it does so even for a
    // stat outside the table. From here on 0 stands for no multiplier.
    if (level == 0)
        return 1.0f;
    if (stat < 0 || stat >= StatCount)
        return 0.0f;
    const int32_t own = statMult.get(stat);
    const bool perLevelCounts = perLevel && level >= 2 && perLevel->statMult.get(stat) != 0;
    if (own == 0 && !perLevelCounts)
        return 0.0f;
    // The table holds thousandths: an own value of 1200 and a per-level value of 100 give 1.2 + 2
    // x 0.1 = 1.4 at level 3.
    float factor = static_cast<float>(own) / 1000.0f;
    if (perLevel && level > 1)
    {
        const float step = static_cast<float>(perLevel->statMult.get(stat)) / 1000.0f;
        factor = factor + stepsAbove1(level) * step;
    }
    return factor;
}

float SkillDefinition::getDynamicStatChange(int32_t level, int32_t index) const
{
    // The index is fixed in the lambda, so the same table place is read from this definition and
    // from its PerLevel skill.
    return atLevelOf(*this, level, [index](const SkillDefinition& d) { return d.getBaseDynamicStatChange(index); });
}

float SkillDefinition::getDefendingDynamicStatChange(int32_t level, int32_t index) const
{
    return atLevelOf(*this, level,
                     [index](const SkillDefinition& d) { return d.getBaseDefendingDynamicStatChange(index); });
}

float SkillDefinition::getDynamicStatMult(int32_t level, int32_t index) const
{
    return multiplierAtLevel(*this, level, [index](const SkillDefinition& d) { return d.getBaseDynamicStatMult(index); });
}

float SkillDefinition::getDefendingDynamicStatMult(int32_t level, int32_t index) const
{
    return multiplierAtLevel(*this, level,
                             [index](const SkillDefinition& d) { return d.getBaseDefendingDynamicStatMult(index); });
}

int32_t SkillDefinition::getProjMinDamage(int32_t level, const ItemBase* item) const
{
    // The six damage getters differ only in the key, the inflation and the item fraction they
    // pass. Minimum keys go with minDamageMult and maximum keys with maxDamageMult; a mixed-up
    // pair would still compile.
    return damageAt(*this, &V::projMinDamage, &V::projDamageInflation, &ItemBase::minDamageMult, level, item);
}

int32_t SkillDefinition::getProjMaxDamage(int32_t level, const ItemBase* item) const
{
    return damageAt(*this, &V::projMaxDamage, &V::projDamageInflation, &ItemBase::maxDamageMult, level, item);
}

int32_t SkillDefinition::getProjRadiusMinDamage(int32_t level, const ItemBase* item) const
{
    return damageAt(*this, &V::projRadiusMinDamage, &V::projRadiusDamageInflation, &ItemBase::minDamageMult, level,
                    item);
}

int32_t SkillDefinition::getProjRadiusMaxDamage(int32_t level, const ItemBase* item) const
{
    return damageAt(*this, &V::projRadiusMaxDamage, &V::projRadiusDamageInflation, &ItemBase::maxDamageMult, level,
                    item);
}

int32_t SkillDefinition::getMinDamage(int32_t level, const ItemBase* item) const
{
    return damageAt(*this, &V::minDamage, &V::damageInflation, &ItemBase::minDamageMult, level, item);
}

int32_t SkillDefinition::getMaxDamage(int32_t level, const ItemBase* item) const
{
    return damageAt(*this, &V::maxDamage, &V::damageInflation, &ItemBase::maxDamageMult, level, item);
}

void SkillDefinition::addDamage(const ItemBase* item, int32_t level, DamageList& list, float distance) const
{
    // Starts from the direct damage only, already floored and scaled by the item; projectile and
    // radius damage are not added here.
    const float minDamage = static_cast<float>(getMinDamage(level, item));
    const float maxDamage = static_cast<float>(getMaxDamage(level, item));
    const float rangeFactor = itemFactor(item, &ItemBase::rangeMult);
    // The item stretches both distances by the same factor, so the falloff keeps its shape over a
    // longer or shorter range.
    const float range = values.maxRange * rangeFactor;
    const float full = values.fullDamageRange * rangeFactor;
    float falloff = 1.0f;
    // Requiring full to be less than range also keeps the division below from dividing by zero.
    if (full < distance && values.maxRangeDamageMult < 1.0f && full < range)
    {
        // With full damage up to 10, a range of 30 and a multiplier of 0.5, a distance of 20 is
        // half way, so the factor is 0.75 and 40 damage becomes 30.
        const float beyond = (distance - full) / (range - full);
        falloff = 1.0f - beyond * (1.0f - values.maxRangeDamageMult);
        // Far beyond the range the line would cross zero and turn the hit into a heal.
        falloff = std::max(falloff, 0.0f);
    }
    list.add(values.damageType, roundToInt(minDamage * falloff), roundToInt(maxDamage * falloff));
}

bool SkillDefinition::enhances(const SkillBase* skill, const DatabaseEntry* effectEntry, bool explicitOnly) const
{
    // With both lists empty the skill enhances everything, unless the caller asks for explicit
    // entries only.
    if (!explicitOnly && skillList.empty() && enhanceStatusEffects.empty())
        return true;
    if (skill)
    {
        const SkillDefinition* target = skill->definition;
        // The base entry lets a listed skill also cover a skill whose entry is based on it.
        const DatabaseEntry* targetBase = target && target->getEntry() ? target->getEntry()->base() : nullptr;
        for (const SkillDefinition* listed : skillList)
        {
            if (listed == target)
                return true;
            // The null test matters: without it a target that has no base would match a listed
            // skill that has no entry.
            if (targetBase && listed->getEntry() == targetBase)
                return true;
        }
    }
    else if (!effectEntry)
    {
        return false;
    }
    // Also reached with a skill that was not listed, so its effect can still qualify when the
    // skill itself does not.
    return std::find(enhanceStatusEffects.begin(), enhanceStatusEffects.end(), effectEntry) !=
           enhanceStatusEffects.end();
}

int32_t skillPowerCost(const SkillDefinition& definition, int32_t level, const ItemBase* item)
{
    const float power = atLevel(definition, &V::power, level);
    // The level part is added before the item's factor is applied, and only the product is
    // floored.
    return floorToInt(power * itemFactor(item, &ItemBase::powerNeededMult));
}

int32_t skillStatGainAtLevel(int32_t stat, const SkillDefinition& definition, int32_t level)
{
    if (stat < 0 || stat >= SkillDefinition::StatCount)
        return 0;
    const int64_t own = definition.getStatChangeTable().get(stat);
    const SkillDefinition* perLevel = definition.getPerLevel();
    // Level 0 gives the same as level 1, the own change. With 5 of its own and 3 per level, level
    // 4 gives 5 + 3 x 3 = 14.
    if (!perLevel || level == 0)
        return static_cast<int32_t>(own);
    const int64_t value = own + (static_cast<int64_t>(level) - 1) * perLevel->getStatChangeTable().get(stat);
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

float skillDamagePerSecond(const ItemBase* item, const SkillDefinition& definition, int32_t level)
{
    const float reuse = definition.getReuseTime(level, item);
    // Covers a negative time from a strong item as well as zero, so the division at the end always
    // has a positive divisor.
    if (reuse <= 0.0f)
        return 0.0f;
    // Widening the first term makes the whole sum 64-bit; three large damage values could overflow
    // 32.
    int64_t low = static_cast<int64_t>(definition.getProjMinDamage(level, item)) +
                  definition.getProjRadiusMinDamage(level, item) + definition.getMinDamage(level, item);
    int64_t high = static_cast<int64_t>(definition.getProjMaxDamage(level, item)) +
                   definition.getProjRadiusMaxDamage(level, item) + definition.getMaxDamage(level, item);
    // Reads the definition's own extras, not those at the level.
    const float extras = definition.getValues().projExtras;
    if (extras > 0.0f)
    {
        // The extras come on top of the one regular projectile, so 2 extras make 3. The factor
        // applies to the whole sum, direct damage included.
        const int64_t volleys = static_cast<int64_t>(floorToInt(extras)) + 1;
        low *= volleys;
        high *= volleys;
    }
    if (definition.getValues().detonatesLastProjectile)
    {
        // Halved after the multiplication, in integers, so an odd sum loses its half.
        low /= 2;
        high /= 2;
    }
    // Gives 0 only when both ends are 0 or less; a range that reaches above 0 is still averaged.
    if (low <= 0 && high <= 0)
        return 0.0f;
    // The mean of both ends over the reuse time: 10 to 20 damage every 3 seconds is 15 / 3 = 5.
    return static_cast<float>(low + high) * 0.5f / reuse;
}
