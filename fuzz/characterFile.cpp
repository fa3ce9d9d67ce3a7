// Reads arbitrary bytes as a character file after its version (word form), into a player and its
// covenant, as the character loader reads a file from disk: the answer is a sound character or a
// refusal with the stream failed, and what was read stays inside its limits.
#include "client/objects/CharacterFile.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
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
    // The first byte picks the version among those the loader tells apart.
    const int32_t version = 100 + data[0] % 51;
    PlayerClient player;
    PlayerCovenantClient covenant;
    const bool sound = CharacterFile::read(in, version, player, &covenant, (data[0] & 0x80) != 0, true);
    if (sound == in.hasFailed())
        std::abort();
    if (player.useSlotBindings.size() > static_cast<size_t>(PlayerClient::MaxUseSlots) ||
        player.wayPoints.size() > static_cast<size_t>(CharacterFile::MaxWaypoints) ||
        covenant.statementTexts.size() > static_cast<size_t>(CovenantBase::MaxCovenants))
        std::abort();
    return 0;
}
