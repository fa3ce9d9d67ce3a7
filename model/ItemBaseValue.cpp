// The worth of an item in copper and what follows from it: prices, what vendors pay, repairs,
// crew pay, gambling, enhancing and the upgrade services, and the value and upkeep of guard items.
// The numbers are the game's economy and the client shows the prices the server charges: 32-bit
// floats step by step in the written order, every weight a "ValueEachPoint" setting.
#include "model/ItemBase.h"

#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "model/SkillBase.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cstdint>

namespace
{
// W(A): the weight of one point of an item attribute.
float weight(int32_t attribute)
{
    // A missing settings object gives weight 0. Added terms then vanish, but a term that
    // multiplies by a bare weight, such as the two-handed one, takes the whole value to 0. The
    // attribute is used as an index without a range check.
    return g_gameSettings ? g_gameSettings->valueEachPoint[static_cast<size_t>(attribute)] : 0.0f;
}

// The factor depends on the amount it is applied to, so callers pass the finished amount and
// multiply once. Without settings it is a neutral 1.
float priceIncrease(float amount)
{
    return g_gameSettings ? g_gameSettings->priceIncreaseMultiplier(amount) : 1.0f;
}

// Takes 64 bits so that callers can add or multiply 32-bit fields without overflow before the
// conversion.
float asFloat(int64_t value)
{
    return static_cast<float>(value);
}

// A stat bonus and the attribute that weighs it.
struct WeightedStat
{
    // Index into whichever array the loop over the table reads: plain bonuses, percent bonuses,
    // dynamic multipliers or covenant multipliers. A row therefore can't move to another table
    // unchanged.
    int32_t stat;
    int32_t attribute;
};

// The stat bonuses that count point for point, after the attributes and resistances.
constexpr WeightedStat plainStatsBeforeMaxPower[] = {
    {CharacterStat::Defense, ItemAttribute::Defense}, {CharacterStat::Attack, ItemAttribute::Attack},
    {CharacterStat::ECM, ItemAttribute::Ecm},         {CharacterStat::ECCM, ItemAttribute::Eccm},
    {CharacterStat::Power, ItemAttribute::Power},
};
// These bonuses are divided by 100 before weighing, so 250 counts as 2.5 points.
constexpr WeightedStat regenerationStats[] = {
    {CharacterStat::HealthRegen, ItemAttribute::HealthRegen},
    {CharacterStat::ShieldsRegen, ItemAttribute::ShieldsRegen},
    {CharacterStat::ArmorRegen, ItemAttribute::ArmorRegen},
};
// Row order is part of the result: float sums round at each step, so reordering can shift a price.
constexpr WeightedStat plainStatsAfterRegeneration[] = {
    {CharacterStat::PowerRegen, ItemAttribute::PowerRegen},       {CharacterStat::Movement, ItemAttribute::Movement},
    {CharacterStat::MaxStamina, ItemAttribute::MaxStamina},       {CharacterStat::ExtraMoney, ItemAttribute::ExtraMoney},
    {CharacterStat::ItemsChance, ItemAttribute::ItemsChance},     {CharacterStat::MagicChance, ItemAttribute::MagicChance},
    {CharacterStat::LightIntensity, ItemAttribute::LightIntensity}, {CharacterStat::Perception, ItemAttribute::Perception},
    {CharacterStat::DisarmTrap, ItemAttribute::DisarmTrap},       {CharacterStat::ArmorPiercing, ItemAttribute::ArmorPiercing},
    {CharacterStat::Thrust, ItemAttribute::Thrust},               {CharacterStat::Shields, ItemAttribute::Shields},
};
// Read from statPercentBonuses, not statBonuses. ShieldsRegen and Thrust also stand in the tables
// above, where their flat bonuses have weights of their own.
constexpr WeightedStat percentStats[] = {
    {CharacterStat::MaxPowerLoad, ItemAttribute::MaxPowerLoadMult}, {CharacterStat::MaxShields, ItemAttribute::MaxShieldsMult},
    {CharacterStat::MaxHealth, ItemAttribute::MaxHealthMult},       {CharacterStat::MaxPower, ItemAttribute::MaxPowerMult},
    {CharacterStat::ShieldsRegen, ItemAttribute::ShieldsRegenMult}, {CharacterStat::Thrust, ItemAttribute::ThrustMult},
};
constexpr WeightedStat dynamicStats[] = {
    {DynamicCharacterStat::CriticalHit, ItemAttribute::CriticalHit},
    {DynamicCharacterStat::CrushingBlow, ItemAttribute::CrushingBlow},
    {DynamicCharacterStat::StunningBlow, ItemAttribute::StunningBlow},
    {DynamicCharacterStat::DeepWounds, ItemAttribute::DeepWounds},
};
// Multipliers with a neutral value of 1; computeOwnValue turns the distance from 1 into percent
// points, so 1.05 counts as 5.
constexpr WeightedStat covenantFactors[] = {
    {CovenantMultiplier::Influence, ItemAttribute::Influence},
    {CovenantMultiplier::Taxes, ItemAttribute::Taxes},
    {CovenantMultiplier::LifeStone, ItemAttribute::Lifestone},
    {CovenantMultiplier::DiplomacyPositive, ItemAttribute::Diplomacy},
};
}

