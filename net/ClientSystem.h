// The client's side of a session as the application spine sees it: its socket and the server's
// address, joining, the per-frame receive/update/draw, the client's files and the resume
// character. One object for the life of the program (g_clientSystem). Main thread only.
#pragma once

#include "core/SafePointer.h"
#include "core/Vector2.h"
#include "core/WorldPosition.h"
#include "core/WorldPosition3D.h"
#include "net/transport/FragmentAssembly.h"
#include "net/transport/NetAddress.h"
#include "net/transport/NetSocket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BitStream;
class CovenantBase;
class EntityBase;
class Hull;
class InventoryBase;
class PlayerClient;
class RenderedEntity;

// Where the client's session stands; it decides which message ids the client accepts.
enum ClientSessionState
{
    ClientIdle = 0,
    ClientJoining = 1,
    ClientJoined = 2,
    ClientReadyToConnectSent = 3,
    ClientConnecting = 4,
    ClientConnected = 5,
    ClientPlaying = 6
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

    // The three per-frame steps, in this order in the frame; the receive runs the input system's
    // update first. update cuts the frame into steps of at most updateStep seconds: each step that
    // is not paused empties the light list, and every step advances the effects (which stand still
    // while paused unless a menu shows a model).
    virtual void receiveFrame();
    virtual void update(float frameTime);
    static constexpr float updateStep = 0.05f;
    // Draws the frame when the window can be drawn, clears the keys pressed this frame after it,
    // deletes the texture names given back during the turn, and lets sound do its frame's upkeep.
    virtual void draw(float frameTime);
    // Inside the frame: every entity queues its render surfaces, then (in 2-D) its overlay.
    virtual void drawEntities() {}
    virtual void drawEntityOverlays() {}

    // Client files (characters, global covenants, stash, statistics).
    virtual bool loadClientFiles(bool loadedCharacter);
    virtual void saveClientFiles(bool flag);

    // Joining a server. The socket is set up for local-only play (the in-process queue alone) or
    // for a network game, bound to the PortClient port (127.0.0.1 only when not multiplayer, else
    // every address); a socket that cannot be set up ends the program with "Failed to setup
    // networking socket!".
    virtual void openSocket(bool multiplayer);
    bool isSocketOpen() const { return socketOpen; }
    bool isSocketMultiplayer() const { return socketMultiplayer; }
    // The server becomes this machine on the port.
    virtual void setServerPort(int port);
    // Join to the server (marked local unless joining a remote one); the session is Joining.
    virtual void sendJoin();
    // ReadyToConnect with the client id; the session is ReadyToConnectSent.
    virtual void sendReadyToConnect();
    // The message id and the client id, to the server.
    virtual void sendSimpleMessage(int messageId);
    // Every client send: scrambled for a remote server, in fragments when long (the transport's
    // rule).
    void sendMessage(BitStream& stream, const NetAddress& address);
    const NetAddress& getServerAddress() const { return serverAddress; }
    const NetSocket& getSocket() const { return socket; }

    // Receives every datagram waiting for the client socket and dispatches it.
    void receive();
    // One datagram: dropped unless its id is acceptable, unscrambled, a fragment put into the
    // fragment buffer (a whole message is dispatched in turn), and the message's name traced
    // ("CR - JoinResponse"). The handshake's and the game's handlers come with the session.
    void dispatchMessage(const NetAddress& sender, BitStream& stream);
    // Whether the client takes the id from the sender: everything from a local peer; Fragment and
    // NotLoggedIntoMasterServer from anyone; any other id but FindServerResponse only from the
    // server's IPv4 address (any port); then by the session's state.
    bool isMessageAcceptable(int32_t id, const NetAddress& sender) const;
    virtual void connectToServer(bool multiplayer, bool joinRemote, bool keepMenus);
    virtual void leaveGame(bool flag);
    // Deletes the local player mirror and related objects and resets the client game.
    virtual void dropMirrors();

    // Input. The input layer's lines ("keyPress", "buttonPress", "joystickButtonPress",
    // "mouseScrollUp", "mouseScrollDown", registered by registerCommands) land here; each offers
    // the event in turn to the capturing handlers, the debug console and the UI, and the first
    // that takes it ends the routing. True when something took it.
    bool routeKey(int key, bool down, bool repeat);
    bool routeButton(int button, bool down, int x, int y);
    bool routeJoystickButton(int button, bool down, bool repeat);
    bool routeScroll(int direction);

