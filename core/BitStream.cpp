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
int32_t clampWidth(int32_t bits)
{
    return std::clamp(bits, 0, 32);
}

uint32_t lowBitsMask(int32_t bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
}

// A float takes the 16-bit short form when it is a whole number that fits 16 signed bits.
bool isShortFloat(float value)
{
    return value == std::trunc(value) && value >= -32768.0f && value <= 32767.0f;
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
    bytes = std::move(other.bytes);
    cursor = other.cursor;
    bitOffset = other.bitOffset;
    bitPacked = other.bitPacked;
    bitCount = other.bitCount;
    messageMode = other.messageMode;
    messageSuspended = other.messageSuspended;
    failed = other.failed;
    message = std::move(other.message);
    messageSequence = other.messageSequence;
    acknowledgedSequence = other.acknowledgedSequence;
    if (message)
        message->setStream(this);
    other.clear();
    return *this;
}

void BitStream::setPosition(int32_t byteIndex, int32_t bitIndex)
{
    cursor = std::max(byteIndex, 0);
    bitOffset = std::clamp(bitIndex, 0, 7);
}

void BitStream::assignBytes(const void* source, std::size_t count)
{
    bytes.assign(static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + count);
    cursor = 0;
    bitOffset = 0;
    bitCount = static_cast<int32_t>(count * 8);
    failed = false;
}

int64_t BitStream::remainingBits() const
{
    const int64_t used = bitPacked ? static_cast<int64_t>(cursor) * 8 + bitOffset : static_cast<int64_t>(cursor) * 8;
    return std::max<int64_t>(static_cast<int64_t>(bytes.size()) * 8 - used, 0);
}

bool BitStream::fitsRemaining(int64_t count, int64_t bitsEach)
{
    if (count >= 0 && (bitsEach <= 0 || count * bitsEach <= remainingBits()))
        return true;
    failed = true;
    return false;
}

// ---- raw bit-packed access ----

void BitStream::writeBits(uint32_t value, int32_t bits)
{
    bits = clampWidth(bits);
    if (bits == 0)
        return;
    const int64_t position = static_cast<int64_t>(cursor) * 8 + bitOffset;
    const std::size_t first = static_cast<std::size_t>(position >> 3);
    const int32_t offset = static_cast<int32_t>(position & 7);
    const std::size_t needed = static_cast<std::size_t>((position + bits + 7) / 8);
    if (bytes.size() < needed)
        bytes.resize(needed, 0);
    // At most 39 bits from the start of the first byte: OR them in byte by byte.
    uint64_t shifted = static_cast<uint64_t>(value & lowBitsMask(bits)) << offset;
    for (std::size_t i = first; i < needed; ++i, shifted >>= 8)
        bytes[i] |= static_cast<uint8_t>(shifted);
    const int64_t end = position + bits;
    cursor = static_cast<int32_t>(end >> 3);
    bitOffset = static_cast<int32_t>(end & 7);
    bitCount += bits;
}

void BitStream::writeBits64(uint64_t value)
{
    writeBits(static_cast<uint32_t>(value), 32);
    writeBits(static_cast<uint32_t>(value >> 32), 32);
}

uint32_t BitStream::readBits(int32_t bits, bool signExtend)
{
    bits = clampWidth(bits);
    if (bits == 0)
        return 0;
    const int64_t position = static_cast<int64_t>(cursor) * 8 + bitOffset;
    const int64_t end = position + bits;
    if (end > static_cast<int64_t>(bytes.size()) * 8)
    {
        // Leave the position alone: the caller sees zeros and a failed stream.
        failed = true;
        return 0;
    }
    const std::size_t first = static_cast<std::size_t>(position >> 3);
    const std::size_t last = static_cast<std::size_t>((end + 7) / 8);
    uint64_t gathered = 0;
    for (std::size_t i = last; i > first; --i)
        gathered = (gathered << 8) | bytes[i - 1];
    uint32_t value = static_cast<uint32_t>(gathered >> (position & 7)) & lowBitsMask(bits);
    cursor = static_cast<int32_t>(end >> 3);
    bitOffset = static_cast<int32_t>(end & 7);
    if (signExtend && bits < 32 && (value & (1u << (bits - 1))) != 0)
        value |= ~lowBitsMask(bits);
    return value;
}

uint64_t BitStream::readBits64()
{
    if (!fitsRemaining(1, 64))
        return 0;
    const uint64_t low = readBits(32, false);
    const uint64_t high = readBits(32, false);
    return low | (high << 32);
}

// ---- word-form access ----

