// Magic modifiers on items: which modifiers an item admits, recording one with its roll, the
// rarity that the number of modifiers gives, and turning the recorded list into the item's
// numbers. The order of random draws here is part of what server and client must agree on.
#include "model/ItemBase.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MagicModifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// An item attribute a modifier adds to, as a base/per-level pair.
struct AttributeRow
{
    // Common part of the two database keys; PairKeys appends "Base" and "PerLevel", so
    // "DamageMult" is read as "DamageMultBase" and "DamageMultPerLevel".
    const char* stem;
    // A pointer to member, so one loop in applyMagicModifier can add to whichever float of the
    // item the row names.
    float ItemBase::*field;
};

// A further float attribute needs just a row here: the key table and the loop that applies it both
// take their size and order from this array.
constexpr AttributeRow attributeRows[] = {
    {"DamageMult", &ItemBase::damageMult},
    {"MinDamageMult", &ItemBase::minDamageMult},
    {"MaxDamageMult", &ItemBase::maxDamageMult},
    {"ArmorMult", &ItemBase::armorMult},
    {"MaxShields", &ItemBase::maxShieldsMult},
    {"MaxPowerLoad", &ItemBase::maxPowerLoadMult},
    {"MaxPower", &ItemBase::maxPowerMult},
    {"WeaponSpeed", &ItemBase::weaponSpeedMult},
    {"DurabilityMult", &ItemBase::durabilityMult},
    {"RangeMult", &ItemBase::rangeMult},
    {"PowerNeededMult", &ItemBase::powerNeededMult},
    {"ProjSpeedMult", &ItemBase::projSpeedMult},
    {"LifeStealPerHit", &ItemBase::lifeStealPerHit},
    {"LifeStealPerKill", &ItemBase::lifeStealPerKill},
    {"ArmorPlatingRepairPerKill", &ItemBase::armorPlatingRepairPerKill},
    {"ManaStealPerHit", &ItemBase::manaStealPerHit},
    {"ManaStealPerKill", &ItemBase::manaStealPerKill},
    {"ManaStealPerBlock", &ItemBase::manaStealPerBlock},
};
constexpr size_t AttributeRowCount = sizeof(attributeRows) / sizeof(attributeRows[0]);

#define TE_ITEM_NAME_TEXT(name) #name,
// Expands the multiplier list into one string per name, in list order, so an index means the same
// multiplier here and in covenantMultipliers. A list shorter than Count would leave null pointers,
// which the string building in ModifierKeys can't take.
const char* const covenantMultiplierNames[CovenantMultiplier::Count] = {TE_COVENANT_MULTIPLIERS(TE_ITEM_NAME_TEXT)};
#undef TE_ITEM_NAME_TEXT

// The two keys of a base/per-level pair.
struct PairKeys
{
    std::string base;
    std::string perLevel;

    // Needed because the arrays in ModifierKeys start with empty pairs and are filled in its
    // constructor body.
    PairKeys() = default;
    explicit PairKeys(const std::string& stem) : base(stem + "Base"), perLevel(stem + "PerLevel") {}
};

// Every composed key of a modifier, spelt once for the whole program.
struct ModifierKeys
{
    // Indexed like attributeRows, so keys.attributes[i] belongs to attributeRows[i].field.
    std::array<PairKeys, AttributeRowCount> attributes;
    std::array<PairKeys, CovenantMultiplier::Count> covenantMultipliers;
    std::array<PairKeys, DamageType::Count> minDamage; // Physical unused
    std::array<PairKeys, DamageType::Count> maxDamage;
    PairKeys skillLevel{"SkillLevel"};
    PairKeys value{"Value"};

