/*
 * Times frames and named sections as differences between millisecond readings. beginFrame decides
 * whether a frame is measured, and the section calls and endFrame follow that decision. Ending a
 * section stamps it with the count of frames finished so far; from the stamp beginSection knows
 * when to restart the per-frame sum, and endFrame knows which sections belong in its log line. A
 * section therefore has to end before endFrame to count toward that frame.
 */
#include "core/ProfilerSystem.h"

#include "core/Log.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"

#include <algorithm>
#include <cstdio>

ProfilerSystem* g_profilerSystem = nullptr;

namespace
{
// Matched to Section by position; a value added there needs its name at the same place here, or
// later names shift and the last one stays null.
constexpr const char* sectionNames[ProfilerSystem::SectionCount] = {
    "ClSt", "ClRn", "ClEnd", "SrvSt", "SrvRn", "SrvEnd", "Rend", "Gm", "User1", "User2", "User3", "User4", "User5",
};

// With profile exactly 2 the frame line leaves out the client and server sections.
constexpr int firstSectionAtLevelTwo = ProfilerSystem::Render;
}

ProfilerSystem::ProfilerSystem()
{
    for (int index = 0; index < SectionCount; ++index)
        m_sections[index].name = sectionNames[index];
}

void ProfilerSystem::registerVars()
{
    if (g_userVarSystem)
        m_profile = UserVarRef(g_userVarSystem->findOrCreate("profile", "0", true));
}

uint32_t ProfilerSystem::reading()
{
    // Without a timer both ends of a stretch read 0, so frames are still counted but last 0 ms.
    return g_timerSystem ? g_timerSystem->getMilliseconds() : 0;
}

int ProfilerSystem::profileLevel() const
{
    return m_profile.isReady(false) ? m_profile.getInt() : 0;
}

void ProfilerSystem::beginFrame()
{
    // Decided once per frame, so a change of the variable halfway through cannot leave a frame
    // with a start but no end.
    m_profilingNow = profileLevel() > 0;
    if (!m_profilingNow)
        return;
    m_profiled = true;
    m_frameStart = reading();
}

void ProfilerSystem::beginSection(int index)
{
    if (!m_profilingNow || index < 0 || index >= SectionCount)
        return;
    SectionRecord& section = m_sections[index];
    section.start = reading();
    section.open = true;
    // A stamp from another frame means this is the first entry in the current one; a re-entry
    // keeps the sum and adds to it.
    if (section.frameNumber != int64_t(m_frameCount))
        section.frameSum = 0;
}

void ProfilerSystem::endSection(int index)
{
    if (!m_profilingNow || index < 0 || index >= SectionCount || !m_sections[index].open)
        return;
    SectionRecord& section = m_sections[index];
    section.end = reading();
    // Differences are exact across a wrap of the clock, like the timer's own.
    const uint32_t elapsed = TimerSystem::elapsedBetween(section.start, section.end);
    section.frameSum += elapsed;
    section.total += elapsed;
    // The sum only grows within a frame, so updating the peak at each end is enough: visits of 4
    // and 6 ms give sums of 4 and 10, and a peak of 10.
    section.highest = std::max(section.highest, section.frameSum);
    section.frameNumber = m_frameCount;
    section.open = false;
}

void ProfilerSystem::endFrame()
{
    if (!m_profilingNow)
        return;
    m_frameEnd = reading();
    const uint32_t elapsed = TimerSystem::elapsedBetween(m_frameStart, m_frameEnd);
    ++m_frameCount;
    m_total += elapsed;
    m_lastFrame = elapsed;

    const int level = profileLevel();
    if (level < 2)
        return;
    logPrint(LogNormal, "Profiling Frame Data\n");
    std::string line;
    const uint32_t average = m_total / m_frameCount;
    // The average already includes this frame: nine frames of 10 ms and one of 50 average 14, and
    // 50 exceeds 42. An average that truncates to 0 flags nothing.
    if (average > 0 && elapsed > 3 * average)
        line = "SPIKE";
    char part[64];
    std::snprintf(part, sizeof part, "  Total - %u", elapsed);
    line += part;
    for (int index = level == 2 ? firstSectionAtLevelTwo : 0; index < SectionCount; ++index)
    {
        const SectionRecord& section = m_sections[index];
        // Only sections that ended during this frame, before the count was raised.
        if (section.frameNumber != int64_t(m_frameCount) - 1 || section.frameSum == 0)
            continue;
        std::snprintf(part, sizeof part, ", %s-%u", section.name, section.frameSum);
        line += part;
    }
    line += "\n";
    logPrint(LogNormal, "%s", line.c_str());
}

void ProfilerSystem::printOverall()
{
    if (!m_profiled)
        return;
    const float frames = float(m_frameCount);
    logPrint(LogNormal, "Overall Profiling Data\n");
    logPrint(LogNormal, "  Average Frame time - %.1f\n", m_frameCount ? double(float(m_total) / frames) : 0.0);
    for (const SectionRecord& section : m_sections)
    {
        if (section.frameNumber == -1)
            continue;
        // Divided by all measured frames, not just those that entered the section: 100 ms in total
        // over 50 frames shows 2.0.
        logPrint(LogNormal, "  %s average - %.1f\n", section.name,
                 m_frameCount ? double(float(section.total) / frames) : 0.0);
        logPrint(LogNormal, "  %s highest - %u\n", section.name, section.highest);
    }
}
