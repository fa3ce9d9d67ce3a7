#include "core/PlatformSystem.h"
#include "tests/support/QuietPlatform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A platform whose clock and thread id the test sets.
using FakePlatform = testing_support::QuietPlatform;
}

// The local time is shown on a 12-hour dial: midnight and noon are both 12.
TEST(PlatformSystemTest, LocalTimeUsesTwelveHourDial)
{
    struct Case
    {
        int hour24, minute, second;
        int hour;
        const char* clockText;
    };
    const Case cases[] = {
        {0, 30, 1, 12, "12:30"}, {13, 5, 59, 1, " 1:05"}, {12, 0, 0, 12, "12:00"},
        {23, 59, 58, 11, "11:59"}, {9, 7, 3, 9, " 9:07"},
    };
    FakePlatform platform;
    g_platform = &platform;
    for (const Case& c : cases)
    {
        platform.clockHour = c.hour24;
        platform.clockMinute = c.minute;
        platform.clockSecond = c.second;
        int hour = -1, minute = -1, second = -1;
        platform.getLocalTime(&hour, &minute, &second);
        EXPECT_EQ(hour, c.hour) << c.hour24;
        EXPECT_EQ(minute, c.minute);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(formatClockTime(), c.clockText);
    }
    // Null outputs are skipped.
    int minute = -1;
    platform.getLocalTime(nullptr, &minute, nullptr);
    EXPECT_EQ(minute, 7); // from the last case
    g_platform = nullptr;
    EXPECT_EQ(formatClockTime(), "");
}

TEST(PlatformSystemTest, LoaderThreadIsKnownOnlyAfterItStoresItsId)
{
    FakePlatform platform;
    platform.threadId = 7;
    EXPECT_FALSE(platform.isLoaderThread()); // nothing stored yet
    platform.setLoaderThreadId(9);
    EXPECT_FALSE(platform.isLoaderThread()); // the main thread
    platform.threadId = 9;
    EXPECT_TRUE(platform.isLoaderThread());
}

// Stored formats are little-endian: converting to and from bytes must give the stored bytes.
TEST(PlatformSystemTest, ByteOrderConversionsGiveLittleEndianBytes)
{
    const unsigned char storedWord[4] = {0x78, 0x56, 0x34, 0x12};
    uint32_t raw;
    std::memcpy(&raw, storedWord, 4);
    EXPECT_EQ(PlatformSystem::littleToHostU32(raw), 0x12345678u);
    EXPECT_EQ(PlatformSystem::hostToLittleU32(0x12345678u), raw);
    EXPECT_EQ(PlatformSystem::littleToHostS32(PlatformSystem::hostToLittleS32(-5)), -5);
    EXPECT_EQ(PlatformSystem::littleToHostS16(PlatformSystem::hostToLittleS16(-300)), -300);

    const unsigned char storedOne[4] = {0x00, 0x00, 0x80, 0x3f}; // 1.0f
    EXPECT_EQ(PlatformSystem::littleToHostFloat(storedOne), 1.0f);
    const uint32_t word = PlatformSystem::hostToLittleFloat(-2.5f);
    EXPECT_EQ(PlatformSystem::littleToHostFloat(&word), -2.5f);
    const unsigned char storedHalf[8] = {0, 0, 0, 0, 0, 0, 0xe0, 0x3f}; // 0.5
    EXPECT_EQ(PlatformSystem::littleToHostDouble(storedHalf), 0.5);
    const uint64_t longWord = PlatformSystem::hostToLittleDouble(1e300);
    EXPECT_EQ(PlatformSystem::littleToHostDouble(&longWord), 1e300);
}