// ---- value ----

float ItemBase::priceBasis() const
{
    float base = baseValue;
    // Level 1 is already covered by the base value. With base 100 and 20 per level, a level 5 item
    // starts at 100 + 4 * 20 = 180. Level 0 or less adds nothing, instead of subtracting a step.
    if (itemLevel > 0)
        base += asFloat(int64_t(itemLevel) - 1) * baseValuePerLevel;
    if (egoLevel > 0)
        base += asFloat(int64_t(egoLevel) - 1) * baseValuePerEgoLevel;
    return base;
}

// Damage, armor and defense come in as arguments and not from the fields; the rest is taken from
// the item. The result has neither modifiers nor the price increase in it.
float ItemBase::computeBaseValue(float damagePerSecond, int32_t armorValue, int32_t defenseValue) const
{
    // Scales only the armor term. A requirement other than the four armor kinds keeps the factor
    // at 1.
    float armorKind = 1.0f;
    if (const GameSettings* settings = g_gameSettings)
    {
        switch (itemRequirement)
        {
        case ItemRequirement::ArmorCloth:
            armorKind = settings->armorValueMultCloth;
            break;
        case ItemRequirement::ArmorLeather:
            armorKind = settings->armorValueMultLeather;
            break;
        case ItemRequirement::ArmorMail:
            armorKind = settings->armorValueMultMail;
            break;
        case ItemRequirement::ArmorPlate:
            armorKind = settings->armorValueMultPlate;
            break;
        default:
            break;
        }
    }
    return priceBasis() + weight(ItemAttribute::Dps) * damagePerSecond +
           weight(ItemAttribute::Armor) * asFloat(armorValue) * armorKind +
           weight(ItemAttribute::Defense) * asFloat(defenseValue);
}

