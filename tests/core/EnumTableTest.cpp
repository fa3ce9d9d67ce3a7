/*
 * Checks the lookups between names and numbers, both through a table filled at run time and
 * through a plain array of names. A miss yields the default and, unless silenced, one log line, so
 * the tests hold a CapturedLog across the lookups and compare its text as well as the result.
 */
#include "core/DatabaseEntryType.h"
#include "core/EnumTable.h"

#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

TEST(EnumTableTest, FindsNamesIgnoringCaseAndReportsUnknownOnes)
{
    EnumTable table;
    table.init("QuestType", 4);
    table.setValueName(0, "Kill");
    table.setValueName(1, "Deliver");
    table.setValueName(3, "Escort");
    // Four values mean indexes 0 to 3, so 4 and -1 are dropped. Index 2 stays unnamed, which the
    // empty lookup below relies on.
    table.setValueName(4, "Ignored");
    table.setValueName(-1, "Ignored");
    table.setDefaultValue(1);

    CapturedLog log;
    EXPECT_EQ(table.findValue("deliver"), 1);
    EXPECT_EQ(table.findValue("ESCORT"), 3);
    EXPECT_EQ(table.findValue(""), 2); // the first empty name
    EXPECT_TRUE(log.lines().empty());

    // The leading space is not trimmed, so this misses Kill (0) and gives the default, 1.
    EXPECT_EQ(table.findValue(" Kill"), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogError);
    EXPECT_EQ(log.lines()[0].text, "Unknown QuestType name  Kill\n");

    EXPECT_EQ(table.valueName(3), "Escort");
    EXPECT_EQ(table.valueName(-1), "");
    EXPECT_EQ(table.valueName(4), "");
    EXPECT_EQ(table.count(), 4);
}

TEST(EnumTableTest, UninitialisedTableIgnoresNamesAndYieldsDefault)
{
    EnumTable table;
    // Without init there is no slot 0 to hold the name, so the lookup below gets 0 as the default,
    // not as a match.
    table.setValueName(0, "x");
    CapturedLog log;
    EXPECT_EQ(table.findValue("x"), 0);
    EXPECT_EQ(table.valueName(0), "");
}

TEST(EnumTableTest, FixedListLookupCanBeQuiet)
{
    const char* const names[] = {"Red", "Green", "", "Blue"};
    CapturedLog log;
    EXPECT_EQ(findEnumValue(names, "blue", 4, 2, "Shade", false), 3);
    EXPECT_EQ(findEnumValue(names, "blue", 3, 2, "Shade", false), 2); // only the first count names
    EXPECT_EQ(findEnumValue(names, "pink", 4, 1, "Shade", true), 1);
    // Both blue among three names and pink missed, but pink passed true as the last argument,
    // which silences the report.
    EXPECT_EQ(log.text(), "Unknown Shade name blue\n");
}

TEST(EnumTableTest, DatabaseEntryTypesKeepTheirOrder)
{
    EnumTable table;
    fillDatabaseEntryTypeTable(table);
    EXPECT_EQ(table.name(), "DatabaseEntryType");
    EXPECT_EQ(table.count(), 41);
    EXPECT_EQ(table.findValue("monstertype"), static_cast<int>(DatabaseEntryType::MonsterType));
    EXPECT_EQ(table.valueName(40), "Formation");
    EXPECT_EQ(databaseEntryTypeFromName("NPCCHAT"), DatabaseEntryType::NpcChat);
    EXPECT_EQ(databaseEntryTypeFromName("Hull"), DatabaseEntryType::Hull);
    EXPECT_STREQ(databaseEntryTypeName(DatabaseEntryType::PlanetType), "PlanetType");
    EXPECT_STREQ(databaseEntryTypeName(static_cast<DatabaseEntryType>(41)), "");

    CapturedLog log;
    // Every entry here has a name, so an empty one is a miss, unlike in the QuestType table above.
    EXPECT_EQ(databaseEntryTypeFromName(""), DatabaseEntryType::None);
    EXPECT_EQ(log.text(), "Unknown DatabaseEntryType name \n");
}
