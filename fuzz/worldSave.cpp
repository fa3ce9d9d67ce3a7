// The whole world file, read as "start" for a loaded character reads it, on the bundled database.
// A random file rarely gets past the version and the world's name, so most inputs are changes to
// a real save of a bundled world: an input opening with byte 0 is a file of its own (the rest of
// the input); any other input is read as 5-byte patches (a 4-byte offset, a byte) onto the real
// save, cut short at the last patch's offset when the first byte is odd. A read either builds the
// world or fails and leaves nothing half-built behind; it never reads outside the bytes.
#include "bench/server/game/BundledGameStart.h"
#include "core/BitStream.h"
#include "fuzz/FuzzPatches.h"
#include "server/game/Game.h"
#include "world/World.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
std::vector<uint8_t> makeReferenceSave()
{
    bench_support::bundledGameStart();
    g_randomSystem->setState(0, 20240611u);
    g_game->reset();
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    g_game->day = 120;
    BitStream stream;
    g_game->writeWorldSave(stream);
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

std::vector<uint8_t> fileOf(const std::vector<uint8_t>& reference, const uint8_t* data, size_t size)
{
    if (data[0] == 0)
        return std::vector<uint8_t>(data + 1, data + size);
    return fuzz_support::patchedCopy(reference, data + 1, size - 1, data[0]);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> reference = makeReferenceSave();
    if (size == 0)
        return 0;
    const std::vector<uint8_t> file = fileOf(reference, data, size);
    BitStream stream;
    stream.assignBytes(file.data(), file.size());
    if (!g_game->readWorldSave(stream))
    {
        g_game->reset();
        return 0;
    }
    if (stream.getCursor() > stream.size())
        std::abort();
    // A world that was read is whole: it saves again.
    BitStream again;
    g_game->writeWorldSave(again);
    return 0;
}
