#include "platform/host/HostEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

// A termination request reaches the frame loop as one quit message, not as a killed process.
TEST(HostEventsTest, QuitSignalBecomesOneQuitMessage)
{
    hostWatchQuitSignals();
    EXPECT_TRUE(hostPumpEvents(nullptr));
    std::raise(SIGTERM);
    EXPECT_FALSE(hostPumpEvents(nullptr));
    EXPECT_TRUE(hostPumpEvents(nullptr));
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

// An idle wait ends as soon as a quit signal arrives (from another thread here, as from the
// terminal), and at once while one is waiting to be pumped; after the pump it waits again.
TEST(HostEventsTest, QuitSignalEndsAnIdleWait)
{
    using Clock = std::chrono::steady_clock;
    hostWatchQuitSignals();
    std::thread signaller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::raise(SIGINT);
    });
    const Clock::time_point start = Clock::now();
    hostIdleWait(60000);
    signaller.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << "the wait ran its whole length";
    hostIdleWait(60000); // the quit is still to be pumped: no wait at all
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(hostPumpEvents(nullptr));
    const Clock::time_point again = Clock::now();
    hostIdleWait(30);
    EXPECT_GE(Clock::now() - again, std::chrono::milliseconds(30));
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}
