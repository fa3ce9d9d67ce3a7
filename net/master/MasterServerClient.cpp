/*
 * Keeps the game's session with the master server: logging in and out, listing a hosted game, and
 * asking for server lists, zones and join relays. login prepares the socket and session key
 * through setUpSocket and sends that key in the sealed login block; later requests go through
 * sendRequest, which writes the session id and seals the body. The list, search and zone requests
 * set pending, the resend and give-up timers and lastRequest, which relogin notes for after the
 * new login. update has to run regularly, as it counts down the registration and cooldown timers
 * and receives.
 */
#include "net/master/MasterServerClient.h"

#include "core/BitStream.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "net/NetworkSystem.h"
#include "net/server/ServerSystem.h"
#include "net/transport/GameMessages.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <sys/random.h>

MasterServerClient* g_masterServerClient = nullptr;

namespace
{
// The platform code of the login.
constexpr int32_t PlatformLinux = 3;

// A login nonce from the system's generator: it must not be guessable from the game's streams.
uint32_t drawLoginNonce()
{
    uint32_t value = 0;
    if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value))
        logPrint(LogWarning, "Master server: no random login number from the system\n");
    return value;
}
}

MasterServerClient::MasterServerClient() = default;
MasterServerClient::~MasterServerClient() = default;

std::string MasterServerClient::getPublicKey() const
{
    return g_userVarSystem ? g_userVarSystem->getString("MasterServerPublicKey") : std::string();
}

bool MasterServerClient::setUpSocket()
{
    // A finished set-up is reused. A missing public key or session key sets unavailable and later
    // calls fail at once, while a missing network system or a socket that did not open leaves it
    // unset, so the next login tries again.
    if (socketReady)
        return true;
    if (unavailable)
        return false;
    if (getPublicKey().empty())
    {
        unavailable = true;
        logPrint(LogNormal, "Master server: no public key configured, internet games are off\n");
        return false;
    }
    NetworkSystem* network = g_networkSystem;
    if (!network)
        return false;
    network->init();
    socket.bound = NetAddress{};
    network->makeAddress(socket.bound, network->getPort(NetworkSystem::Port::MasterServerClient), false, true);
    if (!network->openSocket(socket, false))
    {
        if (g_platform)
            g_platform->fatalError("Failed to setup networking socket!");
        return false;
    }
    network->drainSocket(socket);
    if (!createSessionCipher())
    {
        unavailable = true;
        return false;
    }
    socketReady = true;
    return true;
}

bool MasterServerClient::createSessionCipher()
{
    return cipher.createSessionKey();
}

bool MasterServerClient::encryptLoginBlock(const BitStream& plaintext, BitStream& datagram) const
{
    return MasterCipher::encryptLoginBlock(getPublicKey(), plaintext, datagram);
}

// Up to the login block the fields are written in the clear and in a fixed order. The nonce
// appears both there and inside the sealed block, so login must have drawn it before this call.
void MasterServerClient::writeLogin(BitStream& datagram)
{
    datagram.setBitPacked(true);
    datagram.writeUInt(32, FrameMark);
    datagram.writeUInt(4, static_cast<uint32_t>(MasterMessageType::Login));
    datagram.writeInt(32, static_cast<int32_t>(loginNonce));
    datagram.writeUInt(32, 1);
    int32_t version = ProtocolVersion;
    if (g_platform && g_platform->expansionPresent())
        version |= ExpansionProtocolBit;
    datagram.writeInt(32, version);
    datagram.writeInt(32, zoneListVersion);
    datagram.writeInt(32, zoneVariable());
    datagram.writeUInt(32, 0);
    // The platform block.
    datagram.writeUInt(32, 1);
    datagram.writeInt(32, PlatformLinux);
    // The login block: the nonce again (the master server ties the key to this login), then the
    // session key and nonce.
    BitStream block;
    block.setBitPacked(true);
    block.writeUInt(32, loginNonce);
    writeSessionKey(block);
    encryptLoginBlock(block, datagram);
}

