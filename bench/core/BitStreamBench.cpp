// Speed of the two stream forms and of delta messages, each beside a baseline written here as the
// simplest correct code for the same bytes: a 64-bit scratch-word bit packer and reader, a plain
// bounds-checked little-endian word writer and reader, and for delta messages the raw bit-packed
// write of the same fields. Every baseline is checked to produce the stream's bytes before timing.
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/MessagePool.h"
#include "PairedTiming.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr int recordsPerStream = 256;
constexpr std::string_view recordName = "Guard";

// ---- the records: one entity-like record of ids, small counters, a position, flags and a name

struct Record
{
    int32_t id;
    int32_t counter;
    uint32_t amount;
    float x;
    float y;
    bool odd;
    bool hidden;
};

Record recordAt(int i)
{
    return {100000 + i, i & 0x7F, static_cast<uint32_t>(i * 3), static_cast<float>(i) * 0.25f,
            static_cast<float>(i), (i & 1) != 0, false};
}

void writeRecord(BitStream& stream, const Record& r)
{
    stream.writeInt(32, r.id);
    stream.writeInt(8, r.counter);
    stream.writeUInt(32, r.amount);
    stream.writeFloat(r.x);
    stream.writeFloat(r.y);
    stream.writeBool(r.odd);
    stream.writeBool(r.hidden);
    stream.writeString(recordName);
}

void readRecord(BitStream& stream)
{
    benchmark::DoNotOptimize(stream.readInt(32));
    benchmark::DoNotOptimize(stream.readInt(8));
    benchmark::DoNotOptimize(stream.readUInt(32));
    benchmark::DoNotOptimize(stream.readFloat());
    benchmark::DoNotOptimize(stream.readFloat());
    benchmark::DoNotOptimize(stream.readBool());
    benchmark::DoNotOptimize(stream.readBool());
    std::string name = stream.readString();
    benchmark::DoNotOptimize(name);
}

void fill(BitStream& stream, bool bitPacked, const std::vector<Record>& records)
{
    stream.reset();
    stream.setBitPacked(bitPacked);
    for (const Record& r : records)
        writeRecord(stream, r);
}

std::vector<Record> records()
{
    std::vector<Record> all;
    for (int i = 0; i < recordsPerStream; ++i)
        all.push_back(recordAt(i));
    return all;
}

