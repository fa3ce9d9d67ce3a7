// Reads arbitrary bytes as a covenant history file (chars/<name>.his): the answer is the file's
// records or a refusal with the stream failed and the history as it was; nothing is sized beyond
// what the bytes hold.
#include "client/objects/PlayerCovenantClient.h"
#include "core/BitStream.h"
#include "fuzz/FuzzSystems.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSystems systems(fuzzItemEntries);
    BitStream in;
    in.assignBytes(data, size);
    PlayerCovenantClient covenant;
    covenant.history.resize(1);
    const bool sound = covenant.readHistory(in);
    if (sound == in.hasFailed())
        std::abort();
    if (!sound && covenant.history.size() != 1)
        std::abort();
    for (const auto& record : covenant.history)
        if (record.covenants.size() > static_cast<size_t>(CovenantBase::MaxCovenants))
            std::abort();
    return 0;
}
