// The client's side of a session: its socket and the server's address, the join handshake with its
// resends, keep-alive and time-outs, the per-frame receive/update/draw with the fixed update steps,
// the ClientInput it sends and the ServerData it applies, the reliable queue of command lines for
// the server, the roster of the session's players, the routing of input events, picking and the
// mappings between the 640 x 480 virtual screen and the world. The local player's client joins its
// own server through the network system's in-process queue and a remote one over UDP; the same
// state machine serves both. One object for the life of the program (g_clientSystem). Main thread
// only.
//
// The body is split by topic: net/ClientSystem.cpp (life, commands and variables),
// net/client/ClientSession.cpp (handshake and session end), ClientFrame.cpp (frame, input and
// state messages), ClientRoster.cpp, ClientInputRouting.cpp and ClientPicking.cpp.
#pragma once

#include "graphics/render/RendererServices.h"
#include "core/ResourceHandle.h"
#include "core/SafePointer.h"
#include "core/UserVarRef.h"
#include "core/Vector2.h"
#include "core/WorldPosition.h"
#include "core/WorldPosition3D.h"
#include "net/transport/CommandBlock.h"
#include "net/transport/DeltaReferences.h"
#include "net/transport/FragmentAssembly.h"
#include "net/transport/NetAddress.h"
#include "net/transport/NetMessageId.h"
#include "net/transport/NetSocket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class BitStream;
class CovenantBase;
class EntityBase;
class EntityClient;
class Hull;
class InventoryBase;
class MessageFieldReader;
class PlayerClient;
class PlayerCovenantClient;
class RenderedEntity;
class SkillTree;
struct ServerSoundEvent;

// Where the client's session stands; it decides which message ids the client accepts.
enum ClientSessionState : int32_t
{
    ClientIdle = 0,
    ClientJoining = 1,              // Join sent
    ClientJoined = 2,               // JoinResponse accepted
    ClientReadyToConnectSent = 3,   // ReadyToConnect sent
    ClientConnecting = 4,           // Connect sent
    ClientConnected = 5,            // ConnectResponse applied, ReadyToPlay sent
    ClientPlaying = 6               // ServerData received
};

// A server of the server list: the address a chosen line joins, the address the first join
// strategies use (with the line, the entry's identity), the line shown and the master server's id
// for it (-1 for a LAN answer).
struct ListedServer
{
    NetAddress firstAddress;
    NetAddress secondAddress;
    std::string line;
    int32_t masterServerId = -1;
};

class ClientSystem
{
public:
    // The fixed update step, and the session's timers in seconds.
    static constexpr float updateStep = 0.05f;
    static constexpr float FirstResendSeconds = 5.0f;
    static constexpr float ResendSeconds = 4.0f;
    static constexpr float KeepAliveSeconds = 10.0f;
    static constexpr float TimeoutSeconds = 60.0f;
    static constexpr float JoinTimeoutSeconds = 90.0f;
    // The entity table the picking walks, and the session roster's most slots.
    static constexpr int32_t EntityTableSize = 4000;
    static constexpr int32_t MaxRosterSlots = 64;
    static constexpr int32_t MaxSharedHandles = 65536;

    ClientSystem();
    virtual ~ClientSystem();
    ClientSystem(const ClientSystem&) = delete;
    ClientSystem& operator=(const ClientSystem&) = delete;

    // ---- Life (ClientSystem.cpp).
    // The console commands, the UI list function and text check, and the user variables.
    virtual void registerCommands();
    // Program end: a multiplayer session is ended with Disconnect, then the socket closes and
    // every container is freed.
    virtual void shutdown();

    // ---- The frame (ClientFrame.cpp), in this order in the main loop.
    // The input layer's step, then the hovered entity and the receive.
    virtual void receiveFrame();
    // The session's timers, the fixed steps of at most updateStep seconds, the ClientInput.
    virtual void update(float frameTime);
    // Draws the frame when the window can be drawn, clears the keys pressed this frame after it,
    // deletes the texture names given back during the turn, and lets sound do its frame's upkeep.
    virtual void draw(float frameTime);
    // Inside the frame: every entity of the client game's table queues its render surfaces, then
    // (in 2-D) draws its overlay (ClientEntityDrawing.cpp).
    virtual void drawEntities();
    virtual void drawEntityOverlays();

    // Client files: the covenant's global inventory and history, the character, the shared stash,
    // the text export, the game log, the explored map and the global statistics. A character that
    // does not load is a new one named by PlayerName with the covenant CovenantName.
    virtual bool loadClientFiles(bool resume);
    virtual void saveClientFiles(bool withExport);