void BitStream::appendBytes(const void* source, std::size_t count)
{
    const uint8_t* first = static_cast<const uint8_t*>(source);
    bytes.insert(bytes.end(), first, first + count);
}

void BitStream::appendWord(uint32_t word)
{
    // Stored words are little-endian on every host.
    const uint32_t little = PlatformSystem::hostToLittleU32(word);
    appendBytes(&little, 4);
    bitCount += 32;
}

bool BitStream::takeBytes(void* target, std::size_t count)
{
    // A truncated file: nothing is read from beyond the bytes and the stream is marked failed.
    if (cursor < 0 || static_cast<std::size_t>(cursor) + count > bytes.size())
    {
        std::memset(target, 0, count);
        failed = true;
        return false;
    }
    std::memcpy(target, bytes.data() + cursor, count);
    cursor += static_cast<int32_t>(count);
    return true;
}

uint32_t BitStream::takeWord()
{
    uint32_t little = 0;
    takeBytes(&little, 4);
    return PlatformSystem::littleToHostU32(little);
}

// ---- encodings below the message routing ----

void BitStream::putInt(int32_t bits, int32_t value)
{
    if (!bitPacked)
    {
        appendWord(static_cast<uint32_t>(value));
        return;
    }
    bits = clampWidth(bits);
    if (bits < 32)
    {
        writeBits(static_cast<uint32_t>(value), bits);
    }
    else if (value >= -32768 && value <= 32767)
    {
        writeBits(1, 1);
        writeBits(static_cast<uint32_t>(value), 16);
    }
    else
    {
        writeBits(0, 1);
        writeBits(static_cast<uint32_t>(value), 32);
    }
}

void BitStream::putUInt(int32_t bits, uint32_t value)
{
    if (!bitPacked)
    {
        appendWord(value);
        return;
    }
    bits = clampWidth(bits);
    if (bits < 32)
    {
        writeBits(value, bits);
    }
    else if (value < 65536u)
    {
        writeBits(1, 1);
        writeBits(value, 16);
    }
    else
    {
        writeBits(0, 1);
        writeBits(value, 32);
    }
}

void BitStream::putFloat(float value)
{
    if (!bitPacked)
    {
        const uint32_t little = PlatformSystem::hostToLittleFloat(value);
        appendBytes(&little, 4);
        bitCount += 32;
        return;
    }
    if (isShortFloat(value))
    {
        writeBits(1, 1);
        writeBits(static_cast<uint32_t>(static_cast<int32_t>(value)), 16);
    }
    else
    {
        writeBits(0, 1);
        writeBits(std::bit_cast<uint32_t>(value), 32);
    }
}

void BitStream::putBool(bool value)
{
    if (bitPacked)
        writeBits(value ? 1u : 0u, 1);
    else
        appendWord(value ? 1u : 0u);
}

void BitStream::putString(std::string_view text)
{
    text = untilZero(text);
    if (bitPacked)
    {
        for (char c : text)
            writeBits(static_cast<uint8_t>(c), 8);
        writeBits(0, 8);
        return;
    }
    appendBytes(text.data(), text.size());
    bytes.push_back(0);
    bitCount += static_cast<int32_t>((text.size() + 1) * 8);
}

void BitStream::putCount(int32_t count)
{
    if (!bitPacked)
    {
        putInt(32, count);
    }
    else if (count >= 0 && count <= 255)
    {
        writeBits(1, 1);
        writeBits(static_cast<uint32_t>(count), 8);
    }
    else
    {
        writeBits(0, 1);
        putInt(32, count);
    }
}

int32_t BitStream::getInt(int32_t bits)
{
    if (!bitPacked)
        return static_cast<int32_t>(takeWord());
    bits = clampWidth(bits);
    if (bits < 32)
        return static_cast<int32_t>(readBits(bits, true));
    if (!fitsRemaining(1, 1))
        return 0;
    if (readBits(1, false) != 0)
        return static_cast<int32_t>(readBits(16, true));
    return static_cast<int32_t>(readBits(32, false));
}

uint32_t BitStream::getUInt(int32_t bits)
{
    if (!bitPacked)
        return takeWord();
    bits = clampWidth(bits);
    if (bits < 32)
        return readBits(bits, false);
    if (!fitsRemaining(1, 1))
        return 0;
    if (readBits(1, false) != 0)
        return readBits(16, false);
    return readBits(32, false);
}

