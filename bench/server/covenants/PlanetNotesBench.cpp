// What noting a planet asks late in a long game, over a nearly full entity table (3,990 actors,
// range(0) of them the covenant's planets spread over four levels, each known to it, with as many
// records of planets elsewhere): the covenant's first planet, and whether every planet of a level
// has a record. The simple forms list every planet first, or look every record up for each planet;
// the gathered forms stop at the first planet and look only at the level's records. Each run checks
// that both give the same answer before it measures.
#include "bench/server/game/GameBenchScene.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t TableFill = 3990;
constexpr int32_t Levels = 4;

class BenchPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

struct NotesScene : GameBenchScene<BlockLevelWorld>
{
    explicit NotesScene(int32_t planets) : GameBenchScene(5, Levels)
    {
        fillSettingsEnumerations();
        BlockLevelWorld::layOut(settings);
        startGame(false);
        covenant = new ActorCovenant();
        game->addCovenant(covenant);
        for (int32_t i = 0; i < TableFill; ++i)
        {
            const bool planet = i < planets; // made with the world, the planets come first in the table
            Actor* actor = planet ? new BenchPlanet() : new Actor();
            actor->setPosition(levelPosition(i % Levels, 2.0f + static_cast<float>(i % 60) * 2.0f,
                                             2.0f + static_cast<float>(i / 60)));
            actor->setDestination(actor->position);
            game->addEntity(actor, 0, false);
            if (!planet)
                continue;
            actor->setCovenantIndex(covenant->covenantIndex);
            const WorldPosition beyond = levelPosition(Levels + 1, actor->position.x, actor->position.y);
            for (const WorldPosition& where : {actor->position, beyond})
            {
                auto record = std::make_unique<ExplorationTarget>();
                record->position = where;
                record->kind = covenant->covenantIndex;
                covenant->explorationTargets.push_back(std::move(record));
            }
        }
    }

    ActorCovenant* covenant = nullptr;
};

Actor* firstPlanetListed(const Covenant& covenant)
{
    std::vector<Actor*> planets;
    covenant.collectPlanets(planets);
    return planets.empty() ? nullptr : planets.front();
}

bool levelKnownRecordByRecord(const ActorCovenant& covenant, int32_t level)
{
    std::vector<Entity*> planets;
    g_game->listPlanetsOfLevel(level, false, planets);
    return std::all_of(planets.begin(), planets.end(),
                       [&covenant](const Entity* p) { return covenant.findKnownPlanet(p) != nullptr; });
}

void firstPlanetFromTheList(benchmark::State& state)
{
    NotesScene scene(static_cast<int32_t>(state.range(0)));
    if (!firstPlanetListed(*scene.covenant) || firstPlanetListed(*scene.covenant) != scene.covenant->getFirstPlanet())
        return state.SkipWithError("the two first planets differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(firstPlanetListed(*scene.covenant));
}
BENCHMARK(firstPlanetFromTheList)->Arg(60)->Arg(120);

void firstPlanetFound(benchmark::State& state)
{
    NotesScene scene(static_cast<int32_t>(state.range(0)));
    if (!firstPlanetListed(*scene.covenant) || firstPlanetListed(*scene.covenant) != scene.covenant->getFirstPlanet())
        return state.SkipWithError("the two first planets differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.covenant->getFirstPlanet());
}
BENCHMARK(firstPlanetFound)->Arg(60)->Arg(120);

void levelKnownLookingUpEveryRecord(benchmark::State& state)
{
    NotesScene scene(static_cast<int32_t>(state.range(0)));
    if (!levelKnownRecordByRecord(*scene.covenant, 1) || !scene.covenant->isLevelFullyKnown(1))
        return state.SkipWithError("the level should be known to both");
    for (auto _ : state)
        benchmark::DoNotOptimize(levelKnownRecordByRecord(*scene.covenant, 1));
}
BENCHMARK(levelKnownLookingUpEveryRecord)->Arg(60)->Arg(120);

void levelKnownFromTheLevelsRecords(benchmark::State& state)
{
    NotesScene scene(static_cast<int32_t>(state.range(0)));
    if (!levelKnownRecordByRecord(*scene.covenant, 1) || !scene.covenant->isLevelFullyKnown(1))
        return state.SkipWithError("the level should be known to both");
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.covenant->isLevelFullyKnown(1));
}
BENCHMARK(levelKnownFromTheLevelsRecords)->Arg(60)->Arg(120);
}
