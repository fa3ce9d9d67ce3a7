// The inventory's groups: placing with notices, bags sizing the groups they open, the backpack
// fallback, stacking, the placement test, swapping and moving, and copying.
#include "tests/model/ItemSamples.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using testing_support::Notice;
using testing_support::TestInventory;
using testing_support::TestItem;
using testing_support::TestOwner;

class InventoryBaseTest : public testing_support::ItemSampleFixture
{
protected:
    void SetUp() override
    {
        ItemSampleFixture::SetUp();
        owner.inventory = &inventory;
        owner.hasStats = true;
        owner.stats.set(CharacterStat::Level, 10);
        inventory.setOwner(&owner);
        // The sizes an owner gives the groups no container opens.
        inventory.setGroupSize(InventoryGroupIndex::Main, 40);
        inventory.setGroupSize(InventoryGroupIndex::Equipment, 35);
        for (int32_t g : {int32_t(InventoryGroupIndex::Stash), int32_t(InventoryGroupIndex::Loot),
                          int32_t(InventoryGroupIndex::House), int32_t(InventoryGroupIndex::Crafting),
                          int32_t(SharedStashGroup::Container)})
            inventory.setGroupSize(g, 8);
    }

    // Puts a new item of the definition at a place, as the game does, and returns it.
    TestItem* put(const char* name, int32_t group, int32_t place)
    {
        TestItem* item = makeItem(name, ++seeds).release();
        inventory.addItem(group, place, item, 0, false);
        return item;
    }

    TestInventory inventory;
    TestOwner owner;
    int32_t seeds = 100;
};
}

TEST_F(InventoryBaseTest, PlacingTellsTheOwnerAndGivesTheItemItsPlace)
{
    TestItem* first = put("Plating", InventoryGroupIndex::House, 2);
    EXPECT_EQ(owner.notices, (std::vector<Notice>{{'r', 24, 2, nullptr}, {'a', 24, 2, first}}));
    EXPECT_EQ(first->groupIndex, InventoryGroupIndex::House);
    EXPECT_EQ(first->slotIndex, 2);
    EXPECT_EQ(first->owner.get(), &owner);

    // Silent placing changes the place alone; the same item again, or a place outside, nothing.
    owner.notices.clear();
    TestItem* second = makeItem("Plating", 1).release();
    inventory.placeItem(3, InventoryGroupIndex::House, second, 0, true);
    inventory.placeItem(3, InventoryGroupIndex::House, second, 0, false);
    inventory.placeItem(8, InventoryGroupIndex::House, first, 0, false);
    EXPECT_TRUE(owner.notices.empty());
    EXPECT_EQ(second->groupIndex, ItemBase::NoGroup);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::House, 3), second);

    EXPECT_EQ(inventory.countItems(InventoryGroupIndex::House), 2);
    EXPECT_EQ(inventory.findItem(second).group, InventoryGroupIndex::House);
    EXPECT_EQ(inventory.findItem(second).place, 3);
    EXPECT_EQ(inventory.findItem(nullptr).place, -1);
    EXPECT_EQ(inventory.findItemByDefinition(entry("Plating")).place, 2);
    EXPECT_EQ(inventory.findItemByDefinition(entry("Blade")).place, -1);

    inventory.removeItem(2, InventoryGroupIndex::House);
    EXPECT_EQ(owner.notices.back(), (Notice{'a', 24, 2, nullptr}));
    delete first; // removed items are the caller's
    inventory.deleteItemAt(InventoryGroupIndex::House, 3);
    EXPECT_EQ(inventory.countItems(InventoryGroupIndex::House), 0);
}

