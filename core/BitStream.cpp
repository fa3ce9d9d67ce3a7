/*
 * Holds the out-of-line half of the stream: buffer growth, raw bits and bytes, strings, lists,
 * message mode and scrambling. Most typed operations test the routing flag first and go to the
 * message when it is set, else to the bytes in the current form. Bit-packed reads and writes share
 * one position, while word-form writes append at the end of the content and reads follow the
 * position. Eight spare bytes behind the content let 64-bit loads and stores stay inside the
 * buffer. A failed read sets a flag that lasts until the stream is reset or refilled, so a reader
 * can test it once at the end.
 */
#include "core/BitStream.h"

#include "core/DatabaseEntry.h"
#include "core/DeltaMessage.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/SimpleData.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
using bitstream_detail::lowBits;

int32_t clampWidth(int32_t bits)
{
    return std::clamp(bits, 0, 32);
}

// A text goes into a stream up to its first 0 byte: the reader stops there.
std::string_view untilZero(std::string_view text)
{
    const std::size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}
}

BitStream::BitStream() = default;

BitStream::~BitStream() = default;

BitStream::BitStream(BitStream&& other) noexcept
{
    *this = std::move(other);
}

BitStream& BitStream::operator=(BitStream&& other) noexcept
{
    if (this == &other)
        return *this;
    buffer = std::move(other.buffer);
    used = other.used;
    staleEnd = other.staleEnd;
    position = other.position;
    bitPacked = other.bitPacked;
    bitCount = other.bitCount;
    messageMode = other.messageMode;
    messageSuspended = other.messageSuspended;
    failed = other.failed;
    message = other.message;
    messageObject = std::move(other.messageObject);
    if (messageObject)
        messageObject->owner = this;
    messageSequence = other.messageSequence;
    acknowledgedSequence = other.acknowledgedSequence;
    if (message)
        message->setStream(this);
    // Derives the write limits and the recorder again for the buffer just taken, so it must follow
    // the form, mode and message fields it reads.
    noteBufferSize();
    // The source still points at the message that moved away; clearing it drops that pointer and
    // leaves an empty word-form stream.
    other.clear();
    return *this;
}

void BitStream::grow(std::size_t room)
{
    // Doubling keeps appends amortised; new bytes are zero, as the bit-packed writes need.
    buffer.resize(std::max({room, buffer.size() * 2, std::size_t{64}}), 0);
    // A 64-byte buffer gives 56 writable bytes: fourteen words take the inline path, and the
    // fifteenth comes through the slow path and doubles the buffer.
    noteBufferSize();
}

void BitStream::clearStaleBytes()
{
    // The caller has checked that staleEnd lies beyond used; otherwise this unsigned difference
    // would wrap.
    std::memset(buffer.data() + used, 0, staleEnd - used);
    staleEnd = 0;
}

void BitStream::setPosition(int32_t byteIndex, int32_t bitIndex)
{
    position = static_cast<int64_t>(std::max(byteIndex, 0)) * 8 + std::clamp(bitIndex, 0, 7);
}

void BitStream::assignBytes(const void* source, std::size_t count)
{
    // The bytes are copied over the content; only the tail behind them must be zero. (A buffer too
    // small is emptied first, so that growing it copies nothing old.)
    if (count + eightBytesOfRoom > buffer.capacity())
        buffer.clear();
    buffer.resize(count + eightBytesOfRoom);
    noteBufferSize();
    if (count > 0)
        std::memcpy(buffer.data(), source, count);
    std::memset(buffer.data() + count, 0, eightBytesOfRoom);
    used = count;
    position = 0;
    // Must follow the new used, which the word form subtracts: five bytes store 0 there and 40 in
    // the bit-packed form, and getBitCount gives 40 in both.
    setBitCount(static_cast<int32_t>(count * 8));
    failed = false;
    staleEnd = 0; // every byte after the content is zero
}

int64_t BitStream::remainingBits() const
{
    // Word-form reads start at whole bytes, so a bit offset is not counted as consumed.
    const int64_t read = bitPacked ? position : (position >> 3) * 8;
    return std::max<int64_t>(static_cast<int64_t>(used) * 8 - read, 0);
}