    // ---- The session and its handshake (ClientSession.cpp).
    // Sets the socket up for local-only play (the in-process queue alone) or for a network game,
    // bound to the PortClient port; a socket that cannot be opened ends the program with "Failed
    // to setup networking socket!". Nothing happens when it is ready in the same mode.
    void setUpSocket(bool multiplayer);
    bool isSocketReady() const { return socketReady; }
    bool isSocketMultiplayer() const { return multiplayer; }
    // Starts or continues a session with the chosen server (this machine's unless remote). A
    // background game is the front end's opening-screen game.
    virtual void connectToServer(bool multiplayerSession, bool remoteServer, bool backgroundGame);
    // The server address a remote join goes to (set by the server list or the address entry).
    void setServerAddress(const NetAddress& address) { serverAddress = address; }
    const NetAddress& getServerAddress() const { return serverAddress; }
    void sendJoin(const NetAddress& address, bool remoteServer);
    void retryJoin(int32_t attempt);
    void sendJoinPortSweep(const NetAddress& address, bool remoteServer);
    void sendReadyToConnect();
    void sendConnect(const NetAddress& address, bool resend);
    // Every client send: the keep-alive restarts; scrambled for a remote server, in fragments
    // when long.
    void sendMessage(BitStream& stream, const NetAddress& address);
    // The id and the client id, to the server.
    void sendSimpleMessage(NetMessageId id);
    const NetSocket& getSocket() const { return socket; }

    // Receives every datagram waiting for the client socket and dispatches it.
    void receive();
    // One datagram: the time-out restarts; dropped unless acceptable; unscrambled; handled by id.
    void dispatchMessage(BitStream& stream, const NetAddress& sender);
    bool isMessageAcceptable(int32_t id, const NetAddress& sender) const;
    void handleJoinResponse(BitStream& stream, const NetAddress& sender);
    void handleReadyToConnectResponse(BitStream& stream);
    void handleConnectResponse(BitStream& stream);
    void handleNewWorld(BitStream& stream);

    // The timers, first in the client's update: keep-alive, time-out, then the resend of the
    // current handshake step.
    void updateSession(float dt);
    void updateKeepAlive(float dt);
    // True when the time-out ended the session.
    bool updateTimeout(float dt);

    // The ways a session ends.
    void disconnect(bool sendDisconnect, bool showMessage);
    virtual void leaveGame(bool sendLeaveGame);
    void failJoin(const std::string& message);
    void cancelWaitingForServer();
    void dropLocalPlayer();
    // The spine's name for dropping the game's mirrors between games.
    virtual void dropMirrors() { dropLocalPlayer(); }
    // Sets the user variable NetworkMessage and pushes the menu "MultUserMessage".
    void showNetworkMessage(const std::string& text);

    ClientSessionState getState() const { return state; }
    // The state rule: a new state restarts the state timer at 5 s and the resend count, and
    // pauses the resends in Joined and Playing. Idle is set directly.
    void setState(ClientSessionState newState);
    virtual bool isMultiplayerSession() const { return multiplayer && state > ClientIdle; }
    bool hasJoinedGame() const;
    bool isRemote() const { return remote; }
    bool isInGame() const { return inGame; }
    bool isSessionStarted() const { return sessionStarted; }
    uint32_t getClientId() const { return clientId; }
    float getTimeoutTimer() const { return timeoutTimer; }
    float getStateTimer() const { return stateTimer; }
    int32_t getResendCount() const { return resendCount; }
    int32_t getLastServerSequence() const { return lastServerSequence; }
    int32_t getLastCommandNumber() const { return lastCommandNumber; }
    int32_t getClientSequence() const { return clientSequence; }
    int32_t getLastServerAcknowledgement() const { return lastServerAcknowledgement; }
    // ---- The server list and the LAN search (ClientServerList.cpp).
    // The first entry whose first or second address is that address; null for none.
    const ListedServer* findListedServer(const NetAddress& address) const;
    int32_t getServerListMasterId(const NetAddress& address) const;
    NetAddress getServerListFirstAddress(const NetAddress& address) const;
    NetAddress getServerListSecondAddress(const NetAddress& address) const;
    const std::vector<ListedServer>& getServerList() const { return serverList; }
    void clearServerList();
    // FindServer to the broadcast address (FindServerAddress, "address:port", when the tests set it).
    void sendFindServer();
    void handleFindServerResponse(BitStream& stream, const NetAddress& sender);
    // The line "%s - %d / %d" with the level difference and the password mark; added unless an
    // entry with the same line and second address exists.
    void formatServerListLine(const NetAddress& firstAddress, const NetAddress& secondAddress,
                              const std::string& name, int32_t players, int32_t maxPlayers, bool password,
                              int32_t masterServerId, int32_t level);
    // The local player's level, else ParsedCharacterLevel.
    int32_t getCharacterLevel() const;
    // The menus' commands and checks.
    void findLocalServers();
    void setServerAddressFromList();
    void setServerAddressFromIPAddress();
    void joinServer();
    void joinServerByIP();
    bool verifyIpAddress();
    // The front end's background game runs (LAN answers are let in then).
    virtual bool isBackgroundGame() const;

