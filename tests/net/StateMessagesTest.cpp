// The state messages over several sends: both sides' references of the delta-coded blocks stay
// alike, unchanged entities are left out, removals reset an entity to its baseline on both sides,
// a damaged datagram changes nothing, and a local client gets everything in the word form.
#include "net/transport/GameMessages.h"

#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/MemorySystem.h"

#include "tests/net/NetFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace net_testing;

namespace
{
// A tiny world: a name, a clock value and entities with one value each.
struct StateMessagesWorld
{
    std::string name = "Terra";
    int32_t clock = 0;
    std::vector<std::pair<int32_t, int32_t>> entities; // number, value
    std::vector<int32_t> removed;
    int32_t sequence = 0;
    int32_t acknowledged = -1;
};

ServerDataMessage outgoing(const StateMessagesWorld& world, bool wordForm)
{
    ServerDataMessage m;
    m.wordForm = wordForm;
    m.sequence = world.sequence;
    m.peerAcknowledgement = world.acknowledged;
    m.session.write = [&world](BitStream& s) { s.writeString(world.name, true); };
    m.world.write = [&world](BitStream& s) { s.writeInt(32, world.clock); };
    m.removedEntities = world.removed;
    for (const auto& [number, value] : world.entities)
        m.entities.push_back({number, 6, [value](BitStream& s) { s.writeInt(32, value); }});
    return m;
}

// What the client's side read of one message.
struct Received
{
    bool good = false;
    std::string name;
    int32_t clock = 0;
    std::vector<std::pair<int32_t, int32_t>> entities;
    std::vector<int32_t> removed;
};

Received incoming(const Bytes& bytes, DeltaReferences& references, bool wordForm)
{
    Received r;
    ServerDataMessage m;
    m.wordForm = wordForm;
    m.session.read = [&r](BitStream& s) { r.name = s.readString(); return true; };
    m.world.read = [&r](BitStream& s) { r.clock = s.readInt(32); return true; };
    m.readEntity = [&r](int32_t number, int32_t, BitStream& s) {
        r.entities.push_back({number, s.readInt(32)});
        return true;
    };
    BitStream in = streamOf(bytes);
    EXPECT_EQ(in.readUInt(8), 3u);
    r.good = readMessage(in, m, &references);
    r.removed = m.removedEntities;
    return r;
}

class StateMessagesTest : public PoolFixture
{
protected:
    Bytes send(bool wordForm = false, int32_t* bits = nullptr)
    {
        BitStream stream;
        writeMessage(stream, outgoing(world, wordForm), &serverReferences);
        if (bits)
            *bits = stream.getBitCount();
        ++world.sequence;
        return bytesOf(stream);
    }

    StateMessagesWorld world;
    DeltaReferences serverReferences;
    DeltaReferences clientReferences;
};
}

TEST_F(StateMessagesTest, ReferencesFollowTheMessagesOnBothSides)
{
    world.entities = {{3, 9}, {4, 20}};
    Received first = incoming(send(), clientReferences, false);
    ASSERT_TRUE(first.good);
    EXPECT_EQ(first.name, "Terra");
    EXPECT_EQ(first.entities, (std::vector<std::pair<int32_t, int32_t>>{{3, 9}, {4, 20}}));

    // Nothing changed and the reliable name acknowledged: every block is its one mask bit and the
    // entity list is just the end marker.
    world.acknowledged = 0;
    int32_t bits = 0;
    Received unchanged = incoming(send(false, &bits), clientReferences, false);
    ASSERT_TRUE(unchanged.good);
    // id, ack and sequence (17 each), no commands, session, world, no removals, 13-bit end marker,
    // player, no sounds.
    EXPECT_EQ(bits, 8 + 17 + 17 + 1 + 1 + 1 + 1 + 13 + 1 + 1);
    EXPECT_TRUE(unchanged.entities.empty());
    EXPECT_EQ(unchanged.name, "Terra") << "taken from the reference";

    // One entity and the clock change: only they travel.
    world.clock = 70000;
    world.entities = {{3, 9}, {4, 21}};
    Received changed = incoming(send(), clientReferences, false);
    ASSERT_TRUE(changed.good);
    EXPECT_EQ(changed.clock, 70000);
    EXPECT_EQ(changed.entities, (std::vector<std::pair<int32_t, int32_t>>{{4, 21}}));

    // Entity 3 is removed and its number comes back with another entity of the same value: while the
    // notice is repeated, both sides code it against the baseline (none here), so it is sent in
    // full each time and read right.
    world.removed = {3};
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        SCOPED_TRACE(repeat);
        Received again = incoming(send(), clientReferences, false);
        ASSERT_TRUE(again.good);
        EXPECT_EQ(again.removed, std::vector<int32_t>{3});
        EXPECT_EQ(again.entities, (std::vector<std::pair<int32_t, int32_t>>{{3, 9}}));
    }
    world.removed.clear();
    Received settled = incoming(send(), clientReferences, false);
    EXPECT_TRUE(settled.entities.empty()) << "once the notice stops the reference holds again";
}

