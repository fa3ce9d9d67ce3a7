/*
 * Turns copper amounts and the coin exchange rates into coloured display text. The amount
 * formatters have splitMoney break the amount into coins, then append them from gold down to
 * copper, each behind its colour code. Coin names stay $$ tokens in the result. Coloured text goes
 * back to the Pop colour at its end, so text joined on behind it is not tinted. Nothing is kept
 * between calls.
 */
#include "model/MoneyText.h"

#include "core/ColorSystem.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/RuleFormulas.h"

#include <limits>

namespace
{
std::string colorCode(ColorType color)
{
    return makeColorCode(static_cast<int32_t>(color));
}

// The plural ending of a coin count: only where the language appends endings at all.
std::string moneyTextPluralEnding(int32_t count)
{
    // Without a localisation system the ending is added. It goes behind the token, so 2 gives
    // $$GoldPiece$$s and 1 the bare token; 0 counts as plural.
    const bool adds = !g_localizationSystem || g_localizationSystem->addsPluralEnding();
    return adds && count != 1 ? std::string("s") : std::string();
}
}

std::string formatMoney(int32_t amount, bool withBlanks)
{
    const std::string pop = colorCode(ColorType::Pop);
    std::string text;
    // The sign is written first and the amount made positive, so that the split and the tests
    // below work on zero or more.
    if (amount < 0)
    {
        text = colorCode(ColorType::Red) + "-" + pop;
        // The lowest amount has no positive twin; it shows one copper less.
        amount = amount == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -amount;
    }
    const MoneySplit coins = splitMoney(amount);
    const char* blank = withBlanks ? " " : "";
    if (coins.gold >= 1)
        text += colorCode(ColorType::Gold) + formatString("%s$$GP$$", formatIntWithSeparators(coins.gold).c_str()) +
                blank + pop;
    if (coins.silver >= 1)
        text += colorCode(ColorType::Silver) +
                formatString("%s$$SP$$", formatIntWithSeparators(coins.silver).c_str()) + blank + pop;
    // Copper also stands in when there is no other coin, or 0 would give an empty text. At rates
    // of 100 and 100, 20003 shows 2 gold and 3 copper, without the zero silver.
    if (coins.copper >= 1 || (coins.silver == 0 && coins.gold == 0))
        text += colorCode(ColorType::Copper) +
                formatString("%s$$CP$$", formatIntWithSeparators(coins.copper).c_str()) + pop;
    return text;
}

std::string formatMoneyShort(int32_t amount)
{
    const MoneySplit coins = splitMoney(amount);
    std::string text;
    if (coins.gold > 0)
        text = formatString("%s%d/", colorCode(ColorType::Gold).c_str(), coins.gold);
    // Once gold is shown, silver must keep its place or the slashes would mislead: at rates of 100
    // and 100, 20003 gives 2/0/3, 203 gives 2/3 and 3 just 3.
    if (coins.gold > 0 || coins.silver >= 1)
        appendFormat(text, "%s%d/", colorCode(ColorType::Silver).c_str(), coins.silver);
    appendFormat(text, "%s%d%s", colorCode(ColorType::Copper).c_str(), coins.copper,
                 colorCode(ColorType::Pop).c_str());
    return text;
}

std::string formatMoneyLong(int32_t amount)
{
    const MoneySplit coins = splitMoney(amount);
    std::string text;
    if (coins.gold > 0)
        text = formatString("%s%s $$GoldPiece$$%s\n", colorCode(ColorType::Gold).c_str(),
                            formatIntWithSeparators(coins.gold).c_str(), moneyTextPluralEnding(coins.gold).c_str());
    if (coins.silver > 0)
        appendFormat(text, "%s%s $$SilverPiece$$%s\n", colorCode(ColorType::Silver).c_str(),
                     formatIntWithSeparators(coins.silver).c_str(), moneyTextPluralEnding(coins.silver).c_str());
    if (coins.copper > 0 || (coins.silver == 0 && coins.gold == 0))
        appendFormat(text, "%s%s $$CopperPiece$$%s", colorCode(ColorType::Copper).c_str(),
                     formatIntWithSeparators(coins.copper).c_str(), moneyTextPluralEnding(coins.copper).c_str());
    text += colorCode(ColorType::Pop);
    return text;
}

std::string formatMoneyConversion()
{
    // Missing settings count as rates of 0, and a rate of 0 or less drops its line, so the result
    // can be empty.
    const int32_t copperToSilver = g_gameSettings ? g_gameSettings->copperToSilverConversion : 0;
    const int32_t silverToGold = g_gameSettings ? g_gameSettings->silverToGoldConversion : 0;
    const std::string pop = colorCode(ColorType::Pop);
    std::string text;
    if (copperToSilver > 0)
        text = formatString("%s%d $$CopperPieces$$%s = %s1 $$SilverPiece$$%s\n", colorCode(ColorType::Copper).c_str(),
                            copperToSilver, pop.c_str(), colorCode(ColorType::Silver).c_str(), pop.c_str());
    if (silverToGold > 0)
        appendFormat(text, "%s%d $$SilverPieces$$%s = %s1 $$GoldPiece$$%s\n", colorCode(ColorType::Silver).c_str(),
                     silverToGold, pop.c_str(), colorCode(ColorType::Gold).c_str(), pop.c_str());
    return text;
}
