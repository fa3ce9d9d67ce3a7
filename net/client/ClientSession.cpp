// The client's session: the socket, the join handshake with its resends, keep-alive and time-out,
// the acceptance and dispatch of incoming datagrams, and the ways a session ends.
#include "net/ClientSystem.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "net/master/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "net/transport/GameMessages.h"
#include "ui/framework/UIServices.h"
#include "ui/widgets/MapServices.h"
#include "world/World.h"

#include <array>

namespace
{
using enum NetMessageId;

// The ids the client takes in a state of its session, and from which state on it takes others.
constexpr uint32_t acceptedInState[] = {
    /* Idle */ netMessageMask({FindServerResponse}),
    /* Joining */ netMessageMask({JoinResponse, JoinInvite}),
    /* Joined */ 0,
    /* ReadyToConnectSent */ netMessageMask({ReadyToConnectResponse}),
    /* Connecting */ netMessageMask({ConnectResponse}),
    /* Connected */ netMessageMask({ServerData}),
    /* Playing */ netMessageMask({ServerData}),
};
// One message id with the earliest state that takes it. Later states take it too, so the test
// depends on the numeric order of ClientSessionState.
struct AcceptedFrom
{
    NetMessageId id;
    ClientSessionState firstState;
};
// Asked only after acceptedInState has not allowed the id. LeaveGame, for example, is refused in
// ClientJoined but taken in ClientReadyToConnectSent and every state after it.
constexpr AcceptedFrom acceptedFromState[] = {
    {Disconnect, ClientJoined},
    {Alive, ClientJoined},
    {OutOfGameServerData, ClientJoined},
    {LeaveGame, ClientReadyToConnectSent},
    {NewWorld, ClientConnecting},
};

// The menus a server's end of the game leaves in front when they were shown.
constexpr std::array<const char*, 4> endOfGameMenus = {"WinGame", "Encyclopedia", "Awards", "Awards2"};

// The refusals of a JoinResponse and the text each shows.
struct JoinRefusal
{
    int32_t result;
    const char* text;
};
// A result that is neither JoinAccepted nor listed here ends nothing: the state stays as it was,
// and a joining client goes on with its resends.
constexpr JoinRefusal joinRefusals[] = {
    {JoinWrongVersion, "$$NetworkMessageIncorrectProtocol$$"},
    {JoinWrongPassword, "$$NetworkMessageIncorrectPassword$$"},
    {JoinServerFull, "$$NetworkMessageServerFull$$"},
};

void trace(const std::string& line, const NetAddress& peer)
{
    if (g_networkSystem)
        g_networkSystem->printMessageName(line, peer);
}

void pushMenu(const char* name)
{
    if (g_uiServices)
        g_uiServices->pushMenuByName(name);
}

void popMenu(const char* name)
{
    if (g_uiServices)
        g_uiServices->popMenuByName(name);
}

void showMainMenu()
{
    if (g_gameClient && g_uiServices)
        g_uiServices->showMainMenu();
}
}

// Entering a new state starts its resend schedule. Setting the present state again changes
// nothing, which lets a resend go through sendJoin or sendConnect without restarting the timer or
// the count that retryJoin depends on.
void ClientSystem::setState(ClientSessionState newState)
{
    if (newState == ClientIdle)
    {
        // Idle leaves the timer, the count and the pause flag alone; the next state other than
        // Idle sets them afresh.
        state = ClientIdle;
        return;
    }
    if (newState == state)
        return;
    state = newState;
    stateTimer = FirstResendSeconds;
    resendCount = 0;
    // In these two states the client repeats no request, so updateSession stops before its resend
    // timer.
    resendPaused = newState == ClientJoined || newState == ClientPlaying;
}

// A multiplayer session counts as joined once the server has accepted it; any other game counts
// only once the game client has its first game state.
bool ClientSystem::hasJoinedGame() const
{
    if (isMultiplayerSession())
        return state > ClientJoining;
    return g_gameClient && g_gameClient->gameStateReceived;
}

bool ClientSystem::isBackgroundGame() const
{
    return g_gameClient && g_gameClient->backgroundGame;
}

