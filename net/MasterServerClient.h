// The client of the master server that lists internet games. One object for the life of the
// program (g_masterServerClient). Main thread only.
#pragma once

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
    // -1 without an active server, 1 without levels, else the first level's number.
    virtual int currentLevelNumber() const;
    bool isHostingInternetGame() const { return hosting; }
    int lastRegisteredLevel() const { return registeredLevel; }

protected:
    bool hosting = false;     // this machine hosts an internet game
    int registeredLevel = -1; // the level number sent with the last registration
};

extern MasterServerClient* g_masterServerClient;
