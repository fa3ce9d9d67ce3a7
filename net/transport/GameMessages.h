// The datagrams of the game protocol between a game client and a game server, one codec per
// message: each message lists its fields once, in their order, and that one list is walked to
// write the message and to read it, so that the two cannot drift apart. Every message is one
// bit-packed BitStream that starts with its 8-bit id; field forms:
//   u32 / i32   the stream's 32-bit form (a flag, then 16 or 32 bits; the reader uses the
//               writer's signedness), uN / iN exactly N bits, bool 1 bit, float the stream's
//               float form, string the bytes and a zero byte, WorldPosition i32 zone and two
//               floats.
// Blocks whose layout belongs to the game's objects (the baselines, a character's upload, the
// state blocks) travel as MessageBlocks: the protocol places them, their owners write and read
// them. Delta-coded blocks are coded against the peer's DeltaReferences.
// Readers take a stream positioned just after the id byte and answer false, with the stream
// failed, for a damaged datagram, which the caller drops whole. Main thread only.
#pragma once

#include "core/BitStream.h"
#include "core/WorldPosition.h"
#include "net/transport/CommandBlock.h"
#include "net/transport/DeltaReferences.h"
#include "net/transport/NetMessageId.h"
#include "model/NetObjectKind.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The protocol version a Join carries; with the expansion data present bit 30 is set as well.
constexpr int32_t ProtocolVersion = 30;
constexpr int32_t ExpansionProtocolBit = 1 << 30;

// The answers to a Join.
enum JoinResult : int32_t
{
    JoinAccepted = 0,
    JoinWrongVersion = 1,
    JoinWrongPassword = 2,
    JoinServerFull = 3
};

// Ceilings of the counts a ServerData carries; a count above one is damage.
constexpr int32_t MaxRemovedEntities = 4095;
constexpr int32_t MaxEntityUpdates = 4096;
constexpr int32_t MaxSoundEvents = 1024;

// The key kind of ClientInput's block: the one kind no game object uses (its baseline is
// clientInputBaseline(), not the game's).
constexpr int32_t ClientInputKind = NetObjectKind::Unused;

// The only value a FindServer may carry.
constexpr uint32_t FindServerMagic = 2;

// A block written and read by its owner. The writer is used when sending, the reader (false:
// damaged) when receiving; a block without one writes or reads nothing.
struct MessageBlock
{
    std::function<void(BitStream&)> write;
    std::function<bool(BitStream&)> read;
};

// A sound a ServerData tells the client to play.
struct ServerSoundEvent
{
    int32_t sound = -1;  // sound handle index
    int32_t owner = -1;  // entity number of the sound's owner
    int32_t zone = -1;
    float x = 0.0f;
    float y = 0.0f;
    float startParameter = 0.0f; // handed to the client's sound start; 0 for the sound's own

    friend bool operator==(const ServerSoundEvent&, const ServerSoundEvent&) = default;
};

// One entity update of a ServerData: the entity's number and NetObjectKind, and (sending) the
// writer of its state, delta-coded with the key (kind, number).
struct EntityUpdate
{
    int32_t number = -1;
    int32_t kind = 0;
    std::function<void(BitStream&)> write;
};
// Reads one entity's state (receiving); false when it is damaged or cannot be read.
using EntityReader = std::function<bool(int32_t number, int32_t kind, BitStream&)>;

// ---- Walking a message's fields: the same list writes and reads.

// Compares the values of a delta-coded block with the message its key keeps, recording nothing.
// The block has nothing to send, and writes as its mask alone, when there are as many values as
// the kept message holds, each equal to the kept one at its place (of the same kind; floats
// compared as numbers, so a NaN always differs) and no reliable one still waiting for the peer's
// acknowledgement. Only blocks of single values are compared; any other field (a text, a block
// its owner writes) counts as a difference.
class UnchangedBlockCheck
{
public:
    UnchangedBlockCheck(const DeltaMessage& kept, int32_t peerAcknowledgement)
        : kept(kept), count(kept.entryCount()), acknowledged(peerAcknowledgement)
    {
    }

