// The game's own client joins its own server through the in-process queue, frame by frame as the
// main loop runs them: Join, ReadyToConnect, Connect and ReadyToPlay, then ServerData moves it to
// Playing and the client game runs; no socket is opened. Its queued lines reach the server once.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/MessagePool.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "net/NetworkSystem.h"
#include "net/server/ServerSystem.h"
#include "platform/win/WinNetworkSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

namespace
{
const char* const joinDefinitions = R"(
ObjectLifestone
{
	Type			Object
}

ObjectGateCovenant
{
	Type			Object
}

ObjectCovenantStash
{
	Type			Object
}

Bag1
{
	Type			Item
}
)";

class Host : public ServerSystem
{
public:
    void startRunning() { running = true; }
};

class ClientJoinTest : public player_testing::PlayerFixture
{
protected:
    ClientJoinTest()
        : savedVars(g_userVarSystem), savedNetwork(g_networkSystem), savedPool(g_messagePool),
          savedClient(g_clientSystem), savedGameClient(g_gameClient)
    {
        define(joinDefinitions);
        g_userVarSystem = &vars;
        vars.setSetUp(true);
        g_messagePool = &pool;
        g_networkSystem = &network;
        network.registerVars();
        g_serverSystem = &host;
        host.registerCommands();
        settings.usingCovenants = true;
        settings.maxRecruits = 4;
        settings.entitySendDistX = 30.0f;
        settings.entitySendDistY = 30.0f;
        game->worldRunning = true;
        g_gameClient = &gameClient;
        g_clientSystem = &client;
        client.registerCommands();
        vars.setString("PlayerName", "Ann");
    }
    ~ClientJoinTest() override
    {
        client.shutdown();
        host.disconnectAll();
        g_clientSystem = savedClient;
        g_gameClient = savedGameClient;
        g_serverSystem = &server;
        g_networkSystem = savedNetwork;
        g_messagePool = savedPool;
        g_userVarSystem = savedVars;
    }

    // One turn of the main loop's networking, 50 ms long.
    void frame()
    {
        host.accumulateTime(50, client.isPaused());
        client.receiveFrame();
        client.update(0.05f);
        host.update(0.05f);
    }

    UserVarSystem* savedVars;
    NetworkSystem* savedNetwork;
    MessagePool* savedPool;
    ClientSystem* savedClient;
    GameClient* savedGameClient;
    UserVarSystem vars;
    MessagePool pool;
    WinNetworkSystem network;
    Host host;
    GameClient gameClient;
    ClientSystem client;
};
}

TEST_F(ClientJoinTest, LocalJoinReachesPlaying)
{
    ASSERT_TRUE(host.openSocket(false));
    host.startRunning();
    ASSERT_TRUE(client.loadClientFiles(false));
    ASSERT_NE(client.playerCovenant, nullptr) << "a game with covenants";
    CapturedLog log;
    client.connectToServer(false, false, false);
    EXPECT_TRUE(network.isLocalOnly());
    EXPECT_FALSE(client.getSocket().open) << "no socket in single-player";

    std::vector<ClientSessionState> states{client.getState()};
    for (int turn = 0; turn < 10 && client.getState() != ClientPlaying; ++turn)
    {
        frame();
        if (states.back() != client.getState())
            states.push_back(client.getState());
    }
    EXPECT_EQ(client.getState(), ClientPlaying);
    EXPECT_TRUE(gameClient.gameRunning);
    EXPECT_TRUE(client.isInGame());
    ASSERT_EQ(host.countClients(), 1);
    ServerClient* record = host.getClients()[0];
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->player, nullptr);
    EXPECT_EQ(record->player->name, "Ann");
    EXPECT_EQ(record->state, ServerClientPlaying);
    EXPECT_EQ(client.getSessionSlotCount(), 1) << "the roster came with the state";
    EXPECT_EQ(client.getPlayerName(0), "Ann");

    // A line for the server rides until acknowledged and runs there once.
    vars.setString("n_serverMaxDataRate", "100000");
    client.queueServerCommand("dataRate 8000");
    for (int turn = 0; turn < 5; ++turn)
        frame();
    EXPECT_EQ(record->dataRate, 8000);
    EXPECT_TRUE(client.getCommandQueue().empty());
    EXPECT_FALSE(log.contains("Damaged")) << log.text();
}

