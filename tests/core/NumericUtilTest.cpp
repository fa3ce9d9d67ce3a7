/*
 * Fixes the exact results of the small numeric helpers: rounding, comparison, integer powers,
 * character sums, packed fields, and number text in both directions. The cases concentrate on the
 * edges, such as halves, values out of range, NaN, negative shifts and bytes above 127. Two tests
 * run under a locale with a decimal comma, because number text must not depend on the locale of
 * the process.
 */
#include "core/NumericUtil.h"

#include "core/Database.h"
#include "core/PlatformSystem.h"
#include "core/Tokenizer.h"
#include "tests/support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// One input with the result expected from each of the three helpers.
struct RoundCase
{
    float x;
    int32_t round;
    int32_t floor;
    int32_t ceil;
};

// Halves round upwards, not away from zero: 2.5 gives 3, but -2.5 gives -2 and -0.5 gives 0.
const RoundCase roundCases[] = {
    {2.5f, 3, 2, 3},     {-2.5f, -2, -3, -2}, {2.4f, 2, 2, 3},   {-2.6f, -3, -3, -2},
    {0.0f, 0, 0, 0},     {-0.0f, 0, 0, 0},    {7.0f, 7, 7, 7},   {-0.5f, 0, -1, 0},
    // Beyond the 32-bit range the helpers saturate instead of invoking undefined behaviour.
    {3.0e9f, 2147483647, 2147483647, 2147483647},
    {-3.0e9f, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1},
};
}

TEST(NumericUtilTest, RoundingHelpers)
{
    for (const RoundCase& c : roundCases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(roundToInt(c.x), c.round);
        EXPECT_EQ(floorToInt(c.x), c.floor);
        EXPECT_EQ(ceilToInt(c.x), c.ceil);
    }
    // NaN has no integer value, and converting it directly is undefined in C++, so the helper
    // defines the result as 0.
    EXPECT_EQ(roundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(NumericUtilTest, FractionKeepsSign)
{
    // The fraction is what remains after cutting towards zero. Taking the floor instead would give
    // 0.75 here.
    EXPECT_FLOAT_EQ(fractionPart(-1.25f), -0.25f);
    EXPECT_FLOAT_EQ(fractionPart(3.75f), 0.75f);
    EXPECT_EQ(fractionPart(4.0f), 0.0f);
}

TEST(NumericUtilTest, NearlyEqualIsStrictOnBothSides)
{
    // 1.0, 1.5 and 0.5 are exact in binary, so the difference equals the tolerance exactly, and
    // that no longer counts as nearly equal.
    EXPECT_FALSE(nearlyEqual(1.0f, 1.5f, 0.5f));
    EXPECT_FALSE(nearlyEqual(2.0f, 1.5f, 0.5f));
    EXPECT_TRUE(nearlyEqual(1.1f, 1.5f, 0.5f));
    EXPECT_TRUE(nearlyEqual(1.5f, 1.5f, 0.001f));
}

TEST(NumericUtilTest, PowIntByRepeatedSquaring)
{
    EXPECT_EQ(powInt(2.0f, 16), 65536.0f);
    EXPECT_EQ(powInt(3.0f, 5), 243.0f);
    EXPECT_EQ(powInt(7.5f, 0), 1.0f);
    // A negative exponent gives the reciprocal: 1 / 8 = 0.125.
    EXPECT_EQ(powInt(2.0f, -3), 0.125f);
    EXPECT_EQ(powInt(-2.0f, 3), -8.0f);
    // The most negative exponent has no positive counterpart in 32 bits.
    EXPECT_EQ(powInt(1.0f, std::numeric_limits<int32_t>::min()), 1.0f);
    // The true value is far below the smallest float, so it ends as zero.
    EXPECT_EQ(powInt(2.0f, std::numeric_limits<int32_t>::min()), 0.0f);
}

TEST(NumericUtilTest, CharacterSums)
{
    // 'S' 83 + 'w' 119 + 'o' 111 + 'r' 114 + 'd' 100 = 527; lowered 's' is 115.
    EXPECT_EQ(sumChars("Sword"), 527);
    EXPECT_EQ(sumChars("sword"), 559);
    // The hash is the character sum after lowering: 527 + 32 = 559. Being a plain sum, it is equal
    // for words made of the same letters in another order.
    EXPECT_EQ(hashNoCase("Sword"), 559);
    EXPECT_EQ(hashNoCase("SWORD"), hashNoCase("sword"));
    EXPECT_EQ(hashNoCase(""), 0);
    // Bytes above 127 count as negative values, and only A-Z are lowered.
    EXPECT_EQ(sumChars("\xC3\xA9"), (0xC3 - 256) + (0xA9 - 256));
    // 0x89 is not turned into 0xA9 although the two bytes form the upper and lower case of one
    // UTF-8 letter. The sum is -61 - 119 = -180.
    EXPECT_EQ(hashNoCase("\xC3\x89"), (0xC3 - 256) + (0x89 - 256));
    // '[' directly follows 'Z' in ASCII, so a range test that reached one too far would change it.
    EXPECT_EQ(hashNoCase("[Z]"), '[' + 'z' + ']');
}

TEST(NumericUtilTest, PackedFields)
{
    uint32_t word = packField16(0, 0x1234, 0);
    word = packField16(word, 0x1ABCD, 16); // only the low 16 bits go in
    EXPECT_EQ(word, 0xABCD1234u);
    EXPECT_EQ(unpackField16(word, 0), 0x1234u);
    EXPECT_EQ(unpackField16(word, 16), 0xABCDu);
    // A field may start at any bit, not just at 0 or 16: 0xABCD1234 shifted right by 8 is
    // 0xABCD12, whose low 16 bits are 0xCD12.
    EXPECT_EQ(unpackField16(word, 8), 0xCD12u);
    // C++ leaves shifts by 32 or by a negative amount undefined for a 32-bit word. Here packing
    // returns the word unchanged and unpacking returns 0.
    EXPECT_EQ(packField16(word, 1, 32), word);
    EXPECT_EQ(unpackField16(word, -1), 0u);
}

// Under a locale that writes "1,5", every number of a file still reads and writes with a point:
// the tokenizer and the database's float keys and lists (the user variables: UserVarTest).
TEST(NumericUtilTest, FileNumbersIgnoreTheProcessLocale)
{
    testing_support::DecimalCommaLocale comma;
    EXPECT_EQ(parseFloatText("1.5"), 1.5f);
    EXPECT_EQ(parseFloatText(" -0.25x"), -0.25f) << "a valid prefix, as atof reads it";
    EXPECT_EQ(parseDoubleText("1.042"), 1.042);
    // Reading stops at the comma, so only the 1 before it counts.
    EXPECT_EQ(parseFloatText("1,5"), 1.0f) << "a comma is no decimal point in a file";

    Tokenizer tokenizer(std::string_view("0.75 2.5"));
    EXPECT_EQ(tokenizer.getFloat(false), 0.75f);
    EXPECT_EQ(tokenizer.getFloat(false), 2.5f);

    PlatformSystem* platform = g_platform;
    g_platform = nullptr;
    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText("items.gdb", "Sword { Weight 2.5 Speed 0.5 Speed 1.25 }\n", -1,
                                             DatabaseEntryType::None, -1));
    const DatabaseEntry* sword = database.findEntry("Sword");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->getFloat("Weight", 0.0f), 2.5f);
    std::vector<float> speeds;
    sword->getFloatList("Speed", speeds, true, false);
    // A key that appears twice forms a list, with the values in file order.
    EXPECT_EQ(speeds, (std::vector<float>{0.5f, 1.25f}));
    g_platform = platform;
}

