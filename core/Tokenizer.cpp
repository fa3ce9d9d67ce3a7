#include "core/Tokenizer.h"

#include "core/NumericUtil.h"

#include <cstdlib>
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
    // A string left open by the previous read is still a quoted string.
    sawQuote = inQuote_;
    if (atEnd())
        return false;

    const size_t u = wide_ ? 2 : 1;
    size_t at = offset();
    start = end = at;
    bool started = false;
    bool lineComment = false;
    // An empty token counts only when this scan met a quote mark ("" in the text). A string left
    // open at a line end, read again without crossing lines, must not yield empty tokens for
    // ever: the scan that stops at that line end found nothing.
    bool quoteMarkMet = false;

    while (!endedAt(at))
    {
        const unsigned c = unitAt(at);

        if (!lineComment && !inBlockComment_ && !inQuote_ && c == '/' && !endedAt(at + u))
        {
            const unsigned next = unitAt(at + u);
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

        if (inQuote_ && c == '\\' && !endedAt(at + u) && isQuote(unitAt(at + u)))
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
            at += u;
            start = end = at;
            continue;
        }

        if (inBlockComment_)
        {
            // The star of the opening "/*" never closes the comment ("/*/" stays open).
            if (c == '/' && at >= blockOpenedAt_ + 3 * u && unitAt(at - u) == '*')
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
            end = at;
            continue;
        }

        if (started)
        {
            at += u;
            break;
        }
        at += u;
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
