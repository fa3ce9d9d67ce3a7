// The inventory block: its sizes in each form, round trips in saves, on the network and in delta
// messages, the groups a reader leaves alone, and blocks that must be refused.
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "tests/core/CapturedLog.h"
#include "tests/model/ItemSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::TestGame;
using testing_support::TestInventory;
using testing_support::TestItem;
using testing_support::TestOwner;

constexpr int32_t CurrentVersion = 200;
using Bytes = std::vector<uint8_t>;

Bytes inventoryStreamBytesOf(const BitStream& stream)
{
    return stream.empty() ? Bytes() : Bytes(stream.data(), stream.data() + stream.size());
}

class InventoryStreamTest : public testing_support::ItemSampleFixture
{
protected:
    void SetUp() override
    {
        ItemSampleFixture::SetUp();
        for (TestInventory* inventory : {&source, &target})
        {
            inventory->game = &game;
            inventory->setGroupSize(InventoryGroupIndex::Main, 40);
            inventory->setGroupSize(InventoryGroupIndex::Equipment, 35);
            inventory->setGroupSize(InventoryGroupIndex::Loot, 8);
            inventory->setGroupSize(InventoryGroupIndex::House, 8);
            inventory->setGroupSize(SharedStashGroup::Container, 8);
        }
    }

    TestItem* put(TestInventory& inventory, const char* name, int32_t group, int32_t place)
    {
        TestItem* item = makeItem(name, ++seeds).release();
        inventory.addItem(group, place, item, 0, false);
        return item;
    }

    // A ship's load: two bags, cargo in them, a component worn, a stack in the house.
    void fill(TestInventory& inventory)
    {
        put(inventory, "Pod", InventoryGroupIndex::Main, 0);
        put(inventory, "Hold", InventoryGroupIndex::Main, 3);
        put(inventory, "Blade", InventoryGroupIndex::Bag1, 2)->durability = 5;
        put(inventory, "Plating", InventoryGroupIndex::Bag4, 7);
        put(inventory, "Plating", InventoryGroupIndex::Equipment, 4);
        put(inventory, "Cell", InventoryGroupIndex::House, 1)->setStackCount(6);
    }

    // Same groups, same definitions and running state at the same places.
    void expectSameContent(const InventoryBase& a, const InventoryBase& b)
    {
        for (int32_t g = 0; g < InventoryBase::GroupCount; ++g)
        {
            ASSERT_EQ(a.getGroupSize(g), b.getGroupSize(g)) << g;
            for (int32_t p = 0; p < a.getGroupSize(g); ++p)
            {
                const ItemBase* x = a.getItem(g, p);
                const ItemBase* y = b.getItem(g, p);
                ASSERT_EQ(x == nullptr, y == nullptr) << g << "/" << p;
                if (!x)
                    continue;
                EXPECT_EQ(x->getEntry(), y->getEntry()) << g << "/" << p;
                EXPECT_EQ(x->seed, y->seed);
                EXPECT_EQ(x->stackCount, y->stackCount);
                EXPECT_EQ(x->durability, y->durability);
                EXPECT_EQ(y->groupIndex, g);
                EXPECT_EQ(y->slotIndex, p);
            }
        }
    }

    Bytes write(const InventoryBase& inventory, bool byName, bool bitPacked, int32_t* bits = nullptr)
    {
        BitStream out;
        out.setBitPacked(bitPacked);
        inventory.writeAll(out, byName);
        if (bits)
            *bits = out.getBitCount();
        return inventoryStreamBytesOf(out);
    }

    bool read(InventoryBase& inventory, const Bytes& bytes, bool byName, bool bitPacked, bool acceptAll = true)
    {
        BitStream in;
        in.setBitPacked(bitPacked);
        in.assignBytes(bytes.data(), bytes.size());
        return inventory.readAll(in, acceptAll, byName, CurrentVersion);
    }

    TestGame game;
    TestInventory source;
    TestInventory target;
    int32_t seeds = 500;
};

// Word-form blocks written by hand.
Bytes words(std::initializer_list<int32_t> values)
{
    BitStream out;
    for (int32_t value : values)
        out.writeInt(32, value);
    return inventoryStreamBytesOf(out);
}
}

TEST_F(InventoryStreamTest, BlockSizesInEachForm)
{
    // 37 groups of size 0: the count and per group its size and 34 empty flags, packed.
    TestInventory empty;
    int32_t bits = 0;
    write(empty, false, true, &bits);
    EXPECT_EQ(bits, 1904) << "17 + 37 x (17 + 34)";
    // In saves a group of size 0 is its size alone.
    write(empty, true, true, &bits);
    EXPECT_EQ(bits, 17 + 37 * 17);

    // Size 3 sends 3 and 34 flags (31 of them beyond the group); size 40 sends 40 and 34.
    for (int32_t size : {3, 40})
    {
        SCOPED_TRACE(size);
        TestInventory one;
        one.setGroupSize(InventoryGroupIndex::House, size);
        BitStream wire;
        wire.setBitPacked(true);
        one.writeGroup(wire, InventoryGroupIndex::House, false);
        EXPECT_EQ(wire.getBitCount(), 17 + 34);
        BitStream save;
        save.setBitPacked(true);
        one.writeGroup(save, InventoryGroupIndex::House, true);
        EXPECT_EQ(save.getBitCount(), 17 + size);
    }
}