    // Joins all key strings once, which spares applyMagicModifier from building dozens of strings
    // for each modifier it applies.
    ModifierKeys()
    {
        for (size_t i = 0; i < AttributeRowCount; ++i)
            attributes[i] = PairKeys(attributeRows[i].stem);
        for (size_t c = 0; c < covenantMultipliers.size(); ++c)
            covenantMultipliers[c] = PairKeys(std::string("CovMult") + covenantMultiplierNames[c]);
        // The damage type's name sits in the middle of the key: "Min" or "Max", the name,
        // "Damage", and then the suffix that PairKeys adds.
        for (size_t t = 0; t < minDamage.size(); ++t)
        {
            minDamage[t] = PairKeys(std::string("Min") + damageTypeNames[t] + "Damage");
            maxDamage[t] = PairKeys(std::string("Max") + damageTypeNames[t] + "Damage");
        }
    }
};

const ModifierKeys& modifierKeys()
{
    // Built on the first call and constant from then on. Being local to the function, it isn't
    // constructed during program start-up, when name tables from other sources might not be ready
    // yet.
    static const ModifierKeys keys;
    return keys;
}

// Base + per level x level, with the given values for missing keys.
float pairAt(const DatabaseEntry& entry, const PairKeys& keys, int32_t level, float baseDefault = 0.0f,
             float perLevelDefault = 0.0f)
{
    // With base 5, per level 0.5 and level 10 this gives 5 + 0.5 x 10 = 10. A pair with neither
    // key present yields 0 under the default arguments, so adding it changes nothing.
    return entry.getFloat(keys.base, baseDefault) + entry.getFloat(keys.perLevel, perLevelDefault) * static_cast<float>(level);
}

// Zero and negative values pass through unrolled. spreadFloatByRoll holds its lower end at 0 or
// above, so a penalty of -1 sent through it would come out anywhere between 0 and -1.2.
float rolledIfPositive(float nominal, float roll)
{
    return nominal > 0.0f ? spreadFloatByRoll(nominal, roll) : nominal;
}

// The ego targets a modifier names, enemies and friends together.
std::vector<std::string> egoTargets(const DatabaseEntry& modifier)
{
    std::vector<std::string> names;
    modifier.getStringList("EnemyType", names, true, false);
    // Friends are read into a list of their own and then joined to the enemies, so the result
    // doesn't depend on how getStringList treats a list that already has content.
    std::vector<std::string> friends;
    modifier.getStringList("FriendType", friends, true, false);
    names.insert(names.end(), friends.begin(), friends.end());
    return names;
}

void addSaturated(IntArray& values, int32_t index, int32_t amount)
{
    values.addClamped(index, amount, -1);
}
}

// Spreads a whole number by 20 percent either way, widened outwards to whole numbers. Nominal 10
// gives the range 8 to 12, and a roll of 0.5 picks 8 + floor(5 x 0.5) = 10. For a negative nominal
// the range still runs from low to high, so -10 with roll 0 becomes -12, the harshest penalty.
int32_t spreadIntByRoll(int32_t nominal, float roll)
{
    const float value = static_cast<float>(nominal);
    const float band = std::fabs(0.2f * value);
    const int64_t low = floorToInt(value - band);
    const int64_t high = ceilToInt(value + band);
    // The + 1 gives both ends of the range a full share of the roll. A roll of exactly 1 would
    // land one past the end, 13 for nominal 10, and the final clamp brings it back to 12.
    int64_t result = low + floorToInt(static_cast<float>(high - low + 1) * roll);
    // Keeps a small bonus from rounding away or a small penalty from vanishing: nominal 1 spans 0
    // to 2, and a 0 is lifted to 1. Nominal 0 takes the other branch to -1, but its range is 0 to
    // 0, so the clamp restores 0.
    if (nominal > 0)
        result = std::max<int64_t>(result, 1);
    else
        result = std::min<int64_t>(result, -1);
    return static_cast<int32_t>(std::clamp(result, low, high));
}

// Scales linearly between 80 and 120 percent of a positive nominal: 0.5 spans 0.4 to 0.6, and a
// roll of 0.25 gives 0.45. Larger nominals stay larger under the same roll, which keeps a minimum
// below its maximum when both are rolled together.
float spreadFloatByRoll(float nominal, float roll)
{
    const float high = nominal + 0.2f * nominal;
    const float low = std::max(0.0f, nominal - 0.2f * nominal);
    return low + (high - low) * roll;
}

