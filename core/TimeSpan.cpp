#include "core/TimeSpan.h"

#include "core/BitStream.h"
#include "core/NumericUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

namespace
{
template <typename... Args>
std::string timeSpanPrint(const char* format, Args... args)
{
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Units to borrow so that value + units * size is no longer negative.
int64_t unitsToBorrow(int64_t value, int64_t size)
{
    return (-value + size - 1) / size;
}

// Where the spans end: days hold 32 bits, and a span past either end (infinite seconds, or a sum
// of days beyond the range) stays at that end rather than wrapping.
const TimeSpan longestSpan(std::numeric_limits<int32_t>::max(), 23, 59, std::nextafter(60.0f, 0.0f));
const TimeSpan mostNegativeSpan(std::numeric_limits<int32_t>::min(), 0, 0, 0.0f);

// Seconds from which a float no longer converts to a 64-bit count; no span is that long.
constexpr float beyondEverySpan = 9.0e18f;
}

TimeSpan TimeSpan::normalized(int64_t days, int64_t hours, int64_t minutes, float seconds)
{
    // Seconds may come from data or a division: NaN counts as none, and a count beyond any span
    // saturates instead of overflowing the conversion.
    if (std::isnan(seconds))
        seconds = 0.0f;
    if (seconds >= beyondEverySpan)
        return longestSpan;
    if (seconds <= -beyondEverySpan)
        return mostNegativeSpan;
    if (seconds >= 60)
    {
        const int64_t carried = int64_t(seconds) / 60;
        minutes += carried;
        seconds -= 60.0f * float(carried);
    }
    if (minutes > 59)
    {
        hours += minutes / 60;
        minutes %= 60;
    }
    if (hours > 23)
    {
        days += hours / 24;
        hours %= 24;
    }
    // Borrow as many units as a field lacks, so that subtracting more than a minute (or an hour,
    // or a day) still leaves a normalised span; within one unit this is a single borrow.
    if (seconds < 0)
    {
        const int64_t borrowed = int64_t(std::ceil(-seconds / 60.0f));
        minutes -= borrowed;
        seconds += 60.0f * float(borrowed);
    }
    if (minutes < 0)
    {
        const int64_t borrowed = unitsToBorrow(minutes, 60);
        hours -= borrowed;
        minutes += 60 * borrowed;
    }
    if (hours < 0)
    {
        const int64_t borrowed = unitsToBorrow(hours, 24);
        days -= borrowed;
        hours += 24 * borrowed;
    }
    if (days > std::numeric_limits<int32_t>::max())
        return longestSpan;
    if (days < std::numeric_limits<int32_t>::min())
        return mostNegativeSpan;
    return TimeSpan(int32_t(days), int32_t(hours), int32_t(minutes), seconds);
}

TimeSpan TimeSpan::fromMinutesSeconds(int32_t minutes, float seconds)
{
    TimeSpan span(0, 0, minutes, seconds);
    span.normalize();
    return span;
}

void TimeSpan::setSeconds(float value)
{
    seconds = value;
    normalize();
}

TimeSpan TimeSpan::addSeconds(float value) const
{
    TimeSpan span = *this;
    span.seconds += value;
    span.normalize();
    return span;
}

TimeSpan TimeSpan::difference(const TimeSpan& other) const
{
    // Field by field in 64 bits: the days of two far-apart spans differ by more than 32 bits hold.
    return normalized(int64_t(other.days) - days, int64_t(other.hours) - hours, int64_t(other.minutes) - minutes,
                      other.seconds - seconds);
}

void TimeSpan::normalize()
{
    *this = normalized(days, hours, minutes, seconds);
}

bool TimeSpan::isLess(const TimeSpan& a, const TimeSpan& b)
{
    return std::tie(a.days, a.hours, a.minutes, a.seconds) < std::tie(b.days, b.hours, b.minutes, b.seconds);
}

bool TimeSpan::isGreater(const TimeSpan& a, const TimeSpan& b)
{
    return isLess(b, a);
}

bool TimeSpan::isLessOrEqual(const TimeSpan& a, const TimeSpan& b)
{
    return !isLess(b, a);
}

float TimeSpan::totalSeconds() const
{
    const int64_t wholeMinutes = int64_t(days) * 1440 + int64_t(hours) * 60 + minutes;
    return float(wholeMinutes * 60) + seconds;
}

void TimeSpan::write(BitStream& stream) const
{
    stream.writeInt(32, days);
    stream.writeInt(32, hours);
    stream.writeInt(32, minutes);
    stream.writeFloat(seconds);
}

bool TimeSpan::read(BitStream& stream)
{
    TimeSpan span;
    span.days = stream.readInt(32);
    span.hours = stream.readInt(32);
    span.minutes = stream.readInt(32);
    span.seconds = stream.readFloat();
    if (stream.hasFailed())
        return false;
    const bool normalised = span.hours >= 0 && span.hours <= 23 && span.minutes >= 0 && span.minutes <= 59 &&
                            span.seconds >= 0 && span.seconds < 60; // false for not-a-number too
    if (!normalised)
    {
        stream.markFailed();
        return false;
    }
    *this = span;
    return true;
}

std::string TimeSpan::format(bool clockStyle, float tolerance, float limit) const
{
    if (clockStyle)
    {
        const float shown = limit > 0 && totalSeconds() >= limit ? 0.0f : seconds;
        const int wholeSeconds = floorToInt(shown);
        if (days < 1 && hours < 1)
            return timeSpanPrint("%2d:%02d", minutes, wholeSeconds);
        if (days < 1)
            return timeSpanPrint("%2d:%02d:%02d", hours, minutes, wholeSeconds);
        return timeSpanPrint("%2d:%02d:%02d:%02d", days, hours, minutes, wholeSeconds);
    }

    const float total = totalSeconds();
    const bool inSeconds = total < 60;
    const float count = inSeconds ? total : total / 60;
    if (1 - tolerance < count && count < 1 + tolerance)
        return timeSpanPrint(inSeconds ? "%.0f $$Second$$" : "%.0f $$Minute$$", double(count));
    if (count - std::floor(count) < tolerance)
        return timeSpanPrint(inSeconds ? "%.0f $$Seconds$$" : "%.0f $$Minutes$$", double(count));
    return timeSpanPrint(inSeconds ? "%.2f $$Seconds$$" : "%.1f $$Minutes$$", double(count));
}

std::string formatDuration(float seconds, bool clockStyle, float tolerance, float limit)
{
    TimeSpan span;
    span.setSeconds(std::max(seconds, 0.0f));
    return span.format(clockStyle, tolerance, limit);
}

std::string formatShortDuration(int32_t days, uint32_t milliseconds)
{
    // Split in integers: a float of all the seconds would lose the last ones of a long span.
    const uint32_t wholeTotal = milliseconds / 1000;
    TimeSpan span(int32_t(wholeTotal / 86400), int32_t(wholeTotal / 3600 % 24), int32_t(wholeTotal / 60 % 60),
                  float(wholeTotal % 60) + float(milliseconds % 1000) / 1000.0f);
    const int32_t allDays = int32_t(std::min<int64_t>(int64_t(days) + span.days, std::numeric_limits<int32_t>::max()));
    const int wholeSeconds = floorToInt(span.seconds);
    std::string text;
    if (allDays > 0)
        text += timeSpanPrint("%d$$DaysAbrev$$ ", allDays);
    if (span.hours > 0)
        text += timeSpanPrint("%d$$HoursAbrev$$ ", span.hours);
    if (span.minutes > 0)
        text += timeSpanPrint("%d$$MinutesAbrev$$ ", span.minutes);
    if (wholeSeconds > 0)
        text += timeSpanPrint("%d$$SecondsAbrev$$", wholeSeconds);
    return text;
}
