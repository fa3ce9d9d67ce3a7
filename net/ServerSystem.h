// The game server's connection handling as the application spine sees it: the server socket,
// starting and ending a game, the per-frame clock and update. One object for the life of the
// program (g_serverSystem). Main thread only.
#pragma once

struct AdventureParams;

// The server's port when nothing else is configured.
constexpr int DefaultServerPort = 26504;

class ServerSystem
{
public:
    ServerSystem() = default;
    virtual ~ServerSystem() = default;

    // Start-up registration and program shutdown (disconnects clients, closes the socket).
    virtual void registerCommands();
    virtual void shutdown();

    // Binds the server socket; 127.0.0.1 only when not multiplayer.
    virtual bool openSocket(bool multiplayer);
    // Opens the socket when needed, starts the Game and flags the server active.
    virtual void startGame(const AdventureParams& params);
    // Drops every client and ends the running Game.
    virtual void endGame();
    // Sends Disconnect to every client and unregisters from the master server.
    virtual void disconnectAll();

    // Per frame: the game clock (unless paused), then one game update per due step.
    virtual void accumulateTime(unsigned elapsedMs, bool paused);
    virtual void update(float frameTime);

    bool isActive() const { return active; }
    bool isSocketOpen() const { return socketOpen; }
    bool isMultiplayer() const { return multiplayer; }

protected:
    bool active = false;      // a game is running
    bool socketOpen = false;  // the server socket is bound
    bool multiplayer = false; // ... for other machines, not only this one
};

extern ServerSystem* g_serverSystem;