TEST_F(InventoryStreamTest, SavesReplaceItemsAndTheNetworkUpdatesThem)
{
    fill(source);
    put(target, "Plating", InventoryGroupIndex::House, 1); // replaced by the saved stack
    ASSERT_TRUE(read(target, write(source, true, false), true, false));
    expectSameContent(source, target);
    EXPECT_EQ(target.getGroupSize(InventoryGroupIndex::Bag4), 8) << "the hold in Main 3 opens Bag4";

    // A save read again makes every item anew.
    const int32_t before = static_cast<TestItem*>(target.getItem(InventoryGroupIndex::Bag1, 2))->serial;
    ASSERT_TRUE(read(target, write(source, true, false), true, false));
    EXPECT_GT(static_cast<TestItem*>(target.getItem(InventoryGroupIndex::Bag1, 2))->serial, before);

    // On the network the items stay the same objects and are rebuilt only when they changed.
    for (bool bitPacked : {false, true})
    {
        SCOPED_TRACE(bitPacked);
        TestInventory mirror;
        ASSERT_TRUE(read(mirror, write(source, false, bitPacked), false, bitPacked));
        expectSameContent(source, mirror);
        auto* blade = static_cast<TestItem*>(mirror.getItem(InventoryGroupIndex::Bag1, 2));
        ASSERT_EQ(blade->validations, 1);
        static_cast<TestItem*>(source.getItem(InventoryGroupIndex::Bag1, 2))->durability = 2;
        ASSERT_TRUE(read(mirror, write(source, false, bitPacked), false, bitPacked));
        EXPECT_EQ(mirror.getItem(InventoryGroupIndex::Bag1, 2), blade);
        EXPECT_EQ(blade->validations, 1);
        EXPECT_EQ(blade->durability, 2);
        // A removed item goes from the mirror too.
        source.deleteItemAt(InventoryGroupIndex::House, 1);
        ASSERT_TRUE(read(mirror, write(source, false, bitPacked), false, bitPacked));
        EXPECT_EQ(mirror.getItem(InventoryGroupIndex::House, 1), nullptr);
        put(source, "Cell", InventoryGroupIndex::House, 1);
        static_cast<TestItem*>(source.getItem(InventoryGroupIndex::Bag1, 2))->durability = 5;
    }
}

TEST_F(InventoryStreamTest, DeltaMessagesCarryOnlyWhatChanged)
{
    // The item baseline both sides code the first record of a place against: an empty item.
    BitStream base;
    base.setBitPacked(true);
    base.beginMessageWrite(nullptr, true);
    TestItem().write(base, false);
    std::unique_ptr<DeltaMessage> baseline = base.takeMessage();
    game.itemBaseline = baseline.get();

    fill(source);
    auto send = [&](DeltaMessage* reference, int32_t* bits) {
        BitStream out;
        out.setBitPacked(true);
        out.beginMessageWrite(reference, true);
        source.writeAll(out, false);
        out.setMessageMode(false);
        out.getMessage()->writeEntries();
        *bits = out.getBitCount();
        return std::make_pair(inventoryStreamBytesOf(out), out.takeMessage());
    };
    auto receive = [&](const Bytes& bytes, DeltaMessage* reference) {
        BitStream in;
        in.setBitPacked(true);
        in.assignBytes(bytes.data(), bytes.size());
        in.beginMessageRead(reference, true);
        EXPECT_TRUE(target.readAll(in, true, false, CurrentVersion));
        in.setMessageMode(false);
        return in.takeMessage();
    };

    int32_t firstBits = 0;
    auto [first, sent] = send(nullptr, &firstBits);
    std::unique_ptr<DeltaMessage> seen = receive(first, nullptr);
    expectSameContent(source, target);

    // Unchanged: a few bytes.
    int32_t bits = 0;
    auto [again, sentAgain] = send(sent.get(), &bits);
    EXPECT_LE(again.size(), 4u) << bits << " bits";
    seen = receive(again, seen.get());
    expectSameContent(source, target);

    // One durability changed: a small message, applied in place without a rebuild.
    auto* blade = static_cast<TestItem*>(target.getItem(InventoryGroupIndex::Bag1, 2));
    static_cast<TestItem*>(source.getItem(InventoryGroupIndex::Bag1, 2))->durability = 1;
    auto [change, sentChange] = send(sentAgain.get(), &bits);
    EXPECT_LT(bits, firstBits / 10);
    seen = receive(change, seen.get());
    EXPECT_EQ(target.getItem(InventoryGroupIndex::Bag1, 2), blade);
    EXPECT_EQ(blade->durability, 1);
    EXPECT_EQ(blade->validations, 1);
}

