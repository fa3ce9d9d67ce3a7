// Filling the world: a vendor's first fill of its 25 places against one of 12. The ratio is taken
// in one run, the two sides measured in turn from the same stream state; the stock is cleared
// again outside the timing. The fixed places (four consumables, five at the end) make the small
// vendor's share of random goods smaller, so the counters also give the time per stocked item.
#include "bench/server/game/BundledGameStart.h"
#include "server/creatures/Vendor.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace
{
using Clock = std::chrono::steady_clock;

double nanoseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::nano>(d).count();
}

// A world of a fixed seed with a player in it, for whom random goods are chosen; made once.
Player* worldWithPlayer()
{
    static Player* player = nullptr;
    if (player)
        return player;
    bench_support::bundledGameStart();
    g_randomSystem->setState(0, 4242u);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    player = new Player();
    WorldPosition start;
    start.zone = 0;
    start.x = start.y = 1.0f;
    player->setPosition(start);
    player->setDestination(start);
    player->maxHealth = player->health = 100;
    player->setStat(CharacterStat::Level, 10);
    g_game->addEntity(player, 0, false);
    return player;
}

// A bundled outfitter of that many places, its stock level set.
Vendor* outfitter(int32_t places)
{
    auto* vendor = new Vendor();
    vendor->stockSize = places;
    vendor->getItems().setGroupSize(Vendor::StockGroup, places);
    vendor->setEntry(g_database->findEntry("NpcTownOutfitter"));
    vendor->stockLevel = 10;
    vendor->randomItemsToGenerate = 0;
    return vendor;
}

Clock::duration restock(Vendor& vendor, int64_t& stocked)
{
    vendor.clearStock();
    vendor.randomItemsGenerated = 0;
    const Clock::time_point start = Clock::now();
    vendor.restockAll();
    const Clock::duration taken = Clock::now() - start;
    stocked += vendor.stockItemCount();
    return taken;
}

// A first fill of all 25 places against one of 12 (4 consumables, 3 random places and the five
// places at the end), from the same stream state.
void vendorRestock(benchmark::State& state)
{
    worldWithPlayer();
    std::unique_ptr<Vendor> small(outfitter(12));
    std::unique_ptr<Vendor> large(outfitter(Vendor::StockPlaces));
    Clock::duration smallTime{};
    Clock::duration largeTime{};
    int64_t smallStock = 0;
    int64_t largeStock = 0;
    for (auto _ : state)
    {
        g_randomSystem->setState(0, 7u);
        smallTime += restock(*small, smallStock);
        g_randomSystem->setState(0, 7u);
        largeTime += restock(*large, largeStock);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["us_12_places"] = nanoseconds(smallTime) / runs / 1000.0;
    state.counters["us_25_places"] = nanoseconds(largeTime) / runs / 1000.0;
    state.counters["ratio"] = nanoseconds(largeTime) / nanoseconds(smallTime);
    state.counters["stocked_12"] = static_cast<double>(smallStock) / runs;
    state.counters["stocked_25"] = static_cast<double>(largeStock) / runs;
    state.counters["us_per_item_12"] = nanoseconds(smallTime) / 1000.0 / static_cast<double>(std::max<int64_t>(smallStock, 1));
    state.counters["us_per_item_25"] = nanoseconds(largeTime) / 1000.0 / static_cast<double>(std::max<int64_t>(largeStock, 1));
}
BENCHMARK(vendorRestock);
}
