/*
 * Checks the hardware report of SystemInfo: the names made from feature bits, the lines sent to
 * the log and the two window flags. FixedSystemInfo fills the fields with set values, so the
 * results don't depend on the machine. reportOf() installs a log sink around one logReport() call
 * and returns the level and text of each line, collected in the file-level vector.
 */
#include "core/SystemInfo.h"

#include "core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::pair<int, std::string>> lines;
// The sink is a plain function without a context argument, which is why it collects into a
// variable outside any class.
void systemInfoCaptureSink(int level, const char* text)
{
    lines.emplace_back(level, text);
}

class FixedSystemInfo : public SystemInfo
{
public:
    explicit FixedSystemInfo(std::vector<int> features) : m_features(std::move(features)) {}
    void logReport() override
    {
        m_operatingSystem = "Test OS";
        m_cpuType = "GenuineIntel";
        m_cpuName = "Test CPU";
        for (int index : m_features)
            setFeature(index);
        // The text is built from the bits, so this comes after the setFeature() calls and before
        // writeReport(), which prints it.
        buildFeatureText();
        m_ramMegabytes = 2048;
        writeReport();
    }

private:
    std::vector<int> m_features;
};

std::vector<std::pair<int, std::string>> reportOf(std::vector<int> features)
{
    lines.clear();
    FixedSystemInfo info(std::move(features));
    setLogSink(systemInfoCaptureSink);
    info.logReport();
    // Taking the sink out again keeps later log output from landing in lines.
    setLogSink(nullptr);
    return lines;
}
}

TEST(SystemInfoTest, FeatureTextListsSetBitsInOrder)
{
    struct Case
    {
        std::vector<int> bits;
        const char* text;
    };
    // Names come out by bit number, not in the order the bits were set: 29, 5, 6 is listed as 5,
    // 6, 29. Indices outside the table are ignored.
    const Case cases[] = {
        {{0, 1, 3}, "FPU, MMX, SSE2"},
        {{}, ""},
        {{29, 5, 6}, "3DNOW, 3DNOW+, SSE3"},
        {{30, -1}, ""}, // outside the table
    };
    for (const Case& c : cases)
    {
        FixedSystemInfo info(c.bits);
        info.logReport();
        EXPECT_EQ(info.cpuFeatures(), c.text);
    }
    EXPECT_STREQ(SystemInfo::featureName(22), "PSE36");
    // The first index past the table gives an empty string and not a null pointer, which
    // EXPECT_STREQ would tell apart.
    EXPECT_STREQ(SystemInfo::featureName(30), "");
}

// Six developer-level lines; no sound device leaves the line empty after the colon.
TEST(SystemInfoTest, ReportLinesAreDeveloperText)
{
    const auto report = reportOf({});
    const std::vector<std::string> expected = {
        "OS: Test OS\n", "CPU Type: GenuineIntel\n", "CPU Name: Test CPU\n",
        "CPU Features: \n", "Sound card: \n", "RAM: 2048 MByte!\n",
    };
    // Stops the test on a short report, before the loop would index past its end.
    ASSERT_EQ(report.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(report[i].first, LogDeveloper);
        EXPECT_EQ(report[i].second, expected[i]);
    }
}

TEST(SystemInfoTest, WindowStartsInactiveAndShown)
{
    FixedSystemInfo info({});
    EXPECT_FALSE(info.isWindowActive());
    EXPECT_FALSE(info.isWindowMinimised());
    info.setWindowActive(true);
    info.setWindowMinimised(true);
    EXPECT_TRUE(info.isWindowActive());
    EXPECT_TRUE(info.isWindowMinimised());
}
