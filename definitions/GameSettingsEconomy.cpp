// The settings' rules of prices, costs and economy: the price-increase curve, trading percentages,
// orders, spies and covert actions, ceasefires and jump gates, trade routes, taxes and the points
// of the economic, fear and legend victories. Same arithmetic as the combat rules: 32-bit floats
// step by step in the written order, because clients show the prices the server charges.
#include "definitions/GameSettings.h"

#include "core/NumericUtil.h"
#include "core/TimeSpan.h"
#include "definitions/RuleArithmetic.h"
#include "definitions/RuleFormulas.h"
#include "definitions/SettingsEnumerations.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"

#include <algorithm>

using rule_arithmetic::perLevelValue;

namespace
{
// A percentage that falls linearly from `atZero` at price 0 to `atThreshold` at the threshold
// price and stays there above it.
float tradingPercent(int32_t price, int32_t threshold, float atThreshold, float atZero)
{
    if (price >= threshold)
        return atThreshold;
    // Only a negative price lies below a threshold of 0 or less: it trades at the top rate.
    if (threshold <= 0)
        return atZero;
    return atZero - (atZero - atThreshold) * static_cast<float>(price) / static_cast<float>(threshold);
}

// The piecewise-linear factor of a relation r (0 hate, 50 neutral, 100 love) through
// `atHate`, `atNeutral` and `atLove`; `upperFromNeutral` says whether r = 50 takes the upper piece.
float relationFactor(float r, float atHate, float atNeutral, float atLove, bool upperFromNeutral)
{
    const bool upper = upperFromNeutral ? r >= 50.0f : r > 50.0f;
    if (upper)
        return atNeutral + (r - 50.0f) / 50.0f * (atLove - atNeutral);
    return atHate + r / 50.0f * (atNeutral - atHate);
}

// cost x priceIncreaseMultiplier(cost): how the large costs grow.
float escalated(const GameSettings& settings, float cost)
{
    return cost * settings.priceIncreaseMultiplier(cost);
}

// A spy hired for an action: its well-crafted cost per level, escalated and rounded up, times the
// hire factor, times the relation factor, rounded up again.
int32_t hireSpyCost(const GameSettings& settings, float costPerLevel, float hireMult, int32_t level, float relation)
{
    const float b = costPerLevel * static_cast<float>(level);
    const int32_t c = ceilToInt(escalated(settings, b));
    const float e = hireMult * static_cast<float>(c);
    const float factor =
        relationFactor(relation, settings.hireSpyEnemyCostMult, 1.0f, settings.hireSpyAllyCostMult, false);
    return ceilToInt(factor * e);
}

// A covert action's cost by its planning's cost per level, dearer away from a planet.
int32_t covertActionCost(const GameSettings& settings, const std::array<float, RumorPlanning::Count>& costPerLevel,
                         float notAtPlanetCostMult, int32_t planning, int32_t level, bool atPlanet)
{
    // The planning often comes with a player's command: one outside the table costs nothing and
    // the command's own check refuses it.
    if (planning < 0 || planning >= RumorPlanning::Count)
        return 0;
    float x = costPerLevel[static_cast<size_t>(planning)] * static_cast<float>(level);
    if (!atPlanet)
        x = x * notAtPlanetCostMult;
    return ceilToInt(escalated(settings, x));
}
}

// ---- prices and trading ----

float GameSettings::priceIncreaseMultiplier(float amount) const
{
    const float a = intervalForPriceIncrease;
    const float b = priceIncreaseEachInterval;
    if (!(a > 0.0f && amount > 0.0f))
        return 1.0f;
    const float intervals = amount / a;
    return 1.0f + (intervals + 1.0f) * b * (b / a);
}

float GameSettings::sellPercent(int32_t price) const
{
    return tradingPercent(price, minSellPercentPrice, minSellPercent, maxSellPercent);
}

float GameSettings::repairCostPercent(int32_t price) const
{
    return tradingPercent(price, minSellPercentPrice, minRepairCostPercent, maxRepairCostPercent);
}

float GameSettings::identifyCostPercent(int32_t price) const
{
    return tradingPercent(price, minSellPercentPrice, minIdentifyCostPercent, maxIdentifyCostPercent);
}

int32_t GameSettings::repairCost(int32_t maximum, int32_t current) const
{
    const float c = static_cast<float>(int64_t(maximum) - int64_t(current)) *
                    valueEachPoint[ItemAttribute::StructureRepair];
    const float cost = escalated(*this, c);
    if (cost < 0.0f)
        return 0;
    return floorToInt(cost);
}

int32_t GameSettings::identifyCost(const ItemBase* item) const
{
    if (!item || !item->needsIdentify())
        return 0;
    const int32_t price = item->getPrice(true);
    const float sold = static_cast<float>(price) * sellPercent(price);
    return ceilToInt(identifyCostPercent(price) * sold);
}

