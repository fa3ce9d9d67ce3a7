/*
 * Checks the machine report at three levels. Pure decoders get made-up processor words, keyboard
 * settings and kernel texts, so their results do not depend on the host. The report is then made
 * on the running machine and caught line by line through a log sink, and last it is made inside a
 * started application and looked for in that application's log.
 */
#include "platform/win/WinSystemInfo.h"

#include "core/Log.h"
#include "platform/host/HostMachine.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Filled by captureSink, which is a plain function and has no object to write to. It outlives a
// test, so a test that captures must clear it first.
std::vector<std::pair<int, std::string>> lines;
void captureSink(int level, const char* text)
{
    lines.emplace_back(level, text);
}

// Builds a word from bit numbers, which must lie in 0 to 31: bits({0, 1, 3}) is 1 + 2 + 8 = 11.
uint32_t bits(std::initializer_list<int> indexes)
{
    uint32_t word = 0;
    for (int index : indexes)
        word |= 1u << index;
    return word;
}
}

// Vendor-specific bits count only for their vendor; MMX comes from either word on AMD.
TEST(WinSystemInfoTest, FeaturesFollowTheVendor)
{
    struct Case
    {
        const char* vendor;
        uint32_t edx, ecx, extended;
        // The expected word has its own bit numbering, which is not that of the input words.
        uint32_t features;
    };
    // The last row gives Intel the extended bits that add features on the AMD row, and expects
    // none from them.
    const Case cases[] = {
        {"GenuineIntel", bits({0, 23, 25, 26, 19, 28}), bits({0}), 0, bits({0, 1, 2, 3, 4, 26, 29})},
        {"AuthenticAMD", bits({0, 19, 28}), 0, bits({22, 31, 30}), bits({0, 28, 1, 5, 6})},
        {"CyrixInstead", bits({19, 21, 4}), 0, bits({22, 31}), bits({7})},
        {"GenuineIntel", 0, 0, bits({22, 31, 30}), 0},
    };
    // The vendor names the failing row; the first and last rows share one, so the values tell them
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(WinSystemInfo::decodeFeatures(WinSystemInfo::vendorType(c.vendor), c.edx, c.ecx, c.extended), c.features)
            << c.vendor;
    EXPECT_EQ(WinSystemInfo::vendorType("AuthenticAMD"), 2);
    EXPECT_EQ(WinSystemInfo::vendorType("Geode by NSC"), 9);
    // An unknown vendor is -1 and not 0.
    EXPECT_EQ(WinSystemInfo::vendorType("SomethingElse"), -1);
}

TEST(WinSystemInfoTest, KeyboardRepeatFromSettings)
{
    // Both ends of each setting are checked. A higher delay setting waits longer, while a higher
    // speed setting repeats faster: 0.4 s is 2.5 repeats a second, 1/30 s is 30.
    EXPECT_FLOAT_EQ(WinSystemInfo::repeatDelayFromSetting(0), 0.25f);
    EXPECT_FLOAT_EQ(WinSystemInfo::repeatDelayFromSetting(3), 1.0f);
    EXPECT_FLOAT_EQ(WinSystemInfo::repeatIntervalFromSetting(0), 0.4f);
    EXPECT_FLOAT_EQ(WinSystemInfo::repeatIntervalFromSetting(31), 1.0f / 30.0f);
}

TEST(WinSystemInfoTest, ReadsKernelTexts)
{
    // The first processor's value must win over the second's "Other", whatever the number of tabs
    // before the colon. A missing key gives an empty text.
    const std::string cpuinfo = "processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: Test Chip 9000\n"
                                "cpu MHz\t\t: 3400.123\n\nprocessor\t: 1\nmodel name\t: Other\n";
    EXPECT_EQ(hostCpuInfoValueIn(cpuinfo, "model name"), "Test Chip 9000");
    EXPECT_EQ(hostCpuInfoValueIn(cpuinfo, "cpu MHz"), "3400.123");
    EXPECT_EQ(hostCpuInfoValueIn(cpuinfo, "flags"), "");

    // A card takes two lines, and its name is what follows " - " in the first; the bare hyphen in
    // "HDA-Intel" must not split it.
    const std::string cards = " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                              "                      HDA Intel PCH at 0xf7f00000 irq 32\n"
                              " 1 [Device         ]: USB-Audio - USB Audio Device\n"
                              "                      Generic USB Audio Device at usb-0000:00:14.0-2\n";
    EXPECT_EQ(hostSoundCardsIn(cards), (std::vector<std::string>{"HDA Intel PCH", "USB Audio Device"}));
    EXPECT_TRUE(hostSoundCardsIn("--- no soundcards ---\n").empty());
}

// The report on this machine: the facts that every Linux host has are filled.
TEST(WinSystemInfoTest, ReportDescribesThisMachine)
{
    WinSystemInfo info;
    lines.clear();
    setLogSink(captureSink);
    info.logReport();
    setLogSink(nullptr);
    // Stops the test on a wrong count, because lines[0] and lines[5] are read below.
    ASSERT_EQ(lines.size(), 6u);
    for (const auto& line : lines)
        EXPECT_EQ(line.first, LogDeveloper);
    EXPECT_EQ(lines[0].second.rfind("OS: ", 0), 0u);
    EXPECT_NE(info.operatingSystem().find("Linux"), std::string::npos);
    EXPECT_FALSE(info.cpuName().empty());
    EXPECT_GT(info.ramMegabytes(), 0);
    EXPECT_GT(info.processorCount(), 0);
    EXPECT_EQ(lines[5].second, "RAM: " + std::to_string(info.ramMegabytes()) + " MByte!\n");
#if defined(__x86_64__)
    EXPECT_TRUE(info.hasFeature(0)); // every x86-64 processor has FPU, SSE and SSE2
    EXPECT_TRUE(info.hasFeature(3));
    EXPECT_EQ(info.cpuFeatures().rfind("FPU, ", 0), 0u);
#endif
}

// The report is developer text: with developer 0 it stays out of log.txt.
TEST(WinSystemInfoTest, ReportFollowsTheDeveloperSwitch)
{
    for (const char* developer : {"0", "1"})
    {
        // Each value of the switch gets an application of its own, so nothing carries over from
        // the other run.
        testing_support::AppHarness app;
        ASSERT_TRUE(app.start());
        app.execute(std::string("setUserVar developer ") + developer);
        app.execute("setUserVar logfile 2"); // flush every line, so the log file is current
        // Start-up logs its own report while developer is still on: look only at what follows.
        const size_t before = app.logText().size();
        WinSystemInfo info;
        info.logReport();
        const std::string log = app.logText().substr(before);
        app.quit();
        const bool shown = developer[0] == '1';
        // The cut may begin right at the report, with no line break before "OS: ", so both places
        // are tried.
        EXPECT_EQ(log.find("\nOS: ") != std::string::npos || log.rfind("OS: ", 0) == 0, shown) << developer;
        EXPECT_EQ(log.find("RAM: " + std::to_string(info.ramMegabytes()) + " MByte!\n") != std::string::npos, shown);
    }
}
