// The combat numbers of an item (its definition layer and the getters over both layers), its
// durability states, the install timer of components and the archetype of creature items.
#include "model/ItemBase.h"

#include "core/NumericUtil.h"
#include "definitions/GameSettings.h"
#include "model/EntityBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// Towards zero, saturating, as a float becomes an integer.
int32_t truncated(float value)
{
    // Negative values round up and the rest round down: 2.7 becomes 2 and -2.7 becomes -2, so a
    // penalty loses its fraction just as a bonus does.
    return value < 0.0f ? ceilToInt(value) : floorToInt(value);
}

float entryFloat(const DatabaseEntry& entry, const char* key)
{
    return entry.getFloat(key, 0.0f);
}
}

// ---- getters over both layers ----

int32_t ItemBase::getArmor() const
{
    // The two layers are added in 64 bits, so two large ints cannot overflow before the float
    // conversion. A bonus of 10 on an armor of 45 with armorMult 0.1 gives 55 * 1.1 = 60.5,
    // returned as 60.
    const float base = static_cast<float>(int64_t(statBonuses.get(CharacterStat::Armor)) + armor);
    return truncated(base * (1.0f + armorMult));
}

int32_t ItemBase::getDefense() const
{
    const float base = static_cast<float>(int64_t(statBonuses.get(CharacterStat::Defense)) + defense);
    return truncated(base * (1.0f + defenseMult));
}

int32_t ItemBase::getMaxShields() const
{
    // Shields, power load and power have no definition-layer field here, so without a stat bonus
    // the multiplier scales zero and the result is 0.
    return truncated((1.0f + maxShieldsMult) * static_cast<float>(statBonuses.get(CharacterStat::MaxShields)));
}

int32_t ItemBase::getMaxPowerLoad() const
{
    return truncated((1.0f + maxPowerLoadMult) * static_cast<float>(statBonuses.get(CharacterStat::MaxPowerLoad)));
}

int32_t ItemBase::getMaxPower() const
{
    return truncated((1.0f + maxPowerMult) * static_cast<float>(statBonuses.get(CharacterStat::MaxPower)));
}

int32_t ItemBase::getMinDamage(int32_t damageType) const
{
    if (damageType == DamageType::Physical)
    {
        // The general and the minimum-damage multipliers are added, not compounded: 0.5 and 0.25
        // scale the base by 1.75, not by 1.875.
        const float base =
            static_cast<float>(int64_t(statBonuses.get(CharacterStat::MinDamage)) + minDamage[DamageType::Physical]);
        return truncated((damageMult + 1.0f + minDamageMult) * base);
    }
    if (damageType == AllDamageTypes)
    {
        // The total calls this method once per type, so the physical part arrives already scaled.
        // AllDamageTypes must therefore stay outside 0 to Count - 1, or the loop would call itself
        // without end.
        int64_t sum = 0;
        for (int32_t t = 0; t < DamageType::Count; ++t)
            sum += getMinDamage(t);
        return clampToInt(sum);
    }
    // The other types are returned as stored, without damageMult or minDamageMult, and an index
    // outside the table reads as 0.
    return damageType > 0 && damageType < DamageType::Count ? minDamage[static_cast<size_t>(damageType)] : 0;
}

int32_t ItemBase::getMaxDamage(int32_t damageType) const
{
    if (damageType == DamageType::Physical)
    {
        const float base =
            static_cast<float>(int64_t(statBonuses.get(CharacterStat::MaxDamage)) + maxDamage[DamageType::Physical]);
        return truncated((damageMult + 1.0f + maxDamageMult) * base);
    }
    if (damageType == AllDamageTypes)
    {
        int64_t sum = 0;
        for (int32_t t = 0; t < DamageType::Count; ++t)
            sum += getMaxDamage(t);
        return clampToInt(sum);
    }
    return damageType > 0 && damageType < DamageType::Count ? maxDamage[static_cast<size_t>(damageType)] : 0;
}

float ItemBase::getDamagePerSecond(bool withSkill) const
{
    // A positive weaponSpeedMult shortens the time between attacks: a speed of 2.0 with 0.25
    // becomes 1.5.
    const float attackTime = speed - speed * weaponSpeedMult;
    const float low = static_cast<float>(getMinDamage(AllDamageTypes));
    const float high = static_cast<float>(getMaxDamage(AllDamageTypes));
    float dps = 0.0f;
    // This is the average of low and high over the attack time: 10 to 20 every 1.5 gives 30 / 3 =
    // 10. The guard avoids dividing by zero, which a multiplier of 1 would otherwise cause.
    if (attackTime > 0.0f && (low > 0.0f || high > 0.0f))
        dps = (low + high) / (2.0f * attackTime);
    if (withSkill)
        dps += getSkillDamagePerSecond();
    return dps;
}