void ClientSystem::setUpSocket(bool multiplayerSocket)
{
    // Nothing is reopened while the mode stays the same, so what waits in the socket is kept. A
    // session's end clears socketReady to force a fresh set-up.
    if (socketReady && multiplayer == multiplayerSocket)
        return;
    multiplayer = multiplayerSocket;
    NetworkSystem* network = g_networkSystem;
    if (!network)
        return;
    // Opens (or keeps) the bound socket, takes the mode and discards what waits for it.
    network->openSessionSocket(socket, multiplayerSocket, NetworkSystem::Port::Client);
    // A game played on this process's own server (the opening screen's, while the player searches
    // the local network) keeps its server: aimed at this machine's game port, its ClientInput
    // would reach whichever other program hosts there.
    if (state == ClientIdle || !serverAddress.isLocal())
        network->makeAddress(serverAddress, GameServerPort, false, false);
    network->makeAddress(broadcastAddress, GameServerPort, true, false);
    socketReady = true;
}

// Starts play in one of three ways: a client already accepted goes straight on to ReadyToConnect,
// a remote server gets a Join over the network, and otherwise the Join goes to this process's own
// server.
void ClientSystem::connectToServer(bool multiplayerSession, bool remoteServer, bool background)
{
    if (!socketReady || multiplayer != multiplayerSession)
        setUpSocket(multiplayerSession);
    if (!background && g_uiServices)
    {
        g_uiServices->closeAllMenus();
        g_uiServices->showGameMenus();
    }
    if (state == ClientJoined)
        sendReadyToConnect();
    else if (remoteServer)
        sendJoin(serverAddress, true);
    else
    {
        if (g_networkSystem)
        {
            // What this process's server sent to an earlier session (the opening screen's game,
            // left a moment ago) may still wait in the in-process queue; every message from it is
            // taken in any state, and its world description would make the one world of the
            // program over under the game that starts now.
            g_networkSystem->drainSocket(socket);
            g_networkSystem->makeAddress(serverAddress, GameServerPort, false, false);
        }
        sendJoin(serverAddress, false);
    }
    timeoutTimer = JoinTimeoutSeconds;
    // Tells handleJoinResponse to go on to ReadyToConnect by itself. A join made without this flag
    // waits in ClientJoined until connectToServer is called.
    sessionStarted = true;
    if (g_gameClient)
        g_gameClient->backgroundGame = background;
}

// Serves first joins and resends alike. Each call clears the sequence numbers, the queued commands
// and the roster, so nothing of an earlier session carries over into the answer.
void ClientSystem::sendJoin(const NetAddress& address, bool remoteServer)
{
    // Remembered before sending, because isMessageAcceptable compares the sender of an answer with
    // this address.
    serverAddress = address;
    // A join within this process takes the local family whatever address was passed.
    if (!remoteServer)
        serverAddress.family = NetFamilyLocal;
    JoinMessage join;
    if (g_platform && g_platform->expansionPresent())
        join.version |= ExpansionProtocolBit;
    if (g_gameClient)
        join.playerName = g_gameClient->getUserName();
    else if (g_userVarSystem)
        join.playerName = g_userVarSystem->getString("PlayerName");
    if (g_userVarSystem)
    {
        join.dataRate = g_userVarSystem->getInt("n_clientRecvDataRate");
        join.lowBandwidth = g_userVarSystem->getInt("n_clientLowBandwidth") != 0;
        join.password = g_userVarSystem->getString("ClientPassword");
    }
    BitStream stream;
    writeMessage(stream, join);
    sendMessage(stream, serverAddress);
    trace("CS - Join", serverAddress);

    remote = remoteServer;
    // -1 stands for nothing received yet, as 0 could be a real number.
    lastServerSequence = -1;
    lastCommandNumber = -1;
    clientSequence = 0;
    commandQueue.clear();
    roster = Roster();
    resetSendTimer();
    setState(ClientJoining);
    if (remote)
        pushMenu("WaitingForServer");
}

// Picks the next way to reach the server. For an entry from the master server, attempts 0 to 3 try
// the second address, an invitation, the port sweep and the first address; attempt 4 begins again.
// Other servers simply get the same Join again.
void ClientSystem::retryJoin(int32_t attempt)
{
    const MasterServerClient* master = g_masterServerClient;
    // The search matches either address of an entry, so it still finds the line after an earlier
    // attempt has moved serverAddress from one to the other.
    const ListedServer* listed = findListedServer(serverAddress);
    if (master && master->hasSessionId() && listed && listed->masterServerId != -1)
    {
        switch (attempt % 4)
        {
        case 0:
            sendJoin(listed->secondAddress, remote);
            return;
        case 1:
            // No Join is sent in this step. If the server answers with a JoinInvite,
            // dispatchMessage sends the Join to the address the invitation came from.
            g_masterServerClient->requestJoinInvite(listed->secondAddress, listed->masterServerId);
            return;
        case 2:
            sendJoinPortSweep(listed->secondAddress, remote);
            return;
        default:
            sendJoin(listed->firstAddress, remote);
            return;
        }
    }
    sendJoin(serverAddress, remote);
}