    void uint32(uint32_t value, bool reliable = false) { integer(static_cast<int32_t>(value), reliable); }
    void int32(int32_t value, bool reliable = false) { integer(value, reliable); }
    void bits(int32_t, int32_t value, bool reliable = false) { integer(value, reliable); }
    void unsignedBits(int32_t, int32_t value) { integer(value, false); }
    void boolean(bool value, bool reliable = false)
    {
        if (const DeltaEntry* theirs = next(DeltaEntryKind::Bool))
            settle(*theirs, theirs->scalar.b == value, reliable);
    }
    void real(float value, bool reliable = false)
    {
        if (const DeltaEntry* theirs = next(DeltaEntryKind::Float))
            settle(*theirs, theirs->scalar.f == value, reliable);
    }
    void position(const WorldPosition& value, bool reliable = false)
    {
        integer(value.zone, reliable);
        real(value.x, reliable);
        real(value.y, reliable);
    }
    void text(const std::string&, bool = false) { same = false; }
    void block(const MessageBlock&) { same = false; }

    bool unchanged() const { return same && place == count; }

private:
    void integer(int32_t value, bool reliable)
    {
        if (const DeltaEntry* theirs = next(DeltaEntryKind::Int))
            settle(*theirs, theirs->scalar.i == value, reliable);
    }
    const DeltaEntry* next(DeltaEntryKind kind)
    {
        if (!same || place >= count)
        {
            same = false;
            return nullptr;
        }
        const DeltaEntry& theirs = kept.entry(place++);
        if (theirs.kind != kind)
        {
            same = false;
            return nullptr;
        }
        return &theirs;
    }
    // A reliable value is sent again until the peer has acknowledged the datagram that changed it.
    void settle(const DeltaEntry& theirs, bool equal, bool reliable)
    {
        if (!equal || (reliable && theirs.changedInSequence > acknowledged))
            same = false;
    }

    const DeltaMessage& kept;
    int32_t count;
    int32_t acknowledged;
    int32_t place = 0;
    bool same = true;
};

// Reads a delta-coded block whose mask says that nothing changed against the message its key
// keeps: every value is the kept message's at its place, and the kept message stays the key's
// reference, so nothing is recorded. It applies where reading the common way would take each
// value from the kept message and keep that message: as many values, each of the kind the kept
// entry holds, none the common way refuses (a zone below -1). Anything else (complete() false)
// is read the common way, whose answers overwrite these.
class KeptBlockReader
{
public:
    explicit KeptBlockReader(const DeltaMessage& kept) : kept(kept), count(kept.entryCount()) {}

    void uint32(uint32_t& value, bool = false)
    {
        if (const DeltaEntry* theirs = next(DeltaEntryKind::Int))
            value = static_cast<uint32_t>(theirs->scalar.i);
    }
    void int32(int32_t& value, bool = false)
    {
        if (const DeltaEntry* theirs = next(DeltaEntryKind::Int))
            value = theirs->scalar.i;
    }
    void bits(int32_t, int32_t& value, bool = false) { int32(value); }
    void unsignedBits(int32_t, int32_t& value) { int32(value); }
    void boolean(bool& value, bool = false)
    {
        if (const DeltaEntry* theirs = next(DeltaEntryKind::Bool))
            value = theirs->scalar.b;
    }
    void real(float& value, bool = false)
    {
        if (const DeltaEntry* theirs = next(DeltaEntryKind::Float))
            value = theirs->scalar.f;
    }
    void position(WorldPosition& value, bool = false)
    {
        const DeltaEntry* zone = next(DeltaEntryKind::Int);
        const DeltaEntry* x = next(DeltaEntryKind::Float);
        const DeltaEntry* y = next(DeltaEntryKind::Float);
        // As WorldPosition::read, which refuses a zone below -1.
        if (!zone || !x || !y || zone->scalar.i < -1)
        {
            whole = false;
            return;
        }
        value.zone = zone->scalar.i;
        value.x = x->scalar.f;
        value.y = y->scalar.f;
        value.wraps = true;
    }
    void text(std::string&, bool = false) { whole = false; }
    void block(const MessageBlock&) { whole = false; }

