// Reads arbitrary bytes as a wave file (Sounds/*.wav): whatever the chunks claim, the samples the
// reader hands on must lie inside the file, in whole frames.
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "graphics/sound/SoundResource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setLogSink(quietLogSink);
        return true;
    }();
    (void)ready;
    const char* bytes = reinterpret_cast<const char*>(data);
    const WaveDescription wave = SoundResource::readWave(bytes, static_cast<int32_t>(size));
    if (wave.sampleCount < 0)
        __builtin_trap();
    if (wave.sampleCount > 0)
    {
        const int64_t length = static_cast<int64_t>(wave.bitsPerSample / 8) * wave.sampleCount;
        if (!wave.samples || wave.samples < bytes || wave.samples + length > bytes + size || wave.channels <= 0 ||
            wave.sampleCount % wave.channels != 0)
            __builtin_trap();
        // Every byte the driver would copy is read.
        volatile uint8_t sum = 0;
        for (int64_t i = 0; i < length; ++i)
            sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(wave.samples[i]));
    }
    return 0;
}