// Works in two stages: first a sum of weighted points, then factors that scale the whole sum. A
// new added term has to go before the first factor, or it escapes the scaling.
float ItemBase::computeOwnValue() const
{
    float v = computeBaseValue(getDamagePerSecond(false), getArmor(), defense);
    auto add = [&v](float quantity, int32_t attribute) { v += quantity * weight(attribute); };
    auto stat = [this](int32_t index) { return asFloat(statBonuses.get(index)); };

    // The average of the range, so a gain of 10 to 15 counts as 12.5 points.
    add(asFloat(int64_t(minHealthGain) + maxHealthGain) * 0.5f, ItemAttribute::HealthGain);
    add(asFloat(int64_t(minPowerGain) + maxPowerGain) * 0.5f, ItemAttribute::PowerGain);
    add(weaponSpeedMult, ItemAttribute::SpeedMult);
    // A socketable item is weighed by the level of its first modifier. The + 1 lets a level 0
    // modifier still count as one point.
    if (fitsIntoSocket && !magicModifiers.empty() && magicModifiers.front().entry)
        add(asFloat(int64_t(magicModifiers.front().entry->getInt("ItemLevel")) + 1), ItemAttribute::FitsIntoSocket);
    // Relies on the attribute stats being numbered in one run from Strength; the resistances below
    // need the same from ResistancePhysical.
    for (int32_t a = 0; a < AttributeCount; ++a)
        add(stat(CharacterStat::Strength + a), ItemAttribute::Attribute);
    for (int32_t r = 0; r < DamageType::Count; ++r)
        add(stat(CharacterStat::ResistancePhysical + r), ItemAttribute::Resistance);
    for (const WeightedStat& row : plainStatsBeforeMaxPower)
        add(stat(row.stat), row.attribute);
    add(asFloat(getMaxPower()), ItemAttribute::MaxPower);
    add(stat(CharacterStat::MaxHealth), ItemAttribute::MaxHealth);
    for (const WeightedStat& row : regenerationStats)
        add(stat(row.stat) / 100.0f, row.attribute);
    for (const WeightedStat& row : plainStatsAfterRegeneration)
        add(stat(row.stat), row.attribute);
    add(asFloat(getMaxShields()), ItemAttribute::MaxShields);
    // When plating serves as the item's durability, the effective maximum durability is counted in
    // place of the plating bonus, not on top of it.
    const bool platingIsDurability = durabilityTiedToStat == CharacterStat::ArmorPlating;
    add(platingIsDurability ? asFloat(getEffectiveMaxDurability()) : stat(CharacterStat::MaxArmorPlating),
        ItemAttribute::MaxArmorPlating);
    add(asFloat(getMaxPowerLoad()), ItemAttribute::MaxPowerLoad);
    add(stat(CharacterStat::Radar), ItemAttribute::Radar);
    for (const WeightedStat& row : percentStats)
        add(asFloat(statPercentBonuses.get(row.stat)), row.attribute);
    for (const WeightedStat& row : dynamicStats)
        add(dynamicStatMultipliers[static_cast<size_t>(row.stat)], row.attribute);
    // Subtracted, unlike its neighbours: a negative cast time multiplier raises the value and a
    // positive one lowers it.
    v -= dynamicStatMultipliers[DynamicCharacterStat::CastTime] * weight(ItemAttribute::CastTime);
    // Scaled by 100 to share a weight with the percent bonus of the same stat: 0.2 counts as 20
    // points.
    add(dynamicStatMultipliers[DynamicCharacterStat::ShieldsRegen] * 100.0f, ItemAttribute::ShieldsRegenMult);
    for (const WeightedStat& row : covenantFactors)
        add((covenantMultipliers[static_cast<size_t>(row.stat)] - 1.0f) * 100.0f, row.attribute);
    add(lifeStealPerKill, ItemAttribute::LifeStealPerKill);
    add(armorPlatingRepairPerKill, ItemAttribute::ArmorPlatingRepairPerKill);
    if (useEffect)
        v += useEffect->getItemValue();
    if (!onUseSkillName.empty())
        if (const SkillBase* skill = getUseSkill())
            v += skill->getItemValue();
    if (!passiveSkillName.empty())
        if (const SkillBase* skill = getSecondSkill())
            v += skill->getItemValue();
    if (itemType == ItemType::Bag)
        add(asFloat(size), ItemAttribute::BagSlot);

    // From here on the sum is scaled as a whole.
    if (itemType == ItemType::HandBoth)
        v *= weight(ItemAttribute::TwoHanded);
    // Applied once per entry, so two enemies at a weight of 0.9 give 0.81.
    for (size_t i = 0; i < egoEnemies.size(); ++i)
        v *= weight(ItemAttribute::Enemy);
    for (size_t i = 0; i < egoFriends.size(); ++i)
        v *= weight(ItemAttribute::Friend);
    // Only eased requirements change the value: a multiplier of 0.8 with weight 0.5 gives a factor
    // of 1.1.
    if (requirementsMult < 1.0f)
        v *= 1.0f + (1.0f - requirementsMult) * weight(ItemAttribute::RequirementsMult);
    // An unbreakable item takes its own weight and ignores the durability multiplier.
    if (unbreakable)
        v *= weight(ItemAttribute::Unbreakable);
    else
        v *= 1.0f + durabilityMult * weight(ItemAttribute::DurabilityMult);
    v *= 1.0f + weight(ItemAttribute::RangeMult) * rangeMult;
    if (powerNeededMult < 0.0f)
        v *= 1.0f - weight(ItemAttribute::PowerNeededMult) / powerNeededMult;
    v *= 1.0f + weight(ItemAttribute::ProjSpeedMult) * projSpeedMult;
    // The factor is weight times count, so the test is needed: with no empty socket it would wipe
    // out the value.
    if (emptySockets > 0)
        v *= weight(ItemAttribute::EmptySocket) * asFloat(emptySockets);
    // Compares the load from the stat bonuses with the item's current load. A bonus of 10 on an
    // item now at 8 gives a factor of 1.25. The test also keeps zero out of the divisor.
    if (powerLoad > 0)
        v *= stat(CharacterStat::PowerLoad) / asFloat(powerLoad);
    if (isBoardingSkill())
        v *= weight(ItemAttribute::CanBoard);
    v *= valueMult;

    // Discards all points and factors above, valueMult included; the price increase below still
    // applies.
    if (onlyUseBaseValue)
        v = priceBasis();
    return v * priceIncrease(v);
}

