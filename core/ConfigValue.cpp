#include "core/ConfigValue.h"

#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystemBase.h"

namespace
{
bool isQuoteByte(unsigned char c)
{
    return c == '"' || c == 0x93 || c == 0x94;
}

bool isLineEndByte(unsigned char c)
{
    return c == '\n' || c == '\r';
}

// A bare word reads back as itself unless a blank splits it, a quote opens a string, a comment
// starts in it or a line end cuts it. The empty value is bare too: the line ends after the name.
bool canBeBare(std::string_view value)
{
    for (const unsigned char c : value)
        if (c == ' ' || c == '\t' || isQuoteByte(c) || isLineEndByte(c))
            return false;
    return value.find("//") == std::string_view::npos && value.find("/*") == std::string_view::npos;
}

// Inside quotes only a line end, or a backslash right before the closing quote, reads back wrong.
bool canBeQuoted(std::string_view value)
{
    for (const unsigned char c : value)
        if (isLineEndByte(c))
            return false;
    return value.empty() || value.back() != '\\';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

bool configTokenNeedsEscapes(std::string_view value, bool alwaysQuote)
{
    return !(!alwaysQuote && canBeBare(value)) && !canBeQuoted(value);
}

void appendConfigToken(std::string& out, std::string_view value, bool alwaysQuote, bool escapedLine)
{
    if (escapedLine)
    {
        // Every token of an escaped line is decoded, so each is written escaped. No quote
        // character and no backslash before one remains: the token reads back as written.
        out += '"';
        for (const unsigned char c : value)
        {
            if (c == '\\' || isQuoteByte(c) || isLineEndByte(c))
                appendFormat(out, "\\x%02x", c);
            else
                out += static_cast<char>(c);
        }
        out += '"';
        return;
    }
    if (!alwaysQuote && canBeBare(value))
    {
        out += value;
        return;
    }
    out += '"';
    for (const unsigned char c : value)
    {
        if (isQuoteByte(c))
            out += '\\';
        out += static_cast<char>(c);
    }
    out += '"';
}

std::string decodeConfigToken(std::string_view token)
{
    std::string out;
    out.reserve(token.size());
    for (size_t i = 0; i < token.size(); ++i)
    {
        if (token[i] == '\\' && i + 3 < token.size() && token[i + 1] == 'x')
        {
            const int high = hexDigit(token[i + 2]);
            const int low = hexDigit(token[i + 3]);
            if (high >= 0 && low >= 0)
            {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += token[i];
    }
    return out;
}

std::string configVariableLine(std::string_view name, std::string_view value)
{
    const bool escaped = configTokenNeedsEscapes(name, false) || configTokenNeedsEscapes(value, false);
    std::string line;
    appendConfigToken(line, name, false, escaped);
    line += ' ';
    appendConfigToken(line, value, false, escaped);
    if (escaped)
    {
        line += ' ';
        line += configEscapedWord;
    }
    line += '\n';
    return line;
}

std::string configBindingLine(std::string_view action, std::string_view keyText, int padButton)
{
    // An empty action written bare would vanish and the key text would read as the action.
    const bool quoteAction = action.empty();
    const bool escaped = configTokenNeedsEscapes(action, quoteAction) || configTokenNeedsEscapes(keyText, true);
    std::string line = "VirtualKey ";
    appendConfigToken(line, action, quoteAction, escaped);
    line += ' ';
    appendConfigToken(line, keyText, true, escaped);
    appendFormat(line, " %d", padButton);
    if (escaped)
    {
        line += ' ';
        line += configEscapedWord;
    }
    line += '\n';
    return line;
}

bool skipRestOfConfigLine(Tokenizer& tokenizer)
{
    bool escaped = false;
    std::string word;
    while (UserVarSystemBase::nextWordOnLine(tokenizer, word))
        escaped = escaped || equalsNoCase(word, configEscapedWord);
    return escaped;
}
