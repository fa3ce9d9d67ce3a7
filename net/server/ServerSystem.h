// The server side of every game, single-player included: the server socket, the slots of client
// records, the fixed 50 ms game clock that steps the Game, the receive loop and the dispatcher of
// incoming datagrams, the server's user variables and peer commands, the start and end of the
// served game, and the paths by which the Game reaches its players' clients (command lines,
// sounds, forgotten entities) and runs their command lines.
//
// The main loop calls accumulateTime early in each frame (it also receives) and update after the
// client's update (it steps the Game and sends). The answers to the handshake's messages, the
// client input and the state messages are the session's further parts; until they arrive their
// handlers below take the message and do nothing.
//
// One object for the life of the program (g_serverSystem). Main thread only.
#pragma once

#include "core/CommandRecord.h"
#include "core/ResourceHandle.h"
#include "core/UserVarRef.h"
#include "core/WorldPosition.h"
#include "net/server/ServerClient.h"
#include "net/transport/GameMessages.h"
#include "net/transport/NetMessageId.h"
#include "net/transport/NetSocket.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct AdventureParams;
class BitStream;
class Entity;
class EntityBase;

// The server's port when nothing else is configured.
constexpr int DefaultServerPort = 26504;

class ServerSystem
{
public:
    // The game clock's fixed step, and the most game time one frame may simulate.
    static constexpr unsigned StepMs = 50;
    static constexpr unsigned MaxDueMs = 250;
    // Seconds of silence after which a remote client is dropped: after any datagram, and after
    // its ReadyToConnect while it builds the world.
    static constexpr float ClientTimeout = 60.0f;
    static constexpr float ReadyToConnectTimeout = 90.0f;

    ServerSystem() = default;
    virtual ~ServerSystem();
    ServerSystem(const ServerSystem&) = delete;
    ServerSystem& operator=(const ServerSystem&) = delete;

    // ---- Life.
    // The user variables (paused, pausedAuto, n_serverMaxDataRate, ServerName, ServerPassword,
    // ServerMaxPlayers) and the peer commands newWorld, dataRate, lowBand and kick.
    virtual void registerCommands();
    // Disconnects everyone, waits 100 ms for the last datagrams to leave and closes the socket.
    virtual void shutdown();
    // Sets the transport up for local-only play (the in-process queue alone) or for remote
    // clients, and binds the server socket to the PortServer port: 127.0.0.1 only when local,
    // else every address. Changing the mode disconnects everyone first. A socket that cannot be
    // set up ends the program with "Failed to setup networking socket!".
    virtual bool openSocket(bool remote);
    // Opens the socket when needed, starts the Game and flags the server running.
    virtual void startGame(const AdventureParams& params);
    // Ends the served game: the clock back to 0, every client told (remote play) and dropped,
    // the records freed, the Game reset.
    virtual void stopServer();
    // Sends Disconnect to every client, unregisters from the master server, ends a running game
    // and frees every record; the socket stays open.
    virtual void disconnectAll();

    // ---- The clock. Per frame: the real time (unless paused) turns into whole 50 ms steps,
    // always leaving 1 to 50 ms behind and at most five steps a frame, and every waiting datagram
    // is received (also while paused or without a game).
    virtual void accumulateTime(unsigned elapsedMs, bool clientPaused);
    // The clients' timers, then one Game update per due step, then the state messages.
    virtual void update(float frameTime);
    // No game runs; or remote play with more than one player never pauses; else the paused
    // variable (not in adventure mode), pausedAuto, or a lost game that is over.
    bool isPaused();

    bool isRunning() const { return running; }
    bool isListening() const { return listening; }
    bool isRemoteAllowed() const { return remoteAllowed; }
    unsigned getGameTimeMs() const { return gameTimeMs; }
    float getGameTimeSeconds() const { return gameTimeSeconds; }
    unsigned getDueMs() const { return dueMs; }
    unsigned getAccumulatedMs() const { return accumulatedMs; }
    int32_t getStepCount() const { return stepCount; }

    // ---- Receiving.
    // Receives every datagram waiting for the server socket and dispatches it.
    void receive();
    // One datagram: its sender's time-out restarts; dropped ("SR - Unacceptable message %d")
    // unless its id is acceptable from the sender; unscrambled; handed to its handler by id
    // with its name traced; a fragment goes into the sender's assembly and a whole message is
    // dispatched in turn.
    void dispatchMessage(const NetAddress& sender, BitStream& stream);
    // Whether the server takes the id from the sender: everything from a local peer; FindServer,
    // Fragment, AssistedJoin and NotLoggedIntoMasterServer from anyone; only Join from an address
    // without a record; else by the record's state and whether a game runs.
    bool isMessageAcceptable(int32_t id, const NetAddress& sender) const;

