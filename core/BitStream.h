// The one serialisation stream: every datagram, save file and event payload is written and read
// through it, either bit-packed (datagrams between remote peers) or in the word form (files and
// datagrams inside the process: every integer, bool and float a little-endian 4-byte word).
// In message mode typed values go to a DeltaMessage instead of the bytes. A stream is a value
// owned by whoever builds or receives the message; one thread at a time, no lock.
#pragma once

#include "core/DeltaMessage.h"
#include "core/PlatformSystem.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DatabaseEntry;
class SimpleData;

class BitStream
{
public:
    BitStream();
    ~BitStream();
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;
    // Moving rebinds the message tree to the new stream object.
    BitStream(BitStream&& other) noexcept;
    BitStream& operator=(BitStream&& other) noexcept;

    // Form and position. A stream is either written or read: to read back what was written,
    // rewind. Switch to the bit-packed form before the first write.
    bool isBitPacked() const { return bitPacked; }
    void setBitPacked(bool packed)
    {
        if (packed != bitPacked)
            bitCount += static_cast<int32_t>(used * 8) * (packed ? 1 : -1);
        bitPacked = packed;
        // The fast paths before the rare clearing: right after a reset's, with no call between, they
        // leave the reset's unread, and the compiler stores one set.
        updateFastPaths();
        if (packed && staleEnd > used)
            clearStaleBytes();
    }
    int32_t getCursor() const { return static_cast<int32_t>(position >> 3); }
    int32_t getBitOffset() const { return static_cast<int32_t>(position & 7); }
    void setPosition(int32_t byteIndex, int32_t bitIndex);
    void rewind() { setPosition(0, 0); }
    int32_t getBitCount() const { return bitPacked ? bitCount : bitCount + static_cast<int32_t>(used * 8); }
    int32_t size() const { return static_cast<int32_t>(used); }
    bool empty() const { return used == 0; }
    // The first byte (null when empty): with size() what the network layer sends and files save.
    const uint8_t* data() const { return used == 0 ? nullptr : reinterpret_cast<const uint8_t*>(buffer.data()); }
    uint8_t* data() { return used == 0 ? nullptr : reinterpret_cast<uint8_t*>(buffer.data()); }
    // Replaces the content with received or loaded bytes, ready to be read from the start.
    void assignBytes(const void* source, std::size_t count);

    // Failure. A read past the end, a stored count larger than the remaining bits could hold or
    // a damaged delta message sets this flag; the reader must test it and reject the message.
    bool hasFailed() const { return failed; }
    void markFailed() { failed = true; }
    // True when count (>= 0) elements of at least bitsEach bits can still follow the read
    // position; otherwise marks the stream failed. bitsEach <= 0 checks only the sign.
    bool fitsRemaining(int64_t count, int64_t bitsEach);
    int64_t remainingBits() const;
    // Smallest encoding of one 32-bit int or one bool in this form, for checks of stored 
    int32_t minIntBits() const { return bitPacked ? 17 : 32; }
    int32_t minBoolBits() const { return bitPacked ? 1 : 32; }

    // Typed writes. The reliable flag matters only in message mode (resend until acknowledged).
    void writeInt(int32_t bits, int32_t value, bool reliable = false);
    void writeUInt(int32_t bits, uint32_t value, bool reliable = false);
    void writeFloat(float value, bool reliable = false);
    void writeBool(bool value, bool reliable = false);
    // Text ends at its first 0 byte, as the reader sees it, so the stream never falls out of step.
    void writeString(std::string_view text, bool reliable = false);
    void writeIntList(const std::vector<int32_t>& list, bool reliable = false);
    void writeBoolList(const std::vector<bool>& list, bool reliable = false);
    void writeDouble(double value);
    void writeChar(int8_t value);
    void writeStringList(const std::vector<std::string>& list);
    // The name of a database entry as a string (how saved files name a definition); the empty
    // string for none.
    void writeEntryName(const DatabaseEntry* entry);
    // The same for the entry an object was built from; the empty string for no object or entry.
    void writeDataName(const SimpleData* object);
    // The list-count encoding alone (never recorded in a message).
    void writeCount(int32_t count);
    // Raw bit-packed writes under the typed ones: the low bits (1..32) of value, or all 64.
    void writeBits(uint32_t value, int32_t bits);
    void writeBits64(uint64_t value);
    // Up to 57 raw bits in one write: value's count bits (no bits set above them; nothing for
    // count 0).
    void writeBitRun(uint64_t value, int32_t count);
    // writeBitRun of count (1..57) zero bits: ORing zeros into the bytes changes none of them, so
    // only the position and the counts move.
    void writeZeroBits(int32_t count);
    // Whether a run of up to 57 bits goes straight to the bytes, with the room for it made: the
    // stream is bit-packed, not recording a message, and its buffer holds the window of the write.
    // A writer that asked may then write one run without any test of its own.
    bool bitRunFits() const { return bitsFit(); }
    void writeBitRunInRoom(uint64_t value, int32_t count) { packBitsInRoom(value, count); }
    void writeZeroBitsInRoom(int32_t count);
    // The bit-packed encodings of the typed writes, as bits (first lowest, nothing above them)
    // and their count (0 to 33), for a writer that gathers several values into one write.
    struct PackedValue
    {
        uint64_t bits;
        int32_t count;
    };
    static PackedValue packedInt(int32_t bits, int32_t value);
    static PackedValue packedUInt(int32_t bits, uint32_t value);
    static PackedValue packedFloat(float value);

