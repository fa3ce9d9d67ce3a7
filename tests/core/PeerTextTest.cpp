#include "core/ColorSystem.h"
#include "core/PeerText.h"
#include "core/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What the receiving side does with a line: split it into arguments.
std::vector<std::string> splitLine(const std::string& line)
{
    std::vector<std::string> tokens;
    Tokenizer tokenizer(line);
    std::string token;
    while (tokenizer.nextToken(token, false))
        tokens.push_back(token);
    return tokens;
}

// What the renderer shows of a text, as its code parser reads it from left to right. Any code
// other than the inert one means the peer's text took effect as mark-up.
std::string shownText(const std::string& text, bool& liveCode)
{
    std::string shown;
    liveCode = false;
    for (size_t at = 0; at < text.size();)
    {
        char letter;
        int32_t number;
        if (parseTextCode(text, at, letter, number))
        {
            liveCode = liveCode || text.compare(at, InertTextCode.size(), InertTextCode) != 0;
            at += 5;
            continue;
        }
        shown += text[at++];
    }
    return shown;
}

TEST(PeerTextTest, EscapedTextEndsUpAsOneArgumentShownAsTyped)
{
    struct Case
    {
        std::string typed;
        std::string shown; // what the peer meant to show: the typed text without control characters
    };
    const Case cases[] = {
        {"hello there", "hello there"},
        {"say \"hi\"", "say \"hi\""},
        {"ends in a backslash\\", "ends in a backslash\\"},
        {"\\\"", "\\\""},
        {"$$SecretFound$$", "$$SecretFound$$"},
        {"$", "$"},
        {"^c001red^c145", "^c001red^c145"},
        {"^^c001", "^^c001"},
        {"^g001", "^g001"},
        {"$$Key~<a@@b@@>~$$ ##1##", "$$Key~<a@@b@@>~$$ ##1##"},
        {"two\nlines\r\tand\x01 bell\x7f", "twolinesand bell"},
        {"a\\nb", "a\\nb"},
        {"// not a comment /* either", "// not a comment /* either"},
        {std::string("\x93typographic\x94"), std::string("\x93typographic\x94")},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        const std::string escaped = escapePeerText(c.typed);
        const std::vector<std::string> arguments = splitLine("chat \"" + escaped + "\" 7");
        ASSERT_EQ(arguments.size(), 3u) << c.typed;
        EXPECT_EQ(arguments[2], "7") << c.typed;
        const std::string& received = arguments[1];
        EXPECT_EQ(received.find("$$"), std::string::npos) << c.typed;
        EXPECT_EQ(received.find('\n'), std::string::npos) << c.typed;
        bool liveCode = true;
        EXPECT_EQ(shownText(received, liveCode), c.shown) << c.typed;
        EXPECT_FALSE(liveCode) << c.typed;
    }
}

// Text on either side of the peer's cannot join with it into a token marker.
TEST(PeerTextTest, NoMarkerFormsWithTheSurroundingText)
{
    const std::string line = "$" + escapePeerText("$Key$") + "$ @" + escapePeerText("@") + "@";
    EXPECT_EQ(line.find("$$"), std::string::npos) << line;
    EXPECT_EQ(line.find("@@"), std::string::npos) << line;
    EXPECT_EQ(escapePeerText("plain"), "plain") << "ordinary text is left alone";
}

// A peer's name shown in a widget: the mark-up is inert as in a command line, and quotes stay.
TEST(PeerTextTest, ShownTextKeepsItsQuotesAndNoLiveCode)
{
    const std::string name = "\"Ace\" $$AchievementUnlocked$$^c001";
    const std::string inert = inertPeerText(name);
    bool liveCode = true;
    EXPECT_EQ(shownText(inert, liveCode), name);
    EXPECT_FALSE(liveCode);
    EXPECT_EQ(inert.find("$$"), std::string::npos);
    EXPECT_EQ(inertPeerText("plain"), "plain");
}
} // namespace