    // ---- ClientInput, the command queue and ServerData (ClientFrame.cpp).
    void sendClientInput(float dt);
    void resetSendTimer();
    float getSendTimer() const { return sendTimer; }
    // The line rides in every ClientInput from the next one on until the server acknowledges it.
    void queueServerCommand(const std::string& line);
    const std::vector<QueuedCommand>& getCommandQueue() const { return commandQueue; }
    void writeCommandBlock(BitStream& stream) const;
    void dropAcknowledgedCommands(int32_t acknowledged);
    void readServerData(BitStream& stream, const NetAddress& sender);
    void readOutOfGameServerData(BitStream& stream, const NetAddress& sender);
    // Runs the lines numbered above the last command number (deferred ones wait for the end of
    // the message).
    void runServerCommands(const std::vector<QueuedCommand>& lines);
    void runDeferredCommands();
    void playSoundEvents(const std::vector<ServerSoundEvent>& events);
    // The delta references of the blocks the server sends (and of the ClientInput).
    DeltaReferences& getReferences() { return references; }
    DeltaMessage* getReference(int32_t kind, int32_t entity) const { return references.find(kind, entity); }
    void storeReference(std::unique_ptr<DeltaMessage> message, int32_t kind, int32_t entity);
    void removeReference(int32_t kind, int32_t entity);
    // "hnd": a resource the server names by index. Refused (logged) unless the name is a relative
    // sound or model name inside the asset folders and the index lies below MaxSharedHandles.
    bool setSharedHandle(int32_t index, const std::string& name);
    std::string getSharedHandleName(int32_t index) const;
    int32_t getCurrentZone() const { return currentZone; }

    // ---- The session roster (ClientRoster.cpp).
    // The world's name, then per slot: entity, name, zone, x, y, health, maximum health, level and
    // the two skill trees. False for a damaged block (the roster is then left as it was).
    bool readSessionBlock(BitStream& stream);
    virtual int32_t getSessionSlotCount() const { return static_cast<int32_t>(roster.slots.size()); }
    virtual int32_t getSessionPlayerCount() const;
    virtual int32_t getSessionEntityNumber(int32_t slot) const;
    virtual std::string getPlayerName(int32_t slot) const;
    virtual int32_t getSessionPlayerLevel(int32_t slot) const;
    int32_t getSessionPlayerHealth(int32_t slot) const;
    int32_t getSessionPlayerMaxHealth(int32_t slot) const;
    virtual WorldPosition getPlayerPosition(int32_t slot) const;
    virtual std::string getSessionPlayerZoneName(int32_t slot) const;
    virtual std::string getSessionPlayerNameByEntity(int32_t entityNumber) const;
    const std::string& getSessionText() const { return roster.text; }
    // The slot of the session player an entity is; -1 outside a multiplayer session.
    virtual int32_t findPlayerSlot(const EntityBase* entity) const;
    bool isSessionPlayer(const EntityBase* entity) const { return findPlayerSlot(entity) != -1; }
    void getSessionPlayerLabel(const EntityBase* entity, bool withName, bool withLevelAndClass,
                               std::string& text) const;
    // Per slot: "  ", the name (shown as typed), " (" its zone ")" when the roster knows its zone.
    void appendSessionPlayerLines(std::string& text) const;
    void appendServerPlayersText(std::string& text) const;
    // The health and maximum health of a slot; false (both untouched) outside the roster.
    virtual bool getNetworkClientHealth(int32_t slot, int32_t& health, int32_t& maxHealth) const;

