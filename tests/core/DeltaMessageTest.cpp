#include "core/DeltaMessage.h"

#include "core/BitStream.h"
#include "core/MessagePool.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using DeltaMessageBytes = std::vector<uint8_t>;

// One datagram written in message mode against a reference; the written message is kept so that
// it can be the next reference, as the network layer does.
struct DeltaMessageWritten
{
    DeltaMessageBytes bytes;
    int32_t bits = 0;
    std::unique_ptr<DeltaMessage> message;
};

DeltaMessageWritten deltaMessageWrite(DeltaMessage* reference, const std::function<void(BitStream&)>& fill, int32_t sequence = -1,
                     int32_t acknowledged = -1, bool compact = true)
{
    BitStream stream;
    stream.setBitPacked(true);
    stream.setMessageSequence(sequence);
    stream.setAcknowledgedSequence(acknowledged);
    stream.beginMessageWrite(reference, compact);
    fill(stream);
    stream.setMessageMode(false);
    stream.getMessage()->writeEntries();
    DeltaMessageWritten result;
    if (!stream.empty())
        result.bytes.assign(stream.data(), stream.data() + stream.size());
    result.bits = stream.getBitCount();
    result.message = stream.takeMessage();
    return result;
}

// Reads a datagram against a reference; returns the reader's message for the next read.
std::unique_ptr<DeltaMessage> deltaMessageRead(const DeltaMessageBytes& bytes, DeltaMessage* reference,
                                          const std::function<void(BitStream&)>& read, bool* failed = nullptr,
                                          bool compact = true)
{
    BitStream stream;
    stream.setBitPacked(true);
    stream.assignBytes(bytes.data(), bytes.size());
    stream.beginMessageRead(reference, compact);
    read(stream);
    stream.setMessageMode(false);
    if (failed)
        *failed = stream.hasFailed();
    return stream.takeMessage();
}

void eightInts(BitStream& stream, int32_t changedValue)
{
    for (int32_t i = 0; i < 8; ++i)
        stream.writeInt(8, i == 5 ? changedValue : i);
}

class DeltaMessagePoolTest : public ::testing::Test
{
protected:
    void SetUp() override { g_messagePool = &pool; }
    void TearDown() override { g_messagePool = nullptr; }
    MessagePool pool;
};
}

// Without a reference the plain mask carries the flags; against a reference of the same layout
// the compact mask costs one bit per clear range.
TEST(DeltaMessageTest, CompactMaskOfOneChangedEntry)
{
    DeltaMessageWritten first = deltaMessageWrite(nullptr, [](BitStream& s) { eightInts(s, 5); });
    // Plain mask: true, count 8 (9 bits), 8 flags (entry 0 is 0, unchanged), then 7 values.
    EXPECT_EQ(first.bits, 1 + 9 + 8 + 7 * 8);

    DeltaMessageWritten second = deltaMessageWrite(first.message.get(), [](BitStream& s) { eightInts(s, 42); });
    // Mask 1,0,1,1,0,1,0 (ranges 0-7, 0-3, 4-7, 4-5, 4, 5, 6-7), then 42 in 8 bits.
    EXPECT_EQ(second.bits, 15);
    EXPECT_EQ(second.bytes, (DeltaMessageBytes{0x2D, 0x15}));

    std::vector<int32_t> values;
    auto readEight = [&](BitStream& s) {
        values.clear();
        for (int32_t i = 0; i < 8; ++i)
            values.push_back(s.readInt(8));
    };
    bool failed = true;
    std::unique_ptr<DeltaMessage> kept = deltaMessageRead(first.bytes, nullptr, readEight, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    deltaMessageRead(second.bytes, kept.get(), readEight, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 2, 3, 4, 42, 6, 7}));
}

