/*
 * Checks TimeSpan, which holds a time as days, hours, minutes and float seconds, along with the
 * functions that turn durations into text. The tests cover carrying between the fields,
 * differences and comparisons, the clock, word and short text forms, seconds far out of range, and
 * writing to and reading from a BitStream. In a normalised span only the days can be negative;
 * hours, minutes and seconds stay within 0..23, 0..59 and 0 up to but not including 60.
 */
#include "core/TimeSpan.h"

#include "core/BitStream.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace
{
void expectSpan(const TimeSpan& span, int32_t days, int32_t hours, int32_t minutes, float seconds)
{
    EXPECT_EQ(span.days, days);
    EXPECT_EQ(span.hours, hours);
    EXPECT_EQ(span.minutes, minutes);
    EXPECT_FLOAT_EQ(span.seconds, seconds);
}
}

TEST(TimeSpanTest, NormalisesSecondsIntoLargerUnits)
{
    struct Case
    {
        float seconds;
        int32_t days, hours, minutes;
        float restSeconds;
    };
    // 90000 is 86400 + 3600, so one day and one hour. Below zero a day is borrowed: -30 is -1 day
    // plus 86370 seconds, which is 23:59:30.
    const Case cases[] = {
        {125.5f, 0, 0, 2, 5.5f},  {3661, 0, 1, 1, 1},    {90000, 1, 1, 0, 0},
        {59.5f, 0, 0, 0, 59.5f},  {60, 0, 0, 1, 0},      {86399, 0, 23, 59, 59},
        {-30, -1, 23, 59, 30},    {-90, -1, 23, 58, 30}, // more than one unit below zero
    };
    for (const Case& c : cases)
    {
        TimeSpan span;
        span.setSeconds(c.seconds);
        SCOPED_TRACE(c.seconds);
        expectSpan(span, c.days, c.hours, c.minutes, c.restSeconds);
    }
    expectSpan(TimeSpan::fromMinutesSeconds(61, 70), 0, 1, 2, 10);
    // 5:10 is 310 seconds; less 600 that is -290, or -1 day plus 86110 seconds, which reads
    // 23:55:10.
    expectSpan(TimeSpan(0, 0, 5, 10).addSeconds(-600), -1, 23, 55, 10);
}

TEST(TimeSpanTest, DifferenceIsOtherMinusThis)
{
    const TimeSpan hour(0, 1, 0, 0);
    // The argument is the later time: 3570 - 3600 = -30 seconds.
    expectSpan(hour.difference(TimeSpan(0, 0, 59, 30)), -1, 23, 59, 30); // 30 seconds short
    expectSpan(TimeSpan(0, 0, 59, 30).difference(hour), 0, 0, 0, 30);
    expectSpan(TimeSpan(1, 23, 59, 59.5f).difference(TimeSpan(2, 0, 0, 0.5f)), 0, 0, 0, 1);
}

TEST(TimeSpanTest, ComparesFieldByField)
{
    const TimeSpan a(0, 5, 3, 1);
    const TimeSpan b(0, 5, 3, 2);
    const TimeSpan later(1, 0, 0, 0);
    EXPECT_TRUE(TimeSpan::isLess(a, b));
    EXPECT_FALSE(TimeSpan::isGreater(a, b));
    // later has more days but smaller other fields, so the largest unit that differs must decide.
    EXPECT_TRUE(TimeSpan::isGreater(later, b));
    EXPECT_TRUE(TimeSpan::isLess(TimeSpan(0, 23, 59, 59), later));
    // Equal spans.
    EXPECT_FALSE(TimeSpan::isLess(a, a));
    EXPECT_FALSE(TimeSpan::isGreater(a, a));
    EXPECT_TRUE(TimeSpan::isLessOrEqual(a, a));
    EXPECT_FALSE(TimeSpan::isLessOrEqual(b, a));
    // 86400 + 3600 + 60 + 1.5.
    EXPECT_FLOAT_EQ(TimeSpan(1, 1, 1, 1.5f).totalSeconds(), 90061.5f);
}

