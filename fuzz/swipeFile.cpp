// Reads arbitrary bytes as a swipe file (Effects/*.swp); every key of the file reads from its own
// line, so a file of one key per line keeps the others at their defaults.
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "graphics/effects/SwipeDefinition.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setLogSink(quietLogSink);
        return true;
    }();
    (void)ready;
    SwipeDefinition swipe;
    swipe.parse("Effects/fuzz.swp", reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    // Without a texture key no shader is asked for.
    if (size == 0 && (swipe.shader.isSet() || swipe.updateTime != 0.05f))
        __builtin_trap();
    return 0;
}