TEST_F(InventoryBaseTest, BagsInContainerPlacesSizeTheirGroups)
{
    TestItem* pod = put("Pod", InventoryGroupIndex::Main, 2);
    EXPECT_EQ(inventory.getGroupSize(InventoryGroupIndex::Bag3), 4);
    EXPECT_EQ(inventory.getContainerOfGroup(InventoryGroupIndex::Bag3), pod);
    // A bag's group keeps the bag's size whatever it is told.
    inventory.setGroupSize(InventoryGroupIndex::Bag3, 9);
    EXPECT_EQ(inventory.getGroupSize(InventoryGroupIndex::Bag3), 4);
    inventory.removeItem(2, InventoryGroupIndex::Main);
    EXPECT_EQ(inventory.getGroupSize(InventoryGroupIndex::Bag3), 0);
    delete pod;

    put("Hold", InventoryGroupIndex::Stash, 7);
    put("Pod", SharedStashGroup::Container, 0);
    EXPECT_EQ(inventory.getGroupSize(InventoryGroupIndex::StashBag8), 8);
    EXPECT_EQ(inventory.getGroupSize(SharedStashGroup::FirstBag), 4);

    // Loot bags follow the loot window's containers only while it shows another object's items.
    TestItem* loot = makeItem("Pod", 5).release();
    inventory.addItem(InventoryGroupIndex::Loot, 1, loot, 0, false);
    EXPECT_EQ(inventory.getGroupSize(InventoryGroupIndex::LootBag2), 0);
    inventory.setLootShowsForeignItems(true);
    inventory.resizeContainerGroups();
    EXPECT_EQ(inventory.getGroupSize(InventoryGroupIndex::LootBag2), 4);
    inventory.setLootShowsForeignItems(false); // so that the inventory deletes the bag
}

TEST_F(InventoryBaseTest, TheBackpackFallsThroughItsBags)
{
    for (int32_t place = 0; place < 4; ++place)
        put("Pod", InventoryGroupIndex::Main, place);
    for (int32_t place = 0; place < 4; ++place)
        put("Plating", InventoryGroupIndex::Bag1, place);
    put("Plating", InventoryGroupIndex::Bag2, 0);

    TestItem* item = makeItem("Plating", 1).release();
    EXPECT_EQ(inventory.addToBackpack(item, InventoryGroupIndex::Bag1, 0, 0, 1), 0);
    EXPECT_EQ(inventory.findItem(item).group, InventoryGroupIndex::Bag2);
    EXPECT_EQ(inventory.findItem(item).place, 1);

    // Bag4 is the last: a full Bag4 tries nothing else.
    for (int32_t place = 0; place < 4; ++place)
        put("Plating", InventoryGroupIndex::Bag4, place);
    TestItem* homeless = makeItem("Plating", 2).release();
    EXPECT_EQ(inventory.addToBackpack(homeless, InventoryGroupIndex::Bag4, 0, 0, 1), 1);
    // A range of places beyond the group's end puts nothing anywhere.
    EXPECT_EQ(inventory.addToFreePlace(10, 2, InventoryGroupIndex::Bag4, homeless, 0), 1);
    EXPECT_EQ(inventory.findItem(homeless).place, -1);
    // Items without a definition are not put away.
    TestItem empty;
    EXPECT_EQ(inventory.addToBackpack(&empty, InventoryGroupIndex::Bag3, 0, 0, 1), 1);
    EXPECT_EQ(inventory.addToBackpack(nullptr, InventoryGroupIndex::Bag3, 0, 0, 1), 1);
    delete homeless;
}

TEST_F(InventoryBaseTest, StacksFillUpToTheirMaximum)
{
    put("Pod", InventoryGroupIndex::Main, 0);
    put("Pod", InventoryGroupIndex::Main, 1);
    TestItem* five = put("Cell", InventoryGroupIndex::Bag1, 0);
    five->setStackCount(5);
    TestItem* three = put("Cell", InventoryGroupIndex::Bag2, 3);
    three->setStackCount(3);

    auto seven = makeItem("Cell", 1);
    seven->setStackCount(7);
    EXPECT_FALSE(inventory.getGroup(InventoryGroupIndex::Bag1)->mergeStack(seven.get()));
    EXPECT_EQ(five->stackCount, 10);
    EXPECT_EQ(seven->stackCount, 2);
    EXPECT_TRUE(inventory.stackIntoBackpack(seven.get(), InventoryGroupIndex::Bag1)) << "the rest goes onto Bag2's";
    EXPECT_EQ(three->stackCount, 5);
    EXPECT_EQ(seven->stackCount, 0);

    // Swapping a stack onto an unfilled stack of its kind merges; a used-up source is deleted.
    TestItem* rest = put("Cell", InventoryGroupIndex::Bag2, 0);
    rest->setStackCount(4);
    EXPECT_TRUE(inventory.swapItems(3, InventoryGroupIndex::Bag2, 0, InventoryGroupIndex::Bag2));
    EXPECT_EQ(three->stackCount, 9);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag2, 0), nullptr);
}