std::vector<uint8_t> bytesOf(const BitStream& stream)
{
    return stream.empty() ? std::vector<uint8_t>() : std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

uint32_t lowBits(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

bool shortFloat(float value)
{
    return value == std::trunc(value) && value >= -32768.0f && value <= 32767.0f;
}

// ---- baseline: a byte buffer that grows by doubling and checks its room on every append

static_assert(std::endian::native == std::endian::little, "the baselines store words as the host holds them");

class ByteBuffer
{
public:
    void clear() { used = 0; }
    void append(const void* source, std::size_t count)
    {
        if (used + count > capacity)
            grow(used + count);
        std::memcpy(storage.get() + used, source, count);
        used += count;
    }
    void push(uint8_t byte) { append(&byte, 1); }
    std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(storage.get(), storage.get() + used); }
    const uint8_t* data() const { return storage.get(); }

private:
    void grow(std::size_t needed)
    {
        std::size_t next = capacity == 0 ? 64 : capacity * 2;
        while (next < needed)
            next *= 2;
        std::unique_ptr<uint8_t[]> bigger(new uint8_t[next]);
        if (used > 0)
            std::memcpy(bigger.get(), storage.get(), used);
        storage = std::move(bigger);
        capacity = next;
    }

    std::unique_ptr<uint8_t[]> storage;
    std::size_t used = 0;
    std::size_t capacity = 0;
};

// ---- baseline: a 64-bit scratch word, flushed to the bytes 32 bits at a time

class ScratchPacker
{
public:
    void clear()
    {
        out.clear();
        scratch = 0;
        pending = 0;
    }
    void put(uint32_t value, int bits)
    {
        scratch |= static_cast<uint64_t>(value & lowBits(bits)) << pending;
        pending += bits;
        if (pending >= 32)
        {
            const uint32_t word = static_cast<uint32_t>(scratch);
            out.append(&word, 4);
            scratch >>= 32;
            pending -= 32;
        }
    }
    void finish()
    {
        for (; pending > 0; pending -= pending < 8 ? pending : 8)
        {
            out.push(static_cast<uint8_t>(scratch));
            scratch >>= 8;
        }
    }
    void putInt32(int32_t value)
    {
        if (value >= -32768 && value <= 32767)
        {
            put(1, 1);
            put(static_cast<uint32_t>(value), 16);
        }
        else
        {
            put(0, 1);
            put(static_cast<uint32_t>(value), 32);
        }
    }
    void putUInt32(uint32_t value)
    {
        put(value < 65536u ? 1 : 0, 1);
        put(value, value < 65536u ? 16 : 32);
    }
    void putFloat(float value)
    {
        if (shortFloat(value))
        {
            put(1, 1);
            put(static_cast<uint32_t>(static_cast<int32_t>(value)), 16);
        }
        else
        {
            put(0, 1);
            put(std::bit_cast<uint32_t>(value), 32);
        }
    }
    void putString(std::string_view text)
    {
        for (char c : text)
            put(static_cast<uint8_t>(c), 8);
        put(0, 8);
    }
    void putRecord(const Record& r)
    {
        putInt32(r.id);
        put(static_cast<uint32_t>(r.counter), 8);
        putUInt32(r.amount);
        putFloat(r.x);
        putFloat(r.y);
        put(r.odd ? 1 : 0, 1);
        put(r.hidden ? 1 : 0, 1);
        putString(recordName);
    }

    ByteBuffer out;

private:
    uint64_t scratch = 0;
    int pending = 0;
};

class ScratchReader
{
public:
    ScratchReader(const uint8_t* data, std::size_t size) : data(data), size(size) {}
    uint32_t get(int bits)
    {
        if (available < bits && next + 4 <= size)
        {
            uint32_t word;
            std::memcpy(&word, data + next, 4);
            scratch |= static_cast<uint64_t>(word) << available;
            available += 32;
            next += 4;
        }
        while (available < bits)
        {
            if (next >= size)
            {
                failed = true;
                return 0;
            }
            scratch |= static_cast<uint64_t>(data[next++]) << available;
            available += 8;
        }
        const uint32_t value = static_cast<uint32_t>(scratch) & lowBits(bits);
        scratch >>= bits;
        available -= bits;
        return value;
    }
    int32_t getSigned(int bits)
    {
        uint32_t value = get(bits);
        if (bits < 32 && (value & (1u << (bits - 1))) != 0)
            value |= ~lowBits(bits);
        return static_cast<int32_t>(value);
    }
    int32_t getInt32() { return get(1) != 0 ? getSigned(16) : static_cast<int32_t>(get(32)); }
    uint32_t getUInt32() { return get(1) != 0 ? get(16) : get(32); }
    float getFloat()
    {
        if (get(1) != 0)
            return static_cast<float>(getSigned(16));
        return std::bit_cast<float>(get(32));
    }
    std::string getString()
    {
        std::string text;
        for (char c = static_cast<char>(get(8)); c != '\0' && !failed; c = static_cast<char>(get(8)))
            text.push_back(c);
        return text;
    }
    void readRecord()
    {
        benchmark::DoNotOptimize(getInt32());
        benchmark::DoNotOptimize(getSigned(8));
        benchmark::DoNotOptimize(getUInt32());
        benchmark::DoNotOptimize(getFloat());
        benchmark::DoNotOptimize(getFloat());
        benchmark::DoNotOptimize(get(1) != 0);
        benchmark::DoNotOptimize(get(1) != 0);
        std::string name = getString();
        benchmark::DoNotOptimize(name);
    }

private:
    const uint8_t* data;
    std::size_t size;
    std::size_t next = 0;
    uint64_t scratch = 0;
    int available = 0;
    bool failed = false;
};

// ---- baseline: plain little-endian words appended to a byte vector, read with bounds checks

class WordWriter
{
public:
    void word(uint32_t value) { out.append(&value, 4); }
    void text(std::string_view value)
    {
        out.append(value.data(), value.size());
        out.push(0);
    }
    void putRecord(const Record& r)
    {
        word(static_cast<uint32_t>(r.id));
        word(static_cast<uint32_t>(r.counter));
        word(r.amount);
        word(std::bit_cast<uint32_t>(r.x));
        word(std::bit_cast<uint32_t>(r.y));
        word(r.odd ? 1 : 0);
        word(r.hidden ? 1 : 0);
        text(recordName);
    }

    ByteBuffer out;
};

class WordReader
{
public:
    WordReader(const uint8_t* data, std::size_t size) : data(data), size(size) {}
    uint32_t word()
    {
        if (at + 4 > size)
        {
            failed = true;
            return 0;
        }
        uint32_t value;
        std::memcpy(&value, data + at, 4);
        at += 4;
        return value;
    }
    std::string text()
    {
        const void* zero = at < size ? std::memchr(data + at, 0, size - at) : nullptr;
        if (!zero)
        {
            failed = true;
            return std::string();
        }
        const auto* end = static_cast<const uint8_t*>(zero);
        std::string value(data + at, end);
        at = static_cast<std::size_t>(end - data) + 1;
        return value;
    }
    void readRecord()
    {
        benchmark::DoNotOptimize(static_cast<int32_t>(word()));
        benchmark::DoNotOptimize(static_cast<int32_t>(word()));
        benchmark::DoNotOptimize(word());
        benchmark::DoNotOptimize(std::bit_cast<float>(word()));
        benchmark::DoNotOptimize(std::bit_cast<float>(word()));
        benchmark::DoNotOptimize(word() != 0);
        benchmark::DoNotOptimize(word() != 0);
        std::string name = text();
        benchmark::DoNotOptimize(name);
    }

private:
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool failed = false;
};

// ---- the four stream benchmarks

void BM_BitPackedWrite(benchmark::State& state)
{
    const std::vector<Record> all = records();
    BitStream stream;
    ScratchPacker packer;
    fill(stream, true, all);
    for (const Record& r : all)
        packer.putRecord(r);
    packer.finish();
    if (packer.out.bytes() != bytesOf(stream))
    {
        state.SkipWithError("baseline bytes differ");
        return;
    }
    bench::runPaired(
        state,
        [&] {
            fill(stream, true, all);
            benchmark::DoNotOptimize(stream.data());
        },
        [&] {
            packer.clear();
            for (const Record& r : all)
                packer.putRecord(r);
            packer.finish();
            benchmark::DoNotOptimize(packer.out.data());
        });
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_BitPackedWrite);

void BM_BitPackedRead(benchmark::State& state)
{
    BitStream stream;
    fill(stream, true, records());
    bench::runPaired(
        state,
        [&] {
            stream.rewind();
            for (int i = 0; i < recordsPerStream; ++i)
                readRecord(stream);
        },
        [&] {
            ScratchReader reader(stream.data(), static_cast<std::size_t>(stream.size()));
            for (int i = 0; i < recordsPerStream; ++i)
                reader.readRecord();
        });
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_BitPackedRead);

void BM_WordFormWrite(benchmark::State& state)
{
    const std::vector<Record> all = records();
    BitStream stream;
    WordWriter writer;
    fill(stream, false, all);
    for (const Record& r : all)
        writer.putRecord(r);
    if (writer.out.bytes() != bytesOf(stream))
    {
        state.SkipWithError("baseline bytes differ");
        return;
    }
    bench::runPaired(
        state,
        [&] {
            fill(stream, false, all);
            benchmark::DoNotOptimize(stream.data());
        },
        [&] {
            writer.out.clear();
            for (const Record& r : all)
                writer.putRecord(r);
            benchmark::DoNotOptimize(writer.out.data());
        });
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_WordFormWrite);

void BM_WordFormRead(benchmark::State& state)
{
    BitStream stream;
    fill(stream, false, records());
    bench::runPaired(
        state,
        [&] {
            stream.rewind();
            for (int i = 0; i < recordsPerStream; ++i)
                readRecord(stream);
        },
        [&] {
            WordReader reader(stream.data(), static_cast<std::size_t>(stream.size()));
            for (int i = 0; i < recordsPerStream; ++i)
                reader.readRecord();
        });
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_WordFormRead);

// ---- delta messages

// A creature's state message: position, health, flags, a nested equipment message and a list of
// status effects, as each server frame writes it. Without a message (the raw write) the nested
// parts are written as plain fields.
void writeEntity(BitStream& stream, int16_t health)
{
    DeltaMessage* message = stream.isRecordingMessage() ? stream.getMessage() : nullptr;
    stream.writeInt(32, 4711);
    stream.writeFloat(1250.5f);
    stream.writeFloat(-320.25f);
    stream.writeFloat(90.0f);
    stream.writeInt(16, health, true);
    stream.writeInt(16, 400, true);
    stream.writeBool(true);
    stream.writeBool(false);
    stream.writeString("Hill Troll", true);
    if (message)
        message->beginChild(true, nullptr);
    for (int slot = 0; slot < 6; ++slot)
        stream.writeInt(32, 9000 + slot);
    if (message)
        message->endChild();
    stream.writeInt(8, 3);
    for (int effect = 0; effect < 3; ++effect)
    {
        if (message)
            message->beginElement(effect);
        stream.writeInt(16, 12 + effect);
        stream.writeFloat(2.5f);
        if (message)
            message->endChild();
    }
}

// The entity's delta write against the first datagram's message, beside its raw write. With
// treeForm the reference is given the tree form first (inspecting a message does that), as after
// a datagram whose layout parted from its reference's: each nested and element message is then a
// message object of its own.
void runDeltaWrite(benchmark::State& state, bool oneChanged, bool treeForm)
{
    MessagePool pool;
    g_messagePool = &pool;
    BitStream first;
    first.setBitPacked(true);
    first.beginMessageWrite(nullptr, true);
    writeEntity(first, 340);
    first.setMessageMode(false);
    first.getMessage()->writeEntries();
    std::unique_ptr<DeltaMessage> reference = first.takeMessage();
    if (treeForm)
        reference->entryCount();

    BitStream delta;
    BitStream raw;
    int64_t deltaBytes = 0;
    const int16_t health = oneChanged ? 339 : 340;
    bench::runPaired(
        state,
        [&] {
            delta.reset();
            delta.setBitPacked(true);
            delta.setMessageSequence(2);
            delta.setAcknowledgedSequence(1);
            delta.beginMessageWrite(reference.get(), true);
            writeEntity(delta, health);
            delta.setMessageMode(false);
            delta.getMessage()->writeEntries();
            deltaBytes = delta.size();
            benchmark::DoNotOptimize(delta.data());
        },
        [&] {
            raw.reset();
            raw.setBitPacked(true);
            writeEntity(raw, health);
            benchmark::DoNotOptimize(raw.data());
        },
        32);
    state.counters["fullBytes"] = static_cast<double>(first.size());
    state.counters["deltaBytes"] = static_cast<double>(deltaBytes);
    state.SetLabel(oneChanged ? "one int changed" : "unchanged");
    state.SetItemsProcessed(state.iterations() * 32);
    delta.clear();
    reference.reset();
    g_messagePool = nullptr;
}

// Arg 0: the entity is unchanged; arg 1: one int (its health) changed.
void BM_DeltaMessageWrite(benchmark::State& state)
{
    runDeltaWrite(state, state.range(0) != 0, false);
}
BENCHMARK(BM_DeltaMessageWrite)->Arg(0)->Arg(1);

// The same against a reference in the tree form. Arg as above.
void BM_TreeFormDeltaWrite(benchmark::State& state)
{
    runDeltaWrite(state, state.range(0) != 0, true);
}
BENCHMARK(BM_TreeFormDeltaWrite)->Arg(0)->Arg(1);
}
