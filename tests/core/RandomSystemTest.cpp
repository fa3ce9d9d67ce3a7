#include "core/RandomSystem.h"

#include "core/BitStream.h"
#include "core/RandomTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Stream 0 seeded so that the next draw is exactly 1.0: the states that follow are 0xFFF95A33
// and 0x7FFF00C5, so the 31-bit value is 0x7FFFFFF9 and rounds up to 2^31.
constexpr uint32_t seedBeforeOne = 4084494009u;

class RandomSystemTest : public ::testing::Test
{
protected:
    RandomSystem random{0};
};
}

// Golden values of the generator state = state x 724605 + 1977310 (mod 2^32).
TEST_F(RandomSystemTest, GeneratorGoldenValues)
{
    random.setState(2, 0);
    EXPECT_EQ(random.nextState(2), 1977310u);
    EXPECT_EQ(random.nextState(2), 0x97C9BB44u);
    EXPECT_EQ(random.nextState(2), 0x31C85412u);

    // A float draw takes two steps: 0x001E2BDE and 0x97C9BB44 give 0x17C9001E x 2^-31.
    random.setState(2, 0);
    EXPECT_EQ(random.nextFloat(2), 0x1.7c9002p-3f);
    EXPECT_EQ(random.getState(2), 0x97C9BB44u);
    EXPECT_EQ(random.nextFloat(2), 0x1.8138c8p-1f);

    // Streams are independent: the draws above left the others alone.
    const uint32_t before = random.getState(4);
    random.nextFloat(5);
    EXPECT_EQ(random.getState(4), before);

    // Construction steps every stream six times from the start time.
    RandomSystem fromTime(1000);
    for (int32_t stream = 0; stream < RandomSystem::streamCount; ++stream)
        EXPECT_EQ(fromTime.getState(stream), 1703515348u);
}

TEST_F(RandomSystemTest, SeededStreamsRepeat)
{
    random.setState(1, 12345);
    std::vector<int32_t> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(random.randomInt(10, 1));
    EXPECT_EQ(first, (std::vector<int32_t>{4, 1, 3, 0, 8}));
    random.setState(1, 12345);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(random.randomInt(10, 1), first[static_cast<std::size_t>(i)]);
}

// The rare draw of exactly 1.0 maps onto the top of every integer range.
TEST_F(RandomSystemTest, DrawOfOne)
{
    random.setState(0, seedBeforeOne);
    EXPECT_EQ(random.nextFloat(0), 1.0f);
    struct Case
    {
        const char* what;
        int32_t result;
        int32_t expected;
    };
    const auto one = [&] { random.setState(0, seedBeforeOne); };
    one();
    const int32_t seven = random.randomInt(7);
    one();
    const int32_t nine = random.randomIntRange(5, 9);
    one();
    const int32_t direction = random.randomDirection();
    one();
    const bool certain = random.chance(1.0f);
    for (const Case& c : {Case{"randomInt", seven, 6}, Case{"randomIntRange", nine, 9}, Case{"direction", direction, 7}})
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, c.expected);
    }
    EXPECT_FALSE(certain);
}

TEST_F(RandomSystemTest, IntegerHelpersEdges)
{
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(random.randomInt(1, 3), 0);
        EXPECT_EQ(random.randomIntRange(5, 5, 3), 5);
        const int32_t r = random.randomIntRange(-2, 2, 3);
        EXPECT_TRUE(r >= -2 && r <= 2);
    }
    // No draw is made for p <= 0.
    const uint32_t state = random.getState(6);
    EXPECT_FALSE(random.chance(0.0f, 6));
    EXPECT_FALSE(random.chance(-1.0f, 6));
    EXPECT_EQ(random.getState(6), state);

    // nextSeed with the non-zero flag turns a new state of 0 into 1 and stores it.
    random.setState(4, 30110794u); // steps to 0
    EXPECT_EQ(random.nextSeed(4, false), 0u);
    random.setState(4, 30110794u);
    EXPECT_EQ(random.nextSeed(4, true), 1u);
    EXPECT_EQ(random.getState(4), 1u);
}