TEST_F(InventoryBaseTest, BoundItemsStayWithTheShip)
{
    auto crate = makeItem("Crate", 1);
    struct Case
    {
        int32_t group;
        bool placed;
    };
    const Case cases[] = {
        {InventoryGroupIndex::Main, false}, // a bag place
        {InventoryGroupIndex::Bag2, true},
        {InventoryGroupIndex::House, true},
        {InventoryGroupIndex::Stash, false},
        {InventoryGroupIndex::StashBag3, false},
        {InventoryGroupIndex::Loot, false},
        {InventoryGroupIndex::Crafting, false},
        {SharedStashGroup::Container, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inventory.canPlace(0, crate.get(), c.group), c.placed) << c.group;
    EXPECT_TRUE(inventory.canPlace(0, nullptr, InventoryGroupIndex::Stash)) << "an empty place may be left";
    auto plating = makeItem("Plating", 2);
    EXPECT_TRUE(inventory.canPlace(0, plating.get(), InventoryGroupIndex::Stash));
    // A second item of an exclusive group does not go on.
    TestItem* worn = put("Plating", InventoryGroupIndex::Equipment, 1);
    worn->exclusiveItemGroup = 4;
    plating->exclusiveItemGroup = 4;
    EXPECT_FALSE(inventory.canPlace(2, plating.get(), InventoryGroupIndex::Equipment));
    EXPECT_TRUE(inventory.canPlace(2, plating.get(), InventoryGroupIndex::Bag1));
}

TEST_F(InventoryBaseTest, ASwapThatOneSideRefusesLeavesEverything)
{
    put("Pod", InventoryGroupIndex::Main, 0);
    TestItem* heavy = put("Plating", InventoryGroupIndex::Equipment, 5);
    TestItem* blade = put("Blade", InventoryGroupIndex::Bag1, 1);
    owner.notices.clear();
    // The blade cannot take a heavy place.
    EXPECT_FALSE(inventory.swapItems(5, InventoryGroupIndex::Bag1, 1, InventoryGroupIndex::Equipment));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Equipment, 5), heavy);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag1, 1), blade);
    EXPECT_TRUE(owner.notices.empty());
    // A place that does not exist refuses too, and nothing is lost.
    EXPECT_FALSE(inventory.swapItems(-1, InventoryGroupIndex::Bag1, 1, InventoryGroupIndex::Equipment));
    EXPECT_FALSE(inventory.swapItems(4, InventoryGroupIndex::Bag1, 1, InventoryGroupIndex::Bag1));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag1, 1), blade);

    // Two heavy components trade places, each with its notices, the target first.
    TestItem* spare = put("Plating", InventoryGroupIndex::Bag1, 2);
    owner.notices.clear();
    EXPECT_TRUE(inventory.swapItems(5, InventoryGroupIndex::Bag1, 2, InventoryGroupIndex::Equipment));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Equipment, 5), spare);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag1, 2), heavy);
    EXPECT_EQ(owner.notices, (std::vector<Notice>{{'r', 1, 5, heavy}, {'a', 1, 5, spare}, {'r', 2, 2, spare},
                                                  {'a', 2, 2, heavy}}));
    EXPECT_EQ(heavy->groupIndex, InventoryGroupIndex::Bag1);
}

