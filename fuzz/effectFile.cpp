// Reads arbitrary bytes as a particle effect file (Effects/*.eff): the sizes are settled, the
// spawn interval is a number of seconds that is not negative, and every random value draws.
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "fuzz/FuzzLog.h"
#include "graphics/effects/EffectDefinition.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RandomSystem random(1u);
    static const bool ready = [] {
        setLogSink(quietLogSink);
        g_randomSystem = &random;
        return true;
    }();
    (void)ready;
    EffectDefinition effect;
    effect.parse("Effects/fuzz.eff", reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    if ((effect.sizeX == 0.0f || effect.sizeY == 0.0f) && effect.size != 0.0f)
        __builtin_trap();
    if (!(effect.spawnInterval >= 0.0f))
        __builtin_trap();
    effect.scale.draw();
    effect.speed.draw();
    for (const RandomVector* values : {&effect.velocity, &effect.direction, &effect.velocityChange, &effect.avelocity,
                                       &effect.offset})
        drawVector(*values);
    return 0;
}
