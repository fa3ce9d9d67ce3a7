#include "core/BitStream.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/IntArray.h"
#include "core/RandomSystem.h"
#include "core/SimpleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes bitStreamBytesOf(const BitStream& stream)
{
    return stream.empty() ? Bytes{} : Bytes(stream.data(), stream.data() + stream.size());
}

BitStream packed()
{
    BitStream stream;
    stream.setBitPacked(true);
    return stream;
}

BitStream received(const Bytes& bytes, bool bitPacked)
{
    BitStream stream;
    stream.setBitPacked(bitPacked);
    stream.assignBytes(bytes.data(), bytes.size());
    return stream;
}
}

// Values fill each byte from bit 0 upwards and straddle into the next byte.
TEST(BitStreamTest, BitOrderIsLeastSignificantFirst)
{
    BitStream stream = packed();
    stream.writeBits(0b101, 3);
    stream.writeBits(0b1100110, 7);
    EXPECT_EQ(bitStreamBytesOf(stream), (Bytes{0x35, 0x03}));
    EXPECT_EQ(stream.getBitCount(), 10);

    stream.rewind();
    EXPECT_EQ(stream.readBits(3, false), 0b101u);
    EXPECT_EQ(static_cast<int32_t>(stream.readBits(7, true)), -26);
    EXPECT_FALSE(stream.hasFailed());
}

