/*
 * Checks that the millisecond clock follows real time: a 30 ms sleep must read as at least 30 and
 * below 5000.
 */
#include "platform/win/WinTimerSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(WinTimerSystemTest, ClockAdvancesWithRealTime)
{
    WinTimerSystem timer;
    const uint32_t before = timer.getMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t elapsed = TimerSystem::elapsedBetween(before, timer.getMilliseconds());
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 5000u);
}