// ---- durability ----

void ItemBase::changeMaxDurability(int32_t delta)
{
    // A change that would take a positive maximum to 0 or below is dropped whole, not cut short:
    // 10 with a delta of -10 stays 10. A maximum already below 1 accepts whatever delta comes.
    const int64_t changed = int64_t(maxDurability) + delta;
    if (maxDurability < 1 || changed > 0)
        maxDurability = clampToInt(changed);
}

bool ItemBase::isBreakable() const
{
    return !unbreakable && durabilityTiedToStat != CharacterStat::ArmorPlating && maxDurability > 0;
}

bool ItemBase::isBroken() const
{
    if (unbreakable || durabilityTiedToStat == CharacterStat::ArmorPlating)
        return false;
    // A maximum below 1 means durability is not tracked, so a durability of 0 does not count as
    // broken there and permanentlyBroken alone decides.
    return permanentlyBroken || (maxDurability >= 1 && durability <= 0);
}

bool ItemBase::isBadlyDamaged() const
{
    // The zero test protects the division. At an effective maximum of 100, a durability of 24 is
    // badly damaged and 25 is not; 0 counts as well, so callers that tell worn from broken must
    // test durability first.
    const int32_t effective = getEffectiveMaxDurability();
    return effective != 0 && static_cast<float>(durability) / static_cast<float>(effective) < 0.25f;
}

bool ItemBase::isWeaponBasicType() const
{
    // The range test relies on the weapon values lying side by side in ItemRequirement, from
    // WeaponDagger to WeaponBow. A value inserted between them becomes a weapon here.
    return (itemRequirement >= ItemRequirement::WeaponDagger && itemRequirement <= ItemRequirement::WeaponBow) ||
           weapon;
}

bool ItemBase::isArmorRequirement() const
{
    return (itemRequirement >= ItemRequirement::ArmorCloth && itemRequirement <= ItemRequirement::ArmorPlate) ||
           itemRequirement == ItemRequirement::Cape;
}

int32_t ItemBase::getStatRequirement(int32_t attribute) const
{
    if (attribute < 0 || attribute >= AttributeCount)
        return 0;
    // The attributes must follow Strength in CharacterStat in the order of statRequirements.
    // Negating in 64 bits keeps the lowest int from overflowing.
    int64_t lowered = -int64_t(statBonuses.get(CharacterStat::Strength + attribute));
    // An item that lowers an attribute by n needs n + 1 of it.
    if (lowered > 0)
        lowered += 1;
    // The stricter demand wins: a bonus of -5 asks for 6, so a stored requirement of 4 gives 6 and
    // one of 10 gives 10.
    return clampToInt(std::max<int64_t>(lowered, statRequirements[static_cast<size_t>(attribute)]));
}

// ---- the definition layer ----

void ItemBase::computeBaseCombatValues(const DatabaseEntry& source)
{
    const float level = static_cast<float>(itemLevel);
    if (source.getInt("AutoCalculateArmor") != 0)
    {
        // Without settings the three balance values are 0, and so is the armor.
        const GameSettings* settings = g_gameSettings;
        const float perLevel = settings ? settings->balanceArmorPerLevel(itemRequirement) : 0.0f;
        const float base = settings ? settings->balanceArmorBase(itemRequirement) : 0.0f;
        const float piece = settings ? settings->balanceArmorPiecePercentOf(itemType) : 0.0f;
        // The automatic value rounds up while the one written in the definition rounds down. With
        // 2 per level, level 10, base 5 and a piece share of 0.15 this is 25 * 0.15 = 3.75, so 4.
        armor = ceilToInt((perLevel * level + base) * piece);
    }
    else
        armor = floorToInt(level * entryFloat(source, "ArmorPerLevel") + entryFloat(source, "ArmorBase"));
    defense = floorToInt(level * entryFloat(source, "DefensePerLevel") + entryFloat(source, "DefenseBase"));
    // The speed has to be read before the two damages below, which multiply by it: a computed 10
    // at speed 2 is stored as 20 per hit.
    speed = entryFloat(source, "Speed");
    minDamage[DamageType::Physical] =
        floorToInt((level * entryFloat(source, "MinDamagePerLevel") + entryFloat(source, "MinDamageBase")) * speed);
    maxDamage[DamageType::Physical] =
        floorToInt((level * entryFloat(source, "MaxDamagePerLevel") + entryFloat(source, "MaxDamageBase")) * speed);
}

