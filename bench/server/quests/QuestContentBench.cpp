// Setting up quests whose content fills the world: 100 bundled quests that place traps and
// treasure chests (and, in the second figure, siege drones with their escorts) on the bundled
// sector with every level built, against 100 bundled Boss
// quests set up around their monster already living in the world (the set-up that places
// nothing). Both run in turn in one loop on the same world; "ratio" (ours / Boss) should stay at
// most 2. Whatever a round placed is taken out of the world between rounds, outside the timing,
// so every round starts from the same sector.
#include "bench/server/behaviors/BundledWorldWithPlayer.h"
#include "core/ResourceSystem.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"

#include <benchmark/benchmark.h>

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

int64_t countNewEntities(const std::vector<bool>& before)
{
    int64_t count = 0;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        count += g_game->getEntity(number) && !before[static_cast<size_t>(number)] ? 1 : 0;
    return count;
}

// Folds what a round placed into the digest (FNV-1a): each new entity's number, definition,
// place, facing, level and health, so that a faster set-up can be shown to place the same world.
void digestNewEntities(const std::vector<bool>& before, uint64_t& digest)
{
    const auto fold = [&digest](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            digest = (digest ^ bytes[i]) * 0x100000001B3ull;
    };
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        const Entity* entity = g_game->getEntity(number);
        if (!entity || before[static_cast<size_t>(number)])
            continue;
        const std::string name = entity->getEntryName();
        const int32_t values[] = {number, entity->position.zone, entity->level, entity->getMaxHealth(),
                                  entity->getHealth(), entity->solidType, entity->collisionMask};
        const float places[] = {entity->position.x, entity->position.y, entity->facing, entity->radius};
        fold(name.data(), name.size());
        fold(values, sizeof values);
        fold(places, sizeof places);
    }
}

// Every entity made since the snapshot leaves the world; the game's clock then moves on past the
// rest of a freed entity number, as it would in a running game before the next quests come.
void removeNewEntities(const std::vector<bool>& before)
{
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (Entity* entity = g_game->getEntity(number); entity && !before[static_cast<size_t>(number)])
        {
            g_game->removeEntity(entity);
            delete entity;
        }
    g_game->clock = g_game->clock.addSeconds(2.0f * Game::EntityNumberRestSeconds);
}

// Sets up one quest of the entry as the Game does (its values rolled from its seed, then its
// subjects and content); aborted ones are counted.
Quest* setUp(const DatabaseEntry* entry, uint32_t seed, bool restoring, const MonsterType* monster)
{
    auto* quest = new Quest();
    quest->initialize(g_game->clock, QuestLevel, seed, entry, 0);
    quest->rollFromSeed(false);
    if (monster)
        quest->monsterType = monster;
    quest->populate(restoring, nullptr, nullptr, nullptr, 0);
    return quest;
}

// Every level of the sector built from its area file, as the levels the players have been to are,
// so that the quests' traps, monsters and chests find their places.
void buildAllLevels()
{
    constexpr int32_t WatcherBase = 3000;
    for (int32_t level = 0; level < g_world->getLevelCount(); ++level)
        g_world->addWatcher(WatcherBase + level, level, false, false);
    for (int32_t round = 0; round < 100; ++round)
    {
        while (g_resourceSystem->loadNext())
        {
        }
        g_world->buildPendingLevels();
    }
}

void questContentSetUp(benchmark::State& state)
{
    const Player* player = bench_support::bundledWorldWithPlayer();
    buildAllLevels();
    // range(0) 0: traps and treasure chests; 1: siege drones with their escorts as well.
    std::vector<const DatabaseEntry*> contentEntries{Quest::findQuestEntry("QuestTraps"),
                                                     Quest::findQuestEntry("QuestTreasureMap")};
    if (state.range(0) == 1)
        contentEntries.push_back(Quest::findQuestEntry("QuestSiege"));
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
    int64_t placed = 0;
    int64_t required = 0;
    uint32_t seed = 1;
    uint64_t digest = 0xCBF29CE484222325ull;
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
            required += content ? quest->requiredCount : 0;
            aborted += quest->aborted ? 1 : 0;
            delete quest;
        }
        made.clear();
        if (content)
            placed += countNewEntities(before);
        digestNewEntities(before, digest);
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
    state.counters["placed"] = static_cast<double>(placed) / iterations;
    state.counters["required"] = static_cast<double>(required) / iterations;
    // The same figure before and after a change of the set-up: the same entities were placed.
    state.counters["digest"] = static_cast<double>(static_cast<uint32_t>(digest ^ (digest >> 32)));
    g_game->removeEntity(boss);
    delete boss;
}
BENCHMARK(questContentSetUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
}