    // Typed reads, mirroring the writes. A failed read gives 0, false or the text read so far.
    int32_t readInt(int32_t bits);
    uint32_t readUInt(int32_t bits);
    float readFloat();
    double readDouble();
    bool readBool();
    int8_t readChar();
    std::string readString();
    // The list becomes the stored count of strings.
    void readStringList(std::vector<std::string>& list);
    // The list is emptied and given the stored count of values.
    void readIntList(std::vector<int32_t>& list);
    // With resize the list becomes the stored count of values; without, the first
    // min(count, size) slots are read, surplus values dropped and slots from count on set false.
    void readBoolList(std::vector<bool>& list, bool resize);
    // Reads bools while they are false, at most max of them, and stops before the first true one
    // or the end of the bytes (which it leaves to readBool); how many it read. Blocks whose places
    // are mostly empty pass their empty runs in a few loads. 0 while replaying a message.
    int32_t skipFalseBools(int32_t max);
    // A list count, checked against the bits left for elements of at least minBitsEach bits.
    int32_t readCount(int32_t minBitsEach);
    uint32_t readBits(int32_t bits, bool signExtend);
    uint64_t readBits64();

    // Appends bytes first..last (last -1: the final byte) of this stream to destination, after
    // rewinding this stream. A bit-packed final byte goes as only its valid bits.
    void copyBytesTo(BitStream& destination, int32_t first, int32_t last);

    // clear frees the bytes and the message and returns to the word form; reset does the same but
    // keeps the capacity. The sequence fields keep their values.
    void clear();
    void reset();

    // Message mode. beginMessage always enters it; the write and read variants act only in the
    // bit-packed form (the word form carries every value plainly). The read variant reads the
    // message's change mask at once.
    void beginMessage(DeltaMessage* reference);
    void beginMessageWrite(DeltaMessage* reference, bool compact);
    void beginMessageRead(DeltaMessage* reference, bool compact);
    bool isMessageMode() const { return messageMode; }
    // True while typed operations go to the message rather than the bytes.
    bool isRecordingMessage() const { return routing; }
    void setMessageMode(bool on)
    {
        messageMode = on;
        updateFastPaths();
    }
    bool isMessageSuspended() const { return messageSuspended; }
    void setMessageSuspended(bool on)
    {
        messageSuspended = on;
        updateFastPaths();
    }
    DeltaMessage* getMessage() { return message; }
    // Hands the message to a caller that keeps it as the next reference.
    std::unique_ptr<DeltaMessage> takeMessage();
    // A message object for the next message recorded or read here to reuse, so that a caller who
    // keeps messages across streams lends one rather than the stream making a new one. Dropped
    // when the stream already holds one; null is ignored.
    void offerSpareMessage(std::unique_ptr<DeltaMessage> spare)
    {
        if (spare && !messageObject)
        {
            messageObject = std::move(spare);
            messageObject->owner = this;
        }
    }
    // Sequence numbers copied into a message by beginMessageWrite: the datagram being written and
    // the newest one the peer acknowledged (both -1 until set).
    int32_t getMessageSequence() const { return messageSequence; }
    void setMessageSequence(int32_t sequence) { messageSequence = sequence; }
    int32_t getAcknowledgedSequence() const { return acknowledgedSequence; }
    void setAcknowledgedSequence(int32_t sequence) { acknowledgedSequence = sequence; }

    // The packet scrambler of datagrams between remote peers: XORs every byte after the first
    // with the states of random stream 3 seeded from the connection's seed; applying it twice
    // with the same seed restores the bytes. It is an obfuscation kept bit-exact for the
    // protocol: it gives no secrecy and proves nothing about the sender, so nothing may rely on
    // it for either.
    void scramble(uint32_t seed);

private:
    // Typed operations go to the message when message mode is on, not suspended, and a message is
    // made (routing); the inline writes test that first and record the value into the recorder
    // inline, so that what the caller fixes (width, sign, resend flag) is settled while compiling.
    // Otherwise they test two limits, the bit-packed form's first: each is zero unless the stream
    // is in that form and not routing to a message, and is passed when the buffer has no room;
    // everything else takes the slow path, out of line. Called whenever the form, the routing or
    // the buffer changes.
    void updateFastPaths()
    {
        routing = messageMode && !messageSuspended && message;
        recorder = routing ? message->active : nullptr;
        wordLimit = !routing && !bitPacked ? writableRoom : 0;
        bitLimit = !routing && bitPacked ? writableRoom : 0;
    }
    // The innermost open message of root, a message object this stream owns, changed (a child
    // opened or closed, or it was emptied): the recorder follows it while the stream routes to root.
    friend class DeltaMessage;
    void noteInnermost(const DeltaMessage* root)
    {
        if (routing && message == root)
            recorder = root->active;
    }
    // Called whenever the buffer changes size: the room the fast paths may write into.
    void noteBufferSize()
    {
        writableRoom = buffer.size() > eightBytesOfRoom ? buffer.size() - eightBytesOfRoom : 0;
        updateFastPaths();
    }
    // The rarer halves of reset and beginMessageWrite, out of line: zeroing more than a word of
    // bytes, and a stream's first message.
    [[gnu::noinline]] void clearUsedBytes();
    [[gnu::noinline]] void makeMessage();
    void writeIntSlow(int32_t bits, int32_t value, bool reliable);
    void writeUIntSlow(int32_t bits, uint32_t value, bool reliable);
    void writeFloatSlow(float value, bool reliable);
    void writeBoolSlow(bool value, bool reliable);
    // The message side of the typed operations, out of line: the byte side is the hot one. (A
    // text of 4 to 16 characters is recorded inline, in writeString.)
    void recordString(std::string_view text, bool reliable);
    int32_t replayInt(int32_t bits, bool isSigned);
    float replayFloat();
    bool replayBool();

