/*
 * Feeds config text or single values into an in-memory registry of named text variables and checks
 * what the variables then hold. Each test builds a registry of its own, so nothing carries over
 * between them. Text goes in through parseConfigText, whose second argument marks it as the
 * default file, or through findOrCreate and the setters. Results are read back through the
 * registry or through the variable pointers it hands out. Where saving matters, an overridden save
 * hook counts the calls.
 */
#include "core/Tokenizer.h"
#include "core/UserVar.h"
#include "core/UserVarSystemBase.h"
#include "tests/support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A registry that counts user.cfg rewrites instead of writing.
class CountingRegistry : public UserVarSystemBase
{
public:
    // Counting calls lets a test tell one save from several or from none, which the contents of a
    // file could not show.
    void saveUserConfig() override { ++saves; }
    int saves = 0;
};
}

// Names match without regard to case, so "BLOOM" finds the variable the file made as "bloom", and
// the first spelling stays. The default "1" passed later is ignored because the file's "0" already
// became the default.
TEST(UserVarTest, FileValueBeatsTheDefaultRegisteredLater)
{
    CountingRegistry registry;
    registry.parseConfigText("bloom 0\n", true);
    UserVar* variable = registry.findOrCreate("BLOOM", "1", true);
    EXPECT_EQ(variable->getString(), "0");
    EXPECT_EQ(variable->getDefault(), "0");
    EXPECT_EQ(variable->getName(), "bloom");
    EXPECT_EQ(registry.count(), 1u);
}

// An empty first value counts as no value at all: the variable is neither set nor given a default.
// The first non-empty text, "Ilse", becomes the default, and later sets leave it alone, so the
// reset goes back to "Ilse" and not to "".
TEST(UserVarTest, EmptyFirstValueTakesNoDefaultUntilAValueArrives)
{
    CountingRegistry registry;
    UserVar* variable = registry.findOrCreate("PlayerName", "", true);
    EXPECT_FALSE(variable->hasDefault());
    EXPECT_FALSE(variable->isSet());
    variable->setString("Ilse");
    EXPECT_TRUE(variable->hasDefault());
    EXPECT_EQ(variable->getDefault(), "Ilse");
    variable->setString("Other");
    EXPECT_EQ(variable->getDefault(), "Ilse");
    registry.resetToDefault("playername");
    EXPECT_EQ(variable->getString(), "Ilse");
}

TEST(UserVarTest, NumericFormsFollowEachSet)
{
    struct Case
    {
        const char* text;
        int intValue;
        float floatValue;
    };
    // The integer and the float are each read from the text by their own rules. "1e3" is 1 as an
    // integer, which stops at the letter, but 1000 as a float; "99999999999" is capped at
    // 2147483647 as an integer while the float keeps its size. Text with no leading number gives 0
    // for both.
    const Case cases[] = {
        {"12", 12, 12.0f},      {"  -7xyz", -7, -7.0f}, {"2.75", 2, 2.75f}, {"abc", 0, 0.0f},
        {"+3", 3, 3.0f},        {"", 0, 0.0f},          {"1e3", 1, 1000.0f},
        {"99999999999", 2147483647, 99999999999.0f},
    };
    CountingRegistry registry;
    UserVar* variable = registry.findOrCreate("v", "x", true);
    for (const Case& c : cases)
    {
        variable->setString(c.text);
        EXPECT_EQ(variable->getInt(), c.intValue) << c.text;
        EXPECT_FLOAT_EQ(variable->getFloat(), c.floatValue) << c.text;
    }

    // A float is stored as text with six decimals. Its integer form drops the fraction toward
    // zero, so -2.5 gives -2 and not -3, and a value beyond the integer range, such as 3.0e20, is
    // capped.
    variable->setFloat(2.5f);
    EXPECT_EQ(variable->getString(), "2.500000");
    EXPECT_EQ(variable->getInt(), 2);
    variable->setFloat(-2.5f);
    EXPECT_EQ(variable->getString(), "-2.500000");
    EXPECT_EQ(variable->getInt(), -2);
    variable->setFloat(3.0e20f);
    EXPECT_EQ(variable->getInt(), 2147483647);
    variable->setInt(-42);
    EXPECT_EQ(variable->getString(), "-42");
    EXPECT_FLOAT_EQ(variable->getFloat(), -42.0f);
}

