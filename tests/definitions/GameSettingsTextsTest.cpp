/*
 * Checks the texts built from settings tables and definition entries: coloured names of treaties,
 * trade routes and covenants, colour codes of items and their display names. A test loads entries
 * where it needs them, takes the settings from makeSettings() and compares the result with the
 * exact expected string. A coloured name stands between a three-digit ^c code and a closing ^c145,
 * and $$...$$ tokens stay unresolved. The covenant tests build the covenant registry before they
 * give a covenant its definition.
 */
#include "definitions/GameSettingsTexts.h"

#include "core/PeerText.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "model/CovenantBase.h"
#include "tests/definitions/QuestTestDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class GameSettingsTextsTest : public QuestTestDatabase
{
protected:
    // GoogleTest constructs a new fixture for each test, so the enumerations are filled before a
    // body calls makeSettings().
    GameSettingsTextsTest() { fillSettingsEnumerations(); }
};

TEST_F(GameSettingsTextsTest, TreatiesAndTradeRoutes)
{
    GameSettings& settings = makeSettings();
    // The number is padded to three digits, so 2 becomes ^c002. Alliance gets no colour here and
    // is expected with ^c000.
    settings.treatyColor[CovenantTreaty::Peace].color = 2;
    settings.treatyColor[CovenantTreaty::War].color = 1;
    settings.tradeRouteColor[TradeRoute::Small].color = 61;
    // The three numbers reach the description as 10, 25% and 1.5: the second is a fraction shown
    // as a percentage. The flag leaves no trace in the text.
    settings.tradeRoutes[TradeRoute::Small] = {true, 10.0f, 0.25f, 1.5f};

    EXPECT_EQ(settings.coloredTreatyName(CovenantTreaty::Peace), "^c002$$TreatyPeace$$^c145");
    EXPECT_EQ(settings.treatyDescription(CovenantTreaty::Peace), "^c002$$TreatyPeace$$^c145\n\n$$TreatyPeaceDesc$$");
    EXPECT_EQ(settings.treatyDescription(CovenantTreaty::Alliance),
              "^c000$$TreatyAlliance$$^c145\n\n$$TreatyAllianceDesc$$");
    // War has no description: nothing follows the blank line.
    EXPECT_EQ(settings.treatyDescription(CovenantTreaty::War), "^c001$$TreatyWar$$^c145\n\n");
    EXPECT_EQ(settings.coloredTradeRouteName(TradeRoute::Small), "^c061$$TradeRouteSmall$$^c145");
    EXPECT_EQ(settings.tradeRouteDescription(TradeRoute::Small),
              "^c061$$TradeRouteSmall$$^c145\n\n$$TradeRouteDescSmall~<10@@25%@@1.5@@>~$$");
    // Kinds from outside the enumerations give nothing rather than reading past the tables.
    EXPECT_EQ(settings.treatyDescription(CovenantTreaty::Count), "");
    EXPECT_EQ(settings.coloredTradeRouteName(-1), "");
}

