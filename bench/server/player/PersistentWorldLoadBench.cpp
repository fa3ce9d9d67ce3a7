// Reading a persistent world file (PersistentWorld::read, what loading does after the file is in
// memory) of 1,000 fallen heroes against one of 100, each hero carrying three rare items of the
// bundled content: the file grows by its heroes alone, so the reading should grow with them and no
// faster ("ratio", the 1,000 heroes' time over the 100's, at most 12).
#include "bench/core/PairedTiming.h"
#include "bench/server/game/BundledGameStart.h"
#include "core/BitStream.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/player/PersistentWorld.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The bytes of a file of that many heroes.
std::vector<uint8_t> fileOfHeroes(int32_t heroes)
{
    static const char* const items[] = {"ItemFusionReactor", "ItemIonThruster", "ItemShieldGenerator"};
    PersistentWorld world;
    world.clear();
    for (int32_t i = 0; i < heroes; ++i)
    {
        auto hero = std::make_unique<PersistentCharacter>();
        hero->name = "Hero" + std::to_string(i);
        hero->money = 100 * i;
        hero->level = 1 + i % 40;
        hero->areaLevel = 1 + i % 30;
        hero->inventory->setGroupSize(InventoryGroupIndex::Equipment, 3);
        for (int32_t place = 0; place < 3; ++place)
        {
            auto* item = new Item();
            item->setEntry(g_database->findEntry(items[place]));
            item->rarity = ItemRarity::Rare;
            hero->inventory->placeItem(place, InventoryGroupIndex::Equipment, item, 0, true);
        }
        world.appendFallenHero(std::move(hero));
    }
    BitStream out;
    world.write(out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

void read1000HeroesAgainst100(benchmark::State& state)
{
    bench_support::bundledGameStart();
    const std::vector<uint8_t> large = fileOfHeroes(1000);
    const std::vector<uint8_t> small = fileOfHeroes(100);
    PersistentWorld world;
    bool sound = true;
    const auto read = [&world, &sound](const std::vector<uint8_t>& bytes, int32_t heroes) {
        BitStream in;
        in.assignBytes(bytes.data(), bytes.size());
        sound = world.read(in) && world.getFallenHeroCount() == heroes && sound;
    };
    bench::runPaired(state, [&] { read(large, 1000); }, [&] { read(small, 100); });
    if (!sound)
        state.SkipWithError("a file did not read back whole");
    state.counters["large_bytes"] = static_cast<double>(large.size());
    state.counters["small_bytes"] = static_cast<double>(small.size());
}
}

BENCHMARK(read1000HeroesAgainst100)->Unit(benchmark::kMillisecond);
