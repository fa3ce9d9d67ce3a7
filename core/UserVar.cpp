#include "core/UserVar.h"

#include "core/UserVarSystemBase.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace
{
// Numbers in configuration files must read the same on every machine, whatever locale the
// user's environment names, so conversions use the "C" locale explicitly.
locale_t numericLocale()
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

// The float to int step of setFloat; values outside the int range (and NaN) would be undefined
// behaviour in a plain cast, so they saturate (NaN gives 0).
int truncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}
}

UserVar::UserVar(UserVarSystemBase* owner, const std::string& name) : name(name), owner(owner)
{
}

int UserVar::parseInt(const std::string& text)
{
    const long parsed = strtol_l(text.c_str(), nullptr, 10, numericLocale());
    if (parsed > INT_MAX)
        return INT_MAX;
    if (parsed < INT_MIN)
        return INT_MIN;
    return static_cast<int>(parsed);
}

float UserVar::parseFloat(const std::string& text)
{
    return static_cast<float>(strtod_l(text.c_str(), nullptr, numericLocale()));
}

void UserVar::setString(const std::string& text, bool doNotSave)
{
    if (text == value)
        return;
    value = text;
    floatValue = parseFloat(value);
    intValue.store(parseInt(value), std::memory_order_relaxed);
    changed(doNotSave);
}

void UserVar::setInt(int newValue)
{
    if (newValue == getInt() && !value.empty())
        return;
    intValue.store(newValue, std::memory_order_relaxed);
    value = std::to_string(newValue);
    floatValue = static_cast<float>(newValue);
    changed(false);
}

void UserVar::setFloat(float newValue)
{
    if (newValue == floatValue && !value.empty())
        return;
    floatValue = newValue;
    // "%f" of the C library, but without its locale's decimal point.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(newValue),
                                      std::chars_format::fixed, 6);
    value.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
    intValue.store(truncateToInt(newValue), std::memory_order_relaxed);
    changed(false);
}

void UserVar::changed(bool doNotSave)
{
    assigned = true;
    if (saved && !doNotSave && owner)
        owner->saveUserConfig();
    if (!defaultTaken)
    {
        defaultValue = value;
        defaultTaken = true;
    }
}

void UserVar::keepFileValue(const std::string& text)
{
    keptFromFile = true;
    keptValue = text;
}

std::string UserVar::displayValue() const
{
    return secret ? std::string("****") : value;
}