// The front end joins another server over UDP while its background game runs on this process's
// server. The background game is left first: its state messages, which keep coming through the
// in-process queue, neither move the new session to Playing (so the JoinResponse is taken) nor
// carry the opening screen's ship into the new sector, and no ClientInput reaches the new server
// before its game has started.
TEST_F(ClientJoinTest, JoinFromTheBackgroundGameWaitsInJoined)
{
    ASSERT_TRUE(host.openSocket(false));
    host.startRunning();
    ASSERT_TRUE(client.loadClientFiles(false));
    client.connectToServer(false, false, true);
    for (int turn = 0; turn < 10 && client.getState() != ClientPlaying; ++turn)
        frame();
    ASSERT_EQ(client.getState(), ClientPlaying) << "the background game runs";
    ASSERT_TRUE(client.isSessionStarted());

    // The other server is a socket on the loopback; the client's port one the system had free.
    NetSocket other;
    other.bound = NetAddress::fromOctets(127, 0, 0, 1, 0);
    network.setLocalOnly(false);
    network.init();
    ASSERT_TRUE(network.openSocket(other, true));
    NetSocket probe;
    probe.bound = NetAddress::fromOctets(127, 0, 0, 1, 0);
    ASSERT_TRUE(network.openSocket(probe, false));
    const uint16_t clientPort = probe.bound.hostPort();
    network.closeSocket(probe);
    vars.setString("PortClient", std::to_string(clientPort).c_str());
    client.formatServerListLine(other.bound, other.bound, "Other", 1, 4, false, -1, -1);
    vars.setString("ServerSelectedIndex", "0");

    const auto received = [&] {
        std::vector<int32_t> ids;
        for (int wait = 0; wait < 50; ++wait)
        {
            frame();
            BitStream datagram;
            NetAddress from;
            while (network.isReadable(other) && network.receive(from, datagram, other))
                if (datagram.size() > 0)
                    ids.push_back(datagram.data()[0]);
        }
        return ids;
    };
    CapturedLog log;
    client.joinServer();
    EXPECT_FALSE(client.isInGame());
    EXPECT_EQ(received(), std::vector<int32_t>{static_cast<int32_t>(NetMessageId::Join)});
    EXPECT_EQ(client.getState(), ClientJoining) << "the background game's state messages are not the session's";

    JoinResponseMessage answer;
    answer.clientId = 77;
    answer.baselines.write = [](BitStream& out) { g_game->writeBaselines(out); };
    BitStream out;
    writeMessage(out, answer);
    ASSERT_TRUE(network.send(out, other, NetAddress::fromOctets(127, 0, 0, 1, clientPort)));
    EXPECT_EQ(received(), std::vector<int32_t>{}) << "neither ReadyToConnect nor ClientInput";
    EXPECT_EQ(client.getState(), ClientJoined) << log.text();
    EXPECT_EQ(client.getClientId(), 77u);
    network.closeSocket(other);
}

// A search of the local network from the opening screen turns the client's socket to the network
// while the background game still runs on this process's server: that game keeps its server, so
// its ClientInput goes on through the in-process queue rather than to this machine's game port
// (where another program's server may listen).
TEST_F(ClientJoinTest, ASearchDuringTheBackgroundGameKeepsItsServer)
{
    ASSERT_TRUE(host.openSocket(false));
    host.startRunning();
    ASSERT_TRUE(client.loadClientFiles(false));
    client.connectToServer(false, false, true);
    for (int turn = 0; turn < 10 && client.getState() != ClientPlaying; ++turn)
        frame();
    ASSERT_EQ(client.getState(), ClientPlaying) << "the background game runs";
    ASSERT_EQ(host.countClients(), 1);
    const ServerClient* record = host.getClients()[0];

    // The search goes to a socket of the test's own on the loopback, not to the broadcast.
    NetSocket listener;
    listener.bound = NetAddress::fromOctets(127, 0, 0, 1, 0);
    network.setLocalOnly(false);
    network.init();
    ASSERT_TRUE(network.openSocket(listener, false));
    NetSocket probe;
    probe.bound = NetAddress::fromOctets(127, 0, 0, 1, 0);
    ASSERT_TRUE(network.openSocket(probe, false));
    vars.setString("PortClient", std::to_string(probe.bound.hostPort()).c_str());
    network.closeSocket(probe);
    vars.setString("FindServerAddress", ("127.0.0.1:" + std::to_string(listener.bound.hostPort())).c_str());

    client.findLocalServers();
    EXPECT_TRUE(client.getServerAddress().isLocal()) << "the background game's server is still this process's";
    const int32_t before = record->lastReceived;
    for (int turn = 0; turn < 10; ++turn)
        frame();
    EXPECT_EQ(client.getState(), ClientPlaying);
    EXPECT_GT(record->lastReceived, before) << "the background game's input still reaches its server";
    network.closeSocket(listener);
}

// Continue pressed while the opening screen's game is still in its handshake: that game's server
// stops and a new game starts on it, but its answer to the old session still waits in the
// in-process queue. Every message from this process's server is taken in any state, so the old
// answer would move the new session on (and its world description make the world over); the new
// session starts without it.
TEST_F(ClientJoinTest, AnAnswerToTheLeftBackgroundGameDoesNotReachTheNextSession)
{
    ASSERT_TRUE(host.openSocket(false));
    host.startRunning();
    ASSERT_TRUE(client.loadClientFiles(false));
    client.connectToServer(false, false, true);
    ASSERT_EQ(client.getState(), ClientJoining);

    // The background game's server answered a ReadyToConnect; then the game was left.
    ReadyToConnectResponseMessage stale;
    stale.world.worldName = "WorldOpeningScreen";
    BitStream out;
    writeMessage(out, stale);
    ASSERT_TRUE(network.send(out, host.getSocket(), client.getSocket().bound));
    ASSERT_EQ(network.countQueued(), 2u) << "the Join and the old answer";

    client.connectToServer(false, false, false);
    client.receiveFrame();
    EXPECT_EQ(client.getState(), ClientJoining) << "the old answer moved the new session";
    for (int turn = 0; turn < 10 && client.getState() != ClientPlaying; ++turn)
        frame();
    EXPECT_EQ(client.getState(), ClientPlaying);
}
