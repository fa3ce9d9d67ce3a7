// Reads arbitrary bytes as a lens flare file (Effects/*.flr): one element per "flare" key, so never
// more than one per five bytes of the file.
#include "core/ColorSystem.h"
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "graphics/effects/Flare.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ColorSystem colors;
    static const bool ready = [] {
        setLogSink(quietLogSink);
        g_colorSystem = &colors;
        return true;
    }();
    (void)ready;
    Flare flare;
    flare.parse("Effects/fuzz.flr", reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    if (flare.elements.size() > size / 5)
        __builtin_trap();
    flare.clearElements();
    return 0;
}