// Tries the nine ports above the given one and then the port itself: from 7000 it goes 7001 to
// 7009, then 7000. The address must not be a reference to serverAddress, since each sendJoin
// overwrites that and the ports would drift.
void ClientSystem::sendJoinPortSweep(const NetAddress& address, bool remoteServer)
{
    for (int32_t step = 1; step <= 9; ++step)
    {
        NetAddress swept = address;
        // The cast wraps above 65535: port 65530 with step 9 becomes 3.
        swept.setHostPort(static_cast<uint16_t>(address.hostPort() + step));
        sendJoin(swept, remoteServer);
    }
    // Sent last so that serverAddress ends on the given address, by which the next retryJoin finds
    // the list entry again.
    sendJoin(address, remoteServer);
}

// The first request of this step. updateSession repeats only the message itself, so a resend
// neither clears the references nor pushes the menu again.
void ClientSystem::sendReadyToConnect()
{
    sendSimpleMessage(ReadyToConnect);
    trace("CS - ReadyToConnect", serverAddress);
    setState(ClientReadyToConnectSent);
    references.clear();
    if (remote)
        pushMenu("WaitingForServer");
}

void ClientSystem::sendConnect(const NetAddress& address, bool resend)
{
    const World* world = g_world;
    BitStream stream;
    ConnectMessage connect;
    // The two writers run while writeMessage builds the message; a missing covenant or player
    // leaves its part empty.
    connect.covenant.write = [this](BitStream& s) {
        if (playerCovenant)
            playerCovenant->writeConnectData(s);
    };
    // The character's data carries the world's size and seeds, so the world must have been made
    // from the ReadyToConnectResponse before this; without a world zeros are written.
    connect.character.write = [this, world](BitStream& s) {
        if (localPlayer)
            localPlayer->writeConnectData(s, world ? world->getWorldSizeId() : 0, world ? world->getSeed() : 0,
                                          world ? world->getSecondSeed() : 0);
    };
    writeMessage(stream, connect);
    // Runs only after the message is complete, since the player's data is written inside
    // writeMessage.
    if (localPlayer)
        localPlayer->afterConnectWrite();
    NetworkSystem* network = g_networkSystem;
    // Only the resend of a message too large for one fragment, to a peer outside this process,
    // steps the counter back. A first send or a message that fits leaves it alone.
    if (resend && network && !network->isLocalOnly() && !address.isLocal() &&
        static_cast<int32_t>(stream.size()) > NetworkSystem::FragmentBytes)
        network->stepFragmentCounterBack();
    sendMessage(stream, address);
    trace("CS - Connect", address);
    serverAddress = address;
    setState(ClientConnecting);
}

// Restarts the keep-alive wait for whatever is sent, so an Alive goes out only after
// KeepAliveSeconds without other traffic.
void ClientSystem::sendMessage(BitStream& stream, const NetAddress& address)
{
    keepAliveTimer = KeepAliveSeconds;
    if (g_networkSystem && socketReady)
        g_networkSystem->sendMessage(stream, socket, address, clientId);
}

void ClientSystem::sendSimpleMessage(NetMessageId id)
{
    BitStream stream;
    writeClientIdMessage(stream, id, clientId);
    sendMessage(stream, serverAddress);
}

void ClientSystem::receive()
{
    if (g_networkSystem)
        g_networkSystem->receiveAll(socket, [this](const NetAddress& sender, BitStream& stream) {
            dispatchMessage(stream, sender);
        });
}

