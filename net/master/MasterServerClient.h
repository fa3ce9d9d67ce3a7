// The client of the master server that lists internet games. It logs in (sending a fresh session
// key for the encrypted channel, MasterCipher), keeps the session, asks for the internet servers
// or searches one by name, switches the master server's zones and keeps them in zones.cfg,
// registers the local game server while it is hosted on the internet (again every 120 s) and
// relays a join so that the master server can ask a game server to open a path through its router
// (AssistedJoin, JoinInvite). Requests that expect an answer are resent every 5 s and given up
// after 30 s. Without the master server's public key (MasterServerPublicKey) the client stays
// off: its menus report the master server unavailable.
//
// One object for the life of the program (g_masterServerClient); update runs once per frame
// before the server receives. Main thread only. The body is split by topic: MasterServerClient.cpp
// (session and requests), MasterServerReplies.cpp (answers and commands), MasterServerZones.cpp.
#pragma once

#include "net/master/MasterCipher.h"
#include "net/transport/NetAddress.h"
#include "net/transport/NetSocket.h"

#include <cstdint>
#include <string>
#include <vector>

class BitStream;

enum class MasterSessionState : int32_t
{
    Idle = 0,
    WaitingForLogin = 1,
    LoggedIn = 2,
    Failed = 3
};

// The 4-bit message types of the master server's wire.
enum class MasterMessageType : uint32_t
{
    Login = 0,
    LoginAnswer = 1,
    RegisterGameServer = 2,
    NotLoggedIn = 3,
    ServerListRequest = 4,
    ServerList = 5,
    UnregisterGameServer = 6,
    Logout = 7,
    ZoneChange = 8,
    Acknowledge = 9,
    SearchByName = 10,
    JoinRelay = 11
};

class MasterServerClient
{
public:
    static constexpr uint32_t FrameMark = 2;
    static constexpr float ResendSeconds = 5.0f;
    static constexpr float GiveUpSeconds = 30.0f;
    static constexpr float ListCooldownSeconds = 5.0f;
    static constexpr float SearchCooldownSeconds = 10.0f;
    static constexpr float RegisterSeconds = 120.0f;
    static constexpr int32_t MaxFullRegistrations = 2;
    // The most zones a list may hold (zones.cfg is refused above it).
    static constexpr int32_t MaxZones = 64;
    // Login refusal codes that the client itself uses.
    static constexpr int32_t LoginTimedOut = 4;

    MasterServerClient();
    virtual ~MasterServerClient();
    MasterServerClient(const MasterServerClient&) = delete;
    MasterServerClient& operator=(const MasterServerClient&) = delete;

    // ---- Life.
    // The console commands, the zone list function and variables; the zone list from zones.cfg.
    virtual void registerCommands();
    // Logout, a 100 ms wait, the socket closed, the lists freed.
    virtual void shutdown();
    // Resends, the registration timer, the cool-downs, then every waiting datagram.
    virtual void update(float frameTime);

    // ---- The session (MasterServerClient.cpp).
    void login(bool force, bool quiet);
    void logout();
    // The master server no longer knows the session (its own notice, or the game's
    // NotLoggedIntoMasterServer): with the stream at the session id, a quiet login follows.
    virtual void relogin(BitStream& stream);
    // The master server's address for the game's sessions: AssistedJoin and
    // NotLoggedIntoMasterServer are taken only from it.
    virtual bool isMasterServerAddress(const NetAddress& address) const;
    virtual bool hasSessionId() const { return state == MasterSessionState::LoggedIn && sessionId != -1; }

    // ---- Hosting.
    virtual void startHosting();
    virtual void registerGameServer();
    // The game server is no longer listed: hosting ends.
    virtual void unregisterGameServer();
    // A Join found the game server full: it registers again (at most twice until a place frees),
    // so that the list shows it full.
    virtual void noteServerFull();
    bool isHostingInternetGame() const { return hosting; }
    int lastRegisteredLevel() const { return serverLevel; }
    // The level a listing reports: -1 while no game runs, 1 for a world without levels, else the
    // monster level of the world's first level.
    static int getServerLevel();

    // ---- Requests.
    void requestServerList(bool resend);
    void searchServer(bool resend);
    void requestZones(bool resend);
    virtual void requestJoinInvite(const NetAddress& address, int32_t masterServerId);
    // For menu conditions: no list or search pending and the cool-down over.
    bool canRequestServerList() const { return !isListPending() && listCooldown <= 0.0f; }
    bool canSearch() const { return !isListPending() && searchCooldown <= 0.0f; }
    bool isListEmpty() const { return listEmpty; }

