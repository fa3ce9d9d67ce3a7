// A fixture for the world in play: the generation fixture's settings (levels of 32 x 32 units and
// 32 x 32 grid cells of 1 unit, cell centres at x.5) with collision on, a generated world of no
// levels to which a test adds its own, with neighbours and links, maps built by hand whose solid
// cells the test draws, and a path finder installed as g_pathFinder. Main thread only; the
// previous globals come back afterwards.
#pragma once

#include "tests/world/GenerationFixture.h"
#include "world/Level.h"
#include "world/PathFinder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testing_support
{
inline const char* const playWorld = R"(
WorldPlay
{
	Type	Info
	WorldSize	SizePlay
	AddStarLanes	1
}
SizePlay
{
	Type	Info
	Name	Standard
	Width	8
	Height	8
}
)";

class PlayFixture : public GenerationFixture
{
protected:
    PlayFixture() : previousFinder(g_pathFinder) { g_pathFinder = &finder; }
    ~PlayFixture() override
    {
        world.reset();
        g_pathFinder = previousFinder;
    }

    // The base entries, the play world and the test's entries; a world of no levels from them
    // (the entry "WorldPlay" unless the test names another), with collision in use.
    void start(const std::string& entries = "", const std::string& worldName = "WorldPlay")
    {
        buildWorlds(std::string(playWorld) + entries);
        gameSettings().useCollision = true;
        const GameSettings& s = gameSettings();
        setZoneGeometry(s.levelWidth, s.levelHeight, true);
        ASSERT_TRUE(generate(worldName, 1u));
        ASSERT_EQ(world.getLevelCount(), 0);
    }

    Level& addLevel(AreaDefinition* area = nullptr, int32_t column = -1, int32_t row = -1)
    {
        auto level = std::make_unique<Level>();
        level->area = area;
        level->gridColumn = column;
        level->gridRow = row;
        return *world.appendLevel(std::move(level));
    }

    // columns x rows levels, index column + row x columns, each the neighbour of those around it.
    void makeGrid(int32_t columns, int32_t rows)
    {
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column)
                addLevel(nullptr, column, row);
        static constexpr int32_t steps[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column)
                for (int32_t d = 0; d < 8; ++d)
                {
                    const int32_t c = column + steps[d][0];
                    const int32_t r = row + steps[d][1];
                    if (c >= 0 && r >= 0 && c < columns && r < rows)
                        world.getLevel(column + row * columns)->setNeighbor(d, world.getLevel(c + r * columns));
                }
    }

    // A gate at (ax, ay) of a leading to b, and its twin at (bx, by) of b leading back.
    void link(Level& a, Level& b, float ax = 0.0f, float ay = 0.0f, float bx = 0.0f, float by = 0.0f,
              int32_t kind = 2)
    {
        const int32_t indexInA = a.getLinkCount();
        const int32_t indexInB = b.getLinkCount();
        a.addLink(place(a.index, ax, ay), b.index, indexInB, false, kind);
        b.addLink(place(b.index, bx, by), a.index, indexInA, false, kind);
    }

    static WorldPosition place(int32_t zone, float x, float y)
    {
        WorldPosition position;
        position.zone = zone;
        position.x = x;
        position.y = y;
        return position;
    }

    // A built map with no solid cell, counted as one watcher.
    LevelMap& buildMap(Level& level)
    {
        level.addWatcher(0);
        LevelMap& map = *level.getMap();
        map.built = true;
        map.needsGraphics = false;
        level.mapPending = false;
        map.collisionBuilt.assign(map.collisionBuilt.size(), true);
        return map;
    }

    void setSolid(Level& level, int32_t gridX, int32_t gridY, bool solid = true, bool sight = false)
    {
        const int32_t width = gameSettings().levelGridWidth;
        level.getMap()->collision[static_cast<size_t>(gridX + gridY * width)] = solid;
        level.getMap()->sight[static_cast<size_t>(gridX + gridY * width)] = sight;
    }

    // The watchers a level counts; 0 without a map.
    int32_t watchersOf(int32_t index)
    {
        const Level* level = world.getLevel(index);
        return level && level->getMap() ? level->getMap()->watcherCount : 0;
    }

    PathFinder finder;

private:
    PathFinder* previousFinder;
};
}
