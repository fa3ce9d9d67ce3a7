// The player's dealings as command lines: the exact lines the menus' commands queue for the
// server, the offer being built (one amount of a kind per side, removal, the server's offers), the
// covert operations' checks, the vendor's repair price and the chat line's escaping.
#include "client/game/ClientDealCommands.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/QuestClient.h"
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "model/KnownGateTable.h"
#include "world/WorldServices.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "model/QuestBase.h"
#include "tests/client/game/ClientGameFixture.h"
#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

namespace
{
using namespace client_game_testing;

// Menu command lines go through the command system, and the tests compare what is then queued for
// the server, shown as text or left in the offer; lines from the server go the other way into the
// same state. The scene is five covenants, with the player in 4 and covenant 3 selected, which is
// where the 3 in many expected lines comes from. The offer lives in game.currentOffer and carries
// over from step to step within a test. takeLines empties the queue, so each check sees only the
// lines queued since the previous call.
class GameClientDealsTest : public ClientGameFixture
{
protected:
    GameClientDealsTest()
    {
        g_gameSettings = &settings;
        // With these rates 5 silver and 7 copper make 5 * 100 + 7 = 507, the amount the offer
        // tests expect.
        settings.copperToSilverConversion = 100;
        settings.silverToGoldConversion = 100;
        settings.useInfluence = true;
        settings.useCrystals = true;
        for (int32_t i = 0; i < 5; ++i)
        {
            auto covenant = std::make_unique<CovenantClient>();
            // The index must equal the position in the vector, because the tests and selected()
            // reach a covenant by position.
            covenant->covenantIndex = i;
            game.covenants.push_back(std::move(covenant));
        }
        // 600 copper is the most the selected covenant can put into an offer; the offer test goes
        // just past it.
        selected().money = 600;
        game.selectedCovenant = 3;
        // This is a separate object from game.covenants[4], although both have index 4. Pending
        // offers are read from this one, while the tests set treaties on the one in the vector.
        client.playerCovenant = std::make_unique<PlayerCovenantClient>();
        client.playerCovenant->covenantIndex = 4;
        // The menus' own commands, recorded.
        for (const char* name : {"showMenu", "hideMenu", "popMenu"})
            commands.registerCommand([this, name](const CommandArguments& arguments) {
                // Only the first argument is kept, and a command without one would leave a
                // trailing space in the recorded line.
                menuLines.push_back(std::string(name) + " " + (arguments.empty() ? "" : arguments[0]));
            }, "s", name, "menu", "", false, 0);
    }
    // The covenant belongs to the base fixture's client, which outlives settings. Releasing it
    // here destroys it while g_gameSettings still points to a living object.
    ~GameClientDealsTest() override
    {
        client.playerCovenant.reset();
        g_gameSettings = savedSettings;
    }

    // The cast holds because the constructor fills the list with CovenantClient objects only.
    CovenantClient& selected() { return static_cast<CovenantClient&>(*game.covenants[3]); }
    // A command as a menu's button runs it.
    void run(const std::string& line) { commands.executeLocal(line, true); }
    // The lines are copied before the queue is emptied. Acknowledging INT32_MAX covers any command
    // number, so nothing is left for the next check.
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> lines = queuedLines();
        client.dropAcknowledgedCommands(INT32_MAX);
        return lines;
    }
    const std::vector<TradeOfferItem>& offer() const { return game.currentOffer.getItems(); }

    // Member initializers run before the constructor's body, so this still reads the settings that
    // were in place before the test.
    GameSettings* savedSettings = g_gameSettings;
    GameSettings settings;
    std::vector<std::string> menuLines;
};

