// Speed of the tooltips, which the client builds again on every frame the pointer rests on an
// item or a skill slot: the richest bundled item (the longest text of them all, for a captain at
// a vendor) and the richest bundled skill (its current and next level with their effects).
// Each must take a small part of a frame (tooltips per second).
#include "bench/model/BundledDatabase.h"
#include "core/IntArray.h"
#include "definitions/GameSettings.h"
#include "model/EntityBase.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "model/SkillText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class CaptainHold : public InventoryBase
{
public:
    void setOwner(EntityBase*) override {}
    EntityBase* getOwner() const override { return nullptr; }
    ItemBase* createItem() override { return new ItemBase; }
    GameBase* getGame() const override { return nullptr; }
};

// A captain at level 10 of the first bundled class, with money and an empty hold.
struct Captain : EntityBase
{
    Captain()
    {
        stats.set(CharacterStat::Level, 10);
        stats.set(CharacterStat::Money, 5000);
        for (int32_t stat = CharacterStat::Skill1; stat <= CharacterStat::Skill60; ++stat)
            stats.set(stat, 3);
        hold.setGroupSize(InventoryGroupIndex::Main, 40);
        hold.setGroupSize(InventoryGroupIndex::Equipment, 35);
        characterClass = g_gameSettings->getCharacterClass(0);
    }
    const IntArray* getStats() const override { return &stats; }
    InventoryBase* getInventory() const override { return &hold; }
    const CharacterClass* getCharacterClass() const override { return characterClass; }

    IntArray stats{CharacterStat::Num};
    mutable CaptainHold hold;
    const CharacterClass* characterClass = nullptr;
};

ItemDescriptionOptions atVendor()
{
    ItemDescriptionOptions options;
    options.tradingWithVendor = true;
    options.showHints = true;
    options.showSellValue = true;
    return options;
}

void BM_RichestItemTooltip(benchmark::State& state)
{
    bench_support::bundledDatabase();
    Captain captain;
    std::vector<std::unique_ptr<ItemBase>> items;
    size_t richest = 0;
    size_t longest = 0;
    for (DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::Item); entry;
         entry = g_database->findNextEntryOfType(entry))
    {
        if (entry->baseOnly())
            continue;
        auto item = std::make_unique<ItemBase>();
        item->seed = 1;
        item->setEntry(entry);
        item->applyMagicModifiers();
        std::string text;
        item->buildDescription(&captain, nullptr, atVendor(), text);
        if (text.size() > longest)
        {
            longest = text.size();
            richest = items.size();
        }
        items.push_back(std::move(item));
    }
    const ItemBase& item = *items[richest];
    state.SetLabel(item.getEntry()->name());
    for (auto _ : state)
    {
        std::string text;
        item.buildDescription(&captain, nullptr, atVendor(), text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RichestItemTooltip)->Unit(benchmark::kMicrosecond);

void BM_RichestSkillTooltip(benchmark::State& state)
{
    bench_support::bundledDatabase();
    Captain captain;
    const SkillDefinition* richest = nullptr;
    size_t longest = 0;
    for (const auto& skill : g_gameSettings->skills().records())
    {
        std::string text;
        skillDescription(*skill, captain.stats, captain.characterClass, CharacterStat::Skill1, false, -1, false,
                         nullptr, text);
        if (text.size() > longest)
        {
            longest = text.size();
            richest = skill.get();
        }
    }
    state.SetLabel(richest->getEntryName());
    for (auto _ : state)
    {
        std::string text;
        skillDescription(*richest, captain.stats, captain.characterClass, CharacterStat::Skill1, false, -1, false,
                         nullptr, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RichestSkillTooltip)->Unit(benchmark::kMicrosecond);
}
