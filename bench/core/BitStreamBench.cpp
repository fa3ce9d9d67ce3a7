// Speed of the two stream forms and of delta messages, each beside a baseline written here as the
// fastest plain code for the same bytes (no vector instructions, every store checked for room): a
// textbook 64-bit scratch-word bit packer and its reader, a little-endian word writer and reader,
// and for delta messages the packer's raw write of the same fields. Before timing, every writer is
// checked to produce the stream's bytes and every reader to give back the values written; a
// mismatch stops the benchmark.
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
    // No padding, so that two records compare by their bytes.
    int32_t id;
    int32_t counter;
    uint32_t amount;
    float x;
    float y;
    bool odd;
    bool hidden;
    uint16_t unused = 0;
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

// A record as a reader hands it back (braced initialisation reads the fields in order).
struct ReadBack
{
    Record record;
    std::string name;
    bool operator==(const ReadBack& other) const
    {
        return std::memcmp(&record, &other.record, sizeof record) == 0 && name == other.name;
    }
};

ReadBack readRecord(BitStream& stream)
{
    return {{stream.readInt(32), stream.readInt(8), stream.readUInt(32), stream.readFloat(), stream.readFloat(),
             stream.readBool(), stream.readBool()},
            stream.readString()};
}

// The timed writes and reads of both sides are functions of their own that the compiler neither
// inlines into the benchmark nor specialises for its arguments, so that each is compiled the same
// way whatever the code around it: the stream's as a caller in the game uses it, with the form
// known only when it runs; a baseline as the hand-written code for its one form that it is.
[[gnu::noipa]] void fill(BitStream& stream, bool bitPacked, const std::vector<Record>& records)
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

bool shortFloat(float value)
{
    return value == std::trunc(value) && value >= -32768.0f && value <= 32767.0f;
}

// ---- baseline: a byte buffer that grows by doubling and checks its room on every store

static_assert(std::endian::native == std::endian::little, "the baselines store words as the host holds them");

class ByteBuffer
{
public:
    void clear() { used = 0; }
    [[gnu::always_inline]] void append(const void* source, std::size_t count)
    {
        if (count > capacity - used)
            grow(count);
        std::memcpy(storage.get() + used, source, count);
        used += count;
    }
    void push(uint8_t byte) { append(&byte, 1); }
    std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(storage.get(), storage.get() + used); }
    const uint8_t* data() const { return storage.get(); }

