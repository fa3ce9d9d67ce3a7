// One strategy think of a computer covenant that knows every other covenant of a list of 16 or 32,
// all met and at Peace: the drift's walk over every third covenant for each known one makes the
// think quadratic, so 32 should cost about four times 16 (at most 4.5 x). Every iteration starts
// from the same relations.
#include "bench/server/game/GameBenchScene.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/ActorCovenant.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Every relation change of the drift happens, none strong enough to end the peace.
const char* const definitions = "Korr\n{\n\tType Covenant\n\tName Korr\n\tTimeBetweenRandomRelationChanges 10\n"
                                "\tRelationChangeMinNormal -1\n\tRelationChangeMaxNormal 1\n"
                                "\tRelationChangeMinEnemyOfFriend -1\n\tRelationChangeMaxEnemyOfFriend 1\n"
                                "\tNaturalHateMult 1\n\tMaxNaturalHate 1\n\tBaseFear 1\n\tMaxFear 10\n}\n";

void thinkOfOneCovenant(benchmark::State& state)
{
    GameBenchScene<WorldServices> scene(5);
    fillSettingsEnumerations();
    scene.loadRules("covenants.gdb", definitions);
    scene.settings.buildCovenantDefinitionRegistry();
    scene.startGame(false);
    std::unique_ptr<Game>& game = scene.game;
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
}
BENCHMARK(thinkOfOneCovenant)->Arg(16)->Arg(32);
}
