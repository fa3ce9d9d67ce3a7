#include "app/Application.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Position of text in log, or npos; each search starts after the previous find.
size_t findAfter(const std::string& log, const std::string& text, size_t from)
{
    return from == std::string::npos ? std::string::npos : log.find(text, from);
}
}

// The program starts in order, runs frames, quits on the console command and shuts down with its
// statistics; log.txt shows the milestones in order.
TEST(ApplicationTest, StartRunQuitShutdown)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    app.runFrames(100);
    EXPECT_TRUE(applicationRunning);
    app.execute("quit");
    EXPECT_FALSE(applicationRunning);
    app.quit();

    const std::string log = app.logText();
    std::printf("%s", log.c_str());
    size_t at = findAfter(log, "Safe and dependant systems initialized\n", 0);
    at = findAfter(log, "Database parsed\n", at);
    at = findAfter(log, "Done initializing\n", at);
    EXPECT_NE(at, std::string::npos);
}
