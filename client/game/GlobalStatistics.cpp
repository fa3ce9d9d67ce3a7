#include "client/game/GlobalStatistics.h"

GlobalStatistics* g_globalStatistics = nullptr;

void GlobalStatistics::load() {}

// A fresh install has no records.
void GlobalStatistics::getBestRecordText(int, int, int, int, std::string& text, int& value) const
{
    text.clear();
    value = 0;
}
