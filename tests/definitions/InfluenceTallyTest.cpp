#include "definitions/InfluenceTally.h"

#include "core/BitStream.h"
#include "tests/definitions/DefinitionDatabaseFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
InfluenceTally tallyOf(const std::array<int32_t, 4>& amounts)
{
    BitStream stream;
    for (int32_t amount : amounts)
        stream.writeInt(32, amount);
    stream.rewind();
    InfluenceTally tally;
    EXPECT_TRUE(tally.read(stream));
    return tally;
}

std::array<int32_t, 4> amountsOf(const InfluenceTally& tally)
{
    return {tally.amount(0), tally.amount(1), tally.amount(2), tally.amount(3)};
}
}

TEST(InfluenceTallyTest, AdditionsStayUnderTheLimit)
{
    struct Case
    {
        std::array<int32_t, 4> before;
        int32_t source;
        int32_t amount;
        std::array<int32_t, 4> after;
    };
    const Case cases[] = {
        {{400, 300, 200, 0}, 3, 500, {400, 300, 200, 100}},  // the amount shrinks to what the sum allows
        {{700, 400, 0, 0}, 2, 50, {700, 400, -100, 0}},      // over the limit already: the sum is pulled back
        {{0, 0, 0, 0}, 0, 2000, {1000, 0, 0, 0}},            // one source never passes the limit
        {{100, 0, 0, 0}, 1, 250, {100, 250, 0, 0}},          // room enough: added as it is
        {{100, 0, 0, 0}, 0, -300, {-200, 0, 0, 0}},          // losses are not capped
        {{0, 0, 0, 0}, 4, 50, {0, 0, 0, 0}},                 // no such source
        {{2000000000, 2000000000, 0, 0}, 2, 1, {2000000000, 2000000000, -2147483648, 0}}, // no wrap
    };
    for (const Case& c : cases)
    {
        InfluenceTally tally = tallyOf(c.before);
        tally.addCapped(c.source, c.amount, 1000);
        EXPECT_EQ(amountsOf(tally), c.after) << c.before[0] << " " << c.source << " " << c.amount;
    }
}

TEST(InfluenceTallyTest, DestroyedCovenantShareLeavesOutTransfers)
{
    InfluenceTally destroyed = tallyOf({10, 20, 30, 999});
    InfluenceTally destroyer;
    // The transferred 999 does not count: ceil((10 + 20 + 30) x 1 x 0.5).
    EXPECT_EQ(destroyer.addFromDestroyedCovenant(destroyed, 1.0f, 0.5f, 1000), 30);
    EXPECT_EQ(amountsOf(destroyer), (std::array<int32_t, 4>{0, 30, 0, 0}));
    // The share is rounded up and returned before the limit.
    EXPECT_EQ(destroyer.addFromDestroyedCovenant(destroyed, 1.0f, 0.51f, 40), 31);
    EXPECT_EQ(destroyer.amount(1), 40);
}

TEST(InfluenceTallyTest, ReadsWhatWasWrittenAndRefusesAShortStream)
{
    const InfluenceTally written = tallyOf({5, -6, 7, 8});
    BitStream stream;
    stream.setBitPacked(true);
    written.write(stream);
    stream.rewind();
    InfluenceTally read;
    ASSERT_TRUE(read.read(stream));
    EXPECT_EQ(amountsOf(read), (std::array<int32_t, 4>{5, -6, 7, 8}));

    BitStream shortStream;
    shortStream.writeInt(32, 1);
    shortStream.writeInt(32, 2);
    shortStream.rewind();
    EXPECT_FALSE(read.read(shortStream));
    EXPECT_TRUE(shortStream.hasFailed());
    EXPECT_EQ(amountsOf(read), (std::array<int32_t, 4>{5, -6, 7, 8}));
}

class InfluenceTallySettingsTest : public testing_support::DefinitionDatabaseFixture
{
};

TEST_F(InfluenceTallySettingsTest, TakesItsLimitAndSharesFromTheSettings)
{
    build("", "MaxInfluence 1000\nInfluenceMultDestroyedCovenant 0.5\n");
    InfluenceTally tally;
    tally.addAdventure(10.0f, 2.5f);  // combat experience worth 25
    tally.addWorld(3.3f, 3.0f);       // 9.9 floors to 9
    tally.addCapped(3, 5000);         // the rest up to MaxInfluence
    EXPECT_EQ(amountsOf(tally), (std::array<int32_t, 4>{25, 0, 9, 966}));

    const InfluenceTally destroyed = tallyOf({10, 20, 30, 999});
    InfluenceTally destroyer;
    EXPECT_EQ(destroyer.addFromDestroyedCovenant(destroyed, 2.0f), 60);
    EXPECT_EQ(destroyer.amount(InfluenceTally::Competition), 60);
}
