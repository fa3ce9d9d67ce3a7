/*
 * Checks the text helpers: printf-style formatting, comparing and searching, number parsing,
 * cutting, replacing and conversion between narrow and wide text. The cases dwell on the edges
 * where callers could expect something else, such as the sign of a comparison, a separator that
 * isn't found, or an output that is also the input.
 */
#include "core/StringUtil.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringUtilTest, FormattingIsNeverCut)
{
    const std::string big(3000, 'q');
    // The result has 3002 characters and must come back whole, where a short fixed buffer would
    // cut it.
    EXPECT_EQ(formatString("%s|%d", big.c_str(), 7), big + "|7");

    std::string s = "old";
    formatInto(s, "%03d", 5);
    EXPECT_EQ(s, "005");
    appendFormat(s, "-%s", "tail");
    EXPECT_EQ(s, "005-tail");
    prependFormat(s, "%c:", 'x');
    EXPECT_EQ(s, "x:005-tail");
    EXPECT_EQ(formatString("%s", ""), "");
    // A byte above 0x7F widens by its unsigned value; with sign extension 0xE9 would become
    // 0xFFE9.
    EXPECT_EQ(formatWide("%d\xE9", 12), (WideString{u'1', u'2', char16_t(0xE9)}));
}

TEST(StringUtilTest, ComparesWithoutCase)
{
    EXPECT_EQ(compareNoCase("PrintCommands", "printcommands"), 0);
    // The sign orders the second text relative to the first.
    EXPECT_GT(compareNoCase("apple", "Banana"), 0);
    EXPECT_LT(compareNoCase("banana", "APPLE"), 0);
    // When one text begins with the other, the shorter one orders first.
    EXPECT_LT(compareNoCase("abc", "ab"), 0);
    // The C-string form has the usual strcmp sign, the opposite of compareNoCase(): "ab" orders
    // before "ABC" and gives a negative result here, where compareNoCase() would give a positive
    // one.
    EXPECT_LT(compareNoCaseCStr("ab", "ABC"), 0);
    EXPECT_EQ(compareNoCaseCStr("Quit", "QUIT"), 0);
    EXPECT_TRUE(equalsNoCase("Say", "sAY"));
    EXPECT_FALSE(equalsNoCase("Say", "Says"));
    EXPECT_TRUE(containsNoCase("MonsterTypeDragon", "typedr"));
    EXPECT_FALSE(containsNoCase("Monster", "monsters"));
}

TEST(StringUtilTest, FindsFirstAndLast)
{
    EXPECT_EQ(findText("a.b.c.d", "."), 1);
    EXPECT_EQ(findLast("a.b.c.d", "."), 5);
    EXPECT_EQ(findText("abc", "x"), -1);
    EXPECT_EQ(findLast("abc", "x"), -1);
    EXPECT_EQ(findWide(u"xyzyz", u"yz"), 1);
    EXPECT_EQ(findWide(u"xyz", u"q"), -1);
}

