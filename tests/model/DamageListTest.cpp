/*
 * Checks how a list of damage ranges is filled, scaled, retyped, read out and rolled. Each test
 * builds its own list and compares either the stored float entries or the whole-number ranges read
 * from them. Only the rolling test touches program-wide state: it installs its own random system
 * and steps a second one from the same seed beside it, so the two must draw in the same order.
 */
#include "model/DamageList.h"

#include "core/RandomSystem.h"
#include "definitions/Enumerations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Range
{
    int32_t min;
    int32_t max;
};

Range rangeOf(const DamageList& list, int32_t index)
{
    const DamageEntry::Range range = list.getEntryRange(index);
    return {range.min, range.max};
}

// A random system installed as the program's for one test.
class InstalledRandom
{
public:
    explicit InstalledRandom(uint32_t seed) : random(seed), previous(g_randomSystem) { g_randomSystem = &random; }
    // Puts the earlier pointer back, since the global would otherwise point at a destroyed member
    // once the test ends.
    ~InstalledRandom() { g_randomSystem = previous; }
    InstalledRandom(const InstalledRandom&) = delete;
    InstalledRandom& operator=(const InstalledRandom&) = delete;

    RandomSystem random;

private:
    RandomSystem* previous;
};
}

TEST(DamageListTest, AddingMakesOneEntryPerTypeAndKeepsItsRangeOrdered)
{
    DamageList list;
    list.add(DamageType::Fire, 0, 0);
    EXPECT_EQ(list.size(), 0) << "nothing to add makes no entry";

    list.add(DamageType::Cold, 2, 4);
    list.add(DamageType::Cold, 2, 4);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.getEntries()[0].minDamage, 4.0f);
    EXPECT_EQ(list.getEntries()[0].maxDamage, 8.0f);

    list.add(DamageType::Fire, 5, 3);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.getEntries()[1].damageType, DamageType::Fire);
    EXPECT_EQ(list.getEntries()[1].minDamage, 5.0f);
    EXPECT_EQ(list.getEntries()[1].maxDamage, 5.0f) << "a maximum below the minimum is lifted to it";

    int32_t low = 0;
    int32_t high = 0;
    // Cold holds 4 to 8 after two adds and Fire 5 to 5, so the sums are 9 and 13.
    EXPECT_EQ(list.getTotals(low, high), 2);
    EXPECT_EQ(low, 9);
    EXPECT_EQ(high, 13);
}

TEST(DamageListTest, ScalingAndRetyping)
{
    DamageList list;
    list.add(DamageType::Physical, 4, 8);
    list.add(DamageType::Fire, 2, 2);

    DamageList copy;
    copy.assign(list);
    copy.scale(1.0f);
    EXPECT_EQ(rangeOf(copy, 0).min, 4);
    copy.scale(1.5f);
    EXPECT_EQ(rangeOf(copy, 0).min, 6);
    EXPECT_EQ(rangeOf(copy, 0).max, 12);
    EXPECT_EQ(rangeOf(copy, 1).max, 3);
    EXPECT_EQ(rangeOf(list, 0).max, 8) << "the copy is a value of its own";

    copy.scaleType(2.0f, DamageType::Fire);
    copy.scaleType(2.0f, DamageType::Poison);
    EXPECT_EQ(rangeOf(copy, 1).max, 6);
    EXPECT_EQ(copy.size(), 2) << "scaling a missing type creates nothing";

    // Retyping renames the entry in place and merges nothing, so this list now holds two entries
    // of one type, which add alone would have joined.
    copy.retypePhysical(DamageType::Fire);
    EXPECT_EQ(copy.getEntries()[0].damageType, DamageType::Fire);
    EXPECT_EQ(copy.find(DamageType::Fire, false), &copy.getEntries()[0]) << "the first of the two Fire entries";
}

TEST(DamageListTest, ReadingOutTruncatesAndOrders)
{
    DamageList list;
    DamageEntry* entry = list.find(DamageType::Lightning, true);
    // Writing through the pointer skips the ordering that add applies, so the stored range stays
    // reversed; reading it out cuts 7.9 to 7 and 3.2 to 3, then swaps them.
    entry->minDamage = 7.9f;
    entry->maxDamage = 3.2f;
    EXPECT_EQ(rangeOf(list, 0).min, 3);
    EXPECT_EQ(rangeOf(list, 0).max, 7);

    const DamageEntry::Range physical = list.getPhysicalRange();
    EXPECT_EQ(physical.min, 0);
    EXPECT_EQ(physical.max, 0);
    EXPECT_EQ(list.find(DamageType::Physical, false), nullptr);
    EXPECT_EQ(list.size(), 1) << "asking for the Physical range creates nothing";

    EXPECT_TRUE(list.hasDamage());
    entry->minDamage = 3.0f;
    entry->maxDamage = 0.0f;
    EXPECT_FALSE(list.hasDamage()) << "only a maximum above 0 counts";
}

// Each entry takes a point of its range and a random rounding: two stream-0 draws, in list order.
TEST(DamageListTest, RollingReplaysTwoDrawsPerEntry)
{
    InstalledRandom installed(2024u);
    DamageList list;
    list.add(DamageType::Physical, 10, 20);
    DamageEntry* fixed = list.find(DamageType::Fire, true);
    fixed->minDamage = 2.5f;
    fixed->maxDamage = 2.5f;

    RandomSystem replay(2024u);
    const float r1 = replay.nextFloat(0);
    const float x1 = 10.0f + r1 * 10.0f;
    const float f1 = replay.nextFloat(0);
    // The fraction is the chance of rounding up: a point of 13.7 becomes 14 when the second draw
    // is below 0.7, otherwise 13.
    const int32_t first = static_cast<int32_t>(std::floor(x1)) + ((x1 - std::floor(x1)) > f1 ? 1 : 0);
    // The value is dropped but the draw must be made, or the next one would be the wrong number of
    // the stream.
    replay.nextFloat(0); // the point of a range of no width
    const float f2 = replay.nextFloat(0);
    const int32_t second = 0.5f > f2 ? 3 : 2;

    EXPECT_EQ(list.roll(), first + second);
    // Equal states after the roll show that it made four draws and no more.
    EXPECT_EQ(installed.random.getState(0), replay.getState(0));
}
