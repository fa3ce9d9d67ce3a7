// Clocks of the host: a monotonic millisecond counter that wraps like a 32-bit tick count, and
// the local wall-clock time. Any thread.
#pragma once

#include <cstdint>

// Milliseconds of the monotonic clock, truncated to 32 bits (wraps after about 49.7 days).
uint32_t hostMilliseconds();
// The local time of day on a 24-hour dial; zeros when it cannot be read.
void hostLocalTime(int& hour24, int& minute, int& second);
