// Speed of the level maps: reading a bundled area file (bytes per second) and laying out a level
// of 8 x 8 blocks from it, by the Normal generator (open space) and by the Cave generator (ice
// caverns, grown until 16 cells are connected). A layout runs inside the frame its area file is
// ready in, so it must stay well under a millisecond.
#include "bench/world/LevelEnvironment.h"
#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "core/Tokenizer.h"
#include "world/AreaDefinition.h"
#include "world/AreaResource.h"
#include "world/Level.h"
#include "world/RandomGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
using bench_support::LevelEnvironment;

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