void MasterServerClient::login(bool force, bool quietLogin)
{
    isZoneChanged();
    if (state == MasterSessionState::LoggedIn)
    {
        // logout sets the state back to Idle, so the code below goes on to a new login. If only
        // the zone changed, a zone request on the running session is enough; with neither, the
        // next check returns unless force is set.
        if (needsRelogin())
            logout();
        else if (isZoneChanged())
        {
            requestZones(false);
            return;
        }
    }
    if (state != MasterSessionState::Idle && !force)
        return;
    if (g_networkSystem)
        g_networkSystem->setLocalOnly(false);
    if (!setUpSocket())
    {
        // Without the channel a login can only fail as a time-out would.
        quiet = quietLogin;
        pending = 0;
        showLoginError(LoginTimedOut);
        return;
    }
    // The game's stream 0 moves as it always did at a login, so that its draws keep their order.
    if (g_randomSystem)
        g_randomSystem->nextState(0);
    loginNonce = drawLoginNonce();
    sessionZone = zoneVariable();
    resolveServerAddress();
    BitStream datagram;
    writeLogin(datagram);
    if (g_networkSystem && g_networkSystem->send(datagram, socket, masterAddress))
        ++sentCount;
    resendTimer = ResendSeconds;
    pending = 0;
    // A forced login leaves the give-up time running, so repeats cannot put off the time-out.
    if (!force)
        giveUpTimer = GiveUpSeconds;
    state = MasterSessionState::WaitingForLogin;
    quiet = quietLogin;
}

void MasterServerClient::logout()
{
    if (state != MasterSessionState::LoggedIn || sessionId == -1)
        return;
    BitStream body;
    body.setBitPacked(true);
    body.writeInt(32, sessionId);
    // Sent before sessionId is cleared, because sendRequest writes the id into the header.
    sendRequest(MasterMessageType::Logout, &body, nullptr);
    state = MasterSessionState::Idle;
    pending = -1;
    sessionId = -1;
}

// A null from means this object's own socket. Hosting and join requests pass the game's sockets
// instead, so that the datagram comes from the port the game itself uses. Without a body only the
// header goes out, unsealed.
bool MasterServerClient::sendRequest(MasterMessageType type, const BitStream* body, const NetSocket* from)
{
    NetworkSystem* network = g_networkSystem;
    if (!network || !socketReady)
        return false;
    BitStream datagram;
    datagram.setBitPacked(true);
    datagram.writeUInt(32, FrameMark);
    datagram.writeUInt(4, static_cast<uint32_t>(type));
    datagram.writeInt(32, sessionId);
    if (body && !encryptBody(*body, datagram))
        return false;
    // A body whose send fails has used up its counter; the receiver accepts the gap, as it only
    // wants a higher number.
    if (!network->send(datagram, from ? *from : socket, masterAddress))
        return false;
    ++sentCount;
    return true;
}

void MasterServerClient::relogin(BitStream& stream)
{
    const int32_t id = stream.readInt(32);
    if (stream.hasFailed() || id != sessionId || state == MasterSessionState::WaitingForLogin)
        return;
    state = MasterSessionState::Idle;
    sessionId = -1;
    // The key has to be made here: login calls setUpSocket, which returns early once the socket is
    // ready and would keep the old key. The state was set to Idle above because an unforced login
    // needs it to go ahead.
    if (!createSessionCipher())
        return;
    repeatAfterLogin = lastRequest;
    login(false, true);
}

bool MasterServerClient::isMasterServerAddress(const NetAddress& address) const
{
    return socketReady && address == masterAddress;
}

void MasterServerClient::startHosting()
{
    hosting = true;
    fullCount = 0;
    registerGameServer();
}

void MasterServerClient::registerGameServer()
{
    // Returning here leaves registerTimer alone. Once it is below zero, update calls again each
    // time it runs until a session id is there.
    if (!hosting || !hasSessionId() || !g_serverSystem || !g_networkSystem)
        return;
    serverLevel = getServerLevel();
    BitStream body;
    body.setBitPacked(true);
    body.writeInt(32, serverLevel);
    body.writeString(g_userVarSystem ? g_userVarSystem->getString("ServerName") : std::string());
    body.writeInt(32, std::max(g_serverSystem->countClients(), 1));
    body.writeInt(32, g_serverSystem->getMaxPlayers());
    body.writeBool(g_userVarSystem && !g_userVarSystem->getString("ServerPassword").empty());
    NetAddress own = g_networkSystem->addressFromText(g_networkSystem->getLocalAddressText(),
                                                      g_serverSystem->getSocket().bound.hostPort());
    NetworkSystem::writeAddress(body, own);
    sendRequest(MasterMessageType::RegisterGameServer, &body, &g_serverSystem->getSocket());
    registerTimer = RegisterSeconds;
    lastRequest = 2;
}

void MasterServerClient::unregisterGameServer()
{
    if (hosting && hasSessionId() && g_serverSystem)
    {
        BitStream body;
        body.setBitPacked(true);
        body.writeInt(32, sessionId);
        sendRequest(MasterMessageType::UnregisterGameServer, &body, &g_serverSystem->getSocket());
    }
    // Cleared even when nothing could be sent; otherwise update would register the game again.
    hosting = false;
    serverLevel = -1;
}