    // What the UI reads of the client's game, neutral while no game is mirrored: the local
    // player's entity, the target (or with the flag the entity under the pointer), a party
    // member, the player's covenant and its index, and the virtual-screen point of a world
    // position.
    virtual EntityBase* getLocalPlayerEntity() { return nullptr; }
    virtual EntityBase* getTargetEntity(bool /*withHovered*/) { return nullptr; }
    virtual EntityBase* getPartyMemberEntity(int32_t /*index*/) { return nullptr; }
    virtual CovenantBase* getPlayerCovenant() { return nullptr; }
    virtual int32_t getPlayerCovenantIndex() const { return -1; }
    virtual Vector2 worldToScreen(const WorldPosition& /*position*/) { return {}; }
    // The session's players, by their place in the session's list, as the interface reads
    // them; none while no session is mirrored. A place outside the list gives -1, "" or 0.
    virtual bool isNetworkSession() const { return false; }
    virtual int32_t getSessionPlayerCount() const { return 0; }
    // The entity number of the session player in a place.
    virtual int32_t getSessionPlayer(int32_t /*place*/) const { return -1; }
    virtual std::string getPlayerName(int32_t /*place*/) const { return std::string(); }
    virtual int32_t getPlayerLevel(int32_t /*place*/) const { return 0; }
    // The display name of the level where that player is; "" while its level is not known.
    virtual std::string getPlayerLocationName(int32_t /*place*/) const { return std::string(); }
    // The name of the session player with that entity number; "" for -1 or none.
    virtual std::string getPlayerNameByEntity(int32_t /*entityNumber*/) const { return std::string(); }
    // Where the server last said the session player in a place stands (zone -1 when unknown).
    virtual WorldPosition getPlayerPosition(int32_t /*place*/) const { return {}; }
    // For every session player: "  ", its name (shown as typed), " (" its location ")" when the
    // location is known, and "\n".
    void appendPlayerList(std::string& out) const;
    // The CharacterClass index of the local player, -1 before a character is chosen.
    virtual int32_t getLocalPlayerClass() const { return -1; }
    // The health and maximum health the client keeps of the network client at an index; false
    // (both untouched) without one.
    virtual bool getNetworkClientHealth(int32_t /*index*/, int32_t& /*health*/, int32_t& /*maxHealth*/) const
    {
        return false;
    }
    // The virtual-screen point of a world position through the renderer's view and projection.
    Vector2 projectPosition(const WorldPosition3D& position) const;
    // The front end's background game runs (LAN answers are let in then).
    virtual bool isBackgroundGame() const { return false; }
    // The entity under the pointer that the player may pick (the player's pick filter), the slot
    // of another player of the game that an entity is (-1 for none), the inventory the client keeps
    // for a stash that is not the player's, and an entity's hull: none while no game is mirrored.
    virtual EntityBase* pickEntityAtPointer() { return nullptr; }
    virtual int32_t findPlayerSlot(const EntityBase* /*entity*/) const { return -1; }
    virtual InventoryBase* getOtherStashInventory() { return nullptr; }
    virtual const Hull* getHullOf(const EntityBase* /*entity*/) const { return nullptr; }
    // Whether the entity takes an item the player forces on it (its covenant's stance decides).
    virtual bool acceptsForceUse(const EntityBase* /*entity*/) const { return false; }

    // The command lines for the server, in the order queued; the session sends them with its next
    // state packet and empties the list.
    void queueServerCommand(const std::string& line) { serverCommands.push_back(line); }
    std::vector<std::string> serverCommands;

    // Where the game is seen and heard from: the local player's position while a game is shown
    // and the level editor is closed, else zone -1 (the camera's target, the zone the scene draws,
    // the listener). The client entity of an id (the local player's checked first when asked), null
    // for none. Neutral without a game.
    virtual WorldPosition getViewPosition() const { return {}; }
    virtual RenderedEntity* findEntity(int32_t /*id*/, bool /*localPlayerFirst*/) { return nullptr; }

    // Whether the key, mouse button or pad button bound to a key binding (by its name, or by its
    // code; a code below 256 is a key) is held (mode 0) or went down this frame (mode 1); false
    // for an unknown binding and without the input system.
    bool isVirtualKeyDown(const std::string& name, int mode) const;
    bool isVirtualKeyIndexDown(int32_t code, int mode = 0) const;

    // Pause and the character "resumeGame" picks up.
    virtual bool isPaused() const;
    // A pausing menu is shown: while connected, the user variable pausedAuto becomes "1".
    virtual void requestAutoPause();
    virtual void clearPause(bool force);
    virtual void rememberResumeCharacter();
    virtual void clearResumeCharacter();

    // Fields the spine reads and writes.
    PlayerClient* localPlayer = nullptr;      // the local player's mirror, null when none
    int state = ClientIdle;                   // a ClientSessionState
    uint32_t clientId = 0;                    // assigned by the server's JoinResponse
    float joinTimeout = 0.0f;                 // seconds left to join
    std::atomic<bool> startupFinished{false}; // start-up is over; the log (any thread) may buffer
    bool connectionClosed = false;            // the connection was flagged closed
    bool joinRemote = false;                  // set to join a remote server rather than our own
    bool connected = false;                   // connected to a game's server

    // Routing targets, set and cleared by their owners: a handler that takes every click while
    // set (whatever it answers), one offered every key first, and the widget that holds the
    // input (it gets clicks before the menus, so that a held button's release reaches it).
    std::function<bool(int button, bool down, int x, int y)> buttonCapture;
    std::function<bool(int key, bool down, bool repeat)> keyCapture;
    SafePointer capturedWidget;

protected:
    bool socketOpen = false;        // the client socket is open
    bool socketMultiplayer = false; // ... and in multiplayer mode
    NetSocket socket;               // bound to the client port
    NetAddress serverAddress;       // the server; family 1 marks this process's own
    FragmentAssembly fragments;     // the long message being put together
};

extern ClientSystem* g_clientSystem;