    // The encodings in the stream's form, below the message routing.
    void putInt(int32_t bits, int32_t value);
    void putUInt(int32_t bits, uint32_t value);
    void putFloat(float value);
    void putBool(bool value);
    void putString(std::string_view text);
    void putCount(int32_t count);
    int32_t getInt(int32_t bits);
    uint32_t getUInt(int32_t bits);
    float getFloat();
    bool getBool();
    std::string getString();

    // Bit-packed access. Values of up to 57 bits go in one write of the bytes: the buffer keeps at
    // least eightBytesOfRoom zero bytes after the content, so the bytes a write touches (its first
    // one and the eight after it) never leave the buffer, and no byte beyond the value changes. A
    // flag bit and its value go in as one write.
    void packBits(uint64_t value, int32_t bits);
    void packBitsInRoom(uint64_t value, int32_t bits); // the caller made sure of the room
    // packBitsInRoom before the last byte of the content: the bytes after the value keep theirs.
    [[gnu::noinline]] void packBitsInside(uint64_t value, int32_t bits);
    void packInt(int32_t bits, int32_t value);
    void packUInt(int32_t bits, uint32_t value);
    void packFloat(float value);
    bool packMediumText(std::string_view text);
    void appendWordInRoom(uint32_t word);
    bool wordFits() const { return used + 4 <= wordLimit; }
    bool bitsFit() const { return static_cast<std::size_t>(position >> 3) + eightBytesOfRoom <= bitLimit; }
    uint64_t unpackBits(int32_t bits);
    // Word-form bytes: appended at the end, read at the cursor.
    void appendWord(uint32_t word);
    void appendBytes(const void* source, std::size_t count);
    bool takeBytes(void* target, std::size_t count);
    uint32_t takeWord();
    // Makes room for count bytes from byte index first, keeping the zero tail.
    void reserveFrom(std::size_t first, std::size_t count)
    {
        if (first + count + eightBytesOfRoom > buffer.size())
            grow(first + count + eightBytesOfRoom);
    }
    void grow(std::size_t room);
    // Sets what getBitCount gives.
    void setBitCount(int32_t bits) { bitCount = bitPacked ? bits : bits - static_cast<int32_t>(used * 8); }
    // Zeroes the bytes a reset in the word form left after the content, before bit-packed writes
    // OR into them.
    void clearStaleBytes();
    // Bytes are stored as char8_t, which, unlike the other byte types, cannot alias the stream's
    // own fields: the compiler need not assume that storing a byte changed the position or the
    // counts, and keeps them in registers where it can.
    static uint64_t loadWord(const char8_t* at);
    static void storeWord(char8_t* at, uint64_t word);
    static void storeWord32(char8_t* at, uint32_t word);
    template <std::size_t count>
    struct ByteGroup;
    static constexpr std::size_t eightBytesOfRoom = 8;

    std::vector<char8_t> buffer;           // the encoded content, then zeros to the end
    std::size_t used = 0;                  // bytes of content
    int64_t position = 0;                  // bit of the next read (bit-packed: also of the next write): cursor x 8 + bitOffset
    std::size_t wordLimit = 0;             // word form, no message: words append while used + 4 fits
    std::size_t bitLimit = 0;              // bit-packed, no message: writes go while their first byte + 8 fits
    std::size_t writableRoom = 0;          // the buffer's size less the zero tail (0 when smaller)
    // Bytes from used up to here may be non-zero: a reset in the word form, whose writes store
    // whole bytes, leaves the old content there rather than zeroing it; the bit-packed form,
    // whose writes OR into the bytes, zeroes them first. Every byte from here on is zero.
    std::size_t staleEnd = 0;
    bool bitPacked = false;                // bit-packed form, else the word form
    bool routing = false;                  // typed operations go to the message
    // Bits written so far; in the word form, whose every write adds 8 bits for each byte it
    // appends, the bits beyond 8 for each byte of content (the writes leave it alone).
    int32_t bitCount = 0;
    bool messageMode = false;              // typed operations go to the message
    bool messageSuspended = false;         // typed operations reach the bytes despite message mode
    bool failed = false;                   // a read ran out of data or met damaged data
    // The current message (null when there is none), which messageObject owns. A message reset away
    // stays there as the object of the next message begun: a reset and the next beginning only
    // store this pointer.
    DeltaMessage* message = nullptr;
    std::unique_ptr<DeltaMessage> messageObject;
    // While routing, the message's innermost open message, where a write records its value
    // without going through the message (null otherwise); the message tells the stream when its
    // innermost changes (noteInnermost). The routing flag stays apart and is tested first: a raw
    // write tests a byte in one instruction, where a pointer would be loaded and tested.
    DeltaMessage* recorder = nullptr;
    int32_t messageSequence = -1;          // sequence number of the datagram being written
    int32_t acknowledgedSequence = -1;     // newest sequence number the peer acknowledged
};

// ---- resetting and beginning a message, inline: a chain's datagrams do both, one after the other