// Treats unbreakable and added durability as one kind, so that canAddMagicModifier can refuse the
// second of them even when the two come from different families. Null counts as neither.
bool isDurabilityModifier(const DatabaseEntry* modifier)
{
    return modifier && (modifier->getInt("Unbreakable") != 0 || modifier->getFloat("DurabilityMultBase", 0.0f) > 0.0f);
}

// Favours weak rolls: about two times in three the result lies in the lower half. The average is
// near 0.66 x 0.25 + 0.34 x 0.75 = 0.42.
float ItemBase::rollModifierValue()
{
    if (!g_randomSystem)
        return 0.0f;
    // Both paths take exactly two draws, one for the half and one for the place within it.
    // Changing that number would shift the later draws from this generator and break the agreement
    // between server and client.
    if (g_randomSystem->nextFloat(0) < 0.66f)
        return g_randomSystem->nextFloat(0) * 0.5f;
    return g_randomSystem->nextFloat(0) * 0.5f + 0.5f;
}

// Checks run in two groups. A forced modifier skips the item's own conditions and the duplicate
// rule, but it must still pass the socket test, the ego target test and the skill slot test.
bool ItemBase::canAddMagicModifier(const DatabaseEntry* modifier, bool forced) const
{
    if (!modifier)
        return false;
    // An item that itself goes into a socket can't carry a socket of its own, forced or not.
    if (fitsIntoSocket && modifier->getInt("AddsSocket") != 0)
        return false;
    if (!forced)
    {
        if (!modifiersAllowed)
            return false;
        const int32_t requirement = magicRequirementFromName(modifier->getString("MagicRequirement"));
        // Durability can be met in two ways: listed among the item's requirements, or implied by a
        // maximum durability of at least 1.
        const bool requirementMet =
            requirement == MagicRequirement::None ||
            std::find(magicRequirements.begin(), magicRequirements.end(), requirement) != magicRequirements.end() ||
            (requirement == MagicRequirement::Durability && maxDurability >= 1);
        if (!requirementMet)
            return false;
        const int32_t typeRequirement = itemTypeFromName(modifier->getString("ItemTypeRequirement"));
        // ItemType::Other stands for no restriction here, so a modifier that resolves to it fits
        // items of different types.
        if (typeRequirement != ItemType::Other && typeRequirement != itemType)
            return false;
        // When durability is tied to armour plating, the item can't be made unbreakable this way.
        if (durabilityTiedToStat == CharacterStat::ArmorPlating && modifier->getInt("Unbreakable") != 0)
            return false;
        // Either the game-wide setting or the modifier's own flag lifts the duplicate rule. The
        // durability rule below is lifted along with it.
        const bool duplicatesAllowed = (g_gameSettings && g_gameSettings->allowDuplicateMagicModifierTypes) ||
                                       modifier->getInt("AllowDuplicates") != 0;
        if (!duplicatesAllowed)
        {
            const bool durable = isDurabilityModifier(modifier);
            for (const MagicModifierRoll& recorded : magicModifiers)
            {
                if (!recorded.entry)
                    continue;
                // Two modifiers are duplicates when they share a base entry, so a weaker and a
                // stronger step of one family exclude each other.
                if (recorded.entry->base() == modifier->base())
                    return false;
                if (durable && isDurabilityModifier(recorded.entry))
                    return false;
            }
        }
    }

    // An item may not name the same archetype twice, whether as enemy or friend. If one recorded
    // modifier lists an archetype as an enemy, a new one that lists it as a friend is refused too.
    const std::vector<std::string> targets = egoTargets(*modifier);
    if (!targets.empty())
    {
        for (const MagicModifierRoll& recorded : magicModifiers)
        {
            if (!recorded.entry)
                continue;
            for (const std::string& name : egoTargets(*recorded.entry))
                if (std::find(targets.begin(), targets.end(), name) != targets.end())
                    return false;
        }
    }

    // One skill of each kind per item.
    struct SkillSlot
    {
        const char* key;
        // The item's own skill name of this kind. It is checked beside the recorded modifiers
        // because a skill can sit on the item without any recorded modifier naming it.
        const std::string ItemBase::*own;
    };
    static constexpr SkillSlot skillSlots[] = {
        {"OnHitSkill", &ItemBase::onHitSkillName},
        {"WhenHitSkill", &ItemBase::whenHitSkillName},
        {"OnUseSkill", &ItemBase::onUseSkillName},
    };
    for (const SkillSlot& slot : skillSlots)
    {
        if (modifier->getString(slot.key).empty())
            continue;
        if (!(this->*slot.own).empty())
            return false;
        for (const MagicModifierRoll& recorded : magicModifiers)
            if (recorded.entry && !recorded.entry->getString(slot.key).empty())
                return false;
    }
    return true;
}

