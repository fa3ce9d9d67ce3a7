// Level layouts on a grid of 3 x 2 block cells (blocks of 2 x 2 tiles). Expected layouts are
// traced by hand from the rules, the choices between candidates replayed from stream 2.
#include "world/Level.h"

#include "core/Log.h"
#include "tests/core/CapturedLog.h"
#include "tests/world/WorldFixture.h"
#include "world/AreaDefinition.h"
#include "world/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testing_support::WorldFixture;

namespace
{
constexpr int32_t stream = 2;

class LevelLayoutTest : public WorldFixture
{
protected:
    LevelLayoutTest()
    {
        area.areaFileName = "Levels/test.ara";
        area.daySunColor = {0.8f, 0.6f, 0.4f};
        area.nightSunColor = {0.1f, 0.2f, 0.5f};
        area.colorVariation = {0.1f, 0.2f, 0.05f};
        area.colorIntensityVariation = 0.25f;
    }

    // A level of the test's area, laid out from the area file text with this seed.
    Level& build(const std::string& areaFile, int32_t seed)
    {
        writeAsset(area.areaFileName, areaFile);
        Level& level = *world.appendLevel(std::make_unique<Level>());
        level.area = &area;
        level.seed = seed;
        level.addWatcher(1);
        loadAll();
        level.build();
        return level;
    }

    // Whether a weighted choice between a first candidate of weight w and later ones of total
    // weight rest takes the first.
    static bool takesFirst(RandomSystem& replay, float w, float rest)
    {
        return w >= replay.nextFloat(stream) * (w + rest);
    }

    // The sun colour the rules give for a colour, replaying its four draws.
    Color expectedSun(RandomSystem& replay, Color colour) const
    {
        float* components[] = {&colour.r, &colour.g, &colour.b};
        const float variation[] = {area.colorVariation.r, area.colorVariation.g, area.colorVariation.b};
        for (int k = 0; k < 3; ++k)
        {
            const float low = *components[k] - variation[k];
            const float high = *components[k] + variation[k];
            *components[k] = low + replay.nextFloat(stream) * (high - low);
        }
        const float low = 1.0f - area.colorIntensityVariation;
        const float high = 1.0f + area.colorIntensityVariation;
        const float brightness = low + replay.nextFloat(stream) * (high - low);
        float largest = 0.0f;
        for (float* c : components)
        {
            *c *= brightness;
            largest = std::max(largest, *c);
        }
        for (float* c : components)
        {
            if (largest >= 1.0f)
                *c /= largest;
            *c = std::max(*c, 0.0f);
        }
        return colour;
    }

    static std::vector<bool> reachableBits(const Level& level) { return level.getMap()->reachable; }

    AreaDefinition area;
};

void expectColor(const Color& actual, const Color& expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
}

// Connection names of the Normal area: 0 levelEdgeClosed, 1 levelBottleneck, 2 closed, 3 door,
// 4 wall.
const std::vector<std::string> normalNames = {"levelEdgeClosed", "levelBottleneck", "closed", "door", "wall"};
}

// A side of kind 0 asks for the bottleneck at its opening and the closed edge elsewhere; kinds
// 1, 2 and 3 ask for the closed edge everywhere.
TEST_F(LevelLayoutTest, BorderSidesAskForClosedEdgesOrTheirOpening)
{
    Level level;
    struct Case
    {
        int32_t kind;
        int32_t opening;
        int32_t position;
        int32_t expected;
    };
    for (const Case& c : {Case{0, 1, 1, -4}, Case{0, 1, 0, -3}, Case{0, 1, 2, -3}, Case{1, 1, 1, -3},
                          Case{2, 1, 1, -3}, Case{3, 1, 1, -3}})
    {
        for (int32_t side = 0; side < 4; ++side)
        {
            level.setBorderKind(side, c.kind);
            level.setBorderOpening(side, c.opening);
            EXPECT_EQ(level.borderConnection(side, c.position), c.expected)
                << "kind " << c.kind << " side " << side << " at " << c.position;
        }
    }
}

