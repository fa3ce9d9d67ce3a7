// Speed of the level maps: reading a bundled area file (bytes per second) and laying out a level
// of 8 x 8 blocks from it, by the Normal generator (open space) and by the Cave generator (ice
// caverns, grown until 16 cells are connected). A layout runs inside the frame its area file is
// ready in, so it must stay well under a millisecond.
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/Tokenizer.h"
#include "definitions/GameSettings.h"
#include "platform/win/WinFileSystem.h"
#include "world/AreaDefinition.h"
#include "world/AreaResource.h"
#include "world/Level.h"
#include "world/RandomGenerator.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
void quiet(int, const char*) {}

// The bundled assets, the settings' level geometry, a random system and the "ara" loader, for
// the life of one benchmark.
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

void BM_AreaFileRead(benchmark::State& state)
{
    LevelEnvironment environment;
    std::string text;
    g_fileSystem->readWholeFile("Levels/IceCaverns.ara", DirAssets, text);
    for (auto _ : state)
    {
        AreaResource area;
        Tokenizer tokenizer(text);
        area.read(tokenizer, "Levels/IceCaverns.ara");
        benchmark::DoNotOptimize(area.getBlockCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AreaFileRead);

void layOut(benchmark::State& state, AreaDefinition& area)
{
    LevelEnvironment environment;
    area.daySunColor = {1.0f, 0.95f, 0.9f};
    area.nightSunColor = {0.35f, 0.4f, 0.65f};
    area.colorVariation = {0.04f, 0.04f, 0.04f};
    area.colorIntensityVariation = 0.08f;
    Level& level = environment.watchedLevel(area);
    level.setBorderKind(Level::sideBottom, Level::borderOpen);
    level.setBorderOpening(Level::sideBottom, 3);
    int32_t seed = 1;
    for (auto _ : state)
    {
        level.seed = seed++ * 7919;
        level.buildLayout();
        benchmark::DoNotOptimize(level.getCellBlock(0));
    }
}

void BM_BuildLayoutNormal(benchmark::State& state)
{
    AreaDefinition area;
    area.areaFileName = "Levels/StarSystem.ara";
    area.randomLevelGenerator = RandomGenerator::Normal;
    layOut(state, area);
}
BENCHMARK(BM_BuildLayoutNormal)->Unit(benchmark::kMicrosecond);

void BM_BuildLayoutCave(benchmark::State& state)
{
    AreaDefinition area;
    area.areaFileName = "Levels/IceCaverns.ara";
    area.randomLevelGenerator = RandomGenerator::Cave;
    area.minBlocks = 16;
    area.maxBlockFailures = 4;
    area.maxLevelFailures = 4;
    layOut(state, area);
}
BENCHMARK(BM_BuildLayoutCave)->Unit(benchmark::kMicrosecond);
}
