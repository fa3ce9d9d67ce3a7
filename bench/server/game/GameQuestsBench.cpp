// The duplicate test of a new quest against range(0) open masters, none of which it duplicates,
// so every master is asked: time per test should grow linearly with the masters (300 masters at
// most 7 x the time of 50).
#include "bench/server/game/GameBenchScene.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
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

void duplicateTest(benchmark::State& state)
{
    GameBenchScene<OneLevel> scene(3);
    scene.startGame(false);
    Game& game = *scene.game;
    // Masters of one kind about planets, and a new quest of another kind of the same family:
    // each master goes through the rules as far as the kinds.
    QuestDefinition existing;
    existing.questType = QuestType::Boss;
    existing.noDuplicatesOfSameCovenant = true;
    QuestDefinition offered;
    offered.questType = QuestType::KillMonsters;
    auto* planet = new Actor();
    planet->position.zone = 0;
    game.addEntity(planet, 0, false);
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        auto* quest = new Quest();
        quest->level = 1;
        quest->definition = &existing;
        quest->questType = existing.questType;
        quest->primaryEntity.assign(planet);
        game.addQuest(quest, nullptr);
    }
    Quest candidate;
    candidate.level = 1;
    candidate.definition = &offered;
    candidate.questType = offered.questType;
    candidate.primaryEntity.assign(planet);
    bool found = false;
    for (auto _ : state)
    {
        found = game.isDuplicateQuestPresent(&candidate);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (found)
        state.SkipWithError("the candidate duplicated a master");
    for (int32_t id = 0; id < game.getQuestListSize(); ++id)
        game.removeQuest(id);
}
BENCHMARK(duplicateTest)->ArgName("masters")->Arg(50)->Arg(300);
}
