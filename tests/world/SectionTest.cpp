// Sections on the generation grid: a two-section world laid out row after row (start area, main
// path, end area, side rectangles, holes), the monster levels along rows and down dungeon chains,
// grid neighbours with their borders, areas of the map mask, unique areas, cut main-path areas,
// neighbour areas at the grid's edge and data that would never end.
#include "world/Section.h"

#include "tests/world/GenerationFixture.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace
{
const char* const sections = R"(
SizeGrid
{
	Type	Info
	Name	Standard
	SectionLevelDepth	3
	SectionMinLevelsMult	1
	Width	7
	Height	8
}
AreaBase
{
	Type	Area
	BaseOnly	1
	RandomLevelGenerator	Normal
	MinWidth	1
	MaxWidth	1
	MinHeight	1
	MaxHeight	1
	SpawnChance	1
}
AreaHome
{
	Base	AreaBase
	Name	Home
	AreaDown	AreaCave
}
AreaField
{
	Base	AreaBase
	Name	Field
	MaxWidth	2
	MaxHeight	2
	SpawnChance	2
}
AreaRock
{
	Base	AreaBase
	Name	Rock
}
AreaGate
{
	Base	AreaBase
	Name	Gate
	MaxWidth	2
	SpawnGate	1
}
AreaCave
{
	Base	AreaBase
	Name	Cave
	MinDepth	3
	MaxDepth	3
}
AreaLocked
{
	Base	AreaBase
	Name	Locked
	MapRequirement	3
}
AreaTall
{
	Base	AreaBase
	Name	Tall
	MinHeight	5
	MaxHeight	5
}
AreaEdge
{
	Base	AreaBase
	Name	Edge
	AreaEast	AreaRock
	AreaNorth	AreaRock
}
AreaFlat
{
	Base	AreaBase
	Name	Flat
	MinHeight	0
	MaxHeight	0
}
AreaSelfBelow
{
	Base	AreaBase
	Name	Endless
	AreaDown	AreaSelfBelow
	MinDepth	1
	MaxDepth	1
}
SectionA
{
	Type	Info
	StartArea	AreaHome
	Area	AreaField
	Area	AreaRock
	Area	AreaLocked
	MinLevels	8
	MonsterLevelsFromDepth	2
	MonsterLevelsFromWidth	1
	MonsterLevelsFromLength	6
}
SectionB
{
	Type	Info
	EndArea	AreaGate
	Area	AreaField
	Area	AreaRock
	MinLevels	8
	MonsterLevelsFromLength	3.5
}
WorldGrid
{
	Type	Info
	WorldSize	SizeGrid
	Section	SectionA
	Section	SectionB
	Shape	Disc
	ConnectNeighborLevels	1
}
SectionUnique
{
	Type	Info
	Area	AreaRock
	Area	AreaField
	Area	AreaGate
	UniqueAreas	1
	MinLevels	30
}
WorldUnique
{
	Type	Info
	WorldSize	SizeGrid
	Section	SectionUnique
	Shape	Disc
}
SectionTall
{
	Type	Info
	Area	AreaTall
}
WorldTall
{
	Type	Info
	WorldSize	SizeGrid
	Section	SectionTall
	Shape	Disc
}
SizeNarrow
{
	Type	Info
	Name	Standard
	SectionLevelDepth	1
	Width	1
	Height	3
}
SectionEdge
{
	Type	Info
	StartArea	AreaEdge
}
WorldEdge
{
	Type	Info
	WorldSize	SizeNarrow
	Section	SectionEdge
	Shape	Disc
}
SectionFlat
{
	Type	Info
	Area	AreaFlat
	MinLevels	5
}
WorldFlat
{
	Type	Info
	WorldSize	SizeGrid
	Section	SectionFlat
	Shape	Disc
}
AreaWide
{
	Base	AreaBase
	Name	Wide
	MinWidth	2
	MaxWidth	2
}
SizeThree
{
	Type	Info
	Name	Standard
	SectionLevelDepth	1
	SectionMinLevelsMult	1
	Width	3
	Height	1
}
SectionExtraWide
{
	Type	Info
	StartArea	AreaRock
	Area	AreaWide
	MinLevels	2
	NeedExtraStartArea	1
}
AreaDot
{
	Base	AreaBase
	Name	Dot
}
SectionExtraNarrow
{
	Type	Info
	StartArea	AreaRock
	Area	AreaDot
	MinLevels	2
	NeedExtraStartArea	1
}
WorldExtraWide
{
	Type	Info
	WorldSize	SizeThree
	Section	SectionExtraWide
	Shape	Disc
}
WorldExtraNarrow
{
	Type	Info
	WorldSize	SizeThree
	Section	SectionExtraNarrow
	Shape	Disc
}
SectionEndless
{
	Type	Info
	StartArea	AreaSelfBelow
}
WorldEndless
{
	Type	Info
	WorldSize	SizeNarrow
	Section	SectionEndless
	Shape	Disc
}
)";

