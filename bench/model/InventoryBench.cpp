// Item records and inventory blocks, the state every player's message and every save carries, and
// the placement the inventory runs for every pick-up, drag and equip. A ship's load of the bundled
// items: four bags (34 places), ten components worn, a stash and a house.
#include "bench/model/BundledDatabase.h"
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "model/EntityBase.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int32_t SaveVersion = 200;

class BenchInventory : public InventoryBase
{
public:
    void setOwner(EntityBase* newOwner) override { owner = newOwner; }
    EntityBase* getOwner() const override { return owner; }
    ItemBase* createItem() override { return new ItemBase; }
    GameBase* getGame() const override { return nullptr; }

    EntityBase* owner = nullptr;
};

// An owner that looks into its inventory, as a player's ship does.
struct Ship : EntityBase
{
    ItemBase* getInventoryItem(int32_t group, int32_t place) const override
    {
        return inventory ? inventory->getItem(group, place) : nullptr;
    }
    bool hasFreeSlot(int32_t group) const override
    {
        const InventoryGroup* found = inventory ? inventory->findGroup(group) : nullptr;
        return found && found->hasFreePlace();
    }
    const IntArray* getStats() const override { return &stats; }

    InventoryBase* inventory = nullptr;
    IntArray stats{CharacterStat::Num};
};

std::unique_ptr<ItemBase> build(const char* name, int32_t seed)
{
    auto item = std::make_unique<ItemBase>();
    item->seed = seed;
    item->setEntry(bench_support::bundledDatabase().entry(name));
    item->applyMagicModifiers();
    item->validate();
    return item;
}

// A ship and its load.
struct Loaded
{
    Loaded()
    {
        bench_support::bundledDatabase();
        ship.inventory = &inventory;
        ship.stats.set(CharacterStat::Level, 30);
        for (int32_t attribute = CharacterStat::Strength; attribute <= CharacterStat::Captain; ++attribute)
            ship.stats.set(attribute, 100);
        inventory.setOwner(&ship);
        inventory.setGroupSize(InventoryGroupIndex::Main, 57);
        inventory.setGroupSize(InventoryGroupIndex::Equipment, 35);
        inventory.setGroupSize(InventoryGroupIndex::Stash, 8);
        inventory.setGroupSize(InventoryGroupIndex::House, 8);
        int32_t seed = 1;
        const char* bags[] = {"ItemCargoPod", "ItemCargoHold", "ItemSmugglerHold", "ItemFreightContainer"};
        for (int32_t place = 0; place < 4; ++place)
            inventory.addItem(InventoryGroupIndex::Main, place, build(bags[place], seed++).release(), 0, true);
        const char* cargo[] = {"ItemRepairKit", "ItemPulseLaser", "ItemHullPlatingMk1", "ItemEnergyCellSmall",
                               "ItemFlakTurret", "ItemRations"};
        for (int32_t bag = InventoryGroupIndex::Bag1; bag <= InventoryGroupIndex::Bag4; ++bag)
            for (int32_t place = 0; place < inventory.getGroupSize(bag); ++place)
                inventory.addItem(bag, place, build(cargo[(bag + place) % 6], seed++).release(), 0, true);
        const char* worn[] = {"ItemHullPlatingMk1", "ItemHullPlatingMk2", "ItemFusionReactor", "ItemIonThruster",
                              "ItemShieldGenerator"};
        for (int32_t place = 0; place < 10; ++place)
            inventory.placeItem(place * 3, InventoryGroupIndex::Equipment, build(worn[place % 5], seed++).release(), 0, true);
        for (int32_t place = 0; place < 8; ++place)
            inventory.placeItem(place, InventoryGroupIndex::House, build("ItemNaniteCanister", seed++).release(), 0, true);
    }

    BenchInventory inventory;
    Ship ship;
};

