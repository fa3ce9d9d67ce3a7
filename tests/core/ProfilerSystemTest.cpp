/*
 * Drives the profiler through simulated frames and checks the exact text it logs. The fixture
 * installs a hand-moved clock and a variable store as globals, and a log sink collects the report
 * lines. Each test but the first picks a level through the "profile" variable, then runs frames
 * and compares the collected lines or the profiler's counters.
 */
#include "core/ProfilerSystem.h"

#include "core/Log.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Kept at namespace level because the sink is a plain function without access to the fixture;
// SetUp empties it so that no lines carry over between tests.
std::vector<std::string> profilerSystemLogged;
void profilerSystemCaptureSink(int level, const char* text)
{
    if (level == LogNormal)
        profilerSystemLogged.emplace_back(text);
}

class ScriptedTimer : public TimerSystem
{
public:
    uint32_t getMilliseconds() override { return now; }
    uint32_t now = 1000;
};

// A profiler with its variable and a clock the test moves by hand.
class ProfilerSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_userVarSystem = &vars;
        vars.setSetUp(true);
        g_timerSystem = &timer;
        profiler.registerVars();
        profilerSystemLogged.clear();
        // Installed last, so nothing logged during the setup above reaches the captured lines.
        setLogSink(profilerSystemCaptureSink);
    }
    void TearDown() override
    {
        // The globals point at members of the fixture, so they are cleared here, before those
        // members are destroyed.
        setLogSink(nullptr);
        g_timerSystem = nullptr;
        g_userVarSystem = nullptr;
    }

    void setProfile(const char* value) { vars.setString("profile", value); }
    // One frame of total ms, with the given sections each taking ms inside it.
    void frame(uint32_t total, std::vector<std::pair<int, uint32_t>> sections = {})
    {
        profiler.beginFrame();
        uint32_t used = 0;
        for (const auto& [index, ms] : sections)
        {
            profiler.beginSection(index);
            timer.now += ms;
            used += ms;
            profiler.endSection(index);
        }
        // The rest of the frame passes outside any section: a total of 10 with sections of 2, 3
        // and 4 leaves 1 ms here.
        timer.now += total - used;
        profiler.endFrame();
    }

    UserVarSystem vars;
    ScriptedTimer timer;
    ProfilerSystem profiler;
};
}

TEST_F(ProfilerSystemTest, OffMeasuresNothing)
{
    frame(10);
    profiler.printOverall();
    EXPECT_FALSE(profiler.profiled());
    EXPECT_EQ(profiler.frameCount(), 0u);
    EXPECT_TRUE(profilerSystemLogged.empty());
}

TEST_F(ProfilerSystemTest, LevelOneLogsOnlyTheOverallReport)
{
    setProfile("1");
    frame(10, {{ProfilerSystem::Render, 4}});
    frame(20, {{ProfilerSystem::Render, 6}});
    EXPECT_TRUE(profilerSystemLogged.empty());
    profiler.printOverall();
    // The averages are (10 + 20) / 2 and (4 + 6) / 2; the highest is the larger of 4 and 6.
    const std::vector<std::string> expected = {
        "Overall Profiling Data\n", "  Average Frame time - 15.0\n", "  Rend average - 5.0\n", "  Rend highest - 6\n",
    };
    EXPECT_EQ(profilerSystemLogged, expected);
}

TEST_F(ProfilerSystemTest, FrameLinesListSectionsAndSpikes)
{
    setProfile("3");
    // GameUpdate is entered twice in one frame, and its times add up: 3 + 4 gives Gm-7.
    frame(10, {{ProfilerSystem::ClientRun, 2}, {ProfilerSystem::GameUpdate, 3}, {ProfilerSystem::GameUpdate, 4}});
    frame(10, {{ProfilerSystem::Render, 5}});
    const std::vector<std::string> expected = {
        // The first frame is never a spike: the average includes it.
        "Profiling Frame Data\n", "  Total - 10, ClRn-2, Gm-7\n",
        // Sections not entered in this frame are not listed.
        "Profiling Frame Data\n", "  Total - 10, Rend-5\n",
    };
    EXPECT_EQ(profilerSystemLogged, expected);
    // Together with the two frames above this makes six of 10 ms, a sum of 60 before the 45.
    for (int i = 0; i < 4; ++i)
        frame(10);
    frame(45); // average 105 / 7 = 15: exactly three times it is no spike
    EXPECT_EQ(profilerSystemLogged.back(), "  Total - 45\n");
    // This depends on the average being cut to a whole number: 3 x 20 = 60 is below 61, but 3 x
    // 20.75 = 62.25 would not be.
    frame(61); // average 166 / 8 = 20: above three times it
    EXPECT_EQ(profilerSystemLogged.back(), "SPIKE  Total - 61\n");
}

TEST_F(ProfilerSystemTest, LevelTwoLeavesOutClientAndServerSections)
{
    setProfile("2");
    frame(20, {{ProfilerSystem::ClientStart, 1}, {ProfilerSystem::ServerRun, 2}, {ProfilerSystem::Render, 3},
               {ProfilerSystem::User1, 4}});
    ASSERT_EQ(profilerSystemLogged.size(), 2u);
    // The total still covers the time of the sections left out.
    EXPECT_EQ(profilerSystemLogged[1], "  Total - 20, Rend-3, User1-4\n");
}

TEST_F(ProfilerSystemTest, SectionTimesAreExactAcrossClockWrap)
{
    setProfile("1");
    // The clock starts 16 ms before the wrap, so the section ends at 4 and the frame at 16;
    // unsigned subtraction still gives 20 and 32.
    timer.now = 0xFFFFFFF0u;
    frame(32, {{ProfilerSystem::Render, 20}});
    EXPECT_EQ(profiler.lastFrame(), 32u);
    profiler.printOverall();
    EXPECT_EQ(profilerSystemLogged[3], "  Rend highest - 20\n");
}