    // ---- The handshake (ServerHandshake.cpp), each handler reading its message after the id.
    // FindServer with the value 2 gets the server's name, clients, limit, password flag and
    // level, straight from the socket (not in an adventure).
    virtual void answerFindServer(BitStream& stream, const NetAddress& sender);
    // Join: a wrong version answers 1; a known address gets its record's answer again; a full
    // server answers 3 and a remote client with a wrong password 2; else a record is made (its
    // id drawn from the system's random source) and sent its id and the baselines.
    virtual void handleJoin(BitStream& stream, const NetAddress& sender);
    // An empty ServerPassword lets everyone in, else only the same text.
    bool checkPassword(const std::string& password) const;
    // The record's references go, it is ReadyToConnect and gets the world's settings.
    virtual void handleReadyToConnect(const NetAddress& sender);
    // Connect: a Connected record holding its ConnectResponse gets the kept copy again. Else the
    // upload is read and checked whole (a damaged one is logged and gets no answer), the player
    // covenant and the Player are made, and the ConnectResponse (sound names first on the first
    // Connect, the command lines) is kept and sent; the record is Connected.
    virtual void handleConnect(BitStream& stream, const NetAddress& sender);
    // The record plays; its kept ConnectResponse goes.
    virtual void handleReadyToPlay(const NetAddress& sender);
    // The record's Player leaves the Game (its removal posted), its own covenant is dissolved
    // (a shared one stays), and the record is Joined again.
    virtual void dropPlayer(ServerClient& client);
    // NewWorld with the world's settings to every record, whose references then go.
    void sendNewWorld();
    // A JoinInvite from the game port, so that the client's router lets its Join through.
    void sendJoinInvite(const NetAddress& address);
    // The settings a client regenerates the running world from.
    WorldSettings currentWorldSettings() const;

    // ---- Client input (ServerState.cpp).
    // ClientInput of a playing record: the acknowledgement, then, for a newer sequence number
    // and a Player in the Game, its motion (not while a warp waits), facing, action and flags and
    // its command lines.
    virtual void readClientInput(BitStream& stream, const NetAddress& sender);
    // The acknowledgement and, for a newer sequence number, the command lines without a Player.
    virtual void readOutOfGameClientData(BitStream& stream, const NetAddress& sender);

    // ---- State messages (ServerState.cpp).
    // ServerData to every record whose Player is still in the Game's table.
    virtual void sendServerDataToAll(float frameTime);
    // At the record's interval: its kept first ServerData again until acknowledged, else a fresh
    // one (commands, session, world, entities in view, covenant, player, sounds).
    void sendServerData(ServerClient& client, Player& player, float frameTime);
    // A fresh ServerData for the record under its current sequence number, coded against its
    // references (which take what it holds); its sound events are emptied.
    void writeServerData(ServerClient& client, Player& player, BitStream& out);
    // Entities in the player's view, each followed by its related entities, in table order.
    void buildEntityList(std::vector<Entity*>& list, const ServerClient& client, const Player& player) const;
    // Networked, not owned by another, and strictly inside the send rectangle (a remote
    // low-bandwidth client skips what it may omit), or relevant to the player from afar.
    bool isEntityInView(const Entity& entity, const ServerClient& client, const Player& player) const;
    // Every published sound name's "hnd" line for the record, in index order.
    void sendSoundNamesTo(ServerClient& client);
    // The "hnd %d %s" line of a published name.
    static std::string soundNameLine(int32_t index, const std::string& name);

    // ---- Client records. The first empty slot takes a new record (else it is appended); a
    // removed record is deleted and its slot emptied.
    void addClient(ServerClient* client);
    void removeClient(ServerClient* client);
    const std::vector<ServerClient*>& getClients() const { return clients; }
    // The record whose address equals the sender's (family, port and address); none when none.
    ServerClient* findClientByAddress(const NetAddress& address) const;
    // The record of that name, in any case; none when none.
    ServerClient* findClientByName(std::string_view name) const;
    // The record whose Player is the entity; none when no client controls it.
    ServerClient* findClientOfPlayer(const EntityBase* player) const;
    int32_t countClients() const;
    // ServerMaxPlayers; a value below 1 becomes 1 (the variable too).
    int32_t getMaxPlayers();
    // The name of the client controlling the entity; "" when none.
    std::string getClientName(const EntityBase* player) const;
    // Entity number of the Player of the first record of a local peer; -1 when none.
    int32_t getLocalPlayerIndex() const;
    // The name itself when no record uses it (any case), else with the first free number 2..99
    // appended; the plain name when all are taken.
    std::string makeUniqueClientName(const std::string& requested) const;
    // n_serverMaxDataRate: the most bytes per second any client is sent; 0 when unregistered.
    int32_t getServerMaxDataRate() const;
    const NetSocket& getSocket() const { return socket; }
    const NetAddress& getBroadcastAddress() const { return broadcastAddress; }

