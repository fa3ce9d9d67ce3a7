// The client of the master server that lists internet games. One object for the life of the
// program (g_masterServerClient). Main thread only.
#pragma once

#include <cstdint>
#include <string>

class BitStream;
struct NetAddress;

class MasterServerClient
{
public:
    MasterServerClient() = default;
    virtual ~MasterServerClient() = default;

    virtual void registerCommands();
    virtual void shutdown();
    // Per-frame receive and resend.
    virtual void update(float frameTime);

    // Flags this machine as hosting an internet game and registers the game server.
    virtual void hostInternetGame();
    virtual void registerGameServer();
    // The game server is no longer listed: hosting ends and no level is reported.
    virtual void unregisterGameServer();
    // What the master server sends the game server: a relayed client asking to join, and a
    // session it no longer knows. The master server's channel answers them.
    virtual void handleAssistedJoin(BitStream& /*stream*/, const NetAddress& /*sender*/) {}
    virtual void relogin() {}
    // What a client's resent Join asks: whether this client is logged in with its own id, the
    // master server's relay of a join to a listed server, and whether an address is the master
    // server's. Not logged in, nothing relayed and no address until the channel exists.
    virtual bool hasSessionId() const { return false; }
    virtual void requestJoinInvite(const NetAddress& /*address*/, uint32_t /*masterServerId*/) {}
    virtual bool isMasterServerAddress(const NetAddress& /*address*/) const { return false; }
    // The level a listing reports: -1 while no game runs, 1 for a world without levels, else the
    // monster level of the world's first level.
    static int getServerLevel();
    bool isHostingInternetGame() const { return hosting; }
    // The server list's requests: more servers, or a search, may be asked while the client is in
    // neither of its busy states and the request's wait has run out.
    bool canRequestMoreServers() const { return busyState == 0 && moreServersWait <= 0.0f; }
    bool canSearchForServer() const { return busyState == 0 && searchWait <= 0.0f; }
    bool hasFoundNoServers() const { return noServersFound; }
    // The chosen zone's name, "Zone_None" when none is chosen.
    std::string getZoneName() const { return zoneName.empty() ? std::string("Zone_None") : zoneName; }
    int lastRegisteredLevel() const { return registeredLevel; }

protected:
    bool hosting = false;     // this machine hosts an internet game
    int registeredLevel = -1; // the level number sent with the last registration
    int busyState = 0;           // 0 idle; else waiting for the server list or a search
    float moreServersWait = 0.0f; // seconds before more servers may be asked for
    float searchWait = 0.0f;      // seconds before the next search
    bool noServersFound = false;  // the last list came back empty
    std::string zoneName;         // the chosen zone, "" for none
};

extern MasterServerClient* g_masterServerClient;
