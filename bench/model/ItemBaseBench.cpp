// Building items and loading status effects from the bundled definitions: every item that a
// vendor stocks, a chest drops or a save restores is built this way (load, then modifiers), and
// every effect laid on an entity is loaded from its definition at a level.
#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "model/ItemBase.h"
#include "model/StatusEffectBase.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
void quietSink(int, const char*)
{
}

// The bundled settings, items, modifiers and effects, loaded once for every benchmark here.
class BundledItems
{
public:
    BundledItems() : random(1u)
    {
        setLogSink(quietSink);
        for (const char* file : {"gameSystem.gdb", "items.gdb", "magicModifiers.gdb", "statusEffects.gdb"})
        {
            std::ifstream in(std::string(TE_SOURCE_DIR) + "/Assets/Database/" + file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            database.loadSubDatabaseText(file, text.str(), -1, DatabaseEntryType::None, -1);
        }
        g_database = &database;
        g_randomSystem = &random;
        g_colorSystem = &colors;
        GameSettings::build();
        setLogSink(nullptr);
    }

    Database database;
    RandomSystem random;
    ColorSystem colors;
};

BundledItems& bundled()
{
    static BundledItems items;
    return items;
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
