// The program's millisecond clock and its running time. The platform supplies the clock reading;
// the frame loop ticks it once per frame. One object in g_timerSystem, main thread only (reading
// the clock itself is safe from any thread).
#pragma once

#include "core/TimeSpan.h"

#include <cstdint>

class TimerSystem
{
public:
    TimerSystem() = default;
    virtual ~TimerSystem() = default;

    // The clock in milliseconds; wraps around after 2^32 ms.
    virtual uint32_t getMilliseconds() = 0;

    // Once per frame: the first call only takes the reading, later ones add the elapsed time to the
    // running time.
    void tick();

    // Milliseconds from previous to current, exact across a wrap of the clock.
    static uint32_t elapsedBetween(uint32_t previous, uint32_t current) { return current - previous; }

    // The clock's largest reading.
    uint32_t wrapValue() const { return m_wrapValue; }
    uint32_t previousReading() const { return m_previous; }
    uint32_t currentReading() const { return m_current; }
    // Time since the first tick.
    const TimeSpan& runningTime() const { return m_runningTime; }
    bool started() const { return m_started; }

private:
    uint32_t m_wrapValue = 0xFFFFFFFFu; // the clock's largest reading
    uint32_t m_previous = 0;            // reading of the previous tick
    uint32_t m_current = 0;             // reading of the latest tick
    TimeSpan m_runningTime;             // time since the first tick
    bool m_started = false;             // the first tick has happened
};

// The program's timer; null until the platform's timer is created.
extern TimerSystem* g_timerSystem;
