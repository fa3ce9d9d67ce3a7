// The settings' display texts: coloured names and descriptions of treaties and trade routes, the
// colour of an item's name, coloured covenant names and item display names.
#include "definitions/GameSettingsTexts.h"

#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "model/CovenantBase.h"

namespace
{
// The code of ColorType Pop: back to the colour before the last colour code.
const char* const RestoreColor = "^c145";

constexpr int32_t WhiteColor = 0;
constexpr int32_t GoldColor = 61;

// Item kinds whose names are always white.
constexpr int32_t whiteItemTypes[] = {ItemType::Bag,    ItemType::Tome,   ItemType::QuestStart, ItemType::Food,
                                      ItemType::Drink,  ItemType::Potion, ItemType::Technology};

// The description token of the treaties that have one; the others end after the blank line.
struct TreatyDescription
{
    int32_t treaty;
    const char* token;
};
const TreatyDescription treatyDescriptions[] = {
    {CovenantTreaty::Peace, "$$TreatyPeaceDesc$$"},
    {CovenantTreaty::NonAggressionPact, "$$TreatyNonAggressionPactDesc$$"},
    {CovenantTreaty::MutualProtectionPact, "$$TreatyMutualProtectionPactDesc$$"},
    {CovenantTreaty::Alliance, "$$TreatyAllianceDesc$$"},
};

// The lower bound must be tested before the callers cast to size_t, where -1 would become a huge
// index. The count itself is already outside: with a count of 4, the values 0 to 3 pass.
bool inRange(int32_t value, int32_t count)
{
    return value >= 0 && value < count;
}
}

// The name is a translation token built from "Treaty" and the enumeration's own name for the
// value, so a renamed value needs a matching translation key. An unknown treaty gives an empty
// text without any colour codes.
std::string GameSettings::coloredTreatyName(int32_t treaty) const
{
    if (!inRange(treaty, CovenantTreaty::Count))
        return "";
    return makeColorCode(treatyColor[static_cast<size_t>(treaty)].color) +
           makeLocKey("Treaty" + covenantTreatyName(treaty)) + RestoreColor;
}

std::string GameSettings::treatyDescription(int32_t treaty) const
{
    if (!inRange(treaty, CovenantTreaty::Count))
        return "";
    // The heading closes its colour before the line breaks, so the description below is drawn in
    // the surrounding colour.
    std::string text = coloredTreatyName(treaty) + "\n\n";
    // A treaty without a row simply adds nothing, so a new treaty gets a description only once it
    // is added to the table.
    for (const TreatyDescription& row : treatyDescriptions)
        if (row.treaty == treaty)
            text += row.token;
    return text;
}

std::string GameSettings::coloredTradeRouteName(int32_t kind) const
{
    if (!inRange(kind, TradeRoute::Count))
        return "";
    return makeColorCode(tradeRouteColor[static_cast<size_t>(kind)].color) +
           makeLocKey("TradeRoute" + tradeRouteName(kind)) + RestoreColor;
}

// Shares its heading with coloredTradeRouteName and passes three numbers along with the
// description's token. The format must keep the order and number of these arguments.
std::string GameSettings::tradeRouteDescription(int32_t kind) const
{
    if (!inRange(kind, TradeRoute::Count))
        return "";
    const TradeRouteRecord& route = tradeRoutes[static_cast<size_t>(kind)];
    // The translation receives the starting value, the largest share in percent and the growth.
    const float maxPercent = route.maxPercent * 100.0f;
    // The share is stored as a fraction: 0.25 becomes 25 above and prints as "25%", where the
    // doubled percent sign in the format stands for one literal sign.
    return coloredTradeRouteName(kind) + "\n\n" +
           makeLocKey("TradeRouteDesc" + tradeRouteName(kind), "%.0f %.0f%% %.1f", static_cast<double>(route.start),
                      static_cast<double>(maxPercent), static_cast<double>(route.increasePerHour));
}

// The first matching rule wins: the always-white kinds, then the flags of an Other item, then the
// rarity. An Other item without an entry goes straight to the rarity. Only the opening code is
// returned, so the caller adds the name and whatever ends the colour.
std::string GameSettings::itemNameColorCode(int32_t itemType, const DatabaseEntry* item, int32_t rarity) const
{
    for (int32_t white : whiteItemTypes)
        if (itemType == white)
            return makeColorCode(WhiteColor);
    if (itemType == ItemType::Other && item)
    {
        // Tested before the white rules, so an item used on pickup stays gold even when it also
        // has a KeyName or can be thrown.
        if (item->getInt("UseOnPickup") != 0)
            return makeColorCode(GoldColor);
        // One of these properties is enough for white. Because this comes before the last gold
        // rule, a usable item that can also be thrown is white.
        if (!item->getString("KeyName").empty() || item->getInt("CanBeThrown") != 0 ||
            item->getInt("CanBeFilled") != 0)
            return makeColorCode(WhiteColor);
        // All four conditions must hold for gold; an item that misses one, such as one with
        // infinite uses, falls through to its rarity colour.
        if (item->getInt("CanBeUsed") != 0 && item->getInt("InfiniteUses") == 0 &&
            item->getInt("MustBeEquippedToUse") == 0 && item->getInt("Weapon") != 0)
            return makeColorCode(GoldColor);
    }
    // An unknown rarity yields no code at all, so the name keeps the colour already in force.
    if (!inRange(rarity, ItemRarity::Count))
        return "";
    return itemColor[static_cast<size_t>(rarity)].code;
}

// Each optional part brings its own space, so a missing part leaves no gap. Quality "Fine", name
// "Sword" and version 3 give "$$Fine$$ Sword III"; without quality and with version 0 the result
// is just "Sword".
std::string itemDisplayName(const DatabaseEntry* item)
{
    if (!item)
        return "";
    std::string text;
    const std::string quality = item->getString("QualityName");
    if (!quality.empty())
        text = "$$" + quality + "$$" + " ";
    text += item->getString("Name");
    const int32_t techVersion = item->getInt("TechVersion");
    if (techVersion > 0)
    {
        text += ' ';
        text += romanNumeral(techVersion);
    }
    return text;
}

std::string coloredCovenantDefinitionName(const CovenantDefinition* definition)
{
    // A definition that has no entry is treated like a null one, since both the colour and the
    // name come from the entry.
    const DatabaseEntry* entry = definition ? definition->getEntry() : nullptr;
    if (!entry)
        return "";
    return makeColorCode(colorTypeFromName(entry->getString("Color"))) + entry->getString("Name") + RestoreColor;
}

std::string coloredCovenantName(const CovenantBase* covenant)
{
    if (!covenant)
        return "";
    // Only the name falls back to the definition; the colour is asked of the covenant in either
    // case.
    const std::string name = covenant->name.empty() ? covenant->getDefinitionName() : covenant->name;
    return makeColorCode(covenant->getColor()) + name + RestoreColor;
}

std::string coloredCovenantNameInLine(const CovenantBase* covenant)
{
    // An unnamed covenant must skip the escaping below, or the token in its definition's name
    // would show as plain text instead of being translated. The call also answers "" for null.
    if (!covenant || covenant->name.empty())
        return coloredCovenantName(covenant);
    // Only the name is escaped. Escaping the finished text would disable the colour codes around
    // it as well.
    return makeColorCode(covenant->getColor()) + escapePeerText(covenant->name) + RestoreColor;
}

std::string coloredCovenantShortName(const CovenantBase* covenant)
{
    if (!covenant)
        return "";
    return makeColorCode(covenant->getColor()) + covenant->getShortName() + RestoreColor;
}