// Fills the cache that getPrice reads. It is const, yet writes cachedValue.
void ItemBase::computeValue() const
{
    // Set before the early exit so that a worthless item caches 0. Left at -1, it would be
    // computed anew on each getPrice call.
    cachedValue = 0;
    // noBuy or noSell alone doesn't make an item worthless; it takes both.
    if (permanentlyBroken || isBoarding() || noDrop || (noBuy && noSell))
        return;
    // An item with an archetype entry is priced purely as a guard; its own stats and modifiers
    // don't count.
    if (archetypeEntry)
    {
        cachedValue = computeGuardValue();
        return;
    }
    const float v = computeOwnValue();
    cachedValue = v > 0.0f ? floorToInt(v) : 0;
}

// ---- guard items ----

int32_t ItemBase::getGuardLevel() const
{
    const int32_t difficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    int64_t level = 0;
    // Without settings, or with a difficulty out of range, the start level stays 0 and only the
    // archetype's level counts. A start of 50 and an archetype level of 3 give 53.
    if (const GameSettings* settings = g_gameSettings)
        if (difficulty >= 0 && difficulty < WorldDifficultyLevel::Count)
            level = settings->difficultyMonsterLevelStart[static_cast<size_t>(difficulty)];
    if (archetypeEntry)
        level += archetypeEntry->getInt("Level");
    // The sum is made in 64 bits and clamped, so extreme data can't wrap around.
    return static_cast<int32_t>(std::clamp<int64_t>(level, INT32_MIN, INT32_MAX));
}

int32_t ItemBase::computeGuardValue() const
{
    if (!archetype)
        return 0;
    const float x = weight(ItemAttribute::GuardLevel) * asFloat(getGuardLevel()) * archetype->xpMult *
                    archetype->guardValueMult;
    return floorToInt(x * priceIncrease(x));
}

int32_t ItemBase::computeCrystalCostPerTaxPeriod() const
{
    if (!archetypeEntry || !archetype)
        return 0;
    // Unlike the guard's value, the upkeep uses neither guardValueMult nor the price increase.
    return floorToInt(weight(ItemAttribute::GuardLevelTax) * asFloat(getGuardLevel()) * archetype->xpMult);
}

int32_t ItemBase::getCrystalCostPerTaxPeriod() const
{
    // An item whose durability is armor plating doesn't count as breakable here, so it still costs
    // upkeep when its durability is used up.
    const bool breakable = !unbreakable && durabilityTiedToStat != CharacterStat::ArmorPlating;
    // Tested before the cache is read, so breaking or repairing the item takes effect without a
    // reset of cachedTaxCost. A maxDurability of 0 means that low durability is no reason to waive
    // the cost.
    if (breakable && (permanentlyBroken || (maxDurability > 0 && durability < 1)))
        return 0;
    if (cachedTaxCost == -1)
        cachedTaxCost = computeCrystalCostPerTaxPeriod();
    return cachedTaxCost;
}

// ---- prices ----