    bool complete() const { return whole && place == count; }

private:
    const DeltaEntry* next(DeltaEntryKind kind)
    {
        if (!whole || place >= count)
        {
            whole = false;
            return nullptr;
        }
        const DeltaEntry& theirs = kept.entry(place++);
        if (theirs.kind != kind)
        {
            whole = false;
            return nullptr;
        }
        return &theirs;
    }

    const DeltaMessage& kept;
    int32_t count;
    int32_t place = 0;
    bool whole = true;
};

class MessageFieldWriter
{
public:
    MessageFieldWriter(BitStream& stream, DeltaReferences* references) : stream(stream), references(references) {}

    void uint32(uint32_t value, bool reliable = false) { stream.writeUInt(32, value, reliable); }
    void int32(int32_t value, bool reliable = false) { stream.writeInt(32, value, reliable); }
    void bits(int32_t count, int32_t value, bool reliable = false) { stream.writeInt(count, value, reliable); }
    void unsignedBits(int32_t count, int32_t value) { stream.writeUInt(count, static_cast<uint32_t>(value)); }
    void boolean(bool value, bool reliable = false) { stream.writeBool(value, reliable); }
    void real(float value, bool reliable = false) { stream.writeFloat(value, reliable); }
    void text(const std::string& value, bool reliable = false) { stream.writeString(value, reliable); }
    void position(const WorldPosition& value, bool reliable = false);
    void commands(const std::vector<QueuedCommand>& lines) { CommandBlock::write(stream, lines); }
    void block(const MessageBlock& value)
    {
        if (value.write)
            value.write(stream);
    }
    // The rest of the datagram as plain bytes.
    void rest(const std::vector<uint8_t>& bytes);
    // The sequence numbers a delta-coded block is stamped with: the message's own, and the newest
    // of ours that the peer acknowledged (reliable values changed after it are sent again).
    void stamp(int32_t sequence, int32_t peerAcknowledgement)
    {
        stream.setMessageSequence(sequence);
        stream.setAcknowledgedSequence(peerAcknowledgement);
    }
    // The lists of a ServerData.
    void removals(const std::vector<int32_t>& entities);
    void entityUpdates(const std::vector<EntityUpdate>& updates, const EntityReader&);
    void soundEvents(const std::vector<ServerSoundEvent>& events);
    // A delta-coded block with the key (kind, entity), its fields written by body(*this).
    template <class Body>
    void delta(int32_t kind, int32_t entity, Body body)
    {
        ensureReferences();
        references->writeBlock(stream, kind, entity, [&](BitStream&) { body(*this); });
    }
    // delta for a body that writes single values through the walker it is given and nothing
    // else (never the stream itself), so that it can be walked to compare as well. A block with
    // nothing to send against the message the key keeps is the mask of an unchanged message, one
    // clear bit, and the kept message stays: what recording it would come to, without recording.
    template <class Body>
    void valueDelta(int32_t kind, int32_t entity, Body body)
    {
        ensureReferences();
        if (stream.isBitPacked() && !stream.isRecordingMessage())
            if (const DeltaMessage* kept = references->findStored(kind, entity))
            {
                UnchangedBlockCheck check(*kept, stream.getAcknowledgedSequence());
                body(check);
                if (check.unchanged())
                {
                    stream.writeBool(false);
                    return;
                }
            }
        delta(kind, entity, body);
    }

