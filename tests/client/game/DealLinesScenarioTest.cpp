// The player's dealings in one process: the client's commands queue their lines, the server's
// command registry runs them for the player, and none is unknown there. A chat text ending in a
// backslash stays one line and reaches another player as typed.
#include "client/game/ClientDealCommands.h"
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/QuestClient.h"
#include "core/PeerText.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "net/server/ServerSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "model/QuestBase.h"
#include "server/covenants/Covenant.h"
#include "tests/client/game/ClientGameFixture.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

namespace
{
// The session: the entity under the pointer is the test's.
class PickingClient : public client_game_testing::TestClient
{
public:
    EntityClient* pickEntityAt(float, float, const EntityBase*, bool) const override { return picked; }
    EntityClient* picked = nullptr;
};

// Way points have one colour, so a level has one free way point.
class OneColourUI : public client_game_testing::RecordingUI
{
public:
    int32_t getWayPointColorCount() const override { return 1; }
};

class DealLinesScenarioTest : public player_testing::PlayerFixture
{
protected:
    DealLinesScenarioTest()
        : savedClient(g_clientSystem), savedGameClient(g_gameClient), savedVars(g_userVarSystem), savedUI(g_uiServices)
    {
        g_clientSystem = &client;
        g_gameClient = &gameClient;
        g_userVarSystem = &vars;
        g_uiServices = &ui;
        GameClient::registerCommandSet();
        client.localPlayer = &localPlayer;
    }
    ~DealLinesScenarioTest() override
    {
        client.localPlayer = nullptr;
        g_clientSystem = savedClient;
        g_gameClient = savedGameClient;
        g_userVarSystem = savedVars;
        g_uiServices = savedUI;
    }

    void setVar(const std::string& name, const std::string& value) { vars.findOrCreate(name, value, true)->setString(value); }

    // The client's queued lines run on the server for the player, each once.
    void deliver(Player* player)
    {
        ServerClient* record = server.findClientOfPlayer(player);
        ASSERT_NE(record, nullptr);
        std::vector<QueuedCommand> lines = client.getCommandQueue();
        server.runClientCommands(*record, player, lines, lines.empty() ? 0 : lines.back().number);
        client.dropAcknowledgedCommands(INT32_MAX);
    }

