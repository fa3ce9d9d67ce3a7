// The delta writes of the core benchmark (BM_DeltaMessageWrite, BM_TreeFormDeltaWrite,
// BM_DeltaWriteAfterTreeForm: its entity and its references), one datagram at a time, for counting
// instructions per datagram under callgrind. DeltaInstructions CASE COUNT writes COUNT datagrams.
// CASE 0/1: unchanged/one int changed against a flat reference; 2/3: against that reference in
// the tree form; 4/5: one datagram later in that chain; 9: the raw write.
#include "../../bench/core/BitStreamBench.cpp"

#include <cstdlib>

namespace
{
[[gnu::noipa]] void writeDelta(BitStream& delta, DeltaMessage* reference, int16_t health)
{
    delta.reset();
    delta.setBitPacked(true);
    delta.setMessageSequence(2);
    delta.setAcknowledgedSequence(1);
    delta.beginMessageWrite(reference, true);
    writeEntity(delta, health);
    delta.setMessageMode(false);
    delta.getMessage()->writeEntries();
}

[[gnu::noipa]] void writeRaw(BitStream& raw, int16_t health)
{
    raw.reset();
    raw.setBitPacked(true);
    writeEntity(raw, health);
}

// The first datagram's message, written against nothing, as the benchmark makes it.
std::unique_ptr<DeltaMessage> firstMessage(Chain chain)
{
    BitStream first;
    first.setBitPacked(true);
    first.beginMessageWrite(nullptr, true);
    writeEntity(first, 340);
    first.setMessageMode(false);
    first.getMessage()->writeEntries();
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
}

int main(int argc, char** argv)
{
    const int which = argc > 1 ? std::atoi(argv[1]) : 0;
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    MessagePool pool;
    g_messagePool = &pool;
    const int16_t health = which % 2 != 0 ? 339 : 340;
    BitStream stream;
    if (which == 9)
    {
        for (int i = 0; i < count; ++i)
            writeRaw(stream, health);
    }
    else
    {
        std::unique_ptr<DeltaMessage> reference = firstMessage(static_cast<Chain>(which / 2));
        for (int i = 0; i < count; ++i)
            writeDelta(stream, reference.get(), health);
    }
    stream.clear();
    g_messagePool = nullptr;
    return 0;
}
