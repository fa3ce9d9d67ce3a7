// The minimap's repaint and the help panel's label pass. A repaint at zoom 32 shows 128 x 128
// tiles of one texel each, blended by how far each is explored, from a world of 5 x 5 levels of
// 64 x 64 tiles with a dozen map-shaded planets about; as in the game, each repaint follows the
// view into the next tile (back and forth, so that every tile has been shown before). Its
// baseline is a plain loop copying the same 128 x 128 texels (the repaint's own result, checked
// equal) from a table; the repaint may cost at most 5 times as much (also timed in turn with it in
// one loop, "ratio"). Beside it, for the record: a
// repaint after exploration changed the explored amounts of the 21 x 21 tiles around the view
// (what a step into unexplored space does), and a repaint with nothing kept (the first after a
// new world). Every repaint is checked against painting each tile directly. A frame whose view
// stays in its tile repaints nothing (the counter "repaints"). The label pass places the labels
// of 50 and of 200 items lying about the screen, each pushed off the ones before it (at most 8
// times as long for 200).
#include "bench/core/PairedTiming.h"
#include "bench/graphics/render/BenchGraphics.h"
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "ui/widgets/MiniMap.h"
#include "ui/widgets/UIHelp.h"
#include "ui/widgets/WorldMap.h"
#include "world/Level.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t levelSide = 64;
constexpr int32_t gridSide = 5;
constexpr int32_t levelCount = gridSide * gridSide;
constexpr float tileUnits = 40.0f;
constexpr int32_t planetCount = 12;

// Every tile's ground has its own single texel, from a table; a planet's tile shows its texture's.
class TableMiniMap : public MiniMap
{
public:
    TableMiniMap() : texels(static_cast<size_t>(levelCount * levelSide * levelSide * 4))
    {
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = static_cast<uint8_t>(i * 7 + i / 4);
    }
    const uint8_t* tileTexels(int32_t level, int32_t column, int32_t row, int32_t side) override
    {
        if (side != 1)
            return nullptr;
        if (g_gameClient && g_gameClient->getEntityMapTextureAt(level, column, row).isSet())
            return planetTexel.data();
        if (level < 0 || level >= levelCount || column < 0 || row < 0 || column >= levelSide || row >= levelSide)
            return nullptr;
        return &texels[static_cast<size_t>(((level * levelSide + row) * levelSide + column) * 4)];
    }
    std::vector<uint8_t> texels;
    std::array<uint8_t, 4> planetTexel{240, 200, 90, 255};
};

WorldPosition tileCentre(int32_t level, int32_t column, int32_t row)
{
    return {level, column * tileUnits + 20.0f, row * tileUnits + 20.0f, true};
}

