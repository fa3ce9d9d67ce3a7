// The server in one process and two clients in two others, over UDP on 127.0.0.1: this test
// program serves (its port 27004), and the peer program (tools/netpeer, "client" mode) runs each
// client from its own port, 26513 for "Ann" and 26523 for "Bo" (26613 and 26623 with loss, 26713 and
// 26723 for the game's own client, so that parallel shards do not meet; each port, when another run holds
// it, replaced by a free one). Both join, connect a new character, and move their ships with ClientInput; the server's
// Players follow what they report, the session block lists both, a line queued for all reaches
// each client once (the clients check), and the clients' own lines run once each on the server.
// With 20 % of the datagrams lost on both sides the same holds.
//
// Then the game's own client: two processes of the peer program's "session" mode drive the client
// session the game runs (ClientSystem, GameClient) against this server. Each roster lists both
// players with their levels and the other's destination, each client's "dataRate 8000" line runs
// once, and a client killed with SIGKILL is dropped after the time-out while the other plays on.
// Two such clients trade an item through their own command lines: it moves from one player to the
// other exactly once, also with a fifth of the datagrams lost. Two more join by the address a
// player types, which always names the game port 26504.
#include "core/MessagePool.h"
#include "core/UserVarSystem.h"
#include "net/server/ServerSystem.h"
#include "server/objects/Inventory.h"
#include "server/objects/ItemGround.h"
#include "platform/win/WinNetworkSystem.h"
#include "tests/net/FreePort.h"
#include "tests/net/PeerProcess.h"
#include "tests/net/server/ServerFixture.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ctime>
#include <map>
#include <string>
#include <vector>

using net_testing::PeerProcess;
using net_testing::pickPort;

namespace
{
// The item the trading clients hand over, and the item every ground item's first record is coded
// against.
const char* const cellDefinition = R"(
BaseItem
{
	Base			TestItemDefaults
}

ItemCell
{
	Base			TestItemDefaults
	BaseValue		10
}
)";

// The names of the client slots in a session block written without delta coding.
std::vector<std::string> sessionNames(const ServerSystem& server, const Player* receiver)
{
    BitStream stream;
    stream.setBitPacked(true);
    server.writeClientRoster(stream, receiver);
    stream.rewind();
    stream.readString(); // world
    const int32_t slots = stream.readInt(32);
    std::vector<std::string> names;
    for (int32_t i = 0; i < slots && !stream.hasFailed(); ++i)
    {
        stream.readInt(32);
        const std::string name = stream.readString();
        if (!name.empty())
            names.push_back(name);
        stream.readInt(32);
        stream.readFloat();
        stream.readFloat();
        for (int32_t value = 0; value < 5; ++value)
            stream.readInt(32);
    }
    return names;
}
}

class ServerProcessTest : public player_testing::PlayerFixture
{
protected:
    ServerProcessTest()
        : PlayerFixture(std::string(player_testing::itemDefaults) + cellDefinition), transport(host, server)
    {
        commands.registerNetworkCommand(
            [this](const CommandArguments& arguments, ServerClient* client, Player*) {
                if (client && !arguments.empty())
                    marks[client->name].push_back(arguments[0]);
            },
            "i", "testMark", "mark", "", true);
        settings.usingCovenants = true;
        settings.maxRecruits = 4;
        settings.entitySendDistX = 100.0f;
        settings.entitySendDistY = 100.0f;
        game->worldRunning = true;
        // The first record of every object is coded against its kind's baseline, made from the
        // definitions: those of this test.
        game->buildBaselines();
    }
    // The socket closes with the server's end.
    ~ServerProcessTest() override { host.shutdown(); }

    // Opens the server's socket on the preferred port (or a free one); the port.
    uint16_t openServer(uint16_t preferred)
    {
        const uint16_t port = pickPort(preferred);
        vars.setString("PortServer", std::to_string(port));
        EXPECT_TRUE(host.openSocket(true));
        host.markRunning();
        return port;
    }

    // One server frame of the frame's length; only the session runs (the Game's own tick is not
    // what these tests are about).
    void serverFrame(float frame)
    {
        host.accumulateTime(0, false);
        host.update(frame);
    }

