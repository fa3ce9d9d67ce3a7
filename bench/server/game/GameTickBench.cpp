// The server's frame and its purge: one Game::update over a table of range(0) entities, half of
// which ask for updates (the cost should grow linearly with the table), and a forced purge of a
// full table in its worst case, where every level but the last holds only protected blocks and
// is tried in vain before the last one is emptied. Levels are 128 units across in 8 x 8 blocks.
#include "bench/server/game/GameBenchScene.h"
#include "core/Database.h"
#include "core/EventSystem.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr float LevelSize = BlockLevelWorld::LevelSize;
constexpr int32_t BlocksAcross = BlockLevelWorld::BlocksAcross;

// An object that asks for its updates or not.
class Ticking : public Entity
{
public:
    bool needsUpdate() const override { return wants; }
    bool wants = true;
};

const char* const rules = "GameSystem\n{\n\tType Info\n\tPurgeEntitiesTime 30\n\tPurgeEntitiesThreshold 0.8\n"
                          "\tSpawnSteps 2\n\tSpawnStepDistance 16\n\tCreateQuestTries 3\n}\n";

class Scene : public GameBenchScene<BlockLevelWorld>
{
public:
    explicit Scene(int32_t levels) : GameBenchScene(5, levels)
    {
        BlockLevelWorld::layOut(settings);
        settings.realToWorldTimeFactor = 24.0f;
        settings.taxPeriod = 600.0f;
        loadRules("rules.gdb", rules);
        startGame(true);
    }

    template <class T = Ticking>
    T* place(int32_t level, float x, float y)
    {
        auto* entity = new T();
        entity->position.zone = level;
        entity->position.x = x;
        entity->position.y = y;
        entity->destination = entity->position;
        game->addEntity(entity, 0, false);
        return entity;
    }
};

// One frame of the whole update: a player, six covenants and range(0) objects spread over four
// levels, every second one asking for its update.
void gameTick(benchmark::State& state)
{
    Scene scene(4);
    scene.place<Player>(0, 64.0f, 64.0f);
    for (int i = 0; i < 6; ++i)
        scene.game->addCovenant(new ActorCovenant());
    const int count = static_cast<int>(state.range(0)) - 1;
    for (int i = 0; i < count; ++i)
    {
        Ticking* object = scene.place(i % 4, scene.random.randomFloat(LevelSize), scene.random.randomFloat(LevelSize));
        object->wants = i % 2 == 0;
    }
    for (auto _ : state)
        scene.game->update(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["entities"] = static_cast<double>(scene.game->countEntities());
}
BENCHMARK(gameTick)->Arg(500)->Arg(2000)->Arg(4000);

// A full table over 20 levels of 200 objects each. Levels 0 to 18 hold only protected, populated
// blocks, so each is purged without removing anything; level 19's 200 objects are removed at
// once. The objects are put back between iterations, untimed.
void forcedPurgeWorstCase(benchmark::State& state)
{
    constexpr int32_t Levels = 20;
    constexpr int32_t PerLevel = Game::EntityTableSize / Levels;
    Scene scene(Levels + 1);
    for (int32_t level = 0; level < Levels; ++level)
    {
        LevelRecord& record = *scene.game->getLevelRecord(level);
        for (int32_t block = 0; block < BlocksAcross * BlocksAcross; ++block)
        {
            scene.game->setBlockPopulated(record, block);
            if (level < Levels - 1)
                scene.game->setLevelCellBit(level, block);
        }
        for (int32_t i = 0; i < PerLevel; ++i)
            scene.place(level, scene.random.randomFloat(LevelSize), scene.random.randomFloat(LevelSize));
    }
    const int32_t last = Levels - 1;
    for (auto _ : state)
    {
        scene.game->purgeEntities(true, Levels);
        state.PauseTiming();
        if (scene.game->countEntities() != Game::EntityTableSize - PerLevel)
            state.SkipWithError("the purge removed other than the last level");
        LevelRecord& record = *scene.game->getLevelRecord(last);
        for (int32_t block = 0; block < BlocksAcross * BlocksAcross; ++block)
            scene.game->setBlockPopulated(record, block);
        for (int32_t i = 0; i < PerLevel; ++i)
            scene.place(last, scene.random.randomFloat(LevelSize), scene.random.randomFloat(LevelSize));
        // The protected levels seen before the last one again, so that each is tried first.
        scene.game->clock = scene.game->clock.addSeconds(10.0f);
        for (int32_t level = 0; level < last; ++level)
            scene.game->getLevelRecord(level)->lastVisit = scene.game->clock.addSeconds(-1.0f);
        scene.game->getLevelRecord(last)->lastVisit = scene.game->clock;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Game::EntityTableSize);
}
BENCHMARK(forcedPurgeWorstCase);
} // namespace