void MasterServerClient::noteServerFull()
{
    // Each notice of a full game registers again at once, up to MaxFullRegistrations times. update
    // sets the count back once a place is free.
    if (!hosting || fullCount >= MaxFullRegistrations)
        return;
    ++fullCount;
    registerGameServer();
}

int MasterServerClient::getServerLevel()
{
    if (!g_game || !g_game->worldRunning || !g_worldServices)
        return -1;
    return g_worldServices->getLevelCount() > 0 ? g_worldServices->getLevelMonsterLevel(0) : 1;
}

int32_t MasterServerClient::getCharacterLevel()
{
    if (g_clientSystem)
        return g_clientSystem->getCharacterLevel();
    return g_userVarSystem ? g_userVarSystem->getInt("ParsedCharacterLevel") : 0;
}

void MasterServerClient::requestServerList(bool resend)
{
    // The list request and the search clear the same server list, so neither starts while one of
    // them (4 or 10) is pending. A resend passes both this check and the cooldown.
    if ((pending == 4 || pending == 10 || listCooldown > 0.0f) && !resend)
        return;
    if (!hasSessionId())
        return;
    BitStream body;
    body.setBitPacked(true);
    body.writeInt(32, getCharacterLevel());
    sendRequest(MasterMessageType::ServerListRequest, &body, nullptr);
    if (g_clientSystem)
        g_clientSystem->clearServerList();
    listCooldown = ListCooldownSeconds;
    resendTimer = ResendSeconds;
    listEmpty = false;
    pending = 4;
    // Only a first request sets the give-up time; repeats run within it.
    if (!resend)
        giveUpTimer = GiveUpSeconds;
    lastRequest = 4;
}

void MasterServerClient::searchServer(bool resend)
{
    if ((pending == 4 || pending == 10 || searchCooldown > 0.0f) && !resend)
        return;
    if (!hasSessionId())
        return;
    BitStream body;
    body.setBitPacked(true);
    body.writeString(g_userVarSystem ? g_userVarSystem->getString("SearchServerName") : std::string());
    sendRequest(MasterMessageType::SearchByName, &body, nullptr);
    if (g_clientSystem)
        g_clientSystem->clearServerList();
    searchCooldown = SearchCooldownSeconds;
    resendTimer = ResendSeconds;
    listEmpty = false;
    pending = 10;
    if (!resend)
        giveUpTimer = GiveUpSeconds;
    lastRequest = 10;
}

void MasterServerClient::requestZones(bool resend)
{
    if (!hasSessionId())
        return;
    // Read again at every repeat, so a zone changed while waiting is the one asked for.
    sessionZone = zoneVariable();
    BitStream body;
    body.setBitPacked(true);
    body.writeInt(32, sessionZone);
    sendRequest(MasterMessageType::ZoneChange, &body, nullptr);
    resendTimer = ResendSeconds;
    pending = 8;
    if (!resend)
        giveUpTimer = GiveUpSeconds;
    lastRequest = 8;
}

// Sent once from the game client's socket: it sets no pending number and no timer, so a lost
// datagram is not repeated from here.
void MasterServerClient::requestJoinInvite(const NetAddress& address, int32_t masterServerId)
{
    if (!hasSessionId() || masterServerId == -1 || !g_clientSystem)
        return;
    BitStream body;
    body.setBitPacked(true);
    NetworkSystem::writeAddress(body, address);
    body.writeInt(32, masterServerId);
    sendRequest(MasterMessageType::JoinRelay, &body, &g_clientSystem->getSocket());
}

void MasterServerClient::update(float frameTime)
{
    resendPending(frameTime);
    if (hosting)
    {
        registerTimer -= frameTime;
        if (registerTimer < 0.0f)
            registerGameServer();
        if (g_serverSystem && g_serverSystem->countClients() < g_serverSystem->getMaxPlayers())
            fullCount = 0;
    }
    if (listCooldown > 0.0f)
        listCooldown -= frameTime;
    if (searchCooldown > 0.0f)
        searchCooldown -= frameTime;
    receive();
}

void MasterServerClient::shutdown()
{
    // The logout needs the open socket, so it comes first, and the pause gives its datagram time
    // to leave before the socket is closed.
    logout();
    if (socketReady && g_platform)
        g_platform->sleep(100);
    // The open flag is tested rather than socketReady, since setUpSocket can open the socket and
    // then fail to make a key.
    if (g_networkSystem && socket.open)
        g_networkSystem->closeSocket(socket);
    socketReady = false;
    zoneNames.clear();
    zoneHosts.clear();
}
