/*
 * Builds the tokens that the localisation object later replaces, and small pieces of grammar and
 * number text. For a token with parameters, paramBlockFormat turns a space-separated format into a
 * block, formatStringV fills in the values, and makeLocKeyFromParams sets key and block between
 * markers. ordinalSuffix and articleFor ask the localisation object whether the language wants
 * their endings, and apply the English rules when there is no such object.
 */
#include "core/LocalizationText.h"

#include "core/LocalizationSystem.h"
#include "core/StringUtil.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>

std::string makeLocKey(const std::string& key)
{
    return std::string(locTokenMarker) + key + std::string(locTokenMarker);
}

std::string makeLocKey(const std::string& key, const char* format, ...)
{
    std::string params;
    if (format)
    {
        va_list args;
        va_start(args, format);
        // The format is split into parameters before the values go in, so a space inside a value
        // does not split it: "%d %s" with 3 and "New York" gives "~<3@@New York@@>~".
        params = formatStringV(paramBlockFormat(format).c_str(), args);
        va_end(args);
    }
    return makeLocKeyFromParams(key, params);
}

std::string makeLocParams(const char* format, ...)
{
    if (!format)
        return std::string();
    va_list args;
    va_start(args, format);
    std::string params = formatStringV(paramBlockFormat(format).c_str(), args);
    va_end(args);
    return params;
}

// Turns "%d %s" into "~<%d@@%s@@>~". A space in the format always ends a parameter, so two in a
// row produce an empty one, and a conversion must not contain a space itself.
std::string paramBlockFormat(const std::string& format)
{
    std::string block(locParamsOpen);
    for (char c : format)
    {
        if (c == ' ')
            block += locParamEnd;
        else
            block += c;
    }
    block += locParamEnd;
    block += locParamsClose;
    return block;
}

std::string makeLocKeyFromParams(const std::string& key, const std::string& parameterBlock)
{
    return std::string(locTokenMarker) + key + parameterBlock + std::string(locTokenMarker);
}

std::string insertLocParams(const std::string& token, const std::string& parameterBlock)
{
    const size_t marker = locTokenMarker.size();
    // Accepts exactly one token with a non-empty key: the first marker after the opening one must
    // be the one at the end. "$$A$$ $$B$$" fails this and is returned unchanged.
    const bool isToken = token.size() > 2 * marker && token.compare(0, marker, locTokenMarker) == 0 &&
                         token.compare(token.size() - marker, marker, locTokenMarker) == 0 &&
                         token.find(locTokenMarker, marker) == token.size() - marker;
    const bool isBlock = parameterBlock.size() >= locParamsOpen.size() + locParamsClose.size() &&
                         parameterBlock.compare(0, locParamsOpen.size(), locParamsOpen) == 0;
    if (!isToken || !isBlock)
        return token;
    std::string body = token.substr(0, token.size() - marker);
    std::string added = parameterBlock;
    // "$$Key~<3@@>~$$" with "~<x@@>~" becomes "$$Key~<3@@x@@>~$$", so the added parameters are
    // numbered after the existing ones. Without a block of its own, the token takes the new one
    // whole.
    if (body.size() >= locParamsClose.size() &&
        body.compare(body.size() - locParamsClose.size(), locParamsClose.size(), locParamsClose) == 0)
    {
        // One block: the token's own parameters, then the new ones.
        body.resize(body.size() - locParamsClose.size());
        added.erase(0, locParamsOpen.size());
    }
    return body + added + std::string(locTokenMarker);
}

std::string stripLocMarkers(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text.compare(i, locTokenMarker.size(), locTokenMarker) == 0)
        {
            // Skips the second character of the marker, the loop's own step having the first. A
            // single "$" is kept.
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string ordinalSuffix(int n)
{
    if (g_localizationSystem && !g_localizationSystem->addsRankEndings())
        return std::string();
    // Widened first, because the absolute value of the most negative int does not fit an int.
    const int64_t value = std::llabs(static_cast<int64_t>(n));
    // Every number whose last two digits lie in 10..19 takes "th": 11th, 112th, 1013th.
    if ((value % 100) / 10 == 1)
        return "th";
    switch (value % 10)
    {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

std::string pluralSuffix(int n)
{
    // Just 1 counts as singular; 0 and -1 take the "s".
    return n == 1 ? std::string() : std::string("s");
}

std::string articleFor(const std::string& text)
{
    if (g_localizationSystem && !g_localizationSystem->addsAOrAn())
        return std::string();
    WideString translated;
    // The article depends on the word that is displayed, and a token would start with its marker,
    // so the text is translated before its first letter is looked at.
    if (g_localizationSystem)
        g_localizationSystem->translateToWide(text, translated);
    else
        translated = narrowToWide(text);
    if (translated.empty())
        return "a";
    switch (translated[0])
    {
    case u'a': case u'e': case u'i': case u'o': case u'u':
    case u'A': case u'E': case u'I': case u'O': case u'U':
        return "an";
    default:
        return "a";
    }
}

std::string possessiveSuffix(const std::string& text)
{
    if (text.empty())
        return std::string();
    return (text.back() == 's' || text.back() == 'S') ? "'" : "'s";
}

std::string formatIntWithSeparators(int n)
{
    if (n == 0)
        return "0";
    // Through 64 bits, so that the most negative int has an absolute value too.
    const int64_t wide = n;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string out = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // A comma goes in front of a digit when the digits left, itself included, are a multiple
        // of three. For 1234567 that is at i = 1 and i = 4, giving "1,234,567"; the test for i > 0
        // keeps 123 from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string formatFloatWithSeparators(float x)
{
    // Rounds to tenths: 1234.56 gives c = 12346 and d = 1234.6, which is written as "1,234" and
    // ".6".
    const float c = std::floor(x * 10.0f + 0.5f);
    const float d = c * 0.1f;
    // The cast drops the fraction towards zero, and the whole part has to fit an int.
    const int h = static_cast<int>(d);
    // A negative number that rounds to a whole part of 0 keeps its sign, as in "-0.0".
    std::string out = (h == 0 && x < 0.0f) ? "-" : "";
    out += formatIntWithSeparators(h);
    // The sign already stands in front of the whole part, so the tenth is taken without it: -2.5
    // gives "-2" and ".5".
    out += formatString(".%.0f", static_cast<double>(10.0f * std::fabs(d - static_cast<float>(h))));
    return out;
}

std::string romanNumeral(int n)
{
    static const char* const numerals[] = {"I",   "II",   "III",   "IV",  "V",   "VI",   "VII",
                                           "VIII", "IX",  "X",     "XI",  "XII", "XIII", "XIV",
                                           "XV",  "XVI",  "XVII", "XVIII", "XIX", "XX",  "XXI"};
    // The table covers 1 to 21, with n stored at n - 1.
    if (n < 1 || n > 21)
        return "?";
    return numerals[n - 1];
}
