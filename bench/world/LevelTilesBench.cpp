// Speed of a level's ground blends: the blend records of every tile of a 64 x 64 level of open
// space, built from scratch as the client builds them when the level first shows (tiles per
// second). The ground shaders stand in as unloaded shader entries, one per texture of the area.
#include "bench/world/LevelEnvironment.h"
#include "core/ResourceSystem.h"
#include "definitions/BackgroundElement.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using bench_support::LevelEnvironment;

// Points a texture's handle at a shader entry of its name, as the renderer's assigner does.
void shaderEntry(const std::string& name, int32_t& handle, int32_t parameter)
{
    ResourceHandle shader;
    shader.adopt(handle);
    g_resourceSystem->request(name.empty() ? name : name + ".sdr", shader, parameter);
    handle = shader.detach();
}

void BM_BuildTileBlends(benchmark::State& state)
{
    LevelEnvironment environment;
    BackgroundElement::setShaderAssigner(shaderEntry);
    AreaDefinition area;
    area.areaFileName = "Levels/AsteroidBelt.ara";
    Level& level = environment.watchedLevel(area);
    const int32_t width = environment.settings.levelTileWidth;
    const int32_t height = environment.settings.levelTileHeight;
    for (auto _ : state)
    {
        level.getMap()->tileBlends.clear();
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                benchmark::DoNotOptimize(level.getTileBlend(x, y));
    }
    state.SetItemsProcessed(state.iterations() * width * height);
    BackgroundElement::setShaderAssigner(nullptr);
}
BENCHMARK(BM_BuildTileBlends)->Unit(benchmark::kMillisecond);
}
