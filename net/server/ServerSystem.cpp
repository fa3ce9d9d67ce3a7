// The server's life (socket, start and end of the served game), its clock, the receive loop and the
// dispatcher of incoming datagrams, and its variables and peer commands.
#include "net/server/ServerSystem.h"

#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/ProfilerSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "net/master/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "server/game/Game.h"

#include <algorithm>
#include <iterator>

// Each frame passes through here in two halves: accumulateTime turns real time into dueMs and
// drains the socket, and update later spends dueMs in fixed Game steps before the state goes out.
// A datagram's path is record lookup by address, acceptance test by id and state, unscrambling,
// then the handler. The halves share the clients vector, whose slots may be null, and a handler
// may delete a record, so a record pointer must be looked up again after one has run. The running
// flag gates game time; listening alone is enough for datagrams to be received.
ServerSystem* g_serverSystem = nullptr;

namespace
{
using enum NetMessageId;

// The ids a client record lets through by its state: always, and also while a game runs.
struct StateAcceptance
{
    uint32_t always;
    uint32_t whileGameRuns;
};
// The record's state is the index, so the rows must stay in the numeric order of the states, and a
// new state needs its row at the matching place. The ReadyToConnect row still takes ReadyToConnect
// and the Connected row still takes Connect, so a repeated handshake message is not refused.
constexpr StateAcceptance acceptanceByState[] = {
    /* New */ {netMessageMask({Disconnect, Alive, OutOfGameClientData}), 0},
    /* Joined */ {netMessageMask({Join, Disconnect, Alive, OutOfGameClientData}), netMessageMask({ReadyToConnect})},
    /* ReadyToConnect */
    {netMessageMask({Disconnect, Alive, LeaveGame, OutOfGameClientData}), netMessageMask({ReadyToConnect, Connect})},
    /* Connected */
    {netMessageMask({Disconnect, Alive, LeaveGame, OutOfGameClientData}), netMessageMask({Connect, ReadyToPlay})},
    /* Playing */ {netMessageMask({Disconnect, Alive, LeaveGame, OutOfGameClientData}), netMessageMask({ClientInput})},
};
// Taken from any sender, with or without a record.
constexpr uint32_t acceptedFromAnyone = netMessageMask({FindServer, Fragment, AssistedJoin, NotLoggedIntoMasterServer});

// The received messages whose names the server traces.
constexpr uint32_t tracedIds = netMessageMask({FindServer, Join, ReadyToConnect, Connect, Disconnect, LeaveGame,
                                               OutOfGameClientData, AssistedJoin, NotLoggedIntoMasterServer,
                                               ReadyToPlay});

// The pause the platform takes at shutdown so that the last datagrams leave.
constexpr uint32_t ShutdownSendPauseMs = 100;

// A missing argument reads as 0, so an index past the end is never dereferenced.
int32_t systemArgumentInt(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? toInt(arguments[index]) : 0;
}
}

// Frees the records only. No Disconnect is sent and no socket is closed, so shutdown has to run
// first if the clients are to be told.
ServerSystem::~ServerSystem()
{
    for (ServerClient* client : clients)
        delete client;
}

// ---------------------------------------------------------------------------------------------
// Variables and commands

void ServerSystem::registerCommands()
{
    // The server's variables with their defaults; default.cfg marks the password secret.
    struct VariableRow
    {
        const char* name;
        const char* defaultValue;
        // A pointer to member lets the one loop below fill each variable's own field.
        UserVarRef ServerSystem::* reference;
    };
    if (g_userVarSystem)
    {
        const VariableRow variables[] = {
            {"paused", "0", &ServerSystem::pausedVar},
            {"pausedAuto", "0", &ServerSystem::pausedAutoVar},
            {"n_serverMaxDataRate", "10000", &ServerSystem::maxDataRateVar},
            {"ServerName", "", &ServerSystem::serverNameVar},
            {"ServerPassword", "", &ServerSystem::serverPasswordVar},
            {"ServerMaxPlayers", "4", &ServerSystem::maxPlayersVar},
        };
        for (const VariableRow& row : variables)
            this->*row.reference = UserVarRef(g_userVarSystem->findOrCreate(row.name, row.defaultValue, true));
    }
    // The variables are in place by now; without a command system only the peer commands are left
    // out.
    if (!g_commandSystem)
        return;
    struct CommandRow
    {
        // One letter per argument, in order: "issiis" gives newWorld's six arguments, so
        // startingLevel is i and difficultyLevel is s.
        const char* types;
        const char* name;
        const char* argumentNames;
        const char* help;
        bool needsPlayer;
        void (ServerSystem::*handler)(const CommandArguments&, ServerClient*, Player*);
    };
    const CommandRow commands[] = {
        {"issiis", "newWorld",
         "startingLevel difficultyLevel worldDifficultyLevel numAiCovenants monsterStartLevel worldName",
         "Starts a new world", true, &ServerSystem::newWorldCommand},
        {"i", "dataRate", "dataRate", "Sets a clients data rate", false, &ServerSystem::dataRateCommand},
        {"b", "lowBand", "bool", "Sets low bandwidth mode", false, &ServerSystem::lowBandCommand},
        {"s", "kick", "clientName", "Kick's the specified client off the server", false, &ServerSystem::kickCommand},
    };
    for (const CommandRow& row : commands)
    {
        // Copied out of the row because the lambda outlives this function and its table. The
        // lambda also holds this, so the server must live as long as its commands can be run.
        const auto handler = row.handler;
        g_commandSystem->registerNetworkCommand(
            [this, handler](const CommandArguments& arguments, ServerClient* client, Player* player) {
                (this->*handler)(arguments, client, player);
            },
            row.types, row.name, row.argumentNames, row.help, row.needsPlayer);
    }
    // The host's own client is the one in this process: only it runs the host's commands.
    g_commandSystem->setHostClientTest([](const ServerClient* client) { return client && client->isLocal(); });
}