// Handles one datagram: the id is read, the sender and state are checked, the rest is unscrambled
// if needed, and the handler runs. A message put together from fragments comes through here again
// and meets the same checks.
void ClientSystem::dispatchMessage(BitStream& stream, const NetAddress& sender)
{
    NetworkSystem* network = g_networkSystem;
    if (!network)
        return;
    timeoutTimer = TimeoutSeconds;
    stream.setBitPacked(true);
    stream.rewind();
    const int32_t id = static_cast<int32_t>(stream.readUInt(8));
    if (stream.hasFailed())
        return;
    if (!isMessageAcceptable(id, sender))
    {
        trace(formatString("CR - Unacceptable message %d", id), sender);
        return;
    }
    // The id itself is never scrambled, because it decides whether the rest is. The client id is
    // the key, so both sides must agree on it by then.
    if (network->isScrambledId(id, sender))
        stream.scramble(clientId);
    const auto traceReceived = [&] { trace(formatString("CR - %s", netMessageName(id)), sender); };
    switch (static_cast<NetMessageId>(id))
    {
    case FindServerResponse:
        traceReceived();
        handleFindServerResponse(stream, sender);
        break;
    case ServerData:
        readServerData(stream, sender);
        break;
    case JoinResponse:
        traceReceived();
        handleJoinResponse(stream, sender);
        // Replaces the shorter or longer wait set on arrival, as the handshake still goes on under
        // the join's time-out.
        timeoutTimer = JoinTimeoutSeconds;
        break;
    case ReadyToConnectResponse:
        traceReceived();
        handleReadyToConnectResponse(stream);
        // Must follow the handler, which makes the world whose size and seeds the Connect message
        // carries.
        sendConnect(sender, false);
        break;
    case ConnectResponse:
        traceReceived();
        handleConnectResponse(stream);
        break;
    case NewWorld:
        traceReceived();
        handleNewWorld(stream);
        break;
    case Disconnect:
    case LeaveGame:
    {
        traceReceived();
        const uint32_t from = stream.readUInt(32);
        if (stream.hasFailed() || from != clientId)
            return; // another session's: the fragments stay
        if (id == static_cast<int32_t>(LeaveGame))
            leaveGame(false);
        else
        {
            // The same steps as disconnect, but without sending a Disconnect back to a server that
            // has just sent one.
            if (saveRunningGame)
                saveRunningGame();
            dropLocalPlayer();
            socketReady = false;
            endSession(remote);
        }
        break;
    }
    case OutOfGameServerData:
        traceReceived();
        readOutOfGameServerData(stream, sender);
        break;
    case Fragment:
    {
        BitStream whole;
        // addFragment gives a negative number for a piece it refuses, and takeMessage succeeds
        // only when the message can be taken whole.
        if (fragments.addFragment(stream) >= 0 && fragments.takeMessage(whole))
        {
            dispatchMessage(whole, sender);
            fragments.reset();
        }
        // Returns instead of breaking, as the reset below the switch would discard the pieces
        // gathered so far.
        return;
    }
    case JoinInvite:
        traceReceived();
        sendJoin(sender, true);
        break;
    case NotLoggedIntoMasterServer:
        traceReceived();
        if (g_masterServerClient)
            g_masterServerClient->relogin(stream);
        break;
    default:
        // An Alive only refreshed the time-out.
        return;
    }
    // A message between the fragments of another discards the half-built one.
    fragments.reset();
}

// Decides from sender, id and state whether a message is handled. Peers within this process pass
// at once; for others the sender is tested first, then the table of the state, then the ids taken
// from some state onwards.
bool ClientSystem::isMessageAcceptable(int32_t id, const NetAddress& sender) const
{
    if (!g_networkSystem || g_networkSystem->isLocalPeer(sender))
        return true;
    // Until the join is accepted only the host must match, because the answer may come from
    // another port. A Join to port 7000 can be answered from 7003; handleJoinResponse then stores
    // 7003, and from ClientJoined on only that port counts.
    const bool fromServer = sender.sameHost(serverAddress) && (state < ClientJoined || sender.port == serverAddress.port);
    // A fragment or a master server's notice from a stranger could be put into the server's
    // messages: once a session has its server only the server (or the master server) sends them.
    if (id == static_cast<int32_t>(Fragment))
        return state == ClientIdle || fromServer;
    if (id == static_cast<int32_t>(NotLoggedIntoMasterServer))
        return state == ClientIdle || fromServer ||
               (g_masterServerClient && g_masterServerClient->isMasterServerAddress(sender));
    // Answers to a search come from hosts the client does not know yet, so they alone go on
    // without matching the server.
    if (id != static_cast<int32_t>(FindServerResponse) && !fromServer)
        return false;
    if (state >= 0 && state < static_cast<int32_t>(std::size(acceptedInState)) &&
        inNetMessageMask(acceptedInState[state], id))
        return true;
    // Outside Idle, search answers are taken only while the background game runs, so the player
    // can look for servers from the opening screen.
    if (id == static_cast<int32_t>(FindServerResponse))
        return isBackgroundGame();
    for (const AcceptedFrom& row : acceptedFromState)
        if (static_cast<int32_t>(row.id) == id)
            return state >= row.firstState;
    return false;
}

