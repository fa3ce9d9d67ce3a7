// The enemy search of target cycling over a table of 4,000 mirrors against one of 2,000 ("ratio",
// at most 2.2: each mirror costs the same and the empty numbers next to nothing). Every mirror is
// a living monster that answers no attack, so the walk goes round the whole table and changes
// nothing: every search does the same work.
#include "bench/core/PairedTiming.h"
#include "bench/model/BundledDatabase.h"
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct Table
{
    explicit Table(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            auto entity = std::make_unique<EntityClient>();
            entity->entityNumber = i;
            entity->setEntryByName("MonsterPirateRaider");
            entity->position = {0, static_cast<float>(i % 64), static_cast<float>(i / 64)};
            entity->maxHealth = 100;
            entity->health = 60;
            game.entities[static_cast<size_t>(i)] = std::move(entity);
        }
        player.entityNumber = GameClient::mirroredEntityCount + 1;
    }
    void search()
    {
        g_gameClient = &game;
        player.selectNextEnemy(false, 0.0f, false);
    }
    GameClient game;
    PlayerClient player;
};

void enemySearchOverMirrors(benchmark::State& state)
{
    bench_support::bundledDatabase();
    GameClient* saved = g_gameClient;
    {
        Table large(4000);
        Table small(2000);
        if (!large.game.entities[0]->getEntry())
            state.SkipWithError("no monster type to mirror");
        bench::runPaired(state, [&] { large.search(); }, [&] { small.search(); });
        if (large.player.getTarget() || small.player.getTarget())
            state.SkipWithError("a search found a target");
    }
    g_gameClient = saved;
}
BENCHMARK(enemySearchOverMirrors)->Unit(benchmark::kMicrosecond);
} // namespace