    ClientSystem* savedClient;
    GameClient* savedGameClient;
    UserVarSystem* savedVars;
    UIServices* savedUI;
    UserVarSystem vars;
    GameClient gameClient;
    client_game_testing::TestPlayer localPlayer;
    PickingClient client;
    OneColourUI ui;
};

TEST_F(DealLinesScenarioTest, EveryLineTheDealingsSendReachesAServerHandler)
{
    for (int32_t i = 0; i < 3; ++i)
        game->addCovenant(new Covenant());
    Player* ada = connectPlayer("Ada", 0, 10.0f, 10.0f);
    gameClient.selectedCovenant = 1;
    setVar("SelectedQuest", "0");
    setVar("QuestToDecline", "0");
    setVar("TradeSide", "0");
    setVar("rumorCovenant", "2");
    setVar("TreatyToCancel", "MainTreaty");
    // What the menus run: accepting, solving, skipping and declining a quest, raising an
    // attribute, the covenant screens' requests and offers, covert work and chat.
    const char* const commands_[] = {
        "ClientAcceptQuest", "ClientSolveQuest", "ClientSkipQuest", "ClientDeclineQuest",
        "ClientIncrementAttribute Strength", "ClientDecrementAttribute Strength", "War", "CeasefireClient",
        "requestBeaconClient", "ClientGetRelationCauses", "ClientGetPlanetStatus", "addToOffer 2 2",
        "offerTrade 0", "cancelCurrentTreaty", "startInfluenceRumorClient 1 1", "startRumorClient 1 1 0",
        "startPropagandaClient 1 0", "startEspionageClient 1 0", "startSabotageClient 1 0", "switchItemSetClient",
        "chatClient \"hello\"",
    };
    for (const char* line : commands_)
        commands.executeLocal(line, true);

    // A vendor of covenant 1 is targeted, the ship is damaged and the purse full: the vendor's
    // orders, repairs, spies and bomb, the requests about the target and the trade route's end.
    for (int32_t i = 0; i < 3; ++i)
        gameClient.getCovenantClient(true, i)->level = 2;
    ASSERT_TRUE(database.loadSubDatabaseText("trader.gdb", "ScenarioTrader\n{\n\tType\t\t\tMonsterType\n\tVendor\t\t\t1\n}\n",
                                             -1, DatabaseEntryType::None, -1));
    auto vendor = std::make_unique<EntityClient>();
    vendor->setEntry(database.findEntry("ScenarioTrader"));
    vendor->entityNumber = 5;
    vendor->vendor = true;
    vendor->covenantIndex = 1;
    vendor->level = 2;
    localPlayer.target = vendor.get();
    gameClient.entities[5] = std::move(vendor);
    auto mirror = std::make_unique<EntityClient>();
    mirror->entityNumber = localPlayer.entityNumber = 7;
    mirror->maxHealth = 100;
    mirror->health = 60;
    gameClient.entities[7] = std::move(mirror);
    localPlayer.stats.set(CharacterStat::Money, 1000000);
    settings.valueEachPoint[ItemAttribute::StructureRepair] = 1.0f;
    for (float* cost : {&settings.orderNewItemBaseCost, &settings.orderNewGoodsItemBaseCost,
                        &settings.orderNewCrewBaseCost, &settings.orderBombBaseCost})
        *cost = 10.0f;
    for (float* mult : {&settings.orderBombAllyCostMult, &settings.orderBombEnemyCostMult,
                        &settings.hireSpyAllyCostMult, &settings.hireSpyEnemyCostMult,
                        &settings.hireSpyPropagandaCostMult, &settings.hireSpyEspionageCostMult,
                        &settings.hireSpySabotageCostMult, &settings.hireSpyPositiveRumorCostMult,
                        &settings.hireSpyNegativeRumorCostMult})
        *mult = 1.0f;
    for (auto* perLevel : {&settings.propagandaCostPerLevel, &settings.espionageCostPerLevel,
                           &settings.sabotageCostPerLevel, &settings.rumorCostPerLevel})
        perLevel->fill(10.0f);
    setVar("bombCovenant", "2");
    setVar("spyCovenant1", "2");
    setVar("spyCovenant2", "2");
    setVar("spyCovenant3", "0");
    setVar("TreatyToCancel", "TradeRoute");
    const size_t before = client.getCommandQueue().size();
    // Covenant 1 has no definition, which prices a vendor's repair at nothing: the whole repair is
    // asked for away from the vendor.
    localPlayer.target = nullptr;
    commands.executeLocal("ClientRepairAll", true);
    localPlayer.target = gameClient.entities[5].get();
    for (const char* line : {"cancelCurrentTreaty", "hireSpyPropagandaClient", "hireSpyEspionageClient",
                             "hireSpySabotageClient", "hireSpyPositiveRumorClient", "hireSpyNegativeRumorClient",
                             "ClientOrderBomb", "ClientRepairStructure", "ClientOrderNewItem",
                             "ClientOrderNewGoodsItem", "ClientOrderNewCrew", "npcRescue", "npcDelivery",
                             "colonizePlanet", "npcEscort"})
        commands.executeLocal(line, true);
    gameClient.throwGroup = 2;
    gameClient.throwPlace = 0;
    gameClient.throwObjectAt(WorldPosition{0, 12.5f, 12.0f});
    // The vendor is the object under the pointer when an armed item is filled.
    client.picked = static_cast<EntityClient*>(gameClient.entities[5].get());
    gameClient.fillGroup = 2;
    gameClient.fillPlace = 0;
    gameClient.fillObjectAt(320.0f, 200.0f);
    // Covenant 1 offers 10 of money for nothing: the covenant screen's answers.
    client.playerCovenant = std::make_unique<PlayerCovenantClient>();
    client.playerCovenant->covenantIndex = 2;
    DiplomacyOffer offer;
    offer.offer.addItem(TradeOffer::KindMoney, 10, 0);
    client.playerCovenant->setCovenantOffer(1, offer);
    commands.executeLocal("acceptTrade", true);
    commands.executeLocal("rejectTradeClient", true);
    // The quest log's searches for the quest in slot 0.
    QuestDefinition search;
    for (std::unique_ptr<QuestBase>* record : {&localPlayer.quests[0], &gameClient.quests.emplace_back()})
    {
        *record = std::make_unique<QuestClient>();
        (*record)->level = 1;
        (*record)->definition = &search;
        (*record)->questId = 0;
        (*record)->firstTargetLevel = 0;
    }
    commands.executeLocal("ClientSearchForItem 0", true);
    commands.executeLocal("ClientSearchForEnemy 0", true);
    client.playerCovenant.reset();
    std::vector<std::string> made;
    for (size_t i = before; i < client.getCommandQueue().size(); ++i)
        made.push_back(client.getCommandQueue()[i].line);
    EXPECT_EQ(made, (std::vector<std::string>{
                        "RepairAll", "cancelTradeRoute 1", "HireSpyPropaganda 1 2", "HireSpyEspionage 1 2", "HireSpySabotage 1 2",
                        "HireSpyPositiveRumor 1 2 0", "HireSpyNegativeRumor 1 2 0", "OrderBomb 1 2",
                        "RepairStructure", "OrderNewItem", "OrderNewGoodsItem", "OrderNewCrew", "rescue 5",
                        "delivery 5", "colonize 5", "escort 5", "ThrowObject 2 0 0 12 12", "FillObject 2 0 5",
                        "acceptOffer 0 1 0 6 10", "rejectOffer 0 1 0 6 10", "SearchForItem 0", "SearchForEnemy 0"}));
    ASSERT_GE(client.getCommandQueue().size(), 40u);

    CapturedLog log;
    deliver(ada);
    EXPECT_EQ(log.text().find("Unknown server command"), std::string::npos) << log.text();
}

TEST_F(DealLinesScenarioTest, ChatEndingInABackslashStaysOneLine)
{
    Player* ada = connectPlayer("Ada", 0, 10.0f, 10.0f);
    Player* bo = connectPlayer("Bo", 0, 12.0f, 10.0f);
    commands.executeLocal("chatClient \"say \\\"so\\\" \\\\\"", true);
    ASSERT_EQ(client.getCommandQueue().size(), 1u);
    CapturedLog log;
    deliver(ada);
    EXPECT_TRUE(log.text().empty()) << log.text();
    const std::vector<std::string> lines = linesOf(bo);
    ASSERT_EQ(lines.size(), 1u);
    // What the other player's screen draws: the inert codes are never drawn.
    std::string shown = lines[0];
    for (size_t at = shown.find(InertTextCode); at != std::string::npos; at = shown.find(InertTextCode))
        shown.erase(at, InertTextCode.size());
    EXPECT_NE(shown.find("Ada: say 'so' \\"), std::string::npos) << lines[0];
}
}
