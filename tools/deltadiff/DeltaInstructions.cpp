// The delta writes of the core benchmark (BM_DeltaMessageWrite, BM_TreeFormDeltaWrite,
// BM_DeltaWriteAfterTreeForm: its entity and its references), one datagram at a time, for counting
// instructions per datagram under callgrind. DeltaInstructions CASE COUNT writes COUNT datagrams.
// CASE 0/1: unchanged/one int changed against a flat reference; 2/3: against that reference in
// the tree form; 4/5: one datagram later in that chain; 8: the ratio's baseline (the textbook
// packer's raw write); 9: the raw write.
#include "../../bench/core/BitStreamBench.cpp"

#include <cstdlib>

namespace
{
[[gnu::noipa]] void writeDeltaOnce(BitStream& delta, DeltaMessage* reference, int16_t health)
{
    writeDelta(delta, reference, health);
}

[[gnu::noipa]] void writeRaw(BitStream& raw, int16_t health)
{
    raw.reset();
    raw.setBitPacked(true);
    writeEntity(raw, health);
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
    if (which == 8)
    {
        ScratchPacker packer;
        for (int i = 0; i < count; ++i)
        {
            packer.clear();
            putEntity(packer, health);
        }
    }
    else if (which == 9)
    {
        for (int i = 0; i < count; ++i)
            writeRaw(stream, health);
    }
    else
    {
        int32_t firstBytes = 0;
        std::unique_ptr<DeltaMessage> reference = chainReference(static_cast<Chain>(which / 2), firstBytes);
        for (int i = 0; i < count; ++i)
            writeDeltaOnce(stream, reference.get(), health);
    }
    stream.clear();
    g_messagePool = nullptr;
    return 0;
}
