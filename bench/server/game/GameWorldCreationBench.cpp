// Creating a new world of the largest bundled size ("Huge") as a started game does: the world
// generated from the bundled "World" entry, its modifiers, gates, the stars, planets and nebulae of
// every system, the stashes and the computer covenants with their homes, relations and starting
// planets. Each iteration starts from the same random state, so every iteration makes the same
// world; clearing the previous world is not timed. Budget: 100 ms.
#include "bench/server/game/BundledGameStart.h"

#include "server/covenants/Covenant.h"
#include "server/objects/Entity.h"

#include <benchmark/benchmark.h>

namespace
{
void createHugeWorld(benchmark::State& state)
{
    bench_support::BundledGameStart& start = bench_support::bundledGameStart();
    start.userVars.setString("WorldName", "World");
    start.userVars.setString("WorldSize", "5");
    int64_t planets = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        g_game->reset();
        g_world->clearWorldSize();
        start.random.setState(0, 20240611u);
        state.ResumeTiming();
        g_game->createWorld(5, 3, 1, 0, 0, "World");
        benchmark::DoNotOptimize(g_game->isWorldCreated());
    }
    for (const Covenant* covenant : g_game->getCovenants())
        planets += covenant ? covenant->countPlanets() : 0;
    int64_t bodies = 0;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        bodies += g_game->getEntity(number) && g_game->getEntity(number)->isPlanet() ? 1 : 0;
    state.counters["planets"] = static_cast<double>(bodies);
    state.counters["entities"] = static_cast<double>(g_game->countEntities());
    state.counters["levels"] = static_cast<double>(g_world->getLevelCount());
    state.counters["covenants"] = static_cast<double>(g_game->countSurvivingCovenants(false));
    state.counters["ownedPlanets"] = static_cast<double>(planets);
    state.SetLabel(g_world->getWorldSizeName());
    g_game->reset();
}
BENCHMARK(createHugeWorld)->Unit(benchmark::kMillisecond);
}
