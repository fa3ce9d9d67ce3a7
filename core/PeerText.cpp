/*
 * Filters a peer's text byte by byte in one pass; both public functions share it and differ only
 * in whether quotes get a backslash.
 */
#include "core/PeerText.h"

namespace
{
bool isMarkupStart(unsigned char c)
{
    switch (c)
    {
    case '$':
    case '@':
    case '#':
    case '~':
    case '<':
    case '>':
    case '^':
    case '\\': return true;
    default: return false;
    }
}

bool isQuoteCharacter(unsigned char c)
{
    return c == '"' || c == 0x93 || c == 0x94;
}


std::string makeInert(std::string_view text, bool escapeQuotes)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text)
    {
        // Unsigned, because a negative plain char would pass the control-character test below and
        // drop each byte from 0x80 up.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            continue;
        if (escapeQuotes && isQuoteCharacter(u))
        {
            out += '\\';
            out += c;
            continue;
        }
        if (isMarkupStart(u))
        {
            // This tests the output, so control characters dropped earlier don't count: "$a"
            // becomes "^g001$^g001a".
            if (out.empty())
                out += InertTextCode;
            out += c;
            out += InertTextCode;
            continue;
        }
        out += c;
    }
    return out;
}
}

std::string escapePeerText(std::string_view text)
{
    return makeInert(text, true);
}

std::string inertPeerText(std::string_view text)
{
    return makeInert(text, false);
}
