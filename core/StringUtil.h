// Free helpers over the program's two string kinds: narrow strings (bytes: data, keys, file
// names, log lines) and wide strings (UTF-16 units: displayed text). No code page is ever
// interpreted here; widening copies bytes into units and narrowing keeps the low byte.
// Stateless; safe on any thread.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

// Displayed text: 16-bit units.
using WideString = std::u16string;

// Formatting with printf rules. The result is sized from the formatted length, so nothing is cut.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list args);
void formatInto(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void prependFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
WideString formatWide(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Comparison and search. compareNoCase orders b relative to a (positive when b sorts after a);
// compareNoCaseCStr orders a relative to text. Both follow the C library's case-blind rules.
int compareNoCase(std::string_view a, std::string_view b);
int compareNoCaseCStr(std::string_view a, const char* text);
bool equalsNoCase(std::string_view a, std::string_view b);
int findText(std::string_view s, std::string_view part);
int findLast(std::string_view s, std::string_view part);
bool containsNoCase(std::string_view s, std::string_view part);
bool isNumber(std::string_view s);
// atoi, except that values beyond the int range saturate instead of wrapping.
int toInt(std::string_view s);

// Cutting and building. Positions are 0-based; -1 means no position.
std::string leftPart(int count, std::string_view s);
std::string textBefore(std::string_view s, std::string_view part);
std::string substringFrom(std::string_view s, int position);
void splitAt(std::string_view s, std::string_view separator, std::string& before, std::string& after);
void prependString(std::string& s, std::string_view front);
void replaceChar(std::string& s, char from, char to);
// Replaces until from no longer occurs, searching from the start each time. When to contains
// from that would never end, so the text then gets one left-to-right pass instead.
void replaceAll(std::string& s, std::string_view from, std::string_view to);
void toLower(std::string& s, int position = 0);
void toUpper(std::string& s, int position = 0);
// The two characters backslash and n become a line end.
void unescapeNewlines(std::string& s);

// Wide text.
void narrowToWide(WideString& out, const char* bytes, size_t count);
WideString narrowToWide(std::string_view s);
// Text that begins with the bytes FF FE is UTF-16 little-endian; anything else is 8-bit.
void bytesToWide(WideString& out, const char* bytes, size_t count);
void wideToNarrow(std::string& out, std::u16string_view wide);
std::string wideToNarrow(std::u16string_view wide);
int findWide(std::u16string_view s, std::u16string_view part);
void replaceAllWide(WideString& s, std::u16string_view from, std::u16string_view to);
void unescapeNewlinesWide(WideString& s);