TEST_F(InventoryBaseTest, DroppingOnABagPutsTheItemInside)
{
    put("Pod", InventoryGroupIndex::Main, 1);
    TestItem* loose = put("Plating", InventoryGroupIndex::House, 0);
    EXPECT_TRUE(inventory.swapItems(1, InventoryGroupIndex::House, 0, InventoryGroupIndex::Main));
    EXPECT_EQ(inventory.findItem(loose).group, InventoryGroupIndex::Bag2);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::House, 0), nullptr);

    // A full bag: still true, and the item stays where it was.
    for (int32_t place = 1; place < 4; ++place)
        put("Plating", InventoryGroupIndex::Bag2, place);
    TestItem* another = put("Plating", InventoryGroupIndex::House, 3);
    EXPECT_TRUE(inventory.swapItems(1, InventoryGroupIndex::House, 3, InventoryGroupIndex::Main));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::House, 3), another);
}

// A bag still holding items cannot leave its container place, nor be swapped for a smaller one;
// a larger bag takes its place and its items.
TEST_F(InventoryBaseTest, ABagHoldingItemsKeepsThem)
{
    TestItem* pod = put("Pod", InventoryGroupIndex::Main, 0);
    TestItem* cargo = put("Plating", InventoryGroupIndex::Bag1, 3);
    TestItem* hold = put("Hold", InventoryGroupIndex::House, 0);
    TestItem* small = put("Pod", InventoryGroupIndex::House, 1);

    EXPECT_FALSE(inventory.moveToGroup(pod, InventoryGroupIndex::House, 0));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Main, 0), pod);
    small->size = 2;
    EXPECT_FALSE(inventory.swapItems(1, InventoryGroupIndex::Main, 0, InventoryGroupIndex::House));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Main, 0), pod);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag1, 3), cargo);

    EXPECT_TRUE(inventory.swapItems(0, InventoryGroupIndex::Main, 0, InventoryGroupIndex::House));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Main, 0), hold);
    EXPECT_EQ(inventory.getGroupSize(InventoryGroupIndex::Bag1), 8);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag1, 3), cargo);

    // Emptied, a bag may go; but never into the group it opens.
    inventory.moveToGroup(cargo, InventoryGroupIndex::House, 0);
    EXPECT_FALSE(inventory.moveToGroup(hold, InventoryGroupIndex::Bag1, 0));
    EXPECT_TRUE(inventory.moveToGroup(hold, InventoryGroupIndex::House, 0));
    EXPECT_EQ(inventory.getGroupSize(InventoryGroupIndex::Bag1), 0);
    // Should a raw removal take a bag away anyway, its group keeps the items it holds.
    TestItem* other = put("Pod", InventoryGroupIndex::Main, 1);
    TestItem* kept = put("Plating", InventoryGroupIndex::Bag2, 2);
    inventory.removeItem(1, InventoryGroupIndex::Main);
    EXPECT_EQ(inventory.getGroupSize(InventoryGroupIndex::Bag2), 3);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag2, 2), kept);
    delete other;
}

TEST_F(InventoryBaseTest, MovingIntoTheEquipment)
{
    put("Pod", InventoryGroupIndex::Main, 0);
    TestItem* heavy = put("Plating", InventoryGroupIndex::Bag1, 0);
    // A free heavy place takes it.
    EXPECT_TRUE(inventory.moveToGroup(heavy, InventoryGroupIndex::Equipment, 1));
    EXPECT_EQ(inventory.findItem(heavy).group, InventoryGroupIndex::Equipment);
    EXPECT_EQ(inventory.findItem(heavy).place, 0);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag1, 0), nullptr);

    // With every heavy place taken, the owner's choice of place is swapped into.
    for (int32_t place = 1; place <= 9; ++place)
        put("Plating", InventoryGroupIndex::Equipment, place);
    put("Plating", InventoryGroupIndex::Equipment, 30);
    TestItem* upgrade = put("Plating", InventoryGroupIndex::Bag1, 2);
    EXPECT_FALSE(inventory.moveToGroup(upgrade, InventoryGroupIndex::Equipment, 1)) << "no choice of place";
    owner.equipSlot = 0;
    EXPECT_TRUE(inventory.moveToGroup(upgrade, InventoryGroupIndex::Equipment, 1));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Equipment, 0), upgrade);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag1, 2), heavy);

    // A hand weapon goes where the owner says, and a heavy place does not take it.
    TestItem* blade = put("Blade", InventoryGroupIndex::Bag1, 3);
    EXPECT_FALSE(inventory.moveToGroup(blade, InventoryGroupIndex::Equipment, 1));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag1, 3), blade);
    // Elsewhere the first free place of the group.
    EXPECT_TRUE(inventory.moveToGroup(blade, InventoryGroupIndex::House, 0));
    EXPECT_EQ(inventory.findItem(blade).group, InventoryGroupIndex::House);
}

