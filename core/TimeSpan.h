// A span of game time: days, hours, minutes and float seconds kept normalised (hours 0..23,
// minutes 0..59, 0 <= seconds < 60; days may be negative after a subtraction). A plain value: the
// game and level clocks, deadlines and the duration texts shown to the player use it.
#pragma once

#include <cstdint>
#include <string>

class BitStream;

class TimeSpan
{
public:
    TimeSpan() = default;
    TimeSpan(int32_t days, int32_t hours, int32_t minutes, float seconds)
        : days(days), hours(hours), minutes(minutes), seconds(seconds)
    {
    }

    // A span of minutes and seconds (days and hours 0), normalised.
    static TimeSpan fromMinutesSeconds(int32_t minutes, float seconds);

    // Replaces the seconds, then normalises.
    void setSeconds(float value);
    // A normalised copy with seconds added (negative values subtract).
    TimeSpan addSeconds(float value) const;
    // other - this, field by field, normalised.
    TimeSpan difference(const TimeSpan& other) const;
    // Carries overflowing fields upwards and borrows for negative ones. NaN seconds count as 0;
    // a span beyond the 32-bit days (infinite seconds included) stays at that end.
    void normalize();

    // Compare days, then hours, minutes and seconds; the first difference decides.
    static bool isLess(const TimeSpan& a, const TimeSpan& b);
    static bool isGreater(const TimeSpan& a, const TimeSpan& b);
    static bool isLessOrEqual(const TimeSpan& a, const TimeSpan& b);

    float totalSeconds() const;

    // Days, hours and minutes as 32-bit signed integers, then the seconds as a float.
    void write(BitStream& stream) const;
    // Reads what write wrote. A short stream or a span that is not normalised (hours, minutes or
    // seconds out of range, seconds not a number) marks the stream failed and leaves this span
    // unchanged; false then.
    bool read(BitStream& stream);

    // Clock style "m:ss", "h:mm:ss" or "d:hh:mm:ss" (the seconds shown as 0 once limit > 0 is
    // reached); word style a count of seconds or minutes with the translation tokens
    // $$Second$$, $$Seconds$$, $$Minute$$ or $$Minutes$$, whole when within tolerance of a whole.
    std::string format(bool clockStyle, float tolerance, float limit) const;

private:
    // The normalised span of fields that may lie beyond 32 bits while they are carried.
    static TimeSpan normalized(int64_t days, int64_t hours, int64_t minutes, float seconds);

public:

    int32_t days = 0;    // may be negative after a subtraction
    int32_t hours = 0;   // 0..23 when normalised
    int32_t minutes = 0; // 0..59 when normalised
    float seconds = 0;   // 0 <= seconds < 60 when normalised
};

// max(seconds, 0) seconds as a normalised span, formatted as TimeSpan::format does.
std::string formatDuration(float seconds, bool clockStyle, float tolerance, float limit);
// The short form "1$$DaysAbrev$$ 2$$HoursAbrev$$ 3$$MinutesAbrev$$ 4$$SecondsAbrev$$" of days plus
// milliseconds, each part only when positive; "" for nothing.
std::string formatShortDuration(int32_t days, uint32_t milliseconds);