// The Normal generator fills the cells row by row. Every cell here has the same candidates
// whatever its neighbours hold: (0, 0) southwest (weight 2) or closedCorner; (1, 0) only the
// gate at the bottom opening; (2, 0) southeast or closedCorner; row 1 northwest, north and
// northeast, each against closedCorner.
TEST_F(LevelLayoutTest, TheNormalGeneratorFillsEveryCellInRowOrder)
{
    const std::string file = areaText(
        normalNames, blockText("floor", {4, 4, 4, 4}, 15, 1) + blockText("south", {4, 4, 4, 0}, 15, 1) +
                         blockText("gate", {4, 4, 4, 1}, 15, 1) + blockText("southwest", {4, 0, 4, 0}, 15, 2) +
                         blockText("southeast", {4, 4, 0, 0}, 15, 1) + blockText("northwest", {0, 0, 4, 4}, 15, 1) +
                         blockText("north", {0, 4, 4, 4}, 15, 1) + blockText("northeast", {0, 4, 0, 4}, 15, 1) +
                         blockText("closedCorner", {2, 2, 2, 2}, 15, 1));
    constexpr int32_t gate = 2, southwest = 3, southeast = 4, northwest = 5, north = 6, northeast = 7, corner = 8;
    for (int32_t seed : {1, 77, 4096, -12345})
    {
        world.reset();
        Level& level = build(file, seed);
        level.setBorderKind(Level::sideBottom, Level::borderOpen);
        level.setBorderOpening(Level::sideBottom, 1);
        level.buildLayout();

        RandomSystem replay(1u);
        replay.setState(stream, static_cast<uint32_t>(seed));
        std::vector<int32_t> expected;
        expected.push_back(takesFirst(replay, 2, 1) ? southwest : corner);
        replay.nextFloat(stream);
        expected.push_back(gate);
        expected.push_back(takesFirst(replay, 1, 1) ? southeast : corner);
        expected.push_back(takesFirst(replay, 1, 1) ? northwest : corner);
        expected.push_back(takesFirst(replay, 1, 1) ? north : corner);
        expected.push_back(takesFirst(replay, 1, 1) ? northeast : corner);
        EXPECT_EQ(level.getMap()->cells, expected) << seed;
        EXPECT_EQ(reachableBits(level), std::vector<bool>(6, true));
        const Color day = expectedSun(replay, area.daySunColor);
        expectColor(level.daySunColor, day);
        expectColor(level.nightSunColor, expectedSun(replay, area.nightSunColor));
    }

    // Two columns only: the right border is asked at column 1, where the gate no longer fits;
    // column 2 stays empty and draws nothing.
    area.maxBlockWidth = 2;
    area.dayAndNightSameColor = true;
    world.reset();
    Level& narrow = build(file, 99);
    narrow.setBorderKind(Level::sideBottom, Level::borderOpen);
    narrow.setBorderOpening(Level::sideBottom, 1);
    narrow.buildLayout();
    RandomSystem replay(1u);
    replay.setState(stream, 99u);
    const int32_t first = takesFirst(replay, 2, 1) ? southwest : corner;
    const int32_t second = takesFirst(replay, 1, 1) ? northwest : corner;
    const int32_t third = takesFirst(replay, 1, 1) ? northeast : corner;
    EXPECT_EQ(narrow.getMap()->cells, (std::vector<int32_t>{first, -1, -1, second, third, -1}));
    expectColor(narrow.daySunColor, expectedSun(replay, area.daySunColor));
    expectColor(narrow.nightSunColor, narrow.daySunColor);
}