float BitStream::getFloat()
{
    if (!bitPacked)
    {
        uint8_t little[4] = {};
        takeBytes(little, 4);
        return PlatformSystem::littleToHostFloat(little);
    }
    if (!fitsRemaining(1, 1))
        return 0.0f;
    if (readBits(1, false) != 0)
        return static_cast<float>(static_cast<int32_t>(readBits(16, true)));
    return std::bit_cast<float>(readBits(32, false));
}

bool BitStream::getBool()
{
    if (bitPacked)
        return readBits(1, false) != 0;
    return takeWord() != 0;
}

std::string BitStream::getString()
{
    std::string text;
    if (bitPacked)
    {
        // Ends at a 0 byte, or at the end of the bytes (a truncated message: failed).
        while (fitsRemaining(1, 8))
        {
            const char c = static_cast<char>(readBits(8, false));
            if (c == '\0')
                break;
            text.push_back(c);
        }
        return text;
    }
    if (cursor < 0 || static_cast<std::size_t>(cursor) >= bytes.size())
    {
        failed = true;
        return text;
    }
    const auto begin = bytes.begin() + cursor;
    const auto zero = std::find(begin, bytes.end(), uint8_t{0});
    text.assign(begin, zero);
    if (zero == bytes.end())
    {
        failed = true;
        cursor = static_cast<int32_t>(bytes.size());
    }
    else
    {
        cursor = static_cast<int32_t>(zero - bytes.begin()) + 1;
    }
    return text;
}

int32_t BitStream::readCount(int32_t minBitsEach)
{
    int32_t count = 0;
    if (!bitPacked)
        count = getInt(32);
    else if (!fitsRemaining(1, 1))
        return 0;
    else if (readBits(1, false) != 0)
        count = static_cast<int32_t>(readBits(8, false));
    else
        count = getInt(32);
    // A hostile or damaged count never makes us allocate or loop beyond what the bytes can hold.
    return fitsRemaining(count, minBitsEach) ? count : 0;
}

// ---- typed writes ----

void BitStream::writeInt(int32_t bits, int32_t value, bool reliable)
{
    if (routesToMessage())
        message->addInt(value, bits, true, reliable);
    else
        putInt(bits, value);
}

void BitStream::writeUInt(int32_t bits, uint32_t value, bool reliable)
{
    if (routesToMessage())
        message->addInt(static_cast<int32_t>(value), bits, false, reliable);
    else
        putUInt(bits, value);
}

void BitStream::writeFloat(float value, bool reliable)
{
    if (routesToMessage())
        message->addFloat(value, reliable);
    else
        putFloat(value);
}

void BitStream::writeBool(bool value, bool reliable)
{
    if (routesToMessage())
        message->addBool(value, reliable);
    else
        putBool(value);
}

void BitStream::writeString(std::string_view text, bool reliable)
{
    if (routesToMessage())
        message->addString(untilZero(text), reliable);
    else
        putString(text);
}

void BitStream::writeIntList(const std::vector<int32_t>& list, bool reliable)
{
    if (routesToMessage())
    {
        message->addIntList(list, reliable);
        return;
    }
    putCount(static_cast<int32_t>(list.size()));
    for (int32_t value : list)
        putInt(32, value);
}

void BitStream::writeBoolList(const std::vector<bool>& list, bool reliable)
{
    if (routesToMessage())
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
    if (routesToMessage())
    {
        message->addDouble(value);
    }
    else if (bitPacked)
    {
        writeBits64(std::bit_cast<uint64_t>(value));
    }
    else
    {
        const uint64_t little = PlatformSystem::hostToLittleDouble(value);
        appendBytes(&little, 8);
        bitCount += 64;
    }
}

void BitStream::writeChar(int8_t value)
{
    if (routesToMessage())
    {
        message->addInt(value, 8, true, false);
    }
    else if (bitPacked)
    {
        writeBits(static_cast<uint8_t>(value), 8);
    }
    else
    {
        bytes.push_back(static_cast<uint8_t>(value));
        bitCount += 8;
    }
}

