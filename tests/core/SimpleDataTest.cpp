/*
 * Checks how SimpleData reads typed values from a database entry that is chosen by pointer, name
 * or id. The fixture loads three small entries into its own Database and installs that as
 * g_database, where lookups by name and id find them. CountingData records the calls of
 * initFromDatabase(), which shows when a change of entry counts as one.
 */
#include "core/SimpleData.h"

#include "core/Database.h"
#include "core/PlatformSystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records every entry it was initialised from, to see when initFromDatabase runs.
class CountingData : public SimpleData
{
public:
    void initFromDatabase(DatabaseEntry* newEntry) override { seen.push_back(newEntry); }
    std::vector<DatabaseEntry*> seen;
};

class SimpleDataTest : public ::testing::Test
{
protected:
    SimpleDataTest() : platform(g_platform), previous(g_database)
    {
        // Both globals were saved by the initialiser list and are replaced before the load; the
        // destructor puts them back, so other tests in the process find them as they were.
        g_platform = nullptr;
        g_database = &database;
        // Ids follow the order of the text: Sword is 0 and Dagger is 1. Dagger names Sword as its
        // Base, so what it doesn't set itself comes from there.
        EXPECT_TRUE(database.loadSubDatabaseText("items.gdb", R"(
Sword { Type Item Damage 12 Heavy 1 Weight 2.5 }
Dagger { Base Sword Damage 4 Heavy 0 }
Plain { Damage 7 }
)", -1, DatabaseEntryType::None, -1));
    }
    ~SimpleDataTest() override
    {
        // The members are destroyed only after this body, so g_database no longer points at
        // database when that goes away.
        g_database = previous;
        g_platform = platform;
    }

    PlatformSystem* platform;
    Database* previous;
    Database database;
};

TEST_F(SimpleDataTest, ReadsTypedValuesOfItsEntry)
{
    SimpleData data;
    // The lookup ignores case, while getEntryName() gives the spelling of the data, "Dagger".
    data.setEntryByName("dagger");
    EXPECT_EQ(data.getInt("Damage"), 4);
    // Dagger's own 0 hides the 1 of its base: a value that is set to zero still counts as set.
    EXPECT_FALSE(data.getBool("Heavy"));
    EXPECT_FLOAT_EQ(data.getFloat("Weight"), 2.5f); // through the base
    EXPECT_FLOAT_EQ(data.getFloat("Missing"), 0.0f);
    EXPECT_EQ(data.getEntryName(), "Dagger");
    EXPECT_EQ(data.getEntryId(), 1);
    EXPECT_EQ(data.getEntryType(), DatabaseEntryType::Item); // inherited from Sword

    data.setEntryByName("Plain");
    EXPECT_EQ(data.getEntryType(), DatabaseEntryType::None);
    data.setEntryById(0);
    EXPECT_EQ(data.getEntryName(), "Sword");
    EXPECT_TRUE(data.getBool("Heavy"));
}

TEST_F(SimpleDataTest, WithoutAnEntryReadsGiveZero)
{
    SimpleData data;
    EXPECT_EQ(data.getInt("Damage"), 0);
    EXPECT_FALSE(data.getBool("Heavy"));
    EXPECT_EQ(data.getFloat("Weight"), 0.0f);
    EXPECT_EQ(data.getEntryId(), -1);
    EXPECT_EQ(data.getEntryName(), "");
    EXPECT_EQ(data.getEntryType(), DatabaseEntryType::None);
}

TEST_F(SimpleDataTest, InitialisesOncePerChangeOfEntry)
{
    CountingData data;
    DatabaseEntry* sword = database.findEntry("Sword");
    data.setEntry(sword);
    data.setEntry(sword);
    data.setEntryByName("SWORD");
    data.setEntryById(sword->id());
    // Four calls by three routes reach the same entry, and only the first one changed it.
    ASSERT_EQ(data.seen, (std::vector<DatabaseEntry*>{sword}));

    // Unknown names and ids, and ids of nothing, clear the entry (initialising once with null).
    data.setEntryByName("Shield");
    EXPECT_EQ(data.getEntry(), nullptr);
    data.setEntryById(-1);
    data.setEntryById(0x7fff0000);
    data.setEntryById(99);
    // Only the call with "Shield" changed the entry, from sword to null. The three ids after it
    // find nothing either, but the entry is already null, so nothing more is recorded.
    EXPECT_EQ(data.seen, (std::vector<DatabaseEntry*>{sword, nullptr}));
}
} // namespace