TEST_F(RandomSystemTest, StreamZeroHelpersGolden)
{
    // Draws of stream 0 seeded with 0: 0.18582..., 0.75238..., 0.83050..., 0.03166...
    random.setState(0, 0);
    EXPECT_EQ(random.roundRandomly(2.3f), 3);
    EXPECT_EQ(random.roundRandomly(-2.3f), -2);
    EXPECT_EQ(random.roundRandomly(-2.9f), -3);
    EXPECT_EQ(random.roundRandomly(4.0f), 4);

    random.setState(0, 0);
    std::vector<int32_t> picked;
    random.pickDistinct(5, 3, picked);
    EXPECT_EQ(picked, (std::vector<int32_t>{0, 3, 2}));

    // Target 0.7433 of a total 4: the running sums 1, 1, 4 first exceed it at index 0.
    random.setState(0, 0);
    EXPECT_EQ(random.pickWeighted({1.0f, 0.0f, 3.0f}), 0);
    EXPECT_EQ(random.pickWeighted({}), -1);
    EXPECT_EQ(random.pickWeighted({0.0f, 0.0f}), -1);

    random.setState(0, 0);
    EXPECT_EQ(random.rollGeometric(0, 10, 0.5f), 0); // first draw 0.1858 is below 0.5
    random.setState(0, 0);
    EXPECT_EQ(random.rollGeometric(0, 3, 0.1f), 3); // draws above 0.1 until the limit
    const uint32_t state = random.getState(0);
    EXPECT_EQ(random.rollGeometric(2, 2, 0.5f), 2);
    EXPECT_EQ(random.getState(0), state);

    random.setState(0, 0);
    // a = 10 x 0.5 = 5: 10 + (-5 + 0.18582 x 10)
    EXPECT_FLOAT_EQ(random.varyByFraction(10.0f, 0.5f), 10.0f - 5.0f + 0x1.7c9002p-3f * 10.0f);
    EXPECT_EQ(random.varyIntByFraction(10, 0.5f), 13); // floor(-5 + 7.5238 + 0.5)
}

TEST_F(RandomSystemTest, PickDistinctLimits)
{
    std::vector<int32_t> list = {9, 9};
    random.pickDistinct(3, 0, list);
    EXPECT_EQ(list, (std::vector<int32_t>{9, 9}));
    random.pickDistinct(3, 5, list);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(RandomSystemTest, FloatsStayInRange)
{
    for (int i = 0; i < 1000; ++i)
    {
        const float f = random.nextFloat(0);
        EXPECT_TRUE(f >= 0.0f && f <= 1.0f);
        const float g = random.randomFloatRange(-3.0f, 5.0f, 2);
        EXPECT_TRUE(g >= -3.0f && g <= 5.0f);
    }
}

TEST_F(RandomSystemTest, RandomTimer)
{
    g_randomSystem = &random;
    random.setState(0, 0);
    RandomTimer timer;
    EXPECT_FALSE(timer.isExpired());
    timer.minTime = 2.0f;
    timer.maxTime = 4.0f;
    timer.start();
    EXPECT_FLOAT_EQ(timer.duration, 2.0f + 0x1.7c9002p-3f * 2.0f);
    EXPECT_EQ(timer.remaining, timer.duration);
    RandomTimer idle;
    std::vector<RandomTimer*> timers = {&timer, nullptr, &idle};
    updateRandomTimers(timers, 1.0f);
    EXPECT_FALSE(timer.isExpired());
    EXPECT_EQ(idle.remaining, 0.0f);
    timer.update(10.0f);
    EXPECT_EQ(timer.remaining, 0.0f);
    EXPECT_TRUE(timer.isExpired());

    BitStream stream;
    timer.write(stream);
    EXPECT_EQ(stream.size(), 20);
    RandomTimer copy;
    copy.read(stream);
    EXPECT_TRUE(copy.active);
    EXPECT_EQ(copy.minTime, 2.0f);
    EXPECT_EQ(copy.maxTime, 4.0f);
    EXPECT_EQ(copy.duration, timer.duration);
    EXPECT_TRUE(copy.isExpired());
    g_randomSystem = nullptr;
}

TEST_F(RandomSystemTest, VectorHelpers)
{
    // Stream 1 seeded with 0 draws 0.18582 then 0.75238: their sum is below 1, no folding.
    random.setState(1, 0);
    const float u = 0x1.7c9002p-3f;
    const float v = 0x1.8138c8p-1f;
    const Vector2 point = random.randomPointInTriangle({0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 8.0f});
    EXPECT_EQ(point.x, 4.0f * u);
    EXPECT_EQ(point.y, 8.0f * v);

    // Folded or not, every drawn point lies inside the triangle.
    for (int i = 0; i < 200; ++i)
    {
        const Vector2 p = random.randomPointInTriangle({0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f});
        EXPECT_GE(p.x, 0.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.x + p.y, 1.0f + 1e-6f);
    }

    random.setState(0, 0);
    const Vector2 offset = random.randomOffset2(10.0f);
    EXPECT_EQ(offset.x, -10.0f + (u * 2.0f) * 10.0f);
    EXPECT_EQ(offset.y, -10.0f + (v * 2.0f) * 10.0f);

    for (int stream : {2, 5})
    {
        const Vector2 flat = random.randomUnitVector2(stream);
        EXPECT_NEAR(flat.length(), 1.0f, 1e-5f);
        const Vector3 solid = random.randomUnitVector3(stream);
        EXPECT_NEAR(solid.length(), 1.0f, 1e-5f);
    }
}
