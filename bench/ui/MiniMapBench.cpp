// The minimap's repaint and the help panel's label pass. A repaint at zoom 32 paints 128 x 128
// tiles of one texel each, blended by how far each is explored; its baseline is a plain loop
// copying the same 128 x 128 texels (the repaint's own result, checked equal) from a table, and
// the repaint may cost at most 5 times as much. A frame whose view stays in its tile repaints
// nothing (the counter "repaints"). The label pass places the labels of 50 and of 200 items
// lying about the screen, each pushed off the ones before it (at most 8 times as long for 200).
#include "bench/graphics/render/BenchGraphics.h"
#include "client/objects/EntityClient.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "ui/widgets/MiniMap.h"
#include "ui/widgets/UIHelp.h"
#include "ui/widgets/WorldMap.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t levelTiles = 256;

// Every tile's ground has its own single texel, from a table.
class TableMiniMap : public MiniMap
{
public:
    TableMiniMap() : texels(static_cast<size_t>(levelTiles * levelTiles * 4))
    {
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = static_cast<uint8_t>(i * 7 + i / 4);
    }
    const uint8_t* tileTexels(int32_t, int32_t column, int32_t row, int32_t side) override
    {
        if (side != 1 || column < 0 || row < 0 || column >= levelTiles || row >= levelTiles)
            return nullptr;
        return &texels[static_cast<size_t>((row * levelTiles + column) * 4)];
    }
    std::vector<uint8_t> texels;
};

struct MiniMapBenchSystems
{
    MiniMapBenchSystems()
    {
        vars.setSetUp(true);
        g_userVarSystem = &vars;
        settings.tileWidth = 40.0f;
        settings.tileHeight = 40.0f;
        settings.unexploredMapColor = 10;
        settings.outOfLevelMapColor = 4;
        g_gameSettings = &settings;
        g_worldMap = &worldMap;
        // Explored in stripes: whole, in part and not at all, so that every kind of tile is painted.
        std::vector<uint8_t>& image = worldMap.getExploredLevel(0, true)->image;
        for (size_t pixel = 0; pixel * 4 < image.size(); ++pixel)
            image[pixel * 4 + 3] = (pixel / 3) % 3 == 0 ? 0 : 255;
        miniMap.registerVars();
        vars.setString("miniMapZoom", "32");
    }
    ~MiniMapBenchSystems()
    {
        g_worldMap = nullptr;
        g_gameSettings = nullptr;
        g_userVarSystem = nullptr;
    }
    UserVarSystem vars;
    GameSettings settings;
    WorldMap worldMap;
    TableMiniMap miniMap;
};

void BM_MiniMapRepaint(benchmark::State& state)
{
    MiniMapBenchSystems systems;
    const WorldPosition view{0, 128 * 40.0f + 20.0f, 128 * 40.0f + 20.0f, true};
    for (auto _ : state)
    {
        systems.miniMap.refreshTiles(view);
        benchmark::DoNotOptimize(systems.miniMap.getPixels().data());
    }
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_MiniMapRepaint);

// The baseline: the repaint's result copied texel by texel from a table.
void BM_CopyTexelTable(benchmark::State& state)
{
    MiniMapBenchSystems systems;
    systems.miniMap.refreshTiles({0, 128 * 40.0f + 20.0f, 128 * 40.0f + 20.0f, true});
    const std::vector<uint8_t> table = systems.miniMap.getPixels();
    std::vector<uint8_t> pixels(table.size());
    for (auto _ : state)
    {
        for (size_t texel = 0; texel < 128 * 128; ++texel)
            std::memcpy(&pixels[texel * 4], &table[texel * 4], 4);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    if (pixels != systems.miniMap.getPixels())
        state.SkipWithError("the baseline differs from the repaint");
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_CopyTexelTable);

// A frame whose view moves within its tile: nothing to repaint.
void BM_MiniMapStillFrame(benchmark::State& state)
{
    MiniMapBenchSystems systems;
    WorldPosition view{0, 128 * 40.0f + 20.0f, 128 * 40.0f + 20.0f, true};
    systems.miniMap.refreshTiles(view);
    int64_t repaints = 0;
    float step = 0.5f;
    for (auto _ : state)
    {
        step = -step;
        view.x += step;
        if (!systems.miniMap.valid || systems.miniMap.hasViewTileChanged(view))
        {
            systems.miniMap.refreshTiles(view);
            ++repaints;
        }
        benchmark::DoNotOptimize(repaints);
    }
    state.counters["repaints"] = static_cast<double>(repaints);
}
BENCHMARK(BM_MiniMapStillFrame);

class NamedThing : public EntityClient
{
public:
    std::string getTooltipText(bool, bool, bool, bool) const override { return "Salvaged plating"; }
};

// The things and where they lie, in place of the client's table and projection.
class BenchHelp : public UIHelp
{
public:
    void collectLabelEntities(std::vector<EntityClient*>& out) const override { out = things; }
    Vector2 labelPoint(const EntityClient& entity) const override
    {
        const auto i = static_cast<uint32_t>(entity.entityNumber);
        return {static_cast<float>(40 + (i * 97) % 560), static_cast<float>(60 + (i * 57) % 380)};
    }
    std::vector<EntityClient*> things;
};

void BM_LabelPass(benchmark::State& state)
{
    bench_support::RendererBenchSystems renderer;
    renderer.loadAll();
    BenchHelp help;
    std::vector<std::unique_ptr<NamedThing>> things;
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        auto& thing = things.emplace_back(std::make_unique<NamedThing>());
        thing->entityNumber = static_cast<int32_t>(i);
        help.things.push_back(thing.get());
    }
    for (auto _ : state)
    {
        help.layoutLabels(false);
        benchmark::DoNotOptimize(help.getLabels().data());
    }
    state.counters["labels"] = static_cast<double>(help.getLabels().size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LabelPass)->Arg(50)->Arg(200);
}
