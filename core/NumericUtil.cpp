#include "core/NumericUtil.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace
{
// The float-to-int conversion is undefined outside the int range; every rounding helper ends here.
int32_t saturateToInt(float whole)
{
    if (std::isnan(whole))
        return 0;
    // 2^31 is exact in float; anything at or above it does not fit.
    if (whole >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (whole < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

// The "C" locale, made once: its decimal point is '.' whatever the environment says.
locale_t numericLocale()
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

int32_t signedByte(char c)
{
    return static_cast<int32_t>(static_cast<signed char>(c));
}
}

std::string formatFixed(double x, int decimals)
{
    // to_chars never consults the locale; its fixed form rounds as printf's does.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed,
                                      decimals < 0 ? 0 : decimals);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

int32_t decimalsToShow(float value, int32_t fallback)
{
    const float v = std::fabs(value);
    if (v > 1.0f)
        return 1;
    float step = 1.0f;
    for (int32_t decimals = 1; decimals <= 3; ++decimals)
    {
        step *= 0.1f;
        if (step < v)
            return decimals;
    }
    return fallback;
}

int32_t truncateToInt(float x)
{
    return saturateToInt(x);
}

int32_t clampToInt(int64_t x)
{
    if (x > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (x < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

float parseFloatText(const std::string& text)
{
    return strtof_l(text.c_str(), nullptr, numericLocale());
}

double parseDoubleText(const std::string& text)
{
    return strtod_l(text.c_str(), nullptr, numericLocale());
}

int32_t roundToInt(float x)
{
    return saturateToInt(std::floor(x + 0.5f));
}

int32_t floorToInt(float x)
{
    return saturateToInt(std::floor(x));
}

int32_t ceilToInt(float x)
{
    return saturateToInt(std::ceil(x));
}

float fractionPart(float x)
{
    return x - std::trunc(x);
}

bool nearlyEqual(float a, float b, float tolerance)
{
    return a > b - tolerance && a < b + tolerance;
}

float powInt(float x, int32_t n)
{
    // Work on the magnitude in 64 bits so that the most negative n has one too.
    uint64_t exponent = n < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(n)) : static_cast<uint64_t>(n);
    float result = 1.0f;
    float base = x;
    while (exponent != 0)
    {
        if (exponent & 1u)
            result *= base;
        exponent >>= 1;
        if (exponent != 0)
            base *= base;
    }
    return n < 0 ? 1.0f / result : result;
}

int32_t sumChars(std::string_view text)
{
    uint32_t sum = 0; // unsigned so that a very long text wraps instead of overflowing
    for (char c : text)
        sum += static_cast<uint32_t>(signedByte(c));
    return static_cast<int32_t>(sum);
}

int32_t hashNoCase(std::string_view text)
{
    uint32_t sum = 0;
    for (char c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        sum += static_cast<uint32_t>(signedByte(c));
    }
    return static_cast<int32_t>(sum);
}

uint32_t packField16(uint32_t word, int32_t value, int32_t shift)
{
    if (shift < 0 || shift > 31)
        return word;
    const uint32_t mask = static_cast<uint32_t>(powInt(2.0f, 16)) - 1u;
    return word | ((static_cast<uint32_t>(value) & mask) << shift);
}

uint32_t unpackField16(uint32_t word, int32_t shift)
{
    if (shift < 0 || shift > 31)
        return 0;
    return (word >> shift) & 0xFFFFu;
}

float normaliseBetween(float low, float high, float value)
{
    if (value <= low || high - low <= 0.0f)
        return 0.0f;
    if (value >= high)
        return 1.0f;
    return (value - low) / (high - low);
}
