#include "core/TimerSystem.h"

TimerSystem* g_timerSystem = nullptr;

void TimerSystem::tick()
{
    const uint32_t reading = getMilliseconds();
    if (!m_started)
    {
        m_current = reading;
        m_started = true;
        return;
    }
    m_previous = m_current;
    m_current = reading;
    // Unsigned subtraction is exact across the wrap; adding the largest reading after a wrap
    // would come out one millisecond short.
    const uint32_t elapsed = elapsedBetween(m_previous, m_current);
    m_runningTime.seconds += float(elapsed) / 1000.0f;
    m_runningTime.normalize();
}