void BitStream::writeStringList(const std::vector<std::string>& list)
{
    if (routesToMessage())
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

int32_t BitStream::readInt(int32_t bits)
{
    return routesToMessage() ? message->readInt(bits, true) : getInt(bits);
}

uint32_t BitStream::readUInt(int32_t bits)
{
    return routesToMessage() ? static_cast<uint32_t>(message->readInt(bits, false)) : getUInt(bits);
}

float BitStream::readFloat()
{
    return routesToMessage() ? message->readFloat() : getFloat();
}

double BitStream::readDouble()
{
    if (routesToMessage())
        return message->readDouble();
    if (bitPacked)
        return std::bit_cast<double>(readBits64());
    uint8_t little[8] = {};
    takeBytes(little, 8);
    return PlatformSystem::littleToHostDouble(little);
}

bool BitStream::readBool()
{
    return routesToMessage() ? message->readBool() : getBool();
}

int8_t BitStream::readChar()
{
    if (routesToMessage())
        return static_cast<int8_t>(message->readInt(8, true));
    if (bitPacked)
        return static_cast<int8_t>(readBits(8, true));
    uint8_t value = 0;
    takeBytes(&value, 1);
    return static_cast<int8_t>(value);
}

std::string BitStream::readString()
{
    return routesToMessage() ? message->readString() : getString();
}

void BitStream::readStringList(std::vector<std::string>& list)
{
    if (routesToMessage())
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
    if (routesToMessage())
    {
        message->readIntList(list);
        return;
    }
    list.clear();
    const int32_t count = readCount(minIntBits());
    list.assign(static_cast<std::size_t>(count), 0);
    for (int32_t& value : list)
        value = getInt(32);
}

void BitStream::readBoolList(std::vector<bool>& list, bool resize)
{
    if (routesToMessage())
    {
        message->readBoolList(list, resize);
        return;
    }
    const int32_t count = readCount(minBoolBits());
    if (resize)
        list.assign(static_cast<std::size_t>(count), false);
    const std::size_t stored = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < stored; ++i)
    {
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
    rewind();
    if (&destination == this || bytes.empty())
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
            destination.writeChar(static_cast<int8_t>(bytes[static_cast<std::size_t>(i)]));
        const uint8_t lastByte = bytes[static_cast<std::size_t>(last)];
        if (last == finalByte)
        {
            const int32_t validBits = std::clamp(bitCount - 8 * finalByte, 0, 8);
            if (validBits > 0)
                destination.writeUInt(validBits, lastByte & lowBitsMask(validBits));
        }
        else
        {
            destination.writeChar(static_cast<int8_t>(lastByte));
        }
        return;
    }

    if (destination.bitCount == 0 && first == 0 && last == finalByte)
    {
        destination.appendBytes(bytes.data(), bytes.size());
        destination.bitCount = bitCount;
        if (destination.bitPacked)
        {
            destination.cursor = destination.size();
            destination.bitOffset = 0;
        }
        return;
    }
    for (int32_t i = first; i <= last; ++i)
        destination.writeChar(static_cast<int8_t>(bytes[static_cast<std::size_t>(i)]));
}

void BitStream::clear()
{
    std::vector<uint8_t>().swap(bytes);
    reset();
}

void BitStream::reset()
{
    bytes.clear();
    cursor = 0;
    bitOffset = 0;
    bitCount = 0;
    bitPacked = false;
    messageMode = false;
    messageSuspended = false;
    failed = false;
    message.reset();
}

// ---- message mode ----

void BitStream::beginMessage(DeltaMessage* reference)
{
    messageMode = true;
    if (!message)
        message = std::make_unique<DeltaMessage>();
    else
        message->reset();
    message->setStream(this);
    message->setReference(reference);
}

void BitStream::beginMessageWrite(DeltaMessage* reference, bool compact)
{
    if (!bitPacked)
        return;
    beginMessage(reference);
    message->setMessageSequence(messageSequence);
    message->setAcknowledgedSequence(acknowledgedSequence);
    message->setCompactMask(compact);
}

void BitStream::beginMessageRead(DeltaMessage* reference, bool compact)
{
    if (!bitPacked)
        return;
    beginMessage(reference);
    message->setCompactMask(compact);
    message->readChangeMask();
}

std::unique_ptr<DeltaMessage> BitStream::takeMessage()
{
    return std::move(message);
}

void BitStream::scramble(uint32_t seed)
{
    if (bytes.size() <= 1)
        return;
    // Random stream 3 carries the key sequence and is left at the last state drawn.
    RandomSystem fallback(0);
    RandomSystem& random = g_randomSystem ? *g_randomSystem : fallback;
    random.setState(3, seed);
    for (std::size_t i = 1; i < bytes.size(); i += 4)
    {
        const uint32_t key = random.nextState(3);
        for (std::size_t k = 0; k < 4 && i + k < bytes.size(); ++k)
            bytes[i + k] ^= static_cast<uint8_t>(key >> (8 * k));
    }
    const int32_t validBits = bitCount - 8 * (size() - 1);
    if (validBits >= 1 && validBits <= 7)
        bytes.back() &= static_cast<uint8_t>(lowBitsMask(validBits));
}
