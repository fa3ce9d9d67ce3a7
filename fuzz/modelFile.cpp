// Reads arbitrary bytes as a model file (mdl): every key, the collision block and the
// animations block with its skeletal and sprite entries and their events, then the footprint in
// every facing.
#include "core/ColorSystem.h"
#include "core/Log.h"
#include "definitions/SettingsEnumerations.h"
#include "fuzz/FuzzLog.h"
#include "graphics/model/ModelResource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ColorSystem colors;
    static const bool ready = [] {
        g_colorSystem = &colors;
        setLogSink(quietLogSink);
        fillSettingsEnumerations();
        return true;
    }();
    (void)ready;
    const auto model = ModelResource::load("fuzz.mdl", reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    if (static_cast<size_t>(model->animationCount) != model->animations.size())
        __builtin_trap();
    if (model->hasFootprint() &&
        model->collision.size() != static_cast<size_t>(model->collisionWidth) * static_cast<size_t>(model->collisionHeight))
        __builtin_trap();
    for (int32_t facing = 0; facing < 8; ++facing)
        for (int32_t x = -1; x <= model->collisionWidth; ++x)
            for (int32_t y = -1; y <= model->collisionHeight; ++y)
                model->isCollisionCellBlocked(facing, x, y);
    for (int32_t i = 0; i < model->animationCount; ++i)
    {
        const ModelAnimation* entry = model->getAnimation(i);
        entry->findEvent(-1, ModelAnimation::QueryFrame, 0);
        entry->getEventTime("marker", 0.0f);
    }
    return 0;
}
