// Weather is the world's one set of weather fronts: areas of rain and wind that appear on
// levels, drift and fade, sampled by position. The Game makes it with itself and updates it every
// tick. So far it is a sky without fronts: nothing starts, every sample is calm, and the front
// count never changes; the weather's own rules fill it in. Main thread only.
#pragma once

#include "core/Vector2.h"
#include "core/WorldPosition.h"

#include <cstdint>

class Weather
{
public:
    virtual ~Weather() = default;

    // One tick of the fronts.
    virtual void update(float /*dt*/) {}
    // The summed rain intensity and wind of the fronts around the position.
    virtual void sampleAt(const WorldPosition& /*position*/, float& intensity, Vector2& wind) const
    {
        intensity = 0.0f;
        wind = Vector2{};
    }
    // Grows by one whenever a front starts or ends, so that a caller sees the sky change across
    // an update.
    uint32_t getFrontChanges() const { return frontChanges; }

protected:
    uint32_t frontChanges = 0;
};
