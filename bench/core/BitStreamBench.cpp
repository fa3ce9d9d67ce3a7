// Speed of the two stream forms on a typical mix of values, each beside memcpy of the same number
// of bytes in the same run, and the size of the delta message of an entity that did not change.
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/MessagePool.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int recordsPerStream = 256;

// One entity-like record: ids, small counters, a position, flags and a name.
void writeRecord(BitStream& stream, int i)
{
    stream.writeInt(32, 100000 + i);
    stream.writeInt(8, i & 0x7F);
    stream.writeUInt(32, static_cast<uint32_t>(i * 3));
    stream.writeFloat(static_cast<float>(i) * 0.25f);
    stream.writeFloat(static_cast<float>(i));
    stream.writeBool((i & 1) != 0);
    stream.writeBool(false);
    stream.writeString("Guard");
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
    benchmark::DoNotOptimize(stream.readString());
}

void fill(BitStream& stream, bool bitPacked)
{
    stream.reset();
    stream.setBitPacked(bitPacked);
    for (int i = 0; i < recordsPerStream; ++i)
        writeRecord(stream, i);
}

int64_t mixBytes(bool bitPacked)
{
    BitStream stream;
    fill(stream, bitPacked);
    return stream.size();
}

void BM_StreamWrite(benchmark::State& state)
{
    const bool bitPacked = state.range(0) != 0;
    BitStream stream;
    for (auto _ : state)
    {
        fill(stream, bitPacked);
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.SetLabel(bitPacked ? "bit-packed" : "word form");
}
BENCHMARK(BM_StreamWrite)->Arg(0)->Arg(1);

void BM_StreamRead(benchmark::State& state)
{
    const bool bitPacked = state.range(0) != 0;
    BitStream stream;
    fill(stream, bitPacked);
    for (auto _ : state)
    {
        stream.rewind();
        for (int i = 0; i < recordsPerStream; ++i)
            readRecord(stream);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.SetLabel(bitPacked ? "bit-packed" : "word form");
}
BENCHMARK(BM_StreamRead)->Arg(0)->Arg(1);

// The floor to compare with: copying the same number of bytes as each form produces.
void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    std::vector<char> source(size, 'x');
    std::vector<char> target(size);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), size);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_MemcpySameBytes)->Arg(mixBytes(false))->Arg(mixBytes(true));

// A creature's state message: position, health, flags, a nested equipment message and a list of
// status effects. Written again unchanged against the previous one, as each server frame does.
void writeEntity(BitStream& stream)
{
    DeltaMessage& message = *stream.getMessage();
    stream.writeInt(32, 4711);
    stream.writeFloat(1250.5f);
    stream.writeFloat(-320.25f);
    stream.writeFloat(90.0f);
    stream.writeInt(16, 340, true);
    stream.writeInt(16, 400, true);
    stream.writeBool(true);
    stream.writeBool(false);
    stream.writeString("Hill Troll", true);
    message.beginChild(true, nullptr);
    for (int slot = 0; slot < 6; ++slot)
        stream.writeInt(32, 9000 + slot);
    message.endChild();
    stream.writeInt(8, 3);
    for (int effect = 0; effect < 3; ++effect)
    {
        message.beginElement(effect);
        stream.writeInt(16, 12 + effect);
        stream.writeFloat(2.5f);
        message.endChild();
    }
}

void BM_UnchangedEntityDelta(benchmark::State& state)
{
    MessagePool pool;
    g_messagePool = &pool;
    BitStream first;
    first.setBitPacked(true);
    first.beginMessageWrite(nullptr, true);
    writeEntity(first);
    first.setMessageMode(false);
    first.getMessage()->writeEntries();
    std::unique_ptr<DeltaMessage> reference = first.takeMessage();

    BitStream stream;
    int64_t bytes = 0;
    for (auto _ : state)
    {
        stream.reset();
        stream.setBitPacked(true);
        stream.setMessageSequence(2);
        stream.setAcknowledgedSequence(1);
        stream.beginMessageWrite(reference.get(), true);
        writeEntity(stream);
        stream.setMessageMode(false);
        stream.getMessage()->writeEntries();
        bytes = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.counters["fullBytes"] = static_cast<double>(first.size());
    state.counters["unchangedBytes"] = static_cast<double>(bytes);
    stream.clear();
    reference.reset();
    g_messagePool = nullptr;
}
BENCHMARK(BM_UnchangedEntityDelta);
}
