// Reads arbitrary bytes as the shared stash file (chars/global.sav) into a client inventory: a
// sound stash or a refusal with the stream failed. A version above the one written stops the
// program by design, so the first word is held to the versions the reader accepts.
#include "client/objects/InventoryClient.h"
#include "client/objects/SharedStashFile.h"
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
    in.writeInt(32, 100 + data[0] % 51);
    for (size_t i = 1; i < size; ++i)
        in.writeChar(static_cast<int8_t>(data[i]));
    in.rewind();
    InventoryClient inventory;
    const bool sound = SharedStashFile::read(in, inventory);
    if (sound == in.hasFailed())
        std::abort();
    return 0;
}
