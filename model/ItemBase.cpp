/*
 * Resets an item to its starting values, starts its install timer, decides where it may be placed
 * and rolls the numbers that make one instance differ from another. A rebuild begins with
 * restoreDefaults, and rollInstanceNumbers then spreads the values that have been filled in since.
 * canPlaceItemAt turns a group and place into a slot type and hands it to canPlaceItem, which
 * applies the owner's and the item's rules and ends in fitsCategory. The location queries read the
 * item's own groupIndex, so their answers change when the item moves to another group.
 */
#include "model/ItemBase.h"

#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "model/EntityBase.h"
#include "model/InventoryBase.h"

#include <cstdint>

namespace
{
constexpr const char* BadItem = "Bad item, erroring out now to prevent character corruption later!";

// Both ends belong to the range, so an item in Bag1 or in Bag4 itself passes.
bool inGroupRange(int32_t group, int32_t first, int32_t last)
{
    return group >= first && group <= last;
}
}

bool isSpecialRarity(int32_t rarity)
{
    return rarity == ItemRarity::Set || rarity == ItemRarity::Unique || rarity == ItemRarity::Artifact ||
           rarity == ItemRarity::Legendary;
}

// A new item goes through the same reset as a rebuilt one, so both start from the same values in
// the fields the reset covers.
ItemBase::ItemBase()
{
    restoreDefaults();
}

// Keeps, untouched: the five durability-loss chances, name, description, qualityName, baseName,
// randomNameFile, the use flags but canBeUsed, textureName, itemLevel, modifierLevelRequirement,
// ignoreLevelRequirement, statRequirements, setItemCount, needToIdentify, statusEffectName, the
// four gain percents, buyWithCrystals, dropSoundName, the item timer, attackSounds, textFile,
// maxModifiers, noStash to noSell, valueMult, color, forcedItemSlot, the use effect and sound
// names and flags, nextItemInCycle, keyNames, the spawn and ground flags but timeOnGround, the
// texts, the price basis and its flags, randomHalfSpread, the quest and set flags,
// durabilityTiedToStat, techVersion and the flags after it, covenantEntry, the escape-pod and
// fighter-bay flags, the whole install timer, requiredMagicModifierType, hideQuality,
// exclusiveItemGroup, basicTypeName, ignoreForDpsPrint, healChance, tightGroupIndex, compareBase,
// fitsIntoSocket, passiveSkillName, and the inventory's groupIndex, slotIndex and owner.
//
// The skills a modifier can give (on use, on hit, when hit, with their chances and levels) are
// cleared: the load reads the definition's own ones only after it has admitted the definition's
// modifiers, and a name left over from the last build would refuse a modifier that a fresh item
// of the same seed admits, so a rebuilt item would differ from the one it mirrors.
void ItemBase::restoreDefaults()
{
    clearStatusEffects();
    statBonuses.clear();
    statPercentBonuses.clear();
    // Overwritten in place rather than cleared: the number of entries stays as it was, while the
    // two bonus collections above are emptied.
    std::fill(dynamicStatBonuses.begin(), dynamicStatBonuses.end(), 0.0f);
    std::fill(dynamicStatMultipliers.begin(), dynamicStatMultipliers.end(), 0.0f);
    magicModifiers.clear();
    onUseSkillName.clear();
    onHitSkillName.clear();
    onHitChance = 0.0f;
    onHitLevel = 0;
    whenHitSkillName.clear();
    whenHitChance = 0.0f;
    whenHitLevel = 0;
    durability = 0;
    maxDurability = 0;
    unbreakable = false;
    crewHappiness = g_gameSettings ? g_gameSettings->crewHappinessStart : 0.0f;
    egoEnemies.clear();
    egoEnemyBonus = 0.0f;
    egoFriends.clear();
    egoFriendBonus = 0.0f;
    lifeStealPerHit = 0.0f;
    lifeStealPerKill = 0.0f;
    armorPlatingRepairPerKill = 0.0f;
    manaStealPerHit = 0.0f;
    manaStealPerKill = 0.0f;
    manaStealPerBlock = 0.0f;
    randomName.clear();
    canBeUsed = false;
    size = 0;
    levelRequirement = 1;
    egoLevel = 0;
    itemRequirement = ItemRequirement::None;
    itemType = ItemType::Other;
    rarity = ItemRarity::Normal;
    itemSetEntry = nullptr;
    partialBonusCount = 0;
    partialBonusCount2 = 0;
    prefixName.clear();
    suffixName.clear();
    armor = 0;
    defense = 0;
    powerLoad = 0;
    identified = false;
    alwaysIdentified = false;
    suffixCount = 0;
    prefixCount = 0;
    minHealthGain = 0;
    maxHealthGain = 0;
    minPowerGain = 0;
    maxPowerGain = 0;
    teleportHome = false;
    minDamage.fill(0);
    maxDamage.fill(0);
    damageMult = 0.0f;
    minDamageMult = 0.0f;
    maxDamageMult = 0.0f;
    armorMult = 0.0f;
    defenseMult = 0.0f;
    maxShieldsMult = 0.0f;
    maxPowerLoadMult = 0.0f;
    maxPowerMult = 0.0f;
    durabilityMult = 0.0f;
    rangeMult = 0.0f;
    powerNeededMult = 0.0f;
    projSpeedMult = 0.0f;
    magicRequirements.clear();
    cachedValue = -1;
    cachedTaxCost = -1;
    stackCount = 1;
    statusEffectUseLevel = false;
    speed = 5.0f;
    weaponSpeedMult = 0.0f;
    maxStack = 1;
    alwaysMagic = false;
    modifiersAllowed = true;
    noDrop = false;
    archetypeEntry = nullptr;
    archetype = nullptr;
    canForceUse = false;
    // These start at 1, as requirementsMult does below, while the Mult fields above start at 0;
    // one shared starting value for all of them would change results.
    std::fill(covenantMultipliers.begin(), covenantMultipliers.end(), 1.0f);
    canSpawnOnVendor = true;
    timeOnGround = 0.0f;
    permanentlyBroken = false;
    cursed = false;
    ego = false;
    crystal = false;
    obsidian = false;
    requirementsMult = 1.0f;
    seed = 0;
    highlightStats.clear();
    highlightDynamicStats.clear();
    highlightItemAttributes.clear();
    requiredClasses.clear();
    emptySockets = 0;
}