    // Serves until the condition holds or the seconds have passed; whether it held.
    template <class Condition>
    bool serveUntil(double seconds, const Condition& condition)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        while (Clock::now() < end)
        {
            const Clock::time_point now = Clock::now();
            serverFrame(std::chrono::duration<float>(now - lastFrame).count());
            lastFrame = now;
            if (condition())
                return true;
            const timespec pause{0, 5000000};
            nanosleep(&pause, nullptr);
        }
        return false;
    }

    // What the server holds once both trading clients have told that their trade ended.
    struct TradeOutcome
    {
        bool annPlayed = false;
        bool bothPlaying = false;
        bool annHoldsCell = true;
        bool boGotCell = false; // in its hold, or beside it on the ground as its own
        bool stillTrading = true;
    };

    // Two game clients, Ann giving and Bo taking, trade over the server with the loss on every
    // side: Ann's player gets a cell in its first bag once it plays (a new character's hold has no
    // room: Bo's cell lands beside it, its own);
    // serves until both clients have told that their trade ended (or the time is up), looks at
    // both players, then serves until the clients have stopped.
    TradeOutcome tradeBetweenProcesses(const char* loss, uint16_t serverPort, uint16_t annPort, uint16_t boPort)
    {
        vars.setString("n_simulatePacketLoss", loss);
        const uint16_t port = openServer(serverPort);
        const std::string seconds = "90";
        // The clients load the server's definitions, so that the items it sends are known to them.
        const std::string definitions = ::testing::TempDir() + "trade-" + std::to_string(port) + ".gdb";
        {
            std::ofstream out(definitions, std::ios::binary);
            out << player_testing::playerDefinitions << player_testing::itemDefaults << cellDefinition;
        }
        PeerProcess ann({"session", std::to_string(port), std::to_string(pickPort(annPort)), "Ann", seconds, "150",
                         "Bo", "170", "give", loss, definitions});
        PeerProcess bo({"session", std::to_string(port), std::to_string(pickPort(boPort)), "Bo", seconds, "170", "Ann",
                        "150", "take", loss, definitions});
        EXPECT_TRUE(ann.started());
        EXPECT_TRUE(bo.started());
        Item* cell = nullptr;
        const auto ended = [&](const char* name) {
            const std::vector<std::string>& lines = marks[name];
            return std::find(lines.begin(), lines.end(), "2") != lines.end();
        };
        const bool done = serveUntil(80.0, [&] {
            if (ServerClient* record = findClient("Ann");
                !cell && record && record->state == ServerClientPlaying && record->player)
            {
                record->player->getItems().setGroupSize(InventoryGroupIndex::Bag1, 4);
                cell = new Item();
                cell->setEntry(entry("ItemCell"));
                cell->validate();
                record->player->getItems().placeItem(0, InventoryGroupIndex::Bag1, cell, 0, true);
            }
            return ended("Ann") && ended("Bo");
        });
        EXPECT_TRUE(done) << "marks: Ann " << marks["Ann"].size() << ", Bo " << marks["Bo"].size();
        TradeOutcome outcome;
        outcome.annPlayed = cell != nullptr;
        ServerClient* annRecord = findClient("Ann");
        ServerClient* boRecord = findClient("Bo");
        if (annRecord && boRecord && annRecord->player && boRecord->player)
        {
            outcome.bothPlaying = true;
            outcome.annHoldsCell = holds(annRecord->player, cell);
            const auto* ground = cell->ground.getAs<ItemGround>();
            outcome.boGotCell = holds(boRecord->player, cell) || (ground && ground->getOwner() == boRecord->player);
            outcome.stillTrading = annRecord->player->getTradePartner() || boRecord->player->getTradePartner();
        }
        // The clients stop on their own shortly after the trade; the server serves them meanwhile.
        serveUntil(5.0, [] { return false; });
        annExit = ann.wait();
        boExit = bo.wait();
        return outcome;
    }

    // Whether the player's bags and equipment hold the item.
    static bool holds(Player* player, const Item* item)
    {
        return player && item && player->getItems().findItem(item).place != -1;
    }

    // The trade between the processes ends with the cell Bo's and no longer Ann's, each client
    // having seen the roster once and its trade end once, and neither player still trading.
    void checkTrade(const char* loss, uint16_t serverPort, uint16_t annPort, uint16_t boPort)
    {
        const TradeOutcome outcome = tradeBetweenProcesses(loss, serverPort, annPort, boPort);
        ASSERT_TRUE(outcome.annPlayed) << "Ann never played";
        ASSERT_TRUE(outcome.bothPlaying);
        EXPECT_EQ(annExit, 0);
        EXPECT_EQ(boExit, 0);
        EXPECT_EQ(marks["Ann"], (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(marks["Bo"], (std::vector<std::string>{"1", "2"}));
        EXPECT_FALSE(outcome.annHoldsCell);
        EXPECT_TRUE(outcome.boGotCell);
        EXPECT_FALSE(outcome.stillTrading);
    }

    // The client record of that name, none when there is none.
    ServerClient* findClient(const std::string& name)
    {
        for (ServerClient* client : host.getClients())
            if (client && client->name == name)
                return client;
        return nullptr;
    }

    // Serves two clients for the seconds with the loss on both sides, on the ports preferred for
    // the server and the two clients; the clients' exit codes.
    void serve(double seconds, const char* loss, uint16_t serverPort, uint16_t annPort, uint16_t boPort)
    {
        vars.setString("n_simulatePacketLoss", loss);
        const uint16_t port = openServer(serverPort);
        const std::string time = std::to_string(seconds);
        PeerProcess ann({"client", std::to_string(port), std::to_string(pickPort(annPort)), "Ann", time, loss});
        PeerProcess bo({"client", std::to_string(port), std::to_string(pickPort(boPort)), "Bo", time, loss});
        ASSERT_TRUE(ann.started());
        ASSERT_TRUE(bo.started());

        using Clock = std::chrono::steady_clock;
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000) + 2000);
        Clock::time_point last = Clock::now();
        bool announced = false;
        while (Clock::now() < end)
        {
            const Clock::time_point now = Clock::now();
            serverFrame(std::chrono::duration<float>(now - last).count());
            last = now;
            std::vector<ServerClient*> playing;
            for (ServerClient* client : host.getClients())
                if (client && client->state == ServerClientPlaying && client->player)
                    playing.push_back(client);
            if (playing.size() == 2 && !announced)
            {
                host.queueCommandForAll("msg 2 \"AllHands\" 1 0 -1 -1");
                announced = true;
            }
            for (ServerClient* client : playing)
            {
                // The Player stands where its client said it was in the newest input, once the
                // client confirmed the warp into the game.
                if (client->lastReceived > 0 && !client->player->warpPending)
                {
                    const float reported = 100.0f + 0.5f * static_cast<float>(client->lastReceived);
                    EXPECT_FLOAT_EQ(client->player->position.x, reported) << client->name;
                }
                if (playing.size() == 2)
                {
                    std::vector<std::string> names = sessionNames(host, client->player);
                    std::sort(names.begin(), names.end());
                    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bo"}));
                }
            }
            const timespec pause{0, 5000000};
            nanosleep(&pause, nullptr);
        }
        EXPECT_TRUE(announced) << "both clients played";
        annExit = ann.wait();
        boExit = bo.wait();
    }

    class Host : public ServerSystem
    {
    public:
        void markRunning() { running = true; }
    };

    // The "dataRate" lines each client's record ran, by client name; registered ahead of the
    // server's own command of that name (the first registration stays), doing what it does.
    struct DataRateLines
    {
        explicit DataRateLines(CommandSystem& commands)
        {
            commands.registerNetworkCommand(
                [this](const CommandArguments& arguments, ServerClient* client, Player*) {
                    if (!client || arguments.empty())
                        return;
                    ++counts[client->name];
                    client->dataRate = std::atoi(arguments[0].c_str());
                },
                "i", "dataRate", "dataRate", "Sets a clients data rate", false);
        }
        std::map<std::string, int> counts;
    };

    DataRateLines dataRateLines{commands};
    Host host;
    server_testing::ServedTransport<WinNetworkSystem, Host> transport;
    UserVarSystem& vars = transport.vars;
    std::map<std::string, std::vector<std::string>> marks; // the testMark lines run, by client
    int annExit = -1;
    int boExit = -1;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
};