void ClientSystem::handleJoinResponse(BitStream& stream, const NetAddress& sender)
{
    // Later messages are matched against this address with its port, so it must be the one the
    // server really answered from.
    serverAddress = sender;
    popMenu("WaitingForServer");
    popMenu("MultInternet");
    if (remote)
        showNetworkMessage("$$NetworkMessageJoinedServer$$");
    const int32_t result = stream.readInt(32);
    if (stream.hasFailed())
        return;
    if (result == JoinAccepted)
    {
        const uint32_t id = stream.readUInt(32);
        if (stream.hasFailed())
            return;
        clientId = id;
        if (g_gameClient && !g_gameClient->readBaselines(stream))
        {
            logPrint(LogWarning, "Damaged baselines in the join response\n");
            // The state has not moved yet, so a client still joining sends its Join again and gets
            // another chance at the baselines.
            return;
        }
        setState(ClientJoined);
        if (sessionStarted)
            sendReadyToConnect();
        return;
    }
    for (const JoinRefusal& refusal : joinRefusals)
        if (refusal.result == result)
            failJoin(refusal.text);
}

// Reads a world description and brings the world into line with it. The third seed is read only
// when the caller says the message has one; secretSeed is written only on success.
void ClientSystem::readWorldSettings(BitStream& stream, bool withThirdSeed, int32_t& secretSeed, bool& secretChanged)
{
    WorldSettings settings;
    MessageFieldReader reader(stream, nullptr);
    WorldSettings::fields(settings, reader, withThirdSeed);
    secretChanged = false;
    // The fields are read before this test, so even without a world the stream stands at what
    // follows them, such as the command block of a connect response.
    if (stream.hasFailed() || !g_world)
        return;
    // The world is made again only for another description, and a world made again has lost its
    // secret levels whatever its third seed. Levels added since (the server of this program made
    // the world with its secret levels) leave the world as it is.
    const bool sameWorld = g_world->isGenerated() && g_world->getWorldSizeId() == settings.worldSizeId &&
                           g_world->getSeed() == settings.firstSeed &&
                           g_world->getSecondSeed() == settings.secondSeed &&
                           g_world->getName() == settings.worldName;
    g_world->create(settings.worldName, settings.worldSizeId, settings.firstSeed, settings.secondSeed,
                    settings.monsterStartLevel, settings.difficulty, settings.zoneGridXOffset);
    // Remembers how many levels a newly made world has before secret levels are added; -1 means
    // there is no such count.
    if (!sameWorld)
        levelsBeforeSecretLevels = g_world->isGenerated() ? g_world->getLevelCount() : -1;
    // An unchanged count means that no levels were added since. A new world of 40 levels stores
    // 40, still counts 40 and so gets its secret levels.
    const bool secretLevelsMissing = levelsBeforeSecretLevels == g_world->getLevelCount();
    if (withThirdSeed && (secretLevelsMissing || settings.thirdSeed != g_world->getSecretSeed()))
    {
        g_world->setSecretSeed(settings.thirdSeed);
        g_world->createSecretLevels();
        // No level count equals -1, so the next description with the same third seed does not
        // create the secret levels a second time.
        levelsBeforeSecretLevels = -1;
        secretChanged = true;
    }
    secretSeed = static_cast<int32_t>(settings.thirdSeed);
}

// Makes the world without its secret levels; their seed comes later with the connect response.
void ClientSystem::handleReadyToConnectResponse(BitStream& stream)
{
    int32_t secretSeed = 0;
    bool secretChanged = false;
    readWorldSettings(stream, false, secretSeed, secretChanged);
}

