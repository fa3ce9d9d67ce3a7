// The world map's per-frame work: the stored-object pass over the client's entities that carry
// StoreInWorldMap (each updating the record it made) with the icons built from them, at 2,000
// and 4,000 entities (the pass must grow linearly: the 4,000 case at most 2.2 times the 2,000
// one), and the upload of the images of 20 levels on screen, once with every image changed and
// once with none (a frame without exploration sends nothing; the counter "sent" shows it). The
// GL calls go to a table that only counts them, so the map's own work is timed.
#include "bench/graphics/render/BenchGraphics.h"
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/WorldPosition.h"
#include "net/ClientSystem.h"
#include "ui/widgets/WorldMap.h"
#include "world/Level.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class BenchPlayer : public PlayerClient
{
public:
    WorldPosition getPosition() const override { return {0, 100.0f, 100.0f, true}; }
};

// A running client game whose player stands in level 0 of a world of 5 x 4 levels on the grid.
struct MapBenchSystems
{
    MapBenchSystems()
    {
        database.loadSubDatabaseText("bench.gdb", "ObjectBeacon\n{\n\tType Info\n\tBlipTextureSize 12\n}\n", -1,
                                     DatabaseEntryType::None, -1);
        beacon = database.findEntry("ObjectBeacon");
        for (int32_t i = 0; i < 20; ++i)
        {
            auto level = std::make_unique<Level>();
            level->gridColumn = i % 5;
            level->gridRow = i / 5;
            world.appendLevel(std::move(level));
        }
        g_world = &world;
        client.localPlayer = &player;
        g_clientSystem = &client;
        game.gameRunning = true;
        g_gameClient = &game;
    }
    ~MapBenchSystems()
    {
        g_world = nullptr;
        g_clientSystem = nullptr;
        g_gameClient = nullptr;
    }

    Database database;
    DatabaseEntry* beacon = nullptr;
    World world;
    BenchPlayer player;
    ClientSystem client;
    GameClient game;
};

void BM_StoredObjectPass(benchmark::State& state)
{
    MapBenchSystems systems;
    WorldMap map;
    const int32_t entities = static_cast<int32_t>(state.range(0));
    std::vector<WorldPosition> positions;
    for (int32_t i = 0; i < entities; ++i)
        positions.push_back({0, static_cast<float>(i % 64) * 40.0f, static_cast<float>(i / 64) * 40.0f, true});
    const std::string name = "Beacon";
    ExploredLevel& record = *map.getExploredLevel(0, true);
    for (int32_t i = 0; i < entities; ++i)
        map.storeObject(record, positions[static_cast<size_t>(i)], name, systems.beacon, i);
    std::vector<MapBlip> icons;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < entities; ++i)
        {
            positions[static_cast<size_t>(i)].x += 0.25f;
            map.storeObject(record, positions[static_cast<size_t>(i)], name, systems.beacon, i);
        }
        icons.clear();
        map.addStoredObjectIcons(icons);
        benchmark::DoNotOptimize(icons.data());
    }
    state.counters["objects"] = static_cast<double>(record.storedObjectCount());
    state.SetItemsProcessed(state.iterations() * entities);
}
BENCHMARK(BM_StoredObjectPass)->Arg(2000)->Arg(4000);

void BM_UploadLevelImages(benchmark::State& state)
{
    bench_support::RendererBenchSystems renderer;
    MapBenchSystems systems;
    WorldMap map;
    map.setMapSide(64);
    for (int32_t level = 0; level < 20; ++level)
        map.getExploredLevel(level, true);
    map.uploadLevelImages(); // the textures exist from here on
    const bool changed = state.range(0) != 0;
    int64_t sent = 0;
    for (auto _ : state)
    {
        if (changed)
            for (int32_t level = 0; level < 20; ++level)
                map.setTile(5, 5, level, 255, map.getExploredLevel(level, false)->image);
        sent += map.uploadLevelImages();
    }
    state.counters["sent"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
    map.releaseTextures();
}
BENCHMARK(BM_UploadLevelImages)->Arg(1)->Arg(0);
}
