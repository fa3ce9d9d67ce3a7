// The client's side of a session as the application spine sees it: joining, the per-frame
// receive/update/draw, the client's files and the resume character. One object for the life of
// the program (g_clientSystem). Main thread only.
#pragma once

#include <atomic>

class PlayerClient;

// Connection states the spine tests.
enum ClientState
{
    ClientIdle = 0,
    ClientJoined = 2
};

// Message ids the spine sends through sendSimpleMessage.
constexpr int ClientMessageDisconnect = 11;

class ClientSystem
{
public:
    ClientSystem() = default;
    virtual ~ClientSystem() = default;

    // Start-up registration and program shutdown.
    virtual void registerCommands();
    virtual void shutdown();

    // The three per-frame steps, in this order in the frame.
    virtual void receiveFrame();
    virtual void update(float frameTime);
    // Draws the frame when the window can be drawn, clears the keys pressed this frame after it,
    // and deletes the texture names given back during the turn.
    virtual void draw(float frameTime);
    // Inside the frame: every entity queues its render surfaces, then (in 2-D) its overlay.
    virtual void drawEntities() {}
    virtual void drawEntityOverlays() {}

    // Client files (characters, global covenants, stash, statistics).
    virtual bool loadClientFiles(bool loadedCharacter);
    virtual void saveClientFiles(bool flag);

    // Joining a server.
    virtual void openSocket(bool multiplayer);
    bool isSocketOpen() const { return socketOpen; }
    bool isSocketMultiplayer() const { return socketMultiplayer; }
    virtual void setServerPort(int port);
    virtual void sendJoin();
    virtual void sendReadyToConnect();
    virtual void sendSimpleMessage(int messageId);
    virtual void connectToServer(bool multiplayer, bool joinRemote, bool keepMenus);
    virtual void leaveGame(bool flag);
    // Deletes the local player mirror and related objects and resets the client game.
    virtual void dropMirrors();

    // Pause and the character "resumeGame" picks up.
    virtual bool isPaused() const;
    virtual void clearPause(bool force);
    virtual void rememberResumeCharacter();
    virtual void clearResumeCharacter();

    // Fields the spine reads and writes.
    PlayerClient* localPlayer = nullptr;      // the local player's mirror, null when none
    int state = ClientIdle;                   // connection state
    float joinTimeout = 0.0f;                 // seconds left to join
    std::atomic<bool> startupFinished{false}; // start-up is over; the log (any thread) may buffer
    bool connectionClosed = false;            // the connection was flagged closed
    bool joinRemote = false;                  // set to join a remote server rather than our own

protected:
    bool socketOpen = false;        // the client socket is open
    bool socketMultiplayer = false; // ... and in multiplayer mode
};

extern ClientSystem* g_clientSystem;