// A value past the reference's entries is sent, also where the reference's storage holds an entry
// of its kind and value after them: one kept from a longer message the reference's object recorded
// before, or a new storage's default (the int 0) once the reference is rebuilt in the tree form.
TEST(DeltaMessageTest, AValuePastTheReferencesEntriesIsSentWhateverItsStorageHoldsThere)
{
    auto ints = [](int32_t count) {
        return [count](BitStream& s) {
            for (int32_t i = 0; i < count; ++i)
                s.writeInt(8, i < 2 ? i + 1 : 0);
        };
    };
    BitStream referenceStream;
    for (const int32_t count : {3, 2}) // the same message object: its third slot keeps the 0
    {
        referenceStream.reset();
        referenceStream.setBitPacked(true);
        referenceStream.beginMessageWrite(nullptr, true);
        ints(count)(referenceStream);
        referenceStream.setMessageMode(false);
        referenceStream.getMessage()->writeEntries();
    }
    const DeltaMessageWritten fresh = deltaMessageWrite(nullptr, ints(2));
    const DeltaMessageWritten expected = deltaMessageWrite(fresh.message.get(), ints(3));
    const DeltaMessageWritten written = deltaMessageWrite(referenceStream.getMessage(), ints(3));
    EXPECT_EQ(written.bytes, expected.bytes);
    EXPECT_EQ(written.bits, expected.bits);
    ASSERT_EQ(written.message->entryCount(), 3);
    EXPECT_TRUE(written.message->entry(2).changed);
}

// A stream keeps its message's storage from one datagram to the next: the next message's mask
// must not carry the flags of the one before (it wrote entry 5 as well here).
TEST(DeltaMessageTest, ReusedStreamWritesOnlyItsOwnChanges)
{
    DeltaMessageWritten reference = deltaMessageWrite(nullptr, [](BitStream& s) { eightInts(s, 5); });
    BitStream stream;
    auto write = [&](int32_t place, int32_t value) {
        stream.reset();
        stream.setBitPacked(true);
        stream.beginMessageWrite(reference.message.get(), true);
        for (int32_t i = 0; i < 8; ++i)
            stream.writeInt(8, i == place ? value : i);
        stream.setMessageMode(false);
        stream.getMessage()->writeEntries();
        return DeltaMessageBytes(stream.data(), stream.data() + stream.size());
    };
    EXPECT_EQ(write(5, 42), (DeltaMessageBytes{0x2D, 0x15}));
    // Mask 1,1,0,1,1,0,0 (ranges 0-7, 0-3, 0-1, 2-3, 2, 3, 4-7), then 99 in 8 bits.
    EXPECT_EQ(write(2, 99), (DeltaMessageBytes{0x9B, 0x31}));
    EXPECT_EQ(stream.getBitCount(), 15);
}

TEST(DeltaMessageTest, UnchangedMessageIsOneBit)
{
    DeltaMessageWritten zeros = deltaMessageWrite(nullptr, [](BitStream& s) { s.writeInt(8, 0); s.writeBool(false); });
    EXPECT_EQ(zeros.bits, 1); // plain mask: false

    DeltaMessageWritten reference = deltaMessageWrite(nullptr, [](BitStream& s) { eightInts(s, 5); });
    DeltaMessageWritten same = deltaMessageWrite(reference.message.get(), [](BitStream& s) { eightInts(s, 5); });
    EXPECT_EQ(same.bits, 1); // compact mask: one false bit for the whole range
    DeltaMessageWritten plain = deltaMessageWrite(reference.message.get(), [](BitStream& s) { eightInts(s, 5); }, -1, -1, false);
    EXPECT_EQ(plain.bits, 1);
}

// A reliable value goes out again until the peer acknowledges the datagram that changed it.
TEST(DeltaMessageTest, ReliableEntriesResendUntilAcknowledged)
{
    auto value = [](int32_t v) { return [v](BitStream& s) { s.writeInt(8, v, true); }; };
    DeltaMessageWritten base = deltaMessageWrite(nullptr, value(1), 9, 8);
    DeltaMessageWritten changed = deltaMessageWrite(base.message.get(), value(2), 10, 8);
    EXPECT_EQ(changed.bits, 1 + 8);
    EXPECT_EQ(changed.message->entry(0).changedInSequence, 10);

    struct Case
    {
        int32_t acknowledged;
        int32_t bits;
    };
    for (const Case& c : {Case{9, 1 + 8}, Case{10, 1}, Case{11, 1}})
    {
        SCOPED_TRACE(c.acknowledged);
        DeltaMessageWritten next = deltaMessageWrite(changed.message.get(), value(2), 11, c.acknowledged);
        EXPECT_EQ(next.bits, c.bits);
        EXPECT_EQ(next.message->entry(0).changedInSequence, 10);
    }
    // An unreliable value is sent once.
    DeltaMessageWritten plainBase = deltaMessageWrite(nullptr, [](BitStream& s) { s.writeInt(8, 2); }, 10, 8);
    DeltaMessageWritten plainNext = deltaMessageWrite(plainBase.message.get(), [](BitStream& s) { s.writeInt(8, 2); }, 11, 9);
    EXPECT_EQ(plainNext.bits, 1);
}