TEST(NumericUtilTest, FixedDecimalsIgnoreTheProcessLocaleAndRoundAsPrintf)
{
    testing_support::DecimalCommaLocale comma;
    EXPECT_EQ(formatFixed(123.45, 2), "123.45");
    EXPECT_EQ(formatFixed(-0.5, 6), "-0.500000");
    EXPECT_EQ(formatFixed(30.833333, 0), "31");
    EXPECT_EQ(formatFixed(0.25, 1), "0.2"); // halfway rounds to even, as "%.1f" does
    // A negative number of decimals is treated as 0, and the half then rounds to the even 2.
    EXPECT_EQ(formatFixed(2.5, -1), "2");
}

TEST(NumericUtilTest, DecimalsToShowFollowTheSizeOfTheChange)
{
    struct Case
    {
        float value;
        int32_t fallback;
        int32_t decimals;
    };
    // The answer is the first of 1, 2 or 3 decimals whose step is smaller than the value without
    // its sign: 0.05 is not above 0.1 but is above 0.01, so 2. A value not above 0.001 takes the
    // fallback.
    const Case cases[] = {
        {2.5f, 0, 1},    {1.0f, 0, 1},  {-3.0f, 0, 1}, {0.5f, 0, 1},
        {0.05f, 0, 2},   {-0.05f, 0, 2}, {0.1f, 0, 2}, // 0.1 is not above its own step
        {0.002f, 0, 3},  {0.0005f, 7, 7}, {0.0f, 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decimalsToShow(c.value, c.fallback), c.decimals) << c.value;
}
