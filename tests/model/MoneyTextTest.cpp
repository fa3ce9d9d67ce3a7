/*
 * Checks how copper amounts become coloured coin text, comparing whole strings so that colour
 * codes, separators and blanks all count. The fixture points g_gameSettings at its own settings,
 * where 100 copper make a silver and 100 silver a gold, and the formatters called afterwards
 * follow those rates.
 */
#include "model/MoneyText.h"

#include "definitions/GameSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
// Settings with the two conversions installed as the program's for one test.
class MoneyTextTest : public ::testing::Test
{
protected:
    MoneyTextTest() : previous(g_gameSettings)
    {
        settings.copperToSilverConversion = 100;
        settings.silverToGoldConversion = 100;
        g_gameSettings = &settings;
    }
    // Runs before the members are destroyed, so the global never points at dead settings.
    ~MoneyTextTest() override { g_gameSettings = previous; }

    GameSettings settings;
    GameSettings* previous;
};

struct MoneyCase
{
    int32_t amount;
    const char* expected;
};
}

TEST_F(MoneyTextTest, Coins)
{
    // 123456 splits into 12 gold, 34 silver and 56 copper. Zero coins are left out unless the
    // whole amount is zero. INT_MIN has no positive int32_t counterpart, so its text ends in 47
    // copper, from 2147483647, not 48.
    const MoneyCase plain[] = {
        {123456, "^c06112$$GP$$^c145^c12834$$SP$$^c145^c02656$$CP$$^c145"},
        {0, "^c0260$$CP$$^c145"},
        {-250, "^c001-^c145^c1282$$SP$$^c145^c02650$$CP$$^c145"},
        {12340000, "^c0611,234$$GP$$^c145"},
        {10005, "^c0611$$GP$$^c145^c0265$$CP$$^c145"},
        {INT_MIN, "^c001-^c145^c061214,748$$GP$$^c145^c12836$$SP$$^c145^c02647$$CP$$^c145"},
    };
    for (const MoneyCase& c : plain)
        EXPECT_EQ(formatMoney(c.amount, false), c.expected) << c.amount;
    EXPECT_EQ(formatMoney(123456, true), "^c06112$$GP$$ ^c145^c12834$$SP$$ ^c145^c02656$$CP$$^c145");
    EXPECT_EQ(formatMoney(5, true), "^c0265$$CP$$^c145") << "never a blank after copper";
}

TEST_F(MoneyTextTest, ShortForm)
{
    // Leading zero coins are dropped but later ones stay, so 10005 gives 1/0/5. Negative amounts
    // show as 0.
    const MoneyCase cases[] = {
        {10005, "^c0611/^c1280/^c0265^c145"},
        {5, "^c0265^c145"},
        {250, "^c1282/^c02650^c145"},
        {123456789, "^c06112345/^c12867/^c02689^c145"},
        {-7, "^c0260^c145"},
    };
    for (const MoneyCase& c : cases)
        EXPECT_EQ(formatMoneyShort(c.amount), c.expected) << c.amount;
}

// Without a localisation system the language adds plural endings, as the bundled one does.
TEST_F(MoneyTextTest, LongFormAndConversion)
{
    // 10100 has no copper part, yet the line break after silver remains.
    const MoneyCase cases[] = {
        {1, "^c0261 $$CopperPiece$$^c145"},
        {2, "^c0262 $$CopperPiece$$s^c145"},
        {0, "^c0260 $$CopperPiece$$s^c145"},
        {123456789, "^c06112,345 $$GoldPiece$$s\n^c12867 $$SilverPiece$$s\n^c02689 $$CopperPiece$$s^c145"},
        {10100, "^c0611 $$GoldPiece$$\n^c1281 $$SilverPiece$$\n^c145"},
    };
    for (const MoneyCase& c : cases)
        EXPECT_EQ(formatMoneyLong(c.amount), c.expected) << c.amount;

    EXPECT_EQ(formatMoneyConversion(), "^c026100 $$CopperPieces$$^c145 = ^c1281 $$SilverPiece$$^c145\n"
                                       "^c128100 $$SilverPieces$$^c145 = ^c0611 $$GoldPiece$$^c145\n");
}

TEST_F(MoneyTextTest, WithoutConversionsEverythingIsCopper)
{
    // Only the copper rate is cleared, so the silver-to-gold line survives below.
    settings.copperToSilverConversion = 0;
    EXPECT_EQ(formatMoney(123456, false), "^c026123,456$$CP$$^c145");
    EXPECT_EQ(formatMoneyShort(123456), "^c026123456^c145");
    EXPECT_EQ(formatMoneyConversion(), "^c128100 $$SilverPieces$$^c145 = ^c0611 $$GoldPiece$$^c145\n");
}
