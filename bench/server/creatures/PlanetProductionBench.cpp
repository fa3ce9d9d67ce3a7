// One production step of 15 or 30 planets of one covenant of the bundled world: food, minerals,
// technology, money and growth for each. Each planet's step is its own, so 30 should cost about
// twice 15 (at most 2.2 x). Every iteration starts from the same stocks and people.
#include "bench/server/game/BundledGameStart.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void BM_PlanetProductionStep(benchmark::State& state)
{
    bench_support::BundledGameStart& start = bench_support::bundledGameStart();
    start.userVars.setString("WorldName", "World");
    start.userVars.setString("WorldSize", "1");
    g_game->reset();
    g_world->clearWorldSize();
    start.random.setState(0, 20240611u);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    Covenant* owner = g_game->findCovenantByName("CovenantKorrath");
    const MonsterType* type = g_gameSettings->findMonsterType("PlanetTerranMedium");
    if (!owner || !type)
    {
        state.SkipWithError("no covenant or planet type");
        return;
    }
    const auto count = static_cast<int32_t>(state.range(0));
    std::vector<Actor*> planets;
    for (int32_t i = 0; i < count; ++i)
    {
        WorldPosition at;
        at.zone = i % 4;
        at.x = 100.0f + static_cast<float>(i) * 40.0f;
        at.y = 100.0f;
        Actor* planet = g_spawnSystem->spawnMonster(type, at, -1, MonsterRarity::Normal, MonsterRarity::Normal);
        if (!planet)
            continue;
        planet->setCovenantIndex(owner->covenantIndex);
        planets.push_back(planet);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        for (Actor* planet : planets)
        {
            planet->setStat(CharacterStat::Population, 3000);
            planet->setStat(CharacterStat::Food, 40);
            planet->productionTimer.active = true;
            planet->productionTimer.remaining = 0.0f;
        }
        state.ResumeTiming();
        for (Actor* planet : planets)
            planet->updatePlanetProduction();
        benchmark::DoNotOptimize(planets.back()->getStat(CharacterStat::Population));
    }
    state.counters["planets"] = static_cast<double>(planets.size());
    g_game->reset();
}
}

BENCHMARK(BM_PlanetProductionStep)->Arg(15)->Arg(30);
