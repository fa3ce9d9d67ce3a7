// Reads arbitrary bytes as a skin file (skn): its dir and surface keys, and the lookups by id.
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "graphics/model/Skin.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setLogSink(quietLogSink);
        return true;
    }();
    (void)ready;
    const auto skin = Skin::load("fuzz.skn", reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    for (const SkinEntry& entry : skin->getEntries())
        if (skin->findSurface(entry.surfaceId) == nullptr)
            __builtin_trap();
    Skin copy;
    copy.copyFrom(*skin);
    if (copy.getEntries().size() != skin->getEntries().size())
        __builtin_trap();
    return 0;
}