// The short forms of 32-bit values, floats and counts, worked out bit by bit.
TEST(BitStreamTest, ShortFormsOfWideValues)
{
    struct Case
    {
        const char* what;
        std::function<void(BitStream&)> write;
        int32_t bits;
        Bytes bytes;
        std::function<bool(BitStream&)> readsBack;
    };
    const int32_t intMin = std::numeric_limits<int32_t>::min();
    const std::vector<Case> cases = {
        {"int 32767", [](BitStream& s) { s.writeInt(32, 32767); }, 17, {0xFF, 0xFF, 0x00},
         [](BitStream& s) { return s.readInt(32) == 32767; }},
        {"int -32768", [](BitStream& s) { s.writeInt(32, -32768); }, 17, {0x01, 0x00, 0x01},
         [](BitStream& s) { return s.readInt(32) == -32768; }},
        {"int 32768", [](BitStream& s) { s.writeInt(32, 32768); }, 33, {0x00, 0x00, 0x01, 0x00, 0x00},
         [](BitStream& s) { return s.readInt(32) == 32768; }},
        {"int -32769", [](BitStream& s) { s.writeInt(32, -32769); }, 33, {0xFE, 0xFF, 0xFE, 0xFF, 0x01},
         [](BitStream& s) { return s.readInt(32) == -32769; }},
        {"int min", [=](BitStream& s) { s.writeInt(32, intMin); }, 33, {0x00, 0x00, 0x00, 0x00, 0x01},
         [=](BitStream& s) { return s.readInt(32) == intMin; }},
        {"uint 65535", [](BitStream& s) { s.writeUInt(32, 65535); }, 17, {0xFF, 0xFF, 0x01},
         [](BitStream& s) { return s.readUInt(32) == 65535u; }},
        {"uint 65536", [](BitStream& s) { s.writeUInt(32, 65536); }, 33, {0x00, 0x00, 0x02, 0x00, 0x00},
         [](BitStream& s) { return s.readUInt(32) == 65536u; }},
        {"float 3.0", [](BitStream& s) { s.writeFloat(3.0f); }, 17, {0x07, 0x00, 0x00},
         [](BitStream& s) { return s.readFloat() == 3.0f; }},
        {"float -32768.0", [](BitStream& s) { s.writeFloat(-32768.0f); }, 17, {0x01, 0x00, 0x01},
         [](BitStream& s) { return s.readFloat() == -32768.0f; }},
        {"float 1.5", [](BitStream& s) { s.writeFloat(1.5f); }, 33, {0x00, 0x00, 0x80, 0x7F, 0x00},
         [](BitStream& s) { return s.readFloat() == 1.5f; }},
        {"float 40000.0", [](BitStream& s) { s.writeFloat(40000.0f); }, 33, {0x00, 0x80, 0x38, 0x8E, 0x00},
         [](BitStream& s) { return s.readFloat() == 40000.0f; }},
        {"count 255", [](BitStream& s) { s.writeCount(255); }, 9, {0xFF, 0x01},
         [](BitStream& s) { return s.readCount(0) == 255; }},
        // Flag 0, then the count as a 32-bit int in its own short form: 0, 1, 256 in 16 bits.
        {"count 256", [](BitStream& s) { s.writeCount(256); }, 18, {0x02, 0x04, 0x00},
         [](BitStream& s) { return s.readCount(0) == 256; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BitStream stream = packed();
        c.write(stream);
        EXPECT_EQ(stream.getBitCount(), c.bits);
        EXPECT_EQ(bitStreamBytesOf(stream), c.bytes);
        stream.rewind();
        EXPECT_TRUE(c.readsBack(stream));
        EXPECT_FALSE(stream.hasFailed());
    }
}

TEST(BitStreamTest, FloatsWithoutAShortForm)
{
    BitStream stream = packed();
    stream.writeFloat(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(stream.getBitCount(), 33);
    stream.writeFloat(-0.0f);
    EXPECT_EQ(stream.getBitCount(), 50);
    stream.writeFloat(std::numeric_limits<float>::infinity());
    EXPECT_EQ(stream.getBitCount(), 83);
    stream.rewind();
    EXPECT_TRUE(std::isnan(stream.readFloat()));
    const float zero = stream.readFloat();
    EXPECT_EQ(zero, 0.0f);
    EXPECT_FALSE(std::signbit(zero));
    EXPECT_EQ(stream.readFloat(), std::numeric_limits<float>::infinity());
}

TEST(BitStreamTest, NarrowIntegersWrapAndSignExtend)
{
    BitStream stream = packed();
    stream.writeInt(5, -3);
    stream.writeUInt(5, 31);
    stream.writeInt(5, 17); // outside 5 signed bits: stored as its low bits
    stream.writeChar(-100);
    stream.writeBool(true);
    stream.writeDouble(-2.5);
    EXPECT_EQ(stream.getBitCount(), 5 + 5 + 5 + 8 + 1 + 64);
    stream.rewind();
    EXPECT_EQ(stream.readInt(5), -3);
    EXPECT_EQ(stream.readUInt(5), 31u);
    EXPECT_EQ(stream.readInt(5), -15);
    EXPECT_EQ(stream.readChar(), -100);
    EXPECT_TRUE(stream.readBool());
    EXPECT_EQ(stream.readDouble(), -2.5);
    EXPECT_FALSE(stream.hasFailed());
}

// The word form stores little-endian words that can go to disk as they stand.
TEST(BitStreamTest, WordFormBytes)
{
    BitStream stream;
    stream.writeInt(5, -2);
    stream.writeUInt(7, 0x01020304u);
    stream.writeFloat(1.0f);
    stream.writeBool(true);
    stream.writeChar(-1);
    stream.writeString("ab");
    stream.writeDouble(1.0);
    stream.writeCount(3);
    const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F,
                            0x01, 0x00, 0x00, 0x00, 0xFF, 0x61, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0xF0, 0x3F, 0x03, 0x00, 0x00, 0x00};
    EXPECT_EQ(bitStreamBytesOf(stream), expected);
    EXPECT_EQ(stream.getBitCount(), 4 * 32 + 8 + 24 + 64 + 32);

    EXPECT_EQ(stream.readInt(5), -2);
    EXPECT_EQ(stream.readUInt(7), 0x01020304u);
    EXPECT_EQ(stream.readFloat(), 1.0f);
    EXPECT_TRUE(stream.readBool());
    EXPECT_EQ(stream.readChar(), -1);
    EXPECT_EQ(stream.readString(), "ab");
    EXPECT_EQ(stream.readDouble(), 1.0);
    EXPECT_EQ(stream.readCount(0), 3);
    EXPECT_FALSE(stream.hasFailed());

    // Any non-zero bool word reads as true.
    BitStream other = received({0x00, 0x02, 0x00, 0x00}, false);
    EXPECT_TRUE(other.readBool());
}

TEST(BitStreamTest, StringsAndListsRoundTripInBothForms)
{
    for (bool bitPacked : {true, false})
    {
        SCOPED_TRACE(bitPacked ? "bit-packed" : "word form");
        BitStream stream;
        stream.setBitPacked(bitPacked);
        stream.writeBits(1, bitPacked ? 3 : 0); // puts the strings off byte boundaries
        stream.writeString(std::string_view("ab\0cd", 5));
        stream.writeInt(8, 7);
        stream.writeStringList({"one", "", "three"});
        stream.writeIntList({0, -1, 70000, std::numeric_limits<int32_t>::min()});
        stream.writeBoolList({true, false, true});
        stream.writeBoolList({true, true, true, true});
        stream.writeBoolList({true});

        stream.rewind();
        stream.readBits(bitPacked ? 3 : 0, false);
        // The text ends at its 0 byte and the next value is still in step.
        EXPECT_EQ(stream.readString(), "ab");
        EXPECT_EQ(stream.readInt(8), 7);
        std::vector<std::string> strings = {"old"};
        stream.readStringList(strings);
        EXPECT_EQ(strings, (std::vector<std::string>{"one", "", "three"}));
        std::vector<int32_t> ints = {9, 9, 9, 9, 9, 9};
        stream.readIntList(ints);
        EXPECT_EQ(ints, (std::vector<int32_t>{0, -1, 70000, std::numeric_limits<int32_t>::min()}));
        std::vector<bool> bools(7, true);
        stream.readBoolList(bools, true);
        EXPECT_EQ(bools, (std::vector<bool>{true, false, true}));
        // Without resize: surplus stored values are dropped ...
        bools = {false, false};
        stream.readBoolList(bools, false);
        EXPECT_EQ(bools, (std::vector<bool>{true, true}));
        // ... and slots from the stored count on become false.
        bools = {false, true, true};
        stream.readBoolList(bools, false);
        EXPECT_EQ(bools, (std::vector<bool>{true, false, false}));
        EXPECT_FALSE(stream.hasFailed());
    }
}

TEST(BitStreamTest, WordFormCountIsAlwaysFourBytes)
{
    BitStream stream;
    stream.writeCount(255);
    stream.writeCount(256);
    EXPECT_EQ(stream.size(), 8);
}

// Reads beyond the data give zeros and mark the stream, without touching memory past the bytes.
TEST(BitStreamTest, ReadsPastTheEndFail)
{
    BitStream packedStream = received({0xAB}, true);
    EXPECT_EQ(packedStream.readBits(5, false), 0x0Bu);
    EXPECT_EQ(packedStream.readBits(4, false), 0u);
    EXPECT_TRUE(packedStream.hasFailed());
    EXPECT_EQ(packedStream.getCursor(), 0);
    EXPECT_EQ(packedStream.getBitOffset(), 5);
    EXPECT_EQ(packedStream.readBits(3, false), 0x5u); // the position did not move

    struct Case
    {
        const char* what;
        Bytes bytes;
        bool bitPacked;
        std::function<bool(BitStream&)> read;
    };
    const std::vector<Case> cases = {
        {"truncated word", {0x01, 0x02}, false, [](BitStream& s) { return s.readInt(32) == 0; }},
        {"truncated double", {1, 2, 3, 4, 5, 6, 7}, false, [](BitStream& s) { return s.readDouble() == 0.0; }},
        {"truncated packed double", {1, 2, 3, 4, 5, 6, 7}, true, [](BitStream& s) { return s.readDouble() == 0.0; }},
        {"word-form string without its 0", {'a', 'b'}, false, [](BitStream& s) { return s.readString() == "ab"; }},
        {"packed string without its 0", {'a', 'b'}, true, [](BitStream& s) { return s.readString() == "ab"; }},
        {"empty stream char", {}, false, [](BitStream& s) { return s.readChar() == 0; }},
        {"empty stream string", {}, false, [](BitStream& s) { return s.readString().empty(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BitStream stream = received(c.bytes, c.bitPacked);
        EXPECT_TRUE(c.read(stream));
        EXPECT_TRUE(stream.hasFailed());
    }
}

// A hostile count cannot make the reader allocate or loop beyond what the bytes can hold.
TEST(BitStreamTest, CountsLargerThanTheDataAreRefused)
{
    // Bit-packed: flag 0, then 2^31-1 as a long 32-bit int (flag 0 and 32 bits): 66 bits.
    BitStream packedStream = packed();
    packedStream.writeBits(0, 1);
    packedStream.writeInt(32, std::numeric_limits<int32_t>::max());
    packedStream.writeBits(0xFFFFFFFF, 32);
    const Bytes hostile = bitStreamBytesOf(packedStream);

    BitStream a = received(hostile, true);
    std::vector<int32_t> ints = {5};
    a.readIntList(ints);
    EXPECT_TRUE(ints.empty());
    EXPECT_TRUE(a.hasFailed());

    BitStream b = received(hostile, true);
    std::vector<std::string> strings(3);
    b.readStringList(strings);
    EXPECT_TRUE(strings.empty());
    EXPECT_TRUE(b.hasFailed());

    // Word form: a count of 3 bools needs 12 more bytes, only 8 follow.
    BitStream c = received({0x03, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, false);
    std::vector<bool> bools;
    c.readBoolList(bools, true);
    EXPECT_TRUE(bools.empty());
    EXPECT_TRUE(c.hasFailed());

    // A negative count.
    BitStream d = received({0xFF, 0xFF, 0xFF, 0xFF}, false);
    d.readIntList(ints);
    EXPECT_TRUE(ints.empty());
    EXPECT_TRUE(d.hasFailed());

    // A count that fits exactly is fine.
    BitStream e = received({0x02, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, false);
    e.readBoolList(bools, true);
    EXPECT_EQ(bools, (std::vector<bool>{true, false}));
    EXPECT_FALSE(e.hasFailed());
}

TEST(BitStreamTest, CopyBytesTo)
{
    // A bit-packed stream of 10 bits gives byte 0 whole and the 2 valid bits of byte 1.
    BitStream source = packed();
    source.writeBits(0x3FF, 10);
    BitStream target = packed();
    target.writeBits(0, 1);
    source.copyBytesTo(target, 0, -1);
    EXPECT_EQ(target.getBitCount(), 11);
    EXPECT_EQ(bitStreamBytesOf(target), (Bytes{0xFE, 0x07}));
    EXPECT_EQ(source.getCursor(), 0); // the source was rewound

    // A middle range of a bit-packed stream goes as whole bytes.
    BitStream longSource = packed();
    longSource.writeBits(0x00332211, 24);
    BitStream middle = packed();
    longSource.copyBytesTo(middle, 1, 1);
    EXPECT_EQ(bitStreamBytesOf(middle), (Bytes{0x22}));
    BitStream none = packed();
    longSource.copyBytesTo(none, 2, 1);
    EXPECT_TRUE(none.empty());

    // The word form into an empty stream: one block with the source's bit count.
    BitStream words;
    words.writeInt(32, 0x04030201);
    words.writeChar(5);
    BitStream copy;
    words.copyBytesTo(copy, 0, -1);
    EXPECT_EQ(bitStreamBytesOf(copy), bitStreamBytesOf(words));
    EXPECT_EQ(copy.getBitCount(), 40);
    EXPECT_EQ(copy.readInt(32), 0x04030201);

    // A part of it goes byte by byte.
    BitStream part;
    words.copyBytesTo(part, 1, 2);
    EXPECT_EQ(bitStreamBytesOf(part), (Bytes{0x02, 0x03}));
    EXPECT_EQ(part.getBitCount(), 16);
}

TEST(BitStreamTest, ClearAndResetKeepSequences)
{
    BitStream stream = packed();
    stream.setMessageSequence(4);
    stream.setAcknowledgedSequence(3);
    stream.writeBits(7, 3);
    stream.beginMessage(nullptr);
    stream.reset();
    EXPECT_TRUE(stream.empty());
    EXPECT_FALSE(stream.isBitPacked());
    EXPECT_FALSE(stream.isMessageMode());
    EXPECT_EQ(stream.getMessage(), nullptr);
    EXPECT_EQ(stream.getBitCount(), 0);
    EXPECT_EQ(stream.getMessageSequence(), 4);
    EXPECT_EQ(stream.getAcknowledgedSequence(), 3);
}

// Key states of stream 3 seeded with 0: 0x001E2BDE, then 0x97C9BB44.
TEST(BitStreamTest, ScramblerGoldenAndRoundTrip)
{
    RandomSystem random(0);
    g_randomSystem = &random;
    BitStream stream = packed();
    stream.writeBits(0x07, 8);
    stream.writeBits(0x44332211, 32);
    stream.writeBits(0x55, 8);
    stream.writeBits(0x0F, 4); // the final byte holds 4 valid bits
    const Bytes original = bitStreamBytesOf(stream);

    stream.scramble(0);
    EXPECT_EQ(bitStreamBytesOf(stream), (Bytes{0x07, 0xCF, 0x09, 0x2D, 0x44, 0x11, 0x04}));
    EXPECT_EQ(random.getState(3), 0x97C9BB44u);
    EXPECT_EQ(stream.getCursor(), 6);
    EXPECT_EQ(stream.getBitOffset(), 4);

    stream.scramble(0);
    EXPECT_EQ(bitStreamBytesOf(stream), original);

    // A stream of one byte is left alone.
    BitStream single = packed();
    single.writeBits(0x5A, 8);
    single.scramble(12345);
    EXPECT_EQ(bitStreamBytesOf(single), (Bytes{0x5A}));
    g_randomSystem = nullptr;
}

TEST(BitStreamTest, IntArrayStorage)
{
    IntArray twelve(12);
    for (int32_t i = 0; i < 12; ++i)
        twelve.set(i, 100 + i);
    IntArray eight(8);
    for (int32_t i = 0; i < 8; ++i)
        eight.set(i, -i);

    for (bool bitPacked : {true, false})
    {
        SCOPED_TRACE(bitPacked ? "bit-packed" : "word form");
        BitStream stream;
        stream.setBitPacked(bitPacked);
        twelve.write(stream);
        eight.write(stream);
        twelve.writeValues(stream);
        stream.rewind();

        IntArray ten(10);
        ten.set(8, 55);
        ten.set(9, 56);
        ten.read(stream); // 12 stored: the first 10 kept, the rest read and dropped
        EXPECT_EQ(ten.get(0), 100);
        EXPECT_EQ(ten.get(9), 109);
        ten.set(8, 55);
        ten.set(9, 56);
        ten.read(stream); // 8 stored: places 8 and 9 keep their values
        EXPECT_EQ(ten.get(7), -7);
        EXPECT_EQ(ten.get(8), 55);
        EXPECT_EQ(ten.get(9), 56);
        IntArray again(12);
        again.readValues(stream);
        EXPECT_EQ(again.get(11), 111);
        EXPECT_FALSE(stream.hasFailed());
    }

    // A stored count far beyond the data is refused before any loop.
    BitStream hostile = received({0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0, 0, 0}, false);
    IntArray target(2);
    target.read(hostile);
    EXPECT_TRUE(hostile.hasFailed());
    EXPECT_EQ(target.get(0), 0);
}

// Saved files name a definition by its entry name.
TEST(BitStreamTest, EntryNames)
{
    Database database;
    DatabaseEntry entry(database, "IronSword");
    BitStream stream;
    stream.writeEntryName(&entry);
    stream.writeEntryName(nullptr);
    SimpleData bound;
    bound.setEntry(&entry);
    const SimpleData unbound;
    stream.writeDataName(&bound);
    stream.writeDataName(&unbound);
    stream.writeDataName(nullptr);
    EXPECT_EQ(stream.readString(), "IronSword");
    EXPECT_EQ(stream.readString(), "");
    EXPECT_EQ(stream.readString(), "IronSword");
    EXPECT_EQ(stream.readString(), "");
    EXPECT_EQ(stream.readString(), "");
    EXPECT_FALSE(stream.hasFailed());
}

namespace
{
// The bytes a stream must hold, built one bit at a time from the encoding rules.
class BitModel
{
public:
    void put(uint64_t value, int bits)
    {
        for (int i = 0; i < bits; ++i)
            this->bits.push_back(((value >> i) & 1) != 0);
    }
    void putInt32(int32_t value)
    {
        const bool shortForm = value >= -32768 && value <= 32767;
        put(shortForm ? 1 : 0, 1);
        put(static_cast<uint32_t>(value), shortForm ? 16 : 32);
    }
    void putText(std::string_view text)
    {
        for (char c : text)
        {
            if (c == '\0')
                break;
            put(static_cast<uint8_t>(c), 8);
        }
        put(0, 8);
    }
    Bytes bytes() const
    {
        Bytes out((bits.size() + 7) / 8, 0);
        for (size_t i = 0; i < bits.size(); ++i)
            if (bits[i])
                out[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
        return out;
    }
    int32_t count() const { return static_cast<int32_t>(bits.size()); }

private:
    std::vector<bool> bits;
};

std::string textOfLength(size_t length, bool zeroInside)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text.push_back(zeroInside && i == length / 2 ? '\0' : static_cast<char>('a' + i % 26));
    return text;
}
}

// Texts of every length around the seven characters that go into one word, with and without a 0
// byte inside, at every bit offset, and long enough runs of values to make the buffer grow
// several times: the bytes are the ones the encoding rules give bit by bit.
TEST(BitStreamTest, MixedRunsMatchTheBitByBitEncoding)
{
    for (int offset = 0; offset < 8; ++offset)
    {
        SCOPED_TRACE(offset);
        BitStream stream = packed();
        BitModel model;
        stream.writeBits(0x55, offset);
        model.put(0x55, offset);
        uint32_t state = 12345;
        for (int round = 0; round < 40; ++round)
            for (size_t length = 0; length <= 16; ++length)
            {
                const std::string text = textOfLength(length, (round & 1) != 0);
                stream.writeString(text);
                model.putText(text);
                state = state * 724605u + 1977310u;
                const int32_t value = static_cast<int32_t>(state) >> (state % 24);
                stream.writeInt(32, value);
                model.putInt32(value);
                const int32_t narrow = 1 + static_cast<int32_t>(state % 31);
                stream.writeUInt(narrow, state);
                model.put(state & ((1u << narrow) - 1u), narrow);
                stream.writeBool((state & 4) != 0);
                model.put((state >> 2) & 1, 1);
            }
        EXPECT_EQ(bitStreamBytesOf(stream), model.bytes());
        EXPECT_EQ(stream.getBitCount(), model.count());

        stream.rewind();
        stream.readBits(offset, false);
        state = 12345;
        for (int round = 0; round < 40; ++round)
            for (size_t length = 0; length <= 16; ++length)
            {
                const std::string text = textOfLength(length, (round & 1) != 0);
                ASSERT_EQ(stream.readString(), text.substr(0, text.find('\0')));
                state = state * 724605u + 1977310u;
                ASSERT_EQ(stream.readInt(32), static_cast<int32_t>(state) >> (state % 24));
                const int32_t narrow = 1 + static_cast<int32_t>(state % 31);
                ASSERT_EQ(stream.readUInt(narrow), state & ((1u << narrow) - 1u));
                ASSERT_EQ(stream.readBool(), (state & 4) != 0);
            }
        EXPECT_FALSE(stream.hasFailed());
    }

    BitStream words;
    Bytes expected;
    for (size_t length = 0; length <= 70; ++length)
    {
        const std::string text = textOfLength(length, length % 3 == 0);
        words.writeString(text);
        words.writeInt(32, static_cast<int32_t>(length) - 30);
        const std::string stored = text.substr(0, text.find('\0'));
        expected.insert(expected.end(), stored.begin(), stored.end());
        expected.push_back(0);
        const uint32_t word = static_cast<uint32_t>(static_cast<int32_t>(length) - 30);
        for (int k = 0; k < 4; ++k)
            expected.push_back(static_cast<uint8_t>(word >> (8 * k)));
    }
    EXPECT_EQ(bitStreamBytesOf(words), expected);
    EXPECT_EQ(words.getBitCount(), static_cast<int32_t>(expected.size() * 8));
}

// A stream that is reset and written again holds exactly what a new stream would, in both forms
// and when it turns to the other form (the word form's reset leaves its bytes, which the
// bit-packed form must not OR into); a bit-packed write at an earlier position ORs its bits into
// the bytes already there.
TEST(BitStreamTest, ReusedStreamsAndEarlierPositions)
{
    const std::pair<bool, bool> forms[] = {{true, true}, {false, false}, {false, true}, {true, false}};
    for (const auto& [wasPacked, bitPacked] : forms)
    {
        BitStream reused;
        reused.setBitPacked(wasPacked);
        for (int i = 0; i < 300; ++i)
            reused.writeInt(32, -1);
        reused.writeString("a long text that fills the bytes with ones");
        reused.reset();
        reused.setBitPacked(bitPacked);
        BitStream fresh;
        fresh.setBitPacked(bitPacked);
        for (BitStream* stream : {&reused, &fresh})
        {
            stream->writeBits(0, bitPacked ? 3 : 0);
            stream->writeInt(8, 5);
            stream->writeString("ab");
            stream->writeFloat(0.5f);
        }
        EXPECT_EQ(bitStreamBytesOf(reused), bitStreamBytesOf(fresh)) << wasPacked << bitPacked;
        EXPECT_EQ(reused.getBitCount(), fresh.getBitCount());
    }

    BitStream stream = packed();
    stream.writeBits(0x0F, 8);
    stream.writeBits(0x30, 8);
    stream.setPosition(0, 4);
    stream.writeBits(0x5A, 8);
    EXPECT_EQ(bitStreamBytesOf(stream), (Bytes{0xAF, 0x35}));
    EXPECT_EQ(stream.getCursor(), 1);
    EXPECT_EQ(stream.getBitOffset(), 4);
    EXPECT_EQ(stream.getBitCount(), 24);
}

// Bit-packed texts of any byte values (those next to 0 and the high ones too) end at their first
// 0 byte, at every bit offset and length; without a 0 byte before the end the read fails with
// the text so far.
TEST(BitStreamTest, TextsOfAnyByteValueEndAtTheirZero)
{
    const char values[] = {'\x01', '\x7F', '\x80', '\xFF', 'a', '\x02'};
    for (int offset = 0; offset < 8; ++offset)
        for (size_t length = 0; length <= 17; ++length)
        {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " length " << length);
            std::string text;
            for (size_t i = 0; i < length; ++i)
                text.push_back(values[(i + length) % std::size(values)]);
            BitStream stream = packed();
            stream.writeBits(0, offset);
            stream.writeString(text);
            stream.writeString(std::string(1, '\x01'));
            stream.rewind();
            stream.readBits(offset, false);
            EXPECT_EQ(stream.readString(), text);
            EXPECT_EQ(stream.readString(), "\x01");
            EXPECT_FALSE(stream.hasFailed());

            // The same bytes cut before the text's 0 byte.
            Bytes cut = bitStreamBytesOf(stream);
            cut.resize(static_cast<size_t>(offset + 8 * length) / 8 + ((offset + 8 * length) % 8 != 0 ? 1 : 0));
            BitStream truncated = received(cut, true);
            truncated.readBits(offset, false);
            EXPECT_EQ(truncated.readString(), text.substr(0, (cut.size() * 8 - static_cast<size_t>(offset)) / 8));
            EXPECT_TRUE(truncated.hasFailed());
        }
}

// The bit count follows every write of either form, also when a stream turns to the other form
// between writes, and counts whole bytes for received ones. (Copies keep it: CopyBytesTo.)
TEST(BitStreamTest, BitCountFollowsTheWritesOfEitherForm)
{
    for (bool firstPacked : {true, false})
    {
        BitStream stream;
        stream.setBitPacked(firstPacked);
        stream.writeInt(32, 70000);     // bit-packed 33; word form 32
        stream.writeString("abc");      // 32 either way
        stream.writeBool(true);         // 1; 32
        stream.writeDouble(0.5);        // 64 either way
        stream.writeChar(-1);           // 8 either way
        const int32_t firstBits = firstPacked ? 33 + 32 + 1 + 64 + 8 : 32 + 32 + 32 + 64 + 8;
        EXPECT_EQ(stream.getBitCount(), firstBits) << firstPacked;
        stream.setBitPacked(!firstPacked);
        stream.writeInt(8, 5);          // bit-packed 8; word form 32
        EXPECT_EQ(stream.getBitCount(), firstBits + (firstPacked ? 32 : 8)) << firstPacked;
    }
    const Bytes bytes = {1, 2, 3};
    EXPECT_EQ(received(bytes, true).getBitCount(), 24);
    EXPECT_EQ(received(bytes, false).getBitCount(), 24);
}

// Runs of false bools are read at once: as many as a bool-by-bool read finds before the first true
// one, never more than asked for nor past the bytes, and the stream stays in step. In the word form
// any non-zero word is a true bool.
TEST(BitStreamTest, FalseBoolRunsEndAtTheFirstTrueOneTheLimitOrTheEnd)
{
    struct Case
    {
        int32_t falses; // before the first true bool (-1: none follows, the bytes end)
        int32_t max;
    };
    const Case cases[] = {{0, 10},   {1, 10},  {7, 7},    {56, 100}, {57, 100}, {58, 100},
                          {63, 100}, {64, 64}, {100, 40}, {130, 200}, {-1, 200}, {-1, 0}};
    for (bool bitPacked : {true, false})
        for (int32_t offset : {0, 3, 7})
            for (const Case& c : cases)
            {
                SCOPED_TRACE(testing::Message() << (bitPacked ? "bit-packed" : "word form") << " offset " << offset
                                                << " falses " << c.falses << " max " << c.max);
                const int32_t written = c.falses < 0 ? 90 : c.falses;
                BitStream stream;
                stream.setBitPacked(bitPacked);
                stream.writeBits(0, bitPacked ? offset : 0);
                for (int32_t i = 0; i < written; ++i)
                    stream.writeBool(false);
                if (c.falses >= 0)
                {
                    if (bitPacked)
                        stream.writeBool(true);
                    else
                        stream.writeUInt(32, 0x100u); // a true bool as another writer may store it
                    stream.writeInt(32, 4242);
                }
                BitStream in = received(bitStreamBytesOf(stream), bitPacked);
                in.readBits(bitPacked ? offset : 0, false);
                const int32_t available = c.falses < 0 ? (bitPacked ? 8 * in.size() - offset : written) : c.falses;
                const int32_t expected = std::min(available, c.max);
                EXPECT_EQ(in.skipFalseBools(c.max), expected);
                EXPECT_FALSE(in.hasFailed());
                if (c.falses >= 0 && expected == c.falses)
                {
                    EXPECT_TRUE(in.readBool());
                    EXPECT_EQ(in.readInt(32), 4242);
                }
                else if (c.falses >= 0)
                {
                    // Stopped at the limit: the rest of the run reads bool by bool.
                    for (int32_t i = expected; i < c.falses; ++i)
                        EXPECT_FALSE(in.readBool());
                    EXPECT_TRUE(in.readBool());
                }
                else
                {
                    EXPECT_EQ(in.skipFalseBools(1000), available - expected);
                    EXPECT_EQ(in.skipFalseBools(1), 0) << "nothing is left";
                }
                EXPECT_FALSE(in.hasFailed());
            }
}

// Bool lists of long mixed runs read back as written, with or without resizing.
TEST(BitStreamTest, LongBoolListsRoundTrip)
{
    std::vector<bool> list(150, false);
    for (size_t i : {0u, 9u, 57u, 58u, 121u, 149u})
        list[i] = true;
    for (bool bitPacked : {true, false})
    {
        SCOPED_TRACE(bitPacked ? "bit-packed" : "word form");
        BitStream stream;
        stream.setBitPacked(bitPacked);
        stream.writeBoolList(list);
        stream.writeBoolList(list);
        stream.writeInt(32, -5);
        stream.rewind();
        std::vector<bool> read(3, true);
        stream.readBoolList(read, true);
        EXPECT_EQ(read, list);
        // Without resize a longer list is cleared past the stored values, a shorter one keeps its size.
        std::vector<bool> shorter(60, true);
        stream.readBoolList(shorter, false);
        EXPECT_EQ(shorter, std::vector<bool>(list.begin(), list.begin() + 60));
        EXPECT_EQ(stream.readInt(32), -5);
        EXPECT_FALSE(stream.hasFailed());
    }
}

// The word form copies a text up to its first 0 byte, wherever that lies, and ends it with one.
TEST(BitStreamTest, WordFormTextsEndAtTheirZero)
{
    for (size_t length = 0; length <= 40; ++length)
        for (size_t zero = 0; zero <= length; ++zero)
        {
            SCOPED_TRACE(testing::Message() << "length " << length << " zero at " << zero);
            std::string text;
            for (size_t i = 0; i < length; ++i)
                text.push_back(i == zero ? '\0' : static_cast<char>(i % 2 == 0 ? 'a' + i % 26 : 0x80 + i));
            const std::string kept = text.substr(0, std::min(zero, length));
            BitStream stream;
            stream.writeString(text);
            stream.writeInt(32, 77);
            Bytes expected(kept.begin(), kept.end());
            expected.push_back(0);
            for (uint8_t byte : {77, 0, 0, 0})
                expected.push_back(byte);
            EXPECT_EQ(bitStreamBytesOf(stream), expected);
            stream.rewind();
            EXPECT_EQ(stream.readString(), kept);
            EXPECT_EQ(stream.readInt(32), 77);
        }
}

// A write goes in whole wherever the buffer's room runs out: after any number of bits or bytes up
// to beyond the buffer's second growth, each kind of write gives the bytes of the encoding rules,
// and the bit-packed ones read back.
TEST(BitStreamTest, WritesWhereTheRoomRunsOut)
{
    constexpr uint64_t run = 0x01FEDCBA98765431u; // 57 bits
    for (int prefix = 0; prefix <= 1100; ++prefix)
    {
        SCOPED_TRACE(testing::Message() << "bit-packed after " << prefix << " bits");
        BitStream stream = packed();
        BitModel model;
        for (int done = 0; done < prefix; done += 32)
        {
            const int bits = std::min(32, prefix - done);
            stream.writeBits(0xA5C3E1F0u, bits);
            model.put(0xA5C3E1F0u, bits);
        }
        stream.writeInt(32, 70000);
        model.putInt32(70000);
        stream.writeInt(32, -5);
        model.putInt32(-5);
        stream.writeFloat(0.5f);
        model.put(0, 1);
        model.put(std::bit_cast<uint32_t>(0.5f), 32);
        stream.writeFloat(-3.0f);
        model.put(1, 1);
        model.put(static_cast<uint16_t>(-3), 16);
        stream.writeUInt(5, 31);
        model.put(31, 5);
        stream.writeBool(true);
        model.put(1, 1);
        stream.writeString("ab");
        model.putText("ab");
        stream.writeString("abcdefg");
        model.putText("abcdefg");
        stream.writeBitRun(run, 57);
        model.put(run, 57);
        stream.writeZeroBits(9);
        model.put(0, 9);
        stream.writeBool(true);
        model.put(1, 1);
        ASSERT_EQ(bitStreamBytesOf(stream), model.bytes());
        ASSERT_EQ(stream.getBitCount(), model.count());

        stream.rewind();
        for (int done = 0; done < prefix; done += 32)
            stream.readBits(std::min(32, prefix - done), false);
        EXPECT_EQ(stream.readInt(32), 70000);
        EXPECT_EQ(stream.readInt(32), -5);
        EXPECT_EQ(stream.readFloat(), 0.5f);
        EXPECT_EQ(stream.readFloat(), -3.0f);
        EXPECT_EQ(stream.readUInt(5), 31u);
        EXPECT_TRUE(stream.readBool());
        EXPECT_EQ(stream.readString(), "ab");
        EXPECT_EQ(stream.readString(), "abcdefg");
        EXPECT_EQ(stream.readBits(32, false), static_cast<uint32_t>(run));
        EXPECT_EQ(stream.readBits(25, false), static_cast<uint32_t>(run >> 32));
        EXPECT_EQ(stream.readBits(9, false), 0u);
        EXPECT_TRUE(stream.readBool());
        EXPECT_FALSE(stream.hasFailed());
    }

    for (int prefix = 0; prefix <= 140; ++prefix)
    {
        SCOPED_TRACE(testing::Message() << "word form after " << prefix << " bytes");
        BitStream stream;
        Bytes expected;
        auto word = [&](uint32_t value) {
            for (int k = 0; k < 4; ++k)
                expected.push_back(static_cast<uint8_t>(value >> (8 * k)));
        };
        for (int i = 0; i < prefix; ++i)
        {
            stream.writeChar(static_cast<int8_t>(i));
            expected.push_back(static_cast<uint8_t>(i));
        }
        stream.writeInt(32, 70000);
        word(70000);
        stream.writeFloat(0.5f);
        word(std::bit_cast<uint32_t>(0.5f));
        stream.writeBool(true);
        word(1);
        stream.writeString("ab");
        expected.insert(expected.end(), {'a', 'b', 0});
        stream.writeString("abcdefgh");
        expected.insert(expected.end(), {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0});
        stream.writeInt(8, -2);
        word(0xFFFFFFFEu);
        ASSERT_EQ(bitStreamBytesOf(stream), expected);
        ASSERT_EQ(stream.getBitCount(), static_cast<int32_t>(expected.size() * 8));
    }
}
