/*
 * Checks how KeyTable copies the keys of a database entry into the fields of a struct, driven by
 * rows that pair a key with a member pointer. The tests load a small set of entries, read one of
 * them into a Record holding old values, and compare the fields afterwards. Enumeration rows also
 * carry a conversion function, which logs its inputs in a shared list so that the tests can see
 * which conversions ran and in what order. The last test covers the readers that take a list from
 * a single level of the base chain.
 */
#include "definitions/KeyTable.h"

#include "tests/definitions/LoadedDefinitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every kind of field a table can fill, pre-set to values a read must replace.
struct Record
{
    int32_t number = 99;
    float amount = 9.0f;
    // The preset true equals what Full gives, so it is the read of Empty, expecting false, that
    // shows the field being replaced.
    bool flag = true;
    std::string text = "old";
    std::vector<int32_t> numbers{7};
    std::vector<float> amounts{7.0f};
    std::vector<std::string> texts{"old"};
    Color colour{0.5f, 0.5f, 0.5f};
    int32_t kind = 99;
    std::vector<int32_t> kinds{99};
};

// Full repeats Parent's Tag and Weight with values of its own, Child has none of its own, and
// Empty has no base to fall back on.
const char* const entries = R"(
Parent { Tag "inherited" Weight 2.5 }
Full { Base Parent Count 12 Weight 1.25 Enabled 1 Label "a label" Index 3 Index 4 Share 0.5 Share 0.75
       Tag "own" Tint "1 0.5 0" Kind beta Kinds alpha Kinds gamma Kinds nothing }
Empty { Weight "" }
Child { Base Parent }
)";

// Every text the enumeration was asked for, in order: the order and count of the conversions show
// which keys were read and when.
std::vector<std::string> asked;

int32_t kindFromName(std::string_view text)
{
    // Logged before the lookup, so names that match nothing are recorded too. The text is copied
    // because a string_view does not own its characters.
    asked.emplace_back(text);
    static const char* const names[] = {"alpha", "beta", "gamma"};
    // The bound is the length of names written by hand, so a fourth name needs it raised as well.
    for (int32_t i = 0; i < 3; ++i)
        if (text == names[i])
            return i;
    return -1;
}

// The row type fixes the type of the field, which is why each kind of field needs a table of its
// own here.
const KeyRow<Record, int32_t> intRows[] = {{"Count", &Record::number}};
const KeyRow<Record, float> floatRows[] = {{"Weight", &Record::amount}};
const KeyRow<Record, bool> flagRows[] = {{"Enabled", &Record::flag}};
const KeyRow<Record, std::string> textRows[] = {{"Label", &Record::text}};
const KeyRow<Record, std::vector<int32_t>> intListRows[] = {{"Index", &Record::numbers}};
const KeyRow<Record, std::vector<float>> floatListRows[] = {{"Share", &Record::amounts}};
const KeyRow<Record, std::vector<std::string>> textListRows[] = {{"Tag", &Record::texts}};
const KeyRow<Record, Color> colorRows[] = {{"Tint", &Record::colour}};
const EnumKeyRow<Record> enumRows[] = {{"Kind", &Record::kind, kindFromName}};

// The same keys in one table of mixed kinds, enumerations spread through it.
const MixedKeyRow<Record> mixedRows[] = {
    {"Kind", EnumField<Record>{&Record::kind, kindFromName}},
    {"Count", &Record::number},
    {"Weight", &Record::amount},
    {"Enabled", &Record::flag},
    {"Label", &Record::text},
    {"Index", &Record::numbers},
    {"Share", &Record::amounts},
    {"Tag", &Record::texts},
    {"Kinds", EnumListField<Record>{&Record::kinds, kindFromName}},
};

// No table here has a row for Kinds, so that list keeps its preset 99 and the log receives just
// the text of Kind.
void readAllTables(const DatabaseEntry& entry, Record& record)
{
    KeyTable::readRows(entry, record, intRows);
    KeyTable::readRows(entry, record, floatRows);
    KeyTable::readRows(entry, record, flagRows);
    KeyTable::readRows(entry, record, textRows);
    KeyTable::readRows(entry, record, intListRows);
    KeyTable::readRows(entry, record, floatListRows);
    KeyTable::readRows(entry, record, textListRows);
    KeyTable::readRows(entry, record, colorRows);
    KeyTable::readRows(entry, record, enumRows);
}