int32_t ItemBase::getPrice(bool withStack) const
{
    // -1 marks a value not computed yet; 0 is a valid result.
    if (cachedValue == -1)
        computeValue();
    const float factor = getPriceFactor();
    // The stack is rounded up once as a whole: value 5, factor 0.5 and three items give 7.5, so 8,
    // while three single prices would make 9. QuestStart items are priced by stack even when the
    // caller asks for one.
    if ((withStack && maxStack > 1) || itemType == ItemType::QuestStart)
        return ceilToInt(factor * asFloat(int64_t(stackCount) * cachedValue));
    return ceilToInt(factor * asFloat(cachedValue));
}

int32_t ItemBase::getSellValue() const
{
    const GameSettings* settings = g_gameSettings;
    if (noSell || !settings)
        return 0;
    if (crew && crewHappiness <= settings->crewLeavesLevel)
        return 0;
    // The price of one item; a caller selling a stack has to account for the count.
    const int32_t price = getPrice(false);
    float earned = settings->sellPercent(price) * asFloat(price);
    const int32_t maximum = getEffectiveMaxDurability();
    // Wear takes away at most half for durability from 0 up: 50 of 100 gives 0.75, and 0 gives
    // 0.5. The cap stops durability above the maximum from paying extra.
    if (maximum > 0)
        earned *= std::min(1.0f, 0.5f + 0.5f * asFloat(durability) / asFloat(maximum));
    return floorToInt(std::max(0.0f, earned));
}

int32_t ItemBase::getRepairCost() const
{
    const GameSettings* settings = g_gameSettings;
    const int32_t maximum = getEffectiveMaxDurability();
    // The test for a zero maximum also protects the divisions below.
    if (!settings || maximum == 0 || crystal || obsidian || durability >= maximum)
        return 0;
    const float missing = asFloat(int64_t(maximum) - durability);
    // Crew are healed at a share of their pay, not of their price. Since getCrewPayCost is 0 once
    // happiness is at or below the leaving level, healing then costs 0 too.
    if (crew)
        return ceilToInt(settings->crewHealCostMult * asFloat(getCrewPayCost()) * missing / asFloat(maximum));
    const int32_t price = getPrice(false);
    // Proportional to the missing part: price 200, a percent setting of 0.5 and 25 of 100 missing
    // give 25.
    return ceilToInt(asFloat(price) * settings->repairCostPercent(price) * missing / asFloat(maximum));
}

int32_t ItemBase::getCrewPayCost() const
{
    const GameSettings* settings = g_gameSettings;
    if (!settings || !crew || crewHappiness <= settings->crewLeavesLevel)
        return 0;
    float pay = asFloat(egoLevel) * weight(ItemAttribute::CrewPay);
    // The first modifier is free. Three modifiers with a weight of 0.1 give a factor of 1.2.
    if (magicModifiers.size() >= 2)
        pay *= 1.0f + asFloat(int64_t(magicModifiers.size()) - 1) * weight(ItemAttribute::CrewPayNumModifiersMult);
    return ceilToInt(pay * priceIncrease(pay));
}

int32_t ItemBase::getGamblePrice() const
{
    return g_gameSettings ? ceilToInt(g_gameSettings->gamblePriceMult * asFloat(getPrice(false))) : 0;
}

int32_t ItemBase::getEnhanceCost() const
{
    // Charged on the whole stack, as are the two upgrade costs below; the gamble price above is
    // for one item.
    return g_gameSettings ? g_gameSettings->enhanceItemCost(getPrice(true), rarity) : 0;
}

int32_t ItemBase::getReducePowerLoadCost() const
{
    return g_gameSettings ? ceilToInt(asFloat(getPrice(true)) * g_gameSettings->reducePowerLoadCostMult) : 0;
}

int32_t ItemBase::getIncreaseDurabilityCost() const
{
    return g_gameSettings ? ceilToInt(asFloat(getPrice(true)) * g_gameSettings->increaseDurabilityCostMult) : 0;
}

void ItemBase::setStackCount(int32_t count)
{
    // An unchanged count keeps the caches, so repeated updates with the same count don't force a
    // new valuation.
    if (count == stackCount)
        return;
    stackCount = count;
    // Both caches go back to "not computed", and the next getPrice or upkeep query fills them
    // again. This also picks up other fields changed before the call.
    cachedValue = -1;
    cachedTaxCost = -1;
}
