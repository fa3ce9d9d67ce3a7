// Reads arbitrary bytes as an animation file (mda): a bad file is refused, a kept one answers for
// every frame and bone it counts.
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "graphics/model/AnimationResource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setLogSink(quietLogSink);
        return true;
    }();
    (void)ready;
    const auto animation =
        AnimationResource::load("fuzz.mda", reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    if (!animation)
        return 0;
    float sum = 0.0f;
    for (int32_t frame = 0; frame < animation->getFrameCount(); ++frame)
    {
        sum += animation->getRootMotionX(frame) + animation->getBoundsRadius(frame);
        for (int32_t bone = 0; bone < animation->getBonesPerFrame(); ++bone)
            sum += animation->getPose(frame, bone).rotation.w;
    }
    (void)sum;
    return 0;
}
