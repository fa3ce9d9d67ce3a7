// Reads arbitrary bytes as the weather's record of a world save: the fronts are either read whole
// or refused with the stream failed and the sky left as it was; fronts beyond the slots are read
// and dropped; what was read is written again and reads back to the same bytes; nothing reads
// outside the bytes and nothing leaks.
#include "core/BitStream.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "fuzz/FuzzLog.h"
#include "server/objects/Weather.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (setLogSink(quietLogSink), true);
    (void)quiet;
    if (size < 1)
        return 0;
    // The first byte chooses the number of front slots.
    WeatherSettings settings;
    settings.maxFronts = data[0] % 8;
    Weather weather;
    weather.applySettings(settings);
    BitStream stream;
    stream.assignBytes(data + 1, size - 1);
    if (!weather.readFronts(stream))
    {
        if (!stream.hasFailed() || weather.getFrontCount() != 0)
            std::abort();
        return 0;
    }
    if (weather.getFrontCount() > weather.getSlotCount())
        std::abort();
    BitStream written;
    weather.writeFronts(written);
    written.rewind();
    Weather again;
    again.applySettings(settings);
    if (!again.readFronts(written) || again.getFrontCount() != weather.getFrontCount())
        std::abort();
    BitStream rewritten;
    again.writeFronts(rewritten);
    if (rewritten.size() != written.size() ||
        (written.size() > 0 && std::memcmp(rewritten.data(), written.data(), static_cast<size_t>(written.size())) != 0))
        std::abort();
    return 0;
}