    BitStream& stream;
    // The peer's references; without them, blocks are coded against none and nothing is kept.
    DeltaReferences* references;

private:
    void ensureReferences()
    {
        if (references)
            return;
        unkept = std::make_unique<DeltaReferences>();
        references = unkept.get();
    }
    std::unique_ptr<DeltaReferences> unkept;
};

class MessageFieldReader
{
public:
    // Messages with delta-coded blocks need the peer's references; without them they fail.
    MessageFieldReader(BitStream& stream, DeltaReferences* references) : stream(stream), references(references) {}

    void uint32(uint32_t& value, bool = false) { value = stream.readUInt(32); }
    void int32(int32_t& value, bool = false) { value = stream.readInt(32); }
    void bits(int32_t count, int32_t& value, bool = false) { value = stream.readInt(count); }
    void unsignedBits(int32_t count, int32_t& value) { value = static_cast<int32_t>(stream.readUInt(count)); }
    void boolean(bool& value, bool = false) { value = stream.readBool(); }
    void real(float& value, bool = false) { value = stream.readFloat(); }
    void text(std::string& value, bool = false) { value = stream.readString(); }
    void position(WorldPosition& value, bool = false) { value.read(stream); }
    void commands(std::vector<QueuedCommand>& lines) { CommandBlock::read(stream, lines); }
    void block(const MessageBlock& value)
    {
        if (value.read && !stream.hasFailed() && !value.read(stream))
            stream.markFailed();
    }
    void rest(std::vector<uint8_t>& bytes);
    void stamp(int32_t, int32_t) {}
    void removals(std::vector<int32_t>& entities);
    void entityUpdates(std::vector<EntityUpdate>& updates, const EntityReader& read);
    void soundEvents(std::vector<ServerSoundEvent>& events);
    template <class Body>
    void delta(int32_t kind, int32_t entity, Body body)
    {
        if (!references)
            stream.markFailed();
        if (stream.hasFailed())
            return;
        references->readBlock(stream, kind, entity, [&](BitStream&) {
            body(*this);
            return !stream.hasFailed();
        });
    }
    // delta for a body that reads single values through the walker it is given and nothing else
    // (never the stream itself). A clear first bit is the mask of an unchanged message: against
    // a message the key keeps, the block is that message again, which stays.
    template <class Body>
    void valueDelta(int32_t kind, int32_t entity, Body body)
    {
        if (references && !stream.hasFailed() && stream.isBitPacked() && !stream.isRecordingMessage())
            if (const DeltaMessage* kept = references->findKept(kind, entity))
            {
                KeptBlockReader replay(*kept);
                body(replay);
                if (replay.complete() && stream.skipFalseBools(1) == 1)
                    return;
            }
        delta(kind, entity, body);
    }

    BitStream& stream;
    DeltaReferences* references;
};

// Writes the message's id byte and its fields into a new bit-packed stream.
// A message that says so (a ServerData to a local client) continues in the word form after the id.
// Delta-coded blocks need the peer's references.
template <class Message>
void writeMessage(BitStream& stream, const Message& message, DeltaReferences* references = nullptr)
{
    stream.setBitPacked(true);
    stream.writeUInt(8, static_cast<uint32_t>(Message::id));
    if constexpr (requires { message.wordForm; })
        stream.setBitPacked(!message.wordForm);
    MessageFieldWriter writer(stream, references);
    Message::fields(message, writer);
}

// Reads the fields of a stream positioned after the id byte; false for a damaged datagram. The
// references take what the datagram decoded only when the whole datagram was read.
template <class Message>
bool readMessage(BitStream& stream, Message& message, DeltaReferences* references = nullptr)
{
    if constexpr (requires { message.wordForm; })
        stream.setBitPacked(!message.wordForm);
    if (references)
        references->dropStaged();
    MessageFieldReader reader(stream, references);
    Message::fields(message, reader);
    const bool good = !stream.hasFailed();
    if (references)
    {
        if (good)
            references->commitStaged();
        else
            references->dropStaged();
    }
    return good;
}