inline void BitStream::reset()
{
    // The bit-packed writes OR into the bytes, which must therefore be zero again. Up to eight
    // bytes (a delta message mostly) are one store: the zero tail behind them makes room for it.
    // The word form's writes store whole bytes: its content is zeroed only if the stream turns
    // bit-packed.
    if (!bitPacked)
        staleEnd = std::max(staleEnd, used);
    else
    {
        if (used > eightBytesOfRoom) [[unlikely]]
            clearUsedBytes();
        else if (used > 0)
            storeWord(buffer.data(), 0);
        // The bytes after the content were zero already: every byte is now, and turning bit-packed
        // again has nothing to clear.
        staleEnd = 0;
    }
    used = 0;
    position = 0;
    bitCount = 0;
    bitPacked = false;
    messageMode = false;
    messageSuspended = false;
    failed = false;
    // The message goes as if deleted, but its object, with its storage (its children's objects
    // too), is kept for the next message this stream begins, which empties it then.
    message = nullptr;
    updateFastPaths();
}

// ---- the hot paths, inline: a typed value is a handful of instructions in the bit-packed form

namespace bitstream_detail
{
constexpr uint64_t lowBits(int32_t bits)
{
    return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1u;
}

// A float takes the 16-bit short form when it is a whole number that fits 16 signed bits. (The
// round trip through an int is the truncation test for every value in that range, without a
// library call.)
inline bool isShortFloat(float value)
{
    return value >= -32768.0f && value <= 32767.0f && static_cast<float>(static_cast<int32_t>(value)) == value;
}
}

// Least significant byte first, whatever the host's order; each is one load or store.
[[gnu::always_inline]] inline uint64_t BitStream::loadWord(const char8_t* at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return std::endian::native == std::endian::big ? __builtin_bswap64(word) : word;
}

// A store of a whole group of bytes, as one assignment of this group's type: unlike a memcpy, which
// the compiler treats as able to change any object, it can change only bytes, so the position and
// the counts stay in registers across the writes.
template <std::size_t count>
struct BitStream::ByteGroup
{
    char8_t bytes[count];
};

[[gnu::always_inline]] inline void BitStream::storeWord(char8_t* at, uint64_t word)
{
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    *reinterpret_cast<ByteGroup<8>*>(at) = std::bit_cast<ByteGroup<8>>(word);
}

[[gnu::always_inline]] inline void BitStream::storeWord32(char8_t* at, uint32_t word)
{
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap32(word);
    *reinterpret_cast<ByteGroup<4>*>(at) = std::bit_cast<ByteGroup<4>>(word);
}

[[gnu::always_inline]] inline void BitStream::packBitsInRoom(uint64_t value, int32_t bits)
{
    const int64_t start = position;
    const std::size_t first = static_cast<std::size_t>(start >> 3);
    if (first + 1 < used) [[unlikely]]
    {
        packBitsInside(value, bits);
        return;
    }
    // Appending: only the partly used byte can hold bits already, and the content ends with the
    // value. That byte alone is ORed into; the value's other bits are stored over the zero bytes
    // after it. So a write waits for the one before it only when both start in one byte: the word
    // the last write stored never has to come back from memory before the next write can store
    // its own, as a read-modify-write of the whole window would. The new end is stored rather than
    // compared with the old, for the same reason.
    char8_t* at = buffer.data() + first;
    const uint64_t shifted = value << (start & 7);
    *at |= static_cast<char8_t>(shifted);
    storeWord(at + 1, shifted >> 8);
    const int64_t end = start + bits;
    position = end;
    used = static_cast<std::size_t>((end + 7) >> 3);
    bitCount += bits;
}

inline void BitStream::packBits(uint64_t value, int32_t bits)
{
    reserveFrom(static_cast<std::size_t>(position >> 3), eightBytesOfRoom);
    packBitsInRoom(value, bits);
}

inline void BitStream::writeBits(uint32_t value, int32_t bits)
{
    bits = std::clamp(bits, 0, 32);
    if (bits > 0)
        packBits(value & bitstream_detail::lowBits(bits), bits);
}

inline uint64_t BitStream::unpackBits(int32_t bits)
{
    const int64_t end = position + bits;
    if (end > static_cast<int64_t>(used) * 8)
    {
        // Leave the position alone: the caller sees zeros and a failed stream.
        failed = true;
        return 0;
    }
    const uint64_t word = loadWord(buffer.data() + (position >> 3)) >> (position & 7);
    position = end;
    return word & bitstream_detail::lowBits(bits);
}

[[gnu::always_inline]] inline void BitStream::appendWordInRoom(uint32_t word)
{
    // Stored words are little-endian on every host.
    storeWord32(buffer.data() + used, word);
    used += 4;
}

inline void BitStream::appendWord(uint32_t word)
{
    reserveFrom(used, 4);
    appendWordInRoom(word);
}

inline uint32_t BitStream::takeWord()
{
    const std::size_t cursor = static_cast<std::size_t>(position >> 3);
    if (cursor + 4 > used)
    {
        // A truncated file: nothing is read from beyond the bytes and the stream is marked failed.
        failed = true;
        return 0;
    }
    uint32_t little;
    std::memcpy(&little, buffer.data() + cursor, sizeof little);
    position += 32;
    return PlatformSystem::littleToHostU32(little);
}

inline void BitStream::writeBitRun(uint64_t value, int32_t count)
{
    if (count > 0)
        packBits(value, count);
}

[[gnu::always_inline]] inline void BitStream::writeZeroBits(int32_t count)
{
    reserveFrom(static_cast<std::size_t>(position >> 3), eightBytesOfRoom);
    writeZeroBitsInRoom(count);
}

