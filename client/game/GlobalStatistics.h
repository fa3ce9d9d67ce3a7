// The global statistics kept across games (best records, totals). One object for the life of the
// program (g_globalStatistics), loaded at start-up. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IntArray;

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
    // The record of a character (player and covenant name, made when missing): one fun statistic,
    // the whole state (stats, fun stats and the player's flags) and one best value (StatOtherIndex).
    // Nothing is recorded yet.
    virtual void setCharacterFunStat(const std::string& /*player*/, const std::string& /*covenant*/, int32_t /*stat*/,
                                     int32_t /*value*/)
    {
    }
    virtual void setCharacterState(const std::string& /*player*/, const std::string& /*covenant*/,
                                   const IntArray& /*stats*/, const IntArray& /*funStats*/,
                                   const std::vector<bool>& /*flags*/)
    {
    }
    virtual void setCharacterBest(const std::string& /*player*/, const std::string& /*covenant*/, int32_t /*entry*/,
                                  int32_t /*value*/)
    {
    }
    // The unlock list holds the name, case ignored.
    bool hasUnlock(const std::string& name) const;

    std::vector<std::string> unlocks; // unlocks earned by any user
};

extern GlobalStatistics* g_globalStatistics;