bool BitStream::fitsRemaining(int64_t count, int64_t bitsEach)
{
    // With 100 bits left, five elements of 17 bits pass (85) and six fail (102).
    if (count >= 0 && (bitsEach <= 0 || count * bitsEach <= remainingBits()))
        return true;
    failed = true;
    return false;
}

// ---- raw bit-packed access ----

void BitStream::packBitsInside(uint64_t value, int32_t bits)
{
    char8_t* at = buffer.data() + (position >> 3);
    // ORing leaves the bits on both sides alone, but the target bits must still be zero, or old
    // and new values merge. An offset of 7 plus 57 bits just fills the 64-bit window.
    storeWord(at, loadWord(at) | (value << (position & 7)));
    position += bits;
    used = std::max(used, static_cast<std::size_t>((position + 7) >> 3));
    bitCount += bits;
}

void BitStream::writeBits64(uint64_t value)
{
    // Two halves, low one first, because 64 bits at an odd offset would overrun one write's 57-bit
    // limit. readBits64 joins them in the same order.
    packBits(value & 0xFFFFFFFFu, 32);
    packBits(value >> 32, 32);
}

uint32_t BitStream::readBits(int32_t bits, bool signExtend)
{
    bits = clampWidth(bits);
    if (bits == 0)
        return 0;
    uint32_t value = static_cast<uint32_t>(unpackBits(bits));
    // Eight bits holding 0xFE have their top bit set, so the upper 24 bits are filled and the
    // result reads as -2.
    if (signExtend && bits < 32 && (value & (1u << (bits - 1))) != 0)
        value |= ~static_cast<uint32_t>(lowBits(bits));
    return value;
}

uint64_t BitStream::readBits64()
{
    // Checked for both halves at once, so a short stream does not use up the low half and then
    // fail on the high one.
    if (!fitsRemaining(1, 64))
        return 0;
    const uint64_t low = unpackBits(32);
    const uint64_t high = unpackBits(32);
    return low | (high << 32);
}

// ---- word-form access ----

void BitStream::appendBytes(const void* source, std::size_t count)
{
    if (count == 0)
        return;
    // Bytes go to the end of the content and neither position nor bitCount moves; a caller
    // appending to a bit-packed stream must set both itself, as copyBytesTo does.
    reserveFrom(used, count);
    std::memcpy(buffer.data() + used, source, count);
    used += count;
}

bool BitStream::takeBytes(void* target, std::size_t count)
{
    const std::size_t cursor = static_cast<std::size_t>(position >> 3);
    // A truncated file: nothing is read from beyond the bytes and the stream is marked failed.
    if (cursor + count > used)
    {
        // The target is zeroed so that a caller ignoring the result still gets a defined value.
        std::memset(target, 0, count);
        failed = true;
        return false;
    }
    std::memcpy(target, buffer.data() + cursor, count);
    position += static_cast<int64_t>(count) * 8;
    return true;
}

// ---- encodings below the message routing ----

void BitStream::putString(std::string_view text)
{
    const char* characters = text.data();
    std::size_t length = text.size();
    if (!bitPacked)
    {
        // Copied up to the first 0 byte, then the terminating 0 (the tail is zero already, but
        // the byte is written so that it never depends on that).
        reserveFrom(used, length + 1);
        // Taken after reserving, since growing can move the buffer.
        char8_t* out = buffer.data() + used;
        std::size_t k = 0;
        if (length > 64)
        {
            length = untilZero(text).size();
            std::memcpy(out, characters, length);
            k = length;
        }
        else
        {
            // Eight characters at a time while none of them is 0 (names of definitions run to
            // a dozen or two), then the rest one by one.
            constexpr uint64_t ones = 0x0101010101010101u;
            constexpr uint64_t highs = 0x8080808080808080u;
            for (; k + 8 <= length; k += 8)
            {
                uint64_t eight;
                std::memcpy(&eight, characters + k, sizeof eight);
                // Nonzero when one of the eight bytes is 0. The group is then left to the loop
                // below, which stops at the exact byte. "Iron Sword" goes as one group of eight,
                // two single characters and the 0, adding 11 bytes.
                if (((eight - ones) & ~eight & highs) != 0)
                    break;
                std::memcpy(out + k, &eight, sizeof eight);
            }
            for (; k < length && characters[k] != '\0'; ++k)
                out[k] = static_cast<char8_t>(characters[k]);
        }
        out[k] = 0;
        used += k + 1;
        return;
    }
    // Seven bytes at a time, each least significant first; the terminating 0 rides along with
    // the last piece when there is room for it. The text ends at its first 0 byte.
    while (true)
    {
        uint64_t value = 0;
        std::size_t piece = 0;
        bool ended = false;
        for (; piece < 7; ++piece)
        {
            // The length is tested first, so no character beyond the view is read; a view need not
            // end in 0.
            if (piece == length || characters[piece] == '\0')
            {
                ended = true;
                break;
            }
            value |= static_cast<uint64_t>(static_cast<uint8_t>(characters[piece])) << (8 * piece);
        }
        if (ended)
        {
            // "abc" goes out as one write of 32 bits. A text of exactly seven characters fills a
            // 56-bit piece, and the next round adds the 0 alone as 8 bits.
            packBits(value, static_cast<int32_t>(8 * (piece + 1)));
            return;
        }
        packBits(value, 56);
        characters += 7;
        length -= 7;
    }
}