TEST_F(GameClientDealsTest, MenuCommandsQueueTheirExactLines)
{
    // An empty lines list means that the command must send nothing at all.
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> variables;
        std::string command;
        std::vector<std::string> lines;
    };
    // The selected covenant does not have a fixed place in a line: "startPropagandaClient 2 1"
    // puts it last and gives "2 1 3", but "startInfluenceRumorClient 2 1" puts it first and leaves
    // the second argument out, giving "3 2". Double quotes inside chat text become single ones, so
    // they cannot end the quoted argument early.
    const Case cases[] = {
        {{{"SelectedQuest", "12"}}, "ClientAcceptQuest", {"acceptQuest 12"}},
        // A menu's text never reaches the line: the quest is a number.
        {{{"SelectedQuest", "12; quit"}}, "ClientAcceptQuest", {"acceptQuest 12"}},
        {{{"SelectedQuest", "12"}}, "ClientSolveQuest", {"solveQuest 12"}},
        // No row of the quest list chosen: no quest is asked for.
        {{{"SelectedQuest", ""}}, "ClientAcceptQuest", {}},
        {{{"SelectedQuest", ""}}, "ClientSolveQuest", {}},
        {{{"SelectedQuest", "12"}}, "ClientSkipQuest", {"skipQuest 12"}},
        {{{"QuestToDecline", "2"}}, "ClientDeclineQuest", {"declineQuest 2"}},
        {{{"QuestToSkip", "4"}}, "ClientSkipPlayerQuest", {"skipQuest -1"}},
        {{}, "War", {"declareWar 3"}},
        {{}, "CeasefireClient", {"ceaseFire 3"}},
        {{}, "requestBeaconClient", {"requestBeacon 3"}},
        {{}, "ClientGetRelationCauses", {"GetRelationCauses 3"}},
        {{}, "ClientGetPlanetStatus", {"GetPlanetStatus"}},
        {{}, "ClientIncrementAttribute Strength", {"IncAtrb Strength"}},
        {{}, "ClientDecrementAttribute Strength", {"DecAtrb Strength"}},
        {{}, "ClientIncrementAttribute \"Str ength\"", {"IncAtrb \"Str ength\""}},
        {{}, "switchItemSetClient", {"switchItemSet"}},
        {{}, "startInfluenceRumorClient 2 1", {"startInfluenceRumor 3 2"}},
        {{}, "startPropagandaClient 2 1", {"startPropaganda 2 1 3"}},
        {{}, "startEspionageClient 1 0", {"startEspionage 1 0 3"}},
        {{}, "startSabotageClient 3 1", {"startSabotage 3 1 3"}},
        {{{"rumorCovenant", "2"}}, "startRumorClient 2 1 0", {"startRumor 2 1 2 0 3"}},
        {{{"TreatyToCancel", "maintreaty"}}, "cancelCurrentTreaty", {"cancelTreaty 3"}},
        {{{"TreatyToCancel", "TradeRoute"}}, "cancelCurrentTreaty", {"cancelTradeRoute 3"}},
        {{{"TreatyToCancel", "Planet"}}, "cancelCurrentTreaty", {}},
        {{}, "offerTrade 6", {"offer 6 3"}},
        {{}, "chatClient \"say \\\"hi\\\"\"", {"chat \"say 'hi'\""}},
        {{}, "ClientSearchForItem 10", {}},
        {{}, "ClientSearchForItem -1", {}},
    };
    for (const Case& c : cases)
    {
        // Variables stay set for the following rows, as the fixture is not rebuilt between them. A
        // row that depends on one therefore sets it itself.
        for (const auto& [name, value] : c.variables)
            setVar(name, value);
        run(c.command);
        EXPECT_EQ(takeLines(), c.lines) << c.command;
    }
}

TEST_F(GameClientDealsTest, RequestsNameTheTargetAndNeedOne)
{
    run("npcRescue");
    EXPECT_TRUE(takeLines().empty()) << "nothing targeted or hovered";
    EntityClient* npc = addEntity(20);
    // The entity's id, 20, is what each request then carries.
    player.target = npc;
    for (const char* command : {"npcRescue", "npcDelivery", "colonizePlanet", "npcEscort"})
        run(command);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"rescue 20", "delivery 20", "colonize 20", "escort 20"}));
}

