// The level chance table: weights that fall off linearly over an entry's levels, ranges clamped
// on insertion, the weighted pick (golden against the replayed stream 0), the pick between two
// tables, and the members of a family found by their lowest level.
#include "server/behaviors/LevelChanceTable.h"

#include "tests/definitions/DefinitionDatabaseFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class LevelChanceTableTest : public testing_support::DefinitionDatabaseFixture
{
protected:
    void SetUp() override
    {
        build(R"(
A { Type Item }
B { Type Item }
C { Type Item }
Family { Type Item BaseOnly 1 }
Low { Base Family }
High { Base Family }
Grandchild { Base Low }
Stranger { Type Item }
)");
    }

    LevelChanceEntry make(const char* name, int32_t minLevel, int32_t maxLevel, float chance)
    {
        LevelChanceEntry made;
        made.definition = entry(name);
        made.minLevel = minLevel;
        made.maxLevel = maxLevel;
        made.chance = chance;
        return made;
    }

    // The next draw of stream 0 when it starts from the seed, replayed on a stream of its own.
    static float drawAfter(uint32_t seed)
    {
        RandomSystem replay(0);
        replay.setState(0, seed);
        return replay.nextFloat(0);
    }
    const DatabaseEntry* pickWithSeed(const LevelChanceTable& table, int32_t level, uint32_t seed)
    {
        random.setState(0, seed);
        const LevelChanceEntry* picked = table.pick(level);
        return picked ? picked->definition : nullptr;
    }
};
}

TEST_F(LevelChanceTableTest, WeightsFallOffLinearlyAndRangesAreClampedOnInsertion)
{
    struct Case
    {
        int32_t minLevel, maxLevel;
        float chance;
        int32_t firstLevel, lastLevel; // the range after insertion
        std::vector<float> weights;    // from firstLevel on
    };
    const Case cases[] = {
        {5, 9, 10.0f, 5, 9, {10.0f, 8.0f, 6.0f, 4.0f, 2.0f}},
        {10, 13, 8.0f, 10, 13, {8.0f, 6.0f, 4.0f, 2.0f}},
        {0, 0, 3.0f, 1, 1, {3.0f}},   // no levels: level 1 only
        {30, 0, 3.0f, 1, 1, {3.0f}},  // a MinLevel without a MaxLevel: level 1 only
        {50, 20, 5.0f, 20, 20, {5.0f}}, // a minimum above the maximum becomes it
        {104, 200, 4.0f, 104, 105, {4.0f, 2.0f}}, // beyond 105 ends at 105 (at 4 x (1 - 1/2))
    };
    for (const Case& c : cases)
    {
        LevelChanceTable table;
        table.add(make("A", c.minLevel, c.maxLevel, c.chance));
        const LevelChanceEntry& added = table.getEntries().front();
        EXPECT_EQ(added.minLevel, c.firstLevel) << c.minLevel << ".." << c.maxLevel;
        EXPECT_EQ(added.maxLevel, c.lastLevel) << c.minLevel << ".." << c.maxLevel;
        for (int32_t level = 0; level <= LevelChanceTable::MaxLevel; ++level)
        {
            const int32_t i = level - c.firstLevel;
            const float expected = i >= 0 && i < static_cast<int32_t>(c.weights.size()) ? c.weights[i] : 0.0f;
            EXPECT_EQ(table.getLevelTotal(level), expected) << c.minLevel << ".." << c.maxLevel << " at " << level;
        }
    }

    // 7 over 1..3 weighs 7, 7 x (1 - 1/3) and 7 x (1 - 2/3), worked in extended precision and
    // rounded to float once.
    LevelChanceTable thirds;
    thirds.add(make("A", 1, 3, 7.0f));
    EXPECT_EQ(thirds.getLevelTotal(2), static_cast<float>(7.0L * (1.0L - 1.0L / 3.0L)));
    EXPECT_EQ(thirds.getLevelTotal(3), static_cast<float>(7.0L * (1.0L - 2.0L / 3.0L)));
}