TEST(TimeSpanTest, ClockStyleFormat)
{
    struct Case
    {
        TimeSpan span;
        float limit;
        const char* text;
    };
    // The first shown field is padded with a space to two characters and the later ones with a
    // zero to two digits. Days and hours are left out when they and the units above them are zero.
    // Seconds are cut, not rounded, so 7.9 shows as 07. The limit is in seconds: 5:07 is 307 and
    // reaches 300, while 4:07 is 247 and keeps its seconds.
    const Case cases[] = {
        {{0, 0, 5, 7.9f}, 0, " 5:07"},
        {{0, 2, 5, 7}, 0, " 2:05:07"},
        {{3, 2, 5, 7}, 0, " 3:02:05:07"},
        {{0, 0, 5, 7}, 300, " 5:00"}, // limit reached: seconds shown as 0
        {{0, 0, 4, 7}, 300, " 4:07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.span.format(true, 0, c.limit), c.text);
}

TEST(TimeSpanTest, WordStyleFormat)
{
    struct Case
    {
        float seconds;
        float tolerance;
        const char* text;
    };
    // The largest unit that fits is shown, with a fraction if needed: 150 seconds are 2.5 minutes.
    // A number within the tolerance of a whole one is shown whole, so 1.004 reads "1" and takes
    // the singular word, while 5.25 keeps its decimals.
    const Case cases[] = {
        {1.0f, 0.01f, "1 $$Second$$"},       {1.004f, 0.01f, "1 $$Second$$"},
        {5.0f, 0.01f, "5 $$Seconds$$"},      {5.25f, 0.01f, "5.25 $$Seconds$$"},
        {60.0f, 0.01f, "1 $$Minute$$"},      {120.0f, 0.01f, "2 $$Minutes$$"},
        {150.0f, 0.01f, "2.5 $$Minutes$$"},  {0.0f, 0.01f, "0 $$Seconds$$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDuration(c.seconds, false, c.tolerance, 0), c.text) << c.seconds;
    // A negative duration shows as zero in both styles.
    EXPECT_EQ(formatDuration(-3, true, 0, 0), " 0:00");
    EXPECT_EQ(formatDuration(-3, false, 0.01f, 0), "0 $$Seconds$$");
}

TEST(TimeSpanTest, ShortDuration)
{
    EXPECT_EQ(formatShortDuration(0, 0), "");
    EXPECT_EQ(formatShortDuration(1, 0), "1$$DaysAbrev$$ ");
    // The second argument is in milliseconds: 3723 seconds are 3600 + 120 + 3.
    EXPECT_EQ(formatShortDuration(0, 3723000), "1$$HoursAbrev$$ 2$$MinutesAbrev$$ 3$$SecondsAbrev$$");
    // 90000000 ms are 25 hours, so one day is carried onto the two given and one hour is left.
    // Units of zero are left out, and the space after the last shown unit stays.
    EXPECT_EQ(formatShortDuration(2, 90000000), "3$$DaysAbrev$$ 1$$HoursAbrev$$ ");
    EXPECT_EQ(formatShortDuration(0, 999), ""); // under a second
    // A long span keeps its last second.
    EXPECT_EQ(formatShortDuration(0, 4000000999u), "46$$DaysAbrev$$ 7$$HoursAbrev$$ 6$$MinutesAbrev$$ 40$$SecondsAbrev$$");
}

// Both stream forms carry the four fields in order; damaged spans are refused whole.
// Seconds from data or a division may be infinite, NaN or beyond 32-bit days: the span stays at
// its end of the range (or at 0 for NaN) instead of converting out of range.
TEST(TimeSpanTest, WildSecondsStayInRange)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // The largest float below 60, so a span at the upper end still keeps its seconds in range.
    const float largestSeconds = std::nextafter(60.0f, 0.0f);
    struct Case
    {
        float seconds;
        int32_t days, hours, minutes;
        float restSeconds;
    };
    // The upper end has each field at its maximum. The lower end has zeros after the days, because
    // the smaller fields only ever add to them.
    const Case cases[] = {
        {infinity, 2147483647, 23, 59, largestSeconds},
        {1.0e30f, 2147483647, 23, 59, largestSeconds},
        {1.0e15f, 2147483647, 23, 59, largestSeconds}, // 11.6 billion days
        {-infinity, -2147483647 - 1, 0, 0, 0},
        {-1.0e30f, -2147483647 - 1, 0, 0, 0},
        {std::nanf(""), 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        TimeSpan span;
        span.setSeconds(c.seconds);
        SCOPED_TRACE(c.seconds);
        expectSpan(span, c.days, c.hours, c.minutes, c.restSeconds);
    }
    EXPECT_EQ(formatDuration(infinity, true, 0.0f, 0.0f), "2147483647:23:59:59");
    EXPECT_EQ(formatDuration(std::nanf(""), true, 0.0f, 0.0f), " 0:00");
    // The constructor keeps the fields as given, so format() itself has to hold infinite seconds
    // at the int limit. Converting them directly would be undefined behaviour in C++.
    EXPECT_EQ(TimeSpan(0, 0, 0, infinity).format(true, 0.0f, 0.0f), " 0:2147483647") << "an unnormalised span";
    // Days of two far-apart spans differ by more than 32 bits.
    const TimeSpan early(-2147483647 - 1, 0, 0, 0.0f);
    const TimeSpan late(2147483647, 0, 0, 0.0f);
    // The true difference is 4294967295 days, so it stops at the end of the range instead of
    // wrapping to a small number.
    expectSpan(early.difference(late), 2147483647, 23, 59, largestSeconds);
    expectSpan(late.difference(early), -2147483647 - 1, 0, 0, 0);
    // 86400000 ms are one more day, which must not carry the day count past its maximum.
    EXPECT_EQ(formatShortDuration(2147483647, 86400000), "2147483647$$DaysAbrev$$ ");
}

TEST(TimeSpanTest, StreamRoundTripAndDamagedInput)
{
    for (bool packed : {false, true})
    {
        BitStream stream;
        stream.setBitPacked(packed);
        TimeSpan(-2, 23, 59, 30.25f).write(stream);
        // Reading starts over at the first bit, where write() began.
        stream.rewind();
        TimeSpan read;
        ASSERT_TRUE(read.read(stream)) << packed;
        expectSpan(read, -2, 23, 59, 30.25f);
    }

    struct Case
    {
        int32_t hours, minutes;
        float seconds;
    };
    // Each case breaks one field only, mostly by a single step past its range. NaN compares false
    // with everything, so a check that only looks for seconds below 0 or from 60 up would let it
    // through.
    const Case damaged[] = {{24, 0, 0}, {-1, 0, 0}, {0, 60, 0}, {0, 0, 60}, {0, 0, -1}, {0, 0, std::nanf("")}};
    for (const Case& c : damaged)
    {
        BitStream stream;
        // The fields are put in by hand in the order read() takes them, with a valid day count
        // first, because write() isn't needed to make a damaged span.
        stream.writeInt(32, 1);
        stream.writeInt(32, c.hours);
        stream.writeInt(32, c.minutes);
        stream.writeFloat(c.seconds);
        stream.rewind();
        // Four distinct values, so a read that stored some fields before it failed would show.
        TimeSpan kept(5, 1, 2, 3);
        EXPECT_FALSE(kept.read(stream));
        // The refusal also marks the stream as failed, so a caller reading more from it can
        // notice.
        EXPECT_TRUE(stream.hasFailed());
        expectSpan(kept, 5, 1, 2, 3);
    }

    BitStream shortStream;
    // The stream ends after the days, and that 1 must not reach kept.
    shortStream.writeInt(32, 1);
    shortStream.rewind();
    TimeSpan kept(5, 1, 2, 3);
    EXPECT_FALSE(kept.read(shortStream));
    expectSpan(kept, 5, 1, 2, 3);
}
