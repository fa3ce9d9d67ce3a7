// The quests' share of a game step: every open master's update and every quest slot of eight
// players. The cost should grow linearly with the masters: the update of 300 masters plus the
// players' 80 slots at most 7 x that of 50 masters plus the same slots ("ratio"). The baseline is
// the same step over the first 50 of the masters, run in turn with ours on the same game.
#include "bench/core/PairedTiming.h"
#include "bench/server/game/GameBenchScene.h"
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

constexpr int32_t PlayerCount = 8;
constexpr float Step = 0.05f;

void questUpdate(benchmark::State& state)
{
    GameBenchScene<OneLevel> scene(3);
    scene.startGame(true);
    Game& game = *scene.game;
    // Open kill quests with a deadline an hour away: each master runs its completion test, its
    // type's step and the deadline test.
    QuestDefinition definition;
    definition.questType = QuestType::KillMonsters;
    definition.maxTime = 3600.0f;
    std::vector<Quest*> masters;
    for (int32_t i = 0; i < 300; ++i)
    {
        auto* quest = new Quest();
        quest->level = 1;
        quest->definition = &definition;
        quest->questType = definition.questType;
        quest->requiredCount = 5;
        quest->deadline = TimeSpan(0, 1, 0, 0.0f);
        game.addQuest(quest, nullptr);
        masters.push_back(quest);
    }
    std::vector<Player*> players;
    for (int32_t p = 0; p < PlayerCount; ++p)
    {
        auto* player = new Player();
        game.addEntity(player, 0, false);
        for (int32_t s = 0; s < Player::QuestSlotCount; ++s)
        {
            Quest& slot = *player->questSlots[static_cast<size_t>(s)];
            const Quest& master = *masters[static_cast<size_t>(p * Player::QuestSlotCount + s)];
            slot.level = master.level;
            slot.definition = master.definition;
            slot.questType = master.questType;
            slot.questId = master.questId;
            slot.requiredCount = master.requiredCount;
        }
        players.push_back(player);
    }
    auto step = [&](size_t masterCount) {
        for (size_t i = 0; i < masterCount; ++i)
            masters[i]->update(Step);
        for (Player* player : players)
            for (const auto& slot : player->questSlots)
                if (slot->level != -1 && slot->definition && !slot->failed && !slot->completed)
                    slot->update(Step, player);
    };
    bench::runPaired(state, [&] { step(masters.size()); }, [&] { step(50); });
    for (const Quest* quest : masters)
        if (quest->failed || quest->completed)
            state.SkipWithError("a quest ended during the benchmark");
}
BENCHMARK(questUpdate)->Unit(benchmark::kMicrosecond);
}
