#include "core/Tokenizer.h"

#include "core/NumericUtil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
bool isQuote(unsigned c)
{
    return c == 0x22 || c == 0x93 || c == 0x94;
}

bool isBlank(unsigned c)
{
    return c == 0x20 || c == 0x09;
}

bool isLineEnd(unsigned c)
{
    return c == 0x0A || c == 0x0D;
}

// The bytes that end the run of a word and of a quoted string in 8-bit text, as the scan below
// treats them: one look-up per byte in the runs that make up most of a text.
constexpr uint8_t endsWord = 1;   // blanks, line ends, the slash that may open a comment
constexpr uint8_t endsQuoted = 2; // quote marks, the backslash of an escaped quote, line ends
struct RunEnds
{
    uint8_t of[256] = {};
    constexpr RunEnds()
    {
        for (unsigned c : {0x20u, 0x09u, 0x0Au, 0x0Du, unsigned('/')})
            of[c] |= endsWord;
        for (unsigned c : {0x22u, 0x93u, 0x94u, unsigned('\\'), 0x0Au, 0x0Du})
            of[c] |= endsQuoted;
    }
};
constexpr RunEnds runEnds;

int32_t clampLength(size_t length)
{
    const auto most = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(length < most ? length : most);
}

// The next token converted; `out` keeps its value when there is no token.
template <typename Value, typename Convert>
bool readConverted(Tokenizer& tokenizer, bool crossLines, Value& out, Convert convert)
{
    std::string token;
    if (!tokenizer.nextToken(token, crossLines))
        return false;
    out = convert(token);
    return true;
}
}

Tokenizer::Tokenizer(const char* text, size_t length)
    : begin_(reinterpret_cast<const uint8_t*>(text)), position_(begin_), length_(clampLength(length))
{
}

Tokenizer::Tokenizer(std::string_view text) : Tokenizer(text.data(), text.size())
{
}

Tokenizer Tokenizer::overFile(const char* bytes, size_t count)
{
    if (count >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE)
    {
        Tokenizer tokenizer(bytes + 2, count - 2);
        tokenizer.wide_ = true;
        return tokenizer;
    }
    return Tokenizer(bytes, count);
}

bool Tokenizer::endedAt(size_t at) const
{
    const auto length = static_cast<size_t>(length_);
    return wide_ ? at + 1 >= length : at >= length;
}

bool Tokenizer::atEnd() const
{
    return begin_ == nullptr || position_ == nullptr || endedAt(offset());
}

int32_t Tokenizer::lineNumber() const
{
    if (begin_ == nullptr || position_ == nullptr)
        return 0;
    const size_t step = wide_ ? 2 : 1;
    const size_t end = std::min(offset(), static_cast<size_t>(length_));
    int32_t line = 1;
    for (size_t at = 0; at + step <= end; at += step)
        if (unitAt(at) == '\n')
            ++line;
    return line;
}

unsigned Tokenizer::unitAt(size_t at) const
{
    if (!wide_)
        return begin_[at];
    const unsigned first = begin_[at];
    const unsigned second = begin_[at + 1];
    return bigEndian_ ? (first << 8) | second : first | (second << 8);
}

bool Tokenizer::scanRange(bool crossLines, size_t& start, size_t& end, bool& sawQuote)
{
    return wide_ ? scanUnits<true>(crossLines, start, end, sawQuote) : scanUnits<false>(crossLines, start, end, sawQuote);
}