TEST_F(GameClientDealsTest, OfferKeepsOneAmountPerKindAndSideAndSendsEveryChange)
{
    // Side 1 is the covenant's and side 0 the player's. An offer line holds the action, the
    // covenant and then triples of side, kind and amount, so "4 3 1 6 507" is action 4 to covenant
    // 3 with 507 of kind 6, money, from the covenant.
    setVar("TradeSide", "1");
    setVar("GoldAmount", "0");
    setVar("SilverAmount", "5");
    setVar("CopperAmount", "7");
    run("addGoldToOffer");
    EXPECT_EQ(takeLines(), std::vector<std::string>{"offer 4 3 1 6 507"});

    // Without a third argument the amount is sent as 0. Side 2 marks an item that belongs to both
    // sides, such as a treaty.
    run("addToOffer 2 2");
    setVar("CopperAmount", "9");
    run("addGoldToOffer");
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"offer 4 3 1 6 507 2 2 0", "offer 4 3 2 2 0 1 6 509"}))
        << "the second amount replaces the first and moves to the end";

    // 6 * 100 + 9 = 609 is more than the 600 held. The refusal leaves the offer alone, so the 509
    // is still there in the next line sent.
    setVar("SilverAmount", "6");
    run("addGoldToOffer");
    EXPECT_EQ(takeLines(), std::vector<std::string>{}) << "the covenant holds 600 copper, not 609";
    EXPECT_EQ(renderer.texts.back().text, "$$NotEnoughMoney$$");

    // Side and kind together identify an amount: money on side 0 is added beside the money on side
    // 1 and does not replace it.
    setVar("TradeSide", "0");
    run("addAllGoldToOffer");
    EXPECT_EQ(takeLines(), std::vector<std::string>{"offer 4 3 2 2 0 1 6 509 0 6 0"})
        << "the player's gold is a separate item, 0 with no money";

    // Action 6 sends the same items again; only the action number differs from the line before.
    run("offerTrade 6");
    EXPECT_EQ(takeLines(), std::vector<std::string>{"offer 6 3 2 2 0 1 6 509 0 6 0"});
}

TEST_F(GameClientDealsTest, RemovingKeepsThePartnersItemsAndIgnoresBadIndices)
{
    run("addToOffer 0 12 1");
    takeLines();
    // The offer holds one item, so 1 is just past the end and -1 just before the start. Neither
    // may change the offer or queue a line.
    run("removeFromOffer 1");
    run("removeFromOffer -1");
    EXPECT_TRUE(takeLines().empty());
    EXPECT_EQ(offer().size(), 1u);

    run("addToOffer 1 7 15");
    // While a trade partner is set, only the player's own items, those on side 0, can be taken
    // out. Index 1 is on side 1, so it stays, while index 0 goes.
    player.tradePartner = 9;
    run("removeFromOffer 1");
    EXPECT_EQ(offer().size(), 2u) << "the partner's item stays";
    run("removeFromOffer 0");
    // Only the last line matters here, because the addToOffer above has queued one too.
    EXPECT_EQ(takeLines().back(), "offer 4 3 1 7 15");
    player.tradePartner = -1;

    // The partner's side arrives whole; the player's side stays.
    server("updateTrade 6 100 7 65551 8");
    EXPECT_EQ(offer().size(), 2u) << "the incomplete pair is dropped";
    // 65551 is 65536 + 15, so an amount cut to 16 bits would come out as 15.
    EXPECT_EQ(offer()[1].amount, 65551);
}

