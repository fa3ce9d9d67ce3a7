// The game server's connection handling: the server socket, the client records, starting and
// ending a game, the per-frame clock and update, and the paths by which the Game reaches its
// players' clients (command lines, sounds, forgotten entities) and runs their command lines.
// One object for the life of the program (g_serverSystem). Main thread only.
#pragma once

#include "core/WorldPosition.h"
#include "net/ServerClient.h"
#include "net/transport/NetSocket.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct AdventureParams;
class BitStream;
class EntityBase;
class ResourceHandle;

// The server's port when nothing else is configured.
constexpr int DefaultServerPort = 26504;

class ServerSystem
{
public:
    ServerSystem() = default;
    virtual ~ServerSystem();
    ServerSystem(const ServerSystem&) = delete;
    ServerSystem& operator=(const ServerSystem&) = delete;

    // Start-up registration and program shutdown (disconnects clients, closes the socket).
    virtual void registerCommands();
    virtual void shutdown();

    // Sets the transport up for local-only play (the in-process queue alone) or for remote
    // clients, and binds the server socket to the PortServer port: 127.0.0.1 only when not
    // multiplayer, else every address. A socket that cannot be set up ends the program with
    // "Failed to setup networking socket!".
    virtual bool openSocket(bool multiplayer);
    // Opens the socket when needed, starts the Game and flags the server active.
    virtual void startGame(const AdventureParams& params);
    // Drops every client and ends the running Game.
    virtual void endGame();
    // Sends Disconnect to every client and unregisters from the master server.
    virtual void disconnectAll();

    // Per frame: every waiting datagram is received, then the game clock (unless paused) and one
    // game update per due step.
    virtual void accumulateTime(unsigned elapsedMs, bool paused);
    // Receives every datagram waiting for the server socket and dispatches it.
    void receive();
    // One datagram: dropped unless its id is acceptable from the sender, unscrambled, a fragment
    // put into the sender's assembly (a whole message is dispatched in turn), and the message's
    // name traced ("SR - Join"). The handshake's and the game's handlers come with the session.
    void dispatchMessage(const NetAddress& sender, BitStream& stream);
    // Whether the server takes the id from the sender: everything from a local peer; FindServer,
    // Fragment, AssistedJoin and NotLoggedIntoMasterServer from anyone; only Join from an address
    // without a record; else by the record's state and whether a game runs.
    bool isMessageAcceptable(int32_t id, const NetAddress& sender) const;
    virtual void update(float frameTime);

    bool isActive() const { return active; }
    bool isSocketOpen() const { return socketOpen; }
    bool isMultiplayer() const { return multiplayer; }

    // Client records: the first empty slot takes a new record (else it is appended); a removed
    // record is deleted and its slot emptied.
    void addClient(ServerClient* client);
    void removeClient(ServerClient* client);
    const std::vector<ServerClient*>& getClients() const { return clients; }
    // The record whose address equals the sender's (family, port and address); none when none.
    ServerClient* findClientByAddress(const NetAddress& address) const;
    const NetSocket& getSocket() const { return socket; }
    // The record whose Player is the entity; none when no client controls it.
    ServerClient* findClientOfPlayer(const EntityBase* player) const;
    // The name of the client controlling the entity; "" when none.
    std::string getClientName(const EntityBase* player) const;
    // Entity number of the Player of the first local client; -1 when none.
    int32_t getLocalPlayerIndex() const;

    // What the Game sends. A line for every client (also clients without a Player yet).
    void queueCommandForAll(const std::string& line);
    // A sound at a position: the owner's client always hears it; with ownerOnly clear, so does
    // every client whose Player is closer than range. An empty name plays nothing.
    void playSoundAt(const std::string& name, int32_t owner, const WorldPosition& position, float range,
                     float startParameter, bool ownerOnly);
    // Every client is told to forget an entity number that left the game.
    void forgetEntity(int32_t entityNumber);
    // Requests the resource of a sound or model name into the handle and publishes the name under
    // its resource index, so that clients can resolve the index they receive; returns the index.
    // A name whose file the assets lack is neither requested nor published (-1): models and sounds
    // arrive with their subsystems, and a missing one is no error of the game's.
    int32_t registerSoundName(const std::string& name, ResourceHandle& handle);
    // The names published so far, by resource index.
    const std::map<int32_t, std::string>& getPublishedNames() const { return publishedNames; }
    // Whether the entity lies in the client's view; the views arrive with the connection
    // handling, so none yet.
    virtual bool isInView(const ServerClient& /*client*/, const EntityBase& /*entity*/) const { return false; }

    // The session block: the world's name, then per client slot its player's entity number,
    // name, destination, health, maximum health, Level and the two skill-tree stats (all empty
    // for an empty slot, and the destination for the receiving client's own player).
    virtual void writeClientRoster(BitStream& stream, const EntityBase* receiver) const;

    // Runs a client's command lines numbered above its last run mark, in order, as that
    // client's own with its Player; a line no command answers logs "Unknown server command - %s".
    void runClientCommands(ServerClient& client, Player* player, const std::vector<QueuedCommand>& lines);

protected:
    bool active = false;      // a game is running
    bool socketOpen = false;  // the server socket is bound
    bool multiplayer = false; // ... for other machines, not only this one
    NetSocket socket;         // bound to the server port
    std::vector<ServerClient*> clients; // owned client records; an empty slot is null
    std::map<int32_t, std::string> publishedNames; // resource names the clients may be sent
};

extern ServerSystem* g_serverSystem;