// Three entries: A weighs 1 at level 1 only; B 2 at level 1 and 1 at level 2; C 4 from level 2
// on (at 2). Level 1 totals 3 and level 2 totals 5. The pick draws u and takes the first entry
// whose running sum reaches total x u.
TEST_F(LevelChanceTableTest, PickTakesTheFirstEntryWhoseRunningSumReachesTheDraw)
{
    LevelChanceTable table;
    table.add(make("A", 1, 1, 1.0f));
    table.add(make("B", 1, 2, 2.0f));
    table.add(make("C", 2, 105, 4.0f));
    ASSERT_EQ(table.getLevelTotal(1), 3.0f);
    ASSERT_EQ(table.getLevelTotal(2), 5.0f);

    int seen[3] = {};
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        const float u = drawAfter(seed * 2654435761u);
        const float atOne = 3.0f * u;
        const DatabaseEntry* expectedAtOne = atOne <= 1.0f ? entry("A") : entry("B");
        const float atTwo = 5.0f * u;
        const DatabaseEntry* expectedAtTwo = atTwo <= 1.0f ? entry("B") : entry("C");
        for (const int32_t level : {1, 0, -5})
            EXPECT_EQ(pickWithSeed(table, level, seed * 2654435761u), expectedAtOne) << seed << " at " << level;
        EXPECT_EQ(pickWithSeed(table, 2, seed * 2654435761u), expectedAtTwo) << seed;
        // Beyond 105 only C is left, whatever the draw.
        EXPECT_EQ(pickWithSeed(table, 300, seed * 2654435761u), entry("C")) << seed;
        seen[expectedAtOne == entry("A") ? 0 : 1] += 1;
        seen[2] += expectedAtTwo == entry("C") ? 1 : 0;
    }
    EXPECT_GT(seen[0], 0) << "seeds that pick A at level 1";
    EXPECT_GT(seen[1], 0) << "seeds that pick B at level 1";
    EXPECT_GT(seen[2], 0) << "seeds that pick C at level 2";
    EXPECT_LT(seen[2], 40) << "seeds that pick B at level 2";
}

TEST_F(LevelChanceTableTest, WeightlessLevelsGiveTheFirstAvailableEntryAndEmptyLevelsNone)
{
    LevelChanceTable table;
    table.add(make("A", 5, 9, 3.0f));
    table.add(make("B", 1, 3, 0.0f));
    table.add(make("C", 2, 3, 0.0f));
    for (uint32_t seed : {1u, 77u, 123456u})
    {
        EXPECT_EQ(pickWithSeed(table, 2, seed), entry("B")) << "0 >= 0: the first available, weight or not";
        EXPECT_EQ(pickWithSeed(table, 4, seed), nullptr) << "nothing is available at 4";
        EXPECT_EQ(pickWithSeed(table, 5, seed), entry("A"));
    }
    LevelChanceTable empty;
    EXPECT_EQ(pickWithSeed(empty, 1, 5), nullptr);
}

TEST_F(LevelChanceTableTest, PickBetweenWeighsTheTwoTotals)
{
    LevelChanceTable first;
    first.add(make("A", 1, 105, 1.0f));
    LevelChanceTable second;
    second.add(make("B", 1, 105, 3.0f));
    LevelChanceTable none;
    for (uint32_t seed = 11; seed < 31; ++seed)
    {
        random.setState(0, seed);
        const LevelChanceTable& chosen = LevelChanceTable::pickBetween(1, first, second);
        EXPECT_EQ(&chosen, 4.0f * drawAfter(seed) < 1.0f ? &first : &second) << seed;
        EXPECT_EQ(random.getState(0), [&] {
            RandomSystem replay(0);
            replay.setState(0, seed);
            replay.nextFloat(0);
            return replay.getState(0);
        }()) << "one draw";
    }
    EXPECT_EQ(&LevelChanceTable::pickBetween(7, none, none), &none) << "both empty: the second";
    LevelChanceTable otherNone;
    EXPECT_EQ(&LevelChanceTable::pickBetween(7, none, otherNone), &otherNone);
}

TEST_F(LevelChanceTableTest, FamilyMembersAreFoundByTheirLowestLevel)
{
    LevelChanceTable table;
    table.add(make("Stranger", 1, 105, 1.0f));
    table.add(make("High", 10, 105, 1.0f));
    table.add(make("Low", 3, 105, 1.0f));
    table.add(make("Grandchild", 10, 105, 1.0f));
    const DatabaseEntry* family = entry("Family");

    EXPECT_EQ(table.findBestDerived(2, family), nullptr);
    EXPECT_EQ(table.findBestDerived(3, family), entry("Low"));
    EXPECT_EQ(table.findBestDerived(50, family), entry("High")) << "the first of equal levels";
    EXPECT_EQ(table.findBestDerived(50, entry("Low")), entry("Grandchild")) << "a member's own family";
    EXPECT_EQ(table.findBestDerived(50, entry("A")), nullptr);

    EXPECT_EQ(table.findNextDerived(1, family, {}), entry("Low"));
    EXPECT_EQ(table.findNextDerived(4, family, {}), entry("High"));
    EXPECT_EQ(table.findNextDerived(4, family, {entry("High")}), entry("Grandchild"));
    EXPECT_EQ(table.findNextDerived(11, family, {}), nullptr);
}
