/*
 * Draws a random length, counts it down and stores or loads the whole state. start sets duration
 * and remaining together; update only lowers remaining and leaves active set, so an expired timer
 * goes on reporting that it has expired.
 */
#include "core/RandomTimer.h"

#include "core/BitStream.h"
#include "core/Log.h"
#include "core/RandomSystem.h"

void RandomTimer::start()
{
    active = true;
    float draw = 0.0f;
    if (g_randomSystem)
        draw = g_randomSystem->nextFloat(0);
    else
        logPrint(LogError, "RandomTimer started before the random system exists\n");
    const float span = maxTime - minTime;
    const float offset = draw * span;
    // Limits 2 and 5 with a draw of 0.5 give 3.5; without a random system the draw is 0 and the
    // duration is minTime.
    duration = minTime + offset;
    remaining = duration;
}

void RandomTimer::update(float dt)
{
    if (!active)
        return;
    remaining -= dt;
    if (remaining < 0.0f)
        remaining = 0.0f;
}

void RandomTimer::write(BitStream& stream) const
{
    stream.writeBool(active);
    stream.writeFloat(minTime);
    stream.writeFloat(maxTime);
    stream.writeFloat(duration);
    stream.writeFloat(remaining);
}

void RandomTimer::read(BitStream& stream)
{
    active = stream.readBool();
    minTime = stream.readFloat();
    maxTime = stream.readFloat();
    duration = stream.readFloat();
    remaining = stream.readFloat();
}

void updateRandomTimers(std::span<RandomTimer* const> timers, float dt)
{
    for (RandomTimer* timer : timers)
        if (timer)
            timer->update(dt);
}
