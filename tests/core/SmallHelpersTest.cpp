/*
 * Checks the helpers for vectors of owning pointers, for appending without duplicates and for
 * mapping a value from one range to another. Counted raises a counter in its destructor, so the
 * tests can tell deleting an element from merely dropping its pointer.
 */
#include "core/SmallHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Counts its own destructions, so a test sees which elements were deleted.
struct Counted
{
    explicit Counted(int& deaths) : deaths(deaths) {}
    ~Counted() { ++deaths; }
    int& deaths;
};

TEST(SmallHelpersTest, OwnedPointerVectors)
{
    int deaths = 0;
    std::vector<Counted*> owned{new Counted(deaths), nullptr, new Counted(deaths), new Counted(deaths)};
    EXPECT_EQ(firstNullIndex(owned), 1);
    // Index 2 is the second Counted, as the null slot takes up index 1.
    eraseAndDelete(owned, 2);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(owned.size(), 3u);
    eraseAndDelete(owned, 7);
    eraseAndDelete(owned, -1);
    EXPECT_EQ(owned.size(), 3u) << "an index outside the vector changes nothing";
    // Two objects are left, which brings the count from 1 to 3; the null slot adds nothing.
    deleteAllPointers(owned);
    EXPECT_EQ(deaths, 3);
    EXPECT_TRUE(owned.empty());
    EXPECT_EQ(firstNullIndex(owned), -1);

    std::vector<int> list{4};
    EXPECT_FALSE(appendUnique(list, 4));
    EXPECT_TRUE(appendUnique(list, 5));
    EXPECT_EQ(list, (std::vector<int>{4, 5}));
}

TEST(SmallHelpersTest, RemapRange)
{
    struct Case
    {
        float value, inMin, inMax, outMin, outMax;
        bool clamp;
        float result;
    };
    // Ranges may run backwards: 2.5 in 10..0 is (2.5 - 10) / (0 - 10) = 0.75 of the way, which
    // gives 75. Clamping holds the result between the output ends, so -5 onto 100..0 gives 100. An
    // input range of no width gives 0, not outMin.
    const Case cases[] = {
        {5.0f, 0.0f, 10.0f, 0.0f, 100.0f, false, 50.0f},  {15.0f, 0.0f, 10.0f, 0.0f, 100.0f, false, 150.0f},
        {15.0f, 0.0f, 10.0f, 0.0f, 100.0f, true, 100.0f}, {-5.0f, 0.0f, 10.0f, 100.0f, 0.0f, true, 100.0f},
        {2.5f, 10.0f, 0.0f, 0.0f, 100.0f, true, 75.0f},   {12.0f, 10.0f, 0.0f, 0.0f, 100.0f, true, 0.0f},
        {3.0f, 3.0f, 3.0f, 1.0f, 2.0f, true, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(remapRange(c.value, c.inMin, c.inMax, c.outMin, c.outMax, c.clamp), c.result) << c.value;
}
} // namespace
