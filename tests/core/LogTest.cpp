#include "core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string captured;
int capturedLevel = -1;

void captureSink(int level, const char* text)
{
    capturedLevel = level;
    captured = text;
}
}

// Lines longer than any fixed buffer arrive whole at the sink.
TEST(LogTest, FormatsLongLinesWhole)
{
    setLogSink(captureSink);
    const std::string longText(5000, 'x');
    logPrint(LogWarning, "%s-%d\n", longText.c_str(), 42);
    setLogSink(nullptr);
    EXPECT_EQ(capturedLevel, LogWarning);
    EXPECT_EQ(captured, longText + "-42\n");
}
