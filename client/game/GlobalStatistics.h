// The global statistics kept across games (best records, totals). One object for the life of the
// program (g_globalStatistics), loaded at start-up. Main thread only.
#pragma once

#include <string>
#include <vector>

// The statistic the opening screen asks for: the best recorded Level.
constexpr int StatisticTypeBest = 5;
constexpr int StatisticLevel = 86;

class GlobalStatistics
{
public:
    GlobalStatistics() = default;
    virtual ~GlobalStatistics() = default;

    // Reads the statistics file.
    virtual void load();
    // Writes the statistics file (chars/global.sts); nothing recorded yet, nothing to write.
    virtual bool save() { return true; }
    // The best recorded value of a statistic and its text; value 0 and "" when nothing is recorded.
    virtual void getBestRecordText(int type, int index, int filter1, int filter2, std::string& text, int& value) const;
    // The running total of a statistic over every game; 0 when nothing is recorded.
    virtual int getRunningTotal(int /*type*/, int /*index*/) const { return 0; }
    // The unlock list holds the name, case ignored.
    bool hasUnlock(const std::string& name) const;

    std::vector<std::string> unlocks; // unlocks earned by any user
};

extern GlobalStatistics* g_globalStatistics;
