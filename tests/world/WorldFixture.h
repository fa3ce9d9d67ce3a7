// A fixture for the world tests: a settings object with a small level geometry (2 x 2-tile
// blocks of 2-unit tiles, two grid cells a tile, unless a test asks otherwise), a seeded random
// system, the variables the levels read ("r_groundDetail" 2), a World, and a resource manager
// without its thread over a fresh asset folder, with the "ara" loader registered. The previous
// globals come back afterwards. Tests play the loader thread by calling loadAll. Main thread only.
#pragma once

#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "tests/support/FileSystemFixture.h"
#include "world/AreaResource.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace testing_support
{
// A world that records what levels tell it and joins neighbours by their grid places, as the
// sector's generation will.
class RecordingWorld : public World
{
public:
    struct Join
    {
        Level* a;
        Level* b;
        int32_t type;
    };
    void connectLevels(Level* a, Level* b, int32_t type) override
    {
        joins.push_back({a, b, type});
        const int32_t dx = b->gridColumn - a->gridColumn;
        const int32_t dy = b->gridRow - a->gridRow;
        static constexpr int32_t steps[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
        for (int32_t d = 0; d < 8; ++d)
        {
            if (steps[d][0] == dx && steps[d][1] == dy)
            {
                a->setNeighbor(d, b);
                b->setNeighbor((d + 4) % 8, a);
            }
        }
    }
    void notifyLevelBuilt(Level& level, bool withGraphics) override
    {
        built.push_back({level.index, withGraphics});
    }
    void notifyLevelReleased(int32_t levelIndex, bool graphicsOnly) override
    {
        released.push_back({levelIndex, graphicsOnly});
    }

    std::vector<Join> joins;
    std::vector<std::pair<int32_t, bool>> built;    // level, with graphics
    std::vector<std::pair<int32_t, bool>> released; // level, graphics only
};

class WorldFixture : public ::testing::Test
{
protected:
    WorldFixture()
        : root("world"), previousSettings(g_gameSettings), previousRandom(g_randomSystem), previousWorld(g_world),
          previousResources(g_resourceSystem), previousVars(g_userVarSystem)
    {
        vars.findOrCreate("r_groundDetail", "2", true);
        vars.setSetUp(true);
        g_userVarSystem = &vars;
        g_gameSettings = &settings;
        g_randomSystem = &random;
        g_world = &world;
        installTestFileSystem(root);
        g_resourceSystem = new ResourceSystem();
        world.registerResourceTypes();
        setGeometry(6, 4, 2, 2);
    }
    ~WorldFixture() override
    {
        world.reset();
        delete g_resourceSystem;
        g_resourceSystem = previousResources;
        FileSystem::uninstall();
        g_world = previousWorld;
        g_randomSystem = previousRandom;
        g_gameSettings = previousSettings;
        g_userVarSystem = previousVars;
    }

    // A level of levelWide x levelHigh tiles in blocks of blockWide x blockHigh tiles, two grid
    // cells per tile.
    void setGeometry(int levelWide, int levelHigh, int blockWide, int blockHigh)
    {
        settings.levelTileWidth = levelWide;
        settings.levelTileHeight = levelHigh;
        settings.blockTileWidth = blockWide;
        settings.blockTileHeight = blockHigh;
        settings.blocksAcross = levelWide / blockWide;
        settings.blocksDown = levelHigh / blockHigh;
        settings.blockCount = settings.blocksAcross * settings.blocksDown;
        settings.gridCellsPerTile = 2;
        settings.levelGridWidth = levelWide * 2;
        settings.levelGridHeight = levelHigh * 2;
        settings.blockGridWidth = blockWide * 2;
        settings.blockGridHeight = blockHigh * 2;
        // Tiles of 2 units: a grid cell is 1 unit.
        settings.tileSize = 2.0f;
        settings.levelWidth = static_cast<float>(levelWide) * settings.tileSize;
        settings.levelHeight = static_cast<float>(levelHigh) * settings.tileSize;
        settings.blockWidth = static_cast<float>(blockWide) * settings.tileSize;
        settings.blockHeight = static_cast<float>(blockHigh) * settings.tileSize;
        settings.levelCenterX = settings.levelWidth * 0.5f;
        settings.levelCenterY = settings.levelHeight * 0.5f;
    }

    void writeAsset(const std::string& name, const std::string& text) { root.write("Game/Assets/" + name, text); }
    void loadAll()
    {
        while (g_resourceSystem->loadNext())
        {
        }
    }
    // Reads an area file through the "ara" loader.
    AreaResource* loadArea(const std::string& name, ResourceHandle& handle)
    {
        g_resourceSystem->request(name, handle);
        loadAll();
        return dynamic_cast<AreaResource*>(g_resourceSystem->getResource(handle));
    }

    // One block of an area file with empty tiles of the current block size: its connections
    // (top, left, right, bottom), open edges, weight and use limit.
    std::string blockText(const std::string& name, const std::array<int32_t, 4>& connections, int32_t openEdges,
                          float weight, int32_t maxUse = 0) const
    {
        std::string text = "block " + name + " " + std::to_string(weight) + " " + std::to_string(openEdges) + " " +
                           std::to_string(maxUse) + "\n{\n";
        for (int32_t i = 0; i < settings.blockTileWidth * settings.blockTileHeight; ++i)
            text += "-1 ";
        text += "\n";
        for (int32_t connection : connections)
            text += std::to_string(connection) + " ";
        return text + "\n}\n";
    }
    // An area file of no textures and objects, these connection names and these blocks.
    static std::string areaText(const std::vector<std::string>& names, const std::string& blocks)
    {
        std::string text = "0\n" + std::to_string(names.size()) + "\n";
        for (const std::string& name : names)
            text += name + "\n";
        return text + "0\n" + blocks;
    }

    TempFolder root;
    UserVarSystem vars;
    GameSettings settings;
    RandomSystem random{1u};
    RecordingWorld world;

private:
    GameSettings* previousSettings;
    RandomSystem* previousRandom;
    World* previousWorld;
    ResourceSystem* previousResources;
    UserVarSystem* previousVars;
};
}
