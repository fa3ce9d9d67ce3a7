/*
 * Holds a setting as text together with its integer and float forms. The three setters follow one
 * path: they return early when nothing changes, update all three forms, then call changed, which
 * raises the flags, may rewrite user.cfg through the owner and records the first value as default.
 */
#include "core/UserVar.h"

#include "core/UserVarSystemBase.h"

#include "core/NumericUtil.h"
#include "core/StringUtil.h"

#include <charconv>

UserVar::UserVar(UserVarSystemBase* owner, const std::string& name) : name(name), owner(owner)
{
}

int UserVar::parseInt(const std::string& text)
{
    return toInt(text);
}

float UserVar::parseFloat(const std::string& text)
{
    return static_cast<float>(parseDoubleText(text));
}

void UserVar::setString(const std::string& text, bool doNotSave)
{
    // Equal text counts as no change, so no flag is raised and user.cfg is not rewritten.
    if (text == value)
        return;
    value = text;
    floatValue = parseFloat(value);
    intValue.store(parseInt(value), std::memory_order_relaxed);
    changed(doNotSave);
}

void UserVar::setInt(int newValue)
{
    // The empty test lets a first setInt(0) through, although the cached integer already is 0.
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
    // to_chars writes no terminator, so result.ptr marks the end; 0.5 becomes "0.500000".
    value.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
    intValue.store(truncateToInt(newValue), std::memory_order_relaxed);
    changed(false);
}

void UserVar::changed(bool doNotSave)
{
    assigned = true;
    changedFlag = true;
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
