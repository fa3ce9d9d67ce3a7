// A war declared among 32 computer covenants bound in alliance chains: covenant i is allied with
// i + 2, so the attacker's and the defender's chains both join, each joining covenant running the
// declaration again for itself. Every iteration starts from the same treaties.
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void quietSink(int, const char*)
{
}

void setTreaties(Game& game)
{
    const auto& covenants = game.getCovenants();
    const int32_t count = static_cast<int32_t>(covenants.size());
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = 0; j < count; ++j)
            if (i != j)
                covenants[static_cast<size_t>(i)]->setTreaty(
                    j, (i - j == 2 || j - i == 2) ? CovenantTreaty::Alliance : CovenantTreaty::Peace);
}

void warAmongAllianceChains(benchmark::State& state)
{
    setLogSink(&quietSink);
    fillSettingsEnumerations();
    GameSettings settings;
    WorldServices world;
    RandomSystem random(5);
    g_gameSettings = &settings;
    g_worldServices = &world;
    g_randomSystem = &random;
    auto game = std::make_unique<Game>();
    g_game = game.get();
    for (int32_t i = 0; i < CovenantBase::MaxCovenants; ++i)
        game->addCovenant(new ActorCovenant());
    int64_t joined = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        setTreaties(*game);
        state.ResumeTiming();
        game->setCovenantRelation(0, 1, CovenantTreaty::War, false, nullptr);
        benchmark::DoNotOptimize(game->getCovenant(31)->getTreaty(0));
    }
    for (const Covenant* covenant : game->getCovenants())
        joined += covenant->covenantIndex > 1 && const_cast<Covenant*>(covenant)->isAtWar(0, false) ? 1 : 0;
    state.counters["joined"] = static_cast<double>(joined);
    game.reset();
    g_game = nullptr;
    g_randomSystem = nullptr;
    g_worldServices = nullptr;
    g_gameSettings = nullptr;
    setLogSink(nullptr);
}
BENCHMARK(warAmongAllianceChains);
}
