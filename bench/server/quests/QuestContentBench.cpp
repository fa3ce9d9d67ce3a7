// Creating quests whose content fills the world: 100 bundled quests that place traps and
// treasure chests (and, in the second figure, siege drones with their escorts) on the bundled
// sector with every level built, against 100 bundled Boss quests created in the same way around
// their monster, which already lives in the world. Both sides take the Game's creation path (the
// values rolled from the seed, the whole set-up: level, names, subjects, conditions, content,
// then the definition's counts); a created Boss has no content of its own but its boss, which it
// places itself. Both run in turn in one loop on the same world; "ratio" (ours / Boss) should
// stay at most 2. "ratio_restored" is against the same Boss quests read back from a save, which
// skip the choices and only adopt the living monster. Whatever a round placed is taken out of
// the world between rounds, outside the timing, so every round starts from the same sector.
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
// place, facing, level and health, and every stat of a creature, so that a faster set-up can be
// shown to place the same world.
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
        if (dynamic_cast<const Actor*>(entity))
            for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
            {
                const int32_t value = entity->getStat(stat);
                fold(&value, sizeof value);
            }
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

// One quest of the entry made as the Game's creator makes it (its values rolled from its seed, its
// set-up, its definition's counts), or, restoring, set up again as a quest read back from a save
// is; whether its set-up failed is the quest's aborted flag.
Quest* makeQuest(const DatabaseEntry* entry, uint32_t seed, bool restoring, const MonsterType* monster)
{
    auto* quest = new Quest();
    quest->initialize(g_game->clock, QuestLevel, seed, entry, 0);
    quest->rollFromSeed(false);
    if (monster)
        quest->monsterType = monster;
    if (restoring)
        quest->populate(true, nullptr, nullptr, nullptr, 0);
    else
        quest->begin(nullptr, nullptr, nullptr, 0);
    quest->setupFromDefinition(restoring);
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

    // The three sides of a round: the content quests, the created Boss quests and the restored ones.
    enum Side
    {
        Content,
        Created,
        Restored,
        SideCount
    };
    using Clock = std::chrono::steady_clock;
    Clock::duration spent[SideCount]{};
    int64_t made[SideCount]{};
    int64_t bossesHeld = 0; // Boss quests whose boss lives in the world after their set-up
    int64_t named = 0;      // created Boss quests that drew their boss's name
    int64_t placed = 0;
    int64_t required = 0;
    uint32_t seed = 1;
    uint64_t digest = 0xCBF29CE484222325ull;
    std::vector<Quest*> quests;
    quests.reserve(QuestCount);
    const auto round = [&](Side side) {
        const std::vector<bool> before = occupiedSlots();
        const Clock::time_point start = Clock::now();
        for (int32_t i = 0; i < QuestCount; ++i)
            quests.push_back(side == Content
                                 ? makeQuest(contentEntries[static_cast<size_t>(i) % contentEntries.size()], seed++,
                                             false, nullptr)
                                 : makeQuest(bossEntry, seed++, side == Restored, bossType));
        spent[side] += Clock::now() - start;
        for (Quest* quest : quests)
        {
            made[side] += quest->aborted ? 0 : 1;
            if (side == Content)
                required += quest->aborted ? 0 : quest->requiredCount - quest->progress;
            else
            {
                const auto* held = dynamic_cast<const Actor*>(quest->getSecondaryEntity());
                bossesHeld += held && !held->isDead() && held->monsterType == bossType ? 1 : 0;
                named += side == Created && quest->nameSeeds[0] != 0 ? 1 : 0;
            }
            delete quest;
        }
        quests.clear();
        if (side == Content)
            placed += countNewEntities(before);
        digestNewEntities(before, digest);
        removeNewEntities(before);
    };
    int32_t first = 0;
    for (auto _ : state)
    {
        for (int32_t k = 0; k < SideCount; ++k)
            round(static_cast<Side>((first + k) % SideCount));
        first = (first + 1) % SideCount;
    }
    const double iterations = static_cast<double>(state.iterations());
    const auto perRound = [iterations](Clock::duration time) {
        return std::chrono::duration<double, std::nano>(time).count() / iterations;
    };
    const double oursNs = perRound(spent[Content]);
    const double createdNs = perRound(spent[Created]);
    const double restoredNs = perRound(spent[Restored]);
    state.counters["ours_ns"] = oursNs;
    state.counters["base_ns"] = createdNs;
    state.counters["restored_ns"] = restoredNs;
    state.counters["ratio"] = createdNs > 0.0 ? oursNs / createdNs : 0.0;
    state.counters["ratio_restored"] = restoredNs > 0.0 ? oursNs / restoredNs : 0.0;
    // Each side made its quests: how many of the 100 of a round were set up, how many Boss quests
    // (created and restored) hold a living boss of their type, how many created ones drew a name.
    state.counters["ours_made"] = static_cast<double>(made[Content]) / iterations;
    state.counters["base_made"] = static_cast<double>(made[Created]) / iterations;
    state.counters["restored_made"] = static_cast<double>(made[Restored]) / iterations;
    state.counters["bosses_held"] = static_cast<double>(bossesHeld) / iterations;
    state.counters["base_named"] = static_cast<double>(named) / iterations;
    state.counters["placed"] = static_cast<double>(placed) / iterations;
    state.counters["required"] = static_cast<double>(required) / iterations;
    // The same figure before and after a change of the set-up: the same entities were placed.
    state.counters["digest"] = static_cast<double>(static_cast<uint32_t>(digest ^ (digest >> 32)));
    g_game->removeEntity(boss);
    delete boss;
    if (made[Content] != QuestCount * state.iterations() || made[Created] != QuestCount * state.iterations() ||
        made[Restored] != QuestCount * state.iterations() || bossesHeld != 2 * QuestCount * state.iterations() ||
        named != QuestCount * state.iterations())
        state.SkipWithError("a side did not make all its quests");
}
BENCHMARK(questContentSetUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
}
