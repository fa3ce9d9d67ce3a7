// Reads arbitrary bytes as a beam file (Effects/*.bem): both ends get a width, and whatever the
// file says a beam is drawn in 1 to maxSegments segments.
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "graphics/effects/BeamDefinition.h"
#include "graphics/effects/BeamEffect.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setLogSink(quietLogSink);
        return true;
    }();
    (void)ready;
    BeamDefinition beam;
    beam.parse("Effects/fuzz.bem", reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    if ((beam.startSize == -1.0f || beam.endSize == -1.0f) && beam.size != -1.0f)
        __builtin_trap();
    for (float length : {0.0f, 1.0f, 100.0f, 1e30f})
    {
        const int32_t segments = BeamEffect::segmentCount(beam, length);
        if (segments < 1 || segments > BeamEffect::maxSegments)
            __builtin_trap();
    }
    return 0;
}
