// Filling the world: the population of a bundled level's blocks (64 blocks against 32 of the same
// level, so that twice the blocks should cost about twice the time) and a vendor's restock of
// its 25 places against one of 12. Each ratio is taken in one run, the two sides measured in
// turn; what a side made is taken away again outside the timing.
#include "bench/server/game/BundledGameStart.h"
#include "server/creatures/Vendor.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int32_t WatcherId = 77;

double nanoseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::nano>(d).count();
}

// A world of a fixed seed with its first level built and a player on it; made once.
Player* worldWithPlayer()
{
    static Player* player = nullptr;
    if (player)
        return player;
    bench_support::bundledGameStart();
    g_randomSystem->setState(0, 4242u);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    g_world->addWatcher(WatcherId, 0, false, false);
    g_world->buildPendingLevels();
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

// Every entity added since the table looked like `before` leaves the Game.
void removeNewEntities(const std::vector<bool>& before)
{
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (Entity* entity = g_game->getEntity(number); entity && !before[static_cast<size_t>(number)])
        {
            g_game->removeEntity(entity);
            delete entity;
        }
}

std::vector<bool> occupiedSlots()
{
    std::vector<bool> taken(Game::EntityTableSize);
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        taken[static_cast<size_t>(number)] = g_game->getEntity(number) != nullptr;
    return taken;
}

Clock::duration populate(int32_t blocks, int64_t& made)
{
    const std::vector<bool> before = occupiedSlots();
    const Clock::time_point start = Clock::now();
    for (int32_t block = 0; block < blocks; ++block)
        benchmark::DoNotOptimize(g_spawnSystem->populateLevelBlock(0, block, false, false));
    const Clock::duration taken = Clock::now() - start;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        made += g_game->getEntity(number) && !before[static_cast<size_t>(number)] ? 1 : 0;
    removeNewEntities(before);
    return taken;
}

// The first 32 blocks of level 0 (its top half) against all 64, from the same stream state.
void populateLevelBlocks(benchmark::State& state)
{
    worldWithPlayer();
    Clock::duration halfTime{};
    Clock::duration fullTime{};
    int64_t halfMade = 0;
    int64_t fullMade = 0;
    for (auto _ : state)
    {
        g_randomSystem->setState(0, 99u);
        halfTime += populate(32, halfMade);
        g_randomSystem->setState(0, 99u);
        fullTime += populate(64, fullMade);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["us_32_blocks"] = nanoseconds(halfTime) / runs / 1000.0;
    state.counters["us_64_blocks"] = nanoseconds(fullTime) / runs / 1000.0;
    state.counters["ratio"] = nanoseconds(fullTime) / nanoseconds(halfTime);
    state.counters["made_32"] = static_cast<double>(halfMade) / runs;
    state.counters["made_64"] = static_cast<double>(fullMade) / runs;
}
BENCHMARK(populateLevelBlocks);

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
}
BENCHMARK(vendorRestock);
}