// Starts the countdown with the time left equal to the total. Without an entity, or when the
// computed time is zero or less, it returns before touching any timer field, so an install already
// running carries on unchanged.
void ItemBase::beginInstall(const EntityBase* entity)
{
    if (!entity)
        return;
    const float time = computeInstallTime(entity);
    if (time <= 0.0f)
        return;
    installTimeLeft = time;
    installing = true;
    installTime = time;
}

// ---- categories, placement and identification ----

bool ItemBase::fitsCategory(int32_t slotType) const
{
    // From Head to Jewelry the slot types and item types are compared as plain numbers, so the two
    // enumerations must keep the same values over this range.
    if (slotType >= ItemSlotType::Head && slotType <= ItemSlotType::Jewelry)
        return itemType == slotType;
    switch (slotType)
    {
    // A HandBoth item is accepted by the primary hand only, while HandEither fits both hands;
    // asking for HandSecondary with a HandBoth item gives false.
    case ItemSlotType::HandPrimary:
        return itemType == ItemType::HandPrimary || itemType == ItemType::HandEither || itemType == ItemType::HandBoth;
    case ItemSlotType::HandSecondary:
        return itemType == ItemType::HandSecondary || itemType == ItemType::HandEither;
    case ItemSlotType::Ranged:
        return itemType == ItemType::Ranged;
    case ItemSlotType::Bag:
        return itemType == ItemType::Bag;
    case ItemSlotType::Guard:
        return itemType == ItemType::Guard;
    case ItemSlotType::Relic:
        return itemType == ItemType::Relic;
    case ItemSlotType::Tome:
        return itemType == ItemType::Tome;
    case ItemSlotType::General:
        return true;
    case ItemSlotType::Heavy:
        return itemType == ItemType::Heavy;
    case ItemSlotType::Medium:
        return itemType == ItemType::Medium;
    case ItemSlotType::Light:
        return itemType == ItemType::Light;
    default: // Key, Powerup, None and anything else
        return false;
    }
}

