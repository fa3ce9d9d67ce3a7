// The peer program's headless game client: the game's client session over UDP.
#include "tools/netpeer/SessionClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/MessagePool.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/TradeOffer.h"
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

// What the client does about a trade once the roster lists both players: nothing, offer the item
// in its first bag's first place to the other player, or accept the other player's request.
enum class TradeRole
{
    None,
    Give,
    Take
};

// The offered item: the first place of the first bag, packed as the trade lists pack it.
constexpr int32_t OfferedItem = InventoryGroupIndex::Bag1 | (0 << 16);
// Seconds a target is held before the request, and between repeated requests or acceptances.
constexpr double TargetSettle = 1.0;
constexpr double AskAgain = 3.0;
// Seconds the client plays on after its trade ended, so that its last lines reach the server.
constexpr double AfterTrade = 2.0;

class SessionClient
{
public:
    SessionClient(ClientSystem& client, Goal own, Goal other, TradeRole role, bool startWhenJoined)
        : client(client), own(std::move(own)), other(std::move(other)), role(role), startWhenJoined(startWhenJoined)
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
            // Joined by address: the character starts its game as the front end's start does.
            if (startWhenJoined && client.getState() == ClientJoined)
            {
                client.connectToServer(true, true, false);
                startWhenJoined = false;
            }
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
                if (role != TradeRole::None && rosterSeen)
                    trade(std::chrono::duration<double>(now - start).count());
            }
            if (tradeEndedAt >= 0.0 && std::chrono::duration<double>(now - start).count() > tradeEndedAt + AfterTrade)
                break;
            client.update(frame);
            client.draw(frame);
            const timespec pause{0, 10000000};
            nanosleep(&pause, nullptr);
        }
        if (client.getState() != ClientPlaying)
            return fail("not playing at the end (state " + std::to_string(client.getState()) + ")");
        if (!rosterSeen)
            return fail("the roster never listed both players");
        if (role != TradeRole::None && tradeEndedAt < 0.0)
            return fail(sawPartner ? "the trade never ended" : "the trade never started");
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

    // The trade through the client's own command lines, as its menus run them: the giver targets
    // the other player and asks, the taker accepts the request it is shown, the giver offers its
    // item, and each agrees to the offer once the server's state number of it has settled. When
    // the server has ended the trade, the client says so with "testMark 2".
    void trade(double now)
    {
        PlayerClient* player = client.localPlayer;
        if (!player || tradeEndedAt >= 0.0)
            return;
        if (player->tradePartner != -1)
            sawPartner = true;
        else if (sawPartner)
        {
            tradeEndedAt = now;
            client.queueServerCommand("testMark 2");
            return;
        }
        if (player->tradePartner == -1)
        {
            if (role == TradeRole::Give)
                askForTrade(*player, now);
            else if (player->requestingPlayer != -1 && now - lastAsk > AskAgain)
            {
                run("acceptTradeRequestClient");
                lastAsk = now;
            }
            return;
        }
        if (role == TradeRole::Give && !offered)
        {
            run(formatString("addItemToOffer 0 %d", OfferedItem));
            offered = true;
        }
        const int32_t side = role == TradeRole::Give ? 0 : 1;
        if (g_gameClient && g_gameClient->offerContains(side, TradeOfferKind::Item, OfferedItem) &&
            player->tradeConfirmDelay <= 0.0f && !player->isTradeFinalized())
            run("finalizeTradeClient");
    }

    // Targets the other player's ship once its mirror exists, then asks for a trade.
    void askForTrade(PlayerClient& player, double now)
    {
        EntityClient* mirror = nullptr;
        for (int32_t slot = 0; slot < client.getSessionSlotCount() && !mirror; ++slot)
            if (client.getPlayerName(slot) == other.name && g_gameClient)
                mirror = g_gameClient->getEntityClient(client.getSessionEntityNumber(slot));
        if (!mirror)
            return;
        if (player.getTarget() != mirror)
        {
            player.setTarget(mirror, false);
            targetSince = now;
            return;
        }
        if (now - targetSince > TargetSettle && now - lastAsk > AskAgain)
        {
            run("requestTradeClient");
            lastAsk = now;
        }
    }

    // A line as the menus run it: the program's own commands are allowed.
    static void run(const std::string& line)
    {
        if (g_commandSystem)
            g_commandSystem->executeLocal(line, true);
    }

    ClientSystem& client;
    Goal own;
    Goal other;
    TradeRole role;
    bool startWhenJoined;
    bool rosterSeen = false;
    bool sawPartner = false;
    bool offered = false;
    double targetSince = 0.0;
    double lastAsk = -AskAgain;
    double tradeEndedAt = -1.0;
};
}

int runSessionClient(int argc, char** argv)
{
    if (argc < 9 || argc > 12)
    {
        std::fprintf(stderr, "usage: netpeer session <server port> <own port> <name> <seconds> <goal x> <other name> "
                             "<other goal x> [give|take [<packet loss> [<definitions file>]]]\n");
        return 2;
    }
    TradeRole role = TradeRole::None;
    if (argc >= 10)
    {
        const std::string word = argv[9];
        if (word == "give")
            role = TradeRole::Give;
        else if (word == "take")
            role = TradeRole::Take;
        else
        {
            std::fprintf(stderr, "netpeer: \"%s\" is no trade role (give, take)\n", argv[9]);
            return 2;
        }
    }
    // "address" for the server port: the host is joined as a player types its address.
    const bool typedAddress = std::string(argv[2]) == "address";
    const int serverPort = typedAddress ? 0 : std::atoi(argv[2]);
    const std::string ownPort = argv[3];
    const Goal own{argv[4], static_cast<float>(std::atof(argv[6]))};
    const double seconds = std::atof(argv[5]);
    const Goal other{argv[7], static_cast<float>(std::atof(argv[8]))};

    // The server's own definitions, as sub-database 5 like the server's, so that the items it
    // sends name entries this client knows.
    Database database;
    if (argc == 12)
    {
        std::string text;
        if (!readDiskFile(argv[11], text) ||
            !database.loadSubDatabaseText("objects.gdb", text, 5, DatabaseEntryType::None, -1))
        {
            std::fprintf(stderr, "netpeer: no definitions in \"%s\"\n", argv[11]);
            return 2;
        }
        g_database = &database;
    }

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
        if (argc >= 11)
            vars.setString("n_simulatePacketLoss", argv[10]);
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
        bool joined = true;
        if (typedAddress)
        {
            // The multiplayer screen: the address typed into its field, checked by the button's
            // validator, then the button's join (the host's game port).
            vars.setString("ServerIPAddress", "127.0.0.1");
            joined = commands.verify("verifyIpAddress") && commands.executeLocal("joinServerByIP", true);
        }
        else
        {
            client.setServerAddress(NetAddress::fromOctets(127, 0, 0, 1, static_cast<uint16_t>(serverPort)));
            client.connectToServer(true, true, false);
        }
        SessionClient session(client, own, other, role, typedAddress);
        if (!joined)
        {
            std::fprintf(stderr, "netpeer %s: the typed address was refused\n", own.name.c_str());
            result = 1;
        }
        else if (!session.run(seconds))
        {
            std::fprintf(stderr, "netpeer %s: %s\n", own.name.c_str(), session.reason.c_str());
            result = 1;
        }
        client.shutdown();
        g_clientSystem = nullptr;
        g_gameClient = nullptr;
        g_networkSystem = nullptr;
    }
    g_database = nullptr;
    g_randomSystem = nullptr;
    g_commandSystem = nullptr;
    g_messagePool = nullptr;
    g_userVarSystem = nullptr;
    return result;
}
