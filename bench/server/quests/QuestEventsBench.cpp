// The open quests' event step and their save records. Each quest's event step looks at its own
// timer and chances (events forced, so every step runs the chain of rolls), and each record is
// written on its own, so both should grow linearly with the quests: 300 quests at most 7 x 50
// ("ratio"). The baseline is the same work over the first 50 of the quests, run in turn with ours
// on the same game.
#include "bench/core/PairedTiming.h"
#include "bench/server/game/GameBenchScene.h"
#include "core/BitStream.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
class OneLevel : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 1; }
};

constexpr int32_t QuestCount = 300;
constexpr size_t BaselineCount = 50;
constexpr float Step = 0.05f;

// Open ClearLevel quests whose events only roll: the spread finds the players as victims once,
// the rest of the chances are 0, and nothing ends a quest.
struct EventScene
{
    EventScene() : scene(3)
    {
        scene.startGame(true);
        definition.questType = QuestType::ClearLevel;
        definition.minEventTime = 5.0f;
        definition.maxEventTime = 10.0f;
        definition.minEventLevelDiff = -100;
        definition.maxEventLevelDiff = 100;
        definition.spreadChance = 0.5f;
        for (int32_t p = 0; p < 8; ++p)
        {
            auto* player = new Player();
            player->maxHealth = 10;
            player->health = 10;
            scene.game->addEntity(player, 0, false);
        }
        for (int32_t i = 0; i < QuestCount; ++i)
        {
            auto* quest = new Quest();
            quest->level = 1;
            quest->definition = &definition;
            quest->questType = definition.questType;
            quest->requiredCount = 5;
            scene.game->addQuest(quest, nullptr);
            quests.push_back(quest);
        }
    }

    GameBenchScene<OneLevel> scene;
    QuestDefinition definition;
    std::vector<Quest*> quests;
};

void questEventStep(benchmark::State& state)
{
    EventScene s;
    s.scene.game->forceQuestEvents = true;
    auto step = [&](size_t count) {
        for (size_t i = 0; i < count; ++i)
            benchmark::DoNotOptimize(s.quests[i]->runEventStep(Step));
    };
    bench::runPaired(state, [&] { step(s.quests.size()); }, [&] { step(BaselineCount); });
    for (const Quest* quest : s.quests)
        if (quest->failed || quest->completed)
            state.SkipWithError("a quest ended during the benchmark");
}
BENCHMARK(questEventStep)->Unit(benchmark::kMicrosecond);

void questSave(benchmark::State& state)
{
    EventScene s;
    auto save = [&](size_t count) {
        BitStream stream;
        for (size_t i = 0; i < count; ++i)
            s.quests[i]->writeSave(stream);
        benchmark::DoNotOptimize(stream.data());
    };
    bench::runPaired(state, [&] { save(s.quests.size()); }, [&] { save(BaselineCount); });
}
BENCHMARK(questSave)->Unit(benchmark::kMicrosecond);
}
