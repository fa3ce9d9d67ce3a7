// The server in one process and two clients in two others, over UDP on 127.0.0.1: this test
// program serves (its port 26504), and the peer program (tools/netpeer, "client" mode) runs each
// client from its own port, 26513 for "Ann" and 26523 for "Bo" (each port, when another run holds
// it, replaced by a free one). Both join, connect a new character, and move their ships with ClientInput; the server's
// Players follow what they report, the session block lists both, a line queued for all reaches
// each client once (the clients check), and the clients' own lines run once each on the server.
// With 20 % of the datagrams lost on both sides the same holds.
#include "core/MessagePool.h"
#include "core/UserVarSystem.h"
#include "net/server/ServerSystem.h"
#include "platform/host/HostSockets.h"
#include "platform/win/WinNetworkSystem.h"
#include "tests/net/PeerProcess.h"
#include "tests/net/server/ServerFixture.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

using net_testing::PeerProcess;

namespace
{
// The preferred port when nothing holds it, else a port the system picks (another run, or the
// other test of this program in a parallel shard, may hold it).
uint16_t pickPort(uint16_t preferred)
{
    const int probe = hostOpenUdpSocket();
    uint16_t port = hostToNetwork16(preferred);
    if (!hostBindSocket(probe, 0, port))
    {
        port = 0;
        hostBindSocket(probe, 0, port);
    }
    hostCloseSocket(probe);
    return networkToHost16(port);
}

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
    ServerProcessTest() : transport(host, server)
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
    }
    // The socket closes with the server's end.
    ~ServerProcessTest() override { host.shutdown(); }

    // Serves two clients for the seconds with the loss on both sides, on the ports preferred for
    // the server and the two clients; the clients' exit codes.
    void serve(double seconds, const char* loss, uint16_t serverPort, uint16_t annPort, uint16_t boPort)
    {
        vars.setString("n_simulatePacketLoss", loss);
        const uint16_t port = pickPort(serverPort);
        vars.setString("PortServer", std::to_string(port));
        ASSERT_TRUE(host.openSocket(true));
        host.markRunning();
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
            const float frame = std::chrono::duration<float>(now - last).count();
            last = now;
            // Only the session runs: the Game's own tick is not what this test is about.
            host.accumulateTime(0, false);
            host.update(frame);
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
                // The Player stands where its client said it was in the newest input.
                if (client->lastReceived > 0)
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

    Host host;
    server_testing::ServedTransport<WinNetworkSystem, Host> transport;
    UserVarSystem& vars = transport.vars;
    std::map<std::string, std::vector<std::string>> marks; // the testMark lines run, by client
    int annExit = -1;
    int boExit = -1;
};

TEST_F(ServerProcessTest, TwoClientProcessesJoinAndPlayForAMinute)
{
    serve(60.0, "0", GameServerPort, 26513, 26523);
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
