// Setting up quests whose content fills the world: 100 bundled quests that place traps, siege
// drones with their escorts and treasure chests on the bundled sector, against 100 bundled Boss
// quests set up around their monster already living in the world (the set-up that places
// nothing). Both run in turn in one loop on the same world; "ratio" (ours / Boss) should stay at
// most 2. Whatever a round placed is taken out of the world between rounds, outside the timing,
// so every round starts from the same sector.
#include "bench/server/behaviors/BundledWorldWithPlayer.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <vector>

namespace
{
constexpr int32_t QuestCount = 100;
constexpr int32_t QuestLevel = 5;

// The numbers of the entities that exist now.
std::vector<bool> occupiedSlots()
{
    std::vector<bool> occupied(Game::EntityTableSize, false);
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        occupied[static_cast<size_t>(number)] = g_game->getEntity(number) != nullptr;
    return occupied;
}

// Every entity made since the snapshot leaves the world.
void removeNewEntities(const std::vector<bool>& before)
{
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (Entity* entity = g_game->getEntity(number); entity && !before[static_cast<size_t>(number)])
        {
            g_game->removeEntity(entity);
            delete entity;
        }
}

// Sets up one quest of the entry; aborted ones count against the figure.
Quest* setUp(const DatabaseEntry* entry, uint32_t seed, bool restoring, const MonsterType* monster)
{
    auto* quest = new Quest();
    quest->initialize(g_game->clock, QuestLevel, seed, entry, 0);
    if (monster)
        quest->monsterType = monster;
    quest->populate(restoring, nullptr, nullptr, nullptr, 0);
    return quest;
}

void questContentSetUp(benchmark::State& state)
{
    const Player* player = bench_support::bundledWorldWithPlayer();
    const std::array<const DatabaseEntry*, 3> contentEntries{
        Quest::findQuestEntry("QuestTraps"), Quest::findQuestEntry("QuestSiege"), Quest::findQuestEntry("QuestTreasureMap")};
    const DatabaseEntry* bossEntry = Quest::findQuestEntry("QuestBoss");
    const MonsterType* bossType = g_gameSettings->findMonsterType("MonsterPirateRaider");
    for (const DatabaseEntry* entry : contentEntries)
        if (!entry)
        {
            state.SkipWithError("a bundled quest entry is missing");
            return;
        }
    if (!bossEntry || !bossType || !player)
    {
        state.SkipWithError("the bundled boss quest or its monster is missing");
        return;
    }
    // The boss lives in the world before its quests are set up.
    Actor* boss = g_spawnSystem->spawnMonster(bossType, player->position, QuestLevel, MonsterRarity::Boss,
                                              MonsterRarity::Boss);
    if (!boss)
    {
        state.SkipWithError("the boss could not be placed");
        return;
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{};
    Clock::duration bossTime{};
    int64_t aborted = 0;
    uint32_t seed = 1;
    std::vector<Quest*> made;
    made.reserve(QuestCount);
    const auto round = [&](bool content) {
        const std::vector<bool> before = occupiedSlots();
        const Clock::time_point start = Clock::now();
        for (int32_t i = 0; i < QuestCount; ++i)
            made.push_back(content ? setUp(contentEntries[static_cast<size_t>(i) % contentEntries.size()], seed++,
                                           false, nullptr)
                                   : setUp(bossEntry, seed++, true, bossType));
        const Clock::duration spent = Clock::now() - start;
        (content ? oursTime : bossTime) += spent;
        for (Quest* quest : made)
        {
            aborted += quest->aborted ? 1 : 0;
            delete quest;
        }
        made.clear();
        removeNewEntities(before);
    };
    bool contentFirst = true;
    for (auto _ : state)
    {
        round(contentFirst);
        round(!contentFirst);
        contentFirst = !contentFirst;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double oursNs = std::chrono::duration<double, std::nano>(oursTime).count();
    const double bossNs = std::chrono::duration<double, std::nano>(bossTime).count();
    state.counters["ours_ns"] = oursNs / iterations;
    state.counters["base_ns"] = bossNs / iterations;
    state.counters["ratio"] = bossNs > 0.0 ? oursNs / bossNs : 0.0;
    state.counters["aborted"] = static_cast<double>(aborted) / iterations;
    g_game->removeEntity(boss);
    delete boss;
}
BENCHMARK(questContentSetUp)->Unit(benchmark::kMillisecond)->Iterations(20);
}
