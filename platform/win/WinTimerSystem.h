// The program's clock over the host's monotonic millisecond counter (never set back by changes of
// the wall clock). Made by system creation into g_timerSystem; main thread ticks it, any thread may
// read it.
#pragma once

#include "core/TimerSystem.h"

class WinTimerSystem : public TimerSystem
{
public:
    uint32_t getMilliseconds() override;
};