TEST_F(GameClientDealsTest, ServersOffersArePendingOrReplaceTheOffer)
{
    // Action 0 from covenant 3 brings the triple 0 6 100 and the unfinished 1 7. The offer is
    // stored under the sending covenant and leaves the one being built untouched.
    ASSERT_TRUE(server("offerToPlayer 0 3 0 6 100 1 7"));
    const DiplomacyOffer* pending = client.playerCovenant->getCovenantOffer(3);
    ASSERT_NE(pending, nullptr);
    ASSERT_EQ(pending->offer.getItems().size(), 1u) << "the incomplete triple is dropped";
    EXPECT_EQ(pending->offer.getItems()[0].amount, 100);
    EXPECT_TRUE(offer().empty());

    // Both answers repeat the stored action, covenant and items. Accepting does not clear the
    // stored offer, which is why the rejection after it still has the same items to send.
    run("acceptTrade");
    run("rejectTradeClient");
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"acceptOffer 0 3 0 6 100", "rejectOffer 0 3 0 6 100"}));

    server("offerExpired 3");
    // Expiry empties the items but keeps the record, so the lookup still returns an object.
    EXPECT_TRUE(client.playerCovenant->getCovenantOffer(3)->offer.getItems().empty());

    // Action 3 goes into game.currentOffer instead of the pending list. Its single triple is side
    // 2, kind 3, amount 0.
    server("offerToPlayer 3 3 2 3 0");
    ASSERT_EQ(offer().size(), 1u) << "OfferClose's items replace the player's offer";
    EXPECT_EQ(offer()[0].kind, 3);
}

TEST_F(GameClientDealsTest, OfferListsShowBothSidesAndAvoidDuplicates)
{
    // The player (covenant 4) is at peace with covenant 3 and knows covenant 1, which 3 does not.
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t j = 0; j < 5; ++j)
            game.covenants[static_cast<size_t>(i)]->setTreaty(j, i == j ? CovenantTreaty::None : CovenantTreaty::Unknown);
    // Each covenant keeps its own view of a treaty, so the peace between 3 and 4 has to be set on
    // both.
    game.covenants[3]->setTreaty(4, CovenantTreaty::Peace);
    game.covenants[4]->setTreaty(3, CovenantTreaty::Peace);
    game.covenants[1]->setTreaty(4, CovenantTreaty::Peace);
    std::vector<InfoRow> rows;
    commands.fillList(rows, "getTradePlayerContacts");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, "addToOffer 0 12 1");
    // A row's value is itself a command line, and running it is what choosing the row does. Here
    // it adds contact 1 as kind 12 on the player's side.
    run(rows[0].value);
    rows.clear();
    commands.fillList(rows, "getTradePlayerContacts");
    EXPECT_TRUE(rows.empty()) << "a contact in the offer is not offered again";

    run("addToOffer 2 2");
    rows.clear();
    commands.fillList(rows, "getTradeOtherOffer");
    ASSERT_EQ(rows.size(), 1u) << "the player's contact is not the covenant's; the treaty is both sides'";
    // The contact at index 0 is hidden from this list but still counted. A number taken from the
    // visible rows would remove the wrong item.
    EXPECT_EQ(rows[0].value, "removeFromOffer 1") << "counted over the whole offer";

    // This stat is separate from the money field that the constructor sets; with it at 1 the third
    // row reads one crystal.
    selected().stats.set(CovenantStat::Money, 1);
    rows.clear();
    commands.fillList(rows, "getTradeOtherAllMoney");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].value, "ChooseInfluenceAmount 1");
    EXPECT_EQ(rows[2].text, "1 $$Crystal$$") << "one crystal takes no plural ending";
    settings.useInfluence = false;
    settings.useCrystals = false;
    rows.clear();
    commands.fillList(rows, "getTradePlayerAllMoney");
    ASSERT_EQ(rows.size(), 1u) << "the money row stays without influence and crystals";
    EXPECT_EQ(rows[0].value, "ChooseGoldAmount 0");
}