    // ---- Input (ClientInputRouting.cpp). The input layer's lines ("keyPress", "buttonPress",
    // "joystickButtonPress", "mouseScrollUp", "mouseScrollDown") land here; each offers the event
    // in turn to the capturing handlers, the UI, the editors, the maps and the local player. True
    // when something took it.
    bool routeKey(int key, bool down, bool repeat);
    bool routeButton(int button, bool down, int x, int y);
    bool routeJoystickButton(int button, bool down, bool repeat);
    bool routeScroll(int direction);
    // Whether the key, mouse button or pad button bound to an action (by its name, or by its
    // code; else a key name or code below 256) is held, or went down this frame when asked.
    bool isVirtualKeyDown(const std::string& name, bool pressedThisFrame) const;
    bool isVirtualKeyIndexDown(int32_t code) const;

    // ---- Picking and projection (ClientPicking.cpp).
    virtual CameraFacts getCamera() const;
    Vector2 getPickRay(float x, float y, bool flat) const;
    WorldPosition screenToWorld(float x, float y, bool flat) const;
    WorldPosition screenToWorldFrom(const WorldPosition& origin, float x, float y) const;
    virtual Vector2 worldToScreen(const WorldPosition& position, bool applyZoom = true, bool flat = false) const;
    Vector2 projectPosition(const WorldPosition3D& position, bool applyZoom = true) const;
    // The entity's rectangle on the virtual screen: (left, top) and (right, bottom).
    virtual void getEntityScreenRect(const EntityClient& entity, Vector2& topLeft, Vector2& bottomRight) const;
    virtual EntityClient* pickEntityAt(float x, float y, const EntityBase* excluded, bool allowDead) const;
    EntityClient* findNearestAttackableAt(float x, float y, bool skipProjectiles) const;
    void updateHoveredEntity();
    EntityBase* getHoveredEntity() const;
    // The entity under the pointer that the player may pick.
    virtual EntityBase* pickEntityAtPointer();
    virtual WorldPosition getViewPosition() const;
    WorldPosition3D getCameraPosition() const { return getCamera().eye; }

    // What the UI reads of the client's game: the local player's entity, its target (or with the
    // flag the entity under the pointer), a party member, the player's covenant and its index.
    virtual EntityBase* getLocalPlayerEntity();
    virtual EntityBase* getTargetEntity(bool orHovered);
    virtual EntityBase* getPartyMemberEntity(int32_t index);
    virtual CovenantBase* getPlayerCovenant();
    virtual int32_t getPlayerCovenantIndex() const;
    // The client entity of a number (the local player itself first when asked), null for none.
    virtual RenderedEntity* getEntity(int32_t number, bool preferLocal);
    // The CharacterClass index of the local player, -1 before a character is chosen.
    virtual int32_t getLocalPlayerClass() const { return -1; }
    // The inventory the client keeps for a stash that is not the player's, and an entity's hull:
    // none while no game is mirrored.
    virtual InventoryBase* getOtherStashInventory() { return nullptr; }
    virtual const Hull* getHullOf(const EntityBase* entity) const;
    // Whether the entity takes an item the player forces on it (its covenant's stance decides).
    virtual bool acceptsForceUse(const EntityBase* /*entity*/) const { return false; }

    // ---- Pause, client files and the front end's commands (ClientFiles.cpp, ClientFrontEnd.cpp).
    // Whether the client's game stands still: never in a shared multiplayer game; pausedAuto; paused
    // outside the background game; the game's own reason; an inactive window with
    // pauseWhenInactive.
    virtual bool isPaused() const;
    // A pausing menu is shown: while in a game, the user variable pausedAuto becomes "1".
    virtual void setAutoPause();
    virtual void clearAutoPause(bool force);
    // The character "resumeGame" picks up, with its level, class and challenge modes.
    virtual void setResumeInfo();
    virtual void clearResumeInfo();
    // The fake player of the character-creation screens and the skill tree its menu has chosen.
    void buildFakePlayer();
    void setFakePlayerClass(const std::string& className);
    void updateFakePlayer();
    void deleteFakePlayer();
    const SkillTree* getChosenSkillTree() const;
    void setPlayerChosenHybridTree();
    void setDefaultPlayerChosenHybridTree();
    // The debug console or a keyboard-taking widget of a shown menu is active.
    bool isTextInputActive() const;
    void zoom(float change);
    void pasteToUserVar(const std::string& variableName);

    // The spine's save of the running game (saveCurrentGame without export), called where a
    // session ends; set by the application.
    std::function<void()> saveRunningGame;

    // Fields the spine reads and writes.
    PlayerClient* localPlayer = nullptr;                  // the local player, null when none
    std::unique_ptr<PlayerClient> ownedLocalPlayer;       // ... when the client made it
    std::unique_ptr<PlayerCovenantClient> playerCovenant; // its covenant, null when none
    std::atomic<bool> startupFinished{false}; // start-up is over; the log (any thread) may buffer

