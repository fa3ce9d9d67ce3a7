// The fan-out of one kill to range(0) open quests (and to the covenants): time per kill should
// grow linearly with the quests (300 quests at most 7 x the time of 50).
#include "bench/server/game/GameBenchScene.h"
#include "definitions/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"

#include <benchmark/benchmark.h>

namespace
{
class OneLevel : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 1; }
};

void killFanOut(benchmark::State& state)
{
    GameBenchScene<OneLevel> scene(3);
    scene.startGame(false);
    Game& game = *scene.game;
    // Open quests that may move to another planet: each looks whether the victim was its planet.
    QuestDefinition definition;
    definition.canTransferToAnotherPlanet = true;
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        auto* quest = new Quest();
        quest->level = 1;
        quest->definition = &definition;
        game.addQuest(quest, nullptr);
    }
    auto* victim = new Actor();
    victim->position.zone = 0;
    game.addEntity(victim, 0, false);
    auto* killer = new Actor();
    killer->position.zone = 0;
    game.addEntity(killer, 0, false);
    for (auto _ : state)
        game.onEntityKilled(victim, killer);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The quests go before the definition they point at.
    for (int32_t id = 0; id < game.getQuestListSize(); ++id)
        game.removeQuest(id);
}
BENCHMARK(killFanOut)->ArgName("quests")->Arg(50)->Arg(300)->Arg(500);
}
