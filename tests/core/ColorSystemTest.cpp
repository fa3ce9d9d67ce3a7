#include "core/ColorSystem.h"

#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Installs a colour system (and a log capture) for one test and removes it afterwards.
class ColorSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { g_colorSystem = &colours; }
    void TearDown() override { g_colorSystem = nullptr; }

    CapturedLog log;
    ColorSystem colours;
};

void expectColor(const Color& actual, float r, float g, float b)
{
    EXPECT_EQ(actual.r, r);
    EXPECT_EQ(actual.g, g);
    EXPECT_EQ(actual.b, b);
}
}

TEST_F(ColorSystemTest, PaletteHoldsTheNamedEntries)
{
    expectColor(ColorSystem::getColor(0), 1, 1, 1);
    expectColor(ColorSystem::getColor(static_cast<int32_t>(ColorType::Navy)), 0, 0, 0.502f);
    expectColor(ColorSystem::getColor(145), 0, 0, 0); // Pop is a restoring code, no colour
    expectColor(ColorSystem::getColor(146), 1, 1, 1);
    expectColor(ColorSystem::getColor(154), 0.098f, 0.402f, 0.098f);
    EXPECT_STREQ(colorTypeNames[0], "White");
    EXPECT_STREQ(colorTypeNames[145], "Pop");
    EXPECT_STREQ(colorTypeNames[154], "DarkLimeGreen");
}

TEST_F(ColorSystemTest, OutOfRangeIndexGivesWhite)
{
    for (int32_t index : {-1, 155, 100000})
        expectColor(ColorSystem::getColor(index), 1, 1, 1);
}

TEST(ColorSystemWithoutSystem, LeavesColoursUnchangedAndLogs)
{
    CapturedLog log;
    ASSERT_EQ(g_colorSystem, nullptr);
    Color colour{0.25f, 0.5f, 0.75f};
    ColorSystem::getColor(1, colour);
    expectColor(colour, 0.25f, 0.5f, 0.75f);
    setColorFromText(colour, "Red");
    expectColor(colour, 0.25f, 0.5f, 0.75f);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogError);
    EXPECT_EQ(log.lines()[0].text, "Color system not available yet!");
}

TEST(ColorTypeNames, LookupIgnoresCaseAndIsQuiet)
{
    CapturedLog log;
    EXPECT_EQ(colorTypeFromName("Red"), 1);
    EXPECT_EQ(colorTypeFromName("RED"), 1);
    EXPECT_EQ(colorTypeFromName("darklimegreen"), 154);
    EXPECT_EQ(colorTypeFromName("none"), 146);
    EXPECT_EQ(colorTypeFromName("Mauve"), 146);
    EXPECT_EQ(colorTypeFromName(" Red"), 146);
    EXPECT_EQ(colorTypeFromName(""), 146);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ColorSystemTest, ParseColorReadsNamesThenNumbers)
{
    struct Case
    {
        const char* text;
        float r, g, b;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"Red", 1, 0, 0},
        {"red", 1, 0, 0},
        {"RED", 1, 0, 0},
        {"0.5 0.25", 0.5f, 0.25f, 0},
        {"2 0 0", 2, 0, 0},
        {"None", 0, 0, 0},      // names no colour, and holds no numbers
        {"Pop", 0, 0, 0},
        {"chartreuse", 0.502f, 1, 0},
        {"1 2 3 4", 1, 2, 3},
        {"0.5\n0.25 1", 0.5f, 0, 0}, // reading stops at the end of the line
        {"abc 0.5", 0, 0.5f, 0},
        {"-1 300 1e2", -1, 300, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        expectColor(colours.parseColor(c.text), c.r, c.g, c.b);
        Color stored{9, 9, 9};
        setColorFromText(stored, c.text);
        expectColor(stored, c.r, c.g, c.b);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST(ColorCodes, MakeColorCode)
{
    EXPECT_EQ(makeColorCode(1), "^c001");
    EXPECT_EQ(makeColorCode(5), "^c005");
    EXPECT_EQ(makeColorCode(145), "^c145");
    EXPECT_EQ(makeColorCodeFromName("yellow"), "^c005");
    EXPECT_EQ(makeColorCodeFromName("NotAColour"), "^c146");
}

TEST(ColorCodes, StripTextCodes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"^c001Hello^c145", "Hello"},
        {"Hello^c1", "Helloc1"},         // too short for a code: only the caret goes
        {"a^xb", "axb"},
        {"^^c001x", "x"},                // first caret alone, then the code
        {"^f012A^g999B^h000C^l123D^v456", "ABCD"},
        {"^c12x4", "c12x4"},             // digits are required for a removal
        {"^C001", "C001"},               // letters are lower case only
        {"^", ""},
        {"^^^^", ""},
        {"plain", "plain"},
        {"", ""},
        {"x^c0015", "x5"},
    };
    for (const auto& [input, expected] : cases)
    {
        std::string text = input;
        stripTextCodes(text);
        EXPECT_EQ(text, expected) << "input " << input;
    }
}

