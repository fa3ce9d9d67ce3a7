// One strategy think of a computer covenant that knows every other covenant of a list of 16 or 32,
// all met and at Peace: the drift's walk over every third covenant for each known one makes the
// think quadratic, so 32 should cost about four times 16 (at most 4.5 x). Every iteration starts
// from the same relations.
#include "core/Database.h"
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

// Every relation change of the drift happens, none strong enough to end the peace.
const char* const definitions = "Korr\n{\n\tType Covenant\n\tName Korr\n\tTimeBetweenRandomRelationChanges 10\n"
                                "\tRelationChangeMinNormal -1\n\tRelationChangeMaxNormal 1\n"
                                "\tRelationChangeMinEnemyOfFriend -1\n\tRelationChangeMaxEnemyOfFriend 1\n"
                                "\tNaturalHateMult 1\n\tMaxNaturalHate 1\n\tBaseFear 1\n\tMaxFear 10\n}\n";

void thinkOfOneCovenant(benchmark::State& state)
{
    setLogSink(&quietSink);
    fillSettingsEnumerations();
    GameSettings settings;
    WorldServices world;
    RandomSystem random(5);
    Database database;
    g_gameSettings = &settings;
    g_worldServices = &world;
    g_randomSystem = &random;
    database.loadSubDatabaseText("covenants.gdb", definitions, 0, DatabaseEntryType::None, -1);
    g_database = &database;
    settings.buildCovenantDefinitionRegistry();
    auto game = std::make_unique<Game>();
    g_game = game.get();
    game->gameStarted = true;
    const auto count = static_cast<int32_t>(state.range(0));
    for (int32_t i = 0; i < count; ++i)
    {
        auto* covenant = new ActorCovenant();
        game->addCovenant(covenant);
        covenant->setDefinitionIndex(0);
    }
    auto reset = [&] {
        for (Covenant* covenant : game->getCovenants())
            for (int32_t j = 0; j < count; ++j)
                if (j != covenant->covenantIndex)
                {
                    covenant->setTreaty(j, CovenantTreaty::Peace);
                    covenant->setRelation(j, 60.0f);
                }
    };
    auto* thinker = static_cast<ActorCovenant*>(game->getCovenant(0));
    for (Covenant* covenant : game->getCovenants())
        static_cast<ActorCovenant*>(covenant)->initRelationsWithAll();
    for (auto _ : state)
    {
        state.PauseTiming();
        reset();
        thinker->thinkTimer.active = true;
        thinker->thinkTimer.remaining = 0.0f;
        state.ResumeTiming();
        thinker->think();
        benchmark::DoNotOptimize(thinker->getRelation(count - 1));
    }
    state.counters["known"] = static_cast<double>(count - 1);
    game.reset();
    g_game = nullptr;
    g_database = nullptr;
    g_randomSystem = nullptr;
    g_worldServices = nullptr;
    g_gameSettings = nullptr;
    setLogSink(nullptr);
}
BENCHMARK(thinkOfOneCovenant)->Arg(16)->Arg(32);
}
