// The Game's hot paths: spatial queries over a crowded table, adding to a nearly full table and
// the delayed-event pass. Levels here are 2048 units across (tiles of 32, grid cells of 16).
#include "bench/server/game/GameBenchScene.h"
#include "core/EventSystem.h"
#include "core/Listener.h"
#include "core/MemoryStats.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr float LevelSize = 2048.0f;

// Two levels side by side and no walls: the line tests walk their cells all the way.
class OpenWorld : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 2; }
    bool isLevelLoaded(int32_t level) const override { return level == 0 || level == 1; }
};

class CreatureLike : public Entity
{
public:
    bool isTargetable() const override { return true; }
};

class Scene : public GameBenchScene<OpenWorld>
{
public:
    Scene() : GameBenchScene(11)
    {
        settings.tileSize = 32.0f;
        settings.tileWidth = 32.0f;
        settings.tileHeight = 32.0f;
        settings.gridSize = 16.0f;
        settings.useCollision = true;
        setZoneGeometry(LevelSize, LevelSize, true);
        startGame(false);
    }

    // count entities spread evenly at random over a level.
    void populate(int32_t level, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* entity = new CreatureLike();
            entity->position.zone = level;
            entity->position.x = random.randomFloat(LevelSize);
            entity->position.y = random.randomFloat(LevelSize);
            entity->destination = entity->position;
            entity->radius = 8.0f;
            entity->maxHealth = 10;
            entity->health = 10;
            game->addEntity(entity, 0, false);
        }
    }
};

// findEntities around a source in the middle of level 0 among range(2) entities spread over it,
// with 3,600 minus those on level 1, which the query never looks at. Time should follow the
// candidates found, not the table.
void findEntitiesAround(benchmark::State& state)
{
    Scene scene;
    const int32_t onLevel = static_cast<int32_t>(state.range(2));
    scene.populate(0, onLevel);
    scene.populate(1, 3600 - onLevel);
    CreatureLike source;
    source.position.zone = 0;
    source.position.x = LevelSize * 0.5f;
    source.position.y = LevelSize * 0.5f;
    source.destination = source.position;
    scene.game->addEntity(&source, 0, false);
    const float radius = static_cast<float>(state.range(0));
    uint32_t flags = EntityQueryFlags::Any | EntityQueryFlags::NotSource | EntityQueryFlags::Targetable;
    if (state.range(1))
        flags |= EntityQueryFlags::LineOfSight;

    std::vector<Entity*> found;
    scene.game->findEntities(&source, radius, flags, source.position, false, found); // warm the lists
    const int64_t allocationsBefore = MemoryStats::get(MemoryTotal).allocations;
    for (auto _ : state)
    {
        scene.game->findEntities(&source, radius, flags, source.position, false, found);
        benchmark::DoNotOptimize(found.data());
    }
    const int64_t allocations = MemoryStats::get(MemoryTotal).allocations - allocationsBefore;
    state.counters["found"] = static_cast<double>(found.size());
    state.counters["allocs/query"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(found.size()));
    scene.game->removeEntity(&source);
}
BENCHMARK(findEntitiesAround)
    ->ArgNames({"radius", "sight", "onLevel"})
    ->ArgsProduct({{100, 250, 500, 750}, {0, 1}, {3600}})
    ->ArgsProduct({{250, 750}, {0, 1}, {900}});

// Adding one entity to a table 90 % full and taking it out again, a frame of game time apart,
// with the free slots scattered through the table.
void addToNearlyFullTable(benchmark::State& state)
{
    Scene scene;
    scene.populate(0, Game::EntityTableSize);
    for (int i = 0; i < Game::EntityTableSize / 10; ++i)
    {
        Entity* entity = scene.game->getEntity(i * 10 + 3);
        scene.game->removeEntity(entity);
        delete entity;
    }
    scene.game->clock = scene.game->clock.addSeconds(10.0f);
    CreatureLike extra;
    extra.position.zone = 0;
    extra.position.x = 100.0f;
    extra.position.y = 100.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.game->addEntity(&extra, 0, false));
        scene.game->removeEntity(&extra);
        scene.game->clock = scene.game->clock.addSeconds(0.05f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(addToNearlyFullTable);

// A listener whose handler posts its event again a second later, so the list keeps its size.
class Repeater : public Listener
{
public:
    ListenerType* getListenerType() const override { return type; }
    void onTick(Event& event) { g_game->postKeptEvent(event, this, 1.0f); }
    ListenerType* type = nullptr;
};

// One pass of the delayed events with range(0) events pending, spread over a second; about one
// in sixty is due each pass. The cost per event should stay flat as the list grows.
void delayedEventPass(benchmark::State& state)
{
    Scene scene;
    const Event* tick = scene.events.defineEvent("tick");
    ListenerType type("Repeater", nullptr, nullptr, nullptr);
    type.addHandler(tick, static_cast<EventHandler>(&Repeater::onTick));
    Repeater repeater;
    repeater.type = &type;
    const int count = static_cast<int>(state.range(0));
    std::vector<Event> pending(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        pending[static_cast<size_t>(i)].typeId = tick->typeId;
        scene.game->postKeptEvent(pending[static_cast<size_t>(i)], &repeater,
                                  static_cast<float>(i) / static_cast<float>(count));
    }
    for (auto _ : state)
        scene.game->updateDelayedEvents(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    scene.game->clearDelayedEvents();
}
BENCHMARK(delayedEventPass)->Arg(1000)->Arg(10000);
} // namespace
