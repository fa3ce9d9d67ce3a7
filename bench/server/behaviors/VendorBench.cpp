// Filling the world: a vendor of 25 places against one of 12, at its first fill and at a restock
// of every place. Each ratio is taken in one run, the two sides measured in turn from the same
// stream state, a new seed each run. The fixed places (four consumables, five at the end) make the small vendor's share
// of random goods smaller (7 places that take goods against 20), so the counters also give the
// time per stocked item, and a third pass restocks vendors whose places are all of one kind.
#include "bench/server/behaviors/BundledWorldWithPlayer.h"
#include "server/creatures/Vendor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
using Clock = std::chrono::steady_clock;

double nanoseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::nano>(d).count();
}

// A bundled outfitter of that many places, its stock level set.
Vendor* outfitter(int32_t places);

// The same outfitter with every place taking random goods, so that its places are all of one
// kind and the two sizes differ only in their count.
Vendor* uniformOutfitter(int32_t places)
{
    Vendor* vendor = outfitter(places);
    vendor->placeKinds.assign(static_cast<size_t>(places), VendorPlaceKind::RandomStock);
    return vendor;
}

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

// The first fill of an emptied vendor.
Clock::duration firstFill(Vendor& vendor, int64_t& stocked)
{
    vendor.clearStock();
    vendor.randomItemsGenerated = 0;
    const Clock::time_point start = Clock::now();
    vendor.restockAll();
    const Clock::duration taken = Clock::now() - start;
    stocked += vendor.stockItemCount();
    return taken;
}

// The places a restock gives goods to: the consumable and random ones.
int32_t goodsPlaces(const Vendor& vendor)
{
    int32_t count = 0;
    for (int32_t place = 0; place < vendor.stockSize; ++place)
    {
        const int32_t kind = vendor.getPlaceKind(place);
        count += kind != VendorPlaceKind::Reserved && kind != VendorPlaceKind::Buyback &&
                         kind != VendorPlaceKind::Donation
                     ? 1
                     : 0;
    }
    return count;
}

// A pass over an outfitter of 12 places and one of 25 in turn, each from the same stream state,
// with the time of each, their ratio, what they hold afterwards and the time per item and per
// place that takes goods (the consumable and random ones).
void compareVendors(benchmark::State& state, Clock::duration (*pass)(Vendor&, int64_t&),
                    Vendor* (*make)(int32_t) = outfitter)
{
    bench_support::bundledWorldWithPlayer();
    std::unique_ptr<Vendor> small(make(12));
    std::unique_ptr<Vendor> large(make(Vendor::StockPlaces));
    if (!small->canRestock || !large->canRestock)
    {
        state.SkipWithError("the outfitter does not restock");
        return;
    }
    Clock::duration smallTime{};
    Clock::duration largeTime{};
    int64_t smallStock = 0;
    int64_t largeStock = 0;
    // One seed decides which drawn goods a vendor accepts, so each run takes the next seed, the
    // same for both sides.
    uint32_t seed = 7u;
    for (auto _ : state)
    {
        g_randomSystem->setState(0, seed);
        smallTime += pass(*small, smallStock);
        g_randomSystem->setState(0, seed);
        largeTime += pass(*large, largeStock);
        ++seed;
    }
    if (smallStock == 0 || largeStock == 0)
    {
        state.SkipWithError("the vendors stocked nothing");
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["us_12_places"] = nanoseconds(smallTime) / runs / 1000.0;
    state.counters["us_25_places"] = nanoseconds(largeTime) / runs / 1000.0;
    state.counters["ratio"] = nanoseconds(largeTime) / nanoseconds(smallTime);
    state.counters["stocked_12"] = static_cast<double>(smallStock) / runs;
    state.counters["stocked_25"] = static_cast<double>(largeStock) / runs;
    state.counters["us_per_item_12"] = nanoseconds(smallTime) / 1000.0 / static_cast<double>(smallStock);
    state.counters["us_per_item_25"] = nanoseconds(largeTime) / 1000.0 / static_cast<double>(largeStock);
    state.counters["ratio_per_item"] = (nanoseconds(largeTime) / static_cast<double>(largeStock)) /
                                       (nanoseconds(smallTime) / static_cast<double>(smallStock));
    state.counters["goods_places_12"] = goodsPlaces(*small);
    state.counters["goods_places_25"] = goodsPlaces(*large);
    state.counters["us_per_goods_place_12"] = nanoseconds(smallTime) / runs / 1000.0 / goodsPlaces(*small);
    state.counters["us_per_goods_place_25"] = nanoseconds(largeTime) / runs / 1000.0 / goodsPlaces(*large);
}

// A first fill of all 25 places against one of 12 (4 consumables, 3 random places and the five
// places at the end), from the same stream state.
void vendorFirstFill(benchmark::State& state)
{
    compareVendors(state, firstFill);
}
BENCHMARK(vendorFirstFill);

// The restock the timer makes one place at a time, made at every place of a vendor that holds its
// full stock (the outfitter may restock, and no place is empty, so the empty place's chance roll
// never cuts one short): each consumable place gets a new item, each random place one attempt at a
// new random good, the reserved, buyback and donation places nothing. The first fill is made again
// outside the timing before each pass.
Clock::duration restockEveryPlace(Vendor& vendor, int64_t& stocked)
{
    vendor.clearStock();
    vendor.randomItemsGenerated = 0;
    vendor.restockAll();
    const Clock::time_point start = Clock::now();
    for (int32_t place = 0; place < vendor.stockSize; ++place)
        vendor.generateStockItem(place, true, false, false);
    const Clock::duration taken = Clock::now() - start;
    stocked += vendor.stockItemCount();
    return taken;
}

void vendorRestockEveryPlace(benchmark::State& state)
{
    compareVendors(state, restockEveryPlace);
}
BENCHMARK(vendorRestockEveryPlace);

// The same restock on vendors whose every place takes random goods: 25 places of one kind against
// 12 of that kind, so the ratio shows how the restock grows with the places alone.
void vendorRestockUniformPlaces(benchmark::State& state)
{
    compareVendors(state, restockEveryPlace, uniformOutfitter);
}
BENCHMARK(vendorRestockUniformPlaces);
}