[[gnu::always_inline]] inline void BitStream::writeZeroBitsInRoom(int32_t count)
{
    const int64_t end = position + count;
    position = end;
    used = std::max(used, static_cast<std::size_t>((end + 7) >> 3));
    bitCount += count;
}

// The bit-packed encodings.
inline BitStream::PackedValue BitStream::packedInt(int32_t bits, int32_t value)
{
    if (bits < 32)
        return bits > 0 ? PackedValue{static_cast<uint32_t>(value) & bitstream_detail::lowBits(bits), bits}
                        : PackedValue{0, 0};
    if (value >= -32768 && value <= 32767)
        return {1u | static_cast<uint64_t>(static_cast<uint16_t>(value)) << 1, 17};
    return {static_cast<uint64_t>(static_cast<uint32_t>(value)) << 1, 33};
}

inline BitStream::PackedValue BitStream::packedUInt(int32_t bits, uint32_t value)
{
    if (bits < 32)
        return bits > 0 ? PackedValue{value & bitstream_detail::lowBits(bits), bits} : PackedValue{0, 0};
    if (value < 65536u)
        return {1u | static_cast<uint64_t>(value) << 1, 17};
    return {static_cast<uint64_t>(value) << 1, 33};
}

inline BitStream::PackedValue BitStream::packedFloat(float value)
{
    if (bitstream_detail::isShortFloat(value))
        return {1u | static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int32_t>(value))) << 1, 17};
    return {static_cast<uint64_t>(std::bit_cast<uint32_t>(value)) << 1, 33};
}

// The bit-packed encodings, written where the room is made sure of.
[[gnu::always_inline]] inline void BitStream::packInt(int32_t bits, int32_t value)
{
    const PackedValue packed = packedInt(bits, value);
    if (packed.count > 0)
        packBitsInRoom(packed.bits, packed.count);
}

[[gnu::always_inline]] inline void BitStream::packUInt(int32_t bits, uint32_t value)
{
    const PackedValue packed = packedUInt(bits, value);
    if (packed.count > 0)
        packBitsInRoom(packed.bits, packed.count);
}

[[gnu::always_inline]] inline void BitStream::packFloat(float value)
{
    const PackedValue packed = packedFloat(value);
    packBitsInRoom(packed.bits, packed.count);
}

inline void BitStream::putInt(int32_t bits, int32_t value)
{
    if (!bitPacked)
        appendWord(static_cast<uint32_t>(value));
    else
    {
        reserveFrom(static_cast<std::size_t>(position >> 3), eightBytesOfRoom);
        packInt(bits, value);
    }
}

inline void BitStream::putUInt(int32_t bits, uint32_t value)
{
    if (!bitPacked)
        appendWord(value);
    else
    {
        reserveFrom(static_cast<std::size_t>(position >> 3), eightBytesOfRoom);
        packUInt(bits, value);
    }
}

inline void BitStream::putFloat(float value)
{
    if (!bitPacked)
        appendWord(std::bit_cast<uint32_t>(value));
    else
    {
        reserveFrom(static_cast<std::size_t>(position >> 3), eightBytesOfRoom);
        packFloat(value);
    }
}

inline void BitStream::putBool(bool value)
{
    if (bitPacked)
        packBits(value ? 1u : 0u, 1);
    else
        appendWord(value ? 1u : 0u);
}

inline int32_t BitStream::getInt(int32_t bits)
{
    if (!bitPacked)
        return static_cast<int32_t>(takeWord());
    if (bits < 32)
    {
        if (bits <= 0)
            return 0;
        const uint64_t value = unpackBits(bits);
        // Sign-extend from bit n-1.
        const int32_t unused = 64 - bits;
        return static_cast<int32_t>(static_cast<int64_t>(value << unused) >> unused);
    }
    // The flag and the longer form are looked at in one go when the bytes hold them.
    if (position + 33 <= static_cast<int64_t>(used) * 8)
    {
        const uint64_t word = loadWord(buffer.data() + (position >> 3)) >> (position & 7);
        if ((word & 1u) != 0)
        {
            position += 17;
            return static_cast<int16_t>(static_cast<uint16_t>(word >> 1));
        }
        position += 33;
        return static_cast<int32_t>(static_cast<uint32_t>(word >> 1));
    }
    if (position + 1 > static_cast<int64_t>(used) * 8)
    {
        failed = true;
        return 0;
    }
    if (unpackBits(1) != 0)
        return static_cast<int16_t>(static_cast<uint16_t>(unpackBits(16)));
    return static_cast<int32_t>(unpackBits(32));
}

inline uint32_t BitStream::getUInt(int32_t bits)
{
    if (!bitPacked)
        return takeWord();
    if (bits < 32)
        return bits <= 0 ? 0u : static_cast<uint32_t>(unpackBits(bits));
    if (position + 33 <= static_cast<int64_t>(used) * 8)
    {
        const uint64_t word = loadWord(buffer.data() + (position >> 3)) >> (position & 7);
        if ((word & 1u) != 0)
        {
            position += 17;
            return static_cast<uint16_t>(word >> 1);
        }
        position += 33;
        return static_cast<uint32_t>(word >> 1);
    }
    if (position + 1 > static_cast<int64_t>(used) * 8)
    {
        failed = true;
        return 0;
    }
    if (unpackBits(1) != 0)
        return static_cast<uint32_t>(unpackBits(16));
    return static_cast<uint32_t>(unpackBits(32));
}