void ServerSystem::dataRateCommand(const CommandArguments& arguments, ServerClient* client, Player*)
{
    // Only the record that issued the command changes; without one nothing happens.
    if (client)
        client->dataRate = systemArgumentInt(arguments, 0);
}

void ServerSystem::lowBandCommand(const CommandArguments& arguments, ServerClient* client, Player*)
{
    if (client)
        client->lowBand = systemArgumentInt(arguments, 0) != 0;
}

// ---------------------------------------------------------------------------------------------
// Life

void ServerSystem::shutdown()
{
    // The order matters: the Disconnects need live records and an open socket, and the pause needs
    // the socket still open behind it.
    disconnectAll();
    if (g_platform)
        g_platform->sleep(ShutdownSendPauseMs);
    if (g_networkSystem && socket.open)
        g_networkSystem->closeSocket(socket);
    // disconnectAll returns early when the server is not listening, so records left in that case
    // are freed here. After a normal disconnect the slots are already null.
    freeClients();
    clients.clear();
    publishedNames.clear();
    soundHandles.clear();
}

bool ServerSystem::openSocket(bool remote)
{
    if (listening && remoteAllowed == remote)
        return true;
    // Must come before remoteAllowed changes, as it also clears remoteAllowed and listening; both
    // are set again below.
    if (listening)
        disconnectAll();
    remoteAllowed = remote;
    if (NetworkSystem* network = g_networkSystem)
    {
        network->openSessionSocket(socket, remoteAllowed, NetworkSystem::Port::Server);
        network->makeAddress(broadcastAddress, GameClientPort, true, false);
    }
    listening = true;
    return true;
}

void ServerSystem::startGame(const AdventureParams& params)
{
    // The socket comes before the Game: a change of mode goes through disconnectAll, which resets
    // a running Game and clears running.
    if (!listening || remoteAllowed != params.multiplayer)
        openSocket(params.multiplayer);
    if (g_game)
        g_game->startAdventure(params);
    running = true;
}

// Unlike disconnectAll, this leaves listening and remoteAllowed as they are, so accumulateTime
// goes on receiving and a new game in the same mode needs no new socket.
void ServerSystem::stopServer()
{
    gameTimeMs = 0;
    gameTimeSeconds = 0.0f;
    dueMs = 0;
    accumulatedMs = 0;
    stepCount = 0;
    running = false;
    for (ServerClient* client : clients)
    {
        if (!client)
            continue;
        if (remoteAllowed)
        {
            sendSimpleMessage(client, Disconnect);
            if (g_networkSystem)
                g_networkSystem->printMessageName("SS - Disconnect", client->address);
        }
        // Runs while the record still exists and before the Game is reset, since it takes the
        // record's Player out of the Game.
        dropPlayer(*client);
    }
    freeClients();
    if (g_game)
    {
        g_game->reset();
        g_game->worldRunning = false;
    }
}

void ServerSystem::disconnectAll()
{
    // The flag is cleared at the end, so a second call does nothing.
    if (!listening)
        return;
    for (ServerClient* client : clients)
    {
        if (!client)
            continue;
        sendSimpleMessage(client, Disconnect);
        if (g_networkSystem)
            g_networkSystem->printMessageName("SS - Disconnect", client->address);
    }
    if (g_masterServerClient && g_masterServerClient->isHostingInternetGame())
        g_masterServerClient->unregisterGameServer();
    if (running)
    {
        if (g_game)
        {
            g_game->reset();
            g_game->worldRunning = false;
        }
        running = false;
    }
    freeClients();
    listening = false;
    remoteAllowed = false;
}

