/*
 * Puts the platform's 24-hour clock on a 12-hour dial for display, and decodes stored
 * little-endian floating-point values into the host's order.
 */
#include "core/PlatformSystem.h"

#include "core/MemorySystem.h"

#include <cstdio>

PlatformSystem* g_platform = nullptr;

void PlatformSystem::getLocalTime(int* hour, int* minute, int* second)
{
    int hour24 = 0;
    int minuteNow = 0;
    int secondNow = 0;
    readLocalClock(hour24, minuteNow, secondNow);
    if (hour)
    {
        // Both 0 and 12 show as 12, and 13 shows as 1.
        int dial = hour24 > 12 ? hour24 - 12 : hour24;
        *hour = dial == 0 ? 12 : dial;
    }
    if (minute)
        *minute = minuteNow;
    if (second)
        *second = secondNow;
}

float PlatformSystem::littleToHostFloat(const void* bytes)
{
    uint32_t word;
    // Copied because bytes may be unaligned; any swap happens on the integer, before the bits
    // become a float.
    std::memcpy(&word, bytes, sizeof word);
    return std::bit_cast<float>(orderU32(word));
}

double PlatformSystem::littleToHostDouble(const void* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return std::bit_cast<double>(orderU64(word));
}

std::string formatClockTime()
{
    if (!g_platform)
        return {};
    int hour = 0;
    int minute = 0;
    g_platform->getLocalTime(&hour, &minute, nullptr);
    char text[32];
    // The hour is padded with a space and has no half-day mark: 09:05 and 21:05 both give " 9:05".
    std::snprintf(text, sizeof text, "%2d:%02d", hour, minute);
    return text;
}

// Keeps the allocator, and with it the replaced global operators, in every program that links this.
[[gnu::used]] static const void* const platformSystemKeepAllocator = &g_memorySystemAnchor;
