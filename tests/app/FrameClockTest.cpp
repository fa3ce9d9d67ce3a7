#include "app/FrameClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
constexpr uint32_t Wrap = 0xFFFFFFFFu;

struct ElapsedCase
{
    uint32_t previous;
    uint32_t current;
    uint32_t wrapValue;
    uint32_t expected;
};
}

// Ordinary frames subtract; a reading below the previous one crossed the wrap and counts the
// step from the wrap value back to 0 as well.
TEST(FrameClockTest, ElapsedAcrossTheWrap)
{
    const ElapsedCase cases[] = {
        {1000, 1016, Wrap, 16},
        {5, 5, Wrap, 0},
        {Wrap - 9, 6, Wrap, 16},
        {Wrap, 0, Wrap, 1},
        {990, 5, 999, 15},
    };
    for (const ElapsedCase& c : cases)
        EXPECT_EQ(FrameClock::elapsedBetween(c.previous, c.current, c.wrapValue), c.expected)
            << c.previous << " -> " << c.current;
}

TEST(FrameClockTest, FrameTimeIsCappedAtOneSecond)
{
    EXPECT_FLOAT_EQ(FrameClock::frameTimeOf(16), 0.016f);
    EXPECT_EQ(FrameClock::frameTimeOf(1000), 1.0f);
    EXPECT_EQ(FrameClock::frameTimeOf(2500), 1.0f);
    EXPECT_EQ(FrameClock::frameTimeOf(0xFFFFFFFFu), 1.0f);
}

TEST(FrameClockTest, AdvanceMeasuresFromTheLastReading)
{
    FrameClock clock;
    clock.start(Wrap - 4);
    clock.advance(Wrap - 4, Wrap);
    EXPECT_EQ(clock.elapsedMs(), 0u);
    clock.advance(20, Wrap);
    EXPECT_EQ(clock.elapsedMs(), 25u);
    EXPECT_FLOAT_EQ(clock.frameTime(), 0.025f);
    clock.advance(2520, Wrap);
    EXPECT_EQ(clock.elapsedMs(), 2500u);
    EXPECT_EQ(clock.frameTime(), 1.0f);
}

// Only an inactive window with no multiplayer server and no movie idles; anything else keeps the
// frame-rate cap's pace.
TEST(FrameClockTest, SleepRule)
{
    struct Case
    {
        bool server, movie, active;
        uint32_t expected;
    };
    const Case cases[] = {
        {false, false, false, 100}, {true, false, false, 7}, {false, true, false, 7},
        {false, false, true, 7},    {true, true, true, 7},
    };
    for (const Case& c : cases)
    {
        FrameSleepInputs inputs;
        inputs.multiplayerServerRunning = c.server;
        inputs.movieBusy = c.movie;
        inputs.windowActive = c.active;
        inputs.frameRateCapMs = 7;
        EXPECT_EQ(frameSleepMs(inputs), c.expected) << c.server << c.movie << c.active;
    }
}