class SectionTest : public testing_support::GenerationFixture
{
protected:
    SectionTest() { buildWorlds(sections); }

    // The grid levels by cell.
    std::map<std::pair<int32_t, int32_t>, Level*> gridCells()
    {
        std::map<std::pair<int32_t, int32_t>, Level*> cells;
        for (int32_t i = 0; i < world.getLevelCount(); ++i)
        {
            Level* level = world.getLevel(i);
            if (level->depth != 0 || level->gridColumn < 0)
                continue;
            EXPECT_TRUE(cells.emplace(std::pair{level->gridColumn, level->gridRow}, level).second)
                << "two levels in one cell " << level->gridColumn << "," << level->gridRow;
        }
        return cells;
    }
};

const std::string& areaName(const Level& level)
{
    return level.area->name;
}
}

// Two sections of three rows each, one below the other; the monster levels follow the rules of
// each section's rows; the chain below the home level adds MonsterLevelsFromDepth per level.
TEST_F(SectionTest, TwoSectionsFillTheirRowsAndSpreadMonsterLevels)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u})
    {
        ASSERT_TRUE(generate("WorldGrid", seed, 0, 4)) << seed;
        const auto& list = world.getSections();
        ASSERT_EQ(list.size(), 2u);
        const Section& a = *list[0];
        const Section& b = *list[1];
        EXPECT_EQ(a.firstRow, 0);
        EXPECT_EQ(a.lastRow, 2) << "the main path is SectionLevelDepth rows";
        EXPECT_EQ(b.firstRow, 3);
        EXPECT_EQ(b.lastRow, 5);
        EXPECT_GE(a.levelCount, 8) << seed;
        EXPECT_GE(b.levelCount, 8) << seed;
        EXPECT_EQ(a.areas.size(), 2u) << "an area whose map requirement the mask lacks is left out";

        const auto cells = gridCells();
        Level& home = *world.getLevel(0);
        EXPECT_EQ(areaName(home), "Home");
        EXPECT_EQ(home.gridRow, 0);
        int32_t gates = 0;
        for (const auto& [cell, level] : cells)
        {
            const auto [column, row] = cell;
            const Section& section = row <= 2 ? a : b;
            EXPECT_EQ(level->section, &section);
            // fromWidth x |column - Width / 2| + base + fromLength / depth x (row - firstRow)
            const float base = row <= 2 ? 5.0f : 11.0f;
            const float expected = section.monsterLevelsFromWidth * static_cast<float>(std::abs(column - 3)) + base +
                                   section.monsterLevelsFromLength / 3.0f * static_cast<float>(row - section.firstRow);
            EXPECT_EQ(level->monsterLevel, static_cast<int32_t>(std::floor(expected + 0.5f)))
                << seed << " at " << column << "," << row;
            gates += level->hasGate ? 1 : 0;
        }
        EXPECT_EQ(gates, 1) << "the gate area puts its gate in one of its levels";
        const Level* gateLevel = nullptr;
        for (const auto& [cell, level] : cells)
            if (level->hasGate)
                gateLevel = level;
        ASSERT_NE(gateLevel, nullptr);
        EXPECT_EQ(areaName(*gateLevel), "Gate");
        EXPECT_EQ(gateLevel->gridRow, 5) << "the end area closes the last section";

        // The chain of three below the home level: m, m + 2, m + 4.
        const Level* parent = &home;
        for (int32_t depth = 1; depth <= 3; ++depth)
        {
            const int32_t child = parent->getDownLevel();
            ASSERT_NE(child, -1) << depth;
            const Level& below = *world.getLevel(child);
            EXPECT_EQ(below.depth, depth);
            EXPECT_TRUE(below.isDungeon);
            EXPECT_EQ(below.parent, parent);
            EXPECT_EQ(below.gridColumn, home.gridColumn);
            EXPECT_EQ(below.monsterLevel, home.monsterLevel + 2 * (depth - 1)) << seed;
            // The links name each other.
            const LevelLink& down = *parent->getLink(parent->getLinkCount() - 1);
            EXPECT_EQ(down.target, child);
            EXPECT_TRUE(down.isDownLink);
            const LevelLink& up = *below.getLink(down.reciprocalIndex);
            EXPECT_EQ(up.target, parent->index);
            EXPECT_FALSE(up.isDownLink);
            EXPECT_EQ(up.kind, 2);
            parent = &below;
        }
        EXPECT_EQ(parent->getDownLevel(), -1);
    }
}

