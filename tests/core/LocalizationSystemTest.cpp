/*
 * Tests the translation of text and paths, the fallback between languages, and the key and code
 * page tables, using language files written to a temporary folder. The fixture class writes those
 * files in its constructor; each test may then add files or user settings and calls setUp, which
 * reads them, before it asks for translations. The captured log shows which problems were
 * reported. Helpers for grammar, numbers and token building are tested without the fixture, and a
 * last test runs the whole program.
 */
#include "core/LocalizationSystem.h"

#include "core/LocalizationText.h"
#include "core/Log.h"
#include "tests/core/LocalizationFixture.h"
#include "tests/support/InfoRows.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
// UTF-16 little-endian file bytes (with FF FE) of a text made of ASCII and the euro sign.
std::string utf16File(const std::u16string& text)
{
    // The byte order mark comes first, then each unit with its low byte first: the euro sign
    // U+20AC becomes AC 20.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text)
    {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

class LocalizationSystemTest : public LocalizationFixture
{
protected:
    LocalizationSystemTest()
    {
        // The layout lists second.trn before first.trn, names gone.trn, which is never written,
        // and leaves out aaa.trn. Together these show the load order, the missing-file message and
        // the pickup of unlisted files. OnlyAName lacks a file and must not count as a keyboard
        // type.
        writeAsset("Loc/English/layout.loc",
                   "// the layout\nTranslationFile second.trn\nTranslationFile first.trn\nTranslationFile gone.trn\n"
                   "KeyboardMappingFile \"AZERTY\" azerty.kbm\nKeyboardMappingFile OnlyAName\n"
                   "AddRankEndings 1\nAddPluralEnding 1\nAddAOrAn 1\n");
        writeAsset("Loc/English/first.trn",
                   "Seconds seconds\nMinutes minutes\nShared \"from first\"\nEmpty\n"
                   "Level \"Level ##1## of ##2##\"\nWrapped \"$$Seconds$$ left\"\nLoop \"$$Loop$$\"\n");
        writeAsset("Loc/English/second.trn", "Shared \"from second\"\n");
        writeAsset("Loc/English/aaa.trn", "Shared \"from aaa\"\nExtra extra\n");
        writeAsset("Loc/English/azerty.kbm", "16 30\n30 16\n999 1\n");
        // Code page byte 128 stands for Unicode 8364, which is U+20AC, the euro sign.
        writeAsset("Loc/English/codePageToUnicode.map", "128 8364\n-1 5\n");
        // Each row holds a key number, a name, and the characters without and with shift. Key 300
        // must be dropped.
        writeAsset("Loc/English/keyNames.loc",
                   utf16File(u"1 Escape \"\" \"\"\n16 Q q Q\n30 A a A\n13 Euro \u20AC \u20AC\n300 Bad x y\n"));
        // This layout lists no translation files, so de.trn is found only by searching the folder.
        writeAsset("Loc/Deutsch/layout.loc", "AddAOrAn 0\n");
        writeAsset("Loc/Deutsch/de.trn", "Seconds Sekunden\n");
        writeAsset("Loc/Empty/readme.txt", "no layout here\n");
    }
};
}

// Token expansion in text mode: passes, parameter blocks, missing keys and the pass limit.
TEST_F(LocalizationSystemTest, TranslatesTokens)
{
    setUp();
    EXPECT_TRUE(log.contains("Couldn't find translation file gone.trn!\n"));
    // Drops the message about gone.trn, so that the empty-log check after the loop covers the
    // translations alone.
    log.clear();
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Each parameter must be closed by @@. In "~<3@@Dark Ship@@>~" both are, so ##1## becomes 3
    // and ##2## becomes Dark Ship; without the last @@ the second is lost and ##2## stays in the
    // text. A key with no translation, or an empty one, yields its own name, which is how the
    // nested Inner token ends up as the first parameter of Level.
    const Case cases[] = {
        {"No tokens here", "No tokens here"},
        {"Cost: 5 $$", "Cost: 5 $$"},
        {"5 $$Seconds$$ and 2 $$Minutes$$", "5 seconds and 2 minutes"},
        {"$$NoSuchKey$$", "NoSuchKey"},
        {"$$Empty$$", "Empty"},
        {"$$Level~<3@@Dark Ship@@>~$$", "Level 3 of Dark Ship"},
        {"$$Level~<3@@Dark Ship>~$$", "Level 3 of ##2##"},
        {"$$Unknown~<3@@>~$$", "Unknown"},
        {"$$Wrapped$$", "seconds left"},
        {"$$Level~<$$Inner~<a@@>~$$@@b@@>~$$", "Level Inner of b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translated(c.text), c.expected) << c.text;
    EXPECT_TRUE(log.text().empty()) << log.text();

    // Loop translates to its own token, so every pass leaves work for another and only the pass
    // limit ends it.
    EXPECT_EQ(translated("$$Loop$$"), "$$Loop$$");
    EXPECT_TRUE(log.contains("Too many translation passes on $$Loop$$!\n"));

    // The layout's files first, in its order, then the rest of the folder; the first key stays.
    EXPECT_EQ(translated("$$Shared$$"), "from second");
    EXPECT_EQ(translated("$$Extra$$"), "extra");

    userVars->setString("loc_translate", "0");
    EXPECT_EQ(translated("5 $$Seconds$$"), "5 $$Seconds$$");
}

// A translation that multiplies its own token stops growing long before memory runs out.
TEST_F(LocalizationSystemTest, RunawayExpansionStops)
{
    std::string grow;
    // Every Grow token turns into eight, so the count runs 1, 8, 64, 512 and so on; the size limit
    // has to act before the count gets out of hand.
    for (int i = 0; i < 8; ++i)
        grow += "$$Grow~<##1##@@>~$$";
    // An 8 KB line that repeats its own token: one pass would make 8 million units of it, so the
    // cap must hold within the pass, not only after it.
    std::string echo;
    for (int i = 0; i < 1000; ++i)
        echo += "$$Echo$$";
    writeAsset("Loc/English/grow.trn", "Grow \"" + grow + "\"\nEcho \"" + echo + "\"\n");
    setUp();
    const std::string result = translated("$$Grow~<x@@>~$$");
    EXPECT_LE(result.size(), 1u << 20);
    // Two tokens side by side show that the message quotes the expanded text, not the single token
    // passed in.
    EXPECT_TRUE(log.contains("Too many translation passes on $$Grow~<x@@>~$$$$Grow"));
    log.clear();
    // The first pass gives 1000 tokens of 8 characters, 8000 in all. The second would give 1000
    // times 8000, so it is abandoned and its partial output discarded.
    EXPECT_EQ(translated("$$Echo$$"), echo) << "the text as the last whole pass left it";
    EXPECT_TRUE(log.contains("Too many translation passes on $$Echo$$$$Echo$$"));
}

TEST_F(LocalizationSystemTest, TranslatesPaths)
{
    setUp();
    EXPECT_EQ(localization->translatePath("Assets/$$lang$$/layout.loc"), "Assets/Loc/English/layout.loc");
    // In a path the language token matches in any case and becomes the language folder; other
    // tokens merely lose their markers, so Seconds is not translated to "seconds".
    EXPECT_EQ(localization->translatePath("$$LANG$$/$$Seconds$$.txt"), "Loc/English/Seconds.txt");
    userVars->setString("loc_translate", "0");
    EXPECT_EQ(localization->translatePath("$$lang$$/x"), "Loc/English/x") << "paths are translated regardless";

    std::string bytes;
    // The file system resolves the language token itself, so callers can pass such a path
    // directly.
    ASSERT_TRUE(g_fileSystem->readWholeFile("$$lang$$/second.trn", DirAssets, bytes));
    EXPECT_EQ(bytes, "Shared \"from second\"\n");
}

// Another language: its own texts first, English for what it lacks, its own grammar switches;
// a change of language is picked up by the next translation.
TEST_F(LocalizationSystemTest, LanguagesAndTheEnglishFallback)
{
    // Must be written before setUp, which reads the configuration files.
    writeUserConfig("loc_language Deutsch\n");
    setUp();
    EXPECT_EQ(translated("$$Seconds$$ $$Minutes$$"), "Sekunden minutes");
    // Deutsch sets AddAOrAn to 0, and the English fallback supplies texts but not grammar
    // switches.
    EXPECT_EQ(articleFor("apple"), "");
    EXPECT_EQ(translated("$$Shared$$"), "from aaa") << "English fills in from its files in name order";
    EXPECT_TRUE(localization->hasKey("Shared"));
    EXPECT_FALSE(localization->hasKey("shared"));

    userVars->setString("loc_language", "English");
    EXPECT_EQ(translated("$$Seconds$$"), "seconds");
    EXPECT_EQ(articleFor("apple"), "an");
    EXPECT_EQ(articleFor("$$Seconds$$"), "a");

    writeAsset("Loc/English/second.trn", "Shared \"changed\"\n");
    // Reads the files again without a new setUp, so the rewritten second.trn takes effect.
    commands->executeLocal("reloadTranslations", false);
    EXPECT_EQ(translated("$$Shared$$"), "changed");

    std::vector<std::string> languages;
    localization->getSupportedLanguages(languages);
    // The folder Empty has no layout.loc and so is not offered as a language.
    EXPECT_EQ(languages, (std::vector<std::string>{"Deutsch", "English"}));
    std::vector<InfoRow> items;
    commands->fillList(items, "getSupportedLanguages");
    EXPECT_EQ(items, testing_support::textValueRows({{"$$Deutsch$$", "Deutsch"}, {"$$English$$", "English"}}));
}

// A language without a layout, or one that is no plain folder name, falls back to English.
TEST_F(LocalizationSystemTest, MissingOrUnsafeLanguageFallsBackToEnglish)
{
    struct Case
    {
        const char* language;
        const char* reported;
    };
    // Klingon is a valid folder name, so its own layout is looked for and reported missing. The
    // name with ".." is never used to build a path: the message names the English layout instead.
    const Case cases[] = {{"Klingon", "Loc/Klingon/layout.loc"}, {"../../Secret", "Loc/English/layout.loc"}};
    for (const Case& c : cases)
    {
        writeUserConfig(std::string("loc_language \"") + c.language + "\"\n");
        // Runs once per case in the same test; it rebuilds the registries and the localization, so
        // the new user.cfg is read.
        setUp();
        EXPECT_TRUE(log.contains(std::string("Couldn't find translation file ") + c.reported + "!\n")) << log.text();
        // The variable itself is set back to English, not just the language in use.
        EXPECT_EQ(userVars->getString("loc_language"), "English");
        EXPECT_EQ(translated("$$Seconds$$"), "seconds");
        EXPECT_EQ(localization->translatePath("$$lang$$"), "Loc/English");
        log.clear();
    }
}

// Code page, key names (read as UTF-16) and the keyboard mapping of "loc_keyboardType".
TEST_F(LocalizationSystemTest, KeyNamesCodePageAndKeyboardMappings)
{
    setUp();
    EXPECT_EQ(localization->mapToCodePage(u'\u20AC'), 128);
    EXPECT_EQ(localization->mapToCodePage(u'A'), 65) << "an unmapped character below 256 is itself";
    EXPECT_EQ(localization->mapToCodePage(u'\u3000'), -1);
    // The literal is split because "\x80A" would read the A as another hex digit.
    EXPECT_EQ(localization->toCodePage(u"\u20ACA"), "\x80" "A");

    EXPECT_EQ(localization->findKeyCode("escape", false), 1);
    // With true, an unknown name gets code 2, which no row of keyNames.loc uses; with false it
    // gets -1.
    EXPECT_EQ(localization->findKeyCode("Nope", true), 2);
    EXPECT_EQ(localization->findKeyCode("Nope", false), -1);
    EXPECT_EQ(localization->findKeyCode("", false), -1);
    EXPECT_EQ(localization->keyName(16), "Q");
    EXPECT_EQ(localization->keyName(300), "");
    EXPECT_EQ(localization->characterOfKey(16, true), 'Q');
    EXPECT_EQ(localization->characterOfKey(16, false), 'q');
    // The euro sign is returned as its code page byte, not as its Unicode value.
    EXPECT_EQ(localization->characterOfKey(13, false), 0x80);
    EXPECT_EQ(localization->characterOfKey(1, false), 0);

    EXPECT_EQ(localization->keyboardTypeCount(), 1) << "a mapping needs a name and a file";
    EXPECT_EQ(localization->keyboardTypeName(0), "AZERTY");
    EXPECT_EQ(localization->mapKey(16), 30);
    // Keys without a mapping, and numbers outside the table such as 256 and -1, come back
    // unchanged.
    EXPECT_EQ(localization->mapKey(17), 17);
    EXPECT_EQ(localization->mapKey(256), 256);
    EXPECT_EQ(localization->mapKey(-1), -1);
    userVars->setString("loc_keyboardType", "5");
    // There is one mapping, so index 5 is invalid; AZERTY at index 0 is used and 16 still maps to
    // 30.
    EXPECT_EQ(localization->mapKey(16), 30);
    EXPECT_EQ(userVars->getString("loc_keyboardType"), "0") << "an index out of range goes back to 0";
}

TEST(LocalizationTextTest, GrammarAndNumbers)
{
    // Numbers ending in 11, 12 or 13 take "th" even past 100, while the rest go by the last digit,
    // so 21 gives "st" and 123 "rd". The sign plays no part.
    const std::pair<int, const char*> ordinals[] = {{1, "st"},   {2, "nd"},   {3, "rd"},   {4, "th"},
                                                    {11, "th"},  {12, "th"},  {13, "th"},  {21, "st"},
                                                    {22, "nd"},  {101, "st"}, {111, "th"}, {112, "th"},
                                                    {113, "th"}, {123, "rd"}, {-1, "st"},  {0, "th"}};
    for (const auto& [n, suffix] : ordinals)
        EXPECT_EQ(ordinalSuffix(n), suffix) << n;

    // INT_MIN has no positive counterpart in int, so simply negating it before adding separators
    // would overflow.
    const std::pair<int, const char*> integers[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {-123456, "-123,456"}, {INT_MIN, "-2,147,483,648"}};
    for (const auto& [n, text] : integers)
        EXPECT_EQ(formatIntWithSeparators(n), text) << n;

    // Values are rounded to one decimal, and the sign stays even when the digits become zero:
    // -0.04 gives "-0.0".
    const std::pair<float, const char*> floats[] = {
        {-0.04f, "-0.0"}, {1234.56f, "1,234.6"}, {-0.06f, "-0.1"}, {0.0f, "0.0"}, {-1234.56f, "-1,234.6"}};
    for (const auto& [x, text] : floats)
        EXPECT_EQ(formatFloatWithSeparators(x), text) << x;

    // Numerals cover 1 to 21; the rows for 0 and 22 sit just outside and give "?".
    const std::pair<int, const char*> romans[] = {{0, "?"}, {1, "I"}, {4, "IV"}, {19, "XIX"}, {21, "XXI"}, {22, "?"}};
    for (const auto& [n, text] : romans)
        EXPECT_EQ(romanNumeral(n), text) << n;

    EXPECT_EQ(pluralSuffix(1), "");
    EXPECT_EQ(pluralSuffix(0), "s");
    EXPECT_EQ(possessiveSuffix(""), "");
    EXPECT_EQ(possessiveSuffix("Marcus"), "'");
    EXPECT_EQ(possessiveSuffix("Envoy"), "'s");
    EXPECT_EQ(articleFor("Orb"), "an");
    EXPECT_EQ(articleFor(""), "a");
}

TEST(LocalizationTextTest, TokensWithParameters)
{
    // Every format item gets its own closing @@, the last one included, as the parser requires.
    EXPECT_EQ(paramBlockFormat("%d %s"), "~<%d@@%s@@>~");
    EXPECT_EQ(makeLocKey("Seconds"), "$$Seconds$$");
    EXPECT_EQ(makeLocKey("Level", "%d %s", 3, "Dark Ship"), "$$Level~<3@@Dark Ship@@>~$$");
    EXPECT_EQ(makeLocParams("%s", "x"), "~<x@@>~");
    EXPECT_EQ(makeLocKeyFromParams("Kills", makeLocParams("%s %s", "Ann", "Bob")), "$$Kills~<Ann@@Bob@@>~$$");
    // Only double dollar signs are removed; the single one at the end stays.
    EXPECT_EQ(stripLocMarkers("$$Level$$ 3 $"), "Level 3 $");
    // A block goes into a token, after the token's own parameters; other texts take none.
    EXPECT_EQ(insertLocParams("$$Rain$$", makeLocParams("%s", "Ann")), "$$Rain~<Ann@@>~$$");
    EXPECT_EQ(insertLocParams("$$Rain~<Ann@@>~$$", makeLocParams("%s %d", "Bob", 2)), "$$Rain~<Ann@@Bob@@2@@>~$$");
    EXPECT_EQ(insertLocParams("$$Rain$$", ""), "$$Rain$$");
    EXPECT_EQ(insertLocParams("Plain words", makeLocParams("%s", "x")), "Plain words");
    // Two tokens leave no single place for the block, and "$$$$" below has an empty key; both come
    // back unchanged.
    EXPECT_EQ(insertLocParams("$$A$$ and $$B$$", makeLocParams("%s", "x")), "$$A$$ and $$B$$");
    EXPECT_EQ(insertLocParams("$$$$", makeLocParams("%s", "x")), "$$$$");
    // A long parameter is kept whole.
    const std::string longName(5000, 'x');
    // The 14 extra characters are "$$Name" (6) and "~<", "@@", ">~" and "$$" (2 each).
    EXPECT_EQ(makeLocKey("Name", "%s", longName.c_str()).size(), longName.size() + 14);
}

// In the running program every log line is translated, and file paths find the language folder.
TEST(LocalizationAppTest, LogLinesAreTranslated)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    // The token goes in untranslated; the expansion has to happen on the way to the log.
    logPrint(LogNormal, "Waited 5 $$Seconds$$\n");
    std::vector<std::string> languages;
    g_localizationSystem->getSupportedLanguages(languages);
    EXPECT_EQ(languages, (std::vector<std::string>{"English"}));
    app.quit();
    EXPECT_NE(app.logText().find("Waited 5 seconds\n"), std::string::npos);
}
