// How levels are joined: grid neighbours and their shared borders by type, the one opening between
// two areas, and the star lanes (nearest systems, gates 45 degrees off the line between them,
// groups joined until the sector is one graph, also when a dungeon is linked to its system already).
#include "world/World.h"

#include "core/RandomSystem.h"
#include "tests/world/GenerationFixture.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/Section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace
{
const char* const lanes = R"(
WorldLanes
{
	Type	Info
	WorldSize	SizeLanes
	Shape	Disc
	AddStarLanes	1
}
SizeLanes
{
	Type	Info
	Name	Standard
	Width	4
	Height	4
}
)";

class StarLaneTest : public testing_support::GenerationFixture
{
protected:
    StarLaneTest()
    {
        buildWorlds(lanes);
        // A world of no levels whose lane settings hold: chances of 0.
        EXPECT_TRUE(generate("WorldLanes", 1u));
    }

    Level& addLevel(AreaDefinition& area, int32_t column, int32_t row, float mapX = 0.0f, float mapY = 0.0f)
    {
        auto level = std::make_unique<Level>();
        level->area = &area;
        level->gridColumn = column;
        level->gridRow = row;
        level->mapX = mapX;
        level->mapY = mapY;
        return *world.appendLevel(std::move(level));
    }

    // Levels reachable from level 0 through links.
    std::set<int32_t> linked()
    {
        std::set<int32_t> seen{0};
        std::vector<int32_t> open{0};
        while (!open.empty())
        {
            const Level& level = *world.getLevel(open.back());
            open.pop_back();
            for (const LevelLink& link : level.links)
                if (seen.insert(link.target).second)
                    open.push_back(link.target);
        }
        return seen;
    }

    AreaDefinition red;
    AreaDefinition blue;
};
}