struct MiniMapBenchSystems
{
    MiniMapBenchSystems()
    {
        vars.setSetUp(true);
        g_userVarSystem = &vars;
        settings.tileWidth = tileUnits;
        settings.tileSize = tileUnits;
        settings.gridSize = 20.0f;
        settings.levelTileWidth = levelSide;
        settings.levelTileHeight = levelSide;
        settings.levelWidth = levelSide * tileUnits;
        settings.levelHeight = levelSide * tileUnits;
        settings.unexploredMapColor = 10;
        settings.outOfLevelMapColor = 4;
        g_gameSettings = &settings;
        savedGeometry = zoneGeometry;
        setZoneGeometry(settings.levelWidth, settings.levelHeight, false);
        // The levels on their grid, joined to their neighbours as the sector's generation joins them.
        std::array<Level*, levelCount> levels{};
        for (int32_t i = 0; i < levelCount; ++i)
        {
            auto level = std::make_unique<Level>();
            level->gridColumn = i % gridSide;
            level->gridRow = i / gridSide;
            levels[static_cast<size_t>(i)] = world.appendLevel(std::move(level));
        }
        static constexpr int32_t steps[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
        for (int32_t i = 0; i < levelCount; ++i)
            for (int32_t d = 0; d < 8; ++d)
            {
                const int32_t column = i % gridSide + steps[d][0];
                const int32_t row = i / gridSide + steps[d][1];
                if (column >= 0 && column < gridSide && row >= 0 && row < gridSide)
                    levels[static_cast<size_t>(i)]->setNeighbor(d, levels[static_cast<size_t>(row * gridSide + column)]);
            }
        g_world = &world;
        g_worldMap = &worldMap;
        // Explored in stripes: whole, in part and not at all, so that every kind of tile is painted.
        for (int32_t level = 0; level < levelCount; ++level)
        {
            std::vector<uint8_t>& image = worldMap.getExploredLevel(level, true)->image;
            for (size_t pixel = 0; pixel * 4 < image.size(); ++pixel)
                image[pixel * 4 + 3] = (pixel / 3) % 3 == 0 ? 0 : 255;
            worldMap.noteLevelChanged(level);
        }
        // Planets about the middle level, each colouring its tile.
        for (int32_t i = 0; i < planetCount; ++i)
        {
            auto planet = std::make_unique<EntityClient>();
            planet->entityNumber = 200 + i;
            planet->alwaysUseMapShader = true;
            planet->mapShader.adopt(50 + i);
            planet->position = tileCentre(6 + (i % 3) + gridSide * (i / 3 % 3), 7 + i * 5, 11 + i * 4);
            game.entities[static_cast<size_t>(200 + i)] = std::move(planet);
        }
        g_gameClient = &game;
        miniMap.registerVars();
        vars.setString("miniMapZoom", "32");
    }
    ~MiniMapBenchSystems()
    {
        g_gameClient = nullptr;
        g_worldMap = nullptr;
        g_world = nullptr;
        g_gameSettings = nullptr;
        g_userVarSystem = nullptr;
        zoneGeometry = savedGeometry;
    }

    // Repaints for the view and checks the picture against painting every tile directly.
    bool repaintMatchesDirectPainting(const WorldPosition& view)
    {
        miniMap.refreshTiles(view);
        const std::vector<uint8_t> repainted = miniMap.getPixels();
        for (int32_t r = 0; r < miniMap.tilesAcross; ++r)
            for (int32_t c = 0; c < miniMap.tilesAcross; ++c)
                miniMap.paintTile(c, r);
        return repainted == miniMap.getPixels();
    }

    UserVarSystem vars;
    GameSettings settings;
    ZoneGeometry savedGeometry;
    World world;
    WorldMap worldMap;
    GameClient game;
    TableMiniMap miniMap;
};

// The view steps between two tiles of the middle level, each step a repaint.
const WorldPosition viewWest = tileCentre(12, 30, 33);
const WorldPosition viewEast = tileCentre(12, 31, 33);

void BM_MiniMapRepaint(benchmark::State& state)
{
    MiniMapBenchSystems systems;
    if (!systems.repaintMatchesDirectPainting(viewWest) || !systems.repaintMatchesDirectPainting(viewEast))
        state.SkipWithError("the repaint differs from painting every tile");
    bool east = false;
    int64_t painted = 0;
    for (auto _ : state)
    {
        east = !east;
        systems.miniMap.refreshTiles(east ? viewEast : viewWest);
        painted += systems.miniMap.lastPaintedTiles();
        benchmark::DoNotOptimize(systems.miniMap.getPixels().data());
    }
    state.counters["painted"] = benchmark::Counter(static_cast<double>(painted), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_MiniMapRepaint);

// The baseline: the repaint's result copied texel by texel from a table.
void BM_CopyTexelTable(benchmark::State& state)
{
    MiniMapBenchSystems systems;
    systems.miniMap.refreshTiles(viewWest);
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

// The two in one loop, in turn, so that both see the same load: "ratio" is the repaint's time
// over the copy's (at most 5).
void BM_MiniMapRepaintAgainstCopy(benchmark::State& state)
{
    MiniMapBenchSystems systems;
    if (!systems.repaintMatchesDirectPainting(viewWest) || !systems.repaintMatchesDirectPainting(viewEast))
        state.SkipWithError("the repaint differs from painting every tile");
    const std::vector<uint8_t> table = systems.miniMap.getPixels();
    std::vector<uint8_t> pixels(table.size());
    bool east = false;
    bench::runPaired(
        state,
        [&] {
            east = !east;
            systems.miniMap.refreshTiles(east ? viewWest : viewEast);
            benchmark::DoNotOptimize(systems.miniMap.getPixels().data());
        },
        [&] {
            for (size_t texel = 0; texel < 128 * 128; ++texel)
                std::memcpy(&pixels[texel * 4], &table[texel * 4], 4);
            benchmark::DoNotOptimize(pixels.data());
            benchmark::ClobberMemory();
        });
    if (pixels != table)
        state.SkipWithError("the baseline differs from the repaint");
    if (!systems.repaintMatchesDirectPainting(viewWest))
        state.SkipWithError("the repaint differs from painting every tile");
}
BENCHMARK(BM_MiniMapRepaintAgainstCopy);

// Each step explores the 21 x 21 tiles around the view anew (untimed), then repaints.
void BM_MiniMapRepaintAfterExploring(benchmark::State& state)
{
    MiniMapBenchSystems systems;
    systems.miniMap.refreshTiles(viewWest);
    systems.miniMap.refreshTiles(viewEast);
    bool east = false;
    int32_t alpha = 0;
    int64_t painted = 0;
    ExploredLevel& record = *systems.worldMap.getExploredLevel(12, false);
    for (auto _ : state)
    {
        state.PauseTiming();
        east = !east;
        alpha = (alpha + 37) % 256;
        for (int32_t row = 23; row <= 43; ++row)
            for (int32_t column = 20; column <= 40; ++column)
                systems.worldMap.setTile(row, column, 12, alpha, record.image);
        state.ResumeTiming();
        systems.miniMap.refreshTiles(east ? viewEast : viewWest);
        painted += systems.miniMap.lastPaintedTiles();
        benchmark::DoNotOptimize(systems.miniMap.getPixels().data());
    }
    if (!systems.repaintMatchesDirectPainting(east ? viewEast : viewWest))
        state.SkipWithError("the repaint differs from painting every tile");
    state.counters["painted"] = benchmark::Counter(static_cast<double>(painted), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_MiniMapRepaintAfterExploring);

// Nothing kept: every tile painted, as the first repaint after a new world does.
void BM_MiniMapRepaintFromNothing(benchmark::State& state)
{
    MiniMapBenchSystems systems;
    if (!systems.repaintMatchesDirectPainting(viewWest))
        state.SkipWithError("the repaint differs from painting every tile");
    for (auto _ : state)
    {
        systems.miniMap.resetDrawCounter();
        systems.miniMap.refreshTiles(viewWest);
        benchmark::DoNotOptimize(systems.miniMap.getPixels().data());
    }
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_MiniMapRepaintFromNothing);

// A frame whose view moves within its tile: nothing to repaint.
void BM_MiniMapStillFrame(benchmark::State& state)
{
    MiniMapBenchSystems systems;
    WorldPosition view = viewWest;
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