TEST_F(ServerProcessTest, TwoClientProcessesJoinAndPlayForAMinute)
{
    // Not the game port itself: a typed address always names that one (the test below).
    serve(60.0, "0", GameServerPort + 500, 26513, 26523);
    EXPECT_EQ(annExit, 0);
    EXPECT_EQ(boExit, 0);
    const std::vector<std::string> eachOnce = {"0", "1", "2", "3", "4"};
    EXPECT_EQ(marks["Ann"], eachOnce);
    EXPECT_EQ(marks["Bo"], eachOnce);
}

TEST_F(ServerProcessTest, WithAFifthOfTheDatagramsLostTheHandshakeCompletesAndNoLineRunsTwice)
{
    // Other ports, so that the two tests may run at once in parallel shards.
    serve(20.0, "0.2", GameServerPort + 100, 26613, 26623);
    EXPECT_EQ(annExit, 0);
    EXPECT_EQ(boExit, 0);
    const std::vector<std::string> eachOnce = {"0", "1", "2", "3", "4"};
    EXPECT_EQ(marks["Ann"], eachOnce);
    EXPECT_EQ(marks["Bo"], eachOnce);
}

TEST_F(ServerProcessTest, GameClientsListEachOtherAndAKilledOneIsDroppedAfterTheTimeOut)
{
    const uint16_t port = openServer(GameServerPort + 200);
    ASSERT_FALSE(HasFailure());
    // Each plays longer than the test needs; the test ends them.
    const std::string seconds = "150";
    PeerProcess ann({"session", std::to_string(port), std::to_string(pickPort(26713)), "Ann", seconds, "150", "Bo", "250"});
    PeerProcess bo({"session", std::to_string(port), std::to_string(pickPort(26723)), "Bo", seconds, "250", "Ann", "150"});
    ASSERT_TRUE(ann.started());
    ASSERT_TRUE(bo.started());

    using Clock = std::chrono::steady_clock;
    const auto hasLines = [&](const char* name) {
        return marks[name] == std::vector<std::string>{"1"} && dataRateLines.counts[name] >= 1;
    };

    // Both rosters list both players with their destinations (each client tells so with its
    // mark) and both data-rate lines arrived; Bo's is still the only one after a further second.
    ASSERT_TRUE(serveUntil(40.0, [&] { return hasLines("Ann") && hasLines("Bo"); }))
        << "marks: Ann " << marks["Ann"].size() << ", Bo " << marks["Bo"].size();
    serveUntil(1.0, [] { return false; });
    EXPECT_EQ(dataRateLines.counts["Ann"], 1);
    EXPECT_EQ(dataRateLines.counts["Bo"], 1);
    ASSERT_NE(findClient("Bo"), nullptr);
    EXPECT_EQ(findClient("Bo")->dataRate, 8000);
    EXPECT_FLOAT_EQ(findClient("Bo")->player->destination.x, 250.0f);

    // Bo's process dies without a word: the server drops it when its time-out has run out.
    bo.kill();
    const Clock::time_point killed = Clock::now();
    ASSERT_TRUE(serveUntil(ServerSystem::ClientTimeout + 10.0, [&] { return findClient("Bo") == nullptr; }))
        << "Bo was never dropped";
    const double after = std::chrono::duration<double>(Clock::now() - killed).count();
    EXPECT_GE(after, ServerSystem::ClientTimeout - 1.0);
    EXPECT_LE(after, ServerSystem::ClientTimeout + 5.0);

    // Ann plays on: its inputs still arrive.
    ServerClient* annRecord = findClient("Ann");
    ASSERT_NE(annRecord, nullptr);
    const int32_t received = annRecord->lastReceived;
    EXPECT_TRUE(serveUntil(5.0, [&] { return annRecord->lastReceived > received + 5; }));
    EXPECT_EQ(annRecord->state, ServerClientPlaying);
    EXPECT_EQ(marks["Ann"], std::vector<std::string>{"1"}) << "the mark ran once";
}

