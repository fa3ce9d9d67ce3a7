/*
 * Checks the bit-level encoding of the network messages against layouts built by hand. The small
 * layout functions list each field as a value and a width, pack turns such a list into bytes, and
 * the tests compare those with what writeMessage puts on a BitStream, then read the bytes back.
 * Damaged lists go the same way through pack into readMessage, which must refuse them. The last
 * test drives two encoders of the same input side by side over a simulated lossy exchange. Its
 * delta reference stores carry over from step to step, so its steps depend on their order.
 */
#include "net/transport/GameMessages.h"

#include "tests/net/NetFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace net_testing;

namespace
{
// The expected encodings, written out from the protocol's field list: each field a value and its
// width, packed least significant bit first by the plain loop below.
struct Field
{
    // Only the low `bits` bits reach the wire, so negative numbers are cast to an unsigned type of
    // the field's width before they come here.
    uint64_t value;
    int32_t bits;
};
using Layout = std::vector<Field>;

// The order of the operands is the order on the wire. The left side is taken by value, so
// appending to it leaves the caller's layout alone.
Layout operator+(Layout a, const Layout& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Layout bitsOf(uint64_t value, int32_t bits)
{
    // The width must stay below 64, since shifting a 64-bit one by 64 is undefined; the widths
    // used here go up to 32.
    return {{value & ((uint64_t{1} << bits) - 1), bits}};
}
Layout u8(uint32_t value)
{
    return bitsOf(value, 8);
}
Layout flag(bool value)
{
    return bitsOf(value ? 1 : 0, 1);
}
// The 32-bit forms: a flag, then 16 bits (i32 within -32768..32767, u32 below 65536) or 32.
Layout i32(int32_t value)
{
    // Both ends belong to the short form: -32768 goes as a set flag and 0x8000, 17 bits in all,
    // while 32768 needs the flag and 32 bits, 33 in all.
    if (value >= -32768 && value <= 32767)
        return flag(true) + bitsOf(static_cast<uint16_t>(value), 16);
    return flag(false) + bitsOf(static_cast<uint32_t>(value), 32);
}
Layout u32(uint32_t value)
{
    // Unsigned values keep the short form up to 65535; 65536 is the first to take 33 bits.
    return value < 65536 ? flag(true) + bitsOf(value, 16) : flag(false) + bitsOf(value, 32);
}
// Floats: whole numbers of the 16-bit range short, others as their 32 bits.
Layout f32(float value, bool whole)
{
    // The caller says which form it expects instead of having it worked out from the value, so the
    // table states the encoding independently. With `whole` set the value must have no fraction,
    // because the cast would cut it off. 90.0f takes 17 bits, 1.5f a clear flag and 0x3FC00000, 33
    // bits.
    if (whole)
        return flag(true) + bitsOf(static_cast<uint16_t>(static_cast<int16_t>(value)), 16);
    return flag(false) + bitsOf(std::bit_cast<uint32_t>(value), 32);
}
Layout text(const std::string& value)
{
    // No length goes in front; the zero byte ends the text. "Srv" is 32 bits, and an empty string
    // is still 8.
    Layout out;
    for (char c : value)
        out = out + u8(static_cast<uint8_t>(c));
    return out + u8(0);
}
// The plain change mask of a delta message against no reference: set, the flag count (a flag and
// 8 bits), one flag per entry.
Layout plainMask(const std::vector<bool>& flags)
{
    // A block of one changed value, plainMask({true}), is 11 bits: two set flags, the count 1 in 8
    // bits and the entry's own flag. The count field holds at most 255 entries.
    Layout out = flag(true) + flag(true) + bitsOf(flags.size(), 8);
    for (bool f : flags)
        out = out + flag(f);
    return out;
}

// The compact change mask of a delta message against a reference of its layout: a range tree,
// a set bit for a range holding a change, then its two halves (the lower one the larger), down to
// single entries.
Layout treeMask(const std::vector<bool>& flags, size_t first, size_t last)
{
    // Worked example: {false, false, true} splits into entries 0 to 1 and entry 2. The whole range
    // holds a change (1), the lower half does not (0), the single upper entry does (1), so the
    // mask is the three bits 1, 0, 1.
    bool any = false;
    for (size_t i = first; i <= last; ++i)
        any = any || flags[i];
    // An unchanged range costs one bit however long it is, and nothing is written for its halves.
    if (!any)
        return flag(false);
    // A single entry ends the descent. Splitting it would give the same range as its own lower
    // half again, and the recursion would not end.
    if (first == last)
        return flag(true);
    // Rounding down puts the odd entry in the lower half: 0 to 2 splits into 0 to 1 and 2.
    // Splitting the other way would give different bits for the same flags.
    const size_t mid = first + (last - first) / 2;
    return flag(true) + treeMask(flags, first, mid) + treeMask(flags, mid + 1, last);
}
Layout treeMask(const std::vector<bool>& flags)
{
    // Needs at least one flag, because size() - 1 wraps around for an empty list.
    return treeMask(flags, 0, flags.size() - 1);
}

// `bits` is the exact length. `bytes` is rounded up to whole bytes, with the unused high bits of
// the last one left zero.
struct Packed
{
    Bytes bytes;
    int32_t bits = 0;
};
Packed pack(const Layout& layout)
{
    Packed packed;
    for (const Field& field : layout)
        for (int32_t i = 0; i < field.bits; ++i, ++packed.bits)
        {
            // A new byte starts only when a bit needs it, so an empty layout gives no bytes. A set
            // flag followed by the 16-bit value 3 makes 17 bits in three bytes, the first being
            // 0x07: the flag in bit 0, the value's two set bits in bits 1 and 2.
            if (packed.bits % 8 == 0)
                packed.bytes.push_back(0);
            if ((field.value >> i) & 1u)
                packed.bytes.back() |= static_cast<uint8_t>(1u << (packed.bits % 8));
        }
    return packed;
}

// Reads the message after its id and writes what it read again: the same bytes when nothing was
// lost on the way.
template <class Message>
Bytes rewritten(const Bytes& bytes, Message read = Message())
{
    BitStream in = streamOf(bytes);
    // writeMessage writes the id byte but readMessage starts behind it, so each reader here takes
    // the 8 bits first. Skipping this would shift every later field.
    EXPECT_EQ(in.readUInt(8), static_cast<uint32_t>(Message::id));
    EXPECT_TRUE(readMessage(in, read));
    BitStream out;
    writeMessage(out, read);
    return bytesOf(out);
}

WorldSettings terra(uint32_t thirdSeed)
{
    // The values cover several forms: 100000 needs the long unsigned one, 7 the short one, and the
    // offset -2 checks that the sign survives.
    WorldSettings world;
    world.worldSizeId = 3;
    world.firstSeed = 100000;
    world.secondSeed = 7;
    world.worldName = "Terra";
    world.monsterStartLevel = 5;
    world.thirdSeed = thirdSeed;
    world.difficulty = 1;
    world.zoneGridXOffset = -2;
    return world;
}
Layout terraFields(bool withThirdSeed)
{
    // Must list the same values as terra(), in wire order. The third seed sits between the monster
    // start level and the difficulty, not beside the other seeds, and is fixed at 9, so messages
    // that carry it are built with terra(9).
    Layout out = i32(3) + u32(100000) + u32(7) + text("Terra") + i32(5);
    if (withThirdSeed)
        out = out + u32(9);
    return out + i32(1) + i32(-2);
}

// One row of the table. All three parts deal with the whole datagram, so `expected` begins with
// the id byte and `readsBack` has to skip it.
struct CodecCase
{
    const char* name;
    std::function<void(BitStream&)> write;
    Layout expected;
    // Reads the written bytes back; true when every field came back.
    std::function<bool(const Bytes&)> readsBack;
};

using GameMessagesTest = PoolFixture;
}

// Every message of the protocol: its fields become exactly the bits of the field list, and reading
// them gives the same fields back.
TEST_F(GameMessagesTest, EveryMessageFieldByField)
{
    std::vector<CodecCase> cases;
    // Makes a row for a message whose fields can be copied and compared without block callbacks.
    // The message is captured by value because the stored functions run long after this call has
    // returned.
    auto simple = [&cases](const char* name, auto message, Layout expected) {
        using Message = decltype(message);
        cases.push_back({name, [message](BitStream& s) { writeMessage(s, message); },
                         u8(static_cast<uint32_t>(Message::id)) + expected, [message](const Bytes& bytes) {
                             // The message type needs no comparison of its own: a field lost in
                             // reading comes back as its default, and the second encoding then
                             // differs wherever the original value was another one.
                             BitStream original;
                             writeMessage(original, message);
                             return rewritten<Message>(bytes) == bytesOf(original);
                         }});
    };

    simple("FindServer", FindServerMessage{}, u32(2));
    simple("FindServerResponse", FindServerResponseMessage{"Srv", 2, 4, true, -1},
           text("Srv") + i32(2) + i32(4) + flag(true) + i32(-1));
    // The version with the expansion bit lies far above 32767, so it takes the long signed form,
    // and the empty last text still leaves its zero byte.
    simple("Join", JoinMessage{ProtocolVersion | ExpansionProtocolBit, "Pilot", 6000, false, ""},
           i32(0x4000001E) + text("Pilot") + i32(6000) + flag(false) + text(""));
    // A refusal ends after the result code: the client id 99 is set here to show that it is not
    // written.
    simple("JoinResponse refused", JoinResponseMessage{JoinWrongPassword, 99, {}}, i32(2));
    simple("ReadyToConnect", ReadyToConnectMessage{40000}, u32(40000));
    simple("ReadyToConnectResponse", ReadyToConnectResponseMessage{terra(0)}, terraFields(false));
    simple("ConnectResponse", ConnectResponseMessage{0, 2, terra(9), {{0, "hi"}}},
           i32(0) + i32(2) + terraFields(true) + flag(true) + i32(1) + i32(0) + text("hi"));
    simple("NewWorld", NewWorldMessage{terra(9)}, terraFields(true));
    simple("Disconnect", DisconnectMessage{7}, u32(7));
    simple("Alive", AliveMessage{0xFFFFFFFFu}, u32(0xFFFFFFFFu));
    simple("LeaveGame", LeaveGameMessage{1}, u32(1));
    // An empty command list is a single clear flag, with no count behind it.
    simple("OutOfGameClientData", OutOfGameClientDataMessage{-1, 0, {}}, i32(-1) + i32(0) + flag(false));
    // These header fields have fixed widths and no short form: 16, 24 and 16 bits, which with the
    // id make 8 bytes.
    simple("Fragment", FragmentMessage{0x1234, 1300, 5}, bitsOf(0x1234, 16) + bitsOf(1300, 24) + bitsOf(5, 16));
    simple("AssistedJoin", AssistedJoinMessage{{9, 8, 7}}, u8(9) + u8(8) + u8(7));
    // A message without fields is its id byte alone.
    simple("JoinInvite", JoinInviteMessage{}, {});
    simple("NotLoggedIntoMasterServer", NotLoggedIntoMasterServerMessage{-3}, i32(-3));
    simple("ReadyToPlay", ReadyToPlayMessage{12}, u32(12));

    // Blocks of the game's objects, written and read by their owners.
    cases.push_back({"JoinResponse",
                     [](BitStream& s) {
                         JoinResponseMessage m{JoinAccepted, 40000, {}};
                         // 123456 lies above 65535, so this 32-bit write takes the long form,
                         // matching u32(123456) in the expected layout.
                         m.baselines.write = [](BitStream& b) { b.writeUInt(32, 123456); };
                         writeMessage(s, m);
                     },
                     u8(5) + i32(0) + u32(40000) + u32(123456), [](const Bytes& bytes) {
                         uint32_t baseline = 0;
                         JoinResponseMessage m;
                         m.baselines.read = [&](BitStream& b) { baseline = b.readUInt(32); return true; };
                         BitStream in = streamOf(bytes);
                         in.readUInt(8);
                         return readMessage(in, m) && m.clientId == 40000 && baseline == 123456;
                     }});
    cases.push_back({"Connect",
                     [](BitStream& s) {
                         ConnectMessage m;
                         m.covenant.write = [](BitStream& b) { b.writeString("Cov"); };
                         m.character.write = [](BitStream& b) { b.writeInt(32, 77); };
                         writeMessage(s, m);
                     },
                     u8(8) + text("Cov") + i32(77), [](const Bytes& bytes) {
                         std::string covenant;
                         int32_t character = 0;
                         ConnectMessage m;
                         // The two blocks follow each other with no length between them, so this
                         // callback has to consume exactly what the writer put there; otherwise
                         // the character would be read from the wrong bit.
                         m.covenant.read = [&](BitStream& b) { covenant = b.readString(); return true; };
                         m.character.read = [&](BitStream& b) { character = b.readInt(32); return true; };
                         BitStream in = streamOf(bytes);
                         in.readUInt(8);
                         return readMessage(in, m) && covenant == "Cov" && character == 77;
                     }});

    // The sequenced messages with delta-coded blocks. A first ClientInput is coded against the
    // default input's baseline: the compact mask, then the values that differ from it (the target
    // -1 is the default). The others have no baseline: the plain mask, then the values that are
    // not their defaults.
    cases.push_back({"ClientInput",
                     [](BitStream& s) {
                         // The twelve mask entries are zone, x and y of the position, the same of
                         // the destination, then speed, facing, action, target, moving and
                         // preferBetterItem. The destination equals its default, so entries 3 to 5
                         // collapse into one clear bit and the whole mask takes 19 bits. The last
                         // two flags of the layout are the value of `moving` and the empty command
                         // list.
                         ClientInputMessage m;
                         m.acknowledgement = 1;
                         m.sequence = 2;
                         m.position = {3, 1.5f, 2.0f};
                         m.destination = {-1, 0.0f, 0.0f};
                         m.speed = 0.5f;
                         m.facing = 90.0f;
                         m.action = 4;
                         m.target = -1;
                         m.moving = true;
                         // A fresh store holds no earlier input, which is what makes this one code
                         // against the baseline. The reader below starts with an empty store too,
                         // so both sides agree.
                         DeltaReferences references;
                         writeMessage(s, m, &references);
                     },
                     u8(1) + i32(1) + i32(2) +
                         treeMask({true, true, true, false, false, false, true, true, true, false, true, false}) +
                         i32(3) + f32(1.5f, false) + f32(2.0f, true) + f32(0.5f, false) + f32(90.0f, true) + i32(4) +
                         flag(true) + flag(false),
                     [](const Bytes& bytes) {
                         ClientInputMessage m;
                         DeltaReferences references;
                         BitStream in = streamOf(bytes);
                         in.readUInt(8);
                         return readMessage(in, m, &references) && m.sequence == 2 && m.position.zone == 3 &&
                                m.position.x == 1.5f && m.destination.zone == -1 && m.speed == 0.5f &&
                                m.facing == 90.0f && m.action == 4 && m.target == -1 && m.moving &&
                                !m.preferBetterItem && m.commands.empty();
                     }});
    cases.push_back({"OutOfGameServerData",
                     [](BitStream& s) {
                         // The clear flag after the sequence is the empty command list. The
                         // session block records one value, so its mask has one entry.
                         OutOfGameServerDataMessage m;
                         m.acknowledgement = 3;
                         m.sequence = 4;
                         m.session.write = [](BitStream& b) { b.writeString("W", true); };
                         DeltaReferences references;
                         writeMessage(s, m, &references);
                     },
                     u8(15) + i32(3) + i32(4) + flag(false) + plainMask({true}) + text("W"), [](const Bytes& bytes) {
                         std::string world;
                         OutOfGameServerDataMessage m;
                         m.session.read = [&](BitStream& b) { world = b.readString(); return true; };
                         DeltaReferences references;
                         BitStream in = streamOf(bytes);
                         in.readUInt(8);
                         return readMessage(in, m, &references) && world == "W" && m.sequence == 4;
                     }});
    cases.push_back({"ServerData",
                     [](BitStream& s) {
                         // Fills each optional part once to pin down their order: commands,
                         // session, world, removals, entity updates, player, sounds. Removals have
                         // a flag and a 13-bit count, while updates have no count: each begins
                         // with a 13-bit number and a 4-bit kind, and 0x1FFF, which is -1 in 13
                         // signed bits, ends them.
                         ServerDataMessage m;
                         m.acknowledgement = 5;
                         m.sequence = 6;
                         m.commands = {{6, "msg"}};
                         m.session.write = [](BitStream& b) { b.writeString("W", true); };
                         m.world.write = [](BitStream& b) { b.writeInt(32, 7); };
                         m.removedEntities = {12};
                         m.entities = {{3, 6, [](BitStream& b) { b.writeInt(32, 9); }}};
                         m.player.write = [](BitStream& b) { b.writeBool(true); };
                         m.soundEvents = {{1, 2, 0, 1.0f, 2.5f, 0.0f}};
                         DeltaReferences references;
                         writeMessage(s, m, &references);
                     },
                     u8(3) + i32(5) + i32(6) + flag(true) + i32(1) + i32(6) + text("msg") + plainMask({true}) +
                         text("W") + plainMask({true}) + i32(7) + flag(true) + bitsOf(1, 13) + bitsOf(12, 13) +
                         bitsOf(3, 13) + bitsOf(6, 4) + plainMask({true}) + i32(9) + bitsOf(0x1FFF, 13) +
                         plainMask({true}) + flag(true) + flag(true) + i32(1) + i32(1) + i32(2) + i32(0) +
                         f32(1.0f, true) + f32(2.5f, false) + f32(0.0f, true),
                     [](const Bytes& bytes) {
                         std::string world;
                         int32_t worldValue = 0, entityValue = 0;
                         bool playerValue = false;
                         ServerDataMessage m;
                         m.session.read = [&](BitStream& b) { world = b.readString(); return true; };
                         m.world.read = [&](BitStream& b) { worldValue = b.readInt(32); return true; };
                         // Called with the number and kind already taken from the stream; only the
                         // entity's own block is left to read.
                         m.readEntity = [&](int32_t number, int32_t kind, BitStream& b) {
                             entityValue = b.readInt(32);
                             return number == 3 && kind == 6;
                         };
                         m.player.read = [&](BitStream& b) { playerValue = b.readBool(); return true; };
                         DeltaReferences references;
                         BitStream in = streamOf(bytes);
                         in.readUInt(8);
                         return readMessage(in, m, &references) && m.acknowledgement == 5 && m.sequence == 6 &&
                                m.commands == std::vector<QueuedCommand>{{6, "msg"}} && world == "W" &&
                                worldValue == 7 && m.removedEntities == std::vector<int32_t>{12} &&
                                m.entities.size() == 1 && entityValue == 9 && playerValue &&
                                m.soundEvents == std::vector<ServerSoundEvent>{{1, 2, 0, 1.0f, 2.5f, 0.0f}};
                     }});

    std::vector<bool> idsSeen(NetMessageIdCount, false);
    for (const CodecCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        BitStream stream;
        c.write(stream);
        const Packed expected = pack(c.expected);
        // The length is compared too, because the zero padding of the last byte can hide a missing
        // clear flag. OutOfGameClientData above has 43 bits; without its final flag it would have
        // 42 and the very same six bytes.
        EXPECT_EQ(stream.getBitCount(), expected.bits);
        EXPECT_EQ(bytesOf(stream), expected.bytes);
        EXPECT_TRUE(c.readsBack(bytesOf(stream)));
        // The id fills the first byte. at() throws if an id lies outside the table instead of
        // writing past it.
        idsSeen.at(bytesOf(stream).at(0)) = true;
    }
    // Counts distinct ids, so the two JoinResponse rows count once. A message id added to the
    // protocol without a row above fails here.
    EXPECT_EQ(std::count(idsSeen.begin(), idsSeen.end(), true), NetMessageIdCount);
}

// The 32-bit forms by the signedness of the field: u32 40000 in 17 bits, i32 40000 in 33 and i32 -1
// in 17.
TEST_F(GameMessagesTest, ThirtyTwoBitWidths)
{
    auto bitsAfterId = [](auto message) {
        BitStream stream;
        writeMessage(stream, message);
        // The id's 8 bits are taken off; the rest is the one field.
        return stream.getBitCount() - 8;
    };
    EXPECT_EQ(bitsAfterId(AliveMessage{40000}), 17);
    EXPECT_EQ(bitsAfterId(NotLoggedIntoMasterServerMessage{40000}), 33);
    EXPECT_EQ(bitsAfterId(NotLoggedIntoMasterServerMessage{-1}), 17);
    // A reader of the other signedness reads another value.
    BitStream stream;
    writeMessage(stream, AliveMessage{40000});
    stream.rewind();
    stream.readUInt(8);
    // The short form carries 0x9C40 without telling its signedness, so the signed reader extends
    // the top bit and gets 40000 - 65536 = -25536.
    EXPECT_EQ(stream.readInt(32), static_cast<int16_t>(40000));
}

// The names and scrambling of the id table.
TEST_F(GameMessagesTest, IdTable)
{
    EXPECT_STREQ(netMessageName(0), "FindServer");
    EXPECT_STREQ(netMessageName(20), "ReadyToPlay");
    // 21 is the first number past the table; the lookup of a name has to answer for it as well.
    EXPECT_STREQ(netMessageName(21), "Unknown");
    EXPECT_EQ(findNetMessage(16)->direction, NetMessageDirection::Both);
    EXPECT_FALSE(isScrambledNetMessage(18));
    EXPECT_TRUE(isScrambledNetMessage(20));
    // A number that belongs to no message counts as scrambled too.
    EXPECT_TRUE(isScrambledNetMessage(200));
}

// Counts read from a datagram are checked before anything is made of them.
TEST_F(GameMessagesTest, DamagedCountsFailTheMessage)
{
    struct Case
    {
        const char* what;
        // The bits from the first list onward; the header in front is added below and is well
        // formed, so a failure comes from the list itself.
        Layout body;
    };
    // The first case claims 1000 lines with only 33 bits behind the count. The last has a line's
    // number and one letter but no ending zero byte.
    const Case cases[] = {
        {"command lines beyond the bits left", flag(true) + i32(1000) + i32(0) + text("x")},
        {"negative command count", flag(true) + i32(-1)},
        {"command count above the ceiling", flag(true) + i32(100000)},
        {"a line cut short", flag(true) + i32(1) + i32(0) + u8('a')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Packed packed = pack(u8(14) + i32(0) + i32(1) + c.body);
        BitStream in = streamOf(packed.bytes);
        in.readUInt(8);
        OutOfGameClientDataMessage m;
        EXPECT_FALSE(readMessage(in, m));
        // Holds even for the line cut short, whose number had already arrived: a failed list
        // leaves no partial commands.
        EXPECT_TRUE(m.commands.empty());
    }

    // These bodies start at the removals flag. 0x1FFE is -2 in 13 signed bits, a negative number
    // that is not the end mark -1. The sound cases pass through no removals, the end mark and an
    // empty player block to reach the count.
    const Case serverDataCases[] = {
        {"removals beyond the bits left", flag(true) + bitsOf(4000, 13)},
        {"a negative removal", flag(true) + bitsOf(1, 13) + bitsOf(0x1FFE, 13) + bitsOf(0x1FFF, 13)},
        {"a negative entity number", flag(false) + bitsOf(0x1FFE, 13) + bitsOf(6, 4)},
        {"no end of the updates", flag(false)},
        {"sounds beyond the bits left",
         flag(false) + bitsOf(0x1FFF, 13) + flag(false) + flag(true) + i32(500) + i32(1)},
        {"sounds above the ceiling", flag(false) + bitsOf(0x1FFF, 13) + flag(false) + flag(true) + i32(2000)},
    };
    for (const Case& c : serverDataCases)
    {
        SCOPED_TRACE(c.what);
        // ack, sequence, no commands, empty session and world blocks.
        const Packed packed = pack(u8(3) + i32(0) + i32(1) + flag(false) + flag(false) + flag(false) + c.body);
        BitStream in = streamOf(packed.bytes);
        in.readUInt(8);
        ServerDataMessage m;
        // Accepts whatever entity it is given, so a refusal has to come from readMessage's own
        // checks.
        m.readEntity = [](int32_t, int32_t, BitStream&) { return true; };
        DeltaReferences references;
        EXPECT_FALSE(readMessage(in, m, &references));
        EXPECT_EQ(references.size(), 0u) << "nothing of a damaged datagram is kept";
    }
}

namespace
{
// A ClientInput the common way: the motion recorded into a delta message and compared there.
void writeRecorded(BitStream& stream, const ClientInputMessage& m, DeltaReferences& references)
{
    // Packing has to be on before the first field, as it decides how the 32-bit values are
    // written.
    stream.setBitPacked(true);
    stream.writeUInt(8, static_cast<uint32_t>(ClientInputMessage::id));
    MessageFieldWriter writer(stream, &references);
    writer.int32(m.acknowledgement);
    writer.int32(m.sequence);
    // Gives the store this input's sequence and the newest one the peer has acknowledged, from
    // which the block's reference follows. It adds no bits: in the ClientInput layout above the
    // mask comes right after the sequence.
    writer.stamp(m.sequence, m.peerAcknowledgement);
    references.writeBlock(stream, ClientInputKind, -1,
                          [&](BitStream&) { ClientInputMessage::motion(m, writer); });
    // The commands come after the block and outside its mask, so they are written whole each time
    // and not compared with a reference.
    writer.commands(m.commands);
}

bool readRecorded(BitStream& stream, ClientInputMessage& m, DeltaReferences& references)
{
    // Anything still staged by an earlier read must go first, or the commit below would keep it
    // along with this message.
    references.dropStaged();
    MessageFieldReader reader(stream, &references);
    reader.int32(m.acknowledgement);
    reader.int32(m.sequence);
    references.readBlock(stream, ClientInputKind, -1, [&](BitStream&) {
        ClientInputMessage::motion(m, reader);
        return !stream.hasFailed();
    });
    reader.commands(m.commands);
    const bool good = !stream.hasFailed();
    // The commit waits until the commands have been read as well. Committing right after the block
    // would keep a reference from a datagram whose tail is damaged, and later inputs would be
    // decoded against it.
    if (good)
        references.commitStaged();
    else
        references.dropStaged();
    return good;
}

bool sameInput(const ClientInputMessage& a, const ClientInputMessage& b)
{
    // Floats are compared by their bits: a NaN facing is unequal to itself under ==, and 0.0 would
    // pass for -0.0.
    const auto samePosition = [](const WorldPosition& p, const WorldPosition& q) {
        return p.zone == q.zone && std::bit_cast<uint32_t>(p.x) == std::bit_cast<uint32_t>(q.x) &&
               std::bit_cast<uint32_t>(p.y) == std::bit_cast<uint32_t>(q.y);
    };
    return a.acknowledgement == b.acknowledgement && a.sequence == b.sequence && samePosition(a.position, b.position) &&
           samePosition(a.destination, b.destination) &&
           std::bit_cast<uint32_t>(a.speed) == std::bit_cast<uint32_t>(b.speed) &&
           std::bit_cast<uint32_t>(a.facing) == std::bit_cast<uint32_t>(b.facing) && a.action == b.action &&
           a.target == b.target && a.moving == b.moving && a.preferBetterItem == b.preferBetterItem &&
           a.commands == b.commands;
}
}

// A chain of ClientInputs, some lost, with the server's acknowledgements lagging: an input with
// nothing to send skips recording its motion, and comes out as the same bits, decodes to the same
// values and leaves the same references on both sides as recording and comparing it does.
TEST_F(GameMessagesTest, AnUnchangedClientInputIsTheBitsOfRecordingIt)
{
    // One input of the chain. Changes apply to the same message and stay until a later step undoes
    // them, so the command line set midway goes out with each input until it is cleared.
    struct Step
    {
        const char* what;
        void (*change)(ClientInputMessage&);
        // The client has written and recorded the input, but the server never reads it.
        bool lost;
        bool acknowledged; // the server's next acknowledgement reaches this input
    };
    const auto same = [](ClientInputMessage&) {};
    const Step steps[] = {
        {"the first, against the baseline", [](ClientInputMessage& m) { m.position = {3, 120.0f, 80.0f}; }, false, false},
        {"unchanged, the change not acknowledged: sent again", same, false, true},
        {"unchanged and acknowledged", same, false, false},
        {"unchanged again", same, false, false},
        {"moving, lost", [](ClientInputMessage& m) { m.destination = {3, 200.0f, 80.0f}; m.moving = true; }, true, false},
        {"unchanged after the loss: the move sent again", same, false, false},
        {"still unacknowledged", same, false, true},
        {"acknowledged", same, false, false},
        {"a command line rides along", [](ClientInputMessage& m) { m.commands = {{9, "dataRate 8000"}}; }, false, false},
        {"a NaN facing always differs", [](ClientInputMessage& m) { m.facing = std::nanf(""); }, false, true},
        {"the NaN again", same, false, true},
        {"a target and the flag", [](ClientInputMessage& m) { m.facing = 10.0f; m.target = 4000; m.preferBetterItem = true; }, false, true},
        {"unchanged at last", [](ClientInputMessage& m) { m.commands.clear(); }, false, false},
        {"still unchanged", same, false, false},
    };
    // Each way of coding has its own store on each side. Sharing one would let the first writer's
    // references feed the second, and the comparison would prove nothing.
    DeltaReferences clientFast, serverFast, clientCommon, serverCommon;
    ClientInputMessage input;
    // -1 stands for nothing acknowledged yet. It changes only at the end of a step, so an
    // acknowledgement takes effect with the next input: the second step's is first used by the
    // third.
    int32_t acknowledgedByServer = -1;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change(input);
        // Lost inputs use up a sequence number too, so the server sees a gap after them.
        ++input.sequence;
        input.peerAcknowledgement = acknowledgedByServer;
        BitStream fast;
        BitStream common;
        writeMessage(fast, input, &clientFast);
        writeRecorded(common, input, clientCommon);
        // These assertions stop the test at the first difference, since each later step builds on
        // the references left here.
        ASSERT_EQ(fast.getBitCount(), common.getBitCount());
        ASSERT_EQ(bytesOf(fast), bytesOf(common));
        ASSERT_EQ(clientFast.size(), clientCommon.size());
        if (step.lost)
            continue;
        ClientInputMessage readFast;
        ClientInputMessage readCommon;
        BitStream inFast = streamOf(bytesOf(fast));
        BitStream inCommon = streamOf(bytesOf(common));
        inFast.readUInt(8);
        inCommon.readUInt(8);
        ASSERT_TRUE(readMessage(inFast, readFast, &serverFast));
        ASSERT_TRUE(readRecorded(inCommon, readCommon, serverCommon));
        EXPECT_TRUE(sameInput(readFast, readCommon));
        // Comparing the two readers with each other would miss an error they share, so the result
        // is also held against what was sent.
        EXPECT_TRUE(sameInput(readFast, input));
        if (step.acknowledged)
            acknowledgedByServer = input.sequence;
    }
}
