// Measures, in timer milliseconds, how long each frame and a fixed set of named sections of the
// frame take. The user variable profile switches it: above 0 it measures, from 2 it logs a line
// per frame (flagging spikes), and at shutdown it logs averages and peaks. One object in
// g_profilerSystem; main thread only.
#pragma once

#include "core/UserVarRef.h"

#include <cstdint>
#include <string>

class ProfilerSystem
{
public:
    // Sections by index: client start, run and end; server start, run and end; rendering; the game
    // update; five free ones (User1 is used inside rendering).
    enum Section
    {
        ClientStart = 0,
        ClientRun,
        ClientEnd,
        ServerStart,
        ServerRun,
        ServerEnd,
        Render,
        GameUpdate,
        User1,
        User2,
        User3,
        User4,
        User5,
        SectionCount
    };

    ProfilerSystem();

    // Registers profile with "0".
    void registerVars();

    // The first and last steps of every frame.
    void beginFrame();
    void endFrame();
    // Around a measured stretch of work; entering a section again in one frame adds to its time.
    void beginSection(int index);
    void endSection(int index);

    // The shutdown report; nothing when no frame was measured.
    void printOverall();

    bool profiled() const { return m_profiled; }
    uint32_t frameCount() const { return m_frameCount; }
    uint32_t lastFrame() const { return m_lastFrame; }

private:
    struct SectionRecord
    {
        const char* name;
        uint32_t start = 0;
        uint32_t end = 0;
        uint32_t frameSum = 0;     // this frame's time in the section
        uint32_t total = 0;        // all frames
        uint32_t highest = 0;      // largest frame sum seen
        int64_t frameNumber = -1;  // frame count when the section last ended; -1 before first use
        bool open = false;         // entered and not yet left
    };

    static uint32_t reading();
    // The profile variable's value, 0 while it is not ready.
    int profileLevel() const;

    bool m_profiled = false;     // some frame has been measured since start-up
    bool m_profilingNow = false; // the current frame is measured
    UserVarRef m_profile;        // the variable profile
    uint32_t m_frameStart = 0;   // timer reading at frame begin
    uint32_t m_frameEnd = 0;     // timer reading at frame end
    uint32_t m_lastFrame = 0;    // duration of the last measured frame
    uint32_t m_total = 0;        // sum of all measured frame durations
    uint32_t m_frameCount = 0;   // number of measured frames
    SectionRecord m_sections[SectionCount]; // by index
};

// The program's profiler; null until system creation makes it.
extern ProfilerSystem* g_profilerSystem;