// ---- The messages.

// The world a client regenerates: the settings of ReadyToConnectResponse, ConnectResponse and
// NewWorld (the last two with the third seed).
struct WorldSettings
{
    int32_t worldSizeId = 0; // the database id of the world's size record
    uint32_t firstSeed = 0;
    uint32_t secondSeed = 0;
    std::string worldName;
    int32_t monsterStartLevel = 0;
    uint32_t thirdSeed = 0;
    int32_t difficulty = 0; // a WorldDifficultyLevel
    int32_t zoneGridXOffset = 0;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f, bool withThirdSeed)
    {
        f.int32(m.worldSizeId);
        f.uint32(m.firstSeed);
        f.uint32(m.secondSeed);
        f.text(m.worldName);
        f.int32(m.monsterStartLevel);
        if (withThirdSeed)
            f.uint32(m.thirdSeed);
        f.int32(m.difficulty);
        f.int32(m.zoneGridXOffset);
    }
};

// 0, broadcast by a searching client to port 26504.
struct FindServerMessage
{
    static constexpr NetMessageId id = NetMessageId::FindServer;
    uint32_t magic = FindServerMagic;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.uint32(m.magic);
    }
};

// 2, the server's answer to the searcher.
struct FindServerResponseMessage
{
    static constexpr NetMessageId id = NetMessageId::FindServerResponse;
    std::string serverName;
    int32_t clientCount = 0;
    int32_t maxPlayers = 0;
    bool passwordSet = false;
    int32_t firstLevel = -1; // level of the world's first level; 1 without levels, -1 without a game

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.text(m.serverName);
        f.int32(m.clientCount);
        f.int32(m.maxPlayers);
        f.boolean(m.passwordSet);
        f.int32(m.firstLevel);
    }
};

// 4, a client asks to join.
struct JoinMessage
{
    static constexpr NetMessageId id = NetMessageId::Join;
    int32_t version = ProtocolVersion;
    std::string playerName;
    int32_t dataRate = 0; // bytes per second the client wants
    bool lowBandwidth = false;
    std::string password;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.int32(m.version);
        f.text(m.playerName);
        f.int32(m.dataRate);
        f.boolean(m.lowBandwidth);
        f.text(m.password);
    }
};

// 5, the server's answer to a Join: with JoinAccepted the client id and the seventeen baselines.
struct JoinResponseMessage
{
    static constexpr NetMessageId id = NetMessageId::JoinResponse;
    int32_t result = JoinAccepted;
    uint32_t clientId = 0;
    MessageBlock baselines;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.int32(m.result);
        if (m.result != JoinAccepted)
            return;
        f.uint32(m.clientId);
        f.block(m.baselines);
    }
};

// 6 ReadyToConnect, 11 Disconnect, 12 Alive, 13 LeaveGame, 20 ReadyToPlay: the client id alone.
template <NetMessageId Id>
struct ClientIdMessage
{
    static constexpr NetMessageId id = Id;
    uint32_t clientId = 0;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.uint32(m.clientId);
    }
};
using ReadyToConnectMessage = ClientIdMessage<NetMessageId::ReadyToConnect>;
using DisconnectMessage = ClientIdMessage<NetMessageId::Disconnect>;
using AliveMessage = ClientIdMessage<NetMessageId::Alive>;
using LeaveGameMessage = ClientIdMessage<NetMessageId::LeaveGame>;
using ReadyToPlayMessage = ClientIdMessage<NetMessageId::ReadyToPlay>;
// One of these by an id known only at run time.
void writeClientIdMessage(BitStream& stream, NetMessageId id, uint32_t clientId);

// 7, the world settings for the client to regenerate the world from.
struct ReadyToConnectResponseMessage
{
    static constexpr NetMessageId id = NetMessageId::ReadyToConnectResponse;
    WorldSettings world;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        WorldSettings::fields(m.world, f, false);
    }
};