    // ---- Sending.
    // A message to the record: its keep-alive restarts; scrambled for a remote peer, in
    // fragments when long. The stream is changed in place. False when it did not go out.
    bool sendToClient(BitStream& stream, ServerClient& client);
    // The id and the record's client id; nothing without a record.
    void sendSimpleMessage(ServerClient* client, NetMessageId id);
    // Each frame before the game steps: Alive to every record silent for 10 s; a remote record
    // silent past its time-out, or one that let its unacknowledged lines or notices pile up,
    // is dropped.
    void updateClientTimers(float frameTime);

    // ---- What the Game sends. A line for every client (also clients without a Player yet).
    void queueCommandForAll(const std::string& line);
    // A sound at a position: the owner's client always hears it; with ownerOnly clear, so does
    // every client whose Player is closer than range. An empty name plays nothing.
    void playSoundAt(const std::string& name, int32_t owner, const WorldPosition& position, float range,
                     float startParameter, bool ownerOnly);
    // An entity left the game: every client that had a reference of it gets a notice.
    void forgetEntity(int32_t entityNumber);
    // Requests the resource of a sound or model name into the handle and publishes the name under
    // its resource index, so that clients can resolve the index they receive; returns the index.
    // A name whose file the assets lack is neither requested nor published (-1): models and sounds
    // arrive with their subsystems, and a missing one is no error of the game's.
    int32_t registerSoundName(const std::string& name, ResourceHandle& handle);
    // The names published so far, by resource index.
    const std::map<int32_t, std::string>& getPublishedNames() const { return publishedNames; }
    // Whether the entity lies in the view of the client's Player (isEntityInView).
    virtual bool isInView(const ServerClient& client, const EntityBase& entity) const;

    // The session block: the world's name, then per client slot its player's entity number,
    // name, destination, health, maximum health, Level and the two skill-tree stats (all empty
    // for an empty slot, and the destination for the receiving client's own player).
    virtual void writeClientRoster(BitStream& stream, const EntityBase* receiver) const;

    // Runs a client's command lines numbered above its last run mark, in order, as that
    // client's own with its Player; a line no command answers logs "Unknown server command - %s".
    void runClientCommands(ServerClient& client, Player* player, const std::vector<QueuedCommand>& lines,
                           int32_t sequence);

    // ---- Peer commands.
    // The issuing record's data rate, and its low-bandwidth mode.
    void dataRateCommand(const CommandArguments& arguments, ServerClient* client, Player* player);
    void lowBandCommand(const CommandArguments& arguments, ServerClient* client, Player* player);
    // A new world for the connected players, from the host's own client only (a remote one is
    // logged and ignored).
    virtual void newWorldCommand(const CommandArguments& arguments, ServerClient* client, Player* player);
    // The host kicks a remote client by name: Disconnect, and its record goes.
    virtual void kickCommand(const CommandArguments& arguments, ServerClient* client, Player* player);

protected:
    // Reads and checks the upload, then makes the player covenant and the Player; false (nothing
    // made) for a damaged upload or a full entity table.
    bool connectPlayer(BitStream& stream, ServerClient& record);
    std::string serverPassword() const;
    // Drops the record's Player and deletes the record.
    void dropClient(ServerClient* client);
    // Every record freed.
    void freeClients();

    bool running = false;       // a game is being served
    bool listening = false;     // the socket has been set up
    bool remoteAllowed = false; // the socket takes remote clients (false: local-only play)
    unsigned gameTimeMs = 0;    // game time since the game started
    float gameTimeSeconds = 0.0f;
    unsigned dueMs = 0;         // game time to simulate in the current frame
    unsigned accumulatedMs = 0; // real time not yet turned into game steps
    int32_t stepCount = 0;      // game steps run since the start
    NetSocket socket;           // bound to the server port
    NetAddress broadcastAddress; // 255.255.255.255 (127.0.0.1 when local-only), port 26503
    std::vector<ServerClient*> clients; // owned client records; an empty slot is null
    std::map<int32_t, std::string> publishedNames; // resource names the clients may be sent
    std::vector<Entity*> entityList; // scratch: the entities in one client's view
    std::map<std::string, ResourceHandle> soundHandles; // the sounds played, held by name

    UserVarRef pausedVar;
    UserVarRef pausedAutoVar;
    UserVarRef maxDataRateVar;
    UserVarRef serverNameVar;
    UserVarRef serverPasswordVar;
    UserVarRef maxPlayersVar;
};

extern ServerSystem* g_serverSystem;
