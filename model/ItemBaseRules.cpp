// What the game asks an item about a creature and about other items: may this entity use it, what
// is its name on screen, is it better than what it would replace, does it clash with something
// equipped, is its crew unhappy, and the small questions of stacks, keys and set bonuses.
#include "model/ItemBase.h"

#include "core/ColorSystem.h"
#include "core/LocalizationText.h"
#include "core/NameGenerator.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "model/EntityBase.h"
#include "model/InventoryBase.h"
#include "model/SkillBase.h"

#include <cstdint>
#include <string>

namespace
{
constexpr const char* NormalColor = "^c145";
constexpr const char* HighlightStart = "^f001^c061";
// Returns to the same colour code as NormalColor, so text after a highlight continues like the
// rest of the line.
constexpr const char* HighlightEnd = "^c145^f002";

// The two rarities at which getDisplayName writes the names of prefix and suffix.
bool isCommonOrUncommon(int32_t rarity)
{
    return rarity == ItemRarity::Common || rarity == ItemRarity::Uncommon;
}

// An index outside the list reads as zero, which lets isBetterThan compare two items whose lists
// differ in length.
template <typename Value>
Value valueAt(const std::vector<Value>& values, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : Value{};
}

// The basic type word of each requirement that has one, by ItemRequirement.
struct BasicTypeRow
{
    int32_t requirement;
    const char* text;
};
// Localization keys, not finished text. Requirements without a row fall back to the item's own
// basicTypeName in getBasicTypeText.
constexpr BasicTypeRow basicTypeRows[] = {
    {ItemRequirement::ArmorCloth, "$$BasicTypeClothArmor$$"},
    {ItemRequirement::ArmorLeather, "$$BasicTypeLeatherArmor$$"},
    {ItemRequirement::ArmorMail, "$$BasicTypeMailArmor$$"},
    {ItemRequirement::ArmorPlate, "$$BasicTypePlateArmor$$"},
    {ItemRequirement::WeaponDagger, "$$BasicTypeDagger$$"},
    {ItemRequirement::WeaponAxe, "$$BasicTypeAxe$$"},
    {ItemRequirement::WeaponAxeTwoHanded, "$$BasicTypeAxeTwoHanded$$"},
    {ItemRequirement::WeaponSword, "$$BasicTypeSword$$"},
    {ItemRequirement::WeaponSwordTwoHanded, "$$BasicTypeSwordTwoHanded$$"},
    {ItemRequirement::WeaponMace, "$$BasicTypeMace$$"},
    {ItemRequirement::WeaponMaceTwoHanded, "$$BasicTypeMaceTwoHanded$$"},
    {ItemRequirement::WeaponStaff, "$$BasicTypeStaff$$"},
    {ItemRequirement::WeaponBow, "$$BasicTypeBow$$"},
    {ItemRequirement::Shield, "$$BasicTypeShield$$"},
    {ItemRequirement::Cape, "$$BasicTypeCape$$"},
};

// The list of highlighted keys a tooltip line asks about.
const std::vector<int32_t>& highlightList(const ItemBase& item, bool stat, bool dynamicStat)
{
    // If both flags are set, stat wins; if neither is set, the key is taken as an item attribute.
    if (stat)
        return item.highlightStats;
    return dynamicStat ? item.highlightDynamicStats : item.highlightItemAttributes;
}

// Writes the code once per occurrence. The start and end calls walk the same list, so a key listed
// twice is opened twice and closed twice, and the codes stay in balance.
void appendForEachMatch(const std::vector<int32_t>& list, int32_t key, std::string& text, const char* code)
{
    for (int32_t listed : list)
        if (listed == key)
            text += code;
}
}

// ---- use ----

bool ItemBase::requiresCurseFor(const EntityBase* entity) const
{
    // In cursed mode an item that isn't cursed is refused, except for bags, items that can be used
    // and keys, so play can go on with those.
    return entity && entity->isCursedMode() && !cursed && itemType != ItemType::Bag && !canBeUsed && keyNames.empty();
}