// 8, the player's upload: the player covenant's block (empty without one), then the character.
struct ConnectMessage
{
    static constexpr NetMessageId id = NetMessageId::Connect;
    MessageBlock covenant;
    MessageBlock character;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.block(m.covenant);
        f.block(m.character);
    }
};

// 9, the server takes the player in: the level the ship stands on and the world.
struct ConnectResponseMessage
{
    static constexpr NetMessageId id = NetMessageId::ConnectResponse;
    int32_t sequence = 0;
    int32_t level = 0;
    WorldSettings world;
    std::vector<QueuedCommand> commands;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.int32(m.sequence);
        f.int32(m.level);
        WorldSettings::fields(m.world, f, true);
        f.commands(m.commands);
    }
};

// 10, the server made a new world.
struct NewWorldMessage
{
    static constexpr NetMessageId id = NetMessageId::NewWorld;
    WorldSettings world;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        WorldSettings::fields(m.world, f, true);
    }
};

// 14, a client's command lines outside a game.
struct OutOfGameClientDataMessage
{
    static constexpr NetMessageId id = NetMessageId::OutOfGameClientData;
    int32_t acknowledgement = -1;
    int32_t sequence = 0;
    std::vector<QueuedCommand> commands;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.int32(m.acknowledgement);
        f.int32(m.sequence);
        f.commands(m.commands);
    }
};

// 16, one piece of a long message: the header, which its bytes follow. The transport's own:
// NetworkSystem cuts messages into fragments, FragmentAssembly puts them together.
struct FragmentMessage
{
    static constexpr NetMessageId id = NetMessageId::Fragment;
    static constexpr int32_t HeaderBytes = 8;
    int32_t number = 0; // the low 16 bits of the sender's fragment message counter
    int32_t offset = 0; // byte offset of the fragment in the message (24 bits)
    int32_t length = 0; // the fragment's byte count (16 bits)

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        // The number is read unsigned: as a signed value 65535 would read as -1, the mark of
        // no message being put together.
        f.unsignedBits(16, m.number);
        f.bits(24, m.offset);
        f.bits(16, m.length);
    }
};

// 17, the master server relays a client that asks to join: its encrypted body, as it came.
struct AssistedJoinMessage
{
    static constexpr NetMessageId id = NetMessageId::AssistedJoin;
    std::vector<uint8_t> body;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.rest(m.body);
    }
};

// 18, the game server invites the relayed client to join.
struct JoinInviteMessage
{
    static constexpr NetMessageId id = NetMessageId::JoinInvite;

    template <class Self, class Fields>
    static void fields(Self&, Fields&)
    {
    }
};

// 19, the master server does not know the receiver's session any more.
struct NotLoggedIntoMasterServerMessage
{
    static constexpr NetMessageId id = NetMessageId::NotLoggedIntoMasterServer;
    int32_t sessionId = 0;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.int32(m.sessionId);
    }
};

// 1, a playing client's input at each send interval: its acknowledgement and sequence number, the
// player's motion and action delta-coded with the key (15, -1), every value resent until
// acknowledged, then its command lines.
struct ClientInputMessage
{
    static constexpr NetMessageId id = NetMessageId::ClientInput;
    int32_t acknowledgement = -1;    // the newest ServerData sequence number received
    int32_t sequence = 0;
    int32_t peerAcknowledgement = -1; // not sent: the newest of ours the server acknowledged
    WorldPosition position;
    WorldPosition destination;
    float speed = 0.0f;
    float facing = 0.0f; // degrees
    int32_t action = 0;
    int32_t target = -1; // entity number, -1 for none (13 bits)
    bool moving = false;
    bool preferBetterItem = false;
    std::vector<QueuedCommand> commands;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.int32(m.acknowledgement);
        f.int32(m.sequence);
        f.stamp(m.sequence, m.peerAcknowledgement);
        f.valueDelta(ClientInputKind, -1, [&](auto& g) { motion(m, g); });
        f.commands(m.commands);
    }

    // The delta-coded block: the player's motion and action.
    template <class Self, class Fields>
    static void motion(Self& m, Fields& g)
    {
        constexpr bool reliable = true;
        g.position(m.position, reliable);
        g.position(m.destination, reliable);
        g.real(m.speed, reliable);
        g.real(m.facing, reliable);
        g.int32(m.action, reliable);
        g.bits(13, m.target, reliable);
        g.boolean(m.moving, reliable);
        g.boolean(m.preferBetterItem, reliable);
    }
};

