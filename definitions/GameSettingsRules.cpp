// The settings' rules of progression, combat and movement. Clients and the server evaluate them
// apart and must agree to the last bit, so each step is a 32-bit float operation in the written
// order (no fused or widened intermediates) and each boundary keeps its strictness.
#include "definitions/GameSettings.h"

#include "core/ColorSystem.h"
#include "core/NumericUtil.h"
#include "core/VectorMath.h"
#include "core/WorldPosition.h"
#include "definitions/RuleArithmetic.h"
#include "definitions/RuleFormulas.h"
#include "world/WorldServices.h"


using rule_arithmetic::clampUnit;
using rule_arithmetic::levelFactor;
using rule_arithmetic::perLevelValue;
using rule_arithmetic::repeatedProduct;
using rule_arithmetic::RepeatedProducts;

namespace
{
// The damage-reduction curve of armour and resistance: value / (reasonable + value), at most max.
float reductionPercent(int32_t value, int32_t level, float reasonablePerLevel, float reasonableBase, float maxPercent)
{
    if (value < 0)
        return 0.0f;
    const float reasonable = reasonablePerLevel * static_cast<float>(level) + reasonableBase;
    if (reasonable < 0.0f)
        return maxPercent;
    const float amount = static_cast<float>(value);
    const float total = reasonable + amount;
    // Nothing worn against nothing expected reduces nothing.
    if (total == 0.0f)
        return 0.0f;
    const float r = amount / total;
    return r < maxPercent ? r : maxPercent;
}
}

// ---- progression ----

namespace
{
// The powers of the two level-difference factors: every kill asks for them, once per player
// sharing its experience. Each thread keeps a table of the factor it last formed one for (a
// setting changed since forms a new one); a count beyond the table is worked out step by step.
float levelDifferenceProducts(float factor, int64_t count)
{
    constexpr int64_t TableCounts = 512;
    thread_local RepeatedProducts tables[2];
    thread_local int32_t nextTable = 0;
    if (count < 0 || count >= TableCounts)
        return repeatedProduct(factor, count);
    for (const RepeatedProducts& table : tables)
        if (table.isFormedFor(factor))
            return table.get(factor, count);
    RepeatedProducts& table = tables[nextTable];
    nextTable = 1 - nextTable;
    table.form(factor, TableCounts);
    return table.get(factor, count);
}
}

float GameSettings::levelDifferenceMultiplier(int32_t goalLevel, int32_t ownLevel, bool cap) const
{
    int64_t goal = goalLevel;
    const int64_t own = ownLevel;
    if (goal > own)
    {
        if (cap && goal > own + maxXpLevelDiff)
            goal = own + maxXpLevelDiff;
        if (goal <= own)
            return 1.0f;
        return levelDifferenceProducts(hardGoalEachLevel, goal - own);
    }
    if (goal < own)
        return levelDifferenceProducts(easyGoalEachLevel, own - goal);
    return 1.0f;
}

float GameSettings::levelDifferencePercent(int32_t goalLevel, int32_t ownLevel, bool cap) const
{
    return levelDifferenceMultiplier(goalLevel, ownLevel, cap) * 100.0f;
}

int32_t GameSettings::experienceForNextLevel(int32_t level) const
{
    float needed = baseXpNeededEachLevel;
    const int32_t last = level < maxLevel ? level : maxLevel;
    for (int32_t i = 2; i <= last; ++i)
        needed = needed * levelFactor(xpMultEachLevel, i);
    return ceilToInt(needed);
}

int32_t GameSettings::levelForExperience(int32_t amount) const
{
    const float wanted = static_cast<float>(amount);
    if (wanted < baseXpNeededEachLevel)
        return 1;
    float step = baseXpNeededEachLevel;
    float total = step;
    int32_t result = 1;
    // An amount equal to a threshold stays on the lower level.
    for (int32_t i = 2; i <= maxLevel && total < wanted; ++i)
    {
        result = i;
        step = step * levelFactor(xpMultEachLevel, i);
        total = total + step;
    }
    return result;
}

int32_t GameSettings::reputationForNextLevel(int32_t level) const
{
    float needed = baseReputationNeededEachLevel;
    const int32_t last = level < maxReputationLevel ? level : maxReputationLevel;
    for (int32_t i = 1; i <= last; ++i)
        needed = needed * levelFactor(reputationMultEachLevel, i);
    return ceilToInt(needed);
}

