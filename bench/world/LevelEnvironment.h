// The environment of the level benchmarks: the bundled assets through the file system, the
// settings' level geometry (64 x 64 tiles in 8 x 8 blocks), a random system, a resource manager
// with the "ara" loader and a World, installed for the life of one benchmark. Main thread only.
#pragma once

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "definitions/GameSettings.h"
#include "platform/win/WinFileSystem.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <memory>

namespace bench_support
{
inline void quiet(int, const char*) {}

class LevelEnvironment
{
public:
    LevelEnvironment()
    {
        setLogSink(quiet);
        WinFileSystem::Folders folders{TE_SOURCE_DIR, "/tmp/te_bench_local", "/nonexistent"};
        FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
        settings.levelTileWidth = settings.levelTileHeight = 64;
        settings.blockTileWidth = settings.blockTileHeight = 8;
        settings.blocksAcross = settings.blocksDown = 8;
        settings.blockCount = 64;
        settings.gridCellsPerTile = 4;
        settings.levelGridWidth = settings.levelGridHeight = 256;
        g_gameSettings = &settings;
        g_randomSystem = &random;
        g_resourceSystem = new ResourceSystem();
        g_world = &world;
        world.registerResourceTypes();
    }
    ~LevelEnvironment()
    {
        world.reset();
        delete g_resourceSystem;
        g_resourceSystem = nullptr;
        g_world = nullptr;
        g_randomSystem = nullptr;
        g_gameSettings = nullptr;
        FileSystem::uninstall();
        setLogSink(nullptr);
    }
    LevelEnvironment(const LevelEnvironment&) = delete;
    LevelEnvironment& operator=(const LevelEnvironment&) = delete;

    // A watched level of the area, its file read and its first layout built.
    Level& watchedLevel(AreaDefinition& area)
    {
        Level& level = *world.appendLevel(std::make_unique<Level>());
        level.area = &area;
        level.addWatcher(1);
        while (g_resourceSystem->loadNext())
        {
        }
        level.build();
        return level;
    }

    GameSettings settings;
    RandomSystem random{1u};
    World world;
};
}