// A locale with a decimal comma must not change what the files mean.
TEST(UserVarTest, NumbersIgnoreTheProcessLocale)
{
    // The locale object must outlive both the parse and the formatting below. Under a decimal
    // comma, strtof would stop at the point and read "1.5" as 1, and printf would write
    // "0,250000".
    testing_support::DecimalCommaLocale comma;
    CountingRegistry registry;
    UserVar* variable = registry.findOrCreate("gamma", "1.5", true);
    EXPECT_FLOAT_EQ(variable->getFloat(), 1.5f);
    variable->setFloat(0.25f);
    EXPECT_EQ(variable->getString(), "0.250000");
}

TEST(UserVarTest, OnlyRealChangesOfSavedVariablesSave)
{
    CountingRegistry registry;
    registry.parseConfigText("musicVolume 0.8 Save\nsfxVolume 1\n", true);
    UserVar* music = registry.find("musicVolume");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isSaved());
    EXPECT_EQ(registry.saves, 0) << "reading the file never saves";

    music->setString("0.8");
    EXPECT_EQ(registry.saves, 0);
    music->setString("0.5");
    EXPECT_EQ(registry.saves, 1);
    // With true as the second argument the set leaves the save count at 1, although the text
    // differs from "0.5".
    music->setString("0.6", true);
    EXPECT_EQ(registry.saves, 1);
    // Three sets bring two saves: "0.6" becomes "3", the repeated 3 changes nothing, and then "3"
    // becomes "1.000000".
    music->setInt(3);
    music->setInt(3);
    music->setFloat(1.0f);
    EXPECT_EQ(registry.saves, 3);
    registry.setString("sfxVolume", "0.1");
    EXPECT_EQ(registry.saves, 3) << "an unsaved variable never saves";
}

// The changed flag stays up from a change until its user clears it; setting the same value again
// is no change.
TEST(UserVarTest, ChangedFlagWaitsForItsUser)
{
    UserVarSystemBase registry;
    UserVar* var = registry.findOrCreate("i_joystickEnabled", "1", true);
    ASSERT_NE(var, nullptr);
    EXPECT_TRUE(var->isChanged()) << "the first value is a change";
    var->clearChanged();
    var->setString("1");
    EXPECT_FALSE(var->isChanged());
    // The value ends where it was when the flag was cleared, yet the flag is up: it records that a
    // change happened, not that the value differs from an earlier one.
    var->setString("0");
    var->setString("1");
    EXPECT_TRUE(var->isChanged());
    var->clearChanged();
    var->setInt(0);
    EXPECT_TRUE(var->isChanged());
}

TEST(UserVarTest, FlagWordsCountOnlyInTheDefaultFile)
{
    CountingRegistry registry;
    // Flag words match in any case, a quoted value may hold spaces, a trailing comment is skipped,
    // and a name alone makes a variable with an empty value.
    registry.parseConfigText("a 1 save VIDRESTART\nb \"x y\" Secret Save // comment\nc\n", true);
    // This text is not the default file, so "a" takes the new value 2 but keeps its earlier flags,
    // and the flag words after "d" have no effect.
    registry.parseConfigText("d 4 Save vidRestart Secret\na 2 Banana\n", false);
    const UserVar* a = registry.find("a");
    EXPECT_TRUE(a->isSaved());
    EXPECT_TRUE(a->needsVidRestart());
    EXPECT_EQ(a->getString(), "2");
    const UserVar* b = registry.find("B");
    EXPECT_EQ(b->getString(), "x y");
    EXPECT_TRUE(b->isSecret());
    // Only the display form is masked; getString above still returns the real text.
    EXPECT_EQ(b->displayValue(), "****");
    EXPECT_EQ(registry.find("c")->getString(), "");
    const UserVar* d = registry.find("d");
    EXPECT_FALSE(d->isSaved() || d->needsVidRestart() || d->isSecret());
    EXPECT_EQ(d->displayValue(), "4");
}