inline float BitStream::getFloat()
{
    if (!bitPacked)
        return std::bit_cast<float>(takeWord());
    if (position + 33 <= static_cast<int64_t>(used) * 8)
    {
        const uint64_t word = loadWord(buffer.data() + (position >> 3)) >> (position & 7);
        if ((word & 1u) != 0)
        {
            position += 17;
            return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(word >> 1)));
        }
        position += 33;
        return std::bit_cast<float>(static_cast<uint32_t>(word >> 1));
    }
    if (position + 1 > static_cast<int64_t>(used) * 8)
    {
        failed = true;
        return 0.0f;
    }
    if (unpackBits(1) != 0)
        return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(unpackBits(16))));
    return std::bit_cast<float>(static_cast<uint32_t>(unpackBits(32)));
}

inline bool BitStream::getBool()
{
    if (bitPacked)
        return unpackBits(1) != 0;
    return takeWord() != 0;
}

[[gnu::always_inline]] inline void BitStream::writeInt(int32_t bits, int32_t value, bool reliable)
{
    if (routing)
        recorder->recordInt(value, bits, true, reliable);
    else if (bitsFit())
        packInt(bits, value);
    else if (wordFits())
        appendWordInRoom(static_cast<uint32_t>(value));
    else
        writeIntSlow(bits, value, reliable);
}

[[gnu::always_inline]] inline void BitStream::writeUInt(int32_t bits, uint32_t value, bool reliable)
{
    if (routing)
        recorder->recordInt(static_cast<int32_t>(value), bits, false, reliable);
    else if (bitsFit())
        packUInt(bits, value);
    else if (wordFits())
        appendWordInRoom(value);
    else
        writeUIntSlow(bits, value, reliable);
}

[[gnu::always_inline]] inline void BitStream::writeFloat(float value, bool reliable)
{
    if (routing)
        recorder->recordFloat(value, reliable);
    else if (bitsFit())
        packFloat(value);
    else if (wordFits())
        appendWordInRoom(std::bit_cast<uint32_t>(value));
    else
        writeFloatSlow(value, reliable);
}

[[gnu::always_inline]] inline void BitStream::writeBool(bool value, bool reliable)
{
    if (routing)
        recorder->recordBool(value, reliable);
    else if (bitsFit())
        packBitsInRoom(value ? 1u : 0u, 1);
    else if (wordFits())
        appendWordInRoom(value ? 1u : 0u);
    else
        writeBoolSlow(value, reliable);
}

// Short texts (names, tags) are the common case: up to seven characters are gathered into one word
// and stored at once; in the bit-packed form texts of 8 to 16 characters go as two or three
// pieces of whole words loaded at once (most names of creatures and items). Anything longer, or a
// text of 8 or more with a 0 byte inside, takes the full path.
[[gnu::always_inline]] inline void BitStream::writeString(std::string_view text, bool reliable)
{
    if (routing)
    {
        if (!recorder->recordShortString(text, reliable))
            recordString(text, reliable);
        return;
    }
    if (text.size() <= 7 && (used + 8 <= wordLimit || bitsFit()))
    {
        uint64_t word = 0;
        std::size_t length = 0;
        for (; length < text.size(); ++length)
        {
            const uint8_t c = static_cast<uint8_t>(text[length]);
            if (c == 0)
                break;
            word |= static_cast<uint64_t>(c) << (8 * length);
        }
        if (wordLimit != 0)
        {
            storeWord(buffer.data() + used, word);
            used += length + 1;
            return;
        }
        if (length < 7)
        {
            packBitsInRoom(word, static_cast<int32_t>(8 * (length + 1)));
            return;
        }
        // Seven characters and the 0: 64 bits, in two writes (the room of one write covers the
        // second, which starts seven bytes on).
        packBitsInRoom(word, 56);
        packBitsInRoom(0, 8);
        return;
    }
    if (text.size() >= 8 && text.size() <= 16 && packMediumText(text))
        return;
    putString(text);
}

// The characters and the 0 of a text of 8 to 16 characters: the first seven, the next seven when
// there are 14 or more, then the rest with the 0, each piece cut from a word loaded within the
// text. False, with nothing written, when the text holds a 0 byte (the first eight and the last
// eight characters cover it all) or the stream is not bit-packed with room for all 17 bytes.
[[gnu::always_inline]] inline bool BitStream::packMediumText(std::string_view text)
{
    const std::size_t length = text.size();
    if (static_cast<std::size_t>(position >> 3) + 17 + eightBytesOfRoom > bitLimit)
        return false;
    const char8_t* characters = reinterpret_cast<const char8_t*>(text.data());
    const uint64_t first = loadWord(characters);
    const uint64_t last = loadWord(characters + length - 8);
    if (delta_detail::hasZeroByte(first) || delta_detail::hasZeroByte(last))
        return false;
    packBitsInRoom(first & bitstream_detail::lowBits(56), 56);
    std::size_t rest = length - 7;
    if (rest >= 7)
    {
        packBitsInRoom(loadWord(characters + 6) >> 8, 56);
        rest -= 7;
    }
    packBitsInRoom(rest == 0 ? 0 : last >> (8 * (8 - rest)), static_cast<int32_t>(8 * (rest + 1)));
    return true;
}