bool ItemBase::isRefusedByPrimaDonna(const EntityBase* entity) const
{
    // Relies on the order of ItemRarity: whatever ranks below Set is refused, with the same
    // exceptions as in cursed mode.
    return entity && entity->isPrimaDonnaMode() && rarity < ItemRarity::Set && itemType != ItemType::Bag &&
           !canBeUsed && keyNames.empty();
}

bool ItemBase::isRefusedByNoLife(const EntityBase* entity) const
{
    // Concerns crew items alone, and drones are exempt.
    return entity && entity->isNoLifeMode() && crew && !drone;
}

// The order of the checks matters. Game mode, item requirement and class come first and hold even
// for unidentified items; level and attributes come after the identify shortcut.
bool ItemBase::canBeUsedBy(const EntityBase* entity, bool identifyFlag) const
{
    if (!entity)
        return false;
    const IntArray* stats = entity->getStats();
    if (requiresCurseFor(entity) || isRefusedByPrimaDonna(entity) || isRefusedByNoLife(entity))
        return false;
    if (!entity->meetsItemRequirement(itemRequirement))
        return false;
    if (const CharacterClass* characterClass = entity->getCharacterClass())
        if (!allowsClass(characterClass->getEntry()))
            return false;
    // An unidentified item passes here without its level and attribute requirements being tested,
    // when the caller asks for that.
    if (identifyFlag && !isIdentified() && needsIdentify())
        return true;
    // Without stats there is nothing to compare, so the answer rests on whether this is a server
    // item, which is then refused.
    if (!stats)
        return !isServerItem();
    const int32_t level = stats->get(CharacterStat::Level);
    if (!ignoreLevelRequirement && level < levelRequirement)
        return false;
    // Separate from the level requirement: ignoreLevelRequirement doesn't lift this one.
    if (level < egoLevel)
        return false;
    for (int32_t attribute = 0; attribute < AttributeCount; ++attribute)
        if (stats->get(CharacterStat::Strength + attribute) < getStatRequirement(attribute))
            return false;
    return true;
}

// ---- names ----

const std::string& ItemBase::getRandomName() const
{
    // Generated on first request from the name file and the item's seed, then kept. Without a
    // generator the name stays empty and the next call tries again.
    if (randomName.empty() && g_nameGenerator)
        randomName = g_nameGenerator->generateName(randomNameFile, static_cast<uint32_t>(seed));
    return randomName;
}

// Builds the name from left to right in the caller's string and returns that same string.
// Undecorated, it is just the plain name, with no colour, affixes or marks.
std::string& ItemBase::getDisplayName(std::string& out, bool decorated, bool colored) const
{
    if (!decorated)
    {
        out = name;
        return out;
    }
    out.clear();
    if (colored && g_gameSettings)
        out += g_gameSettings->itemNameColorCode(itemType, entry, rarity);
    if (isCommonOrUncommon(rarity) && !prefixName.empty())
    {
        out += prefixName;
        out += ' ';
    }
    // The quality word gives way to a prefix, so the two don't stand side by side. It is written
    // between $$ marks, like the localization keys below.
    if (!qualityName.empty() && itemType != ItemType::Technology && !hideQuality && prefixName.empty())
    {
        out += "$$";
        out += qualityName;
        out += "$$ ";
    }
    // Three sources for the core name, in this order: a technology is named after its archetype,
    // then comes a generated name if the item has a name file, then the fixed name.
    if (itemType == ItemType::Technology && archetypeEntry)
        out += makeLocKey("XTechnology", "%s", archetypeEntry->getString("Name").c_str());
    else if (!randomNameFile.empty())
        out += getRandomName();
    else
        out += name;
    if (crew && covenantEntry)
    {
        const std::string code = makeColorCode(colorTypeFromName(covenantEntry->getString("Color")));
        appendFormat(out, " ^c145(%s%s^c145)", code.c_str(), covenantEntry->getString("Name").c_str());
    }
    // Version 3 adds " III". Version 0 and technologies themselves show no numeral.
    if (techVersion > 0 && itemType != ItemType::Technology)
    {
        out += ' ';
        out += romanNumeral(techVersion);
    }
    if (isCommonOrUncommon(rarity) && !suffixName.empty())
    {
        out += ' ';
        out += suffixName;
    }
    // Ends the item's colour before the curse and ego marks, which therefore appear in the normal
    // colour.
    if (colored)
        out += NormalColor;
    if (cursed)
        out += " $$ItemCursed$$";
    if (ego && g_gameSettings && g_gameSettings->displayEgoText)
        out += " $$ItemEgo$$";
    return out;
}