// No type up to Ranged has a fixed place of its own (HandEither's Hold and every other type's -1
// alike): a helm goes to the place the owner's findEquipSlot names, and nowhere without one. No
// place of a ship's equipment is of the Head slot type, so the named place takes a helm only onto
// a stack of helms lying there.
TEST_F(InventoryBaseTest, ATypeWithoutAFixedPlaceGoesWhereTheOwnerSays)
{
    put("Pod", InventoryGroupIndex::Main, 0);
    TestItem* worn = put("Helm", InventoryGroupIndex::Equipment, 7);
    TestItem* helm = put("Helm", InventoryGroupIndex::Bag1, 0);

    owner.equipSlot = EquipedLocation::Hold;
    EXPECT_FALSE(inventory.moveToGroup(helm, InventoryGroupIndex::Equipment, 1)) << "no place named";
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag1, 0), helm);
    owner.equipSlot = 8;
    EXPECT_FALSE(inventory.moveToGroup(helm, InventoryGroupIndex::Equipment, 1)) << "a heavy place refuses a helm";
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag1, 0), helm);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Equipment, 8), nullptr);

    owner.equipSlot = 7;
    EXPECT_TRUE(inventory.moveToGroup(helm, InventoryGroupIndex::Equipment, 1));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Equipment, 7), worn);
    EXPECT_EQ(worn->stackCount, 2);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndex::Bag1, 0), nullptr) << "the moved helm joined the stack";
}

TEST_F(InventoryBaseTest, CopiesAndDestructionRespectOwnership)
{
    put("Pod", InventoryGroupIndex::Main, 0);
    TestItem* cargo = put("Blade", InventoryGroupIndex::Bag1, 2);
    cargo->durability = 7;
    put("Cell", InventoryGroupIndex::House, 5)->setStackCount(6);

    TestInventory copy;
    TestOwner copyOwner;
    copy.setOwner(&copyOwner);
    copyOwner.hasStats = true;
    copy.setGroupSize(InventoryGroupIndex::House, 2); // smaller before the copy
    copy.placeItem(1, InventoryGroupIndex::House, makeItem("Plating", 3).release(), 0, true);
    copy.copyFrom(inventory);
    for (int32_t g = 0; g < InventoryBase::GroupCount; ++g)
        EXPECT_EQ(copy.getGroupSize(g), inventory.getGroupSize(g)) << g;
    const ItemBase* copied = copy.getItem(InventoryGroupIndex::Bag1, 2);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, cargo);
    EXPECT_EQ(copied->getEntry(), entry("Blade"));
    EXPECT_EQ(copied->durability, 7);
    EXPECT_EQ(copied->owner.get(), &copyOwner);
    EXPECT_EQ(copy.getItem(InventoryGroupIndex::House, 5)->stackCount, 6);
    EXPECT_EQ(copy.getItem(InventoryGroupIndex::House, 1), nullptr);

    // Places that show another object's items are neither copied over nor deleted.
    auto chest = makeItem("Plating", 9);
    SafePointer watch(chest.get());
    {
        TestInventory player;
        player.setLootShowsForeignItems(true);
        player.setGroupSize(InventoryGroupIndex::Loot, 8);
        player.placeItem(0, InventoryGroupIndex::Loot, chest.get(), 0, true);
        player.copyGroupFrom(InventoryGroupIndex::Loot, inventory);
        EXPECT_EQ(player.getItem(InventoryGroupIndex::Loot, 0), chest.get());
    }
    EXPECT_EQ(watch.get(), chest.get()) << "the chest's item outlives the player's inventory";
}
