/*
 * Formats, compares, searches, splits and converts text held as narrow bytes or 16-bit units. The
 * printf-style functions all build their text in formatStringV, and the case-blind comparisons
 * rest on compareLowered, while containsNoCase searches lower-cased copies. Replacing and
 * unescaping are templates shared by both widths. Searches report positions as int, with -1 for
 * not found. Conversion between widths is byte for unit, except for marked UTF-16 input in
 * bytesToWide.
 */
#include "core/StringUtil.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace
{
// Without the cast, bytes above 127 could reach std::tolower as negative values, which is
// undefined behaviour.
int stringUtilLowerByte(char c)
{
    return std::tolower(static_cast<unsigned char>(c));
}

// The C library's case-blind comparison over counted texts: lower-cased bytes, then length.
int compareLowered(std::string_view left, std::string_view right)
{
    const size_t common = left.size() < right.size() ? left.size() : right.size();
    for (size_t i = 0; i < common; ++i)
    {
        const int difference = stringUtilLowerByte(left[i]) - stringUtilLowerByte(right[i]);
        if (difference != 0)
            return difference;
    }
    if (left.size() == right.size())
        return 0;
    // The longer text's next byte decides: "ab" against "abc" gives -99, the negated 'c'. A zero
    // byte there gives 0 although the lengths differ.
    return left.size() < right.size() ? -stringUtilLowerByte(right[common]) : stringUtilLowerByte(left[common]);
}

int positionOf(size_t found)
{
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

template <typename String>
void replaceAllIn(String& s, std::basic_string_view<typename String::value_type> from,
                  std::basic_string_view<typename String::value_type> to)
{
    // An empty from is found at every position, so the loops below would never end.
    if (from.empty())
        return;
    if (to.find(from) != std::basic_string_view<typename String::value_type>::npos)
    {
        // Searching from the start again would find the replacement itself forever.
        size_t at = s.find(from);
        while (at != String::npos)
        {
            s.replace(at, from.size(), to);
            at = s.find(from, at + to.size());
        }
        return;
    }
    // Starting over each time also catches matches that a replacement creates: removing "ab" from
    // "aabb" leaves "ab", then nothing.
    size_t at = s.find(from);
    while (at != String::npos)
    {
        s.replace(at, from.size(), to);
        at = s.find(from);
    }
}

template <typename String>
void unescapeNewlinesIn(String& s)
{
    // Compacts in place: write never passes read, since two characters become one. A backslash
    // before anything but n, or at the end, is kept.
    size_t write = 0;
    for (size_t read = 0; read < s.size(); ++read)
    {
        if (s[read] == '\\' && read + 1 < s.size() && s[read + 1] == 'n')
        {
            s[write++] = '\n';
            ++read;
        }
        else
            s[write++] = s[read];
    }
    s.resize(write);
}
}

std::string formatStringV(const char* format, va_list args)
{
    // Most texts fit the stack buffer and are formatted once; a longer one a second time, whole.
    char buffer[1024];
    // The first vsnprintf uses up its va_list, so it gets a copy and args stays fresh for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (needed <= 0)
        return std::string();
    // needed excludes the terminator: 1023 characters still fit, 1024 take the second pass.
    if (needed < static_cast<int>(sizeof buffer))
        return std::string(buffer, static_cast<size_t>(needed));
    std::string text(static_cast<size_t>(needed), '\0');
    // The string's own terminator slot takes vsnprintf's zero.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string formatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    return text;
}

// The text is finished before out changes, so out's own characters may be among the arguments.
void formatInto(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    out = formatStringV(format, args);
    va_end(args);
}

void appendFormat(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    out += formatStringV(format, args);
    va_end(args);
}

void prependFormat(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    out.insert(0, formatStringV(format, args));
    va_end(args);
}

// Formats as narrow text first, so %s takes char strings; each byte then becomes one unit.
WideString formatWide(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatStringV(format, args);
    va_end(args);
    return narrowToWide(text);
}

// The operands go in swapped, so the sign is reversed: "a" against "b" gives 1, while
// compareNoCaseCStr gives -1.
int compareNoCase(std::string_view a, std::string_view b)
{
    return compareLowered(b, a);
}

int compareNoCaseCStr(std::string_view a, const char* text)
{
    return compareLowered(a, text ? std::string_view(text) : std::string_view());
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && compareLowered(a, b) == 0;
}

int findText(std::string_view s, std::string_view part)
{
    return positionOf(s.find(part));
}

int findLast(std::string_view s, std::string_view part)
{
    return positionOf(s.rfind(part));
}

bool containsNoCase(std::string_view s, std::string_view part)
{
    std::string lowerS(s);
    std::string lowerPart(part);
    toLower(lowerS);
    toLower(lowerPart);
    return lowerS.find(lowerPart) != std::string::npos;
}

// Looks only at the start: "12abc" and "-5" pass, "-" and ".5" do not.
bool isNumber(std::string_view s)
{
    if (s.empty())
        return false;
    if (std::isdigit(static_cast<unsigned char>(s[0])))
        return true;
    return s.size() >= 2 && (s[0] == '-' || s[0] == '+') && std::isdigit(static_cast<unsigned char>(s[1]));
}

int toInt(std::string_view s)
{
    // strtol needs a terminator, which a view need not have. It stops at the first non-digit, so
    // "12abc" gives 12 and "abc" gives 0.
    const std::string text(s);
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string leftPart(int count, std::string_view s)
{
    if (count <= 0)
        return std::string();
    return std::string(s.substr(0, static_cast<size_t>(count)));
}

// A missing part gives an empty string, as does a part at the very start; splitAt instead keeps
// the whole text in before.
std::string textBefore(std::string_view s, std::string_view part)
{
    const size_t at = s.find(part);
    if (at == std::string_view::npos)
        return std::string();
    return std::string(s.substr(0, at));
}

std::string substringFrom(std::string_view s, int position)
{
    if (position < 0 || static_cast<size_t>(position) >= s.size())
        return std::string();
    return std::string(s.substr(static_cast<size_t>(position)));
}

// Splits at the first separator only: "a=b=c" at "=" gives "a" and "b=c".
void splitAt(std::string_view s, std::string_view separator, std::string& before, std::string& after)
{
    // Built aside first: before or after may be the very string s views.
    const size_t at = s.find(separator);
    std::string head;
    std::string tail;
    if (at == std::string_view::npos)
        head.assign(s);
    else
    {
        head.assign(s.substr(0, at));
        tail.assign(s.substr(at + separator.size()));
    }
    before = std::move(head);
    after = std::move(tail);
}

void prependString(std::string& s, std::string_view front)
{
    s.insert(0, front);
}

void replaceChar(std::string& s, char from, char to)
{
    for (char& c : s)
        if (c == from)
            c = to;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to)
{
    replaceAllIn(s, from, to);
}

// A negative position counts as 0, and one past the end changes nothing. Bytes are converted
// singly, by the C locale.
void toLower(std::string& s, int position)
{
    for (size_t i = position > 0 ? static_cast<size_t>(position) : 0; i < s.size(); ++i)
        s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
}

void toUpper(std::string& s, int position)
{
    for (size_t i = position > 0 ? static_cast<size_t>(position) : 0; i < s.size(); ++i)
        s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
}

void unescapeNewlines(std::string& s)
{
    unescapeNewlinesIn(s);
}

void narrowToWide(WideString& out, const char* bytes, size_t count)
{
    out.resize(count);
    // Through unsigned char, so byte 0xE9 becomes 0x00E9; a signed char would extend to 0xFFE9.
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
}

WideString narrowToWide(std::string_view s)
{
    WideString out;
    narrowToWide(out, s.data(), s.size());
    return out;
}

void bytesToWide(WideString& out, const char* bytes, size_t count)
{
    if (count > 1 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    {
        // The FF FE mark takes one unit and an odd last byte is dropped: 7 bytes give 3 - 1 = 2
        // units.
        const size_t units = count / 2 - 1;
        out.resize(units);
        for (size_t i = 0; i < units; ++i)
        {
            const auto low = static_cast<unsigned char>(bytes[2 + 2 * i]);
            const auto high = static_cast<unsigned char>(bytes[3 + 2 * i]);
            out[i] = static_cast<char16_t>(low | (high << 8));
        }
        return;
    }
    narrowToWide(out, bytes, count);
}

void wideToNarrow(std::string& out, std::u16string_view wide)
{
    out.resize(wide.size());
    // Keeps only the low byte: units up to 0xFF survive a round trip with narrowToWide, but 0x20AC
    // becomes 0xAC.
    for (size_t i = 0; i < wide.size(); ++i)
        out[i] = static_cast<char>(wide[i] & 0xFF);
}

std::string wideToNarrow(std::u16string_view wide)
{
    std::string out;
    wideToNarrow(out, wide);
    return out;
}

int findWide(std::u16string_view s, std::u16string_view part)
{
    return positionOf(s.find(part));
}

void replaceAllWide(WideString& s, std::u16string_view from, std::u16string_view to)
{
    replaceAllIn(s, from, to);
}

void unescapeNewlinesWide(WideString& s)
{
    unescapeNewlinesIn(s);
}
