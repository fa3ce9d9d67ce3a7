// One step of a quest's item search over an entity table that holds range(0) vendors of
// range(1) stocked items each (none of them the wanted one), with MaxNumThingsLookedAtInSearches
// 100. A step's cost should stay flat however full the table is: it looks at no more than the
// budget plus the stock of the last vendor it reached. "slots/step" counts the table slots one
// step moved over.
#include "bench/server/game/GameBenchScene.h"
#include "server/creatures/Vendor.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

namespace
{
class TwoLevels : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 2; }
};

void itemSearchStep(benchmark::State& state)
{
    GameBenchScene<TwoLevels> scene(5);
    scene.settings.maxNumThingsLookedAtInSearches = 100;
    scene.loadRules("items.gdb", "Wanted\n{\n\tName \"Wanted\"\n}\nOther\n{\n\tName \"Other\"\n}\n");
    scene.startGame(false);
    Game& game = *scene.game;
    auto* player = new Player();
    player->position.zone = 0;
    game.addEntity(player, 0, false);
    const DatabaseEntry* wanted = scene.database.findEntry("Wanted");
    const DatabaseEntry* other = scene.database.findEntry("Other");
    const int32_t vendors = static_cast<int32_t>(state.range(0));
    for (int32_t i = 0; i < vendors; ++i)
    {
        auto* vendor = new Vendor();
        vendor->position.zone = 1;
        vendor->position.x = static_cast<float>(i % 60) * 10.0f;
        vendor->position.y = static_cast<float>(i / 60) * 10.0f;
        vendor->maxHealth = 10;
        vendor->health = 10;
        for (int64_t k = 0; k < state.range(1); ++k)
            vendor->stockNewItem(other, 1, false);
        game.addEntity(vendor, 0, false);
    }
    game.addItemSearch(player, wanted, 1, nullptr);

    int64_t slots = 0;
    for (auto _ : state)
    {
        Game::ItemSearch& search = game.itemSearches.front();
        const int32_t before = search.nextEntity;
        game.updateItemSearches();
        slots += search.nextEntity - before;
        // Start the pass again before it would end, so that every step is a full one.
        if (search.nextEntity >= 3800)
            search.nextEntity = 0;
    }
    state.counters["slots/step"] = static_cast<double>(slots) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(itemSearchStep)->ArgNames({"vendors", "stock"})->ArgsProduct({{0, 1000, 3900}, {4, 40}});
}
