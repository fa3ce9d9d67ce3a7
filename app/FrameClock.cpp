/*
 * Turns raw timer readings into a frame's length. Each advance shifts the current reading to the
 * previous one, then derives the milliseconds and from them the capped seconds, so start has to
 * run first.
 */
#include "app/FrameClock.h"

namespace
{
constexpr uint32_t IdleSleepMs = 100;
constexpr float MaxFrameTime = 1.0f;
}

void FrameClock::start(uint32_t reading)
{
    previousReading = reading;
    currentReading = reading;
    elapsed = 0;
    seconds = 0.0f;
}

void FrameClock::advance(uint32_t reading, uint32_t wrapValue)
{
    previousReading = currentReading;
    currentReading = reading;
    elapsed = elapsedBetween(previousReading, currentReading, wrapValue);
    seconds = frameTimeOf(elapsed);
}

// After wrapValue the counter reads 0, and that step takes a millisecond too; leaving it out
// would make every wrapped frame one short.
uint32_t FrameClock::elapsedBetween(uint32_t previous, uint32_t current, uint32_t wrapValue)
{
    if (current >= previous)
        return current - previous;
    // With wrapValue 999, previous 998 and current 1 this gives 999 - 998 + 1 + 1 = 3, the steps
    // to 999, 0 and 1.
    return wrapValue - previous + current + 1;
}

float FrameClock::frameTimeOf(uint32_t elapsedMs)
{
    const float frameSeconds = static_cast<float>(elapsedMs) / 1000.0f;
    return frameSeconds > MaxFrameTime ? MaxFrameTime : frameSeconds;
}

uint32_t frameSleepMs(const FrameSleepInputs& inputs)
{
    if (!inputs.multiplayerServerRunning && !inputs.movieBusy && !inputs.windowActive)
        return IdleSleepMs;
    return inputs.frameRateCapMs;
}
