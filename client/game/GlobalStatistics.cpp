#include "client/game/GlobalStatistics.h"

#include "core/StringUtil.h"

GlobalStatistics* g_globalStatistics = nullptr;

bool GlobalStatistics::hasUnlock(const std::string& name) const
{
    for (const std::string& unlock : unlocks)
        if (equalsNoCase(unlock, name))
            return true;
    return false;
}

void GlobalStatistics::load() {}

// A fresh install has no records.
void GlobalStatistics::getBestRecordText(int, int, int, int, std::string& text, int& value) const
{
    text.clear();
    value = 0;
}