// A reliable value goes out until the peer acknowledges the message that changed it.
TEST_F(StateMessagesTest, ReliableValuesRepeatUntilAcknowledged)
{
    incoming(send(), clientReferences, false); // sequence 0 carries the name
    world.name = "Nova";
    const int32_t changedIn = world.sequence; // 1
    incoming(send(), clientReferences, false);
    int32_t withName = 0;
    int32_t without = 0;
    world.acknowledged = changedIn - 1;
    incoming(send(false, &withName), clientReferences, false);
    world.acknowledged = changedIn;
    Received last = incoming(send(false, &without), clientReferences, false);
    EXPECT_GT(withName, without);
    EXPECT_EQ(last.name, "Nova");
}

TEST_F(StateMessagesTest, DamagedDatagramChangesNoReference)
{
    world.entities = {{3, 9}};
    incoming(send(), clientReferences, false);
    world.clock = 5;
    world.entities = {{3, 10}};
    Bytes bytes = send();
    bytes.resize(bytes.size() - 3); // cut inside the updates
    Received cut = incoming(bytes, clientReferences, false);
    EXPECT_FALSE(cut.good);
    // The next whole datagram decodes against the references from before the damaged one; the
    // server's side moved on, so the clock, sent once, is lost as with a lost datagram, and the
    // entity (unchanged since) does not travel.
    world.clock = 6;
    Received next = incoming(send(), clientReferences, false);
    ASSERT_TRUE(next.good);
    EXPECT_EQ(next.clock, 6);
}

// To a local client: the id byte in the bit-packed form, then 4-byte little-endian words, nothing
// delta-coded, every entity in full every time.
TEST_F(StateMessagesTest, LocalClientGetsWordsInFull)
{
    world.sequence = 2;
    world.acknowledged = 2;
    world.entities = {{3, 9}};
    const Bytes bytes = send(true);
    const Bytes expected = {3,                                   // id
                            0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, // acknowledgement -1, sequence 2
                            0, 0, 0, 0,                          // no commands
                            'T', 'e', 'r', 'r', 'a', 0,          // session: the name
                            0, 0, 0, 0,                          // world: the clock
                            0, 0, 0, 0,                          // no removals
                            3, 0, 0, 0, 6, 0, 0, 0, 9, 0, 0, 0,  // entity 3, kind 6, its value
                            0xFF, 0xFF, 0xFF, 0xFF,              // end of the updates
                            0, 0, 0, 0};                         // no sounds (the player block is empty)
    EXPECT_EQ(bytes, expected);
    for (int i = 0; i < 2; ++i)
    {
        Received r = incoming(i == 0 ? bytes : send(true), clientReferences, true);
        ASSERT_TRUE(r.good);
        EXPECT_EQ(r.entities, (std::vector<std::pair<int32_t, int32_t>>{{3, 9}})) << "in full every time";
        EXPECT_EQ(r.name, "Terra");
    }
}

