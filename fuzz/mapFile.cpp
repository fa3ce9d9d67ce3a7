// Reads arbitrary bytes as a saved map (chars/<name>.map). A file is either read whole or refused
// with the map cleared; a map that was read writes the same bytes back. A version above the
// game's ends the program by design and is not fed to the reader.
#include "core/BitStream.h"
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "ui/widgets/WorldMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (setLogSink(quietLogSink), true);
    (void)quiet;
    if (size >= 4)
    {
        int32_t version = 0;
        std::memcpy(&version, data, sizeof version);
        if (version > WorldMap::mapFileVersion)
            return 0;
    }
    WorldMap map;
    BitStream in;
    in.assignBytes(data, size);
    if (!map.readFrom(in, "chars/fuzz.map"))
    {
        if (map.exploredLevelCount() != 0)
            std::abort();
        return 0;
    }
    BitStream out;
    map.writeTo(out);
    out.rewind();
    WorldMap again;
    if (!again.readFrom(out, "chars/fuzz.map"))
        std::abort();
    BitStream twice;
    again.writeTo(twice);
    if (twice.size() != out.size() || std::memcmp(twice.data(), out.data(), static_cast<size_t>(out.size())) != 0)
        std::abort();
    return 0;
}