int32_t GameSettings::skillPointsForLevel(int32_t level) const
{
    if (level < 2)
        return 0;
    // The sum over levels 2..L of base + (i / raiseEvery) x raise, in closed form so that a wild
    // level costs no long walk. Unsigned arithmetic wraps like 32-bit sums, without undefined
    // behaviour; 64 bits hold every partial sum exactly.
    const uint64_t last = static_cast<uint64_t>(level);
    uint64_t total = (last - 1) * static_cast<uint64_t>(static_cast<uint32_t>(baseSkillPointsPerLevel));
    if (levelsBetweenSkillPointRaises >= 1)
    {
        const uint64_t every = static_cast<uint64_t>(levelsBetweenSkillPointRaises);
        const uint64_t whole = last / every;
        const uint64_t rest = last % every;
        // Sum of i / every over i = 0..L, less the term of i = 1 (i = 0 adds nothing).
        uint64_t steps = every * (whole * (whole - 1) / 2) + whole * (rest + 1);
        if (every == 1)
            steps -= 1;
        total += steps * static_cast<uint64_t>(static_cast<uint32_t>(skillPointRaise));
    }
    return static_cast<int32_t>(static_cast<uint32_t>(total));
}

float GameSettings::averageMoneyForLevel(int32_t level) const
{
    const float base = (maxMoneyBase + minMoneyBase) * 0.5f;
    if (level < 2)
        return base * moneyChance;
    const float perLevel = (maxMoneyPerLevel + minMoneyPerLevel) * 0.5f * static_cast<float>(int64_t(level) - 1);
    return moneyChance * (base + perLevel);
}

// ---- combat ----

float GameSettings::perceptionChance(int32_t difficulty, int32_t perception) const
{
    if (perception == 0)
        return 0.0f;
    const float margin = perceptionMult * static_cast<float>(perception) - static_cast<float>(difficulty);
    return clampUnit(margin * perceptionChanceChange + 0.5f);
}

float GameSettings::lockPickChance(int32_t difficulty, int32_t lockPicking) const
{
    if (lockPicking == 0)
        return 0.0f;
    const float margin = lockPickMult * static_cast<float>(lockPicking) - static_cast<float>(difficulty);
    return clampUnit(margin * lockPickChanceChange + 0.5f);
}

float GameSettings::criticalBonusFromAttack(int32_t attack, int32_t defense) const
{
    const float c = contestChance(attack, defense);
    if (c <= 0.5f)
        return 0.0f;
    if (c >= 1.0f)
        return criticalHitBonusFromAttackMax;
    const float bonus = (0.5f / (1.0f - c) - 1.0f) * criticalHitBonusFromAttackMult;
    return bonus < criticalHitBonusFromAttackMax ? bonus : criticalHitBonusFromAttackMax;
}

float GameSettings::criticalBonusFromDefense(int32_t attack, int32_t defense) const
{
    const float c = contestChance(attack, defense);
    if (c >= 0.5f)
        return -0.0f;
    if (c <= 0.0f)
        return criticalHitBonusFromDefenseMax;
    // A reduction: with a negative multiplier the limit is the lowest value it may take.
    const float bonus = (0.5f / c - 1.0f) * criticalHitBonusFromDefenseMult;
    return bonus > criticalHitBonusFromDefenseMax ? bonus : criticalHitBonusFromDefenseMax;
}

float GameSettings::armorPercent(int32_t armor, int32_t level) const
{
    return reductionPercent(armor, level, armorReasonablePerLevel, armorReasonableBase, armorMaxPercent);
}

float GameSettings::resistancePercent(int32_t resistance, int32_t level) const
{
    return reductionPercent(resistance, level, resistanceReasonablePerLevel, resistanceReasonableBase,
                            resistanceMaxPercent);
}

float GameSettings::componentDamagePercent(int32_t structure, int32_t damage) const
{
    const int64_t total = int64_t(damage) + floorToInt(structureDamageCompareMult * static_cast<float>(structure));
    if (total == 0)
        return 0.0f;
    float percent = static_cast<float>(damage) / static_cast<float>(total);
    if (percent < componentMinDamagePercent)
        percent = componentMinDamagePercent;
    if (percent > componentMaxDamagePercent)
        percent = componentMaxDamagePercent;
    return percent;
}