// A long game changes every entity in every datagram. The messages each datagram displaces are
// kept for reuse, but never more of them than there are keys with a message (and a few): a kept
// spare holds the storage of the largest block it ever recorded, so an endless pile of them was
// gigabytes after minutes of a hosted game. A bit-packed writer records into the spares it has,
// so that it makes no new message once every key has one.
TEST_F(StateMessagesTest, DisplacedMessagesAreReusedNotPiledUp)
{
    for (const bool wordForm : {false, true})
    {
        SCOPED_TRACE(wordForm ? "word form" : "bit-packed");
        serverReferences.clear();
        clientReferences.clear();
        world = StateMessagesWorld{};
        size_t writerSparesEarly = 0;
        for (int round = 0; round < 400; ++round)
        {
            world.clock = round;
            world.acknowledged = world.sequence - 1;
            world.entities.clear();
            for (int32_t number = 10; number < 50; ++number)
                world.entities.push_back({number, round * 7 + number});
            ASSERT_TRUE(incoming(send(wordForm), clientReferences, wordForm).good);
            if (round == 10)
                writerSparesEarly = serverReferences.spareCount();
        }
        // 40 entities and the session, world and player blocks.
        EXPECT_GE(serverReferences.size(), 43u);
        EXPECT_LE(serverReferences.spareCount(), serverReferences.size() + 8);
        EXPECT_LE(clientReferences.spareCount(), clientReferences.size() + 8);
        if (!wordForm)
        {
            EXPECT_EQ(serverReferences.spareCount(), writerSparesEarly);
        }
    }
}

// A host's player block is far larger than any other (its inventory is hundreds of nested item
// messages). The message a block displaces must not carry that size over to another key's block:
// when the player block's old message went on to record the next datagram's session block, which
// kept it, and the player block grew a small one to its size again, every message of the session
// became as large as the player block, a few more each datagram, on the server and on the client
// alike. Over many datagrams to a client that acknowledges late, the memory both sides hold stays
// what the first datagrams needed.
TEST_F(StateMessagesTest, TheLargestBlockKeepsItsSizeToItself)
{
    constexpr int32_t items = 300;
    const auto writePlayer = [this](BitStream& s) {
        DeltaMessage* message = s.isRecordingMessage() ? s.getMessage() : nullptr;
        for (int32_t item = 0; item < items; ++item)
        {
            message->beginChild(true, nullptr);
            for (int32_t field = 0; field < 12; ++field)
                s.writeInt(32, item * 100 + field + (item == world.clock % items ? world.clock : 0));
            message->endChild();
        }
    };
    const auto readPlayer = [](BitStream& s) {
        DeltaMessage* message = s.isRecordingMessage() ? s.getMessage() : nullptr;
        for (int32_t item = 0; item < items; ++item)
        {
            if (!message->readBeginChild(nullptr))
                return false;
            for (int32_t field = 0; field < 12; ++field)
                s.readInt(32);
            message->endChild();
        }
        return !s.hasFailed();
    };
    const auto held = [] { return MemorySystem::stats(MemoryGeneral).bytes; };
    const auto start = held();
    int64_t warm = 0;
    for (int round = 0; round < 300; ++round)
    {
        world.clock = round;
        // The client's acknowledgement trails ten datagrams behind.
        world.acknowledged = world.sequence - 10;
        world.entities.clear();
        for (int32_t number = 10; number < 70; ++number)
            world.entities.push_back({number, round * 7 + number});
        BitStream stream;
        ServerDataMessage out = outgoing(world, false);
        out.player.write = writePlayer;
        writeMessage(stream, out, &serverReferences);
        ++world.sequence;

        ServerDataMessage in;
        in.session.read = [](BitStream& s) { s.readString(); return true; };
        in.world.read = [](BitStream& s) { s.readInt(32); return true; };
        in.readEntity = [](int32_t, int32_t, BitStream& s) { s.readInt(32); return true; };
        in.player.read = readPlayer;
        BitStream received = streamOf(bytesOf(stream));
        ASSERT_EQ(received.readUInt(8), 3u);
        ASSERT_TRUE(readMessage(received, in, &clientReferences)) << "round " << round;
        if (round == 20)
            warm = held() - start;
    }
    const int64_t grown = held() - start - warm;
    EXPECT_LT(grown, warm / 4) << "held after 20 datagrams " << warm << " bytes, grown since " << grown;
}