TEST_F(InventoryStreamTest, AShorterBlockLeavesTheLaterGroupsAlone)
{
    fill(source);
    put(target, "Plating", SharedStashGroup::Container, 2);
    target.setGroupSize(InventoryGroupIndex::Crafting, 8);
    put(target, "Plating", InventoryGroupIndex::Crafting, 0); // group 27 is read: it empties
    Bytes block = write(source, false, false);
    block[0] = 28; // the group count is the first word
    ASSERT_TRUE(read(target, block, false, false));
    EXPECT_NE(target.getItem(SharedStashGroup::Container, 2), nullptr);
    EXPECT_EQ(target.getItem(InventoryGroupIndex::Crafting, 0), nullptr);
    EXPECT_NE(target.getItem(InventoryGroupIndex::Bag1, 2), nullptr);
}

// The server reads what a client sends without the accept-all flag: the loot window shows a
// container's items, which the client's block may not replace, and the items it lists there are
// read past so that the groups after it still arrive.
TEST_F(InventoryStreamTest, ASkippedForeignGroupKeepsItsItemsAndTheStreamInStep)
{
    fill(source);
    put(source, "Blade", InventoryGroupIndex::Loot, 0);
    put(source, "Plating", InventoryGroupIndex::Loot, 5);

    auto chest = makeItem("Plating", 77);
    target.setLootShowsForeignItems(true);
    target.placeItem(0, InventoryGroupIndex::Loot, chest.get(), 0, true);
    for (bool byName : {false, true})
    {
        SCOPED_TRACE(byName);
        const int32_t created = target.created;
        ASSERT_TRUE(read(target, write(source, byName, true), byName, true, false));
        EXPECT_EQ(target.getItem(InventoryGroupIndex::Loot, 0), chest.get());
        EXPECT_EQ(target.getItem(InventoryGroupIndex::Loot, 5), nullptr);
        EXPECT_EQ(target.created - created, 6) << "none for the skipped loot";
        EXPECT_NE(target.getItem(InventoryGroupIndex::House, 1), nullptr) << "the group after the loot";
    }
    target.setLootShowsForeignItems(false);
    target.placeItem(0, InventoryGroupIndex::Loot, nullptr, 0, true);
}

TEST_F(InventoryStreamTest, DamagedBlocksAreRefused)
{
    fill(target);
    struct Case
    {
        const char* what;
        Bytes block;
        bool sound;
    };
    const std::vector<Case> cases = {
        {"a negative group count", words({-1}), false},
        {"too many groups", words({100000}), false},
        {"a negative size", words({1, -3}), false},
        {"a size no container opens", words({1, 5000}), false},
        {"entries the block does not hold", words({1, 500}), false},
        {"an empty block", Bytes(), false},
        {"no groups", words({0}), true},
        // Groups past the 37 of an inventory are read and dropped.
        {"two groups too many", [] {
             BitStream out;
             out.writeInt(32, 39);
             for (int32_t g = 0; g < 39; ++g)
                 out.writeInt(32, 0);
             return inventoryStreamBytesOf(out);
         }(),
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BitStream in;
        in.assignBytes(c.block.data(), c.block.size());
        EXPECT_EQ(target.readAll(in, true, true, CurrentVersion), c.sound);
    }

    // An item whose definition is gone: logged, its place left empty, the block refused.
    TestInventory saved;
    saved.setGroupSize(InventoryGroupIndex::House, 8);
    put(saved, "Blade", InventoryGroupIndex::House, 3);
    BitStream out;
    saved.writeAll(out, true);
    Bytes block = inventoryStreamBytesOf(out);
    const std::string name = "Blade";
    auto at = std::search(block.begin(), block.end(), name.begin(), name.end());
    ASSERT_NE(at, block.end());
    at[1] = 'x';
    TestInventory reader;
    reader.setGroupSize(InventoryGroupIndex::House, 8);
    CapturedLog log;
    BitStream in;
    in.assignBytes(block.data(), block.size());
    EXPECT_FALSE(reader.readAll(in, false, true, CurrentVersion));
    EXPECT_EQ(reader.getItem(InventoryGroupIndex::House, 3), nullptr);
    EXPECT_TRUE(log.contains("Bad item, erroring out now to prevent character corruption later!"));
}

TEST_F(InventoryStreamTest, SavedItemsBeyondABagsSizeAreDropped)
{
    // A save whose Bag1 holds eight places, while the bag in Main 0 opens four.
    put(source, "Pod", InventoryGroupIndex::Main, 0);
    source.getItem(InventoryGroupIndex::Main, 0)->size = 8;
    source.resizeContainerGroups();
    put(source, "Plating", InventoryGroupIndex::Bag1, 1);
    put(source, "Plating", InventoryGroupIndex::Bag1, 6);
    source.getItem(InventoryGroupIndex::Main, 0)->size = 4;
    ASSERT_TRUE(read(target, write(source, true, false), true, false));
    EXPECT_EQ(target.getGroupSize(InventoryGroupIndex::Bag1), 4);
    EXPECT_NE(target.getItem(InventoryGroupIndex::Bag1, 1), nullptr);
    EXPECT_EQ(target.countItems(InventoryGroupIndex::Bag1), 1);
}
