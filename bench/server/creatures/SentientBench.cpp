// A creature's stat computation and its tick, on the bundled classes. updateStats walks every status
// effect and equipped item once per stat and pass, so its cost grows linearly with them: the
// paired benchmark times the call with 60 effects and 10 items against the one with 30 and 5 in
// turn ("ratio", at most 2.2), and each call may allocate only the damage list of its damage step
// ("allocs/call", 1). The tick of range(0) creatures grows with their number ("ratio" of 4,000
// against 2,000, at most 2.2) and allocates nothing once warm ("allocs/tick").
#include "bench/core/PairedTiming.h"
#include "bench/model/BundledDatabase.h"
#include "core/MemoryStats.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/StatusEffect.h"
#include "server/objects/Item.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// A creature whose effects the benchmark attaches.
class BenchCreature : public Sentient
{
public:
    using Sentient::statusEffects;
};

// Flat and percentage bonuses on a spread of stats, as buffs and items carry them.
constexpr int32_t bonusStats[] = {CharacterStat::Strength,   CharacterStat::Vitality, CharacterStat::Defense,
                                  CharacterStat::Attack,     CharacterStat::MaxHealth, CharacterStat::Armor,
                                  CharacterStat::Movement,   CharacterStat::ResistanceFire};

int32_t classIndex(const char* name)
{
    for (int32_t i = 0; g_gameSettings->getCharacterClass(i); ++i)
        if (g_gameSettings->getCharacterClass(i)->getEntryName() == name)
            return i;
    return 0;
}

// A captain of the bundled Vanguard class with its starting attributes, the effects and the items.
std::unique_ptr<BenchCreature> makeCreature(int32_t effects, int32_t items)
{
    bench_support::bundledDatabase();
    auto creature = std::make_unique<BenchCreature>();
    const int32_t index = classIndex("ClassVanguard");
    creature->setCharacterClass(index, true);
    for (int32_t a = 0; a < 6; ++a)
        creature->setStat(CharacterStat::BaseStrength + a,
                          g_gameSettings->getCharacterClass(index)->getBaseAttribute(a));
    for (int32_t i = 0; i < effects; ++i)
    {
        auto effect = std::make_unique<StatusEffect>();
        const int32_t stat = bonusStats[static_cast<size_t>(i) % std::size(bonusStats)];
        effect->statChange.set(stat, 1 + i % 3);
        effect->statMult.set(stat, 10 * (1 + i % 4));
        effect->entityState = 1u << static_cast<uint32_t>(i % EntityState::EnemyBlock);
        creature->statusEffects.push_back(std::move(effect));
    }
    creature->getItems().setGroupSize(InventoryGroupIndex::Equipment, EquipedLocation::Count);
    for (int32_t i = 0; i < items; ++i)
    {
        auto* item = new Item();
        for (size_t s = 0; s < std::size(bonusStats); s += 2)
            item->statBonuses.set(bonusStats[(s + static_cast<size_t>(i)) % std::size(bonusStats)], 2);
        item->statPercentBonuses.set(bonusStats[static_cast<size_t>(i) % std::size(bonusStats)], 5);
        creature->getItems().placeItem(i, InventoryGroupIndex::Equipment, item, 0, true);
    }
    creature->updateStats(true);
    return creature;
}

void updateStatsGrowsLinearly(benchmark::State& state)
{
    const std::unique_ptr<BenchCreature> small = makeCreature(30, 5);
    const std::unique_ptr<BenchCreature> large = makeCreature(60, 10);
    const int64_t allocationsBefore = MemoryStats::get(MemoryTotal).allocations;
    bench::runPaired(
        state, [&] { large->updateStats(false); }, [&] { small->updateStats(false); });
    const int64_t allocations = MemoryStats::get(MemoryTotal).allocations - allocationsBefore;
    // Both calls of an iteration count.
    state.counters["allocs/call"] = static_cast<double>(allocations) / (2.0 * static_cast<double>(state.iterations()));
    state.counters["maxHealth"] = large->getStat(CharacterStat::MaxHealth);
}
BENCHMARK(updateStatsGrowsLinearly);

void updateStats(benchmark::State& state)
{
    const std::unique_ptr<BenchCreature> creature =
        makeCreature(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    const int64_t allocationsBefore = MemoryStats::get(MemoryTotal).allocations;
    for (auto _ : state)
        creature->updateStats(false);
    const int64_t allocations = MemoryStats::get(MemoryTotal).allocations - allocationsBefore;
    state.counters["allocs/call"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(updateStats)->Args({0, 0})->Args({30, 5})->Args({60, 10});

// The creatures' share of the tick: timers, skills, effects, the combat-event memory and the
// state bits, and the power direction; each creature with three effects and four remembered
// combat events.
std::vector<std::unique_ptr<BenchCreature>> makeCrowd(int32_t count)
{
    // The events are remembered for the whole run.
    static CombatSystem combat;
    combat.setCombatEventTime(1.0e9f);
    g_combatSystem = &combat;
    std::vector<std::unique_ptr<BenchCreature>> crowd;
    for (int32_t i = 0; i < count; ++i)
    {
        crowd.push_back(makeCreature(3, 1));
        for (int32_t kind = 0; kind < 4; ++kind)
            crowd.back()->recordCombatEvent(kind, i);
        crowd.back()->update(0.0f); // the skill list is laid out at the first tick
    }
    return crowd;
}

void tick(std::vector<std::unique_ptr<BenchCreature>>& crowd)
{
    for (const std::unique_ptr<BenchCreature>& creature : crowd)
        creature->update(1.0f / 60.0f);
}

void creatureTickGrowsLinearly(benchmark::State& state)
{
    std::vector<std::unique_ptr<BenchCreature>> large = makeCrowd(4000);
    std::vector<std::unique_ptr<BenchCreature>> small = makeCrowd(2000);
    const int64_t allocationsBefore = MemoryStats::get(MemoryTotal).allocations;
    bench::runPaired(state, [&] { tick(large); }, [&] { tick(small); });
    const int64_t allocations = MemoryStats::get(MemoryTotal).allocations - allocationsBefore;
    state.counters["allocs/tick"] = static_cast<double>(allocations) / (2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(creatureTickGrowsLinearly)->Unit(benchmark::kMicrosecond);
} // namespace
