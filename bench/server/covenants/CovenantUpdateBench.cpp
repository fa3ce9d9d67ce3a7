// The covenants' share of one server frame: 32 computer covenants each take their turn over a table
// of range(0) actors, spread over the covenants and over every ship mission (a third of them of no
// covenant), before the strategy has started. Each turn walks the entity table once to count its
// fleet, so the cost should grow linearly with the table.
#include "bench/server/game/GameBenchScene.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32_t Covenants = 32;
constexpr int32_t Missions = 12;

void covenantTurns(benchmark::State& state)
{
    GameBenchScene<BlockLevelWorld> scene(5, 1);
    scene.startGame(true);
    for (int32_t i = 0; i < Covenants; ++i)
        scene.game->addCovenant(new ActorCovenant());
    const auto count = static_cast<int32_t>(state.range(0));
    for (int32_t i = 0; i < count; ++i)
    {
        auto* actor = new Actor();
        actor->position.zone = 0;
        actor->position.x = scene.random.randomFloat(BlockLevelWorld::LevelSize);
        actor->position.y = scene.random.randomFloat(BlockLevelWorld::LevelSize);
        actor->destination = actor->position;
        actor->covenantIndex = i % 3 == 0 ? -1 : i % Covenants;
        actor->shipMission = i % Missions;
        scene.game->addEntity(actor, 0, false);
    }
    for (auto _ : state)
        for (Covenant* covenant : scene.game->getCovenants())
            covenant->update(1.0f / 60.0f);
    int64_t fleet = 0;
    for (const Covenant* covenant : scene.game->getCovenants())
        fleet += covenant->fleetSize;
    state.counters["entities"] = static_cast<double>(scene.game->countEntities());
    state.counters["fleet"] = static_cast<double>(fleet);
}
BENCHMARK(covenantTurns)->Arg(500)->Arg(2000)->Arg(4000);
}