namespace
{
// A place of the Main group that a bag may not take: the temporary place, the keys and the powerups.
bool isReservedMainPlace(int32_t place)
{
    // Without game settings no place is reserved, and bags may take whatever Main place the other
    // rules allow.
    const GameSettings* settings = g_gameSettings;
    if (!settings)
        return false;
    if (place == settings->inventoryTempSlot)
        return true;
    // The end is exclusive: a start of 20 with 4 keys reserves 20 to 23. A count of zero or less
    // reserves nothing, and the 64-bit sum keeps a large start plus count from overflowing. The
    // powerups below follow the same rule.
    if (settings->inventoryNumKeys > 0 && place >= settings->inventoryKeysStart &&
        place < int64_t(settings->inventoryKeysStart) + settings->inventoryNumKeys)
        return true;
    return settings->inventoryNumPowerups > 0 && place >= settings->inventoryPowerupsStart &&
           place < int64_t(settings->inventoryPowerupsStart) + settings->inventoryNumPowerups;
}
}

// Runs from general refusals to slot-specific ones, and the order matters because several tests
// answer at once. A null item is refused, so a caller that wants to empty a place has to allow
// that itself.
bool ItemBase::canPlaceItem(const EntityBase* entity, int32_t place, const ItemBase* item, int32_t slotType,
                            int32_t group, const EntityBase* other)
{
    if (!item)
        return false;
    if (entity && !entity->canEquipAt(group, place, item))
        return false;
    if (item->isBoarding())
        return false;
    // General places ask only for the owner's consent and an item that is not boarding;
    // identification and use requirements are not looked at, so an item its owner cannot use may
    // still be carried.
    if (slotType == ItemSlotType::General)
        return true;
    if (slotType == ItemSlotType::None)
        return false;
    if (entity && !entity->canEquipItemType(slotType))
        return false;
    // An unidentified item is held back from Equipment only; in another group this test lets it
    // pass.
    if (item->needsIdentify() && !item->isIdentified() && group == InventoryGroupIndex::Equipment)
        return false;
    const bool bagPlace = slotType == ItemSlotType::Bag;
    const bool isBag = item->itemType == ItemType::Bag;
    if (bagPlace && isBag && group == InventoryGroupIndex::Main && isReservedMainPlace(place))
        return false;
    // A bag put into a bag place of a shared stash shown in the loot window is excused from the
    // use requirements. This is the one test that reads other, so passing null switches the
    // exception off.
    const bool shared = bagPlace && isBag && group == InventoryGroupIndex::Loot && other && other->isSharedStash();
    if (!item->canBeUsedBy(entity, false) && !shared)
        return false;
    // Something other than a bag may be dropped on a bag that already lies here, provided the
    // group that bag opens has room: for Main place 1 that is group 3. Otherwise fitsCategory
    // below refuses it, since a Bag slot takes bags alone.
    if (bagPlace && !isBag && entity)
    {
        const ItemBase* container = entity->getInventoryItem(group, place);
        if (container && container->itemType == ItemType::Bag && entity->hasFreeSlot(InventoryBase::groupOfContainerPlace(group, place)))
            return true;
    }
    return item->fitsCategory(slotType);
}

// Main places are judged as bag places and Equipment places by their location; other groups stay
// General. The null passed as other means the shared stash exception cannot apply on this path.
bool ItemBase::canPlaceItemAt(const EntityBase* entity, int32_t group, int32_t place, const ItemBase* item)
{
    int32_t slotType = ItemSlotType::General;
    if (group == InventoryGroupIndex::Main)
        slotType = ItemSlotType::Bag;
    else if (group == InventoryGroupIndex::Equipment)
    {
        if (place == -1)
            slotType = ItemSlotType::Head;
        else if (place == EquipedLocation::Hold)
            slotType = ItemSlotType::None;
        else
            slotType = slotTypeOfEquipedLocation(place);
    }
    return canPlaceItem(entity, place, item, slotType, group, nullptr);
}

bool ItemBase::isLootable() const
{
    return !useOnPickup && (groupIndex == InventoryGroupIndex::Stash || groupIndex == InventoryGroupIndex::Loot ||
                            groupIndex == SharedStashGroup::Container);
}