void ItemBase::loadDurabilityValues(const DatabaseEntry& source)
{
    // The level share uses itemLevel, which must already be set when this is called.
    maxDurability = floorToInt(static_cast<float>(source.getInt("DurabilityBase")) +
                               entryFloat(source, "DurabilityPerLevel") * static_cast<float>(itemLevel));
    damageChanceOnHit = entryFloat(source, "DamageChanceOnHit");
    damageChanceOnHardMiss = entryFloat(source, "DamageChanceOnHardMiss");
    damageChanceWhenHit = entryFloat(source, "DamageChanceWhenHit");
    damageChanceWhenSpecialHit = entryFloat(source, "DamageChanceWhenSpecialHit");
    damageChanceOnUse = entryFloat(source, "DamageChanceOnUse");
}

DatabaseEntry* ItemBase::findBaseDefinition(DatabaseEntry* definition, int32_t itemRarity, bool quality)
{
    if (!definition)
        return nullptr;
    // The rarity decides how many base() links to climb; a chain shorter than that yields null,
    // which callers have to expect.
    int32_t steps = 0;
    switch (itemRarity)
    {
    case ItemRarity::Set:
    case ItemRarity::Unique:
        steps = 1;
        break;
    case ItemRarity::Artifact:
        steps = 2;
        break;
    case ItemRarity::Legendary:
        steps = 3;
        break;
    default:
    {
        // Other rarities stay on their own definition unless the caller asks for quality handling,
        // the definition has a QualityName and its ItemLevel is below that of its base.
        DatabaseEntry* base = definition->base();
        if (quality && base && !definition->getString("QualityName").empty() &&
            definition->getInt("ItemLevel") < base->getInt("ItemLevel"))
            return base;
        return definition;
    }
    }
    DatabaseEntry* found = definition;
    for (int32_t step = 0; step < steps && found; ++step)
        found = found->base();
    return found;
}

void ItemBase::rebaseCrewDurability(int32_t level)
{
    if (!entry)
        return;
    const float base = static_cast<float>(entry->getInt("DurabilityBase"));
    const float perLevel = entryFloat(*entry, "DurabilityPerLevel");
    // The level 1 share is swapped for the share of the given level, and durability from elsewhere
    // stays. With base 100, 10 per level and a maximum of 130, level 5 gives 130 - 110 + 150 =
    // 170. The maximum must still hold the level 1 share, so a second call would add the
    // difference again.
    int64_t changed = int64_t(maxDurability) - floorToInt(base + perLevel * 1.0f);
    changed += floorToInt(base + perLevel * static_cast<float>(level));
    maxDurability = clampToInt(changed);
}

// ---- installation ----

float ItemBase::computeInstallTime(const EntityBase* entity) const
{
    // Points above a requirement shorten the time and points below lengthen it. From a maximum of
    // 10 with a reduction of 0.1, needing 20 and having 50 takes off 3 and leaves 7.
    float time = installTimeMax;
    bool anyRequirement = false;
    if (entity)
    {
        for (int32_t attribute = 0; attribute < AttributeCount; ++attribute)
        {
            const int32_t needed = getStatRequirement(attribute);
            if (needed <= 0)
                continue;
            anyRequirement = true;
            const float above = static_cast<float>(int64_t(entity->getStat(CharacterStat::Strength + attribute)) - needed);
            time -= above * installStatReductionMult;
        }
        if (levelRequirement > 0)
        {
            anyRequirement = true;
            const float above = static_cast<float>(int64_t(entity->getStat(CharacterStat::Level)) - levelRequirement);
            time -= above * installStatReductionMult;
        }
    }
    // With nobody to measure, or no requirement to exceed, the minimum time applies; it is also
    // the floor for the computed time.
    if (!entity || !anyRequirement || installTimeMin > time)
        return installTimeMin;
    return time;
}

bool ItemBase::isInstalling() const
{
    return groupIndex == InventoryGroupIndex::Equipment && installing && installTimeLeft > 0.0f;
}

// ---- archetype ----

void ItemBase::setArchetype(DatabaseEntry* archetypeDefinition)
{
    // Cleared first, so a null definition, another entry type or missing settings cannot leave the
    // previous archetype behind.
    archetype = nullptr;
    archetypeEntry = archetypeDefinition;
    if (!archetypeDefinition)
        return;
    if (archetypeDefinition->getType() == DatabaseEntryType::MonsterType && g_gameSettings)
        archetype = g_gameSettings->findMonsterArchetype(archetypeDefinition->getString("Archetype"));
    // This does not depend on the lookup above: a technology takes its quality name and version
    // from a definition of whatever type.
    if (itemType == ItemType::Technology)
    {
        qualityName = archetypeDefinition->getString("QualityName");
        techVersion = archetypeDefinition->getInt("TechVersion");
    }
}
