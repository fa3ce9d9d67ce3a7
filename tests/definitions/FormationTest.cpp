/*
 * Checks how a formation reads its offsets and turns them into places around a leader. SetUp
 * prepares a leader at (500, 400) in zone 2, and the tests ask slotPosition where a slot lies. The
 * start moves ahead by speed times time, and the slot's offset, turned by the facing, is added to
 * it.
 */
#include "definitions/Formation.h"

#include "tests/definitions/LoadedDefinitions.h"

#include <gtest/gtest.h>

namespace
{
const char* const formations = R"(
Three { Type Formation OutOfFormationRange 80 FormationOffset "0 10" FormationOffset "5" FormationOffset "4 6" }
)";

class FormationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Zone geometry outlives the fixture, so TearDown sets it back to zero; otherwise this
        // size would reach tests that run later.
        setZoneGeometry(1000.0f, 1000.0f, false);
        formation.setEntry(loaded.entry("Three"));
        leader.zone = 2;
        leader.x = 500.0f;
        leader.y = 400.0f;
        leader.wraps = false;
    }
    void TearDown() override { setZoneGeometry(0.0f, 0.0f, false); }

    LoadedDefinitions loaded{formations};
    Formation formation;
    WorldPosition leader;
};
}

TEST_F(FormationTest, ReadsRangeAndOffsets)
{
    EXPECT_EQ(formation.getOutOfFormationRange(), 80.0f);
    ASSERT_EQ(formation.getOffsets().size(), 3u);
    // An offset written as a single number leaves y at 0.
    EXPECT_EQ(formation.getOffsets()[1], (Vector2{5.0f, 0.0f}));
}

TEST_F(FormationTest, SlotWithoutOffsetIsTheLeadersPlace)
{
    // Three offsets make 0 to 2 the valid slots, and 3 and -1 lie just outside. They return the
    // leader's place without the move ahead of 10 * 1, and with wraps set although the leader's is
    // false.
    for (int32_t slot : {3, -1})
    {
        const WorldPosition p = formation.slotPosition(leader, 90.0f, 10.0f, 1.0f, slot, false);
        EXPECT_EQ(p.zone, 2);
        EXPECT_EQ(p.x, 500.0f);
        EXPECT_EQ(p.y, 400.0f);
        EXPECT_TRUE(p.wraps);
    }
}

TEST_F(FormationTest, OffsetsTurnWithTheLeader)
{
    // Facing 90: y of an offset runs along (0, 1), x along (1, 0).
    WorldPosition p = formation.slotPosition(leader, 90.0f, 0.0f, 0.0f, 0, false);
    EXPECT_FLOAT_EQ(p.x, 500.0f);
    EXPECT_FLOAT_EQ(p.y, 410.0f);
    p = formation.slotPosition(leader, 90.0f, 0.0f, 0.0f, 1, false);
    EXPECT_FLOAT_EQ(p.x, 505.0f);
    EXPECT_FLOAT_EQ(p.y, 400.0f);
    // Halved, (4, 6) counts as (2, 3).
    p = formation.slotPosition(leader, 90.0f, 0.0f, 0.0f, 2, true);
    EXPECT_FLOAT_EQ(p.x, 502.0f);
    EXPECT_FLOAT_EQ(p.y, 403.0f);
    // Facing 450 wraps to 90; facing 180 turns (0, 10) to point along (-1, 0).
    p = formation.slotPosition(leader, 450.0f, 0.0f, 0.0f, 0, false);
    EXPECT_NEAR(p.y, 410.0f, 1e-3f);
    p = formation.slotPosition(leader, 180.0f, 0.0f, 0.0f, 0, false);
    EXPECT_NEAR(p.x, 490.0f, 1e-3f);
    EXPECT_NEAR(p.y, 400.0f, 1e-3f);
}

TEST_F(FormationTest, TimeAheadMovesTheStartAlongFacingMinus90)
{
    // Facing 90 gives the direction (1, 0): speed 20 for 0.5 s moves the start 10 east.
    const WorldPosition p = formation.slotPosition(leader, 90.0f, 20.0f, 0.5f, 0, false);
    EXPECT_FLOAT_EQ(p.x, 510.0f);
    // The move changes only x; the 10 added to y is the offset of slot 0.
    EXPECT_FLOAT_EQ(p.y, 410.0f);
}