std::string ItemBase::getBasicTypeText() const
{
    for (const BasicTypeRow& row : basicTypeRows)
        if (row.requirement == itemRequirement)
            return row.text;
    return basicTypeName;
}

// ---- comparisons ----

bool ItemBase::isBetterThan(const ItemBase* current, bool byPrice) const
{
    if (!current)
        return true;
    const ItemBase& r = *current;
    // A higher price settles it, but a lower one doesn't: the stats below can still win.
    if (byPrice && r.getPrice(true) < getPrice(true))
        return true;
    // Crew are judged by the sum of their highlighted stats, so +3 on one and -1 on another is a
    // gain of 2. Other items need a lead in just one highlighted stat. The 64-bit sums leave room
    // for large bonuses.
    if (crew)
    {
        int64_t mine = 0;
        int64_t theirs = 0;
        for (int32_t s : highlightStats)
        {
            mine += statBonuses.get(s);
            theirs += r.statBonuses.get(s);
        }
        if (theirs < mine)
            return true;
    }
    else
    {
        for (int32_t s : highlightStats)
        {
            // When durability is tied to armour plating, effective maximum durability is compared
            // in place of the highlighted stat.
            if (durabilityTiedToStat != CharacterStat::ArmorPlating)
            {
                if (r.statBonuses.get(s) < statBonuses.get(s) || r.statPercentBonuses.get(s) < statPercentBonuses.get(s))
                    return true;
            }
            else if (r.getEffectiveMaxDurability() < getEffectiveMaxDurability())
                return true;
        }
        for (int32_t d : highlightDynamicStats)
            if (valueAt(r.dynamicStatBonuses, d) < valueAt(dynamicStatBonuses, d) ||
                valueAt(r.dynamicStatMultipliers, d) < valueAt(dynamicStatMultipliers, d))
                return true;
        for (int32_t a : highlightItemAttributes)
        {
            if (a == ItemAttribute::LifeStealPerKill && r.lifeStealPerKill < lifeStealPerKill)
                return true;
            if (a == ItemAttribute::ArmorPlatingRepairPerKill && r.armorPlatingRepairPerKill < armorPlatingRepairPerKill)
                return true;
            if (a == ItemAttribute::SpeedMult && r.weaponSpeedMult < weaponSpeedMult)
                return true;
        }
    }
    const bool isWeapon = isWeaponBasicType();
    const float ownDps = isWeapon ? getDamagePerSecond(true) : 0.0f;
    if (isWeapon && r.getDamagePerSecond(true) < ownDps)
        return true;
    const bool highlights = !highlightStats.empty() || !highlightDynamicStats.empty() || !highlightItemAttributes.empty();
    // Item level is the last resort, for items without highlights or weapon damage to judge by. If
    // there were such criteria, or price was asked for, and none was won, the answer is no.
    if (byPrice || highlights || (isWeapon && ownDps > 0.0f))
        return false;
    // At equal item level the lower power load wins.
    return r.itemLevel < itemLevel || (r.itemLevel == itemLevel && powerLoad < r.powerLoad);
}

// A simpler question than isBetterThan: price alone decides. An empty place counts as an upgrade
// for an item worth something, and an equal price doesn't.
bool ItemBase::isUpgradeFor(const EntityBase* entity) const
{
    const int32_t price = getPrice(false);
    // Relies on the order of ItemType, where types beyond Ranged are left out.
    if (price <= 0 || !entity || itemType > ItemType::Ranged)
        return false;
    const InventoryBase* inventory = entity->getInventory();
    if (!inventory)
        return false;
    const int32_t place = fixedEquipedLocationOfItemType(itemType);
    if (!isFixedEquipedLocation(place))
        return false;
    const ItemBase* equipped = inventory->getItem(InventoryGroupIndex::Equipment, place);
    return !(equipped && equipped->getPrice(false) >= price);
}