// Players who join by typing the host's address on the multiplayer screen (127.0.0.1, checked by
// the button's validator, joined on the game port) reach the game from processes of their own and
// see each other in their rosters. A typed address carries no port, so the host serves on the game
// port itself, which only a network of the test's own (unshare -n) keeps free of other games.
TEST_F(ServerProcessTest, PlayersWhoTypeTheHostsAddressJoinItsGame)
{
    if (pickPort(GameServerPort) != GameServerPort)
        GTEST_SKIP() << "port " << GameServerPort << " is held: run the test in a network namespace of its own";
    ASSERT_EQ(openServer(GameServerPort), GameServerPort);
    const std::string seconds = "60"; // longer than the test needs; the test ends them
    PeerProcess ann({"session", "address", std::to_string(pickPort(27013)), "Ann", seconds, "150", "Bo", "250"});
    PeerProcess bo({"session", "address", std::to_string(pickPort(27023)), "Bo", seconds, "250", "Ann", "150"});
    ASSERT_TRUE(ann.started());
    ASSERT_TRUE(bo.started());
    const std::vector<std::string> seen = {"1"};
    EXPECT_TRUE(serveUntil(40.0, [&] { return marks["Ann"] == seen && marks["Bo"] == seen; }))
        << "marks: Ann " << marks["Ann"].size() << ", Bo " << marks["Bo"].size();
    for (const char* name : {"Ann", "Bo"})
    {
        const ServerClient* record = findClient(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->state, ServerClientPlaying) << name;
    }
}

TEST_F(ServerProcessTest, TwoGameClientsTradeAnItemThroughTheirCommandsExactlyOnce)
{
    checkTrade("0", GameServerPort + 300, 26813, 26823);
}

// A fifth of every process's datagrams lost, the clients' first inputs among them.
TEST_F(ServerProcessTest, WithAFifthOfTheDatagramsLostTheTradeStillHappensExactlyOnce)
{
    checkTrade("0.2", GameServerPort + 400, 26913, 26923);
}