private:
    [[gnu::noinline]] void grow(std::size_t count)
    {
        std::size_t next = capacity == 0 ? 64 : capacity * 2;
        while (next < used + count)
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

// ---- baseline: the textbook bit packer, a 64-bit scratch word whose low 32 bits are stored
// whenever it holds 32 or more

class ScratchPacker
{
public:
    void clear()
    {
        out.clear();
        scratch = 0;
        pending = 0;
    }
    // Up to 32 bits, nothing set above them.
    [[gnu::always_inline]] void put(uint32_t value, int bits)
    {
        scratch |= static_cast<uint64_t>(value) << pending;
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
    // The flag and the 16-bit form in one put; the flag and the 32-bit form in two.
    void putShortOrLong(bool isShort, uint32_t value)
    {
        if (isShort)
            put(1u | (value & 0xFFFFu) << 1, 17);
        else
        {
            put(0, 1);
            put(value, 32);
        }
    }
    void putInt32(int32_t value) { putShortOrLong(value >= -32768 && value <= 32767, static_cast<uint32_t>(value)); }
    void putUInt32(uint32_t value) { putShortOrLong(value < 65536u, value); }
    void putFloat(float value)
    {
        if (shortFloat(value))
            putShortOrLong(true, static_cast<uint32_t>(static_cast<int32_t>(value)));
        else
            putShortOrLong(false, std::bit_cast<uint32_t>(value));
    }
    // The characters up to the first 0, then a 0; up to four in one put.
    void putString(std::string_view text)
    {
        std::size_t at = 0;
        while (true)
        {
            uint32_t piece = 0;
            int bytes = 0;
            for (; bytes < 4 && at < text.size() && text[at] != '\0'; ++bytes, ++at)
                piece |= static_cast<uint32_t>(static_cast<uint8_t>(text[at])) << (8 * bytes);
            if (bytes < 4)
            {
                put(piece, 8 * bytes + 8);
                return;
            }
            put(piece, 32);
        }
    }
    void putRecord(const Record& r)
    {
        putInt32(r.id);
        put(static_cast<uint32_t>(r.counter) & 0xFFu, 8);
        putUInt32(r.amount);
        putFloat(r.x);
        putFloat(r.y);
        put((r.odd ? 1u : 0u) | (r.hidden ? 2u : 0u), 2);
        putString(recordName);
    }

    ByteBuffer out;

private:
    uint64_t scratch = 0;
    int pending = 0;
};

// Its reader: the scratch word refilled 32 bits at a time while the bytes last, then byte by byte.
class ScratchReader
{
public:
    ScratchReader(const uint8_t* data, std::size_t size) : data(data), size(size) {}
    // Up to 32 bits; 0 and failed past the end of the bytes.
    [[gnu::always_inline]] uint32_t get(int bits)
    {
        if (available < bits)
        {
            if (next + 4 > size)
                return getNearEnd(bits);
            uint32_t word;
            std::memcpy(&word, data + next, 4);
            scratch |= static_cast<uint64_t>(word) << available;
            available += 32;
            next += 4;
        }
        return take(bits);
    }
    int32_t getSigned(int bits)
    {
        const uint32_t value = get(bits);
        const int unused = 32 - bits;
        return static_cast<int32_t>(value << unused) >> unused;
    }
    int32_t getInt32() { return get(1) != 0 ? static_cast<int16_t>(get(16)) : static_cast<int32_t>(get(32)); }
    uint32_t getUInt32() { return get(1) != 0 ? get(16) : get(32); }
    float getFloat()
    {
        if (get(1) != 0)
            return static_cast<float>(static_cast<int16_t>(get(16)));
        return std::bit_cast<float>(get(32));
    }
    // Four characters at a time while the bytes hold them, gathered in a small array; the text is
    // made from it at once.
    std::string getString()
    {
        std::string text;
        char piece[32];
        std::size_t length = 0;
        while (true)
        {
            if (length > sizeof piece - 4)
            {
                text.append(piece, length);
                length = 0;
            }
            if (available < 32 && next + 4 <= size)
            {
                uint32_t word;
                std::memcpy(&word, data + next, 4);
                scratch |= static_cast<uint64_t>(word) << available;
                available += 32;
                next += 4;
            }
            if (available < 32)
                break;
            for (int k = 0; k < 4; ++k)
            {
                const char c = static_cast<char>(scratch >> (8 * k));
                if (c == '\0')
                {
                    take(8 * k + 8);
                    text.append(piece, length);
                    return text;
                }
                piece[length++] = c;
            }
            take(32);
        }
        for (char c = static_cast<char>(get(8)); c != '\0' && !failed; c = static_cast<char>(get(8)))
        {
            if (length == sizeof piece)
            {
                text.append(piece, length);
                length = 0;
            }
            piece[length++] = c;
        }
        text.append(piece, length);
        return text;
    }
    ReadBack readRecord()
    {
        return {{getInt32(), getSigned(8), getUInt32(), getFloat(), getFloat(), get(1) != 0, get(1) != 0},
                getString()};
    }
    bool hasFailed() const { return failed; }

private:
    uint32_t take(int bits)
    {
        const uint32_t value = static_cast<uint32_t>(scratch & ((uint64_t{1} << bits) - 1));
        scratch >>= bits;
        available -= bits;
        return value;
    }
    // Fewer than four bytes left: they come in one by one.
    [[gnu::noinline]] uint32_t getNearEnd(int bits)
    {
        while (available < bits && next < size)
        {
            scratch |= static_cast<uint64_t>(data[next++]) << available;
            available += 8;
        }
        if (available < bits)
        {
            failed = true;
            return 0;
        }
        return take(bits);
    }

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
    void clear() { out.clear(); }
    void finish() {}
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
    ReadBack readRecord()
    {
        return {{static_cast<int32_t>(word()), static_cast<int32_t>(word()), word(), std::bit_cast<float>(word()),
                 std::bit_cast<float>(word()), word() != 0, word() != 0},
                text()};
    }
    bool hasFailed() const { return failed; }

private:
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool failed = false;
};

// ---- the four stream benchmarks

template <typename Writer>
[[gnu::noipa]] void writeAll(Writer& writer, const std::vector<Record>& records)
{
    writer.clear();
    for (const Record& r : records)
        writer.putRecord(r);
    writer.finish();
}

[[gnu::noipa]] void readAll(BitStream& stream)
{
    stream.rewind();
    for (int i = 0; i < recordsPerStream; ++i)
        benchmark::DoNotOptimize(readRecord(stream));
}

template <typename Reader>
[[gnu::noipa]] void readAllWith(const uint8_t* data, std::size_t size)
{
    Reader reader(data, size);
    for (int i = 0; i < recordsPerStream; ++i)
        benchmark::DoNotOptimize(reader.readRecord());
}

// Writes the records with the stream and with a baseline writer (its putRecord, then finish), and
// times both in turn once the baseline's bytes are shown to be the stream's.
template <typename Writer>
void runWrite(benchmark::State& state, bool bitPacked, Writer& writer)
{
    const std::vector<Record> all = records();
    BitStream stream;
    auto baseline = [&] {
        writeAll(writer, all);
        benchmark::DoNotOptimize(writer.out.data());
    };
    fill(stream, bitPacked, all);
    baseline();
    if (writer.out.bytes() != bytesOf(stream))
    {
        state.SkipWithError("baseline bytes differ");
        return;
    }
    bench::runPaired(
        state,
        [&] {
            fill(stream, bitPacked, all);
            benchmark::DoNotOptimize(stream.data());
        },
        baseline);
    state.SetBytesProcessed(state.iterations() * stream.size());
}

// Reads the records back with the stream and with a baseline reader over the stream's bytes, and
// times both in turn once both are shown to give back every record as written.
template <typename Reader>
void runRead(benchmark::State& state, bool bitPacked)
{
    const std::vector<Record> all = records();
    BitStream stream;
    fill(stream, bitPacked, all);
    Reader check(stream.data(), static_cast<std::size_t>(stream.size()));
    stream.rewind();
    for (const Record& r : all)
    {
        const ReadBack expected{r, std::string(recordName)};
        if (!(readRecord(stream) == expected) || !(check.readRecord() == expected))
        {
            state.SkipWithError("a reader gives back other values");
            return;
        }
    }
    if (stream.hasFailed() || check.hasFailed())
    {
        state.SkipWithError("a reader failed");
        return;
    }
    bench::runPaired(
        state, [&] { readAll(stream); },
        [&] { readAllWith<Reader>(stream.data(), static_cast<std::size_t>(stream.size())); });
    state.SetBytesProcessed(state.iterations() * stream.size());
}

void BM_BitPackedWrite(benchmark::State& state)
{
    ScratchPacker packer;
    runWrite(state, true, packer);
}
BENCHMARK(BM_BitPackedWrite);

void BM_BitPackedRead(benchmark::State& state)
{
    runRead<ScratchReader>(state, true);
}
BENCHMARK(BM_BitPackedRead);

void BM_WordFormWrite(benchmark::State& state)
{
    WordWriter writer;
    runWrite(state, false, writer);
}
BENCHMARK(BM_WordFormWrite);

void BM_WordFormRead(benchmark::State& state)
{
    runRead<WordReader>(state, false);
}
BENCHMARK(BM_WordFormRead);

// ---- delta messages

// A creature's state message: position, health, flags, a nested equipment message and a list of
// status effects, as each server frame writes it. Without a message (the raw write) the nested
// parts are written as plain fields.
[[gnu::noipa]] void writeEntity(BitStream& stream, int16_t health)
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

// The baseline of the delta write: the raw write's bytes, written by the textbook packer.
[[gnu::noipa]] void putEntity(ScratchPacker& packer, int16_t health)
{
    packer.putInt32(4711);
    packer.putFloat(1250.5f);
    packer.putFloat(-320.25f);
    packer.putFloat(90.0f);
    packer.put(static_cast<uint16_t>(health), 16);
    packer.put(400, 16);
    packer.put(1, 1);
    packer.put(0, 1);
    packer.putString("Hill Troll");
    for (int slot = 0; slot < 6; ++slot)
        packer.putInt32(9000 + slot);
    packer.put(3, 8);
    for (int effect = 0; effect < 3; ++effect)
    {
        packer.put(static_cast<uint32_t>(12 + effect), 16);
        packer.putFloat(2.5f);
    }
    packer.finish();
}

// Which reference the delta write is measured against.
enum class Chain
{
    Flat,          // the first datagram's message, flat
    TreeForm,      // that message in the tree form
    AfterTreeForm, // the message written against that one in the tree form
};

// The reference of runDeltaWrite's datagrams (the pool made first): the first datagram's message,
// written against nothing, in the form the chain asks for; that datagram's size in firstBytes.
std::unique_ptr<DeltaMessage> chainReference(Chain chain, int32_t& firstBytes)
{
    BitStream first;
    first.setBitPacked(true);
    first.beginMessageWrite(nullptr, true);
    writeEntity(first, 340);
    first.setMessageMode(false);
    first.getMessage()->writeEntries();
    firstBytes = first.size();
    std::unique_ptr<DeltaMessage> reference = first.takeMessage();
    if (chain != Chain::Flat)
        reference->entryCount();
    if (chain == Chain::AfterTreeForm)
    {
        BitStream second;
        second.setBitPacked(true);
        second.setMessageSequence(1);
        second.beginMessageWrite(reference.get(), true);
        writeEntity(second, 340);
        second.setMessageMode(false);
        second.getMessage()->writeEntries();
        reference = second.takeMessage();
    }
    return reference;
}

// The entity recorded as a delta against the reference, on a fresh or reset stream: what a
// datagram's write does before its entries are written out.
inline void recordDelta(BitStream& delta, DeltaMessage* reference, int16_t health)
{
    delta.setBitPacked(true);
    delta.setMessageSequence(2);
    delta.setAcknowledgedSequence(1);
    delta.beginMessageWrite(reference, true);
    writeEntity(delta, health);
    delta.setMessageMode(false);
}

// One of runDeltaWrite's datagrams: the entity's delta write against the reference, on a stream
// reset for it.
inline void writeDelta(BitStream& delta, DeltaMessage* reference, int16_t health)
{
    delta.reset();
    recordDelta(delta, reference, health);
    delta.getMessage()->writeEntries();
}

// The bytes of one delta write against the reference, as writeDelta writes them or, with
// inTreeForm, with the message inspected before it is written, which records it again in the tree
// form (every nested and element message an object of its own), the form the flat one stands in
// for: both must give the same bytes.
std::vector<uint8_t> bytesOfDelta(DeltaMessage* reference, int16_t health, bool inTreeForm)
{
    BitStream delta;
    recordDelta(delta, reference, health);
    if (inTreeForm)
        delta.getMessage()->entryCount();
    delta.getMessage()->writeEntries();
    return bytesOf(delta);
}

// The entity's delta write against the first datagram's message, beside its raw write. With
// Chain::TreeForm the reference is given the tree form first (inspecting a message does that), as
// a datagram with a list, a nested message compared with a baseline or a layout that parted from
// its reference's leaves it: each nested and element message is then a message object of its own,
// which the write lays out flat to compare with. With Chain::AfterTreeForm the reference is the
// message written against that one: the datagrams of the chain that follow.
void runDeltaWrite(benchmark::State& state, bool oneChanged, Chain chain)
{
    MessagePool pool;
    g_messagePool = &pool;
    int32_t firstBytes = 0;
    std::unique_ptr<DeltaMessage> reference = chainReference(chain, firstBytes);

    BitStream delta;
    ScratchPacker packer;
    int64_t deltaBytes = 0;
    const int16_t health = oneChanged ? 339 : 340;
    BitStream raw;
    raw.setBitPacked(true);
    writeEntity(raw, health);
    putEntity(packer, health);
    if (packer.out.bytes() != bytesOf(raw))
    {
        state.SkipWithError("baseline bytes differ");
        return;
    }
    // The timed write against the reference gives the bytes of the tree form against a reference
    // made the same way (recording the tree form may change its reference's form, so not that one).
    int32_t unused = 0;
    std::unique_ptr<DeltaMessage> sameReference = chainReference(chain, unused);
    if (bytesOfDelta(reference.get(), health, false) != bytesOfDelta(sameReference.get(), health, true))
    {
        state.SkipWithError("delta bytes differ from the tree form's");
        return;
    }
    sameReference.reset();
    bench::runPaired(
        state,
        [&] {
            writeDelta(delta, reference.get(), health);
            deltaBytes = delta.size();
            benchmark::DoNotOptimize(delta.data());
        },
        [&] {
            packer.clear();
            putEntity(packer, health);
            benchmark::DoNotOptimize(packer.out.data());
        },
        32);
    state.counters["fullBytes"] = static_cast<double>(firstBytes);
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
    runDeltaWrite(state, state.range(0) != 0, Chain::Flat);
}
BENCHMARK(BM_DeltaMessageWrite)->Arg(0)->Arg(1);

// The same against a reference in the tree form. Arg as above.
void BM_TreeFormDeltaWrite(benchmark::State& state)
{
    runDeltaWrite(state, state.range(0) != 0, Chain::TreeForm);
}
BENCHMARK(BM_TreeFormDeltaWrite)->Arg(0)->Arg(1);

// The same one datagram later in that chain. Arg as above.
void BM_DeltaWriteAfterTreeForm(benchmark::State& state)
{
    runDeltaWrite(state, state.range(0) != 0, Chain::AfterTreeForm);
}
BENCHMARK(BM_DeltaWriteAfterTreeForm)->Arg(0)->Arg(1);
}
