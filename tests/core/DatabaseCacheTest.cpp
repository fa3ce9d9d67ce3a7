#include "core/DatabaseCache.h"

#include "core/Database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Two kinds of object that read the same entries differently.
struct Speed
{
    float speed = 0.0f;
    int reads = 0; // which read of its cache made it
};
struct Label
{
    std::string label;
};

const char* const Definitions = "TrapA\n{\n Speed 2.5\n Label spikes\n Covenant CovA\n}\n"
                                "TrapB\n{\n Speed 7\n Label darts\n}\n";

std::unique_ptr<Database> makeDatabase(const char* text)
{
    auto database = std::make_unique<Database>();
    EXPECT_TRUE(database->loadSubDatabaseText("traps.gdb", text, -1, DatabaseEntryType::None, -1));
    return database;
}

class DatabaseCacheTest : public ::testing::Test
{
protected:
    // Reads "Speed", counting the reads.
    std::shared_ptr<const Speed> speedOf(const DatabaseEntry& entry)
    {
        return speeds.get(entry, [this](const DatabaseEntry& e, Speed& out) {
            out.speed = e.getFloat("Speed", 0.0f);
            out.reads = ++reads;
        });
    }

    DatabaseCache<Speed> speeds;
    int reads = 0;
};

TEST_F(DatabaseCacheTest, EachEntryIsReadOnceAndKeepsItsOwnValues)
{
    std::unique_ptr<Database> database = makeDatabase(Definitions);
    const DatabaseEntry* a = database->findEntry("TrapA");
    const DatabaseEntry* b = database->findEntry("TrapB");
    ASSERT_TRUE(a && b);

    EXPECT_FLOAT_EQ(speedOf(*a)->speed, 2.5f);
    EXPECT_FLOAT_EQ(speedOf(*b)->speed, 7.0f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(speedOf(*a)->speed, 2.5f);
        EXPECT_FLOAT_EQ(speedOf(*b)->speed, 7.0f);
    }
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(speeds.size(), 2u);
    // Looking entries up by name does not change what they read.
    database->findEntry("TrapB");
    EXPECT_EQ(speedOf(*a)->reads, 1);
}

TEST_F(DatabaseCacheTest, TwoKindsReadingOneEntryKeepApartRecords)
{
    std::unique_ptr<Database> database = makeDatabase(Definitions);
    const DatabaseEntry* a = database->findEntry("TrapA");
    ASSERT_TRUE(a);
    DatabaseCache<Label> labels;
    const auto readLabel = [](const DatabaseEntry& e, Label& out) { out.label = e.getString("Label"); };

    EXPECT_FLOAT_EQ(speedOf(*a)->speed, 2.5f);
    EXPECT_EQ(labels.get(*a, readLabel)->label, "spikes");
    EXPECT_FLOAT_EQ(speedOf(*a)->speed, 2.5f);
    EXPECT_EQ(labels.get(*a, readLabel)->label, "spikes");
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(labels.size(), 1u);
}

TEST_F(DatabaseCacheTest, AChangedOrNewDatabaseIsReadAgain)
{
    std::unique_ptr<Database> database = makeDatabase(Definitions);
    DatabaseEntry* a = database->findEntry("TrapA");
    ASSERT_TRUE(a);
    const std::shared_ptr<const Speed> before = speedOf(*a);

    // A later value of the key does not answer (the first one does), but the entry changed.
    a->setKeyValue("Speed", "9");
    EXPECT_EQ(speedOf(*a)->reads, 2);
    EXPECT_FLOAT_EQ(before->speed, 2.5f) << "a record handed out stays valid";

    // An entry a name refers to arrives: records are read again.
    speedOf(*a);
    ASSERT_TRUE(database->loadSubDatabaseText("covenants.gdb", "CovA\n{\n Speed 1\n}\n", -1, DatabaseEntryType::None,
                                              -1));
    EXPECT_EQ(speedOf(*a)->reads, 3);

    // An entry that overrides it takes its place.
    ASSERT_TRUE(database->loadSubDatabaseText("mod.gdb", "TrapFast overrides TrapA\n{\n Speed 4\n}\n", -1,
                                              DatabaseEntryType::None, -1));
    EXPECT_FLOAT_EQ(speedOf(*a)->speed, 4.0f);

    // The database loaded again, possibly at the same place: nothing of the old one is kept.
    database.reset();
    database = makeDatabase("TrapA\n{\n Speed 11\n}\n");
    a = database->findEntry("TrapA");
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(speedOf(*a)->speed, 11.0f);
    EXPECT_EQ(speeds.size(), 1u);
}
} // namespace