TEST(UserVarTest, Utf16FilesReachVariablesAsNarrowText)
{
    const std::string narrow = "name \"Ab\xe9\"\r\nlevel 7\r\n";
    // The byte order mark FF FE announces little-endian UTF-16. Each character is then its own
    // byte followed by a zero byte, so the text holds embedded zeros and has to be passed with its
    // length, not as a C string.
    std::string bytes = "\xff\xfe";
    for (const char c : narrow)
    {
        bytes += c;
        bytes += '\0';
    }
    CountingRegistry registry;
    registry.parseConfigText(bytes, false);
    EXPECT_EQ(registry.getString("name"), "Ab\xe9");
    EXPECT_EQ(registry.getInt("level"), 7);
}

// A quote left open at a line end must not stall the reader.
TEST(UserVarTest, OpenQuotesEndTheirLine)
{
    CountingRegistry registry;
    registry.parseConfigText("title \"Open quote\nafter 1 Save\nVirtualKey \"x\nlast 2\n", true);
    EXPECT_EQ(registry.getString("title"), "Open quote");
    // The quote stays open into the next read: the next line is one quoted word, a name with no
    // value, and the quote in the line after it closes the string after "VirtualKey ".
    EXPECT_EQ(registry.find("after"), nullptr);
    // Quoted text may serve as a name, spaces included. The word Save is part of that name here,
    // so it sets no flag.
    ASSERT_NE(registry.find("after 1 Save"), nullptr);
    EXPECT_EQ(registry.getString("after 1 Save"), "");
    EXPECT_FALSE(registry.find("after 1 Save")->isSaved());
    EXPECT_EQ(registry.getString("VirtualKey "), "x");
    // The string closed there, so the last line reads normally.
    EXPECT_EQ(registry.getString("last"), "2");
    EXPECT_EQ(registry.count(), 4u);
    // The backslash makes the second quote part of the value. The string is therefore still open
    // at the line end, which closes it as b".
    registry.parseConfigText("a \"b\\\"\n", true);
    EXPECT_EQ(registry.getString("a"), "b\"");
}

TEST(UserVarTest, LookupsOfMissingVariablesAreEmpty)
{
    CountingRegistry registry;
    // Reading a missing variable gives an empty value and does not create it; nor does
    // findOrCreate with false, or a reset. The count of 0 below confirms this, whereas setInt does
    // create one.
    EXPECT_EQ(registry.getString("none"), "");
    EXPECT_EQ(registry.getInt("none"), 0);
    EXPECT_EQ(registry.getFloat("none"), 0.0f);
    EXPECT_FALSE(registry.getBool("none"));
    EXPECT_EQ(registry.findOrCreate("none", "1", false), nullptr);
    registry.resetToDefault("none");
    EXPECT_EQ(registry.count(), 0u);
    registry.setInt("made", 5);
    EXPECT_EQ(registry.getString("made"), "5");
}

TEST(UserVarTest, CompletionWalksMatchingNamesInOrder)
{
    CountingRegistry registry;
    // The names go in unsorted and in mixed case, so the order found below comes from the
    // registry.
    for (const char* name : {"r_gamma", "R_Bloom", "sfx", "r_width", "rate"})
        registry.findOrCreate(name, "1", true);
    // The second argument is the name found last; an empty one starts at the first match. After
    // the last match the result is empty, so passing it back starts the walk again.
    EXPECT_EQ(registry.completeName("r_", ""), "R_Bloom");
    EXPECT_EQ(registry.completeName("r_", "r_bloom"), "r_gamma");
    EXPECT_EQ(registry.completeName("r_", "r_gamma"), "r_width");
    EXPECT_EQ(registry.completeName("r_", "r_width"), "");
    EXPECT_EQ(registry.completeName("x", ""), "");
    std::vector<std::string> found;
    registry.collectByPrefix("R", found);
    // "rate" comes last because '_' sorts before a lower-case 'a'. Comparing in upper case would
    // put it first, since 'A' sorts before '_'.
    EXPECT_EQ(found, (std::vector<std::string>{"R_Bloom", "r_gamma", "r_width", "rate"}));
}