// Finishes the handshake: world, zone, player and first commands are set up in that order, and
// only then does the client report that it is ready to play.
void ClientSystem::handleConnectResponse(BitStream& stream)
{
    const int32_t sequence = stream.readInt(32);
    const int32_t zone = stream.readInt(32);
    if (stream.hasFailed())
        return;
    lastServerSequence = sequence;
    int32_t secretSeed = 0;
    bool secretChanged = false;
    readWorldSettings(stream, true, secretSeed, secretChanged);
    std::vector<QueuedCommand> lines;
    // All lines are read before one of them runs, so a damaged block executes nothing. The state
    // is not advanced here, and a client still connecting sends its Connect again.
    if (stream.hasFailed() || !CommandBlock::read(stream, lines))
    {
        logPrint(LogWarning, "Damaged connect response\n");
        return;
    }
    if (g_world)
        g_world->addWatcher(-1, zone, true, true);
    currentZone = zone;
    if (localPlayer)
        localPlayer->placeInZone(zone);
    // Runs after the player is in the zone, so the commands find world and player in place.
    runServerCommands(lines);
    // The commands that came with the response count as done up to its sequence number.
    lastCommandNumber = lastServerSequence;

    inGame = true;
    // In this state updateSession repeats ReadyToPlay until the state moves on.
    setState(ClientConnected);
    sendSimpleMessage(ReadyToPlay);
    trace("CS - ReadyToPlay", serverAddress);
    popMenu("WaitingForServer");
    if (isMultiplayerSession() && localPlayer)
        localPlayer->showHelpTopic("Multiplayer");
}

// Replaces the world within a running session: connection, state and player object stay, while
// their data for the old world is reset and play starts again in zone 0. A damaged message returns
// before these resets.
void ClientSystem::handleNewWorld(BitStream& stream)
{
    int32_t secretSeed = 0;
    bool secretChanged = false;
    readWorldSettings(stream, true, secretSeed, secretChanged);
    if (stream.hasFailed())
        return;
    if (g_world)
        g_world->addWatcher(-1, 0, true, true);
    currentZone = 0;
    if (g_gameClient)
        g_gameClient->resetForNewWorld();
    if (playerCovenant)
        playerCovenant->resetForNewWorld();
    if (localPlayer)
        localPlayer->resetForNewWorld();
    if (g_miniMapServices)
        g_miniMapServices->resetDrawCounter();
    references.clear();
}

void ClientSystem::updateSession(float dt)
{
    updateKeepAlive(dt);
    // A time-out has already ended the session, so nothing may be resent after it.
    if (updateTimeout(dt))
        return;
    if (resendPaused)
        return;
    stateTimer -= dt;
    if (stateTimer > 0.0f)
        return;
    switch (state)
    {
    case ClientJoining:
        // The count is still 0 at the first resend, so retryJoin begins with its attempt 0.
        retryJoin(resendCount);
        break;
    case ClientReadyToConnectSent:
        sendSimpleMessage(ReadyToConnect);
        trace("CS - ReadyToConnect", serverAddress);
        break;
    case ClientConnecting:
        sendConnect(serverAddress, true);
        break;
    case ClientConnected:
        sendSimpleMessage(ReadyToPlay);
        trace("CS - ReadyToPlay", serverAddress);
        break;
    default:
        break;
    }
    // The resends above keep their state, so the rule left the timer alone: the next is 4 s on.
    ++resendCount;
    // Only the first wait in a state is FirstResendSeconds; the later ones take this value.
    stateTimer = ResendSeconds;
}

// Nothing is sent before the server has accepted the client. The timer is not restarted here
// because sendMessage does that for the Alive as well.
void ClientSystem::updateKeepAlive(float dt)
{
    if (state == ClientIdle || state == ClientJoining)
        return;
    keepAliveTimer -= dt;
    if (keepAliveTimer < 0.0f)
    {
        sendSimpleMessage(Alive);
        trace("CS - Alive", serverAddress);
    }
}

// Returns true when it has ended the session. A server in this process never times out, nor does a
// network system limited to local use.
bool ClientSystem::updateTimeout(float dt)
{
    if (state == ClientIdle || !g_networkSystem || g_networkSystem->isLocalOnly() || serverAddress.isLocal())
        return false;
    timeoutTimer -= dt;
    if (timeoutTimer >= 0.0f)
        return false;
    // The server is still told, in case only its messages were lost on the way.
    disconnect(true, true);
    return true;
}