    // ---- Answers (MasterServerReplies.cpp).
    void receive();
    void dispatchMessage(BitStream& stream, const NetAddress& sender);
    void resendPending(float frameTime);
    void handleLoginAnswer(BitStream& stream);
    void handleServerList(BitStream& stream);
    void handleAcknowledge(BitStream& stream);
    // At the game server: the relayed client's address gets a JoinInvite.
    virtual void handleAssistedJoin(BitStream& stream, const NetAddress& sender);
    void showLoginError(int32_t code);
    // A request of that type (2, 4, 8 or 10) once more: a resend or the repeat after a relogin.
    void sendRequestAgain(int32_t type);
    // The console commands.
    void loginCommand();
    void cancelWaitingCommand();

    // ---- The channel.
    // A fresh session key; false (the client stays off) when the library failed.
    bool createSessionCipher();
    void writeSessionKey(BitStream& stream) const { cipher.writeSessionKey(stream); }
    bool encryptLoginBlock(const BitStream& plaintext, BitStream& datagram) const;
    bool encryptBody(const BitStream& plaintext, BitStream& datagram) { return cipher.encryptBody(plaintext, datagram); }
    bool decryptBody(BitStream& datagram, BitStream& out) { return cipher.decryptBody(datagram, out); }
    // The configured public key; empty when none is set.
    std::string getPublicKey() const;

    // ---- Zones (MasterServerZones.cpp).
    void loadZoneList();
    // Applies the zone list block of a login answer and writes zones.cfg. False when the block
    // was damaged or refused (the list is then unchanged).
    bool saveZoneList(BitStream& body);
    // The zone variable brought into range; whether it differs from the session's zone.
    bool isZoneChanged();
    bool needsRelogin();
    void resolveServerAddress();
    std::string getCurrentZoneName() const;
    // The text of zones.cfg for the current list.
    std::string buildZoneFile() const;
    int32_t getZoneCount() const { return static_cast<int32_t>(zoneNames.size()); }
    int32_t getZoneListVersion() const { return zoneListVersion; }
    const std::vector<std::string>& getZoneNames() const { return zoneNames; }
    const std::vector<std::string>& getZoneHosts() const { return zoneHosts; }
    int32_t getSessionZone() const { return sessionZone; }

    // ---- What the tests and menus read.
    MasterSessionState getState() const { return state; }
    int32_t getSessionId() const { return sessionId; }
    int32_t getPending() const { return pending; }
    int32_t getLastRequest() const { return lastRequest; }
    const std::string& getLastError() const { return lastError; }
    const NetAddress& getMasterAddress() const { return masterAddress; }
    const NetSocket& getSocket() const { return socket; }
    int32_t getFullCount() const { return fullCount; }
    float getRegisterTimer() const { return registerTimer; }
    // Datagrams sent, for the tests' count of requests.
    int32_t getSentCount() const { return sentCount; }

protected:
    bool isListPending() const { return pending == 4 || pending == 10; }
    // The frame with its type and identification, the body sealed after it; sent from the socket
    // (the master-server client's, or the game server's or game client's for registrations and
    // relayed joins). False when nothing went out.
    bool sendRequest(MasterMessageType type, const BitStream* body, const NetSocket* from);
    void writeLogin(BitStream& datagram);
    // The client's level as the list request reports it.
    static int32_t getCharacterLevel();
    // Sets up the socket and the cipher once; false when the client must stay off.
    bool setUpSocket();
    int32_t zoneVariable() const;
    void setZoneVariable(int32_t zone);

    NetSocket socket;
    NetAddress masterAddress;
    bool socketReady = false;
    bool unavailable = false; // no key, or the library failed: the client stays off
    bool quiet = false;
    int32_t sessionId = -1;
    uint32_t loginNonce = 0;
    MasterSessionState state = MasterSessionState::Idle;
    int32_t pending = -1;
    float resendTimer = 0.0f;
    float giveUpTimer = 0.0f;
    float listCooldown = 0.0f;
    float searchCooldown = 0.0f;
    bool hosting = false;
    int32_t fullCount = 0;
    float registerTimer = 0.0f;
    int32_t serverLevel = -1;
    int32_t repeatAfterLogin = -1;
    int32_t lastRequest = -1;
    bool listEmpty = false;
    std::string lastError;
    int32_t sentCount = 0;
    MasterCipher cipher{MasterCipher::Side::Client};

    // The zone list.
    int32_t zoneListVersion = 0;
    std::vector<std::string> zoneNames;
    std::vector<std::string> zoneHosts;
    int32_t sessionZone = -1;
};

extern MasterServerClient* g_masterServerClient;