inline int32_t BitStream::skipFalseBools(int32_t max)
{
    if (routing || max <= 0)
        return 0;
    const int64_t end = static_cast<int64_t>(used) * 8;
    if (!bitPacked)
    {
        // A word form bool is a whole word, false when 0; two are looked at per load.
        const int64_t cursor = position >> 3;
        const int64_t whole = cursor < static_cast<int64_t>(used) ? (static_cast<int64_t>(used) - cursor) / 4 : 0;
        const int64_t limit = std::min<int64_t>(max, whole);
        const char8_t* at = buffer.data() + cursor;
        int64_t count = 0;
        while (count + 2 <= limit && loadWord(at + 4 * count) == 0)
            count += 2;
        if (count < limit && static_cast<uint32_t>(loadWord(at + 4 * count)) == 0)
            ++count;
        position += count * 32;
        return static_cast<int32_t>(count);
    }
    // Bit-packed: up to 57 bools in one window; the bytes after the content are zero room.
    const int64_t limit = std::min<int64_t>(max, end > position ? end - position : 0);
    int64_t count = 0;
    while (count < limit)
    {
        const int32_t window = static_cast<int32_t>(std::min<int64_t>(limit - count, 57));
        const uint64_t bits =
            (loadWord(buffer.data() + (position >> 3)) >> (position & 7)) & bitstream_detail::lowBits(window);
        if (bits != 0)
        {
            const int32_t zeros = std::countr_zero(bits);
            position += zeros;
            count += zeros;
            break;
        }
        position += window;
        count += window;
    }
    return static_cast<int32_t>(count);
}

inline int32_t BitStream::readInt(int32_t bits)
{
    return routing ? replayInt(bits, true) : getInt(bits);
}

inline uint32_t BitStream::readUInt(int32_t bits)
{
    return routing ? static_cast<uint32_t>(replayInt(bits, false)) : getUInt(bits);
}

inline float BitStream::readFloat()
{
    return routing ? replayFloat() : getFloat();
}

inline bool BitStream::readBool()
{
    return routing ? replayBool() : getBool();
}

// ---- writing out a delta message, inline for its commonest cases

namespace delta_detail
{
// Writes the value of an int, float or bool entry, the kinds most entries are; false (nothing
// written) for every other kind.
inline bool writeScalarEntry(BitStream& stream, const DeltaEntry& entry)
{
    switch (entry.kind)
    {
    case DeltaEntryKind::Int:
        if (entry.isSigned)
            stream.writeInt(entry.bits, entry.scalar.i);
        else
            stream.writeUInt(entry.bits, static_cast<uint32_t>(entry.scalar.i));
        return true;
    case DeltaEntryKind::Float:
        stream.writeFloat(entry.scalar.f);
        return true;
    case DeltaEntryKind::Bool:
        stream.writeBool(entry.scalar.b);
        return true;
    default:
        return false;
    }
}
}

inline void DeltaMessage::writeSmallMask()
{
    // The bits MaskBits hands a bit-packed stream, in one write.
    const delta_detail::SmallTreeBits tree =
        delta_detail::smallTree(delta_detail::subtreeTable, static_cast<uint32_t>(changedBits),
                                static_cast<int32_t>(entries.size()));
    stream->writeBits(tree.bits, tree.count);
}

// The writer's changed entries when their flags are one word, straight to the bytes (the message
// is not recording): the common kinds here, the others as writeEntry writes them.
inline void DeltaMessage::writeChangedWord()
{
    for (uint64_t pending = changedBits; pending != 0; pending &= pending - 1)
    {
        const int32_t index = std::countr_zero(pending);
        if (!delta_detail::writeScalarEntry(*stream, entries[static_cast<std::size_t>(index)]))
            writeEntry(index);
    }
}

// The bits an int, float or bool entry's value is written as; false for any other kind, which
// writeEntry writes.
namespace delta_detail
{
[[gnu::always_inline]] inline bool packScalar(const DeltaEntry& entry, BitStream::PackedValue& value)
{
    // Ints first, the commonest kind.
    if (entry.kind == DeltaEntryKind::Int) [[likely]]
    {
        value = entry.isSigned ? BitStream::packedInt(entry.bits, entry.scalar.i)
                               : BitStream::packedUInt(entry.bits, static_cast<uint32_t>(entry.scalar.i));
        return true;
    }
    switch (entry.kind)
    {
    case DeltaEntryKind::Float:
        value = BitStream::packedFloat(entry.scalar.f);
        return true;
    case DeltaEntryKind::Bool:
        value = {entry.scalar.b ? 1u : 0u, 1};
        return true;
    default:
        return false;
    }
}
}

// Adds an int, float or bool entry's value to the bits being gathered after the mask (writing them
// out first when the value would take them past 57); for any other kind the gathered bits go out
// and the result is false: the caller writes the entry itself.
[[gnu::always_inline]] inline bool DeltaMessage::addToRun(const DeltaEntry& entry, uint64_t& run, int32_t& count)
{
    BitStream::PackedValue value;
    if (!delta_detail::packScalar(entry, value))
    {
        stream->writeBitRun(run, count);
        run = 0;
        count = 0;
        return false;
    }
    if (count + value.count > 57)
    {
        stream->writeBitRun(run, count);
        run = 0;
        count = 0;
    }
    run |= value.bits << count;
    count += value.count;
    return true;
}

// writeSmallMask and writeChangedWord in fewer writes: the mask's bits and the changed ints, floats
// and bools gathered into runs of up to 57 bits (the same bits, one after the other); another
// kind ends the run and goes as writeEntry writes it.
inline void DeltaMessage::writeSmallChanged()
{
    const delta_detail::SmallTreeBits tree =
        delta_detail::smallTree(delta_detail::subtreeTable, static_cast<uint32_t>(changedBits),
                                static_cast<int32_t>(entries.size()));
    uint64_t run = tree.bits;
    int32_t count = tree.count;
    for (uint64_t pending = changedBits; pending != 0; pending &= pending - 1)
    {
        const int32_t index = std::countr_zero(pending);
        if (!addToRun(entries[static_cast<std::size_t>(index)], run, count))
            writeEntry(index);
    }
    stream->writeBitRun(run, count);
}