void ClientSystem::endSession(bool showServerDisconnect)
{
    if (g_gameClient)
    {
        // The main menu comes first so that the notice is pushed in front of it.
        showMainMenu();
        if (showServerDisconnect && remote)
            showNetworkMessage("$$NetworkMessageServerDisconnect$$");
    }
    // Cleared only now, since the test for the notice above still needs it.
    remote = false;
    setState(ClientIdle);
    multiplayer = false;
}

void ClientSystem::disconnect(bool sendDisconnect, bool showMessage)
{
    // Saving has to come first, as dropLocalPlayer releases the character.
    if (saveRunningGame)
        saveRunningGame();
    dropLocalPlayer();
    if (sendDisconnect)
    {
        sendSimpleMessage(NetMessageId::Disconnect);
        trace("CS - Disconnect", serverAddress);
    }
    // Must follow the Disconnect, because sendMessage sends nothing once the socket is not ready.
    socketReady = false;
    // An end that sends no Disconnect asks for the notice whatever showMessage says; endSession
    // shows it only for a remote server.
    endSession(showMessage || !sendDisconnect);
}

void ClientSystem::failJoin(const std::string& message)
{
    if (saveRunningGame)
        saveRunningGame();
    dropLocalPlayer();
    socketReady = false;
    endSession(true);
    // Set after endSession, whose own notice uses the same variable and would otherwise replace
    // the reason for the refusal.
    showNetworkMessage(message);
}

// Leaves the game but, unlike disconnect, keeps the socket ready and the remote and multiplayer
// flags set.
void ClientSystem::leaveGame(bool sendLeaveGame)
{
    // Noted before the main menu is shown, so that the menus that were open can be put back in
    // front afterwards.
    std::vector<const char*> shown;
    if (g_uiServices)
        for (const char* name : endOfGameMenus)
            if (g_uiServices->isMenuShown(name))
                shown.push_back(name);
    if (saveRunningGame)
        saveRunningGame();
    dropLocalPlayer();
    // Written directly, because setState would restart the resend schedule for a state that lasts
    // only to the end of this method.
    state = ClientJoined;
    if (sendLeaveGame)
    {
        sendSimpleMessage(NetMessageId::LeaveGame);
        trace("CS - LeaveGame", serverAddress);
    }
    showMainMenu();
    // Only an end that came from a remote server shows the notice and brings the end-of-game menus
    // back; a player who leaves on purpose gets just the main menu.
    if (!sendLeaveGame && remote)
    {
        showNetworkMessage("$$NetworkMessageServerLeftGame$$");
        for (const char* name : shown)
            pushMenu(name);
    }
    setState(ClientIdle);
}

void ClientSystem::cancelWaitingForServer()
{
    if (state == ClientIdle)
        return;
    // A client not yet accepted has no game to leave, so it sends a Disconnect and gives up the
    // socket. In the later states leaveGame sends LeaveGame and keeps it.
    if (state == ClientJoining)
    {
        if (saveRunningGame)
            saveRunningGame();
        dropLocalPlayer();
        sendSimpleMessage(NetMessageId::Disconnect);
        trace("CS - Disconnect", serverAddress);
        socketReady = false;
        // The player cancelled, so no notice of a lost server is shown.
        endSession(false);
    }
    else
        leaveGame(true);
    if (g_commandSystem)
        g_commandSystem->executeLocal("startFakeGame", true);
}

// The common part of each session end. Callers save before it and may still send afterwards, since
// socket, server address and client id are untouched.
void ClientSystem::dropLocalPlayer()
{
    // Lines held back from a message the session abandons never run against the next game.
    deferredLines.clear();
    playerCovenant.reset();
    // Cleared before the owner releases the object, so the plain pointer does not outlive it.
    localPlayer = nullptr;
    ownedLocalPlayer.reset();
    inGame = false;
    // Without this a later JoinResponse would go on to ReadyToConnect before connectToServer had
    // started the new game.
    sessionStarted = false;
    setState(ClientIdle);
    if (g_gameClient)
    {
        g_gameClient->reset();
        g_gameClient->gameStateReceived = false;
        g_gameClient->firstStatePending = false;
    }
}

void ClientSystem::showNetworkMessage(const std::string& text)
{
    // The text is stored before the menu is pushed, so the menu opens with the new message in
    // place.
    if (g_userVarSystem)
        g_userVarSystem->setString("NetworkMessage", text);
    pushMenu("MultUserMessage");
}