TEST_F(GameClientDealsTest, RumorNeedsACovenantAndClosesItsMenus)
{
    // The covenants run from 0 to 4, so 5 names none. The refusal shows a text and leaves the
    // menus open for another choice.
    setVar("rumorCovenant", "5");
    run("startRumorClient 2 1 0");
    EXPECT_TRUE(takeLines().empty());
    EXPECT_EQ(renderer.texts.back().text, "$$MustSelectCovenant$$");
    EXPECT_TRUE(menuLines.empty());

    setVar("rumorCovenant", "2");
    // The last argument decides which menus close: 0 closes the relations pair and 1 the vendor
    // pair. In the line sent, the rumor's covenant comes third and the selected one last.
    run("startRumorClient 2 1 0");
    run("startRumorClient 2 1 1");
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"startRumor 2 1 2 0 3", "startRumor 2 1 2 1 3"}));
    EXPECT_EQ(menuLines, (std::vector<std::string>{"hideMenu RelationsRumor", "popMenu CovenantRelations",
                                                   "hideMenu Rumor", "hideMenu VendorMenuWithQuests"}));
}

TEST_F(GameClientDealsTest, SkillLevelSpendsRisingCosts)
{
    // Each level costs one more than the level before, starting at the first number. For "2 9"
    // that is 2 + 3 + 4 = 9, so three levels; for "1 10" it is 1 + 2 + 3 + 4 = 10, so four. With 4
    // points a first cost of 5 buys nothing. A first cost of 0 gives level 0 and is not counted up
    // as 0 + 1 + 2.
    for (const auto& [line, text] : {std::pair{"calculateSkillLevel 2 9", "Skill level = 3\n"},
                                     std::pair{"calculateSkillLevel 1 10", "Skill level = 4\n"},
                                     std::pair{"calculateSkillLevel 5 4", "Skill level = 0\n"},
                                     std::pair{"calculateSkillLevel 0 4", "Skill level = 0\n"}})
    {
        // A new log for each round keeps the text down to the output of one command.
        CapturedLog log;
        commands.executeLocal(line, false);
        EXPECT_EQ(log.text(), text) << line;
    }
}

TEST_F(GameClientDealsTest, RepairAllComparesMoneyWithTheWholeCost)
{
    // At 1.0 a point, the cost is simply the number of missing structure points.
    settings.valueEachPoint[ItemAttribute::StructureRepair] = 1.0f;
    // The local player's health is its mirror's.
    playerMirror->maxHealth = 100;
    playerMirror->health = 100;
    run("ClientRepairAll");
    run("ClientRepairStructure");
    EXPECT_TRUE(takeLines().empty());
    ASSERT_EQ(renderer.texts.size(), 1u) << "a whole structure needs no repair and says nothing";
    EXPECT_EQ(renderer.texts.back().text, "$$NothingNeedsRepaired$$");

    // 100 - 89 = 11 points are missing, so the cost is 11 and 10 falls one short. The two commands
    // refuse with different texts.
    playerMirror->health = 89;
    player.stats.set(CharacterStat::Money, 10);
    run("ClientRepairAll");
    EXPECT_EQ(renderer.texts.back().text, "$$DontHaveEnoughMoneyToRepairEverything$$");
    run("ClientRepairStructure");
    EXPECT_EQ(renderer.texts.back().text, "$$CantAffordRepair$$");
    EXPECT_TRUE(takeLines().empty());
    player.stats.set(CharacterStat::Money, 11);
    run("ClientRepairAll");
    run("ClientRepairStructure");
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"RepairAll", "RepairStructure"})) << "money equal to the cost suffices";
}

