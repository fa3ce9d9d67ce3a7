/*
 * Turns names into numbers by a linear scan in which a name's position is its value. The member
 * lookup and the free function share one comparison and one error line; init must come before
 * setValueName, since it sets which positions exist.
 */
#include "core/EnumTable.h"

#include "core/Log.h"

#include <string>

namespace
{
char lowerAscii(char c)
{
    // Bytes outside A to Z pass unchanged, whatever the locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

void reportUnknown(const char* enumerationName, std::string_view text)
{
    // A string_view need not end in a zero byte, which %s requires; the copy supplies one.
    const std::string shown(text);
    logPrint(LogError, "Unknown %s name %s\n", enumerationName, shown.c_str());
}
}

void EnumTable::init(std::string_view name, int count)
{
    name_.assign(name);
    // Cast straight to size_t, a negative count would ask for a huge list.
    valueNames_.assign(count > 0 ? static_cast<size_t>(count) : 0, std::string());
    defaultValue_ = 0;
}

void EnumTable::setValueName(int index, std::string_view text)
{
    if (index < 0 || index >= count())
        return;
    valueNames_[static_cast<size_t>(index)].assign(text);
}

int32_t EnumTable::findValue(std::string_view text) const
{
    // The lowest index wins among duplicates, and an empty text matches the first unnamed slot.
    for (size_t i = 0; i < valueNames_.size(); ++i)
        if (sameIgnoringAsciiCase(valueNames_[i], text))
            return static_cast<int32_t>(i);
    reportUnknown(name_.c_str(), text);
    return defaultValue_;
}

std::string EnumTable::valueName(int index) const
{
    if (index < 0 || index >= count())
        return std::string();
    return valueNames_[static_cast<size_t>(index)];
}

int32_t findEnumValue(const char* const* names, std::string_view text, int count, int32_t defaultValue,
                      const char* enumerationName, bool quiet)
{
    // A null entry compares as an empty name, because a string_view cannot be built from a null
    // pointer.
    for (int i = 0; i < count; ++i)
        if (sameIgnoringAsciiCase(names[i] ? std::string_view(names[i]) : std::string_view(), text))
            return i;
    if (!quiet)
        reportUnknown(enumerationName, text);
    return defaultValue;
}
