// A computer covenant's goal choice late in a long game: the entity table is nearly full (3,990 actors),
// the covenant holds range(1) colony ships, each bound for one of the range(0) free planets it
// knows, all but the lightest planet taken. Choosing the colony goal asks for every known planet
// whether a ship of the mission already heads there. perCandidateTable asks the whole entity table
// again for each planet (the simple form); colonizeGoal gathers the covenant's ships of the
// mission once per search. Both give the same goal, which each run checks before it measures.
#include "bench/server/game/GameBenchScene.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int32_t TableFill = 3990;

struct GoalScene : GameBenchScene<BlockLevelWorld>
{
    GoalScene(int32_t planets, int32_t ships) : GameBenchScene(5, 4)
    {
        fillSettingsEnumerations();
        BlockLevelWorld::layOut(settings);
        startGame(false);
        covenant = new ActorCovenant();
        other = new ActorCovenant();
        game->addCovenant(covenant);
        game->addCovenant(other);
        for (int32_t i = 0; i < planets; ++i)
        {
            auto record = std::make_unique<ExplorationTarget>();
            // Apart by more than a cell.
            record->position = levelPosition(i % 4, 4.0f + 8.0f * static_cast<float>(i / 4), 64.0f);
            record->kind = -1;
            record->weight = static_cast<float>(planets - i); // the first is the best
            covenant->explorationTargets.push_back(std::move(record));
        }
        for (int32_t i = 0; i < TableFill; ++i)
        {
            auto* actor = new Actor();
            actor->setPosition(levelPosition(i % 4, 100.0f, 100.0f));
            actor->setDestination(actor->position);
            game->addEntity(actor, 0, false);
            if (i < ships)
            {
                // Bound for a known planet, never the lightest one (the last).
                actor->setCovenantIndex(covenant->covenantIndex);
                actor->shipMission = ShipMission::Colonize;
                actor->moveDestination = covenant->explorationTargets[static_cast<size_t>(i % (planets - 1))]->position;
            }
            else
            {
                actor->setCovenantIndex(other->covenantIndex);
                actor->shipMission = ShipMission::Guard;
            }
        }
    }

    ActorCovenant* covenant = nullptr;
    ActorCovenant* other = nullptr;
};

// The colony goal with every candidate asked of the whole table.
WorldPosition perCandidateTable(const ActorCovenant& covenant, const Actor* ship)
{
    const ExplorationTarget* best = nullptr;
    for (const auto& record : covenant.explorationTargets)
    {
        if (!record || record->kind != -1 || (best && record->weight <= best->weight) ||
            covenant.isGoalTaken(ShipMission::Colonize, record->position, ship))
            continue;
        if (g_game->hasColonizeQuestAt(record->position, &covenant))
            continue;
        best = record.get();
    }
    return best ? best->position : WorldPosition{};
}

bool sameGoal(GoalScene& scene, benchmark::State& state)
{
    const WorldPosition simple = perCandidateTable(*scene.covenant, nullptr);
    const WorldPosition gathered = scene.covenant->colonizeGoal(nullptr, nullptr);
    if (simple.zone < 0 || simple.zone != gathered.zone || simple.x != gathered.x || simple.y != gathered.y)
    {
        state.SkipWithError("the two goal choices differ");
        return false;
    }
    return true;
}

void colonyGoalPerCandidateTable(benchmark::State& state)
{
    GoalScene scene(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    if (!sameGoal(scene, state))
        return;
    for (auto _ : state)
    {
        const WorldPosition goal = perCandidateTable(*scene.covenant, nullptr);
        benchmark::DoNotOptimize(goal.x);
    }
}
BENCHMARK(colonyGoalPerCandidateTable)->Args({60, 500})->Args({60, 1300});

void colonyGoalGatheredOnce(benchmark::State& state)
{
    GoalScene scene(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    if (!sameGoal(scene, state))
        return;
    for (auto _ : state)
    {
        const WorldPosition goal = scene.covenant->colonizeGoal(nullptr, nullptr);
        benchmark::DoNotOptimize(goal.x);
    }
}
BENCHMARK(colonyGoalGatheredOnce)->Args({60, 500})->Args({60, 1300});
}