// Writes a list's length in the form readCount expects. Bit-packed, a count of 3 is a set flag bit
// and eight bits, stored as 7 in 9 bits; 1000 is a clear flag bit and the 17-bit short int, 18
// bits together. A negative count also takes the long form, and readCount rejects it.
void BitStream::putCount(int32_t count)
{
    if (!bitPacked)
        appendWord(static_cast<uint32_t>(count));
    else if (count >= 0 && count <= 255)
        packBits(1u | static_cast<uint64_t>(count) << 1, 9);
    else
    {
        packBits(0, 1);
        putInt(32, count);
    }
}

std::string BitStream::getString()
{
    std::string text;
    if (bitPacked)
    {
        // Ends at a 0 byte, or at the end of the bytes (a truncated message: failed). Up to seven
        // characters come out of one 64-bit window, whose first 0 byte a word operation finds.
        constexpr uint64_t ones = 0x0101010101010101u;
        while (true)
        {
            const int64_t available = (static_cast<int64_t>(used) * 8 - position) / 8;
            if (available <= 0)
            {
                failed = true;
                return text;
            }
            // After a shift of up to 7 bits the window still holds 57 good bits, which is seven
            // whole characters.
            const std::size_t piece = static_cast<std::size_t>(std::min<int64_t>(available, 7));
            const uint64_t window = loadWord(buffer.data() + (position >> 3)) >> (position & 7);
            // The lowest byte of window that is 0 has its high bit set here (bytes above it may
            // too, which the lowest one hides).
            const uint64_t zeros = (window - ones) & ~window & (ones << 7) & lowBits(static_cast<int32_t>(8 * piece));
            // For "Axe" the 0 is byte 3, whose marker is bit 31, and 31 / 8 gives the three
            // characters to take. The position then moves 32 bits, past the 0.
            const std::size_t taken = zeros != 0 ? static_cast<std::size_t>(std::countr_zero(zeros)) / 8 : piece;
            char characters[8];
            for (std::size_t k = 0; k < 8; ++k)
                characters[k] = static_cast<char>(window >> (8 * k));
            text.append(characters, taken);
            if (zeros != 0)
            {
                position += static_cast<int64_t>(8 * (taken + 1));
                return text;
            }
            position += static_cast<int64_t>(8 * piece);
        }
    }
    const std::size_t cursor = static_cast<std::size_t>(position >> 3);
    if (cursor >= used)
    {
        failed = true;
        return text;
    }
    const char8_t* begin = buffer.data() + cursor;
    // Names and tags are short: their end is found by a plain look at the first bytes.
    const std::size_t near = std::min<std::size_t>(used - cursor, 16);
    for (std::size_t k = 0; k < near; ++k)
        if (begin[k] == 0)
        {
            text.assign(reinterpret_cast<const char*>(begin), k);
            position = static_cast<int64_t>(cursor + k + 1) * 8 + (position & 7);
            return text;
        }
    const void* zero = std::memchr(begin, 0, used - cursor);
    if (!zero)
    {
        // Without a closing 0 the rest of the bytes is returned as text, and the cursor goes to
        // the end so that later reads fail too.
        text.assign(reinterpret_cast<const char*>(begin), used - cursor);
        failed = true;
        position = static_cast<int64_t>(used) * 8 + (position & 7);
        return text;
    }
    const auto* end = static_cast<const char8_t*>(zero);
    text.assign(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
    position = static_cast<int64_t>(end - buffer.data() + 1) * 8 + (position & 7);
    return text;
}

// Reads what putCount wrote and gives 0 with the stream marked failed when the count is negative
// or cannot fit. A count of 1000 strings at 8 bits each with 200 bits left gives 0, so the
// callers' loops do not run.
int32_t BitStream::readCount(int32_t minBitsEach)
{
    int32_t count = 0;
    if (!bitPacked)
        count = getInt(32);
    else if (!fitsRemaining(1, 1))
        return 0;
    else if (unpackBits(1) != 0)
        count = static_cast<int32_t>(unpackBits(8));
    else
        count = getInt(32);
    // A hostile or damaged count never makes us allocate or loop beyond what the bytes can hold.
    return fitsRemaining(count, minBitsEach) ? count : 0;
}

// ---- the message side of the typed operations ----

// The inline writes record in message mode themselves: these are left the bytes when the buffer
// needs room.
void BitStream::writeIntSlow(int32_t bits, int32_t value, bool)
{
    // Making room here also raises the inline limits, so the writes that follow return to the fast
    // path.
    putInt(bits, value);
}

void BitStream::writeUIntSlow(int32_t bits, uint32_t value, bool)
{
    putUInt(bits, value);
}

void BitStream::writeFloatSlow(float value, bool)
{
    putFloat(value);
}

void BitStream::writeBoolSlow(bool value, bool)
{
    putBool(value);
}

int32_t BitStream::replayInt(int32_t bits, bool isSigned)
{
    // The message needs no null test: callers come here while routing is set, which requires a
    // message.
    return message->readInt(bits, isSigned);
}

float BitStream::replayFloat()
{
    return message->readFloat();
}

bool BitStream::replayBool()
{
    return message->readBool();
}

void BitStream::recordString(std::string_view text, bool reliable)
{
    // Cut at the first 0 byte so that a recorded text equals the one the byte forms would carry.
    message->addString(untilZero(text), reliable);
}

void BitStream::writeIntList(const std::vector<int32_t>& list, bool reliable)
{
    if (routing)
    {
        message->addIntList(list, reliable);
        return;
    }
    // The count precedes the values, as readIntList expects. Three small values take 9 + 3 x 17 =
    // 60 bits bit-packed and 16 bytes in the word form.
    putCount(static_cast<int32_t>(list.size()));
    for (int32_t value : list)
        putInt(32, value);
}

void BitStream::writeBoolList(const std::vector<bool>& list, bool reliable)
{
    if (routing)
    {
        message->addBoolList(list, reliable);
        return;
    }
    putCount(static_cast<int32_t>(list.size()));
    for (bool value : list)
        putBool(value);
}

void BitStream::writeDouble(double value)
{
    if (routing)
    {
        message->addDouble(value);
    }
    else if (bitPacked)
    {
        // Doubles have no short form, unlike floats: all 64 bits are written even for whole
        // numbers.
        writeBits64(std::bit_cast<uint64_t>(value));
    }
    else
    {
        const uint64_t little = PlatformSystem::hostToLittleDouble(value);
        appendBytes(&little, 8);
    }
}

void BitStream::writeChar(int8_t value)
{
    if (routing)
    {
        message->addInt(value, 8, true, false);
    }
    else if (bitPacked)
    {
        packBits(static_cast<uint8_t>(value), 8);
    }
    else
    {
        const uint8_t byte = static_cast<uint8_t>(value);
        // One byte rather than a 4-byte word, so the words after it may start at any byte offset;
        // they are read by memcpy and need no alignment.
        appendBytes(&byte, 1);
    }
}

void BitStream::writeStringList(const std::vector<std::string>& list)
{
    if (routing)
    {
        message->addStringList(list);
        return;
    }
    putCount(static_cast<int32_t>(list.size()));
    for (const std::string& text : list)
        putString(text);
}

void BitStream::writeCount(int32_t count)
{
    putCount(count);
}

void BitStream::writeEntryName(const DatabaseEntry* entry)
{
    writeString(entry ? std::string_view(entry->name()) : std::string_view());
}

void BitStream::writeDataName(const SimpleData* object)
{
    writeEntryName(object ? object->getEntry() : nullptr);
}

// ---- typed reads ----

double BitStream::readDouble()
{
    if (routing)
        return message->readDouble();
    if (bitPacked)
        return std::bit_cast<double>(readBits64());
    uint8_t little[8] = {};
    takeBytes(little, 8);
    return PlatformSystem::littleToHostDouble(little);
}

int8_t BitStream::readChar()
{
    if (routing)
        return static_cast<int8_t>(message->readInt(8, true));
    if (bitPacked)
        return static_cast<int8_t>(readBits(8, true));
    uint8_t value = 0;
    takeBytes(&value, 1);
    return static_cast<int8_t>(value);
}

std::string BitStream::readString()
{
    return routing ? message->readString() : getString();
}

void BitStream::readStringList(std::vector<std::string>& list)
{
    if (routing)
    {
        message->readStringList(list);
        return;
    }
    // Every string holds at least its 0 byte.
    const int32_t count = readCount(8);
    list.resize(static_cast<std::size_t>(count));
    for (std::string& text : list)
        text = getString();
}

void BitStream::readIntList(std::vector<int32_t>& list)
{
    if (routing)
    {
        message->readIntList(list);
        return;
    }
    list.clear();
    const int32_t count = readCount(minIntBits());
    // The count has been checked against the remaining bits, which bounds this allocation by the
    // size of the data.
    list.assign(static_cast<std::size_t>(count), 0);
    for (int32_t& value : list)
        value = getInt(32);
}

// Alternates between a run of false values and the single value that ended it. With five stored
// values 0 0 1 0 1 and a fixed list of three, the first run clears slots 0 and 1, slot 2 becomes
// true, and the last two are read and dropped, which keeps the stream in step.
void BitStream::readBoolList(std::vector<bool>& list, bool resize)
{
    if (routing)
    {
        message->readBoolList(list, resize);
        return;
    }
    const int32_t count = readCount(minBoolBits());
    if (resize)
        list.assign(static_cast<std::size_t>(count), false);
    const std::size_t stored = static_cast<std::size_t>(count);
    // Flag lists are mostly false: a run of false values is read at once.
    for (std::size_t i = 0; i < stored; ++i)
    {
        const std::size_t run = static_cast<std::size_t>(skipFalseBools(static_cast<int32_t>(stored - i)));
        // A resized list was just filled with false; a list of fixed size may still hold old
        // values in these slots.
        if (!resize)
            for (std::size_t k = i, end = std::min(i + run, list.size()); k < end; ++k)
                list[k] = false;
        i += run;
        if (i == stored)
            break;
        const bool value = getBool();
        if (i < list.size())
            list[i] = value;
    }
    for (std::size_t i = stored; i < list.size(); ++i)
        list[i] = false;
}

// ---- whole-stream operations ----

void BitStream::copyBytesTo(BitStream& destination, int32_t first, int32_t last)
{
    // The source is rewound even when the call then copies nothing.
    rewind();
    if (&destination == this || used == 0)
        return;
    const int32_t finalByte = size() - 1;
    if (last == -1 || last > finalByte)
        last = finalByte;
    first = std::max(first, 0);
    if (last < first)
        return;

    if (bitPacked)
    {
        for (int32_t i = first; i < last; ++i)
            destination.writeChar(static_cast<int8_t>(buffer[static_cast<std::size_t>(i)]));
        const uint8_t lastByte = static_cast<uint8_t>(buffer[static_cast<std::size_t>(last)]);
        if (last == finalByte)
        {
            // 21 bits in three bytes leave 21 - 16 = 5 valid bits in the last one; the padding
            // above them is not copied.
            const int32_t validBits = std::clamp(bitCount - 8 * finalByte, 0, 8);
            if (validBits > 0)
                destination.writeUInt(validBits, lastByte & static_cast<uint32_t>(lowBits(validBits)));
        }
        else
        {
            destination.writeChar(static_cast<int8_t>(lastByte));
        }
        return;
    }

    // A whole word-form source going into an empty destination is copied as one block, straight to
    // the bytes.
    if (destination.getBitCount() == 0 && first == 0 && last == finalByte)
    {
        destination.appendBytes(buffer.data(), used);
        destination.setBitCount(getBitCount());
        // The bit-packed form writes at the position, so it must move behind the block or the next
        // write would land on the copied bytes. The word form appends at used and needs no move.
        if (destination.bitPacked)
            destination.position = static_cast<int64_t>(destination.used) * 8;
        return;
    }
    for (int32_t i = first; i <= last; ++i)
        destination.writeChar(static_cast<int8_t>(buffer[static_cast<std::size_t>(i)]));
}

void BitStream::clear()
{
    // Swapping with an empty vector gives the memory back, which emptying the vector would not do.
    std::vector<char8_t>().swap(buffer);
    // The room and the size must be zero before the reset: it copies the room into the write
    // limits and, in the bit-packed form, zeroes as many bytes as used says.
    writableRoom = 0;
    used = 0;
    staleEnd = 0;
    reset(); // makes the fast paths see the empty buffer
    // Destroyed after the reset has dropped the pointer to it and switched routing off.
    messageObject.reset();
}

void BitStream::clearUsedBytes()
{
    std::memset(buffer.data(), 0, used);
}

void BitStream::makeMessage()
{
    messageObject = std::make_unique<DeltaMessage>();
    messageObject->owner = this;
}

// ---- message mode ----

void BitStream::beginMessage(DeltaMessage* reference)
{
    messageMode = true;
    if (message)
        message->clearForReuse();
    else if (messageObject)
    {
        message = messageObject.get();
        // An object kept from before a reset, or lent as a spare, may hold old content, so it is
        // emptied here before use.
        message->resetAsNew();
    }
    else
    {
        makeMessage();
        message = messageObject.get();
    }
    message->setStream(this);
    message->setReference(reference);
    // Last, because routing depends on the message pointer and the recorder is taken from the
    // message.
    updateFastPaths();
}

void BitStream::beginMessageRead(DeltaMessage* reference, bool compact)
{
    // The word form stays out of message mode, so the typed reads that follow take plain values
    // from the bytes.
    if (!bitPacked)
        return;
    beginMessage(reference);
    // The mask's form has to be settled before the mask is read.
    message->setCompactMask(compact);
    message->readChangeMask();
}

std::unique_ptr<DeltaMessage> BitStream::takeMessage()
{
    // Null after a reset too, even though the object itself is still kept for reuse.
    if (!message)
        return nullptr;
    // Routing ends before the object leaves, so later typed operations reach the bytes although
    // message mode stays on. Without an owner the message no longer reports its changes to this
    // stream.
    message = nullptr;
    updateFastPaths();
    messageObject->owner = nullptr;
    return std::move(messageObject);
}

void BitStream::scramble(uint32_t seed)
{
    if (used <= 1)
        return;
    // Random stream 3 carries the key sequence and is left at the last state drawn.
    RandomSystem fallback(0);
    RandomSystem& random = g_randomSystem ? *g_randomSystem : fallback;
    // Setting the state from the seed makes the keys independent of earlier draws, so both ends
    // get the same sequence.
    random.setState(3, seed);
    // One key covers four bytes, its low byte first. With seven bytes, the first key covers bytes
    // 1 to 4 and the two low bytes of the second cover 5 and 6.
    for (std::size_t i = 1; i < used; i += 4)
    {
        const uint32_t key = random.nextState(3);
        for (std::size_t k = 0; k < 4 && i + k < used; ++k)
            buffer[i + k] ^= static_cast<char8_t>(key >> (8 * k));
    }
    // The XOR also changed the padding bits of the last byte, which must be zero again because
    // later bit-packed writes OR into them. 21 bits in three bytes keep the low five, mask 0x1F; a
    // full last byte gives 8 and is left alone.
    const int32_t validBits = getBitCount() - 8 * (size() - 1);
    if (validBits >= 1 && validBits <= 7)
        buffer[used - 1] &= static_cast<char8_t>(lowBits(validBits));
}
