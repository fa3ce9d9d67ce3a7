// UI text sources over a fake client state, with golden texts written out by hand from the rows:
// tokens with their parameter blocks ("$$Key~<a@@b@@>~$$"), colour codes ("^c" and three digits,
// "^c145" pops) and line breaks; a peer's name made inert so that it draws as typed.
#include "tests/ui/framework/UIGameFixture.h"

#include "core/PeerText.h"
#include "core/StringUtil.h"

#include <gtest/gtest.h>

namespace
{
using namespace ui_testing;
using namespace UITextSource;

// Tests ask a source in two ways: textOf calls one source by its id and passes the parameters
// itself, while shown lets the widget parse its own textSource line and join the results. Both
// build a new widget for each call, so nothing carries over in the widget; what does last through
// a test is the client, game, target and user variables it sets.
class UITextSourcesTest : public UIGameFixture
{
protected:
    // The keys decide what the source reads about, such as "entityType Selected" for the target or
    // an entityIndex for a place in a list. An intParam of -1 is also what a parsed source line
    // gives when no number follows the name.
    std::string textOf(int32_t id, int32_t intParam = -1, const std::string& strParam = "", const std::string& keys = "")
    {
        return widget(keys)->textFromSource(id, intParam, strParam);
    }
    // The text a widget shows once it has asked its text sources.
    std::string shown(const std::string& keys)
    {
        // The widget stays in a local because its text is read after updateText; a temporary would
        // be gone by then.
        std::unique_ptr<UIWidget> made = widget(keys);
        made->updateText();
        return made->text;
    }
};

// The difference of the entity's level and the player's picks the colour; no closing code.
TEST_F(UITextSourcesTest, EntityLevelIsColouredByTheDifference)
{
    // The player's level of 10 is the base for the cases. Tested differences give 004 at -5, 002
    // at -4 and -2, 005 at -1 and +2, 006 at +3 and +4, 001 at +5, and 007 at +6 and +30.
    addPlayer().stats[CharacterStat::Level] = 10;
    aimAt("ShopVendor");
    // The colour code takes exactly three digits and the level follows directly: "^c00613" is
    // colour 006 and level 13, "^c0045" is colour 004 and level 5.
    const std::pair<int32_t, const char*> cases[] = {
        {13, "^c00613"}, {5, "^c0045"}, {6, "^c0026"}, {8, "^c0028"},    {9, "^c0059"},
        {12, "^c00512"}, {14, "^c00614"}, {15, "^c00115"}, {16, "^c00716"}, {40, "^c00740"},
    };
    for (const auto& [level, golden] : cases)
    {
        target.level = level;
        EXPECT_EQ(textOf(EntityLevel, -1, "", "entityType Selected"), golden) << level;
    }
    // Without a player the comparison starts from 0, so level 3 is a difference of +3 and gets
    // 006, the same as 13 against 10.
    client.localPlayer = nullptr;
    target.level = 3;
    EXPECT_EQ(textOf(EntityLevel, -1, "", "entityType Selected"), "^c0063") << "level 0 without a player";
    client.target = nullptr;
    EXPECT_EQ(textOf(EntityLevel, -1, "", "entityType Selected"), "");
}

// 0.9 of the places taken is not more than 0.9: no colour.
TEST_F(UITextSourcesTest, BagCapacityColoursFullBags)
{
    FakePlayer& local = addPlayer();
    local.inventory.setGroupSize(InventoryGroupIndex::Bag1, 10);
    for (int32_t place = 0; place < 9; ++place)
        local.put(InventoryGroupIndex::Bag1, place);
    EXPECT_EQ(textOf(BagCapacity), "9/10");
    local.put(InventoryGroupIndex::Bag1, 9);
    EXPECT_EQ(textOf(BagCapacity), "^c00110/10");
    // The bags are summed before the share is taken: 10 of 10 plus 9 of 10 is 19/20, or 0.95. That
    // is above 0.9 but not full, so the colour is 005 and not the 001 of a full 10/10.
    local.inventory.setGroupSize(InventoryGroupIndex::Bag4, 10);
    for (int32_t place = 0; place < 9; ++place)
        local.put(InventoryGroupIndex::Bag4, place);
    EXPECT_EQ(textOf(BagCapacity), "^c00519/20");
    local.put(InventoryGroupIndex::Main, 0);
    EXPECT_EQ(textOf(BagCapacity), "^c00519/20") << "the main hold is no bag";
}

TEST_F(UITextSourcesTest, LiteralRowsAndUserVariables)
{
    // The shown number is the parameter plus one, so a parameter of -1 reads as shelf 0.
    EXPECT_EQ(textOf(ShelfName, 2), "$$Shelf$$ 3");
    EXPECT_EQ(textOf(ShelfName, 0), "$$Shelf$$ 1");
    EXPECT_EQ(textOf(ShelfName, -1), "$$Shelf$$ 0");
    EXPECT_EQ(textOf(SpecifiedUserVar, -1, "NoSuchVariable"), "");
    setVar("HelpTopic", "Trading");
    EXPECT_EQ(textOf(SpecifiedUserVar, -1, "HelpTopic"), "Trading");
    EXPECT_EQ(textOf(HelpTopic), "$$HelpTextTrading$$");
    EXPECT_EQ(textOf(HelpTopicTitle), "$$HelpTitleTrading$$");
    EXPECT_EQ(textOf(Version), "1.042");
    EXPECT_EQ(textOf(None), "");
    // Ids outside the table, at Count or below zero, give the empty text.
    EXPECT_EQ(textOf(UITextSource::Count), "");
    EXPECT_EQ(textOf(-3), "");

    // A widget joins its sources in order.
    setVar("pilot", "Vesna");
    // The line break ends the userVar key, so the second line is read as a key of its own. The
    // pieces are joined with nothing between them: "Vesna", then ": ", then the shelf text for 4 +
    // 1.
    EXPECT_EQ(shown("userVar pilot\ntextSource UserVar Text \": \" ShelfName 4"), "Vesna: $$Shelf$$ 5");
    EXPECT_EQ(shown("text \"kept\"\ntextSource None"), "kept") << "a first source of None leaves the text";
}

TEST_F(UITextSourcesTest, PlayerRows)
{
    EXPECT_EQ(textOf(PlayerName), "") << "no player";
    EXPECT_EQ(textOf(TomesOnBookshelf), "$$TomesXOfY~<0@@6@@>~$$") << "no player: none filled";
    FakePlayer& local = addPlayer();
    local.setName("Vesna");
    local.stats[CharacterStat::Level] = 12;
    local.stats[CharacterStat::Money] = 1234567;
    EXPECT_EQ(textOf(PlayerName), "Vesna");
    EXPECT_EQ(textOf(PlayerLevel), "12");
    // The stat is named by the text parameter, and its value is grouped in thousands, as a money
    // amount is.
    EXPECT_EQ(textOf(PlayerStat, -1, "Money"), "1,234,567");
    local.put(InventoryGroupIndex::Bookshelf, 0);
    local.put(InventoryGroupIndex::Bookshelf, 5);
    local.put(InventoryGroupIndex::Bookshelf, 7); // beyond BookshelfSize 6
    EXPECT_EQ(textOf(TomesOnBookshelf), "$$TomesXOfY~<2@@6@@>~$$");
    // Pets are counted by looking up their entities, so two ids that lead nowhere count as 0.
    local.pets = {40, 41};
    EXPECT_EQ(textOf(NumPets), "0") << "no such entities";
}

// A name holding tokens and colour codes draws as typed: every mark-up character is followed by
// a position mark the renderer never draws.
TEST_F(UITextSourcesTest, APlayersNameIsShownLiterally)
{
    addPlayer().setName("$$AchievementUnlocked$$^c001");
    const std::string built = shown("textSource PlayerName");
    // The name starts with a mark-up character, so a mark also stands in front of it, which keeps
    // that character apart from any text joined before it.
    EXPECT_EQ(built, "^g001$^g001$^g001AchievementUnlocked$^g001$^g001^^g001c001");
    std::string withoutMarks = built;
    // Taking the marks out must give back the typed name exactly, which shows that nothing was
    // dropped or replaced.
    replaceAll(withoutMarks, InertTextCode, "");
    EXPECT_EQ(withoutMarks, "$$AchievementUnlocked$$^c001");
    EXPECT_EQ(built.find("$$"), std::string::npos);
}

TEST_F(UITextSourcesTest, PowerSourcesOfTheEntitysClass)
{
    // A class can have a power name and still no way of gaining power; the sources are then empty
    // while the name is shown.
    aimAt("ShopVendor").characterClass = g_gameSettings->findCharacterClass("Warrior");
    EXPECT_EQ(textOf(PowerSources, -1, "", "entityType Selected"), "") << "no power gains";
    EXPECT_EQ(textOf(PowerName, -1, "", "entityType Selected"), "$$Energy$$");
    target.characterClass = g_gameSettings->findCharacterClass("Gunner");
    // Each gain is a token with the power's name and an amount to one decimal. The tokens follow
    // each other without a separator, so "~$$" closing one meets "$$" opening the next.
    EXPECT_EQ(textOf(PowerSources, -1, "", "entityType Selected"),
              "$$PowerSourceOnHit~<$$Charge$$@@1.5@@>~$$$$PowerSourceOnKill~<$$Charge$$@@4.0@@>~$$");
}

TEST_F(UITextSourcesTest, SessionPlayers)
{
    // The second player has an empty location, so the list below leaves out the brackets for that
    // entry. A location stays a live token, while the player names are made inert.
    client.session = {{5, "Vesna", 3, "$$Kerr$$"}, {9, "^c001Red", 4, ""}};
    client.view.zone = 3;
    EXPECT_EQ(textOf(ClientInfo, -1, "", "entityType Client\nentityIndex 0"),
              "$$QuestTitlePlayerInQuestLevel$$Vesna - $$LevelAbrev$$ 3 \n$$Location$$: $$Kerr$$");
    EXPECT_EQ(textOf(ClientName, -1, "", "entityType Client\nentityIndex 1"), "^g001^^g001c001Red");
    EXPECT_EQ(textOf(ClientName, -1, "", "entityType Client\nentityIndex 2"), "");
    EXPECT_EQ(textOf(PlayerNamesAndLocations), "  Vesna ($$Kerr$$)\n  ^g001^^g001c001Red\n");

    EXPECT_EQ(textOf(NetworkInfo), "") << "no network session";
    client.network = true;
    // The player list inside this text is the same as PlayerNamesAndLocations gives on its own.
    EXPECT_EQ(textOf(NetworkInfo), "$$HostingGame$$\n\n\n$$ServerPlayers$$:\n  Vesna ($$Kerr$$)\n  ^g001^^g001c001Red\n"
                                   "\n$$IpAddress$$: \n\n$$LeftClickForMultMenu$$");
    EXPECT_EQ(textOf(MasterServerZoneName), "$$Zone_None$$");

    // The request is matched by the player's id, 9 in the session list, and not by the place in
    // it, which is 1.
    addPlayer().requestingPlayer = 9;
    EXPECT_EQ(textOf(TradeRequest), "$$TradeRequestInfo~<^g001^^g001c001Red@@>~$$");
}

class UICovenantTextsTest : public UITextSourcesTest
{
protected:
    // The tests rely on the order this sets up: index 0 is the traders, 1 the raiders and 2 the
    // player's own covenant.
    UICovenantTextsTest() { addSectorCovenants(); }
};

// A definition's name is a translation key; a name a player gave is shown as typed.
TEST_F(UICovenantTextsTest, CovenantNames)
{
    const std::string traderKeys = "entityType EnemyCovenant\nentityIndex 0";
    const std::string raiderKeys = "entityType EnemyCovenant\nentityIndex 1";
    EXPECT_EQ(textOf(CovenantName, -1, "", traderKeys), "$$TradersName$$");
    EXPECT_EQ(textOf(CovenantName, -1, "", raiderKeys), "$$Raiders$$");
    EXPECT_EQ(textOf(CovenantShortName, -1, "", traderKeys), "$$TradersShort$$");
    EXPECT_EQ(textOf(ColoredCovenantName, -1, "", traderKeys), "^c002$$TradersName$$^c145");
    EXPECT_EQ(textOf(ColoredCovenantShortName, -1, "", traderKeys), "^c002$$TradersShort$$^c145");
    EXPECT_EQ(textOf(CovenantDesc, -1, "", traderKeys), "$$TradersDesc$$");
    EXPECT_EQ(textOf(CovenantName, -1, "", "entityType EnemyCovenant\nentityIndex 7"), "");

    raiders->name = "$$Pirates$$";
    EXPECT_EQ(textOf(CovenantName, -1, "", raiderKeys), "^g001$^g001$^g001Pirates$^g001$^g001");
    // The colour codes are put around the name after it is made inert, so they still work while
    // the marks inside keep the typed "$$" from forming a token.
    EXPECT_EQ(textOf(ColoredCovenantName, -1, "", raiderKeys), "^c001^g001$^g001$^g001Pirates$^g001$^g001^c145");

    EXPECT_EQ(textOf(EliminatedBy, -1, "", raiderKeys), "$$EliminatedByMonsters$$");
    // With no destroyer recorded the text blames monsters; a recorded one is named by its short
    // name key.
    raiders->destroyedBy = entry("Raiders");
    EXPECT_EQ(textOf(EliminatedBy, -1, "", raiderKeys), "$$EliminatedByX~<$$RaidersShort$$@@>~$$");
}

// The player's own covenant lists how every covenant that knows it stands towards it, with the
// treaties worth a mark and the trade routes.
TEST_F(UICovenantTextsTest, RelationsTowardsThePlayersCovenant)
{
    g_gameSettings->treatyColor[CovenantTreaty::War].color = 1;
    g_gameSettings->tradeRouteColor[TradeRoute::Small].color = 5;
    // Treaties, relations and routes are set on the other covenant towards index 2, since the list
    // shows their view of the player's covenant and not the reverse.
    traders->setTreaty(2, CovenantTreaty::War);
    traders->setRelation(2, 30.0f);
    // Peace is set but leaves no mark in the raiders' line; only the trade route appears in its
    // brackets.
    raiders->setTreaty(2, CovenantTreaty::Peace);
    raiders->setTradeRoute(2, TradeRoute::Small);
    raiders->setRelation(2, 72.5f);
    EXPECT_EQ(textOf(RelationWithPlayerCovenant, -1, "", "entityType PlayerCovenant"),
              "$$RelationTowards$$ $$HomeName$$ ($$MaxRelationX~<100.0@@>~$$)\n"
              "  $$ShortRelationFrom$$ ^c002$$TradersName$$^c145 30.0 (^c001$$TreatyWar$$^c145)\n"
              "  $$ShortRelationFrom$$ ^c001Raiders^c145 72.5 (^c005$$TradeRouteSmall$$^c145)\n");
    // An eliminated covenant loses its whole line, while the heading and the other covenants stay.
    raiders->eliminated = true;
    EXPECT_EQ(textOf(RelationWithPlayerCovenant, -1, "", "entityType PlayerCovenant"),
              "$$RelationTowards$$ $$HomeName$$ ($$MaxRelationX~<100.0@@>~$$)\n"
              "  $$ShortRelationFrom$$ ^c002$$TradersName$$^c145 30.0 (^c001$$TreatyWar$$^c145)\n");
    client.playerCovenant = nullptr;
    EXPECT_EQ(textOf(RelationWithPlayerCovenant, -1, "", "entityType EnemyCovenant\nentityIndex 0"), "");
}

TEST_F(UICovenantTextsTest, TaxesWithoutTradeRoutes)
{
    const std::string keys = "entityType EnemyCovenant\nentityIndex 0";
    EXPECT_EQ(textOf(CovenantTaxesVerbose, -1, "", keys), "$$BaseTaxes$$: 0\n$$NoTradeRoutes$$\n$$GuardCosts$$: 0\n");
    // Costs are stored as a positive number and shown as a deduction. With base taxes of 0 and no
    // routes, the total in the two short forms is 0 - 7 = -7.
    traders->stats.set(CovenantStat::GuardCosts, 7);
    EXPECT_EQ(textOf(CovenantTaxesVerbose, -1, "", keys), "$$BaseTaxes$$: 0\n$$NoTradeRoutes$$\n$$GuardCosts$$: -7\n");
    EXPECT_EQ(textOf(CovenantTaxes, -1, "", keys), "$$TaxesAbrev$$: -7");
    EXPECT_EQ(textOf(CovenantTaxesSimple, -1, "", keys), "-7 $$Taxes$$");
}

TEST_F(UICovenantTextsTest, SelectedCovenantAndTrade)
{
    EXPECT_EQ(textOf(CovenantHas), "") << "none selected";
    game.selectedCovenant = 1;
    EXPECT_EQ(textOf(CovenantOffers), "$$XCovenantOffers~<^c001Raiders^c145@@>~$$");
    // The statement is stored on the player's covenant under the index of the covenant it
    // concerns, here the selected 1.
    own->setCovenantStatement(1, "$$Leave$$");
    EXPECT_EQ(textOf(CovenantStatement), "$$Leave$$");
    FakePlayer& local = addPlayer();
    EXPECT_EQ(textOf(WeOffer), "$$WeOffer$$");
    // A mark of 0 already counts as finalized, so zero must not be taken for "not set".
    local.ownFinalizeMark = 0;
    EXPECT_EQ(textOf(WeOffer), "$$WeOffer$$$$TradeFinalized$$");
    raiders->planetCount = 3;
    raiders->shipCount = 12;
    raiders->level = 4;
    EXPECT_EQ(textOf(ExtraCovenantInfo, -1, "", "entityType EnemyCovenant\nentityIndex 1"),
              "\n$$ExtraCovenantInfoNumPlanets~<3@@>~$$\n$$ExtraCovenantInfoNumShips~<12@@>~$$\n"
              "$$ExtraCovenantInfoLevel~<4@@>~$$\n");
    EXPECT_EQ(textOf(ExtraCovenantInfo, -1, "", "entityType EnemyCovenant\nentityIndex 2"), "") << "the player's own";
}

TEST_F(UITextSourcesTest, WorldModifiers)
{
    EXPECT_EQ(textOf(WorldModifierNames), "$$NoKnownWorldModifiers$$");
    // The traders' entry is in the list but is no world modifier, so both texts pass over it. The
    // names are separated by line breaks, with none after the last.
    game.knownWorldModifiers = {{entry("StormFront")->id(), -1}, {entry("DeepCold")->id(), -1}, {entry("Traders")->id(), -1}};
    EXPECT_EQ(textOf(WorldModifierNames), "$$StormFront$$\n$$DeepCold$$");
    // DeepCold is known but adds nothing to the descriptions, not even an empty line.
    EXPECT_EQ(textOf(WorldModifierDescs), "$$StormFrontDesc$$");
    game.knownWorldModifiers[1].level = 4; // the map shows no level
    EXPECT_EQ(textOf(WorldModifierNames), "$$StormFront$$");
}
}