// The baseline of ClientInput's block: a default input's motion, recorded alike by both sides, so
// that an input is never coded against nothing. Were the first input coded against none and lost,
// the next one would be coded against it with a compact mask while the server, holding no
// reference, read a flag list.
DeltaMessage* clientInputBaseline();

// 3, the state a playing client receives at each send interval, blocks in this order. To a local
// client (wordForm) everything after the id goes in the word form and nothing is delta-coded.
struct ServerDataMessage
{
    static constexpr NetMessageId id = NetMessageId::ServerData;
    bool wordForm = false;            // to a local client; not sent, both sides know
    int32_t acknowledgement = -1;     // the newest ClientInput sequence number received
    int32_t sequence = 0;
    int32_t peerAcknowledgement = -1; // not sent: the newest of ours the client acknowledged
    std::vector<QueuedCommand> commands;
    MessageBlock session;             // key (16, -1): the world name and the client slots
    MessageBlock world;               // key (3, -1): Game::writeWorldState
    // Entity numbers whose state the client must forget; read before the updates, and both
    // sides' references of them go, so that an update of the same number is coded against the
    // baseline on both sides while the notice is repeated.
    std::vector<int32_t> removedEntities;
    // Sending: every entity in the client's view; one whose delta is empty is left out (in the
    // word form none is). Receiving: the updates read, their numbers and kinds.
    std::vector<EntityUpdate> entities;
    EntityReader readEntity;          // receiving: reads each entity's state
    bool hasPlayerCovenant = false;   // not sent: the client holds a player covenant
    MessageBlock playerCovenant;      // not delta-coded
    MessageBlock player;              // key (0, -1): Player::writeServerData
    std::vector<ServerSoundEvent> soundEvents;

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.int32(m.acknowledgement);
        f.int32(m.sequence);
        f.stamp(m.sequence, m.peerAcknowledgement);
        f.commands(m.commands);
        f.delta(NetObjectKind::ClientRoster, -1, [&](auto& g) { g.block(m.session); });
        f.delta(NetObjectKind::World, -1, [&](auto& g) { g.block(m.world); });
        f.removals(m.removedEntities);
        f.entityUpdates(m.entities, m.readEntity);
        if (m.hasPlayerCovenant)
            f.block(m.playerCovenant);
        f.delta(NetObjectKind::Player, -1, [&](auto& g) { g.block(m.player); });
        f.soundEvents(m.soundEvents);
    }
};

// 15, the server's command lines and session block outside a game (nothing sends it; a client
// reads it).
struct OutOfGameServerDataMessage
{
    static constexpr NetMessageId id = NetMessageId::OutOfGameServerData;
    int32_t acknowledgement = -1;
    int32_t sequence = 0;
    int32_t peerAcknowledgement = -1; // not sent
    std::vector<QueuedCommand> commands;
    MessageBlock session; // key (16, -1)

    template <class Self, class Fields>
    static void fields(Self& m, Fields& f)
    {
        f.int32(m.acknowledgement);
        f.int32(m.sequence);
        f.stamp(m.sequence, m.peerAcknowledgement);
        f.commands(m.commands);
        f.delta(NetObjectKind::ClientRoster, -1, [&](auto& g) { g.block(m.session); });
    }
};