// A vendor's covenant prices the whole repair, rounded up: a raw 11 at 1.1 costs ceil(12.1) = 13.
TEST_F(GameClientDealsTest, AVendorPricesTheRepairByItsCovenantRoundedUp)
{
    Database database;
    // The base fixture is not relied on to restore this global, so the test saves it itself and
    // resets it before the local database is destroyed.
    Database* savedDatabase = g_database;
    g_database = &database;
    ASSERT_TRUE(database.loadSubDatabaseText(
        "menders.gdb", "RaceMenders\n{\n\tType\t\t\tCovenant\n\tRepairCostMult\t\t1.1\n}\n", -1,
        DatabaseEntryType::None, -1));
    // The registry is built from the loaded text and must exist before the covenant looks up its
    // definition by name.
    settings.buildCovenantDefinitionRegistry();
    game.covenants[2]->setDefinitionByName("RaceMenders");
    EntityClient* vendor = addEntity(40);
    vendor->vendor = true;
    vendor->covenantIndex = 2;
    player.target = vendor;
    settings.valueEachPoint[ItemAttribute::StructureRepair] = 1.0f;
    playerMirror->maxHealth = 100;
    playerMirror->health = 89;
    EXPECT_EQ(game.repairAllCost(), 13);
    player.stats.set(CharacterStat::Money, 12);
    run("ClientRepairAll");
    EXPECT_EQ(renderer.texts.back().text, "$$DontHaveEnoughMoneyToRepairEverything$$");
    run("ClientRepairStructure");
    EXPECT_EQ(renderer.texts.back().text, "$$CantAffordRepair$$");
    EXPECT_TRUE(takeLines().empty());
    player.stats.set(CharacterStat::Money, 13);
    run("ClientRepairAll");
    run("ClientRepairStructure");
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"RepairAll", "RepairStructure"}));
    // The entity is still the target and still belongs to covenant 2; clearing the flag alone
    // brings back the raw cost of 11.
    vendor->vendor = false;
    EXPECT_EQ(game.repairAllCost(), 11) << "no vendor: no covenant price";
    player.target = nullptr;
    g_database = savedDatabase;
}

// Three levels with gates; the selected covenant (3) is present at the first two, and the second's
// gate is activated already: only the first is offered, once, until it is in the offer or the
// covenant is at war with the player's.
TEST_F(GameClientDealsTest, ACovenantRevealsTheGatesOfItsLevelsThatAreNotActivated)
{
    class GateWorld : public WorldServices
    {
    public:
        int32_t getLevelCount() const override { return 3; }
        bool levelHasGate(int32_t) const override { return true; }
        std::string getLevelDisplayName(int32_t level) const override { return level == 0 ? "Vega" : "Altair"; }
    } world;
    WorldServices* savedWorld = g_worldServices;
    g_worldServices = &world;
    player.knownGates[0]->build();
    player.knownGates[0]->setActivated(1, 0, true);
    // There is one mask per level, with bit n standing for covenant n. 0b1000 puts covenant 3 at
    // levels 0 and 1, and 0b0001 puts covenant 0 at level 2, which is therefore not covenant 3's
    // to reveal.
    game.levelCovenantMasks = {0b1000, 0b1000, 0b0001};
    std::vector<InfoRow> rows;
    game.listJumpGates(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, makeLocKey("TradeJumpGateX", "%s", game.colorByCovenants("Vega", 0).c_str()));
    EXPECT_EQ(rows[0].value, "addToOffer 1 13 0");
    run(rows[0].value);
    rows.clear();
    game.listJumpGates(rows);
    EXPECT_TRUE(rows.empty()) << "already in the offer";
    // The offer is emptied first, so that the war alone can account for the missing row.
    game.currentOffer = TradeOffer();
    selected().setTreaty(4, CovenantTreaty::War);
    game.listJumpGates(rows);
    EXPECT_TRUE(rows.empty()) << "at war: no gates revealed";
    g_worldServices = savedWorld;
}