// The Cave generator, traced by hand. Names: 0 levelEdgeClosed, 1 levelBottleneck, 2 closed,
// 3 door, 4 wall, 5 tunnel. The start cell is (1, 0) (BlockTileWidth 2), holding hub or bend;
// (1, 1) gets cap or arch; with hub, (2, 0) gets bend or east, and vaults close (0, 1) and (2, 1);
// with bend, (0, 0) must take hub and vaults close (0, 1) and (2, 1). Where nothing fits, the
// closed vault is added with a developer line. Three cells are reachable either way.
TEST_F(LevelLayoutTest, TheCaveGeneratorGrowsFromItsStartCellTheSameEveryTime)
{
    area.randomLevelGenerator = RandomGenerator::Cave;
    area.minBlocks = 3;
    const std::string file = areaText(
        {"levelEdgeClosed", "levelBottleneck", "closed", "door", "wall", "tunnel"},
        blockText("hub", {5, 2, 5, 0}, 5, 1) + blockText("bend", {5, 5, 2, 0}, 3, 1) +
            blockText("vault", {2, 2, 2, 2}, 0, 0) + blockText("cap", {0, 4, 4, 5}, 8, 1) +
            blockText("arch", {2, 5, 5, 5}, 14, 1) + blockText("east", {5, 5, 0, 0}, 3, 1));
    constexpr int32_t hub = 0, bend = 1, vault = 2, cap = 3, arch = 4, east = 5;
    int32_t hubStarts = 0;
    for (int32_t seed : {3, 10, 2024, 31337, 65535, -7})
    {
        world.reset();
        CapturedLog log;
        Level& level = build(file, seed);

        RandomSystem replay(1u);
        replay.setState(stream, static_cast<uint32_t>(seed));
        replay.nextFloat(stream); // the start column
        const bool startsWithHub = takesFirst(replay, 1, 1);
        const bool capAbove = takesFirst(replay, 1, 1);
        const int32_t above = capAbove ? cap : arch;
        std::vector<int32_t> cells;
        std::vector<bool> reachable;
        std::vector<std::string> closedLines;
        if (startsWithHub)
        {
            ++hubStarts;
            const int32_t right = takesFirst(replay, 1, 1) ? bend : east;
            cells = {-1, hub, right, vault, above, vault};
            reachable = {false, true, true, false, true, false};
            if (!capAbove)
                closedLines.push_back("Added closed block: -3 -3 5 -1\n");
            closedLines.push_back(capAbove ? "Added closed block: -3 4 -3 5\n" : "Added closed block: -3 5 -3 5\n");
        }
        else
        {
            replay.nextFloat(stream); // hub, the only fit at (0, 0)
            cells = {hub, bend, -1, vault, above, vault};
            reachable = {true, true, false, false, true, false};
            closedLines.push_back(capAbove ? "Added closed block: -3 -3 4 5\n" : "Added closed block: -3 -3 5 5\n");
            if (!capAbove)
                closedLines.push_back("Added closed block: -3 5 -3 -1\n");
        }
        replay.nextFloat(stream); // the vault of (0, 1)
        replay.nextFloat(stream); // the vault of (2, 1)

        EXPECT_EQ(level.getMap()->cells, cells) << seed;
        EXPECT_EQ(reachableBits(level), reachable) << seed;
        std::vector<std::string> logged;
        for (const CapturedLog::Line& line : log.lines())
        {
            EXPECT_EQ(line.level, LogDeveloper);
            logged.push_back(line.text);
        }
        EXPECT_EQ(logged, closedLines) << seed;
        expectColor(level.daySunColor, expectedSun(replay, area.daySunColor));
        expectColor(level.nightSunColor, expectedSun(replay, area.nightSunColor));

        // A second level of the same seed, area and borders is the same.
        Level& again = build(file, seed);
        EXPECT_EQ(again.getMap()->cells, level.getMap()->cells);
        EXPECT_EQ(reachableBits(again), reachableBits(level));
        expectColor(again.daySunColor, level.daySunColor);
    }
    EXPECT_GT(hubStarts, 0);
    EXPECT_LT(hubStarts, 6);
}