// Records the modifier without applying its numbers; applyMagicModifiers does that from the list.
// On refusal it returns false with the item unchanged.
bool ItemBase::addMagicModifier(DatabaseEntry* modifier, float value, bool forced)
{
    if (!canAddMagicModifier(modifier, forced))
        return false;
    // A negative value asks for a fresh roll. This comes after the check, so a refused modifier
    // uses up no random draws, while a roll handed in from elsewhere is kept as it is.
    if (value < 0.0f)
        value = rollModifierValue();
    if (modifier->getInt("Prefix") != 0)
    {
        ++prefixCount;
        prefixName = modifier->getString("Name");
    }
    else
    {
        ++suffixCount;
        suffixName = modifier->getString("Name");
    }
    // A name of more than one word each side would not read; such items go by their base name.
    if (prefixCount + suffixCount > 2)
    {
        prefixName.clear();
        suffixName.clear();
    }
    magicModifiers.push_back({modifier, value});
    // Value and tax cost depend on the modifier list; -1 marks both stored results as out of date.
    cachedValue = -1;
    cachedTaxCost = -1;
    updateRarityFromModifiers();
    // Must follow the rarity update, since this modifier may be the one that makes the item
    // special. The requirement is raised to the larger of MinLevel and the scaled item level, and
    // is never lowered here.
    if (isSpecialRarity(rarity))
    {
        levelRequirement = std::max(levelRequirement, modifier->getInt("MinLevel"));
        const float scaled = static_cast<float>(modifier->getInt("ItemLevel")) * modifierLevelRequirement;
        levelRequirement = std::max(levelRequirement, floorToInt(scaled));
    }
    return true;
}

int32_t ItemBase::definitionModifierCount() const
{
    if (!entry)
        return 0;
    // A definition's values do not change once the database is loaded.
    if (countedDefinition != entry)
    {
        std::vector<std::string> names;
        entry->getStringList("MagicModifier", names, true, false);
        countedDefinitionModifiers = static_cast<int32_t>(names.size());
        countedDefinition = entry;
    }
    return countedDefinitionModifiers;
}

// Just the modifiers beyond those of the definition count: 3 recorded with 1 from the definition
// leaves 2, and a rarity is chosen whose configured count is exactly 2. If none matches, the
// rarity stays.
void ItemBase::updateRarityFromModifiers()
{
    if (itemType == ItemType::Tome || itemType == ItemType::Food || !g_gameSettings)
        return;
    const int32_t randomCount = static_cast<int32_t>(magicModifiers.size()) - definitionModifierCount();
    if (randomCount <= 0)
        return;
    for (int32_t candidate = ItemRarity::Legendary; candidate >= ItemRarity::Normal; --candidate)
    {
        if (randomCount != g_gameSettings->randomMagicModifierCount(candidate))
            continue;
        // A special rarity can only rise here, so one set by other means isn't lost. A rarity that
        // isn't special takes the match whether it lies above or below.
        if (!isSpecialRarity(rarity) || rarity < candidate)
            rarity = candidate;
    }
}