// Grid neighbours: every pair of adjacent cells knows each other; a shared border has one kind on
// both sides: no wall within an area, and between two areas closed, undecided or, at exactly one
// pair per two areas of a section, open at a block row or column away from the corners.
TEST_F(SectionTest, NeighboursAndBordersOfTheGrid)
{
    for (uint32_t seed : {11u, 12u, 13u})
    {
        ASSERT_TRUE(generate("WorldGrid", seed));
        const auto cells = gridCells();
        std::map<std::pair<const AreaDefinition*, const AreaDefinition*>, int32_t> openings;
        for (const auto& [cell, level] : cells)
        {
            for (int32_t direction = 0; direction < 8; ++direction)
            {
                static constexpr int32_t steps[8][2] = {{-1, 1}, {0, 1},   {1, 1},  {1, 0},
                                                        {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
                const auto found = cells.find({cell.first + steps[direction][0], cell.second + steps[direction][1]});
                const int32_t expected = found == cells.end() ? -1 : found->second->index;
                EXPECT_EQ(level->getNeighbor(direction), expected) << cell.first << "," << cell.second << " " << direction;
            }
            // Sides: 0 top (north), 2 right (east).
            for (const auto& [side, step] : {std::pair{0, std::pair{0, 1}}, std::pair{2, std::pair{1, 0}}})
            {
                const auto found = cells.find({cell.first + step.first, cell.second + step.second});
                if (found == cells.end())
                    continue;
                const Level& other = *found->second;
                const int32_t kind = level->getBorderKind(side);
                EXPECT_EQ(other.getBorderKind(3 - side), kind);
                if (level->area == other.area)
                {
                    EXPECT_EQ(kind, Level::borderNoWall);
                    continue;
                }
                EXPECT_NE(kind, Level::borderNoWall);
                if (kind != Level::borderOpen)
                    continue;
                const int32_t opening = level->getBorderOpening(side);
                EXPECT_EQ(other.getBorderOpening(3 - side), opening);
                if (level->index == 0)
                {
                    EXPECT_EQ(opening, 3);
                }
                else
                {
                    EXPECT_TRUE(opening >= 1 && opening <= 2) << opening;
                }
                const auto key = std::minmax<const AreaDefinition*>(level->area, other.area);
                ++openings[key];
                EXPECT_TRUE(level->area->isConnectedTo(other.area));
            }
        }
        for (const auto& [areas, count] : openings)
            EXPECT_EQ(count, 1) << "two areas open at one border only";
        EXPECT_FALSE(openings.empty());
    }
}

// The map mask admits an area whose MapRequirement is n when bit n - 1 is set.
TEST_F(SectionTest, TheMapMaskAdmitsAreas)
{
    ASSERT_TRUE(generate("WorldGrid", 7u, 0, 0, "", 0b011));
    EXPECT_EQ(world.getSections()[0]->areas.size(), 2u);
    ASSERT_TRUE(generate("WorldGrid", 7u, 0, 0, "", 0b100));
    ASSERT_EQ(world.getSections()[0]->areas.size(), 3u);
    EXPECT_EQ(world.getSections()[0]->areas[2]->name, "Locked");
    EXPECT_EQ(world.getMapMask(), 0b100);
}

// Unique areas are used once each; the rows then stop growing. An area taller than the depth
// left is cut to it. Without a start area the path starts under the middle of the grid.
TEST_F(SectionTest, UniqueAreasAndCutMainPaths)
{
    ASSERT_TRUE(generate("WorldUnique", 5u));
    const Section& unique = *world.getSections()[0];
    EXPECT_EQ(unique.usableAreaCount, 0);
    for (const AreaDefinition* area : unique.areas)
    {
        EXPECT_TRUE(area->used);
        std::set<std::pair<int32_t, int32_t>> rectangle;
        for (const Level* level : area->levels)
            rectangle.insert({level->gridColumn, level->gridRow});
        EXPECT_EQ(rectangle.size(), area->levels.size());
        EXPECT_LE(area->levels.size(), 4u) << area->name << " is placed once, at most 2 x 2";
    }
    EXPECT_LT(unique.levelCount, 30);

    ASSERT_TRUE(generate("WorldTall", 5u));
    const Section& tall = *world.getSections()[0];
    EXPECT_EQ(tall.lastRow, 2);
    ASSERT_EQ(world.getLevelCount(), 3) << "five rows cut to the three of the depth";
    for (int32_t row = 0; row < 3; ++row)
    {
        EXPECT_EQ(world.getLevel(row)->gridRow, row);
        EXPECT_EQ(world.getLevel(row)->gridColumn, 3) << "Width / 2";
    }
}

// Neighbour areas beside a level: inside the grid a level of the named area joins it with no
// wall between them; past the grid's edge none is made.
TEST_F(SectionTest, NeighbourAreasStopAtTheGridsEdge)
{
    ASSERT_TRUE(generate("WorldEdge", 5u));
    ASSERT_EQ(world.getLevelCount(), 2) << "no east neighbour in the last column";
    const Level& edge = *world.getLevel(0);
    const Level& north = *world.getLevel(1);
    EXPECT_EQ(areaName(north), "Rock");
    EXPECT_EQ(north.gridRow, 1);
    EXPECT_EQ(north.gridColumn, 0);
    EXPECT_EQ(edge.getNeighbor(1), 1);
    EXPECT_EQ(north.getNeighbor(5), 0);
    EXPECT_EQ(edge.getBorderKind(Level::sideTop), Level::borderNoWall);
    EXPECT_EQ(north.getBorderKind(Level::sideBottom), Level::borderNoWall);
    EXPECT_EQ(world.getSections()[0]->levelCount, 2);
}

// Data that could never end: areas of no height, and an area that lies below itself. Both stop.
TEST_F(SectionTest, DataThatWouldNeverEndStops)
{
    ASSERT_TRUE(generate("WorldFlat", 5u));
    EXPECT_EQ(world.getLevelCount(), 0);

    ASSERT_TRUE(generate("WorldEndless", 5u));
    EXPECT_EQ(world.getLevelCount(), World::maxLevels);
    EXPECT_TRUE(log.contains("World WorldEndless stops at 2048 levels"));
    EXPECT_EQ(world.getLevel(World::maxLevels - 1)->depth, World::maxLevels - 1);
}

// The extra start area goes to the first row's free column on the left or right, and only where
// it fits: one too wide for the gap is not placed (its draw is made all the same).
TEST_F(SectionTest, TheExtraStartAreaGoesOnlyWhereItFits)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u})
    {
        ASSERT_TRUE(generate("WorldExtraWide", seed));
        EXPECT_EQ(world.getLevelCount(), 1) << "two wide beside the start in a row of three";
        EXPECT_EQ(world.getLevel(0)->gridColumn, 1);
    }
    bool left = false;
    bool right = false;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
    {
        ASSERT_TRUE(generate("WorldExtraNarrow", seed));
        const auto cells = gridCells();
        ASSERT_GE(cells.size(), 2u) << seed;
        left |= cells.count({0, 0}) != 0;
        right |= cells.count({2, 0}) != 0;
    }
    EXPECT_TRUE(left && right);
}
