// Reads arbitrary bytes as the player's own block of a server message, in both stream forms (the
// first byte picks), as the local player applies it: a sound block or a refusal with the stream
// failed.
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "fuzz/FuzzSystems.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSystems systems(fuzzItemEntries);
    if (size < 1)
        return 0;
    BitStream in;
    in.assignBytes(data + 1, size - 1);
    in.setBitPacked((data[0] & 1) != 0);
    PlayerClient player;
    player.fake = true; // the front end's player: no stash to guard
    const bool sound = player.readPlayerData(in);
    if (sound == in.hasFailed())
        std::abort();
    return 0;
}