TEST_F(DeltaMessagePoolTest, NestedMessages)
{
    auto write = [](bool present) {
        return [present](BitStream& s) {
            s.writeInt(8, 3);
            s.getMessage()->beginChild(present, nullptr);
            if (present)
            {
                s.writeInt(8, 0);
                s.writeInt(8, 9);
            }
            s.getMessage()->endChild();
            s.writeBool(true);
        };
    };
    DeltaMessageWritten absent = deltaMessageWrite(nullptr, write(false));
    // Plain mask true, count 3, flags 1,0,1; then 3 and true. The absent child costs its flag.
    EXPECT_EQ(absent.bits, 1 + 9 + 3 + 8 + 1);
    DeltaMessageWritten stillAbsent = deltaMessageWrite(absent.message.get(), write(false));
    EXPECT_EQ(stillAbsent.bits, 1);

    DeltaMessageWritten present = deltaMessageWrite(absent.message.get(), write(true));
    // Compact mask 1,1,0,1,0 (ranges 0-2, 0-1, 0, 1, 2); present bit; the child's plain mask
    // (true, count 2, flags 0,1) and its value 9.
    EXPECT_EQ(present.bits, 5 + 1 + 1 + 9 + 2 + 8);

    int32_t outer = 0;
    bool isPresent = false;
    std::vector<int32_t> inner;
    bool last = false;
    auto read = [&](BitStream& s) {
        outer = s.readInt(8);
        isPresent = s.getMessage()->readBeginChild(nullptr);
        inner.clear();
        if (isPresent)
        {
            inner.push_back(s.readInt(8));
            inner.push_back(s.readInt(8));
        }
        s.getMessage()->endChild();
        last = s.readBool();
    };
    bool failed = true;
    std::unique_ptr<DeltaMessage> first = deltaMessageRead(absent.bytes, nullptr, read, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(outer, 3);
    EXPECT_FALSE(isPresent);
    EXPECT_TRUE(last);
    std::unique_ptr<DeltaMessage> second = deltaMessageRead(present.bytes, first.get(), read, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(outer, 3);
    EXPECT_TRUE(isPresent);
    EXPECT_EQ(inner, (std::vector<int32_t>{0, 9}));
    EXPECT_TRUE(last);

    // Unchanged next time: the whole child comes from the reader's reference.
    DeltaMessageWritten again = deltaMessageWrite(present.message.get(), write(true));
    EXPECT_EQ(again.bits, 1);
    deltaMessageRead(again.bytes, second.get(), read, &failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(isPresent);
    EXPECT_EQ(inner, (std::vector<int32_t>{0, 9}));
}

// A message written without the compact mask and then taken back by the pool serves as the
// next nested message: that message's mask is compact as a new object's is, so that the reader,
// whose nested message is a new object, reads the change.
TEST_F(DeltaMessagePoolTest, RecycledMessageNestsAsANewOne)
{
    auto write = [](int32_t value) {
        return [value](BitStream& s) {
            s.writeInt(8, 1);
            s.getMessage()->beginChild(true, nullptr);
            for (int32_t i = 0; i < 4; ++i)
                s.writeInt(16, i == 2 ? value : 100 + i);
            s.getMessage()->endChild();
        };
    };
    std::vector<int32_t> inner;
    auto read = [&](BitStream& s) {
        s.readInt(8);
        inner.clear();
        if (s.getMessage()->readBeginChild(nullptr))
            for (int32_t i = 0; i < 4; ++i)
                inner.push_back(s.readInt(16));
        s.getMessage()->endChild();
    };
    DeltaMessageWritten first = deltaMessageWrite(nullptr, write(7));
    bool failed = true;
    std::unique_ptr<DeltaMessage> readFirst = deltaMessageRead(first.bytes, nullptr, read, &failed);
    ASSERT_FALSE(failed);

    pool.recycle(deltaMessageWrite(nullptr, [](BitStream& s) { s.writeInt(8, 1); }, -1, -1, false).message);
    ASSERT_EQ(pool.freeCount(), 1);
    // A reference in the tree form (inspecting a message gives it that form): the writer records
    // in it too, with nested message objects from the pool.
    first.message->entryCount();
    DeltaMessageWritten second = deltaMessageWrite(first.message.get(), write(9), 2, 1);
    EXPECT_EQ(pool.freeCount(), 0); // the writer's nested message is the recycled one
    deltaMessageRead(second.bytes, readFirst.get(), read, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(inner, (std::vector<int32_t>{100, 101, 9, 103}));
}

TEST_F(DeltaMessagePoolTest, ListElements)
{
    // Elements numbered from 0: the first one must arrive even without a reference. A list
    // changes the message's length, so these messages use the plain mask.
    auto write = [](std::vector<std::pair<int32_t, int32_t>> elements) {
        return [elements](BitStream& s) {
            s.writeInt(8, static_cast<int32_t>(elements.size()));
            for (const auto& [number, value] : elements)
            {
                s.getMessage()->beginElement(number);
                s.writeInt(16, value);
                s.getMessage()->endChild();
            }
        };
    };
    std::vector<std::pair<int32_t, int32_t>> got;
    auto read = [&](BitStream& s) {
        got.clear();
        const int32_t count = s.readInt(8);
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t number = s.getMessage()->readBeginElement();
            got.emplace_back(number, s.readInt(16));
            s.getMessage()->endChild();
        }
    };
    DeltaMessageWritten first = deltaMessageWrite(nullptr, write({{0, 700}, {1, 0}}), -1, -1, false);
    bool failed = true;
    std::unique_ptr<DeltaMessage> seen = deltaMessageRead(first.bytes, nullptr, read, &failed, false);
    EXPECT_FALSE(failed);
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{0, 700}, {1, 0}}));

    // One element changes its value, a new one is appended.
    DeltaMessageWritten second = deltaMessageWrite(first.message.get(), write({{0, 700}, {1, 5}, {4, -2}}), -1, -1, false);
    seen = deltaMessageRead(second.bytes, seen.get(), read, &failed, false);
    EXPECT_FALSE(failed);
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{0, 700}, {1, 5}, {4, -2}}));
    EXPECT_FALSE(seen->child(1)->getFixedLayout());
}