// Applies the list in recorded order and flags the final element, which triggers the item-wide
// bonuses once. Order matters, because a modifier may raise itemLevel and a later one may scale by
// it.
void ItemBase::applyMagicModifiers()
{
    const int32_t count = static_cast<int32_t>(magicModifiers.size());
    for (int32_t i = 0; i < count; ++i)
        applyMagicModifier(i, i == count - 1, false);
}

// Adds to or multiplies the item's current numbers instead of setting them, so applying the same
// modifier again counts it twice. One roll serves all the values of the modifier: a good roll is
// good throughout.
void ItemBase::applyMagicModifier(int32_t index, bool isLast, bool raiseEgoLevel)
{
    if (index < 0 || index >= static_cast<int32_t>(magicModifiers.size()) || !g_gameSettings)
        return;
    const MagicModifierRoll applied = magicModifiers[static_cast<size_t>(index)];
    const MagicModifier* record = g_gameSettings->findMagicModifierByEntry(applied.entry);
    if (!applied.entry || !record)
        return;
    const GameSettings& settings = *g_gameSettings;
    const DatabaseEntry& modifier = *applied.entry;
    const float roll = applied.value;
    const ModifierKeys& keys = modifierKeys();
    // The level that feeds the base/per-level pairs and the stat lookups: the item's own when the
    // modifier asks for it, otherwise the one fixed in the modifier.
    const int32_t level = modifier.getInt("UseItemLevel") != 0 ? itemLevel : modifier.getInt("ItemLevel");

    for (int32_t stat = 0; stat < StatCount; ++stat)
    {
        const int32_t nominal = record->getStatChange(stat, level);
        int32_t change = nominal != 0 ? spreadIntByRoll(nominal, roll) : 0;
        if (stat == CharacterStat::Armor)
        {
            // Armour is worth as much on every piece as on the chest, in proportion to its share.
            const float piece = settings.balanceArmorPiecePercentOf(itemType);
            const float chest = settings.balanceArmorPiecePercentOf(ItemType::Chest);
            // With a share of 10 for this piece and 40 for the chest, a change of 8 becomes
            // ceil(10 x 8 / 40) = 2. Rounding up keeps a small bonus from dropping to 0, and
            // testing the chest share avoids dividing by zero.
            if (piece > 0.0f && chest > 0.0f)
                change = ceilToInt(piece * static_cast<float>(change) / chest);
        }
        addSaturated(statBonuses, stat, change);
        const float mult = rolledIfPositive(record->getStatMult(stat, level), roll);
        // The fraction is stored as whole percent, rounded down: 0.125 becomes 12.
        addSaturated(statPercentBonuses, stat, floorToInt(mult * 100.0f));
    }
    for (size_t stat = 0; stat < static_cast<size_t>(DynamicStatCount); ++stat)
    {
        const int32_t s = static_cast<int32_t>(stat);
        dynamicStatBonuses[stat] += rolledIfPositive(record->getDynamicStatChange(s, level), roll);
        dynamicStatMultipliers[stat] += rolledIfPositive(record->getDynamicStatMult(s, level), roll);
    }
    for (size_t c = 0; c < covenantMultipliers.size(); ++c)
    {
        // The default of 1 makes a missing key neutral. Just the part above 1 is spread, so a
        // factor of 1.5 rolls between 1.4 and 1.6; a factor of 0.8 gives -0.2, which stays
        // unrolled.
        const float factor = pairAt(modifier, keys.covenantMultipliers[c], level, 1.0f, 0.0f);
        if (factor != 1.0f)
            covenantMultipliers[c] *= rolledIfPositive(factor - 1.0f, roll) + 1.0f;
    }
    for (size_t i = 0; i < AttributeRowCount; ++i)
        this->*attributeRows[i].field += rolledIfPositive(pairAt(modifier, keys.attributes[i], level), roll);
    // Starts at Fire because physical damage has no keys of this kind.
    for (size_t type = DamageType::Fire; type < static_cast<size_t>(DamageType::Count); ++type)
    {
        const float low = rolledIfPositive(pairAt(modifier, keys.minDamage[type], level), roll);
        const float high = rolledIfPositive(pairAt(modifier, keys.maxDamage[type], level), roll);
        // The bonus is scaled by the item's speed and rounded down: speed 1.5 and a rolled 3 add
        // 4. The sum is made in 64 bits and then clamped, so it can't wrap around.
        minDamage[type] = static_cast<int32_t>(std::clamp<int64_t>(
            int64_t(minDamage[type]) + floorToInt(speed * low), INT32_MIN, INT32_MAX));
        maxDamage[type] = static_cast<int32_t>(std::clamp<int64_t>(
            int64_t(maxDamage[type]) + floorToInt(speed * high), INT32_MIN, INT32_MAX));
    }

    std::vector<std::string> names;
    modifier.getStringList("EnemyType", names, true, false);
    // Names without a known archetype are skipped and leave the bonus alone. The bonus is
    // assigned, not summed, so the last modifier with a known target sets it for the entire list.
    for (const std::string& archetypeName : names)
        if (const MonsterArchetype* found = settings.findMonsterArchetype(archetypeName))
        {
            egoEnemies.push_back(found);
            egoEnemyBonus = modifier.getFloat("EnemyDamageMult", 0.0f);
        }
    modifier.getStringList("FriendType", names, true, false);
    for (const std::string& archetypeName : names)
        if (const MonsterArchetype* found = settings.findMonsterArchetype(archetypeName))
        {
            egoFriends.push_back(found);
            egoFriendBonus = modifier.getFloat("FriendDamageMult", 0.0f);
        }

    // These marks are only ever switched on here; a later modifier without the flag doesn't clear
    // one set earlier.
    cursed = cursed || modifier.getInt("Cursed") != 0;
    ego = ego || modifier.getInt("Ego") != 0;
    crystal = crystal || modifier.getInt("Crystal") != 0;
    obsidian = obsidian || modifier.getInt("Obsidian") != 0;
    unbreakable = unbreakable || modifier.getInt("Unbreakable") != 0;
    if (modifier.getInt("AddsSocket") != 0)
        ++emptySockets;
    requirementsMult *= modifier.getFloat("RequirementsMult", 0.0f);

    const std::string onHit = modifier.getString("OnHitSkill");
    if (!onHit.empty())
    {
        onHitSkillName = onHit;
        onHitChance = rolledIfPositive(modifier.getFloat("SkillChance", 0.0f), roll);
        // Base 1, per level 0.1 and level 25 give 3.5, cut to 3, which then spreads over 2 to 4. A
        // skill level of 0 stays 0.
        onHitLevel = floorToInt(pairAt(modifier, keys.skillLevel, level));
        if (onHitLevel != 0)
            onHitLevel = spreadIntByRoll(onHitLevel, roll);
    }
    const std::string whenHit = modifier.getString("WhenHitSkill");
    if (!whenHit.empty())
    {
        whenHitSkillName = whenHit;
        whenHitChance = rolledIfPositive(modifier.getFloat("SkillChance", 0.0f), roll);
        whenHitLevel = floorToInt(pairAt(modifier, keys.skillLevel, level));
        if (whenHitLevel != 0)
            whenHitLevel = spreadIntByRoll(whenHitLevel, roll);
    }
    const std::string onUse = modifier.getString("OnUseSkill");
    if (!onUse.empty())
        onUseSkillName = onUse;

    // The value pair is added in full, without the roll, so two items with the same modifier gain
    // the same base value.
    baseValue += pairAt(modifier, keys.value, level);

    if (modifier.getInt("UpdateItemLevel") != 0 && itemLevel < level)
        itemLevel = level;
    // egoLevel is a minimum level that canBeUsedBy checks even when the ordinary level requirement
    // is ignored. It rises on request or when the item goes into a socket.
    if ((raiseEgoLevel || fitsIntoSocket) && egoLevel < level)
        egoLevel = level;

    // What follows belongs to the item as a whole and must run once, after all modifiers have had
    // the chance to set ego, crystal, obsidian or cursed.
    if (!isLast)
        return;
    const bool weaponKind = isWeaponBasicType();
    const bool armorKind = isArmorRequirement();
    if (ego)
    {
        if (weaponKind)
            damageMult += settings.egoDamageMult;
        if (armorKind)
            armorMult += settings.egoArmorMult;
        if (itemRequirement == ItemRequirement::Shield)
            defenseMult += settings.egoDefenseMult;
    }
    if (crystal)
    {
        if (weaponKind)
            damageMult += settings.crystalDamageMult;
        if (armorKind)
            armorMult += settings.crystalArmorMult;
    }
    if (obsidian)
    {
        if (weaponKind)
            damageMult += settings.obsidianDamageMult;
        if (armorKind)
            armorMult += settings.obsidianArmorMult;
    }
    if (weaponKind)
        damageMult += settings.rarityDamageMult(rarity);
    if (armorKind)
        armorMult += settings.rarityArmorMult(rarity);
    if (cursed)
        requirementsMult *= settings.cursedItemRequirementsMult;
    // Comes last because the curse still changes the multiplier just above. Results are rounded
    // down: a level of 15 at 0.5 becomes 7.
    levelRequirement = floorToInt(static_cast<float>(levelRequirement) * requirementsMult);
    for (int32_t& requirement : statRequirements)
        requirement = floorToInt(static_cast<float>(requirement) * requirementsMult);
}