    // Routing targets, set and cleared by their owners: a handler that takes every click while
    // set (whatever it answers), one offered every key first, and the widget that holds the
    // focus (it gets clicks before the menus, so that a held button's release reaches it).
    std::function<bool(int button, bool down, int x, int y)> buttonCapture;
    std::function<bool(int key, bool down, bool repeat)> keyCapture;
    SafePointer capturedWidget;

protected:
    // The roster: the session text and one record per player slot of the server.
    struct RosterSlot
    {
        int32_t entity = -1;
        std::string name;
        WorldPosition position;
        int32_t health = 0;
        int32_t maxHealth = 0;
        int32_t level = 0;
        int32_t skillTree1 = 0;
        int32_t skillTree2 = 0;
    };
    struct Roster
    {
        std::string text;
        std::vector<RosterSlot> slots;
        std::vector<int32_t> entities; // the slots' entity numbers, for the count
    };
    struct SharedHandle
    {
        ResourceHandle handle; // none for an entry never named
        std::string name;
    };

    // The message readers of ClientFrame.cpp.
    void readWorldSettings(BitStream& stream, bool withThirdSeed, int32_t& secretSeed, bool& secretChanged);
    void executeServerLine(const std::string& line);
    // The part ServerData and OutOfGameServerData share: the acknowledgement, the sequence check,
    // the server's lines and the session block. False when the message ends there (damaged, or
    // not newer than the last one applied).
    bool readSessionPart(MessageFieldReader& reader, const NetAddress& sender);
    // The session's players: the local player's own slot reports the view position.
    const RosterSlot* rosterSlot(int32_t slot) const;
    bool isPickCandidate(const EntityClient& entity, const EntityBase* excluded, bool allowDead) const;
    // Shows the main menu and clears remote, state and multiplayer: the common end of a session.
    void endSession(bool showServerDisconnect);

    // The socket and the server.
    NetSocket socket;
    bool socketReady = false;
    bool multiplayer = false;
    bool remote = false;
    NetAddress serverAddress;
    NetAddress broadcastAddress;

    // The state machine and its timers.
    ClientSessionState state = ClientIdle;
    float stateTimer = FirstResendSeconds;
    bool resendPaused = true;
    int32_t resendCount = 0;
    float keepAliveTimer = KeepAliveSeconds;
    float timeoutTimer = TimeoutSeconds;
    uint32_t clientId = 0;
    bool sessionStarted = false;
    bool inGame = false;
    bool backgroundGame = false;
    int32_t lastServerSequence = -1;
    int32_t lastCommandNumber = -1;
    int32_t lastServerAcknowledgement = -1;
    int32_t clientSequence = 0;
    int32_t currentZone = -1;
    // The level count of a world this client made again from a server's description, until its
    // secret levels are made (-1 when none is waiting): the next third seed makes them even when
    // it equals the seed they were last made from.
    int32_t levelsBeforeSecretLevels = -1;
    FragmentAssembly fragments;
    DeltaReferences references;

    // The frame's data.
    std::vector<QueuedCommand> commandQueue;
    std::vector<std::string> deferredLines;
    std::vector<SharedHandle> sharedHandles;
    float sendTimer = 0.0f;
    Roster roster;
    SafePointer hoveredEntity;

    // The data rate and bandwidth mode the server was last told of (-1 before the first frame).
    int32_t sentDataRate = -1;
    int32_t sentLowBandwidth = -1;
    // m_maxThreshold: applied at registration and after a change at the next drawn frame.
    void applyMemoryThreshold();
    int32_t appliedThreshold = -1;

    // The server list, and its entries by second address (a repeated answer is found without a
    // scan of the list).
    void registerServerListCommands();
    std::vector<ListedServer> serverList;
    std::unordered_multimap<uint64_t, size_t> serverListIndex;

    void registerFrontEndCommands();
    // The client objects the files are read into (the tests give their own).
    virtual std::unique_ptr<PlayerClient> makePlayerClient() const;
    virtual std::unique_ptr<PlayerCovenantClient> makePlayerCovenant() const;
    // The local player, when it is the fake one.
    PlayerClient* fakePlayer() const;

    // The client's user variables.
    UserVarRef sendFrameRateVar;
    UserVarRef recvDataRateVar;
    UserVarRef lowBandwidthVar;
    UserVarRef pausedVar;
    UserVarRef pausedAutoVar;
    UserVarRef pauseWhenInactiveVar;
    UserVarRef maxThresholdVar;
};

extern ClientSystem* g_clientSystem;