// A one-cell level where the only block has doors on every side: nothing fits the closed level
// edge, so one developer line is logged with the four required values, and the block is tried
// again against closed connections, which doors fit.
TEST_F(LevelLayoutTest, WhenNothingFitsAClosedBlockIsTriedWithOneLine)
{
    setGeometry(2, 2, 2, 2);
    area.randomLevelGenerator = RandomGenerator::Dungeon;
    CapturedLog log;
    Level& level = build(areaText(normalNames, blockText("gate", {3, 3, 3, 3}, 15, 1)), 5);
    EXPECT_EQ(level.getMap()->cells, (std::vector<int32_t>{0}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogDeveloper);
    EXPECT_EQ(log.lines()[0].text, "Added closed block: -3 -3 -3 -3\n");
}

// Dead ends before MinBlocks: the cell is tried again MaxBlockFailures times, then the level
// starts over up to MaxLevelFailures - 1 times; a level that never reaches MinBlocks is built
// again from its restart count, at most eight runs, and keeps its last layout. Every placement
// counts, rejected ones too.
TEST_F(LevelLayoutTest, DeadEndsAreRetriedThenRestartedWithinBounds)
{
    area.randomLevelGenerator = RandomGenerator::Cave;
    area.minBlocks = 5;
    const std::string pit = areaText(normalNames, blockText("pit", {2, 2, 2, 2}, 0, 1));
    struct Case
    {
        int32_t blockFailures;
        int32_t levelFailures;
        int32_t placements;
    };
    // Per run: (blockFailures + 1) placements per start, times the starts; a new run follows
    // while its pass (the run's restarts) is not beyond MaxLevelFailures.
    for (const Case& c : {Case{2, 3, 8 * 3 * 3}, Case{2, 0, 3}, Case{0, 2, 8 * 2}, Case{1, 1, 8 * 2}})
    {
        area.maxBlockFailures = c.blockFailures;
        area.maxLevelFailures = c.levelFailures;
        world.reset();
        Level& level = build(pit, 8);
        EXPECT_EQ(level.getMap()->blockUseCounts, (std::vector<int32_t>{c.placements}))
            << c.blockFailures << " / " << c.levelFailures;
        EXPECT_EQ(level.getMap()->cells, (std::vector<int32_t>{-1, 0, -1, -1, -1, -1}));
        EXPECT_EQ(reachableBits(level), (std::vector<bool>{false, true, false, false, false, false}));
    }
}

// The start cell lies in row 0, its column drawn from 1 to BlockTileWidth - 1; on a grid
// narrower than that it is the last column.
TEST_F(LevelLayoutTest, TheStartCellIsDrawnFromTheBlockWidthInTiles)
{
    area.randomLevelGenerator = RandomGenerator::Cave;
    for (int32_t levelWidth : {16, 8})
    {
        setGeometry(levelWidth, 8, 4, 4);
        const std::string pit = areaText(normalNames, blockText("pit", {2, 2, 2, 2}, 0, 1));
        for (int32_t seed : {1, 2, 3, 4, 5, 6, 7, 8})
        {
            world.reset();
            Level& level = build(pit, seed);
            RandomSystem replay(1u);
            replay.setState(stream, static_cast<uint32_t>(seed));
            const int32_t across = levelWidth / 4;
            const int32_t column = std::min(static_cast<int32_t>(replay.nextFloat(stream) * 3.0f) + 1, across - 1);
            std::vector<int32_t> cells(static_cast<size_t>(across * 2), -1);
            cells[static_cast<size_t>(column)] = 0;
            EXPECT_EQ(level.getMap()->cells, cells) << levelWidth << " / " << seed;
        }
    }
}

// The editor shows an area over a level that has no area file of its own: the map is made built,
// and the area is laid out in row order over the whole level, whatever its generator and width
// limit (the limit still places the right edge, here after column 0).
TEST_F(LevelLayoutTest, TheEditorLaysOutTheAreaItShows)
{
    area.randomLevelGenerator = RandomGenerator::Cave;
    area.maxBlockWidth = 1;
    writeAsset("Levels/shown.ara", areaText(normalNames, blockText("any", {3, 3, 3, 3}, 15, 1) +
                                                            blockText("rim", {2, 2, 2, 2}, 15, 1)));
    ResourceHandle handle;
    AreaResource* shown = loadArea("Levels/shown.ara", handle);
    ASSERT_NE(shown, nullptr);
    Level level;
    level.area = &area;
    level.showArea(shown);
    ASSERT_NE(level.getMap(), nullptr);
    EXPECT_TRUE(level.getMap()->built);
    EXPECT_EQ(level.getMap()->watcherCount, 1);
    // Every cell's right side is the closed edge, which only "rim" fits.
    EXPECT_EQ(level.getMap()->cells, std::vector<int32_t>(6, 1));
}
