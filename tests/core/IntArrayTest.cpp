/*
 * Exercises IntArray through its public calls: clamped sums and differences, plain addition, bad
 * indices, copying and clearing. The clamped cases sit in a table, and one loop runs each on a
 * fresh three-element array. The other tests build their own small arrays, so no state passes
 * between them.
 */
#include "core/IntArray.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr int32_t intMax = std::numeric_limits<int32_t>::max();
constexpr int32_t intMin = std::numeric_limits<int32_t>::min();

struct UpdateCase
{
    const char* what;
    int32_t start;
    int32_t amount;
    // Upper bound for additions, where -1 means no bound; lower bound for subtractions.
    int32_t limit;
    bool subtract;
    int32_t expected;
};

// With a limit of 1000, intMax - 1 plus 5 gives 1000; with -1 it stops at intMax instead of
// wrapping.
const UpdateCase updateCases[] = {
    {"sum capped at max", 8, 5, 10, false, 10},
    {"sum below max", 3, 5, 10, false, 8},
    {"no cap", 8, 5, -1, false, 13},
    {"overflow with a cap gives max", intMax - 1, 5, 1000, false, 1000},
    {"overflow without a cap saturates", intMax - 1, 5, -1, false, intMax},
    {"negative amount with a cap", 8, -20, 10, false, -12},
    {"difference below min", 3, 5, 0, true, 0},
    {"difference above min", 9, 5, 0, true, 4},
    {"underflow saturates", intMin + 1, 5, intMin, true, intMin},
    {"negative amount overflows upwards", intMax - 1, -5, 0, true, intMax},
};
}

TEST(IntArrayTest, ClampedUpdates)
{
    for (const UpdateCase& c : updateCases)
    {
        SCOPED_TRACE(c.what);
        IntArray array(3);
        array.set(1, c.start);
        if (c.subtract)
            array.subtractClamped(1, c.amount, c.limit);
        else
            array.addClamped(1, c.amount, c.limit);
        EXPECT_EQ(array.get(1), c.expected);
        // The neighbour keeps its initial zero.
        EXPECT_EQ(array.get(0), 0);
    }
}

TEST(IntArrayTest, PlainAddWraps)
{
    IntArray array(1);
    array.set(0, intMax);
    array.add(0, 1);
    EXPECT_EQ(array.get(0), intMin);
}

TEST(IntArrayTest, BadIndexIsIgnored)
{
    IntArray array(2);
    // Index 2 is one past the end of two elements.
    array.set(2, 5);
    array.set(-1, 5);
    array.add(7, 1);
    EXPECT_EQ(array.get(2), 0);
    EXPECT_EQ(array.get(-1), 0);
    EXPECT_EQ(array.get(0), 0);
    EXPECT_EQ(array.get(1), 0);
}

TEST(IntArrayTest, CopyAndClear)
{
    IntArray a(3);
    IntArray b(3);
    IntArray small(2);
    a.set(0, 4);
    a.set(2, -9);
    b.copyFrom(a);
    EXPECT_EQ(b.get(0), 4);
    EXPECT_EQ(b.get(2), -9);
    small.copyFrom(a); // different size: refused
    EXPECT_EQ(small.get(0), 0);
    b.clear();
    EXPECT_EQ(b.get(0), 0);
    EXPECT_EQ(b.get(2), 0);
}