class KeyTableTest : public ::testing::Test
{
protected:
    // The log is a global that outlives a single test; without clearing it, texts from an earlier
    // test would break the exact comparisons.
    KeyTableTest() : loaded(entries) { asked.clear(); }

    LoadedDefinitions loaded;
};
}

TEST_F(KeyTableTest, ReadsOneRowOfEachKind)
{
    Record record;
    readAllTables(*loaded.entry("Full"), record);
    EXPECT_EQ(record.number, 12);
    // For a single value the entry's own 1.25 wins over the 2.5 of Parent, whereas the Tag list
    // below takes values from both.
    EXPECT_FLOAT_EQ(record.amount, 1.25f);
    EXPECT_TRUE(record.flag);
    EXPECT_EQ(record.text, "a label");
    EXPECT_EQ(record.numbers, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(record.amounts, (std::vector<float>{0.5f, 0.75f}));
    // A list merges the entry's own values with its base's.
    EXPECT_EQ(record.texts, (std::vector<std::string>{"own", "inherited"}));
    EXPECT_FLOAT_EQ(record.colour.r, 1.0f);
    EXPECT_FLOAT_EQ(record.colour.g, 0.5f);
    EXPECT_FLOAT_EQ(record.colour.b, 0.0f);
    EXPECT_EQ(record.kind, 1);
}

TEST_F(KeyTableTest, MissingKeysGiveEmptyValuesAndEmptiedLists)
{
    Record record;
    readAllTables(*loaded.entry("Empty"), record);
    EXPECT_EQ(record.number, 0);
    EXPECT_FLOAT_EQ(record.amount, 0.0f); // an empty text counts as missing
    EXPECT_FALSE(record.flag);
    EXPECT_EQ(record.text, "");
    EXPECT_TRUE(record.numbers.empty());
    EXPECT_TRUE(record.amounts.empty());
    EXPECT_TRUE(record.texts.empty());
    EXPECT_FLOAT_EQ(record.colour.r, 0.0f); // the empty text is black
    // An enumeration key is converted even when missing, so its lookup sees the empty text.
    EXPECT_EQ(record.kind, -1);
    // One empty string, not an empty log: the conversion ran once, for Kind.
    EXPECT_EQ(asked, (std::vector<std::string>{""}));
}

TEST_F(KeyTableTest, MixedTableReadsInItsOwnOrder)
{
    Record record;
    KeyTable::readRows(*loaded.entry("Full"), record, mixedRows);
    // Kind is the first row and Kinds the last, so beta comes before the three list values, which
    // are converted in the order they are written.
    EXPECT_EQ(asked, (std::vector<std::string>{"beta", "alpha", "gamma", "nothing"}));
    EXPECT_EQ(record.kind, 1);
    EXPECT_EQ(record.number, 12);
    EXPECT_FLOAT_EQ(record.amount, 1.25f);
    EXPECT_TRUE(record.flag);
    EXPECT_EQ(record.text, "a label");
    EXPECT_EQ(record.numbers, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(record.amounts, (std::vector<float>{0.5f, 0.75f}));
    EXPECT_EQ(record.texts, (std::vector<std::string>{"own", "inherited"}));
    // Unknown names keep their place in the converted list.
    EXPECT_EQ(record.kinds, (std::vector<int32_t>{0, 2, -1}));
}

TEST_F(KeyTableTest, FirstLevelListsStopAtTheFirstLevelWithValues)
{
    const DatabaseEntry& full = *loaded.entry("Full");
    std::vector<std::string> texts{"old"};
    // Full has a Tag of its own, so Parent's "inherited" is left out, unlike in the merged list
    // that readRows gives.
    KeyTable::readTextListFirstLevel(full, "Tag", texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"own"}));
    std::vector<float> amounts{7.0f};
    KeyTable::readFloatListFirstLevel(full, "Weight", amounts);
    EXPECT_EQ(amounts, (std::vector<float>{1.25f}));
    // A level without values passes on to its base.
    KeyTable::readTextListFirstLevel(*loaded.entry("Child"), "Tag", texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"inherited"}));
    // Neither Empty nor a base supplies Share, so the 1.25 left from the earlier read must be
    // cleared.
    KeyTable::readFloatListFirstLevel(*loaded.entry("Empty"), "Share", amounts);
    EXPECT_TRUE(amounts.empty());
}