void ServerSystem::freeClients()
{
    // The reference is needed so that the null reaches the vector itself. Slots are emptied rather
    // than erased, which keeps the positions for addClient to refill.
    for (ServerClient*& client : clients)
    {
        delete client;
        client = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// The clock

void ServerSystem::accumulateTime(unsigned elapsedMs, bool clientPaused)
{
    // Without a game no time is added, so a long wait beforehand does not turn into steps once a
    // game starts.
    if (!running)
    {
        if (listening)
            receive();
        return;
    }
    if (g_profilerSystem)
        g_profilerSystem->beginSection(ProfilerSystem::ServerStart);
    // While paused, the 1 to 50 ms left over make no whole step, so dueMs becomes 0 below.
    if (!isPaused() && !clientPaused)
        accumulatedMs += elapsedMs;
    // Whole steps move on while more than one step waits, so 1 to 50 ms always stay behind.
    const unsigned steps = accumulatedMs > StepMs ? (accumulatedMs - 1) / StepMs : 0;
    // 120 ms give 119 / 50 = 2 steps and leave 20; exactly 100 ms give 1 step and leave 50. All
    // whole steps are taken out, also those above the limit: 600 ms give 11 steps and leave 50,
    // but dueMs becomes 250 and the other 300 ms are gone. The test against StepMs also keeps the
    // unsigned subtraction from wrapping at 0.
    accumulatedMs -= steps * StepMs;
    // Time beyond five steps is lost rather than caught up.
    dueMs = std::min(steps, MaxDueMs / StepMs) * StepMs;
    // Received before update runs, so input that has just arrived is in place for this frame's
    // steps. The pause was decided earlier, so a player who arrives now affects it from the next
    // frame.
    receive();
    if (g_profilerSystem)
        g_profilerSystem->endSection(ProfilerSystem::ServerStart);
}

void ServerSystem::update(float frameTime)
{
    // Clients that timed out go first, so they get neither steps nor state messages in this frame.
    updateClientTimers(frameTime);
    // The Game's fixed steps of this frame, measured as the server's run (the profile's "SrvRn").
    const bool stepping = running && dueMs > 0 && g_profilerSystem;
    if (stepping)
        g_profilerSystem->beginSection(ProfilerSystem::ServerRun);
    // running is tested before each step, so a game stopped during a step runs no further ones.
    while (running && dueMs > 0)
    {
        // The clock moves before the Game does, so the first step already sees 50 ms.
        gameTimeMs += StepMs;
        dueMs -= StepMs;
        // Derived from the whole milliseconds instead of adding 0.05 each step, so rounding errors
        // do not build up.
        gameTimeSeconds = static_cast<float>(gameTimeMs) / 1000.0f;
        if (g_game)
            g_game->update(static_cast<float>(StepMs) / 1000.0f);
        ++stepCount;
    }
    // Uses the flag taken before the loop, because dueMs is 0 by now and testing it again would
    // leave the section open.
    if (stepping)
        g_profilerSystem->endSection(ProfilerSystem::ServerRun);
    sendServerDataToAll(frameTime);
}

bool ServerSystem::isPaused()
{
    if (!running || !g_game)
        return false;
    // Stands before the other tests, so with a second player in remote play not even a lost game
    // pauses the clock.
    if (remoteAllowed && g_game->countPlayers() > 1)
        return false;
    if (pausedVar.isReady(false) && pausedVar.getInt() != 0 && !g_game->isAdventureMode())
        return true;
    if (pausedAutoVar.isReady(false) && pausedAutoVar.getInt() != 0)
        return true;
    // checkDefeat is called only while the world runs, and gameOver is read after it; keep this
    // order.
    return g_game->worldRunning && g_game->checkDefeat() && g_game->gameOver;
}

// ---------------------------------------------------------------------------------------------
// Receiving and dispatching

void ServerSystem::receive()
{
    if (g_networkSystem)
        g_networkSystem->receiveAll(socket, [this](const NetAddress& sender, BitStream& stream) {
            dispatchMessage(sender, stream);
        });
}

void ServerSystem::dispatchMessage(const NetAddress& sender, BitStream& stream)
{
    NetworkSystem* network = g_networkSystem;
    if (!network)
        return;
    ServerClient* record = findClientByAddress(sender);
    // Any datagram, even one refused below, shows the client is still there.
    if (record)
        record->timeout = ClientTimeout;
    // Set for each pass, as a message put together from fragments comes through here too with its
    // own stream.
    stream.setBitPacked(true);
    stream.rewind();
    // The id is read before unscrambling, since it decides whether the rest is scrambled at all.
    const int32_t id = static_cast<int32_t>(stream.readUInt(8));
    // An empty datagram ends here, though it has already restarted the sender's time-out.
    if (stream.hasFailed())
        return;
    if (!isMessageAcceptable(id, sender))
    {
        network->printMessageName(formatString("SR - Unacceptable message %d", id), sender);
        return;
    }
    // The client id is the key, so this needs a record, and it must happen before a handler reads
    // past the id.
    if (record && network->isScrambledId(id, sender))
        stream.scramble(record->clientId);
    if (inNetMessageMask(tracedIds, id))
        network->printMessageName(formatString("SR - %s", netMessageName(id)), sender);

    // Cases that break go on to the fragment reset at the end; those that return skip it.
    switch (static_cast<NetMessageId>(id))
    {
    case FindServer:
        answerFindServer(stream, sender);
        break;
    case ClientInput:
        readClientInput(stream, sender);
        break;
    case Join:
        handleJoin(stream, sender);
        break;
    case ReadyToConnect:
        handleReadyToConnect(sender);
        // Looked up anew because the handler may have changed the records. The 90 s replace the 60
        // s set above, and the sender's next datagram brings back 60.
        if (ServerClient* joined = findClientByAddress(sender))
            joined->timeout = ReadyToConnectTimeout;
        break;
    case Connect:
        handleConnect(stream, sender);
        break;
    case Disconnect:
        // A Disconnect that does not carry the record's client id is someone else's.
        if (record && stream.readUInt(32) == record->clientId && !stream.hasFailed())
            dropClient(record);
        return;
    case LeaveGame:
        // LeaveGame takes the same client id check as Disconnect but keeps the record, so the
        // client can enter a game again without a new Join.
        if (record && stream.readUInt(32) == record->clientId && !stream.hasFailed())
            dropPlayer(*record);
        return;
    case OutOfGameClientData:
        readOutOfGameClientData(stream, sender);
        break;
    case Fragment:
    {
        // Fragments pass the acceptance test from any address, but the assembly lives in the
        // record. A first Join therefore has to arrive in one piece.
        if (!record)
            return;
        const int32_t offset = record->fragments.addFragment(stream);
        BitStream whole;
        if (record->fragments.takeMessage(whole))
        {
            // The whole message takes the full path again, so its own id is tested against the
            // record's state and its body unscrambled.
            dispatchMessage(sender, whole);
            // The whole message may have ended the record.
            if (ServerClient* still = findClientByAddress(sender))
                still->fragments.reset();
            return;
        }
        // The first piece of a repeated Connect: the kept answer goes out again.
        if (offset == 0 && record->state == ServerClientConnected)
            handleConnect(stream, sender);
        // Returns without the reset below, which would throw away the pieces gathered so far.
        return;
    }
    case AssistedJoin:
        if (g_masterServerClient)
            g_masterServerClient->handleAssistedJoin(stream, sender);
        break;
    case NotLoggedIntoMasterServer:
        if (g_masterServerClient)
            g_masterServerClient->relogin(stream);
        break;
    case ReadyToPlay:
        handleReadyToPlay(sender);
        break;
    default:
        // Alive only restarts the time-out (above).
        break;
    }
    // A message between the fragments of another discards the half-built one. The handler may
    // have ended the record.
    if (ServerClient* still = findClientByAddress(sender))
        still->fragments.reset();
}

bool ServerSystem::isMessageAcceptable(int32_t id, const NetAddress& sender) const
{
    // A local peer skips the state table entirely, so its handlers can be reached in any state.
    if (!g_networkSystem || g_networkSystem->isLocalPeer(sender) || inNetMessageMask(acceptedFromAnyone, id))
        return true;
    const ServerClient* record = findClientByAddress(sender);
    if (!record)
        return id == static_cast<int32_t>(Join);
    // Keeps a state without a row, negative ones included, from indexing outside the table.
    if (record->state < 0 || record->state >= static_cast<int32_t>(std::size(acceptanceByState)))
        return false;
    const StateAcceptance& row = acceptanceByState[record->state];
    // For example, a Joined record's ReadyToConnect is refused until a game runs, while its
    // Disconnect passes at any time.
    return inNetMessageMask(row.always, id) || (running && inNetMessageMask(row.whileGameRuns, id));
}