int32_t GameSettings::identifyAllCost(const InventoryBase* inventory) const
{
    if (!inventory)
        return 0;
    // Main, Equipment and the four bags; stash and loot groups are not carried.
    int64_t total = 0;
    for (int32_t g = InventoryGroupIndex::Main; g <= InventoryGroupIndex::Bag4; ++g)
    {
        const InventoryGroup* group = inventory->findGroup(g);
        if (!group || group->foreignItems)
            continue;
        for (int32_t place = 0; place < group->getSize(); ++place)
            total += identifyCost(group->getItem(place));
    }
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

// ---- orders ----

int32_t GameSettings::orderNewItemCost(int32_t level) const
{
    return ceilToInt(perLevelValue(orderNewItemBaseCost, orderNewItemPerLevelCost, level));
}

int32_t GameSettings::orderNewGoodsItemCost(int32_t level) const
{
    return ceilToInt(perLevelValue(orderNewGoodsItemBaseCost, orderNewGoodsItemPerLevelCost, level));
}

int32_t GameSettings::orderNewCrewCost(int32_t level) const
{
    return ceilToInt(perLevelValue(orderNewCrewBaseCost, orderNewCrewPerLevelCost, level));
}

int32_t GameSettings::customOrderCost(int32_t level, int32_t vendorLevel) const
{
    const int64_t highest = int64_t(vendorLevel) + customOrderVendorLevelBoost;
    const int32_t orderLevel = level > highest ? static_cast<int32_t>(highest) : level;
    return ceilToInt(perLevelValue(customOrderCostBase, customOrderCostPerLevel, orderLevel));
}

int32_t GameSettings::searchForItemPrice(int32_t level) const
{
    return ceilToInt(escalated(*this, perLevelValue(searchForItemPriceBase, searchForItemPricePerLevel, level)));
}

int32_t GameSettings::searchForEnemyPrice(int32_t level) const
{
    return ceilToInt(escalated(*this, perLevelValue(searchForEnemyPriceBase, searchForEnemyPricePerLevel, level)));
}

int32_t GameSettings::alternativeWeight(int32_t level) const
{
    return ceilToInt(perLevelValue(alternativeWeightBase, alternativeWeightPerLevel, level));
}

float GameSettings::planetKnowledgeValue(int32_t level) const
{
    return perLevelValue(planetKnowledgeValueBase, planetKnowledgeValuePerLevel, level);
}

int32_t GameSettings::mineralsPerFreighter(int32_t level) const
{
    return floorToInt(perLevelValue(mineralsPerFreighterBase, mineralsPerFreighterPerLevel, level));
}

int32_t GameSettings::moneyPerCruiseLiner(int32_t level) const
{
    return floorToInt(perLevelValue(moneyPerCruiseLinerBase, moneyPerCruiseLinerPerLevel, level));
}

int32_t GameSettings::enhanceItemCost(int32_t value, int32_t rarity) const
{
    return ceilToInt((enhanceItemCostMultPerRarity * static_cast<float>(rarity) + 1.0f) * static_cast<float>(value));
}

// ---- relations: bombs, spies, ceasefires, jump gates ----

int32_t GameSettings::orderBombCost(int32_t level, float relation) const
{
    const float base = perLevelValue(orderBombBaseCost, orderBombPerLevelCost, level);
    const float factor = relationFactor(relation, orderBombEnemyCostMult, 1.0f, orderBombAllyCostMult, false);
    return ceilToInt(factor * base);
}

int32_t GameSettings::hireSpyPropagandaCost(int32_t level, float relation) const
{
    return hireSpyCost(*this, propagandaCostPerLevel[RumorPlanning::WellCrafted], hireSpyPropagandaCostMult, level,
                       relation);
}

int32_t GameSettings::hireSpyEspionageCost(int32_t level, float relation) const
{
    return hireSpyCost(*this, espionageCostPerLevel[RumorPlanning::WellCrafted], hireSpyEspionageCostMult, level,
                       relation);
}

int32_t GameSettings::hireSpySabotageCost(int32_t level, float relation) const
{
    return hireSpyCost(*this, sabotageCostPerLevel[RumorPlanning::WellCrafted], hireSpySabotageCostMult, level,
                       relation);
}

int32_t GameSettings::hireSpyPositiveRumorCost(int32_t level, float relation) const
{
    return hireSpyCost(*this, rumorCostPerLevel[RumorPlanning::WellCrafted], hireSpyPositiveRumorCostMult, level,
                       relation);
}

int32_t GameSettings::hireSpyNegativeRumorCost(int32_t level, float relation) const
{
    return hireSpyCost(*this, rumorCostPerLevel[RumorPlanning::WellCrafted], hireSpyNegativeRumorCostMult, level,
                       relation);
}

int32_t GameSettings::ceasefireCost(int32_t level, float relation) const
{
    float base = perLevelValue(ceasefireCostBase, ceasefireCostPerLevel, level);
    if (relation < 50.0f)
        base = base * signedMultiplier((50.0f - relation) / 50.0f * ceasefireHateMult, false);
    return ceilToInt(base);
}

float GameSettings::jumpGatePrice(int32_t level, float relation, int32_t divisor) const
{
    const float base = perLevelValue(jumpGatePriceBase, jumpGatePricePerLevel, level);
    const float factor =
        relationFactor(relation, jumpGatePriceMultHate, jumpGatePriceMultNeutral, jumpGatePriceMultLove, true);
    // A divisor of 0 would make the price infinite; it counts as no division.
    const float by = divisor == 0 ? 1.0f : static_cast<float>(divisor);
    const float p = base * factor / by;
    return escalated(*this, p);
}

// ---- covert actions ----

int32_t GameSettings::rumorCost(int32_t planning, int32_t level, bool atPlanet) const
{
    return covertActionCost(*this, rumorCostPerLevel, rumorNotAtPlanetCostMult, planning, level, atPlanet);
}

int32_t GameSettings::propagandaCost(int32_t planning, int32_t level, bool atPlanet) const
{
    return covertActionCost(*this, propagandaCostPerLevel, propagandaNotAtPlanetCostMult, planning, level, atPlanet);
}

int32_t GameSettings::espionageCost(int32_t planning, int32_t level, bool atPlanet) const
{
    return covertActionCost(*this, espionageCostPerLevel, espionageNotAtPlanetCostMult, planning, level, atPlanet);
}

int32_t GameSettings::sabotageCost(int32_t planning, int32_t level, bool atPlanet) const
{
    return covertActionCost(*this, sabotageCostPerLevel, sabotageNotAtPlanetCostMult, planning, level, atPlanet);
}

float GameSettings::rumorNotAtPlanetChance(float chance) const
{
    return chance * rumorNotAtPlanetChanceMult;
}

float GameSettings::propagandaNotAtPlanetChance(float chance) const
{
    return chance * propagandaNotAtPlanetChanceMult;
}

float GameSettings::espionageNotAtPlanetChance(float chance) const
{
    return chance * espionageNotAtPlanetChanceMult;
}

float GameSettings::sabotageNotAtPlanetChance(float chance) const
{
    return chance * sabotageNotAtPlanetChanceMult;
}

// ---- trade routes ----

int32_t GameSettings::tradeRouteValue(const TimeSpan& elapsed, int32_t kind, int32_t baseValue) const
{
    if (kind < 0 || kind >= TradeRoute::Count)
        return 0;
    const TradeRouteRecord& route = tradeRoutes[kind];
    const float s = elapsed.totalSeconds();
    const float growing = route.start + s * route.increasePerHour / 3600.0f;
    const float cap = route.maxPercent * static_cast<float>(baseValue);
    return roundToInt(cap < growing ? cap : growing);
}

int32_t GameSettings::tradeRouteStartCost(int32_t kind) const
{
    if (kind < 0 || kind >= TradeRoute::Count)
        return 0;
    const TradeRouteRecord& route = tradeRoutes[kind];
    // A route that never grows, or taxes never collected, leave no shortfall to count.
    if (route.increasePerHour == 0.0f || taxPeriod == 0.0f)
        return 0;
    const float s = -route.start;
    return ceilToInt(0.5f * s * (s / route.increasePerHour) * (3600.0f / taxPeriod));
}

// ---- economy and victory ----

int32_t GameSettings::taxesForAmount(int32_t amount) const
{
    return floorToInt(static_cast<float>(levelForExperience(amount) - 1) * taxMult);
}

int32_t GameSettings::donationAmount(int32_t level) const
{
    return ceilToInt(averageMoneyForLevel(level) * donationMult);
}

float GameSettings::economicPointsForWin(int32_t level, float multiplier) const
{
    return averageMoneyForLevel(level) * (economicPointsNeededForWin * multiplier);
}

float GameSettings::economicPointsForLoss(int32_t level) const
{
    if (level < 0)
        return economicPointsNeededForLoss * cloneCostBase;
    return economicPointsNeededForLoss * (cloneCostBase + static_cast<float>(int64_t(level) + 1) * cloneCostPerLevel);
}

float GameSettings::fearPointsForWin(float multiplier) const
{
    return fearPointsNeededForWin * multiplier;
}

float GameSettings::legendPointsForWin(float multiplier) const
{
    return legendPointsNeededForWin * multiplier;
}