// The server answers an enemy search with a way point on the quest's target level: a level whose
// way-point colours are all used is told so and not searched; a slot outside 0..9 sends nothing.
TEST_F(GameClientDealsTest, AnEnemySearchNeedsAFreeWayPointOnTheTargetLevel)
{
    class OneColour : public RecordingUI
    {
    public:
        int32_t getWayPointColorCount() const override { return 1; }
    } oneColour;
    g_uiServices = &oneColour;
    QuestDefinition hunt;
    // The same quest goes into the player's slot 2 and into the game's own list. The commands take
    // the slot, but the lines carry questId, hence "SearchForEnemy 0" for slot 2.
    for (std::unique_ptr<QuestBase>* record : {&player.quests[2], &game.quests.emplace_back()})
    {
        *record = std::make_unique<QuestClient>();
        (*record)->level = 1;
        (*record)->definition = &hunt;
        (*record)->questId = 0;
        (*record)->firstTargetLevel = 6;
    }
    run("ClientSearchForEnemy 2");
    run("ClientSearchForItem 2");
    run("ClientSearchForItem 10");
    run("ClientSearchForEnemy -1");
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"SearchForEnemy 0", "SearchForItem 0"}));
    // Level 6 is the quest's firstTargetLevel, and with one colour this single way point uses up
    // all there are.
    player.addWaypoint(WorldPosition{6, 5.0f, 5.0f}, "Nest", -1);
    run("ClientSearchForEnemy 2");
    EXPECT_TRUE(takeLines().empty());
    EXPECT_EQ(renderer.texts.back().text, "$$MaxWayPoints$$");
    // oneColour is a local object, so the global goes back to the fixture's UI before the test
    // ends.
    g_uiServices = &ui;
}

TEST_F(GameClientDealsTest, ChatTextCannotOpenASecondLine)
{
    // A backslash at the end would escape the closing quote and leave the argument open.
    // InertTextCode is put between the two to keep them apart.
    EXPECT_EQ(ClientDealCommands::chatLine("back\\"), "chat \"back\\" + std::string(InertTextCode) + "\"");
    EXPECT_EQ(ClientDealCommands::chatLine("a\nquit"), "chat \"aquit\"");
    // The limit of 1023 applies to the whole line, including the command word and the quotes, so
    // the text itself has to be cut shorter.
    EXPECT_LE(ClientDealCommands::chatLine(std::string(5000, '$')).size(), 1023u);
}

TEST_F(GameClientDealsTest, PlanetStatusShowsWhatTheTreatyAllows)
{
    // The ten values are numbered from 0 in the order sent, so index 7 holds 3 and index 8 holds
    // 4, the two that are shown even without a treaty.
    server("PlanetStatus 5 -2 1.5 2.0 1 -1 0 3 4 -1");
    // Without a targeted planet the treaty counts as None.
    for (int32_t i : {0, 1, 2, 3, 4, 5, 6, 9})
        EXPECT_EQ(game.getPlanetStatusText(i), "^c005$$PlanetStatusClassified$$^c145") << i;
    EXPECT_EQ(game.getPlanetStatusText(7), "^c002+3.0^c145");
    // The two literals join into "^c0024.0^c145". The colour code takes three digits, so the 4
    // already belongs to the text.
    EXPECT_EQ(game.getPlanetStatusText(8), "^c002" "4.0^c145");
}
}

