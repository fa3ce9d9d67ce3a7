// The world map's per-frame work: the passes over the client's entity table (the stored-object
// pass, every entity carrying StoreInWorldMap and moving, so each updates the record it made; the
// entities' icons; the stored objects' icons) with 2,000 and 4,000 live entities in the 4,000
// slots (the passes must grow linearly: the 4,000 case at most 2.2 times the 2,000 one), and the
// upload of the images of 20 levels on screen, once with every image changed and once with none
// (a frame without exploration sends nothing; the counter "sent" shows it). The GL calls go to a
// table that only counts them, so the map's own work is timed.
#include "bench/graphics/render/BenchGraphics.h"
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/WorldPosition.h"
#include "definitions/GameSettings.h"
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

// A live mirrored entity with a map colour.
class BenchEntity : public EntityClient
{
public:
    bool getMapColor(Vector3& color) const override
    {
        color = {1.0f, 1.0f, 0.0f};
        return true;
    }
};

// The client game's entity table.
class BenchGame : public GameClient
{
public:
    EntityClient* getEntityClient(int32_t number) const override
    {
        return number >= 0 && static_cast<size_t>(number) < table.size() ? table[static_cast<size_t>(number)] : nullptr;
    }
    std::vector<EntityClient*> table = std::vector<EntityClient*>(GameClient::mirroredEntityCount, nullptr);
};

// A running client game whose player stands in level 0 of a world of 5 x 4 levels on the grid.
struct MapBenchSystems
{
    MapBenchSystems()
    {
        database.loadSubDatabaseText("bench.gdb",
                                     "ObjectBeacon\n{\n\tType Info\n\tBlipTextureSize 12\n\tStoreInWorldMap 1\n}\n", -1,
                                     DatabaseEntryType::None, -1);
        g_database = &database;
        // Levels of 64 x 64 tiles of 40 units.
        settings.tileWidth = 40.0f;
        settings.levelTileWidth = 64;
        settings.levelTileHeight = 64;
        settings.levelWidth = 2560.0f;
        settings.levelHeight = 2560.0f;
        g_gameSettings = &settings;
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
        g_database = nullptr;
        g_gameSettings = nullptr;
    }

    Database database;
    GameSettings settings;
    World world;
    BenchPlayer player;
    ClientSystem client;
    BenchGame game;
};

void BM_MapEntityPasses(benchmark::State& state)
{
    MapBenchSystems systems;
    WorldMap map;
    const int32_t live = static_cast<int32_t>(state.range(0));
    // Every other slot of the table holds an entity at 2,000, every slot at 4,000; all stand on
    // explored tiles of level 0.
    std::vector<std::unique_ptr<BenchEntity>> entities;
    const int32_t stride = GameClient::mirroredEntityCount / live;
    for (int32_t i = 0; i < live; ++i)
    {
        auto& entity = entities.emplace_back(std::make_unique<BenchEntity>());
        entity->setEntryByName("ObjectBeacon");
        entity->name = "Beacon";
        entity->entityNumber = i * stride;
        entity->position = {0, static_cast<float>(i % 64) * 40.0f + 20.0f, static_cast<float>(i / 64) * 40.0f + 20.0f,
                            true};
        systems.game.table[static_cast<size_t>(i * stride)] = entity.get();
    }
    ExploredLevel& record = *map.getExploredLevel(0, true);
    for (size_t pixel = 3; pixel < record.image.size(); pixel += 4)
        record.image[pixel] = 255;
    std::vector<MapBlip> icons;
    float step = 0.25f;
    for (auto _ : state)
    {
        // Back and forth, so that every entity stays on its explored tile.
        step = -step;
        for (const auto& entity : entities)
            entity->position.x += step;
        map.updateStoredObjects();
        icons.clear();
        map.addEntityIcons(icons);
        map.addStoredObjectIcons(icons);
        benchmark::DoNotOptimize(icons.data());
    }
    state.counters["objects"] = static_cast<double>(record.storedObjectCount());
    state.counters["icons"] = static_cast<double>(icons.size());
    state.SetItemsProcessed(state.iterations() * live);
}
BENCHMARK(BM_MapEntityPasses)->Arg(2000)->Arg(4000);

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