// One join per type: neighbours both ways, then the border: no wall inside an area or for type
// 2; undecided (recorded once), closed, or open at a drawn block (3 for level 0, no draw).
TEST_F(StarLaneTest, ConnectLevelsSetsNeighboursAndTheBorderByType)
{
    struct Case
    {
        bool sameArea;
        int32_t type;
        bool firstIsLevelZero;
        int32_t expectedKind;
    };
    const Case cases[] = {
        {true, 3, false, 2}, {true, 0, false, 2}, {false, 3, false, 3}, {false, 1, false, 1},
        {false, 2, false, 2}, {false, 0, true, 0}, {false, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        world.reset();
        red.connectedAreas.clear();
        blue.connectedAreas.clear();
        if (!c.firstIsLevelZero)
            addLevel(red, 3, 3); // takes index 0
        Level& a = addLevel(red, 0, 0);
        Level& b = addLevel(c.sameArea ? red : blue, 0, 1); // north of a
        g_randomSystem->setState(1, 50u);
        world.connectLevels(&a, &b, c.type);
        world.connectLevels(&b, &a, c.type);
        const std::string what = "type " + std::to_string(c.type) + (c.sameArea ? " same area" : "");
        EXPECT_EQ(a.getNeighbor(1), b.index) << what;
        EXPECT_EQ(b.getNeighbor(5), a.index) << what;
        EXPECT_EQ(a.getBorderKind(Level::sideTop), c.expectedKind) << what;
        EXPECT_EQ(b.getBorderKind(Level::sideBottom), c.expectedKind) << what;
        EXPECT_EQ(a.getBorderKind(Level::sideLeft), Level::borderClosed) << "other sides stay";
        EXPECT_EQ(world.getBorderPairs().size(), c.expectedKind == 3 ? 1u : 0u) << what;
        if (c.expectedKind != Level::borderOpen)
        {
            EXPECT_EQ(g_randomSystem->getState(1), 50u) << what;
            continue;
        }
        RandomSystem replay{1u};
        replay.setState(1, 50u);
        // The first call draws unless a is level 0; the second, from b, always draws.
        if (!c.firstIsLevelZero)
            replay.randomInt(2, 1);
        const int32_t opening = 1 + replay.randomInt(2, 1);
        EXPECT_EQ(a.getBorderOpening(Level::sideTop), opening) << what;
        EXPECT_EQ(b.getBorderOpening(Level::sideBottom), opening) << what;
        EXPECT_EQ(g_randomSystem->getState(1), replay.getState(1)) << what;
        EXPECT_TRUE(red.isConnectedTo(&blue));
        EXPECT_TRUE(blue.isConnectedTo(&red));
    }

    // Diagonal: neighbours only. Not adjacent: nothing.
    world.reset();
    Level& a = addLevel(red, 1, 1);
    Level& b = addLevel(blue, 2, 2);
    Level& far = addLevel(blue, 3, 1);
    world.connectLevels(&a, &b, 0);
    world.connectLevels(&a, &far, 0);
    EXPECT_EQ(a.getNeighbor(2), b.index);
    EXPECT_EQ(b.getNeighbor(6), a.index);
    for (int32_t side = 0; side < 4; ++side)
        EXPECT_EQ(a.getBorderKind(side), Level::borderClosed);
    EXPECT_EQ(far.getNeighbor(7), -1);
    EXPECT_EQ(a.getNeighbor(3), -1);

    // Level 0's opening needs no draw.
    world.reset();
    Level& first = addLevel(red, 0, 0);
    Level& second = addLevel(blue, 1, 0);
    g_randomSystem->setState(1, 50u);
    world.connectLevels(&first, &second, 0);
    EXPECT_EQ(first.getBorderOpening(Level::sideRight), 3);
    EXPECT_EQ(second.getBorderOpening(Level::sideLeft), 3);
    EXPECT_EQ(g_randomSystem->getState(1), 50u);
}

// Of the undecided borders between two areas all close but one drawn pair, which opens; pairs of
// areas of different sections stay undecided unless one is its section's start or end area.
TEST_F(StarLaneTest, OneBorderOpensBetweenTwoAreas)
{
    for (int32_t column = 0; column < 3; ++column)
        addLevel(red, column, 0);
    for (int32_t column = 0; column < 3; ++column)
        addLevel(blue, column, 1);
    Section otherSection(world);
    AreaDefinition elsewhere;
    elsewhere.section = &otherSection;
    Level& outsider = addLevel(elsewhere, 3, 0);
    for (int32_t column = 0; column < 3; ++column)
        world.connectLevels(world.getLevel(column), world.getLevel(column + 3), 3);
    world.connectLevels(world.getLevel(2), &outsider, 3);
    ASSERT_EQ(world.getBorderPairs().size(), 4u);

    g_randomSystem->setState(1, 8u);
    world.openAreaBorders();
    RandomSystem replay{1u};
    replay.setState(1, 8u);
    const int32_t opened = replay.randomInt(3, 1);
    const int32_t opening = opened == 0 ? 3 : 1 + replay.randomInt(2, 1);
    for (int32_t column = 0; column < 3; ++column)
    {
        const int32_t kind = column == opened ? Level::borderOpen : Level::borderClosed;
        EXPECT_EQ(world.getLevel(column)->getBorderKind(Level::sideTop), kind) << column;
        EXPECT_EQ(world.getLevel(column + 3)->getBorderKind(Level::sideBottom), kind) << column;
    }
    EXPECT_EQ(world.getLevel(opened)->getBorderOpening(Level::sideTop), opening);
    EXPECT_EQ(g_randomSystem->getState(1), replay.getState(1)) << "later pairs of the two areas draw nothing";
    EXPECT_EQ(outsider.getBorderKind(Level::sideLeft), Level::borderUndecided);

    elsewhere.startOrEnd = true;
    red.startOrEnd = true;
    world.openAreaBorders();
    EXPECT_EQ(outsider.getBorderKind(Level::sideLeft), Level::borderOpen) << "start and end areas open to others";
}

// A lane joins each system to its nearest; its gates stand at 85 to 95 percent of the
// out-of-level distance, 45 degrees off the line between the systems. Every level makes its two
// chance draws; a lane refused because the levels are linked already draws nothing; a world of
// one level gets no lane.
TEST_F(StarLaneTest, LanesJoinNearestSystemsWithTheirGates)
{
    addLevel(red, -1, -1, 0.0f, 0.0f);
    g_randomSystem->setState(1, 21u);
    world.linkStarLanes();
    EXPECT_EQ(world.getLevel(0)->getLinkCount(), 0);
    RandomSystem replay{1u};
    replay.setState(1, 21u);
    replay.nextFloat(1);
    replay.nextFloat(1);
    EXPECT_EQ(g_randomSystem->getState(1), replay.getState(1));

    Level& east = addLevel(red, -1, -1, 100.0f, 0.0f);
    AreaDefinition secret;
    secret.secretLevel = true;
    addLevel(secret, -1, -1, 1.0f, 0.0f); // nearer, but never the nearest system
    world.getLevel(0)->links.clear();
    g_randomSystem->setState(1, 21u);
    world.linkStarLanes();
    replay.setState(1, 21u);
    const float toEast = replay.randomFloatRange(0.85f, 0.95f, 1);
    const float toWest = replay.randomFloatRange(0.85f, 0.95f, 1);

    const Level& west = *world.getLevel(0);
    ASSERT_GE(west.getLinkCount(), 1);
    const LevelLink& out = west.links[0];
    EXPECT_EQ(out.target, 1);
    EXPECT_EQ(out.kind, 2);
    EXPECT_FALSE(out.isDownLink);
    const float diagonal = std::sqrt(0.5f);
    EXPECT_NEAR(out.position.x, 16.0f + diagonal * toEast * 10.0f, 1e-4f);
    EXPECT_NEAR(out.position.y, 16.0f + diagonal * toEast * 10.0f, 1e-4f);
    const LevelLink& back = east.links[static_cast<size_t>(out.reciprocalIndex)];
    EXPECT_EQ(back.target, 0);
    EXPECT_EQ(back.reciprocalIndex, 0);
    EXPECT_NEAR(back.position.x, 16.0f - diagonal * toWest * 10.0f, 1e-4f);
    EXPECT_NEAR(back.position.y, 16.0f - diagonal * toWest * 10.0f, 1e-4f);
    EXPECT_EQ(east.getLinkCount(), 1);
    EXPECT_EQ(world.getLevel(2)->links[0].target, 0) << "a secret level finds its nearest system";

    EXPECT_FALSE(world.linkSystems(world.getLevel(0), &east, nullptr, 2)) << "linked already";
    EXPECT_EQ(east.getLinkCount(), 1);
    EXPECT_EQ(linked().size(), 3u);
}

// Groups far apart are joined one by one until the sector is one graph; a dungeon linked to its
// system before the lanes are built is merged into the system's group instead of looping.
TEST_F(StarLaneTest, GroupsAreJoinedUntilOneIsLeft)
{
    // A system and its dungeon, both at the centre of the map.
    Level& system = addLevel(red, 0, 0, 0.0f, 0.0f);
    world.addDungeonLevel(&system, nullptr, std::make_unique<Level>());
    g_randomSystem->setState(1, 4u);
    world.linkStarLanes();
    EXPECT_EQ(system.getLinkCount(), 1) << "only the dungeon link";
    EXPECT_EQ(world.getLevel(1)->getLinkCount(), 1);

    // Three pairs of systems, each pair close together and the pairs far apart.
    world.reset();
    const float places[][2] = {{0, 0}, {5, 0}, {500, 0}, {505, 0}, {0, 500}, {0, 505}};
    for (const auto& place : places)
        addLevel(red, -1, -1, place[0], place[1]);
    world.linkStarLanes();
    EXPECT_EQ(linked().size(), 6u);
    int32_t wormholes = 0;
    for (int32_t i = 0; i < world.getLevelCount(); ++i)
        for (const LevelLink& link : world.getLevel(i)->links)
            wormholes += link.kind == 3 ? 1 : 0;
    EXPECT_EQ(wormholes, 4) << "two joins, each a pair of gates";
}
