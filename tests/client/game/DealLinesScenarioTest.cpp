// The player's dealings in one process: the client's commands queue their lines, the server's
// command registry runs them for the player, and none is unknown there. A chat text ending in a
// backslash stays one line and reaches another player as typed.
#include "client/game/ClientDealCommands.h"
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/PeerText.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/Covenant.h"
#include "tests/client/game/ClientGameFixture.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

namespace
{
class DealLinesScenarioTest : public player_testing::PlayerFixture
{
protected:
    DealLinesScenarioTest()
        : savedClient(g_clientSystem), savedGameClient(g_gameClient), savedVars(g_userVarSystem)
    {
        g_clientSystem = &client;
        g_gameClient = &gameClient;
        g_userVarSystem = &vars;
        GameClient::registerCommandSet();
        client.localPlayer = &localPlayer;
    }
    ~DealLinesScenarioTest() override
    {
        client.localPlayer = nullptr;
        g_clientSystem = savedClient;
        g_gameClient = savedGameClient;
        g_userVarSystem = savedVars;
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
    UserVarSystem vars;
    GameClient gameClient;
    client_game_testing::TestPlayer localPlayer;
    client_game_testing::TestClient client;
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
    // Lines whose commands need a vendor, a quest slot or a pending offer in the mirrors, as the
    // commands write them.
    for (const char* line : {"acceptOffer 0 1 0 6 10", "rejectOffer 0 1 0 6 10", "cancelTradeRoute 1",
                             "HireSpyPropaganda 1 2", "HireSpyEspionage 1 2", "HireSpySabotage 1 2",
                             "HireSpyPositiveRumor 1 2 0", "HireSpyNegativeRumor 1 2 0", "OrderBomb 1 2",
                             "RepairAll", "RepairStructure", "OrderNewItem", "OrderNewGoodsItem", "OrderNewCrew",
                             "ThrowObject 2 0 0 12 12", "FillObject 2 0 5", "SearchForItem 0", "SearchForEnemy 0",
                             "rescue 5", "delivery 5", "colonize 5", "escort 5"})
        client.queueServerCommand(line);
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
