#include "platform/host/HostEvents.h"

#include <gtest/gtest.h>

#include <csignal>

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