// Looks through all equipment places for an item of the same exclusive group. A group of 0 or less
// means no restriction. The item itself isn't exempt, so one that is already equipped finds
// itself.
bool ItemBase::isDuplicateEquipped(int32_t group, const InventoryBase* inventory) const
{
    if (!inventory || exclusiveItemGroup <= 0 || group != InventoryGroupIndex::Equipment)
        return false;
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
    {
        const ItemBase* equipped = inventory->getItem(InventoryGroupIndex::Equipment, place);
        if (equipped && equipped->exclusiveItemGroup == exclusiveItemGroup)
            return true;
    }
    return false;
}

// ---- tooltips, crew and small questions ----

void ItemBase::appendHighlightStart(int32_t key, std::string& text, bool stat, bool dynamicStat) const
{
    // Must be paired with appendHighlightEnd using the same key and flags, or the codes in the
    // text won't match up.
    appendForEachMatch(highlightList(*this, stat, dynamicStat), key, text, HighlightStart);
}

void ItemBase::appendHighlightEnd(int32_t key, std::string& text, bool stat, bool dynamicStat) const
{
    appendForEachMatch(highlightList(*this, stat, dynamicStat), key, text, HighlightEnd);
}

bool ItemBase::isCrewUnhappy() const
{
    // The threshold itself already counts as unhappy; isCrewLeaving treats its own level the same
    // way.
    return crew && g_gameSettings && crewHappiness <= g_gameSettings->crewUnhappinessLevel;
}

bool ItemBase::isCrewLeaving() const
{
    return crew && g_gameSettings && crewHappiness <= g_gameSettings->crewLeavesLevel;
}

// Hands the new owner on to the use skill, if there is one, so the two don't point at different
// entities. Null is passed on as well.
void ItemBase::setOwner(EntityBase* entity)
{
    owner = entity;
    if (SkillBase* skill = getUseSkill())
        skill->setOwner(entity);
}

// Key names are compared without regard to case, and one match is enough. An item without keys
// opens nothing.
bool ItemBase::opensLock(std::string_view lockName) const
{
    for (const std::string& key : keyNames)
        if (compareNoCase(key, lockName) == 0)
            return true;
    return false;
}

float ItemBase::getTimeOnGround() const
{
    // Zero means no time of its own, so the base time is used, scaled by rarity. A base of 60 and
    // a multiplier of 2 give 120.
    if (timeOnGround != 0.0f)
        return timeOnGround;
    return g_gameSettings ? g_gameSettings->baseItemTimeOnGround * g_gameSettings->rarityTimeOnGroundMult(rarity) : 0.0f;
}

// Effects are matched by their definition, so another instance of the same effect is recognised
// too. If several bonuses share a definition, the first partial bonus is reported before the
// second, and the full set last. An unknown effect gives 0.
int32_t ItemBase::getSetBonusItemCount(const StatusEffectBase* effect) const
{
    if (!effect)
        return 0;
    const DatabaseEntry* definition = effect->getEntry();
    if (partialBonusEffect && partialBonusEffect->getEntry() == definition)
        return partialBonusCount;
    if (partialBonusEffect2 && partialBonusEffect2->getEntry() == definition)
        return partialBonusCount2;
    if (fullBonusEffect && fullBonusEffect->getEntry() == definition)
        return setItemCount;
    return 0;
}

// Puts two 16-bit values into one integer: high 2 and low 5 give 2 x 65536 + 5 = 131077. Bits
// above the lower 16 of either value are dropped. The work is done unsigned so that a high half
// with its top bit set can be shifted without signed overflow.
int32_t packShortPair(int32_t high, int32_t low)
{
    return static_cast<int32_t>(((static_cast<uint32_t>(high) & 0xFFFFu) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu));
}

// Splits 131077 back into low 5 and high 2. The outputs come low first, the reverse of the
// argument order in packShortPair. Both halves return as 0 to 65535, so a packed -1 reads back as
// 65535.
void unpackShortPair(int32_t value, int32_t& low, int32_t& high)
{
    low = static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFu);
    high = static_cast<int32_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFFu);
}