namespace
{
TEST_F(GameClientDealsTest, LevelNamesAreStripedByTheKnownCovenantsPresent)
{
    // Covenants 0 and 2 know the player's covenant (4); 1 is present but unmet.
    game.covenants[0]->setTreaty(4, CovenantTreaty::Peace);
    // War counts as knowing each other just as peace does; only covenants that have not met the
    // player's are left out.
    game.covenants[2]->setTreaty(4, CovenantTreaty::War);
    // Bits 0, 1 and 2 put three covenants at level 0, while level 2 has only the unmet covenant 1.
    game.levelCovenantMasks = {0b111, 0, 0b10};
    EXPECT_EQ(game.countCovenantsAtLevel(0, false), 3);
    EXPECT_EQ(game.countCovenantsAtLevel(0, true), 2);
    // Six letters shared between two known covenants make stripes of three. Each stripe ends with
    // ^c145 before the next begins.
    EXPECT_EQ(game.colorByCovenants("ABCDEF", 0), "^c000ABC^c145^c000DEF^c145");
    EXPECT_EQ(game.colorByCovenants("ABCDEF", 1), "ABCDEF") << "nobody there";
    EXPECT_EQ(game.colorByCovenants("ABCDEF", 2), "ABCDEF") << "only an unmet covenant there";
    EXPECT_EQ(game.colorByCovenants("ABCDEF", 3), "ABCDEF") << "a level beyond the masks";
    EXPECT_TRUE(game.isCovenantAtLevel(0, 1));
    EXPECT_FALSE(game.isCovenantAtLevel(2, 0));

    // The 32nd covenant counts like any other.
    while (game.getCovenantCount() < 32)
        game.getCovenantClient(true, game.getCovenantCount());
    game.covenants[31]->setTreaty(4, CovenantTreaty::Peace);
    // Bit 31 is the sign bit, so this mask is negative as an int32_t. Code that tests for a mask
    // above zero would miss the covenant.
    game.levelCovenantMasks = {static_cast<int32_t>(1u << 31)};
    EXPECT_EQ(game.countCovenantsAtLevel(0, true), 1);
    EXPECT_TRUE(game.isCovenantAtLevel(0, 31));
    EXPECT_EQ(game.colorByCovenants("AB", 0), "^c000AB^c145");
}

TEST_F(GameClientDealsTest, VictoryMenusOpenOncePerChange)
{
    int32_t saves = 0;
    game.saveGame = [&saves](bool) { ++saves; };
    // The repeated call changes nothing, so it neither opens the menu again nor saves again. The
    // single save comes from the allied victory being shown, as neither the other menu nor the
    // hiding adds one.
    game.setAlliedVictoryShown(true);
    game.setAlliedVictoryShown(true);
    game.setConfirmWinShown(true);
    game.setAlliedVictoryShown(false);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(menuLines, (std::vector<std::string>{"showMenu AlliedVictory", "showMenu ConfirmWin", "hideMenu AlliedVictory"}));
}
}

namespace
{
class TipsUI : public RecordingUI
{
public:
    // The tips are handed out in turn, starting over after the last; the empty list is tested
    // first because the remainder by zero is undefined.
    std::string getNextQuickTip() override { return tips.empty() ? std::string() : tips[next++ % tips.size()]; }
    std::vector<std::string> tips;
    size_t next = 0;
};

TEST_F(GameClientDealsTest, QuickTipsPassTheNormalFilterAndReplaceEachOther)
{
    TipsUI tips;
    tips.tips = {"$$doorlocked$$", "$$QuickTip2$$"};
    g_uiServices = &tips;
    run("nextQuickTip");
    // The tip is recognised although it is written in lower case, and it adds its topic to the
    // player's.
    EXPECT_EQ(player.topics, std::vector<std::string>{"Locks"}) << "the lock tip in any case";
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.texts[0].id, 4);
    EXPECT_EQ(renderer.texts[0].x, 12.0f);
    // With the important setting off and the ignore setting on, Normal messages are dropped. The
    // second tip must then leave the count of texts at one.
    setVar("ui_textImportantNormal", "0");
    setVar("ui_textIgnoreNormal", "1");
    run("nextQuickTip");
    EXPECT_EQ(renderer.texts.size(), 1u) << "ignored like a Normal message";
    g_uiServices = &ui;
}
}

namespace
{
TEST_F(GameClientDealsTest, ArmedItemIsThrownAtTheClickedPlace)
{
    // These three fields are what arming an item leaves behind: the mode, and the group and place
    // that are sent with the throw.
    game.throwItemMode = true;
    game.throwGroup = 2;
    game.throwPlace = 3;
    game.throwObjectAt(WorldPosition{1, 12.7f, 30.2f, true});
    // After the group and place come the level and the position. 12.7 becomes 12, where rounding
    // would give 13.
    EXPECT_EQ(takeLines(), std::vector<std::string>{"ThrowObject 2 3 1 12 30"}) << "the place truncated";
    // The throw ends the mode, so the next click does not throw again.
    EXPECT_FALSE(game.throwItemMode);
}
}