// Every kind survives a change and an unchanged round against the reference.
TEST_F(DeltaMessagePoolTest, EveryKindRoundTrips)
{
    struct State
    {
        int32_t i = 0;
        uint32_t u = 0;
        float f = 0;
        double d = 0;
        bool b = false;
        int8_t c = 0;
        std::string s;
        std::vector<std::string> sl;
        std::vector<int32_t> il;
        std::vector<bool> bl;
        bool operator==(const State&) const = default;
    };
    auto write = [](const State& st) {
        return [st](BitStream& s) {
            s.writeInt(32, st.i);
            s.writeUInt(32, st.u);
            s.writeFloat(st.f);
            s.writeDouble(st.d);
            s.writeBool(st.b);
            s.writeChar(st.c);
            s.writeString(st.s);
            s.writeStringList(st.sl);
            s.writeIntList(st.il);
            s.writeBoolList(st.bl);
        };
    };
    State got;
    auto read = [&](BitStream& s) {
        got.i = s.readInt(32);
        got.u = s.readUInt(32);
        got.f = s.readFloat();
        got.d = s.readDouble();
        got.b = s.readBool();
        got.c = s.readChar();
        got.s = s.readString();
        s.readStringList(got.sl);
        s.readIntList(got.il);
        s.readBoolList(got.bl, true);
    };
    const State a{-70000, 0xFFFFFFFFu, 2.5f, -1.0e300, true, -7, "name", {"x", "yz"}, {1, -2, 3}, {true, false}};
    State b = a;
    b.f = 3.0f;
    b.il = {1, -2};
    b.sl.push_back("w");
    const State c = b;

    std::unique_ptr<DeltaMessage> writerReference;
    std::unique_ptr<DeltaMessage> readerReference;
    for (const State& state : {a, b, c, State{}})
    {
        DeltaMessageWritten written = deltaMessageWrite(writerReference.get(), write(state));
        bool failed = true;
        got = State{};
        got.bl = {true, true, true};
        readerReference = deltaMessageRead(written.bytes, readerReference.get(), read, &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(got, state);
        writerReference = std::move(written.message);
    }
}

// A reader whose reference does not match what the sender compared against rejects the message.
TEST(DeltaMessageTest, MismatchedReferenceMarksCorrupt)
{
    DeltaMessageWritten intMessage = deltaMessageWrite(nullptr, [](BitStream& s) { s.writeInt(8, 4); });
    DeltaMessageWritten unchanged = deltaMessageWrite(intMessage.message.get(), [](BitStream& s) { s.writeInt(8, 4); });
    std::unique_ptr<DeltaMessage> floatReference =
        deltaMessageRead(deltaMessageWrite(nullptr, [](BitStream& s) { s.writeFloat(1.0f); }).bytes, nullptr,
                    [](BitStream& s) { s.readFloat(); });

    bool failed = false;
    int32_t value = -1;
    std::unique_ptr<DeltaMessage> result =
        deltaMessageRead(unchanged.bytes, floatReference.get(), [&](BitStream& s) { value = s.readInt(8); }, &failed);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(result->isCorrupt());
    EXPECT_EQ(value, 0);
}

// A writer whose reference holds another kind at a place sends the value rather than comparing
// it with a value list the reference does not have.
TEST(DeltaMessageTest, WriterSendsEntriesOfAnotherKind)
{
    DeltaMessageWritten floatMessage = deltaMessageWrite(nullptr, [](BitStream& s) { s.writeFloat(1.0f); });
    DeltaMessageWritten intMessage = deltaMessageWrite(floatMessage.message.get(), [](BitStream& s) { s.writeInt(8, 0); });
    EXPECT_EQ(intMessage.bits, 1 + 8);
}

// A plain mask whose stored flag count exceeds the datagram is refused.
TEST(DeltaMessageTest, HostileMaskCountFails)
{
    BitStream hostile;
    hostile.setBitPacked(true);
    hostile.writeBool(true);
    hostile.writeCount(1 << 30);
    const DeltaMessageBytes bytes(hostile.data(), hostile.data() + hostile.size());
    bool failed = false;
    int32_t value = -1;
    deltaMessageRead(bytes, nullptr, [&](BitStream& s) { value = s.readInt(8); }, &failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(value, 0);
}

// In the word form there is no delta coding: values go plainly.
TEST(DeltaMessageTest, WordFormWritesPlainly)
{
    BitStream stream;
    stream.beginMessageWrite(nullptr, true);
    EXPECT_FALSE(stream.isMessageMode());
    EXPECT_EQ(stream.getMessage(), nullptr);
    stream.writeInt(8, 0);
    EXPECT_EQ(stream.size(), 4);
}

TEST(MessagePoolTest, KeepsSmallMessagesOnly)
{
    MessagePool pool;
    pool.recycle(nullptr);
    EXPECT_EQ(pool.freeCount(), 0);

    auto withEntries = [](int32_t count) {
        auto message = std::make_unique<DeltaMessage>();
        for (int32_t i = 0; i < count; ++i)
            message->addInt(i, 8, true, false);
        return message;
    };
    std::unique_ptr<DeltaMessage> nine = withEntries(9);
    DeltaMessage* nineAddress = nine.get();
    pool.recycle(std::move(nine));
    EXPECT_EQ(pool.freeCount(), 1);
    EXPECT_EQ(nineAddress->entryCount(), 0); // reset on the way in
    pool.recycle(withEntries(10));
    EXPECT_EQ(pool.freeCount(), 1);

    std::unique_ptr<DeltaMessage> second = withEntries(1);
    pool.recycle(std::move(second));
    // First in, first out.
    std::unique_ptr<DeltaMessage> taken = pool.get();
    EXPECT_EQ(taken.get(), nineAddress);
    pool.get();
    EXPECT_EQ(pool.freeCount(), 0);
    EXPECT_NE(pool.get(), nullptr);
}

TEST_F(DeltaMessagePoolTest, ResetReturnsChildrenToThePool)
{
    DeltaMessage message;
    message.beginChild(true, nullptr);
    message.addInt(1, 8, true, false); // goes into the open child
    message.endChild();
    message.beginElement(3);
    message.endChild();
    ASSERT_EQ(message.childCount(), 2);
    EXPECT_EQ(message.child(0)->entryCount(), 1);
    EXPECT_FALSE(message.child(1)->getFixedLayout());
    message.setCompactMask(false);
    message.reset();
    EXPECT_EQ(message.childCount(), 0);
    EXPECT_EQ(message.entryCount(), 0);
    EXPECT_FALSE(message.getCompactMask()); // kept through reset
    EXPECT_EQ(pool.freeCount(), 2);
    std::unique_ptr<DeltaMessage> reused = pool.get();
    EXPECT_TRUE(reused->getFixedLayout());
    EXPECT_TRUE(reused->getCompactMask());
}

// Values are compared with the reference as they are recorded; a reference set afterwards (or a
// list element matched to another element of the reference) is compared again in full. Floats
// compare as numbers: -0.0 equals 0.0 and a NaN always goes out.
TEST_F(DeltaMessagePoolTest, ChangesFollowTheReferenceInForceWhenWritten)
{
    auto fill = [](float first) {
        return [first](BitStream& s) {
            s.writeFloat(first);
            s.writeFloat(std::numeric_limits<float>::quiet_NaN());
            s.writeInt(8, 7);
        };
    };
    DeltaMessageWritten zeroReference = deltaMessageWrite(nullptr, fill(0.0f));
    DeltaMessageWritten otherReference = deltaMessageWrite(nullptr, [](BitStream& s) {
        s.writeFloat(1.0f);
        s.writeFloat(2.0f);
        s.writeInt(8, 9);
    });

    BitStream stream;
    stream.setBitPacked(true);
    stream.beginMessageWrite(zeroReference.message.get(), true);
    fill(-0.0f)(stream);
    stream.setMessageMode(false);
    DeltaMessage& message = *stream.getMessage();
    message.computeChanges();
    EXPECT_FALSE(message.isChanged(0)); // -0.0 equals the reference's 0.0
    EXPECT_TRUE(message.isChanged(1));  // a NaN never equals
    EXPECT_FALSE(message.isChanged(2));

    BitStream again;
    again.setBitPacked(true);
    again.beginMessageWrite(zeroReference.message.get(), true);
    fill(-0.0f)(again);
    again.setMessageMode(false);
    again.getMessage()->setReference(otherReference.message.get());
    again.getMessage()->computeChanges();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(again.getMessage()->isChanged(i)) << i;
}

// A reference replaced after recording: every flag and resend sequence is settled again from the
// entries as recorded, not from what the first reference made of them.
TEST(DeltaMessageTest, ReferenceReplacedAfterRecordingSettlesFromScratch)
{
    auto zero = [](BitStream& s) { s.writeInt(8, 0, true); };
    DeltaMessageWritten one = deltaMessageWrite(nullptr, [](BitStream& s) { s.writeInt(8, 1, true); }, 4, 3);
    DeltaMessageWritten changedAt5 = deltaMessageWrite(one.message.get(), zero, 5, 3);
    ASSERT_EQ(changedAt5.message->entry(0).changedInSequence, 5);

    BitStream stream;
    stream.setBitPacked(true);
    stream.setMessageSequence(6);
    stream.setAcknowledgedSequence(4);
    stream.beginMessageWrite(changedAt5.message.get(), true);
    zero(stream);
    stream.setMessageMode(false);
    DeltaMessage& message = *stream.getMessage();
    // Against the message that changed it in 5, unacknowledged, the 0 would go out again.
    message.setReference(nullptr);
    message.writeEntries();
    // Without a reference a 0 is the default: unchanged, never sent, no sequence of change.
    EXPECT_FALSE(message.isChanged(0));
    EXPECT_EQ(message.entry(0).changedInSequence, -1);
    EXPECT_EQ(stream.getBitCount(), 1); // the plain mask's false
}

// Flags beyond one word of 64: the compact mask over 70 entries with entry 66 changed is the
// ranges 0-69 (1), 0-34 (0), 35-69 (1), 35-52 (0), 53-69 (1), 53-61 (0), 62-69 (1), 62-65 (0),
// 66-69 (1), 66-67 (1), 66 (1), 67 (0), 68-69 (0), then the value.
TEST(DeltaMessageTest, CompactMaskBeyondSixtyFourEntries)
{
    auto seventy = [](int32_t at66) {
        return [at66](BitStream& s) {
            for (int32_t i = 0; i < 70; ++i)
                s.writeInt(8, i == 66 ? at66 : 1);
        };
    };
    DeltaMessageWritten reference = deltaMessageWrite(nullptr, seventy(1));
    DeltaMessageWritten changed = deltaMessageWrite(reference.message.get(), seventy(0x5A));
    // Mask bits 1010101011100 least significant first, then 0x5A: 21 bits.
    EXPECT_EQ(changed.bits, 21);
    EXPECT_EQ(changed.bytes, (DeltaMessageBytes{0x55, 0x47, 0x0B}));

    std::unique_ptr<DeltaMessage> kept = deltaMessageRead(reference.bytes, nullptr, [](BitStream& s) {
        for (int32_t i = 0; i < 70; ++i)
            s.readInt(8);
    });
    int32_t at66 = 0;
    bool failed = true;
    deltaMessageRead(
        changed.bytes, kept.get(),
        [&](BitStream& s) {
            for (int32_t i = 0; i < 70; ++i)
            {
                const int32_t value = s.readInt(8);
                if (i == 66)
                    at66 = value;
            }
        },
        &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(at66, 0x5A);
}

// An element is compared with the reference's element that its reference entry names, even when
// another of the reference's elements has its child index.
TEST_F(DeltaMessagePoolTest, ElementsCompareWithTheElementTheirReferenceEntryNames)
{
    DeltaMessageWritten reference = deltaMessageWrite(nullptr, [](BitStream& s) {
        for (int32_t value : {5, 7})
        {
            s.getMessage()->beginElement(1);
            s.writeInt(8, value);
            s.getMessage()->endChild();
        }
    });
    DeltaMessageWritten written = deltaMessageWrite(reference.message.get(), [](BitStream& s) {
        s.writeInt(8, 3); // where the reference has its first element
        s.getMessage()->beginElement(1);
        s.writeInt(8, 7); // the same as the reference's second element
        s.getMessage()->endChild();
    });
    // Compact mask over 2 entries: 1 (0-1), 1 (0), 0 (1); then 3 in 8 bits.
    EXPECT_EQ(written.bits, 3 + 8);
    EXPECT_EQ(written.bytes, (DeltaMessageBytes{0x1B, 0x00}));
}

// The entries a list is compared with stay found at the same places when the list's own storage
// grows, and places beyond them have none: there the entry read is of kind None, at the compared
// entries' free slot (which held an int here) as well as past it.
TEST(DeltaEntryListTest, ComparedEntriesStayAtTheirPlacesThroughGrowth)
{
    std::vector<DeltaEntry> theirs(4); // three compared, and the free slot after them
    for (int32_t i = 0; i < 4; ++i)
        theirs[static_cast<std::size_t>(i)].scalar.i = 100 + i;
    DeltaEntryList list;
    list.compareWith(theirs.data(), 3);
    for (int32_t round = 0; round < 2; ++round)
    {
        for (int32_t i = 0; i < 40; ++i) // past the first storage's room, twice over
        {
            const bool compared = i < 3;
            ASSERT_EQ(list.nextIsCompared(), compared) << "place " << i;
            if (compared)
            {
                EXPECT_EQ(&list.comparedWithNext(), &theirs[static_cast<std::size_t>(i)]);
            }
            else
            {
                EXPECT_EQ(list.comparedWithNext().kind, DeltaEntryKind::None) << "place " << i;
            }
            list.next().scalar.i = i;
            list.commit();
        }
        EXPECT_EQ(list.size(), 40u);
        EXPECT_EQ(list[39].scalar.i, 39);
        list.clear();
    }
}

// Every way the next slot moves leaves what a value is compared with right: the compared entry
// while there is one, else an entry of kind None, and no entry at all without compared entries.
TEST(DeltaEntryListTest, PastTheComparedEntriesTheKindReadIsNone)
{
    std::vector<DeltaEntry> theirs(3); // two compared, and the free slot after them
    struct Move
    {
        const char* name;
        std::function<void(DeltaEntryList&)> move;
    };
    const std::vector<Move> moves = {
        {"commit", [](DeltaEntryList& list) { list.commit(); }},
        {"commit in room", [](DeltaEntryList& list) {
             list.reserveBeyond(list.size() + 1);
             list.commitInRoom();
         }},
        {"append", [](DeltaEntryList& list) { list.append(); }},
        {"resize for overwrite", [](DeltaEntryList& list) { list.resizeForOverwrite(list.size() + 1); }},
    };
    for (const Move& move : moves)
    {
        for (const bool none : {false, true})
        {
            DeltaEntryList list;
            list.compareWith(none ? nullptr : theirs.data(), none ? 0 : 2);
            for (std::size_t place = 0; place < 20; ++place) // through growth
            {
                if (!none && place < 2)
                {
                    EXPECT_EQ(&list.comparedWithNext(), &theirs[place]) << move.name;
                }
                else
                {
                    EXPECT_EQ(list.comparedWithNext().kind, DeltaEntryKind::None) << move.name << " at " << place;
                }
                list.next().kind = DeltaEntryKind::Int;
                move.move(list);
            }
            // Linked again with the entries held beyond the compared ones.
            list.compareWith(theirs.data(), 2);
            EXPECT_EQ(list.comparedWithNext().kind, DeltaEntryKind::None) << move.name;
        }
    }
}

// A writer keeps the layout of a reference while its lists' stamps and sizes stay: the stamp must
// change whenever an entry held may change, and two lists, on any thread, never share one.
TEST(DeltaEntryListTest, TheStampChangesWhenAnEntryHeldMayChange)
{
    DeltaEntryList list;
    auto append = [&list](int32_t value) {
        list.next().scalar.i = value;
        list.commit();
    };
    uint64_t stamp = list.getStamp();
    for (int32_t i = 0; i < 20; ++i) // appends, through growth, and reads keep it
        append(i);
    EXPECT_EQ(std::as_const(list)[3].scalar.i, 3);
    list.compareWith(nullptr, 0);
    EXPECT_EQ(list.getStamp(), stamp);

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"clear", [&] { list.clear(); }},
        {"edit", [&] { list.edit(0).scalar.i = 7; }},
        {"resize for overwrite", [&] { list.resizeForOverwrite(2); }},
        {"append with defaults", [&] { list.append(); }},
    };
    for (const auto& [name, change] : changes)
    {
        append(1);
        stamp = list.getStamp();
        change();
        EXPECT_NE(list.getStamp(), stamp) << name;
    }

    uint64_t otherThreads[2] = {};
    std::thread first([&] { otherThreads[0] = DeltaEntryList().getStamp(); });
    std::thread second([&] { otherThreads[1] = DeltaEntryList().getStamp(); });
    first.join();
    second.join();
    DeltaEntryList another;
    const std::vector<uint64_t> stamps = {list.getStamp(), another.getStamp(), otherThreads[0], otherThreads[1]};
    for (std::size_t i = 0; i < stamps.size(); ++i)
        for (std::size_t k = i + 1; k < stamps.size(); ++k)
            EXPECT_NE(stamps[i], stamps[k]) << i << " and " << k;
}

// A stream's typed writes go to the innermost open message of its message: one opened while the
// message is recorded in the tree form, and still after the stream is moved, and its parent once
// it closes.
TEST_F(DeltaMessagePoolTest, WritesFollowTheInnermostOpenMessageThroughAMove)
{
    BitStream first;
    first.setBitPacked(true);
    first.beginMessageWrite(nullptr, true);
    first.writeInt(8, 1);
    first.getMessage()->beginChild(true, nullptr);
    first.writeInt(8, 2);
    // Asking for the children records the message again in the tree form, the child left open.
    ASSERT_EQ(first.getMessage()->childCount(), 1);
    first.writeInt(8, 3);
    BitStream moved(std::move(first));
    moved.writeInt(8, 4);
    moved.getMessage()->endChild();
    moved.writeInt(8, 5);
    moved.setMessageMode(false);

    DeltaMessage* root = moved.getMessage();
    auto values = [](const DeltaMessage& message) {
        std::vector<int32_t> held;
        for (int32_t i = 0; i < message.entryCount(); ++i)
            held.push_back(message.entry(i).kind == DeltaEntryKind::Int ? message.entry(i).scalar.i : -1);
        return held;
    };
    EXPECT_EQ(values(*root), (std::vector<int32_t>{1, -1, 5}));
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(values(*root->child(0)), (std::vector<int32_t>{2, 3, 4}));
}