TEST(StringUtilTest, RecognisesNumbers)
{
    struct Case
    {
        const char* text;
        bool number;
    };
    // An optional sign and one digit decide; what follows doesn't matter, so "12abc" passes. A
    // leading space fails, although toInt() below skips it.
    const Case cases[] = {{"7", true}, {"-3", true}, {"+1a", true}, {"12abc", true}, {"-", false},
                          {"+", false}, {"", false}, {"a1", false}, {"-x", false}, {" 1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isNumber(c.text), c.number) << '"' << c.text << '"';

    EXPECT_EQ(toInt("  42xyz"), 42);
    EXPECT_EQ(toInt("-17"), -17);
    EXPECT_EQ(toInt("nothing"), 0);
    // Values beyond 32 bits stop at the nearest end of the int range instead of wrapping.
    EXPECT_EQ(toInt("99999999999"), 2147483647);
    EXPECT_EQ(toInt("-99999999999"), -2147483647 - 1);
}

TEST(StringUtilTest, CutsTexts)
{
    EXPECT_EQ(leftPart(10, "abc"), "abc");
    EXPECT_EQ(leftPart(2, "abc"), "ab");
    EXPECT_EQ(leftPart(-1, "abc"), "");
    EXPECT_EQ(textBefore("key=value", "="), "key");
    // Without the separator textBefore() gives nothing, whereas splitAt() below gives the whole
    // text as the part before.
    EXPECT_EQ(textBefore("keyvalue", "="), "");
    EXPECT_EQ(substringFrom("abcdef", 2), "cdef");
    EXPECT_EQ(substringFrom("abc", -1), "");
    EXPECT_EQ(substringFrom("abc", 3), "");

    std::string before;
    std::string after;
    splitAt("a,b,c", ",", before, after);
    EXPECT_EQ(before, "a");
    EXPECT_EQ(after, "b,c");
    splitAt("abc", ",", before, after);
    EXPECT_EQ(before, "abc");
    EXPECT_EQ(after, "");

    // The output may be the input itself.
    std::string line = "name rest of it";
    // Both parts must be taken from the input before line is overwritten, or the rest after the
    // space would be lost.
    splitAt(line, " ", line, after);
    EXPECT_EQ(line, "name");
    EXPECT_EQ(after, "rest of it");
}

TEST(StringUtilTest, ReplacesAndChangesCase)
{
    std::string s = "a/b\\c:d";
    replaceChar(s, '/', '_');
    EXPECT_EQ(s, "a_b\\c:d");

    s = "x..y..z";
    replaceAll(s, "..", "_");
    EXPECT_EQ(s, "x_y_z");
    // Each search starts over, so a replacement can complete a new occurrence.
    s = "aab";
    // "aab" becomes "ab" and then "b": the first replacement puts an "a" in front of the new "b".
    replaceAll(s, "ab", "b");
    EXPECT_EQ(s, "b");
    // A replacement that holds the searched text ends after one pass.
    s = "a-b-c";
    // Starting over here would find a "-" in each replacement and never end.
    replaceAll(s, "-", "--");
    EXPECT_EQ(s, "a--b--c");
    s = "abc";
    // An empty search text would match at each position, so it leaves the text alone.
    replaceAll(s, "", "x");
    EXPECT_EQ(s, "abc");

    WideString w = u"one%two%";
    replaceAllWide(w, u"%", u"%%");
    EXPECT_EQ(w, u"one%%two%%");

    s = "MixedCase";
    toLower(s);
    EXPECT_EQ(s, "mixedcase");
    // The second argument is the index to start at, so the five letters of "mixed" stay small.
    toUpper(s, 5);
    EXPECT_EQ(s, "mixedCASE");
    prependString(s, ">>");
    EXPECT_EQ(s, ">>mixedCASE");
}

TEST(StringUtilTest, UnescapesNewlines)
{
    std::string s = "a\\nb\\\\nc\\";
    unescapeNewlines(s);
    // A backslash followed by n becomes a newline even when another backslash stands before it;
    // that first one stays. A lone backslash at the end stays too.
    EXPECT_EQ(s, "a\nb\\\nc\\");
    WideString w = u"x\\ny\\n";
    unescapeNewlinesWide(w);
    EXPECT_EQ(w, u"x\ny\n");
}

TEST(StringUtilTest, ConvertsBetweenNarrowAndWide)
{
    WideString w;
    const char latin[] = {'A', char(0xFF), char(0xE9)};
    narrowToWide(w, latin, 3);
    EXPECT_EQ(w, (WideString{u'A', char16_t(0xFF), char16_t(0xE9)}));

    // FF FE is the UTF-16 byte-order mark for low byte first, so the bytes 34 12 form 0x1234. The
    // mark itself isn't part of the result.
    const char utf16[] = {char(0xFF), char(0xFE), 'H', 0, 0x34, 0x12};
    bytesToWide(w, utf16, sizeof utf16);
    EXPECT_EQ(w, (WideString{u'H', char16_t(0x1234)}));
    // After the mark a single byte is left, which can't form a unit and is dropped.
    const char oddTail[] = {char(0xFF), char(0xFE), 'x'};
    bytesToWide(w, oddTail, sizeof oddTail);
    EXPECT_TRUE(w.empty());
    // FF without FE is no mark, so each byte widens by itself.
    const char plain[] = {char(0xFF), 'a'};
    bytesToWide(w, plain, sizeof plain);
    EXPECT_EQ(w, (WideString{char16_t(0xFF), u'a'}));

    // Only the low byte of a unit is kept: 0x1241 becomes 0x41, the letter A.
    EXPECT_EQ(wideToNarrow(WideString{u'o', char16_t(0x1241)}), std::string("o\x41"));
}
