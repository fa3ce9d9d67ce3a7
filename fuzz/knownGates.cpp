// Reads arbitrary bytes as a known-gate table in each form it arrives in: the character file's
// (word form) into a level table and a section table, and the network's flags (packed bits and a
// delta message). A record is either read whole or refused with the stream failed and the table
// as built; a table that was read writes a record that reads back.
#include "core/BitStream.h"
#include "core/Log.h"
#include "core/MessagePool.h"
#include "fuzz/FuzzLog.h"
#include "model/KnownGateTable.h"
#include "world/WorldServices.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Twelve levels, gates on every third one, two sections climbing north one level at a time.
struct FuzzGateWorld : WorldServices
{
    int32_t getLevelCount() const override { return 12; }
    bool levelHasGate(int32_t level) const override { return level % 3 == 0; }
    int32_t getSectionCount() const override { return 2; }
    int32_t getNeighborLevel(int32_t level, int32_t direction) const override
    {
        return direction == 1 && level + 3 < 12 ? level + 3 : -1;
    }
    int32_t getSectionGateLevel(int32_t section, int32_t level) const override
    {
        if (level < 0)
            return section * 6;
        return level / 6 == section && level % 3 == 0 ? level : -1;
    }
};

struct GateSystems
{
    GateSystems()
    {
        setLogSink(quietLogSink);
        g_worldServices = &world;
        g_messagePool = &pool;
    }
    FuzzGateWorld world;
    MessagePool pool;
};

void readGatesFile(const uint8_t* data, size_t size, bool sections)
{
    BitStream in;
    in.assignBytes(data, size);
    KnownGateTable table(sections);
    const bool sound = table.read(in);
    if (sound == in.hasFailed())
        std::abort();
    if (!sound)
        return;
    BitStream out;
    table.write(out);
    out.rewind();
    KnownGateTable again(sections);
    if (!again.read(out) || again.size() < table.size())
        std::abort();
}

void readFlags(const uint8_t* data, size_t size, bool message)
{
    BitStream in;
    in.setBitPacked(true);
    in.assignBytes(data, size);
    if (message)
        in.beginMessageRead(nullptr, true);
    KnownGateTable table(true);
    const bool sound = table.readActivated(in);
    if (message)
        in.setMessageMode(false);
    if (sound == in.hasFailed())
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GateSystems systems;
    readGatesFile(data, size, false);
    readGatesFile(data, size, true);
    readFlags(data, size, false);
    readFlags(data, size, true);
    return 0;
}
