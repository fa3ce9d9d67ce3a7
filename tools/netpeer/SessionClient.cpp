// The peer program's headless game client: the game's client session over UDP.
#include "tools/netpeer/SessionClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/MessagePool.h"
#include "core/RandomSystem.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "platform/win/WinNetworkSystem.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr float GoalY = 100.0f;
// Seconds of play before the data rate changes, so that the client has told the server its rate
// from Join and the change is one the client notices as a change.
constexpr double DataRateDelay = 0.5;

struct Goal
{
    std::string name;
    float x = 0.0f;
};

class SessionClient
{
public:
    SessionClient(ClientSystem& client, Goal own, Goal other) : client(client), own(std::move(own)), other(std::move(other))
    {
    }

    // Plays for the seconds, frame after frame as the main loop does.
    bool run(double seconds)
    {
        const Clock::time_point start = Clock::now();
        const Clock::time_point end = start + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        Clock::time_point last = start;
        Clock::time_point playingSince{};
        bool rateChanged = false;
        while (Clock::now() < end)
        {
            const Clock::time_point now = Clock::now();
            const float frame = std::chrono::duration<float>(now - last).count();
            last = now;
            client.receiveFrame();
            if (client.getState() == ClientPlaying)
            {
                if (playingSince == Clock::time_point{})
                    playingSince = now;
                fly();
                if (!rateChanged && now - playingSince > std::chrono::duration<double>(DataRateDelay))
                {
                    g_userVarSystem->setString("n_clientRecvDataRate", "8000");
                    rateChanged = true;
                }
                checkRoster();
            }
            client.update(frame);
            client.draw(frame);
            const timespec pause{0, 10000000};
            nanosleep(&pause, nullptr);
        }
        if (client.getState() != ClientPlaying)
            return fail("not playing at the end (state " + std::to_string(client.getState()) + ")");
        if (!rosterSeen)
            return fail("the roster never listed both players");
        return true;
    }

    std::string reason;

private:
    bool fail(const std::string& text)
    {
        reason = text;
        return false;
    }

    // The ship is where it flies to.
    void fly()
    {
        PlayerClient* player = client.localPlayer;
        if (!player)
            return;
        player->destination = WorldPosition{0, own.x, GoalY};
        player->position = player->destination;
        player->movedThisFrame = true;
    }

    // Both players listed by name with a level, the other one with its destination; and the
    // ServerData read to its end: the covenant's block (its index) and the player's (its entity).
    void checkRoster()
    {
        if (rosterSeen || !client.localPlayer || client.localPlayer->entityNumber < 0 || !client.playerCovenant ||
            client.playerCovenant->covenantIndex < 0)
            return;
        bool ownListed = false;
        bool otherListed = false;
        for (int32_t slot = 0; slot < client.getSessionSlotCount(); ++slot)
        {
            const std::string name = client.getPlayerName(slot);
            if (client.getSessionPlayerLevel(slot) < 1)
                continue;
            if (name == own.name)
                ownListed = true;
            const WorldPosition at = client.getPlayerPosition(slot);
            if (name == other.name && at.zone == 0 && std::fabs(at.x - other.x) < 0.01f && std::fabs(at.y - GoalY) < 0.01f)
                otherListed = true;
        }
        if (ownListed && otherListed)
        {
            rosterSeen = true;
            client.queueServerCommand("testMark 1");
        }
    }

    ClientSystem& client;
    Goal own;
    Goal other;
    bool rosterSeen = false;
};
}

int runSessionClient(int argc, char** argv)
{
    if (argc != 9)
    {
        std::fprintf(stderr, "usage: netpeer session <server port> <own port> <name> <seconds> <goal x> <other name> "
                             "<other goal x>\n");
        return 2;
    }
    const int serverPort = std::atoi(argv[2]);
    const std::string ownPort = argv[3];
    const Goal own{argv[4], static_cast<float>(std::atof(argv[6]))};
    const double seconds = std::atof(argv[5]);
    const Goal other{argv[7], static_cast<float>(std::atof(argv[8]))};

    int result = 0;
    UserVarSystem vars;
    g_userVarSystem = &vars;
    vars.setSetUp(true);
    MessagePool pool;
    g_messagePool = &pool;
    CommandSystem commands;
    g_commandSystem = &commands;
    RandomSystem random(static_cast<uint32_t>(std::atoi(argv[3])));
    g_randomSystem = &random;
    {
        WinNetworkSystem network;
        g_networkSystem = &network;
        network.registerVars();
        vars.setString("PortClient", ownPort);
        network.setLocalOnly(false);
        network.init();
        GameClient game;
        g_gameClient = &game;
        game.sharedStashLoaded = true; // the peer's character keeps no stash
        // The server's lines ("warp" among them, which it waits on) run as in the game.
        GameClient::registerCommandSet();
        ClientSystem client;
        g_clientSystem = &client;
        client.registerCommands();
        vars.setString("PlayerName", own.name);

        client.ownedLocalPlayer = std::make_unique<PlayerClient>();
        client.localPlayer = client.ownedLocalPlayer.get();
        client.localPlayer->setUpNewCharacter(own.name);
        client.playerCovenant = std::make_unique<PlayerCovenantClient>();
        client.playerCovenant->name = own.name + "'s crew";

        client.setUpSocket(true);
        client.setServerAddress(NetAddress::fromOctets(127, 0, 0, 1, static_cast<uint16_t>(serverPort)));
        client.connectToServer(true, true, false);
        SessionClient session(client, own, other);
        if (!session.run(seconds))
        {
            std::fprintf(stderr, "netpeer %s: %s\n", own.name.c_str(), session.reason.c_str());
            result = 1;
        }
        client.shutdown();
        g_clientSystem = nullptr;
        g_gameClient = nullptr;
        g_networkSystem = nullptr;
    }
    g_randomSystem = nullptr;
    g_commandSystem = nullptr;
    g_messagePool = nullptr;
    g_userVarSystem = nullptr;
    return result;
}
