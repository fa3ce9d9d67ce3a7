// The server items' hot paths on a ship loaded with the bundled components: the stat sums a
// holder recomputes whenever its equipment or effects change (every stat, both passes and the
// percentages), the per-frame tick of every worn item, and a potion's use.
#include "bench/model/BundledDatabase.h"
#include "server/creatures/Sentient.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The components a ship wears, place by place.
const char* const shipLoad[] = {
    "ItemHullPlatingMk1", "ItemArmorBulkhead",     "ItemFusionReactor",  "ItemIonThruster", "ItemShieldGenerator",
    "ItemSensorArray",    "ItemTargetingComputer", "ItemRepairDroneBay", "ItemPulseLaser",  "ItemFlakTurret",
};
// Three rounds of the ten names in shipLoad: the hull plating, for one, sits in places 1, 11 and
// 21.
constexpr int32_t WornItems = 30;

// Returns a new item that the caller has to take over. The seed is set before the entry and the
// magic modifiers are applied, and validate runs last, on the finished item.
Item* build(const char* name, int32_t seed)
{
    auto* item = new Item();
    item->seed = seed;
    item->setEntry(bench_support::bundledDatabase().entry(name));
    item->applyMagicModifiers();
    item->validate();
    return item;
}

// A holder wearing WornItems components in places 1 to 30. The tick benchmark walks the same
// places and uses each item without a null test, so it relies on this constructor filling them
// all.
struct Ship
{
    Ship()
    {
        // The result is dropped on purpose: the call has the bundled database fetched before the
        // holder is made.
        bench_support::bundledDatabase();
        holder = std::make_unique<Sentient>();
        Inventory& items = holder->getItems();
        items.setGroupSize(InventoryGroupIndex::Equipment, EquipedLocation::Count);
        // Places and seeds both start at 1, so the three copies of a component have different
        // seeds, such as 1, 11 and 21.
        for (int32_t i = 0; i < WornItems; ++i)
            items.addItem(InventoryGroupIndex::Equipment, i + 1, build(shipLoad[i % std::size(shipLoad)], i + 1), 0,
                          false);
        // Set after the items are added, so that nothing done while equipping them replaces these
        // values.
        holder->maxHealth = 1000;
        holder->setStat(CharacterStat::MaxPower, 1000);
    }
    std::unique_ptr<Sentient> holder;
};

void statSumsOfAFullShip(benchmark::State& state)
{
    Ship ship;
    const Inventory& items = ship.holder->getItems();
    for (auto _ : state)
    {
        float total = 0.0f;
        for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
        {
            // One sum goes through both passes by reference, so the derived pass starts from what
            // the base pass left; the order matters. The percentages are only added to the total,
            // to keep their result in use.
            float sum = 0.0f;
            items.sumStat(stat, StatPass::Base, ship.holder.get(), sum);
            items.sumStat(stat, StatPass::Derived, ship.holder.get(), sum);
            total += sum + items.sumPercent(stat, ship.holder.get());
        }
        benchmark::DoNotOptimize(total);
    }
    // Counts worn items, 30 for each pass over all the stats, while recomputes/s counts whole
    // passes.
    state.SetItemsProcessed(state.iterations() * WornItems);
    state.counters["recomputes/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(statSumsOfAFullShip);

void tickOfTheWornItems(benchmark::State& state)
{
    Ship ship;
    Inventory& items = ship.holder->getItems();
    for (auto _ : state)
        for (int32_t place = 1; place <= WornItems; ++place)
            items.getItemAt(InventoryGroupIndex::Equipment, place)->update(0.05f, ship.holder.get());
    state.SetItemsProcessed(state.iterations() * WornItems);
}
BENCHMARK(tickOfTheWornItems);

void potionUse(benchmark::State& state)
{
    Ship ship;
    // The kit is never put into the ship's inventory, so this pointer is what frees it.
    std::unique_ptr<Item> kit(build("ItemRepairKit", 3));
    for (auto _ : state)
    {
        // Health, timer and stack are put back before each use, so that every pass starts from the
        // same state. With a stack of 2, a use that takes one still leaves one.
        ship.holder->health = 1;
        ship.holder->startItemTimer(kit->itemTimer, 0.0f);
        kit->setStackCount(2);
        benchmark::DoNotOptimize(kit->use(ship.holder.get(), nullptr, nullptr));
    }
}
BENCHMARK(potionUse);
}