template <bool Wide>
bool Tokenizer::scanUnits(bool crossLines, size_t& start, size_t& end, bool& sawQuote)
{
    // A string left open by the previous read is still a quoted string.
    sawQuote = inQuote_;
    if (atEnd())
        return false;

    constexpr size_t u = Wide ? 2 : 1;
    const size_t length = static_cast<size_t>(length_);
    auto ended = [length](size_t position) { return Wide ? position + 1 >= length : position >= length; };
    auto unit = [this](size_t position) -> unsigned { return Wide ? unitAt(position) : begin_[position]; };
    size_t at = offset();
    start = end = at;
    bool started = false;
    bool lineComment = false;
    // An empty token counts only when this scan met a quote mark ("" in the text). A string left
    // open at a line end, read again without crossing lines, must not yield empty tokens for
    // ever: the scan that stops at that line end found nothing.
    bool quoteMarkMet = false;

    while (!ended(at))
    {
        const unsigned c = unit(at);

        if (!lineComment && !inBlockComment_ && !inQuote_ && c == '/' && !ended(at + u))
        {
            const unsigned next = unit(at + u);
            if (next == '/' || next == '*')
            {
                // A comment right after a word ends the word; the next scan meets the comment.
                if (started)
                    break;
                lineComment = next == '/';
                inBlockComment_ = next == '*';
                blockOpenedAt_ = at;
            }
        }

        if (inQuote_ && c == '\\' && !ended(at + u) && isQuote(unit(at + u)))
        {
            started = true;
            at += 2 * u;
            end = at;
            continue;
        }

        if (isLineEnd(c))
        {
            if (!crossLines || started)
                break;
            lineComment = false;
            at += u;
            start = end = at;
            continue;
        }

        if (lineComment)
        {
            if constexpr (!Wide)
            {
                // The rest of the line at once: nothing in a line comment counts.
                const void* lineEnd = std::memchr(begin_ + at, '\n', length - at);
                const size_t stop = lineEnd ? static_cast<size_t>(static_cast<const uint8_t*>(lineEnd) - begin_) : length;
                const void* carriage = std::memchr(begin_ + at, '\r', stop - at);
                at = carriage ? static_cast<size_t>(static_cast<const uint8_t*>(carriage) - begin_) : stop;
                start = end = at;
                continue;
            }
            at += u;
            start = end = at;
            continue;
        }

        if (inBlockComment_)
        {
            // The star of the opening "/*" never closes the comment ("/*/" stays open).
            if (c == '/' && at >= blockOpenedAt_ + 3 * u && unit(at - u) == '*')
                inBlockComment_ = false;
            at += u;
            start = end = at;
            continue;
        }

        if (isQuote(c))
        {
            if (inQuote_)
            {
                inQuote_ = false;
                quoteMarkMet = true;
                at += u;
                break;
            }
            if (!started)
            {
                inQuote_ = true;
                sawQuote = true;
                quoteMarkMet = true;
                at += u;
                start = end = at;
                continue;
            }
            // A quote inside a word is an ordinary character of that word.
        }

        if (inQuote_ || !isBlank(c))
        {
            started = true;
            at += u;
            if constexpr (!Wide)
            {
                // The rest of a word, or of a quoted string, at once: up to the first byte the
                // loop above would treat otherwise.
                const uint8_t stop = inQuote_ ? endsQuoted : endsWord;
                while (at < length && (runEnds.of[begin_[at]] & stop) == 0)
                    ++at;
            }
            end = at;
            continue;
        }

        if (started)
        {
            at += u;
            break;
        }
        at += u;
        if constexpr (!Wide)
            while (at < length && isBlank(begin_[at]))
                ++at;
        start = end = at;
    }

    position_ = begin_ + at;
    if (start == end)
        return quoteMarkMet;
    return true;
}

template <typename String>
void Tokenizer::copyRange(String& out, size_t start, size_t end, bool sawQuote) const
{
    const size_t u = wide_ ? 2 : 1;
    out.clear();
    out.reserve((end - start) / u);
    for (size_t at = start; at < end; at += u)
    {
        const unsigned c = unitAt(at);
        if (sawQuote && c == '\\' && at + u < end && isQuote(unitAt(at + u)))
            continue;
        out.push_back(static_cast<typename String::value_type>(c));
    }
}

template <typename String>
bool Tokenizer::scanInto(String& out, bool crossLines)
{
    out.clear();
    size_t start = 0;
    size_t end = 0;
    bool sawQuote = false;
    if (!scanRange(crossLines, start, end, sawQuote))
        return false;
    copyRange(out, start, end, sawQuote);
    return true;
}

bool Tokenizer::scanToken(WideString& out, bool crossLines)
{
    return scanInto(out, crossLines);
}

bool Tokenizer::nextToken(std::string& out, bool crossLines)
{
    // Narrowing keeps each unit's low byte.
    return scanInto(out, crossLines);
}

bool Tokenizer::nextTokenView(std::string_view& out, std::string& scratch, bool crossLines)
{
    size_t start = 0;
    size_t end = 0;
    bool sawQuote = false;
    if (!scanRange(crossLines, start, end, sawQuote))
    {
        out = std::string_view();
        return false;
    }
    // Only a quoted token can hold an escaped quote, whose backslash the token leaves out.
    const char* first = reinterpret_cast<const char*>(begin_) + start;
    if (!wide_ && (!sawQuote || std::memchr(first, '\\', end - start) == nullptr))
    {
        out = std::string_view(first, end - start);
        return true;
    }
    copyRange(scratch, start, end, sawQuote);
    out = scratch;
    return true;
}

std::string Tokenizer::readString(bool crossLines)
{
    std::string token;
    nextToken(token, crossLines);
    return token;
}

WideString Tokenizer::readWideString()
{
    WideString token;
    scanToken(token, false);
    return token;
}

bool Tokenizer::expectToken(std::string_view word)
{
    std::string token;
    return nextToken(token, true) && equalsNoCase(token, word);
}

bool Tokenizer::readFloat(bool crossLines, float& out)
{
    return readConverted(*this, crossLines, out, [](const std::string& token) {
        return parseFloatText(token);
    });
}

bool Tokenizer::readInt(bool crossLines, int& out)
{
    return readConverted(*this, crossLines, out, [](const std::string& token) { return toInt(token); });
}

bool Tokenizer::readBool(bool& out)
{
    return readConverted(*this, false, out, [](const std::string& token) { return toInt(token) != 0; });
}

float Tokenizer::getFloat(bool crossLines)
{
    float value = 0.0f;
    readFloat(crossLines, value);
    return value;
}

// A pair follows its key on the same line, so a short line must not take the next line's key.
Vector2 Tokenizer::readVector2()
{
    Vector2 v;
    v.x = getFloat(false);
    v.y = getFloat(false);
    return v;
}

int Tokenizer::getInt(bool crossLines)
{
    int value = 0;
    readInt(crossLines, value);
    return value;
}

bool Tokenizer::getBool()
{
    bool value = false;
    readBool(value);
    return value;
}
