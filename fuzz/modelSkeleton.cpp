// Reads arbitrary bytes as a skeleton file (mds): a bad file is refused, a kept one has every
// parent before its child.
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "graphics/model/SkeletonResource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setLogSink(quietLogSink);
        return true;
    }();
    (void)ready;
    const auto skeleton = SkeletonResource::load("fuzz.mds", reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    if (!skeleton)
        return 0;
    for (int32_t bone = 0; bone < skeleton->getBoneCount(); ++bone)
        if (skeleton->getBone(bone).parent >= bone)
            __builtin_trap();
    skeleton->findBone("root");
    return 0;
}
