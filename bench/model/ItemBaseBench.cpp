// Building items and loading status effects from the bundled definitions: every item that a
// vendor stocks, a chest drops or a save restores is built this way (load, then modifiers), and
// every effect laid on an entity is loaded from its definition at a level.
#include "bench/model/BundledDatabase.h"
#include "model/ItemBase.h"
#include "model/StatusEffectBase.h"

#include <benchmark/benchmark.h>

namespace
{
bench_support::BundledDatabase& bundled()
{
    return bench_support::bundledDatabase();
}

// One item built as the server builds a new one and the client a mirror: the definition with its
// own modifiers, one random modifier, and the modifiers applied.
void buildItem(benchmark::State& state, const char* itemName)
{
    DatabaseEntry* entry = bundled().database.findEntry(itemName);
    DatabaseEntry* modifier = bundled().database.findEntry("MagicReinforced");
    int32_t seed = 1;
    for (auto _ : state)
    {
        ItemBase item;
        item.seed = seed++;
        item.setEntry(entry);
        item.addMagicModifier(modifier, 0.5f, false);
        item.applyMagicModifiers();
        benchmark::DoNotOptimize(item.getArmor());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(buildItem, weaponWithThreeModifiers, "ItemStarforgeCannonAwakened");
BENCHMARK_CAPTURE(buildItem, setPieceWithAura, "ItemVoidWalkerHull");
BENCHMARK_CAPTURE(buildItem, consumable, "ItemNaniteCanister");

// One status effect loaded at a level through its per-level entry.
void loadStatusEffect(benchmark::State& state)
{
    DatabaseEntry* entry = bundled().database.findEntry("EffectCorrosion");
    for (auto _ : state)
    {
        StatusEffectBase effect;
        effect.setDefinition(entry, 5);
        benchmark::DoNotOptimize(effect.healthChange);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(loadStatusEffect);
}