// ---- movement and position ----

float GameSettings::speedFromThrust(int32_t thrust, int32_t weight, float baseSpeed, float referenceSpeed,
                                   bool cap) const
{
    // Thrust over weight as a fraction: a whole-number quotient would stop every ship heavier
    // than its thrust.
    float speed = baseSpeed;
    if (weight >= 1)
        speed = static_cast<float>(thrust) / static_cast<float>(weight) * thrustMaxSpeedMult;
    if (cap && speed > maxSpeed)
        speed = maxSpeed;
    if (referenceSpeed > 0.0f)
        speed = speed * (baseSpeed / referenceSpeed);
    return speed;
}

float GameSettings::shipRollAngle(float speed) const
{
    if (maxSpeed <= speed || maxSpeed <= 0.0f)
        return shipRollMax;
    const float f = speed < maxSpeed * 0.5f ? 0.5f : speed / maxSpeed;
    return shipRollMax * f;
}

float GameSettings::shipRollRate(float speed) const
{
    if (maxSpeed <= speed || maxSpeed <= 0.0f)
        return shipRollSpeed;
    const float f = speed < maxSpeed * 0.25f ? 0.25f : speed / maxSpeed;
    return shipRollSpeed * f;
}

float GameSettings::radarRange(int32_t level, int32_t radar) const
{
    const float need = perLevelValue(radarForMaxRangeBase, radarForMaxRangePerLevel, level);
    const float have = static_cast<float>(radar);
    if (have >= need)
        return maxRadarRange;
    const float range = maxRadarRange - (need - have);
    return range < minRadarRange ? minRadarRange : range;
}

bool GameSettings::isOutOfLevel(const WorldPosition& position) const
{
    if (outOfLevelDistance <= 0.0f)
        return false;
    const Vector2 fromCentre{position.x - levelCenterX, position.y - levelCenterY};
    const float distance = fromCentre.length();
    float limit = outOfLevelDistance;
    if (g_worldServices && position.zone >= 0 && position.zone < g_worldServices->getLevelCount() &&
        g_worldServices->isSecretLevel(position.zone))
        limit = outOfSecretLevelDistance;
    return limit < distance;
}

WorldPosition GameSettings::getStartPosition() const
{
    WorldPosition start;
    start.zone = 0;
    start.wraps = true;
    if (useLevelStartPosition)
    {
        if (g_worldServices && g_worldServices->getLevelCount() > 0)
        {
            const Vector2 point = g_worldServices->getAreaStartPosition(0, "");
            start.x = point.x;
            start.y = point.y;
        }
    }
    else
    {
        // The stored tile row is one above the row the start lies on.
        start.x = static_cast<float>(startTileX) * tileSize;
        start.y = static_cast<float>(int64_t(startTileY) - 1) * tileSize;
    }
    if (useCollision)
    {
        Vector2 point{start.x, start.y};
        snapToTileGrid(point);
        start.x = point.x;
        start.y = point.y;
        start.wrapToZone();
    }
    return start;
}

Color GameSettings::dayNightBlend(const Color& night, const Color& day, float hour) const
{
    if (hour < sunriseStart || hour > sunsetEnd)
        return night;
    if (sunriseEnd < hour && hour < sunsetStart)
        return day;
    // A transition of no length is still at its start.
    if (sunriseStart <= hour && hour <= sunriseEnd)
    {
        const float span = sunriseEnd - sunriseStart;
        const float t = span > 0.0f ? (hour - sunriseStart) / span : 0.0f;
        return {night.r + (day.r - night.r) * t, night.g + (day.g - night.g) * t, night.b + (day.b - night.b) * t};
    }
    const float span = sunsetEnd - sunsetStart;
    const float t = span > 0.0f ? (hour - sunsetStart) / span : 0.0f;
    return {day.r - (day.r - night.r) * t, day.g - (day.g - night.g) * t, day.b - (day.b - night.b) * t};
}

int32_t GameSettings::maxShipGuardsFor(int32_t totalShips) const
{
    return totalShips > reduceFleetSizeAfterTotalShips ? maxShipGuards - 1 : maxShipGuards;
}
