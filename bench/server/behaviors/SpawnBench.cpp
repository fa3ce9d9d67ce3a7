// The spawn system's hot paths: a pick by level from a level chance table (one pass over the
// entries, so twice the entries should cost about twice the time), a random item from the bundled
// tables (a Rare one, with its three modifiers, against a Normal one in the same run), and the
// loot of a dying Rare monster into its loot group. Each ratio is taken in one run, the two sides
// measured alternately.
#include "bench/server/game/BundledGameStart.h"
#include "server/behaviors/LevelChanceTable.h"
#include "server/creatures/Actor.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
using Clock = std::chrono::steady_clock;

// entries definitions available from a level of their own (1..50) to 105, with weights 1..7.
LevelChanceTable tableOf(int32_t entries)
{
    LevelChanceTable table;
    for (int32_t i = 0; i < entries; ++i)
    {
        LevelChanceEntry entry;
        entry.minLevel = 1 + i % 50;
        entry.maxLevel = LevelChanceTable::MaxLevel;
        entry.chance = static_cast<float>(1 + i % 7);
        table.add(entry);
    }
    return table;
}

double nanoseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::nano>(d).count();
}

// Picks at level 60, where every entry is available, from 1,000 and 2,000 entries in turn.
void levelChanceTablePick(benchmark::State& state)
{
    bench_support::bundledGameStart();
    const LevelChanceTable small = tableOf(1000);
    const LevelChanceTable large = tableOf(2000);
    constexpr int Picks = 64;
    Clock::duration smallTime{};
    Clock::duration largeTime{};
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < Picks; ++i)
            benchmark::DoNotOptimize(small.pick(60));
        const Clock::time_point middle = Clock::now();
        for (int i = 0; i < Picks; ++i)
            benchmark::DoNotOptimize(large.pick(60));
        largeTime += Clock::now() - middle;
        smallTime += middle - start;
    }
    const double picks = static_cast<double>(state.iterations()) * Picks;
    state.counters["ns_per_pick_1000"] = nanoseconds(smallTime) / picks;
    state.counters["ns_per_pick_2000"] = nanoseconds(largeTime) / picks;
    state.counters["ratio"] = nanoseconds(largeTime) / nanoseconds(smallTime);
    state.SetItemsProcessed(state.iterations() * Picks * 2);
}
BENCHMARK(levelChanceTablePick);

Item* bundledItem(int32_t rarity)
{
    return g_spawnSystem->createRandomItem(20, false, 0, 0, SpawnSystem::DefaultSpread, SpawnSystem::DefaultSpread,
                                           SpawnSystem::DefaultAboveChance, SpawnSystem::DefaultSpread, nullptr, rarity,
                                           rarity, false, false, -1);
}

// A Rare item (its definition and three random modifiers) against a Normal one, at level 20 of
// the bundled tables; the items are deleted outside the measured time.
void createRandomItemRareAgainstNormal(benchmark::State& state)
{
    bench_support::bundledGameStart();
    Clock::duration normalTime{};
    Clock::duration rareTime{};
    int64_t made = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<Item> normal(bundledItem(ItemRarity::Normal));
        const Clock::time_point middle = Clock::now();
        std::unique_ptr<Item> rare(bundledItem(ItemRarity::Rare));
        rareTime += Clock::now() - middle;
        normalTime += middle - start;
        made += (normal ? 1 : 0) + (rare ? 1 : 0);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ns_normal"] = nanoseconds(normalTime) / runs;
    state.counters["ns_rare"] = nanoseconds(rareTime) / runs;
    state.counters["ratio"] = nanoseconds(rareTime) / nanoseconds(normalTime);
    state.counters["made"] = static_cast<double>(made) / (2.0 * runs);
}
BENCHMARK(createRandomItemRareAgainstNormal);

// A level-20 Rare monster dies with everything going into its loot group (bundled settings: 60 %,
// one to three items, magic find 50); the group is emptied for the next death, in the timing.
void dropLootOfARareMonster(benchmark::State& state)
{
    bench_support::bundledGameStart();
    auto* monster = new Actor();
    monster->position.zone = 0;
    monster->rarity = MonsterRarity::Rare;
    monster->setStat(CharacterStat::Level, 20);
    Inventory& loot = monster->getItems();
    loot.setGroupSize(InventoryGroupIndex::Loot, 8);
    g_game->addEntity(monster, 0, false);
    int64_t items = 0;
    for (auto _ : state)
    {
        g_spawnSystem->dropLoot(monster, 0.0f, 0, 0, 0);
        for (int32_t place = 0; place < 8; ++place)
            if (loot.getItemAt(InventoryGroupIndex::Loot, place))
            {
                loot.deleteItemAt(InventoryGroupIndex::Loot, place);
                ++items;
            }
    }
    g_game->removeEntity(monster);
    delete monster;
    state.counters["items_per_death"] = static_cast<double>(items) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(items);
}
BENCHMARK(dropLootOfARareMonster);
}
