/*
 * Reads the system's monotonic clock for measuring intervals and its calendar clock for the local
 * time.
 */
#include "platform/host/HostClock.h"

#include <ctime>

uint32_t hostMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying; 5 s and 250000000 ns give 5250.
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void hostLocalTime(int& hour24, int& minute, int& second)
{
    hour24 = minute = second = 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return;
    hour24 = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
}
