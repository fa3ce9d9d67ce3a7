// ServerClient is the server's record of one client: the peer's address and identity, its Player
// in the Game, and what makes delivery reliable over UDP: the sequence numbers and
// acknowledgements, the command lines repeated until acknowledged, the delta references of its
// state blocks, the notices of entities it must forget, the kept copy of a message that must
// arrive, the data rate that paces its state messages, the keep-alive and the time-out.
//
// A client that never acknowledges could make the server hold ever more lines and notices: past
// MaxQueuedCommands lines or MaxRemovalNotices notices nothing more is queued and the record is
// flagged, and the server drops it.
//
// Owned by the ServerSystem's client slots; main thread only.
#pragma once

#include "core/BitStream.h"
#include "core/WorldPosition.h"
#include "net/transport/CommandBlock.h"
#include "net/transport/DeltaReferences.h"
#include "net/transport/FragmentAssembly.h"
#include "net/transport/NetAddress.h"
#include "net/transport/NetMessageId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Entity;
class Player;
class PlayerCovenant;

// Where a client's session stands; it decides which message ids the server accepts from it.
enum ServerClientState
{
    ServerClientNew = 0,
    ServerClientJoined = 1,
    ServerClientReadyToConnect = 2,
    ServerClientConnected = 3,
    ServerClientPlaying = 4
};

// A sound to play on the client: its name, the entity that owns it, where and its start value.
struct SoundEvent
{
    std::string name;
    int32_t sound = -1; // its published handle index
    int32_t owner = -1;
    WorldPosition position;
    float startParameter = 0.0f;
};

// An entity the client must forget, with the sequence number of the first message to tell it.
struct RemovedEntityNotice
{
    int32_t entity = -1;
    int32_t sequence = 0;
};

class ServerClient
{
public:
    static constexpr int32_t MaxQueuedCommands = 1024;
    static constexpr int32_t MaxRemovalNotices = 4000;
    // Seconds of silence from the server before it sends Alive.
    static constexpr float KeepAliveSeconds = 10.0f;
    // No kept message: one past the protocol's ids.
    static constexpr int32_t NoKeptMessage = NetMessageIdCount;

    // Its delta references fall back on the Game's baselines.
    ServerClient();
    ServerClient(const ServerClient&) = delete;
    ServerClient& operator=(const ServerClient&) = delete;

    // ---- Command lines. A line carries the number of the next sequenced message to the client,
    // the first to carry it, and is repeated until the client acknowledges that number.
    void queueCommand(const std::string& line);
    void writeCommandBlock(BitStream& stream) const;
    // The client acknowledged the message of that number: lines and notices up to it go, and a
    // kept first ServerData it has reached is released.
    void onAck(int32_t acknowledgement);

    // ---- Delta references, by (NetObjectKind, entity number; -1 for blocks of no entity).
    // The key's reference, else the Game's baseline of the kind.
    DeltaMessage* getReference(int32_t kind, int32_t entity) const;
    // Replaces the key's reference; a missing message (word form) becomes an empty one.
    void storeReference(std::unique_ptr<DeltaMessage> message, int32_t kind, int32_t entity);
    // Whether one was removed: with the Entity kind (6) the entity's reference of any kind, else
    // the key's.
    bool removeReference(int32_t kind, int32_t entity);
    // Every entity reference whose entity is not in the list gets a notice and goes.
    void dropStaleReferences(const std::vector<Entity*>& inView);
    // The removal block of ServerData: the notices' entity numbers in order.
    void writeRemovedEntities(BitStream& stream);
    // A notice for the entity as of the next message.
    void addRemovalNotice(int32_t entity);
    DeltaReferences& getReferences() { return references; }

    // ---- The kept message and the pace of sending.
    // A copy of the stream is kept for resending under the id (ConnectResponse or ServerData).
    void keepMessage(NetMessageId id, const BitStream& stream);
    void releaseKeptMessage();
    // A copy of the message to its last bit (what is sent again goes out as the first sending).
    static void copyMessage(const BitStream& from, BitStream& to);
    // The interval to the next state message for a message of that many bytes: its length with
    // the 28 bytes of IP and UDP headers at the client's rate (1000 to 100000, at most the server's
    // n_serverMaxDataRate, and at most 5000 until the client acknowledged a message numbered 5 or
    // above); never below 0.05 s, and 0.05 s for a peer of this process.
    void updateSendInterval(int32_t lengthBytes);
    void clearSoundEvents() { soundEvents.clear(); }

    // A peer of this process (or all traffic stays in the process): never timed out.
    bool isLocal() const;
    // It let its unacknowledged lines or notices pile up to the limit.
    bool isOverflowed() const { return overflowed; }

    NetAddress address;                  // the client's socket (family 1: this process's client)
    Player* player = nullptr;            // the client's Player in the Game; none before it connects
    PlayerCovenant* playerCovenant = nullptr; // its player covenant, when the game uses one
    FragmentAssembly fragments;          // the long message being put together
    std::vector<SoundEvent> soundEvents; // sounds for the next state message
    std::string name;                    // its unique name
    int32_t dataRate = 0;                // bytes per second it asked for
    bool lowBand = false;                // low-bandwidth mode
    int32_t sequence = 0;                // number of the next sequenced message to the client
    int32_t lastReceived = -1;           // highest sequence number received from the client
    int32_t lastRunMark = -1;            // number of the last of its own lines that ran
    int32_t lastAck = -1;                // highest of our sequence numbers it acknowledged
    std::vector<QueuedCommand> commands; // lines not yet acknowledged, in queue order
    std::vector<RemovedEntityNotice> removals; // entities to forget, until acknowledged
    float keepAliveTimer = KeepAliveSeconds; // counts down; reset by every send
    float timeout = 60.0f;               // counts down; reset by every datagram received
    int32_t state = ServerClientNew;     // a ServerClientState
    float sendTimer = 0.0f;              // counts down to the next ServerData
    uint32_t clientId = 0;               // the scrambling key and identity check
    std::unique_ptr<BitStream> kept;     // a sent message kept for resending
    int32_t keptId = NoKeptMessage;      // its NetMessageId
    int32_t keptFragmentNumber = -1;     // its fragment message number; -1 when sent whole
    int32_t firstServerDataSequence = -1; // sequence of the first ServerData, once sent

private:
    DeltaReferences references; // the last message of each key sent to the client
    bool overflowed = false;
};