// Lists what is not equipment, so an item type added later counts as equipment until it is named
// here. Bags count as equipment too.
bool ItemBase::isEquipmentType() const
{
    switch (itemType)
    {
    case ItemType::Tome:
    case ItemType::Relic:
    case ItemType::QuestStart:
    case ItemType::Food:
    case ItemType::Drink:
    case ItemType::Potion:
    case ItemType::Technology:
    case ItemType::Other:
        return false;
    default:
        return true;
    }
}

// The item must lie inside an opened bag of the backpack, the stash or the shared stash; the
// container places themselves and the loot window's bags do not qualify.
bool ItemBase::canEquipFromBag() const
{
    const bool inBag = inGroupRange(groupIndex, InventoryGroupIndex::Bag1, InventoryGroupIndex::Bag4) ||
                       inGroupRange(groupIndex, InventoryGroupIndex::StashBag1, InventoryGroupIndex::StashBag8) ||
                       inGroupRange(groupIndex, SharedStashGroup::FirstBag, SharedStashGroup::LastBag);
    return inBag && isEquipmentType();
}

bool ItemBase::isOpenableBag() const
{
    return itemType == ItemType::Bag &&
           (groupIndex == InventoryGroupIndex::Main || groupIndex == InventoryGroupIndex::Stash ||
            groupIndex == InventoryGroupIndex::Loot || groupIndex == SharedStashGroup::Container);
}

bool ItemBase::isIdentified() const
{
    if (identified || alwaysIdentified)
        return true;
    // Tested before rarity, so an item marked needToIdentify stays unidentified even at Normal
    // rarity until one of the two flags above is set.
    if (needToIdentify)
        return false;
    return rarity == ItemRarity::Normal;
}

// ---- validation ----

void ItemBase::rollInstanceNumbers()
{
    if (!entry)
    {
        if (g_platform)
            g_platform->fatalError(BadItem);
        // Tools and tests run without a platform to end them.
        logPrint(LogError, "%s\n", BadItem);
        return;
    }
    // The current value is the centre of the roll and is overwritten by the result, so a second
    // call without a reset and refill would spread an already rolled number. powerLoad differs: it
    // is rolled from the stat bonus, which stays as it was.
    armor = rollWithHalfSpread(armor);
    defense = rollWithHalfSpread(defense);
    const int32_t load = statBonuses.get(CharacterStat::PowerLoad);
    // Zero and negative loads bypass the roll, which would turn a negative load into 0.
    powerLoad = load > 0 ? rollWithHalfSpread(load) : load;
    minDamage[DamageType::Physical] = rollWithHalfSpread(minDamage[DamageType::Physical]);
    maxDamage[DamageType::Physical] = rollWithHalfSpread(maxDamage[DamageType::Physical]);
    if (crew)
        rebaseCrewDurability(itemLevel);
    // Durability tied to armor plating copies that stat exactly, without a spread.
    maxDurability = durabilityTiedToStat == CharacterStat::ArmorPlating
                        ? statBonuses.get(CharacterStat::MaxArmorPlating)
                        : rollWithHalfSpread(maxDurability);
    // Read after maxDurability is settled, because the starting durability is drawn from it;
    // without game settings the item starts at the full effective maximum.
    const int32_t effective = getEffectiveMaxDurability();
    durability = g_gameSettings ? g_gameSettings->rollInitialDurability(effective) : effective;
    if (ego)
        egoLevel = itemLevel;
}

// Draws a whole number around the value. With value 10 and randomHalfSpread 0.25 the spread is
// 2.5, so low is 7, high is 13 and range is 7; a draw of 0.5 gives offset 3 and the result 10.
int32_t ItemBase::rollWithHalfSpread(int32_t value) const
{
    if (value <= 0)
        return 0;
    const float whole = static_cast<float>(value);
    const float spread = whole * randomHalfSpread;
    // The floor of 1 keeps a positive value from rolling down to 0.
    const int64_t low = std::max(1, floorToInt(whole - spread));
    const int64_t high = ceilToInt(whole + spread);
    const int64_t range = std::max<int64_t>(high - low + 1, 1);
    // Without a random system the draw is 0 and the result is the low end.
    const float draw = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    int64_t offset = static_cast<int64_t>(draw * static_cast<float>(range));
    // Keeps the result at or below high should the draw reach 1 or the float product round up to
    // range.
    if (offset >= range)
        offset = range - 1;
    return static_cast<int32_t>(low + offset);
}