TEST_F(GameSettingsTextsTest, ItemNameColours)
{
    load(R"(
Pickup { Type Item UseOnPickup 1 Weapon 1 }
Key { Type Item KeyName VaultKey }
Throwable { Type Item CanBeThrown 1 }
Grenade { Type Item CanBeUsed 1 Weapon 1 }
Launcher { Type Item CanBeUsed 1 Weapon 1 InfiniteUses 1 }
Equipped { Type Item CanBeUsed 1 Weapon 1 MustBeEquippedToUse 1 }
)");
    GameSettings& settings = makeSettings();
    settings.itemColor[ItemRarity::Rare].code = "^c003";
    struct Case
    {
        int32_t type;
        const char* item;
        const char* expected;
    };
    // A result of ^c003 means the rarity's colour was used. For type Other the entry's keys
    // decide: UseOnPickup gives ^c061, KeyName or CanBeThrown gives ^c000, and a usable weapon
    // gives ^c061 unless InfiniteUses or MustBeEquippedToUse is set. Head ignores the same Pickup
    // entry.
    const Case cases[] = {
        {ItemType::Potion, "Pickup", "^c000"}, {ItemType::Technology, nullptr, "^c000"},
        {ItemType::Other, "Pickup", "^c061"},  {ItemType::Other, "Key", "^c000"},
        {ItemType::Other, "Throwable", "^c000"}, {ItemType::Other, "Grenade", "^c061"},
        {ItemType::Other, "Launcher", "^c003"}, {ItemType::Other, "Equipped", "^c003"},
        {ItemType::Other, nullptr, "^c003"},   {ItemType::Head, "Pickup", "^c003"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings.itemNameColorCode(c.type, c.item ? entry(c.item) : nullptr, ItemRarity::Rare), c.expected)
            << c.type << " " << (c.item ? c.item : "(none)");
    EXPECT_EQ(settings.itemNameColorCode(ItemType::Head, nullptr, ItemRarity::Count), "");
}

TEST_F(GameSettingsTextsTest, ItemDisplayNames)
{
    load(R"(
Laser { Type Item Name "Pulse Laser" TechVersion 3 }
LaserGood { Base Laser QualityName Good }
Plain { Type Item Name Hull TechVersion 0 }
Far { Type Item Name Relic TechVersion 22 }
)");
    EXPECT_EQ(itemDisplayName(entry("LaserGood")), "$$Good$$ Pulse Laser III");
    EXPECT_EQ(itemDisplayName(entry("Laser")), "Pulse Laser III");
    // A TechVersion of 0 adds neither a numeral nor a trailing space, while 22 gets a question
    // mark in place of a numeral.
    EXPECT_EQ(itemDisplayName(entry("Plain")), "Hull");
    EXPECT_EQ(itemDisplayName(entry("Far")), "Relic ?");
    EXPECT_EQ(itemDisplayName(nullptr), "");
}

TEST_F(GameSettingsTextsTest, CovenantNames)
{
    load(R"(
Kesh { Type Covenant Name "$$KeshName$$" ShortName "$$Kesh$$" Color Blue }
Tolv { Type Covenant Name "$$TolvName$$" Color Gold }
)");
    makeSettings().buildCovenantDefinitionRegistry(); // covenant definitions may look other definitions up
    CovenantDefinition kesh;
    kesh.setEntry(entry("Kesh"));
    CovenantDefinition tolv;
    tolv.setEntry(entry("Tolv"));
    EXPECT_EQ(coloredCovenantDefinitionName(&kesh), "^c003$$KeshName$$^c145");
    EXPECT_EQ(coloredCovenantDefinitionName(nullptr), "");

    CovenantBase covenant;
    covenant.setDefinitionByName("Kesh");
    EXPECT_EQ(coloredCovenantName(&covenant), "^c003$$KeshName$$^c145");
    EXPECT_EQ(coloredCovenantShortName(&covenant), "^c003$$Kesh$$^c145");
    covenant.setDefinitionByName("Tolv");
    // The given name replaces the definition's in both the long and the short form, but the colour
    // still comes from Tolv, whose Gold is 061.
    covenant.name = "Envoys";
    EXPECT_EQ(coloredCovenantName(&covenant), "^c061Envoys^c145");
    EXPECT_EQ(coloredCovenantShortName(&covenant), "^c061Envoys^c145");

    // With neither name nor definition the pair of colour codes remains, unlike a null pointer,
    // which gives an empty text.
    CovenantBase nameless;
    EXPECT_EQ(coloredCovenantName(&nameless), "^c000^c145") << "no definition: colour 0";
    EXPECT_EQ(coloredCovenantShortName(nullptr), "");
}

// In a line's argument a name the covenant was given shows as written inside its colour, while a
// covenant without one keeps its definition's token.
TEST_F(GameSettingsTextsTest, ACovenantsOwnNameIsEscapedInsideItsColourInALine)
{
    load(R"(
Tolv { Type Covenant Name "$$TolvName$$" Color Gold }
)");
    makeSettings().buildCovenantDefinitionRegistry();
    CovenantBase covenant;
    covenant.setDefinitionByName("Tolv");
    EXPECT_EQ(coloredCovenantNameInLine(&covenant), "^c061$$TolvName$$^c145");
    covenant.name = "Envoys";
    EXPECT_EQ(coloredCovenantNameInLine(&covenant), "^c061Envoys^c145");
    covenant.name = "Red^c003 \"$$Fleet$$~<";
    const std::string line = coloredCovenantNameInLine(&covenant);
    EXPECT_EQ(line, "^c061" + escapePeerText(covenant.name) + "^c145");
    // The comparison above would still pass if escapePeerText() returned the name unchanged; these
    // searches would not, as they look for the raw markers themselves.
    EXPECT_EQ(line.find("^c003"), std::string::npos);
    EXPECT_EQ(line.find("$$Fleet"), std::string::npos);
    EXPECT_EQ(line.find(" \""), std::string::npos) << "the quote is escaped";
    EXPECT_EQ(coloredCovenantNameInLine(nullptr), "");
}
}
