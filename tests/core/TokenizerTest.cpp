/*
 * Checks the Tokenizer, which cuts narrow or UTF-16 text into words and quoted strings and skips
 * comments. Each read says whether it may cross a line end, and the tokenizer keeps its position
 * and an open quote from one read to the next, so the order of reads matters throughout. The tests
 * cover the splitting rules, line ends, wide text, number reads and the view form, which has to
 * match the copying form.
 */
#include "core/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every token a run of reads finds, with the same line switch for each read.
std::vector<std::string> allTokens(std::string_view text, bool crossLines)
{
    Tokenizer tokenizer(text);
    std::vector<std::string> tokens;
    std::string token;
    while (tokenizer.nextToken(token, crossLines))
        tokens.push_back(token);
    return tokens;
}

using Tokens = std::vector<std::string>;
}

TEST(TokenizerTest, SplitsWordsQuotesAndComments)
{
    struct Case
    {
        const char* text;
        Tokens tokens;
    };
    // An empty pair of quotes is a token of its own, while blank text gives none. Inside quotes a
    // backslash is dropped only before a quote, so the one in "C:\path\n" stays. Outside quotes,
    // backslashes and quotes in the middle of a word are plain text.
    const Case cases[] = {
        {"name \"a b\" c", {"name", "a b", "c"}},
        {"\"\"", {""}},
        {"  \t ", {}},
        {"", {}},
        {"x// note\ny", {"x", "y"}},
        {"a /* one\ntwo */ b", {"a", "b"}},
        {"a/*c*/b", {"a", "b"}},
        {"/*/ still comment */ z", {"z"}},
        {"\"closed\"next", {"closed", "next"}},
        {"\"say \\\"hi\\\"\"", {"say \"hi\""}},
        {"\"C:\\path\\n\"", {"C:\\path\\n"}},
        {"\x93typographic quotes\x94 ok", {"typographic quotes", "ok"}},
        {"key \"\" value", {"key", "", "value"}},
        {"plain\\\"word", {"plain\\\"word"}},
        {"mid\"dle word", {"mid\"dle", "word"}},
        {"a\r\nb", {"a", "b"}},
        {"a /* never closed\nb", {"a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(allTokens(c.text, true), c.tokens) << c.text;
}

TEST(TokenizerTest, StopsAtLineEndWithoutCrossing)
{
    Tokenizer tokenizer(std::string_view("set a 1\nset b \"2\"\n\nbind x"));
    std::string token;
    ASSERT_TRUE(tokenizer.nextToken(token, true));
    EXPECT_EQ(token, "set");
    EXPECT_EQ(tokenizer.readString(false), "a");
    EXPECT_EQ(tokenizer.getInt(false), 1);
    EXPECT_FALSE(tokenizer.nextToken(token, false));
    // The failed read left the line end in place, so asking again still finds nothing; only a
    // crossing read moves on.
    EXPECT_FALSE(tokenizer.nextToken(token, false));
    EXPECT_EQ(tokenizer.readString(true), "set");
    EXPECT_EQ(tokenizer.readString(false), "b");
    EXPECT_EQ(tokenizer.readString(false), "2");
    // An empty string stands for no token here; readString() alone can't tell this from an empty
    // quoted token, but nextToken() can.
    EXPECT_EQ(tokenizer.readString(false), "");
    // expectToken() crosses the empty line and compares without case.
    EXPECT_TRUE(tokenizer.expectToken("BIND"));
    EXPECT_EQ(tokenizer.readString(false), "x");
    EXPECT_TRUE(tokenizer.atEnd());
    EXPECT_FALSE(tokenizer.nextToken(token, true));

    // A block comment read without crossing lines stops at its first line end; the next read
    // goes on inside the comment.
    Tokenizer comment(std::string_view("key value /* one\ntwo */ three\nnext"));
    EXPECT_EQ(comment.readString(true), "key");
    EXPECT_EQ(comment.readString(false), "value");
    EXPECT_FALSE(comment.nextToken(token, false));
    EXPECT_EQ(comment.readString(true), "three");
    EXPECT_EQ(comment.readString(false), "");
    EXPECT_EQ(comment.readString(true), "next");
}

TEST(TokenizerTest, OpenQuoteCarriesOverTheLineEnd)
{
    Tokenizer tokenizer(std::string_view("\"open text\nrest \\\"x\\\"\" after"));
    std::string token;
    ASSERT_TRUE(tokenizer.nextToken(token, false));
    // The line end closes the token but not the quote.
    EXPECT_EQ(token, "open text");
    EXPECT_TRUE(tokenizer.inQuote());
    ASSERT_TRUE(tokenizer.nextToken(token, true));
    // Still inside the quote, so the space doesn't split the text and the escaped quotes lose
    // their backslashes.
    EXPECT_EQ(token, "rest \"x\"");
    EXPECT_FALSE(tokenizer.inQuote());
    EXPECT_EQ(tokenizer.readString(true), "after");
}

// A line's remaining tokens are read until a read finds nothing; a quote left open at the line
// end must end that loop instead of giving empty tokens for ever.
TEST(TokenizerTest, OpenQuoteAtLineEndEndsTheLine)
{
    Tokenizer tokenizer(std::string_view("cmd \"x\nnext"));
    std::string token;
    ASSERT_TRUE(tokenizer.nextToken(token, true));
    EXPECT_EQ(token, "cmd");
    ASSERT_TRUE(tokenizer.nextToken(token, false));
    EXPECT_EQ(token, "x");
    int reads = 0;
    // The limit of 5 makes the test fail instead of hanging if the reads never stop finding
    // tokens.
    while (tokenizer.nextToken(token, false) && reads < 5)
        ++reads;
    EXPECT_EQ(reads, 0);
}

TEST(TokenizerTest, ByteFFIsTextNotAnEnd)
{
    // As a signed char 0xFF is -1, the usual value of EOF, so a scanner that mixed the two up
    // would stop after "caf".
    const std::string text = std::string("caf\xFF") + " more";
    EXPECT_EQ(allTokens(text, true), (Tokens{"caf\xFF", "more"}));

    // In UTF-16 the unit U+00FF (bytes FF 00) and U+FF41 (41 FF) are ordinary characters.
    const char wide[] = {char(0xFF), char(0xFE), char(0xFF), 0, ' ', 0, 'b', 0, char(0x41), char(0xFF)};
    // overFile() recognises the FF FE mark and switches to wide reading; the mark doesn't appear
    // in the first token.
    Tokenizer tokenizer = Tokenizer::overFile(wide, sizeof wide);
    ASSERT_TRUE(tokenizer.isWide());
    WideString token;
    ASSERT_TRUE(tokenizer.scanToken(token, true));
    EXPECT_EQ(token, WideString(1, char16_t(0xFF)));
    ASSERT_TRUE(tokenizer.scanToken(token, true));
    EXPECT_EQ(token, (WideString{u'b', char16_t(0xFF41)}));
    EXPECT_FALSE(tokenizer.scanToken(token, true));
}

TEST(TokenizerTest, ReadsWideText)
{
    // "Hi \"a b\"\nnext" with an odd trailing byte, which never forms a unit.
    const std::u16string text = u"Hi \u201C \"a b\"\nn\u0101xt";
    // The mark comes first and then each unit with its low byte before its high byte, as the loop
    // writes them.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text)
    {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    bytes.push_back('z');
    Tokenizer tokenizer = Tokenizer::overFile(bytes.data(), bytes.size());
    EXPECT_EQ(tokenizer.readWideString(), u"Hi");
    // In wide text this typographic quote is an ordinary character and makes a word by itself.
    EXPECT_EQ(tokenizer.readWideString(), u"\u201C");
    EXPECT_EQ(tokenizer.readWideString(), u"a b");
    // The default read doesn't cross the line end, so it stays before the next line.
    EXPECT_EQ(tokenizer.readWideString(), u"");
    std::string narrow;
    ASSERT_TRUE(tokenizer.nextToken(narrow, true));
    // Narrowing keeps the low byte of each unit: U+0101 becomes 0x01.
    EXPECT_EQ(narrow, "n\x01xt");

    // Big-endian units read the same text when the flag is set.
    const char big[] = {0, 'o', 0, 'k', 0, ' ', 0x12, 0x34};
    Tokenizer swapped(big, sizeof big);
    // This buffer has no mark, so both switches must be set before the first read; otherwise the
    // zero bytes would be read as text.
    swapped.setWide(true);
    swapped.setBigEndian(true);
    EXPECT_EQ(swapped.readWideString(), u"ok");
    EXPECT_EQ(swapped.readWideString(), u"\u1234");
}

TEST(TokenizerTest, ReadsNumbersAndBools)
{
    Tokenizer tokenizer(std::string_view("2.5 -7 junk \"\"\n2 0\nx"));
    float f = -1.0f;
    int i = -1;
    EXPECT_TRUE(tokenizer.readFloat(false, f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(tokenizer.readInt(false, i));
    EXPECT_EQ(i, -7);
    // "junk" is a token, so the read succeeds and gives 0. The empty quotes after it do the same
    // for the float.
    EXPECT_TRUE(tokenizer.readInt(false, i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(tokenizer.readFloat(false, f));
    EXPECT_EQ(f, 0.0f);
    f = 9.0f;
    // At the line end there is no token: the read fails and leaves f at 9, so a caller can preset
    // a default.
    EXPECT_FALSE(tokenizer.readFloat(false, f));
    EXPECT_EQ(f, 9.0f);

    bool b = false;
    EXPECT_FALSE(tokenizer.readBool(b)); // never crosses the line end
    EXPECT_EQ(tokenizer.getInt(true), 2);
    tokenizer = Tokenizer(std::string_view("2 0"));
    // A number other than 0 is true, not just 1.
    EXPECT_TRUE(tokenizer.getBool());
    // The result says that a value was found; the value itself, false for "0", goes into b.
    EXPECT_TRUE(tokenizer.readBool(b));
    EXPECT_FALSE(b);
    // At the end of the text the get forms give false or 0, the same as for a real zero. Only the
    // read forms tell the two apart.
    EXPECT_FALSE(tokenizer.getBool());
    EXPECT_EQ(tokenizer.getFloat(true), 0.0f);
    EXPECT_EQ(tokenizer.getInt(true), 0);
}

TEST(TokenizerTest, EmptyTokenizerFindsNothing)
{
    Tokenizer tokenizer;
    std::string token = "stale";
    EXPECT_FALSE(tokenizer.nextToken(token, true));
    // A failed read still clears the token, so no old text is left in it.
    EXPECT_EQ(token, "");
    // Finding no token isn't the same as finding an empty one.
    EXPECT_FALSE(tokenizer.expectToken(""));
    EXPECT_EQ(tokenizer.readString(true), "");
}

// A pair stays on its key's line: a missing value reads 0 without taking the next line's key.
TEST(TokenizerTest, ReadVector2TakesTwoNumbersOfTheLine)
{
    Tokenizer tokenizer(std::string_view("Offset 3 -4.5\nSize 5\nEmpty\nNext 1 2"));
    EXPECT_EQ(tokenizer.readString(true), "Offset");
    Vector2 v = tokenizer.readVector2();
    EXPECT_EQ(v.x, 3.0f);
    EXPECT_EQ(v.y, -4.5f);
    EXPECT_EQ(tokenizer.readString(true), "Size");
    // Only one number is left on this line, so y is 0 and "Empty" stays for the next read.
    v = tokenizer.readVector2();
    EXPECT_EQ(v.x, 5.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(tokenizer.readString(true), "Empty");
    v = tokenizer.readVector2();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(tokenizer.readString(true), "Next");
}

// The view read gives the very tokens the copying read gives, escaped quotes and wide text included.
TEST(TokenizerTest, ViewsMatchCopiedTokens)
{
    const std::string narrow = "first \"quoted text\" \"with \\\"escape\\\" inside\"\n"
                               "word//comment\n/* block\ncomment */ last \"open at line end\n\"\" x\\y";
    std::string wideBytes = "\xFF\xFE";
    // The text is plain ASCII, so a zero byte after each character gives valid UTF-16 with the low
    // byte first.
    for (char c : narrow)
    {
        wideBytes.push_back(c);
        wideBytes.push_back('\0');
    }
    const std::string& wide = wideBytes;
    for (const std::string* text : {&narrow, &wide})
    {
        // Both tokenizers walk the same bytes side by side, so a difference in position or quote
        // state shows up in a later read as well.
        Tokenizer copying = Tokenizer::overFile(text->data(), text->size());
        Tokenizer viewing = Tokenizer::overFile(text->data(), text->size());
        std::string copied;
        std::string scratch;
        std::string_view viewed;
        // There are far fewer than 40 tokens, so the reads run on past the end and the failures
        // there are compared too.
        for (int i = 0; i < 40; ++i)
        {
            // Reads 1, 4, 7 and so on stay on their line, which mixes both kinds of read in one
            // pass.
            const bool crossLines = i % 3 != 1;
            const bool found = copying.nextToken(copied, crossLines);
            // Dropped backslashes and narrowed wide units leave no matching run of bytes in the
            // source, so such a token needs scratch to hold its text. The view is therefore
            // compared before the next read can reuse it.
            ASSERT_EQ(viewing.nextTokenView(viewed, scratch, crossLines), found) << i;
            if (found)
            {
                EXPECT_EQ(std::string(viewed), copied) << i;
            }
        }
    }
}