TEST(ColorCodes, ParseTextCode)
{
    char letter = '?';
    int32_t number = -7;
    EXPECT_TRUE(parseTextCode("ab^c145", 2, letter, number));
    EXPECT_EQ(letter, 'c');
    EXPECT_EQ(number, 145);

    // The last four characters of a text are too few.
    letter = '?';
    EXPECT_FALSE(parseTextCode("x^c14", 1, letter, number));
    EXPECT_EQ(letter, '?');
    EXPECT_FALSE(parseTextCode("^c145", 5, letter, number));
    EXPECT_FALSE(parseTextCode("^c145", 100, letter, number));
    EXPECT_FALSE(parseTextCode("x^c145", 0, letter, number));

    // The digits are not checked: 'a' - '0' is 49, 'b' - '0' is 50.
    EXPECT_TRUE(parseTextCode("^cab1", 0, letter, number));
    EXPECT_EQ(number, 100 * 49 + 10 * 50 + 1);

    // An unknown letter is reported back but the code is not accepted.
    number = -7;
    EXPECT_FALSE(parseTextCode("^x123", 0, letter, number));
    EXPECT_EQ(letter, 'x');
    EXPECT_EQ(number, -7);
}

TEST(ColorCodes, ParseAndCountWideCodes)
{
    char16_t letter = 0;
    int32_t number = 0;
    EXPECT_TRUE(parseTextCodeWide(u"^v105", 0, letter, number));
    EXPECT_EQ(letter, u'v');
    EXPECT_EQ(number, 105);

    // Letter and digits are judged by their low eight bits; the letter comes back whole.
    const std::u16string highBits = {u'^', char16_t(0x0163), char16_t(0x0131), u'2', u'3'};
    EXPECT_TRUE(parseTextCodeWide(highBits, 0, letter, number));
    EXPECT_EQ(letter, char16_t(0x0163));
    EXPECT_EQ(number, 123);

    // A unit that merely ends in the caret's byte is no caret.
    const std::u16string notCaret = {char16_t(0x015e), u'c', u'0', u'0', u'1'};
    EXPECT_FALSE(parseTextCodeWide(notCaret, 0, letter, number));

    EXPECT_EQ(countTextCodes(u"^c001Hello^c145 ^x001 ^h01"), 2);
    EXPECT_EQ(countTextCodes(u"^^c001"), 1);
    EXPECT_EQ(countTextCodes(u""), 0);
}

TEST(ColorArithmetic, ClampScaleCompare)
{
    Color colour{2, 1, 0.5f};
    clampColorToUnit(colour);
    expectColor(colour, 1, 0.5f, 0.25f);
    colour = {0.5f, 0.5f, 0.5f};
    clampColorToUnit(colour);
    expectColor(colour, 0.5f, 0.5f, 0.5f);
    colour = {0.2f, 1, 0.4f}; // a largest of exactly 1 divides by 1
    clampColorToUnit(colour);
    expectColor(colour, 0.2f, 1, 0.4f);

    scaleColor(colour, 2);
    expectColor(colour, 0.4f, 2, 0.8f);

    EXPECT_TRUE(colorsEqual({0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}));
    EXPECT_FALSE(colorsEqual({0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.30001f}));
    EXPECT_TRUE(colorsNear({0.5f, 0.5f, 0.5f}, {0.55f, 0.45f, 0.5f}, 0.1f));
    // Strict on both sides: a difference of exactly the tolerance is not near.
    EXPECT_FALSE(colorsNear({0.5f, 0.5f, 0.5f}, {0.75f, 0.5f, 0.5f}, 0.25f));
    EXPECT_FALSE(colorsNear({0.5f, 0.5f, 0.5f}, {0.5f, 0.25f, 0.5f}, 0.25f));
}

TEST(ColorPacking, RGBA)
{
    struct Case
    {
        Color colour;
        float alpha;
        uint32_t packed;
    };
    const Case cases[] = {
        {{1, 0.5f, 0}, 1, 0xff0080ffu},          // 127.5 rounds to the even 128
        {{0, 0, 0}, 0, 0x00000000u},
        {{0x1.414142p-7f, 0, 0}, 0, 0x00000002u},  // exactly 2.5 after scaling: the even 2
        {{2, 1.01f, 0}, 0.25f, 0x4000ffffu},     // above 255 is held at 255
        {{-0.5f, 0, 1}, 1, 0xffff0000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packColorRGBA(c.colour, c.alpha), c.packed) << std::hex << c.packed;
}

TEST(ColorPacking, RGB565)
{
    struct Case
    {
        Color colour;
        uint16_t packed;
    };
    const Case cases[] = {
        {{255, 255, 255}, 0xffff},
        {{0, 0, 0}, 0x0000},
        {{3, 1, 3}, 0x0000},       // 7 >> 3 and 3 >> 2 are still 0
        {{3.5f, 1.5f, 3.5f}, 0x0821}, // 8 >> 3 and 4 >> 2 are 1
        {{300, -50, 251.5f}, 0xf81f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packColorRGB565(c.colour), c.packed) << c.colour.r << " " << c.colour.g << " " << c.colour.b;
}

TEST(ColorPacking, Html)
{
    EXPECT_EQ(colorToHtml({1, 1, 1}), "#ffffff");
    EXPECT_EQ(colorToHtml({1, 0, 0}), "#ff0000");
    EXPECT_EQ(colorToHtml({0, 0, 0.502f}), "#000080");
    EXPECT_EQ(colorToHtml({2, -1, 0.5f}), "#ff0080");
}
