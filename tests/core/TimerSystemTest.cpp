/*
 * Checks how TimerSystem adds up running time from a millisecond clock that wraps at 32 bits. The
 * scripted timer overrides getMilliseconds(), so a test sets reading and then calls tick() to let
 * exactly that much time pass.
 */
#include "core/TimerSystem.h"

#include <gtest/gtest.h>

namespace
{
class TimerSystemScriptedTimer : public TimerSystem
{
public:
    uint32_t getMilliseconds() override { return reading; }
    uint32_t reading = 0;
};
}

TEST(TimerSystemTest, FirstTickOnlyTakesTheReading)
{
    TimerSystemScriptedTimer timer;
    EXPECT_EQ(timer.wrapValue(), 0xFFFFFFFFu);
    EXPECT_FALSE(timer.started());
    timer.reading = 5000;
    timer.tick();
    EXPECT_TRUE(timer.started());
    EXPECT_EQ(timer.currentReading(), 5000u);
    // With no earlier reading to compare with, the 5000 ms already on the clock aren't counted.
    EXPECT_FLOAT_EQ(timer.runningTime().totalSeconds(), 0);
    timer.reading = 7500;
    timer.tick();
    EXPECT_EQ(timer.previousReading(), 5000u);
    EXPECT_FLOAT_EQ(timer.runningTime().seconds, 2.5f);
    timer.reading = 7500 + 61000;
    timer.tick();
    EXPECT_EQ(timer.runningTime().minutes, 1);
    // 2.5 + 61 seconds are 63.5, carried into 1 minute and 3.5 seconds.
    EXPECT_FLOAT_EQ(timer.runningTime().seconds, 3.5f);
}

// A clock that wraps from 16 below 2^32 to 16 has run 32 ms, not 31.
TEST(TimerSystemTest, ElapsedTimeIsExactAcrossTheWrap)
{
    // 16 ms up to 2^32 and 16 after it; unsigned 32-bit subtraction gives this without a special
    // case.
    EXPECT_EQ(TimerSystem::elapsedBetween(4294967280u, 16u), 32u);
    EXPECT_EQ(TimerSystem::elapsedBetween(0xFFFFFFFFu, 0u), 1u);
    EXPECT_EQ(TimerSystem::elapsedBetween(100u, 250u), 150u);

    TimerSystemScriptedTimer timer;
    timer.reading = 4294967280u;
    timer.tick();
    timer.reading = 16;
    timer.tick();
    EXPECT_FLOAT_EQ(timer.runningTime().seconds, 0.032f);
}