// Takes back the name count and the empty socket. Bonuses already added to the item's numbers
// aren't subtracted, and the indexes of later modifiers move down by one.
void ItemBase::removeMagicModifier(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(magicModifiers.size()))
        return;
    if (const DatabaseEntry* modifier = magicModifiers[static_cast<size_t>(index)].entry)
    {
        if (modifier->getInt("Prefix") != 0)
            --prefixCount;
        else
            --suffixCount;
        if (modifier->getInt("AddsSocket") != 0)
            --emptySockets;
    }
    magicModifiers.erase(magicModifiers.begin() + index);
    updateRarityFromModifiers();
}

// The roll tells apart two copies of the same modifier. An exact float comparison serves because
// the caller is expected to pass a roll as it was recorded; -1 means no match.
int32_t ItemBase::findMagicModifier(const DatabaseEntry* modifier, float value) const
{
    for (size_t i = 0; i < magicModifiers.size(); ++i)
        if (magicModifiers[i].entry == modifier && magicModifiers[i].value == value)
            return static_cast<int32_t>(i);
    return -1;
}

// Finds the strongest step of the required family that the level allows: with steps at 5, 10 and
// 20, level 12 yields the one at 10, and level 4 yields null.
DatabaseEntry* ItemBase::findRequiredModifier(int32_t level) const
{
    if (!requiredMagicModifierType || !g_database)
        return nullptr;
    DatabaseEntry* found = nullptr;
    // A family lists its modifiers right after its type entry, by rising level.
    for (int64_t id = int64_t(requiredMagicModifierType->id()) + 1; id <= INT32_MAX; ++id)
    {
        DatabaseEntry* candidate = g_database->getEntryById(static_cast<DatabaseEntryId>(id));
        if (!candidate || candidate->base() != requiredMagicModifierType || candidate->getInt("ItemLevel") > level)
            break;
        found = candidate;
    }
    return found;
}

// Reports the level of the first recorded modifier of that family, in list order, or -1 if there
// is none.
int32_t ItemBase::getModifierLevelOfType(const DatabaseEntry* modifierBase) const
{
    for (const MagicModifierRoll& recorded : magicModifiers)
        if (recorded.entry && recorded.entry->inheritsFrom(modifierBase))
            return recorded.entry->getInt("ItemLevel");
    return -1;
}