// A writer's message with its flags settled as they were recorded, against a reference of its
// layout, on a stream that reaches the bytes: what writeEntriesInFull does for it (the flags
// computed; the compact mask's one false bit, or a small mask's bits and the changed values)
// without the call.
// A flat message whose only changes are among the root's own values, against a reference of its
// layout, on a bit-packed stream: the root's small mask and the changed values in runs, as
// writeSmallChanged writes them.
inline void DeltaMessage::writeFlatSmall()
{
    const delta_detail::SmallTreeBits tree =
        delta_detail::smallTree(delta_detail::subtreeTable, static_cast<uint32_t>(changedBits),
                                static_cast<int32_t>(entries.size() - static_cast<std::size_t>(flatSkippedRuns[0])));
    uint64_t run = tree.bits;
    int32_t count = tree.count;
    for (int32_t k = 0; k < flatRootChanged; ++k)
    {
        const std::size_t place = static_cast<std::size_t>(flatChangedPlaces[k]);
        if (!addToRun(entries[place], run, count))
            writeFlatEntry(place);
    }
    stream->writeBitRun(run, count);
}

// writeFlatSmall for the one changed value of the root's own (width) entries when it is an int,
// float or bool, on a stream with the room for a run (bitRunFits): its mask and its value in one
// write (at most 9 + 33 bits). False, with nothing written, for any other kind.
[[gnu::always_inline]] inline bool DeltaMessage::writeFlatOne(int32_t width)
{
    const DeltaEntry& entry = entries[static_cast<std::size_t>(flatChangedPlaces[0])];
    BitStream::PackedValue value;
    if (!delta_detail::packScalar(entry, value))
        return false;
    // The one flag set is among the first width (at most 16) places: the word is not zero.
    const delta_detail::SmallTreeBits tree = delta_detail::singleChangeTable.at(width, __builtin_ctzll(changedBits));
    stream->writeBitRunInRoom(tree.bits | value.bits << tree.count, tree.count + value.count);
    return true;
}

inline void DeltaMessage::writeEntries()
{
    if (flat)
    {
        // The common cases inline: against a reference of its layout (every child was checked
        // against it: flatAligned, no child open), on a bit-packed stream that reaches the bytes
        // and has the room for a run. A flat recording's flags are current from its start (what
        // would leave them stale gives it the tree form first) and never provisional (only a
        // child's are), so that computing them is one store.
        if (reference && compactMask && flatDepth == 0 && entries.size() == referenceCount && stream &&
            stream->bitRunFits())
        {
            // No value was sent: none met one of the reference's child entries (flatMisaligned).
            if (changedCount == 0)
            {
                state = FlagsCurrent | FlagsComputed;
                stream->writeZeroBitsInRoom(1);
                return;
            }
            const std::size_t own = entries.size() - static_cast<std::size_t>(flatSkippedRuns[0]);
            if (!flatMisaligned && !flatRootChildChanged && own <= 2 * delta_detail::tabledWidth &&
                flatRootChanged <= flatPlacesKept)
            {
                state = FlagsCurrent | FlagsComputed;
                if (flatRootChanged != 1 || !writeFlatOne(static_cast<int32_t>(own)))
                    writeFlatSmall();
                return;
            }
        }
        writeFlat();
        return;
    }
    if ((state & (FlagsCurrent | FlagsComputed | Reading)) == FlagsCurrent && unsettledChildren == 0 &&
        reference && fixedLayout && compactMask && changeFlags.empty() &&
        entries.size() == reference->entries.size() && stream && !stream->isRecordingMessage())
    {
        computedFlags = entries.size();
        state = static_cast<uint8_t>((state & ~Provisional) | FlagsComputed);
        if (stream->isBitPacked())
        {
            if (changedCount == 0)
            {
                // The compact mask of no change: one false bit.
                stream->writeZeroBits(1);
                return;
            }
            if (entries.size() <= 2 * delta_detail::tabledWidth)
            {
                writeSmallChanged();
                return;
            }
        }
        else if (changedCount == 0)
        {
            stream->writeBool(false);
            return;
        }
    }
    writeEntriesInFull();
}

inline void DeltaMessage::innermostChanged()
{
    if (owner)
        owner->noteInnermost(this);
}

// After the message's inline setting up, which it calls.
inline void BitStream::beginMessageWrite(DeltaMessage* reference, bool compact)
{
    if (!bitPacked)
        return;
    // updateFastPaths for a bit-packed stream with a message, which is its own innermost once set up
    // for writing (as emptying it tells the stream, too), and routes unless one of the stream's own
    // reads or writes suspended it. Stored before any call, so that the compiler stores them in place
    // of what turning bit-packed stored, and before the message's set-up, whose stores it cannot tell
    // apart from the stream's flags.
    const bool routes = __builtin_expect(!messageSuspended, true);
    messageMode = true;
    routing = routes;
    wordLimit = 0;
    bitLimit = routes ? 0 : writableRoom;
    // The stream's message, or the object kept from before its reset (the common case), or a new
    // one: set up at once.
    if (!messageObject) [[unlikely]]
        makeMessage();
    DeltaMessage* const kept = messageObject.get();
    message = kept;
    recorder = routes ? kept : nullptr;
    kept->restartForWriting(this, reference, messageSequence, acknowledgedSequence, compact);
}