std::vector<uint8_t> block(const InventoryBase& inventory, bool byName, bool bitPacked)
{
    BitStream out;
    out.setBitPacked(bitPacked);
    inventory.writeAll(out, byName);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// ---- item records ----

void writeItemRecord(benchmark::State& state)
{
    auto item = build("ItemStarforgeCannonAwakened", 5);
    const bool byName = state.range(0) != 0;
    BitStream out;
    out.setBitPacked(!byName);
    for (auto _ : state)
    {
        out.reset();
        out.setBitPacked(!byName);
        item->write(out, byName);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(writeItemRecord)->ArgName("save")->Arg(0)->Arg(1);

// Reading a record into the item it already describes (a delta update: no rebuild) and into a
// fresh item (a save or a new mirror: the item is built from its definition).
void readItemRecord(benchmark::State& state)
{
    auto item = build("ItemStarforgeCannonAwakened", 5);
    const bool fresh = state.range(0) != 0;
    BitStream record;
    record.setBitPacked(true);
    item->write(record, false);
    ItemBase mirror;
    for (auto _ : state)
    {
        record.rewind();
        if (fresh)
        {
            ItemBase target;
            benchmark::DoNotOptimize(target.read(record, false, SaveVersion, false));
        }
        else
            benchmark::DoNotOptimize(mirror.read(record, false, SaveVersion, false));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(readItemRecord)->ArgName("rebuild")->Arg(0)->Arg(1);

// ---- inventory blocks ----

void writeInventoryBlock(benchmark::State& state)
{
    Loaded ship;
    const bool byName = state.range(0) != 0;
    BitStream out;
    for (auto _ : state)
    {
        out.reset();
        out.setBitPacked(!byName);
        ship.inventory.writeAll(out, byName);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(writeInventoryBlock)->ArgName("save")->Arg(0)->Arg(1);

// A block read into the mirror that already holds it (a client's update) or into a new inventory
// (a save loaded: every item built anew).
void readInventoryBlock(benchmark::State& state)
{
    Loaded ship;
    const bool byName = state.range(0) != 0;
    const std::vector<uint8_t> bytes = block(ship.inventory, byName, !byName);
    BenchInventory mirror;
    BitStream in;
    for (auto _ : state)
    {
        in.assignBytes(bytes.data(), bytes.size());
        in.setBitPacked(!byName);
        if (byName)
        {
            BenchInventory loaded;
            benchmark::DoNotOptimize(loaded.readAll(in, false, true, SaveVersion));
        }
        else
            benchmark::DoNotOptimize(mirror.readAll(in, true, false, SaveVersion));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(readInventoryBlock)->ArgName("save")->Arg(0)->Arg(1);

// The player's inventory in a delta message against the last one sent, unchanged: written and read.
void unchangedInventoryDelta(benchmark::State& state)
{
    Loaded ship;
    auto send = [&](DeltaMessage* reference, BitStream& out) {
        out.reset();
        out.setBitPacked(true);
        out.beginMessageWrite(reference, true);
        ship.inventory.writeAll(out, false);
        out.setMessageMode(false);
        out.getMessage()->writeEntries();
    };
    BitStream first;
    send(nullptr, first);
    std::unique_ptr<DeltaMessage> sent = first.takeMessage();
    BenchInventory mirror;
    BitStream in;
    in.setBitPacked(true);
    in.assignBytes(first.data(), static_cast<size_t>(first.size()));
    in.beginMessageRead(nullptr, true);
    mirror.readAll(in, true, false, SaveVersion);
    in.setMessageMode(false);
    std::unique_ptr<DeltaMessage> seen = in.takeMessage();

    BitStream out;
    int32_t bytes = 0;
    for (auto _ : state)
    {
        send(sent.get(), out);
        bytes = out.size();
        BitStream received;
        received.setBitPacked(true);
        received.assignBytes(out.data(), static_cast<size_t>(out.size()));
        received.beginMessageRead(seen.get(), true);
        benchmark::DoNotOptimize(mirror.readAll(received, true, false, SaveVersion));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = bytes;
    state.counters["firstBytes"] = first.size();
}
BENCHMARK(unchangedInventoryDelta);

// ---- placement ----

// A pick-up that falls through three full bags into the last one, and back out.
void addToBackpack(benchmark::State& state)
{
    Loaded ship;
    ship.inventory.deleteItemAt(InventoryGroupIndex::Bag4, 11);
    ItemBase* item = build("ItemPulseLaser", 99).release();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ship.inventory.addToBackpack(item, InventoryGroupIndex::Bag1, 0, 0, 1));
        ship.inventory.removeItem(11, InventoryGroupIndex::Bag4);
    }
    delete item;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(addToBackpack);

// Dragging a component from a bag onto a worn one and back: two placement tests and four notices.
void swapItems(benchmark::State& state)
{
    Loaded ship;
    ship.inventory.deleteItemAt(InventoryGroupIndex::Bag1, 0);
    ship.inventory.placeItem(0, InventoryGroupIndex::Bag1, build("ItemHullPlatingMk2", 77).release(), 0, true);
    if (!ship.inventory.swapItems(3, InventoryGroupIndex::Bag1, 0, InventoryGroupIndex::Equipment))
        state.SkipWithError("the swap is refused");
    for (auto _ : state)
        benchmark::DoNotOptimize(ship.inventory.swapItems(3, InventoryGroupIndex::Bag1, 0, InventoryGroupIndex::Equipment));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(swapItems);
}
