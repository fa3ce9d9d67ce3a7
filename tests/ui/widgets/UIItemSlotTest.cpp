// The item slot: its menu keys and their checks, where it finds its item, the left-click cascade,
// the drag through the UI system's drop protocol, buying, gambling, selling, dropping, force use
// and the item modes, each read from the commands queued for the server and the HUD messages.
#include "tests/ui/widgets/SlotFixture.h"

#include "core/Tokenizer.h"
#include "definitions/Hull.h"
#include "tests/core/CapturedLog.h"

#include <fstream>
#include <functional>
#include <sstream>

using namespace ui_testing;

namespace
{
class UIItemSlotTest : public SlotFixture
{
protected:
    // One slot parsed from its keys, in no menu.
    std::unique_ptr<UIItemSlot> parsed(const std::string& keys)
    {
        auto slot = std::make_unique<UIItemSlot>();
        const std::string block = "{ " + keys + " }";
        Tokenizer tokenizer(block);
        slot->parseBlock(tokenizer);
        return slot;
    }
    void holdShift(bool down)
    {
        if (down)
            input.onKeyDown(54);
        else
            input.onKeyUp(54);
    }
};

TEST_F(UIItemSlotTest, GroupsPlacesAndSlotTypesComeFromTheMenuKeys)
{
    struct Case
    {
        const char* keys;
        int32_t group;
        int32_t place;
        int32_t slotType;
    };
    const Case cases[] = {
        {"", 15, -1, ItemSlotType::General},
        {"inventorySlot Equipment Heavy1", 1, 1, ItemSlotType::Heavy},
        {"inventorySlot Equipment 9", 1, 9, ItemSlotType::Heavy},
        {"inventorySlot Equipment 30", 1, 30, ItemSlotType::Heavy},
        {"inventorySlot Equipment 10", 1, 10, ItemSlotType::Medium},
        {"inventorySlot Equipment Shield", 1, 31, ItemSlotType::Medium},
        {"inventorySlot Equipment 20", 1, 20, ItemSlotType::Light},
        {"inventorySlot Equipment 32", 1, 32, ItemSlotType::Light},
        {"inventorySlot Equipment 33", 1, 33, ItemSlotType::Light},
        {"inventorySlot Equipment 34", 1, 34, ItemSlotType::None},
        // The Equipment group's type is the place's whatever the key says.
        {"inventorySlot Equipment 2 itemSlotType Bag", 1, 2, ItemSlotType::Heavy},
        {"inventorySlot Main 3 itemSlotType Bag", 0, 3, ItemSlotType::Bag},
        {"INVENTORYSLOT bag1 -1", 2, -1, ItemSlotType::General},
        {"inventorySlot LootBag8 +4", 23, 4, ItemSlotType::General},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        const auto slot = parsed(c.keys);
        EXPECT_EQ(slot->inventoryGroup, c.group);
        EXPECT_EQ(slot->inventoryPlace, c.place);
        EXPECT_EQ(slot->getSlotType(), c.slotType);
    }
}

// The numbers index the inventory's groups: one outside them is refused where it is read, with the
// menu file and its line, and the slot shows nothing.
TEST_F(UIItemSlotTest, AGroupOrPlaceOutsideTheInventoryLeavesTheSlotEmpty)
{
    put(InventoryGroupIndex::Main, 0, ItemType::Other);
    for (const char* line : {"inventorySlot Equipment 35", "inventorySlot Main -2", "inventorySlot Stash 1024"})
    {
        SCOPED_TRACE(line);
        CapturedLog log;
        ui->loadMenuText("UI/Slots.mnu", std::string("name Slots\n\nItemSlot\n{\n\t") + line + "\n}\n", true);
        UIMenu* menu = ui->findMenu("Slots");
        ASSERT_NE(menu, nullptr);
        UIItemSlot* slot = itemSlot(menu, 0);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->inventoryPlace, -1);
        EXPECT_EQ(slot->getItem(), nullptr);
        EXPECT_TRUE(log.contains("UI/Slots.mnu line 5: bad inventory group or place")) << log.text();
    }
}

// The hold's and the ship's panels as the game bundles them: their places show the items of the
// player's own inventory (its mirror's), while the ship's entry in the entity table holds none.
TEST_F(UIItemSlotTest, TheBundledHoldAndShipPanelsShowThePlayersOwnItems)
{
    ASSERT_EQ(owner.getInventory(), nullptr);
    ASSERT_TRUE(database.loadSubDatabaseText("items.gdb", "Hold { Type Item }\nKit { Type Item }\nBeam { Type Item }\n",
                                             -1, DatabaseEntryType::None, -1));
    // Each item of its own kind, with its own icon.
    const auto named = [this](ItemClient* item, const char* kind, const char* icon) {
        item->setEntry(database.findEntry(kind));
        item->textureName = icon;
        return item;
    };
    ItemClient* bag = named(putBag(0, 16), "Hold", "Items/hold");
    ItemClient* kit = named(put(InventoryGroupIndex::Bag1, 5, ItemType::Potion, 3, 10), "Kit", "Items/kit");
    const int32_t mount = equipedLocationFromName("Medium1");
    ItemClient* beam = named(put(InventoryGroupIndex::Equipment, mount, ItemType::Medium), "Beam", "Items/beam");
    game.gameRunning = true;
    for (const char* file : {"Inventory.mnu", "Equipment.mnu"})
    {
        std::ifstream in(std::string(TE_SOURCE_DIR) + "/Assets/UI/" + file);
        std::ostringstream text;
        text << in.rdbuf();
        UIMenu* menu = addMenu(text.str());
        ASSERT_GT(menu->widgetCount(), 3u) << file;
        ui->setMenuVisible(menu->name, true);
    }
    ui->update(0.05f);
    struct Case
    {
        const char* menu;
        int32_t group;
        int32_t place;
        ItemClient* item;
    };
    const Case cases[] = {
        {"Inventory", InventoryGroupIndex::Main, 0, bag},
        {"Inventory", InventoryGroupIndex::Bag1, 5, kit},
        {"Equipment", InventoryGroupIndex::Equipment, mount, beam},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.item->textureName);
        UIItemSlot* slot = slotOf(ui->findMenu(c.menu), c.group, c.place);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getItem(), c.item);
        EXPECT_EQ(slot->textureName, c.item->textureName);
    }
    // An empty place keeps the plain slot.
    UIItemSlot* empty = slotOf(ui->findMenu("Inventory"), InventoryGroupIndex::Bag1, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getItem(), nullptr);
    EXPECT_NE(empty->textureName, "Items/kit");
}

// A ship's place follows the player's hull: a place the hull lacks is hidden, one it has stands
// where the hull lays it out.
TEST_F(UIItemSlotTest, ShipPlacesFollowThePlayersHull)
{
    ASSERT_TRUE(database.loadSubDatabaseText("hulls.gdb", "Scout { Type Hull SlotIndex 10 SlotPosition \"40 100\" }\n", -1,
                                             DatabaseEntryType::None, -1));
    Hull hull;
    hull.initFromDatabase(database.findEntry("Scout"));
    player.hullDefinition = &hull;
    UIMenu* menu = slotMenu("Ship", "ItemSlot { inventorySlot Equipment Medium1 useDataFromHull 1 position 5 5 size 32 32 }\n"
                                    "ItemSlot { inventorySlot Equipment Medium2 useDataFromHull 1 position 50 5 size 32 32 }\n");
    ui->update(0.05f);
    UIItemSlot* offered = slotOf(menu, InventoryGroupIndex::Equipment, EquipedLocation::Medium1);
    UIItemSlot* lacking = slotOf(menu, InventoryGroupIndex::Equipment, EquipedLocation::Medium2);
    ASSERT_TRUE(offered && lacking);
    EXPECT_TRUE(offered->visible);
    EXPECT_EQ(offered->position, (Vector2{40.0f, 100.0f}));
    EXPECT_FALSE(lacking->visible);
    player.hullDefinition = nullptr;
}

TEST_F(UIItemSlotTest, StashBagGroupsShowThePartnersBags)
{
    putBag(0, 4, InventoryGroupIndex::Stash);
    ItemClient* own = put(InventoryGroupIndex::StashBag1, 0, ItemType::Other);
    inventory.setGroupSize(SharedStashGroup::Container, 8);
    putBag(0, 4, SharedStashGroup::Container);
    ItemClient* shared = put(SharedStashGroup::FirstBag, 0, ItemType::Other);
    const auto slot = parsed("inventorySlot LootBag1 0");
    testing_support::TestOwner stash;
    player.partner = &stash;
    struct Case
    {
        const char* partner;
        bool sharedStash;
        const ItemBase* shown;
    };
    const Case cases[] = {
        {"", false, nullptr},          // no stash: nothing, though the player's StashBag1 holds an item
        {"Vendor", false, nullptr},    // a partner that is no stash
        {"PlayerStash", false, own},   // group - 9
        {"OtherStash", true, shared},  // a shared stash: group + 13
        {"OtherStash", false, nullptr}, // another stash: the client's other inventory (none here)
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.partner);
        player.partner = *c.partner ? &stash : nullptr;
        stash.setEntry(*c.partner ? database.findEntry(c.partner) : nullptr);
        stash.sharedStash = c.sharedStash;
        EXPECT_EQ(slot->getItem(), c.shown);
    }
}

TEST_F(UIItemSlotTest, BagPlacesOpenTheirGroups)
{
    EXPECT_EQ(parsed("inventorySlot Main 0")->getBagGroup(), InventoryGroupIndex::Bag1);
    EXPECT_EQ(parsed("inventorySlot Main 3")->getBagGroup(), InventoryGroupIndex::Bag4);
    EXPECT_EQ(parsed("inventorySlot Loot 7")->getBagGroup(), InventoryGroupIndex::LootBag8);
    EXPECT_EQ(parsed("inventorySlot Stash 0")->getBagGroup(), -1);
}

// The left click's steps in their order, each case read from what is queued and said.
TEST_F(UIItemSlotTest, TheLeftClickCascade)
{
    struct Case
    {
        const char* name;
        std::function<void(UIItemSlotTest&)> setUp; // items, target, modes
        const char* held;                           // keys of the held slot ("" none)
        const char* here;                           // keys of the clicked slot
        bool shift;
        std::vector<std::string> queued;
        std::vector<std::string> messages;
        bool heldAfter; // a slot is dragged after the click
    };
    const auto bag1Stack = [](UIItemSlotTest& t) {
        t.putBag(0, 8);
        t.put(InventoryGroupIndex::Bag1, 3, ItemType::Other, 12, 20);
    };
    const auto vendorStock = [](UIItemSlotTest& t) {
        t.put(InventoryGroupIndex::Loot, 2, ItemType::Other)->cachedValue = 50;
        t.target("Vendor");
    };
    const Case cases[] = {
        {"repair mode sends the repair and ends",
         [](UIItemSlotTest& t) {
             t.put(InventoryGroupIndex::Stash, 1, ItemType::Chest)->maxDurability = 0;
             t.game.setItemMode(ItemMode::Repair, true);
         },
         "", "inventorySlot Stash 1", false, {}, {"$$ItemDoesntNeedRepair$$"}, false},
        {"pay crew mode on an empty slot only ends",
         [](UIItemSlotTest& t) { t.game.setItemMode(ItemMode::PayCrew, true); }, "", "inventorySlot Stash 1", false,
         {}, {}, false},
        // The order is the item's to price: without a vendor to order from nothing is sent.
        {"custom order mode", [](UIItemSlotTest& t) {
             t.put(InventoryGroupIndex::Stash, 1, ItemType::Chest);
             t.game.setItemMode(ItemMode::CustomOrder, true);
         },
         "", "inventorySlot Stash 1", false, {}, {}, false},
        {"shift on a stack splits it", bag1Stack, "", "inventorySlot Bag1 3", true, {"splitItem 2 3"}, {}, false},
        {"shift on a vendor slot picks the stock up", vendorStock, "", "inventorySlot Loot 2 vendorSlot 1", true, {},
         {}, true},
        {"canMove off does nothing", bag1Stack, "", "inventorySlot Bag1 3 canMove 0", false, {}, {}, false},
        {"onlyDrop keeps the item", bag1Stack, "", "inventorySlot Bag1 3 onlyDrop 1", false, {}, {}, false},
        {"a pick-up", bag1Stack, "", "inventorySlot Bag1 3", false, {}, {}, true},
        {"an empty slot does nothing", nullptr, "", "inventorySlot Stash 4", false, {}, {}, false},
        {"held onto an empty place moves",
         [](UIItemSlotTest& t) { t.put(InventoryGroupIndex::Stash, 0, ItemType::Other); }, "inventorySlot Stash 0",
         "inventorySlot Stash 5", false, {"moveItem 6 0 6 5"}, {}, false},
        {"held onto its own place still moves",
         [](UIItemSlotTest& t) { t.put(InventoryGroupIndex::Stash, 0, ItemType::Other); }, "inventorySlot Stash 0",
         "inventorySlot Stash 0", false, {"moveItem 6 0 6 0"}, {}, false},
        {"player item onto the vendor sells",
         [](UIItemSlotTest& t) {
             t.put(InventoryGroupIndex::Stash, 0, ItemType::Other);
             t.target("Vendor");
             t.slotMenu("Buy-sell", "");
         },
         "inventorySlot Stash 0", "inventorySlot Loot 3 vendorSlot 1", false, {"sellItem 6 0 15 3"}, {}, false},
        {"vendor stock onto the player buys",
         [](UIItemSlotTest& t) {
             t.put(InventoryGroupIndex::Loot, 2, ItemType::Other)->cachedValue = 50;
             t.target("Vendor");
             t.player.stats[CharacterStat::Money] = 50;
         },
         "inventorySlot Loot 2 vendorSlot 1", "inventorySlot Stash 4", false, {"buyItem 15 2 6 4"}, {}, false},
        {"vendor stock too dear",
         [](UIItemSlotTest& t) {
             t.put(InventoryGroupIndex::Loot, 2, ItemType::Other)->cachedValue = 50;
             t.target("Vendor");
             t.player.stats[CharacterStat::Money] = 49;
         },
         "inventorySlot Loot 2 vendorSlot 1", "inventorySlot Stash 4", false, {}, {"$$CantAffordItem$$"}, false},
        {"a component of the wrong size names the place's type",
         [](UIItemSlotTest& t) { t.put(InventoryGroupIndex::Stash, 0, ItemType::Light); }, "inventorySlot Stash 0",
         "inventorySlot Equipment 2", false, {}, {"$$SlotCanOnlyHold$$ $$HeavyOnlyHold$$!"}, false},
        {"a no-drop item stays in the player's groups",
         [](UIItemSlotTest& t) {
             t.putBag(0, 8);
             t.put(InventoryGroupIndex::Bag1, 0, ItemType::Other)->noDrop = true;
         },
         "inventorySlot Bag1 0", "inventorySlot Stash 4", false, {}, {"$$ItemMustStayInInventory$$"}, false},
        {"a bag is never moved into itself",
         [](UIItemSlotTest& t) { t.putBag(0, 4); }, "inventorySlot Main 0 itemSlotType Bag", "inventorySlot Bag1 1",
         false, {}, {"$$CantMoveItemHere$$"}, false},
        {"a bag holding items is not picked up",
         [](UIItemSlotTest& t) {
             t.putBag(0, 4);
             t.put(InventoryGroupIndex::Bag1, 0, ItemType::Other);
         },
         "", "inventorySlot Main 0 itemSlotType Bag", false, {}, {"$$CantPickupBagsWithItems$$"}, false},
        {"an item held over a bag with room goes into it",
         [](UIItemSlotTest& t) {
             t.putBag(0, 4);
             t.put(InventoryGroupIndex::Bag1, 0, ItemType::Other);
             t.put(InventoryGroupIndex::Stash, 0, ItemType::Other);
         },
         "inventorySlot Stash 0", "inventorySlot Main 0 itemSlotType Bag", false, {"moveItem 6 0 0 0"}, {}, false},
        {"an item held over a full bag",
         [](UIItemSlotTest& t) {
             t.putBag(0, 1);
             t.put(InventoryGroupIndex::Bag1, 0, ItemType::Other);
             t.put(InventoryGroupIndex::Stash, 0, ItemType::Other);
         },
         "inventorySlot Stash 0", "inventorySlot Main 0 itemSlotType Bag", false, {}, {"$$BagIsFull$$"}, true},
        {"another covenant's loot",
         [](UIItemSlotTest& t) {
             t.put(InventoryGroupIndex::Loot, 0, ItemType::Other);
             t.target("Stranger");
         },
         "", "inventorySlot Loot 0", false, {}, {"$$CantTouchOtherCovenantItems$$"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int32_t group = 0; group < InventoryBase::GroupCount; ++group)
            for (int32_t place = 0; place < inventory.getGroupSize(group); ++place)
                inventory.deleteItemAt(group, place);
        inventory.resizeContainerGroups();
        clearQueued();
        game.messages.clear();
        game.itemModes = {};
        target("");
        ui->draggedWidget = nullptr;
        if (c.setUp)
            c.setUp(*this);
        const auto held = *c.held ? parsed(c.held) : nullptr;
        const auto here = parsed(c.here);
        if (held)
            ui->draggedWidget = held.get();
        holdShift(c.shift);
        here->click(0, true, 0, 0);
        holdShift(false);
        EXPECT_EQ(queued(), c.queued);
        EXPECT_EQ(game.messages, c.messages);
        EXPECT_EQ(ui->draggedWidget.get() != nullptr, c.heldAfter);
        EXPECT_FALSE(game.isItemMode(ItemMode::Repair) || game.isItemMode(ItemMode::PayCrew));
        ui->draggedWidget = nullptr;
    }
}

// Left click with right Shift on a stack in Bag1 place 3 queues only the split; the stack stays.
TEST_F(UIItemSlotTest, ShiftClickSplitsAStackWithoutPickingItUp)
{
    putBag(0, 8);
    put(InventoryGroupIndex::Bag1, 3, ItemType::Other, 12, 20);
    UIMenu* menu = slotMenu("Inventory", "ItemSlot { inventorySlot Bag1 3 position 100 100 size 32 32 }");
    input.onKeyDown(54);
    clickAt(110, 110);
    input.onKeyUp(54);
    EXPECT_EQ(queued(), std::vector<std::string>{"splitItem 2 3"});
    EXPECT_EQ(ui->draggedWidget.get(), nullptr);
    EXPECT_NE(slotOf(menu, InventoryGroupIndex::Bag1, 3)->getItem(), nullptr);
}

// An item held from group 2 place 0 and dropped on the empty group 2 place 5: the move, and the
// item's drop sound.
TEST_F(UIItemSlotTest, ADragEndsInAMoveWithTheDropSound)
{
    putBag(0, 8);
    put(InventoryGroupIndex::Bag1, 0, ItemType::Other);
    UIMenu* menu = slotMenu("Inventory", "ItemSlot { inventorySlot Bag1 0 position 100 100 size 32 32 }\n"
                                         "ItemSlot { inventorySlot Bag1 5 position 200 100 size 32 32 }");
    clickAt(110, 110);
    EXPECT_EQ(ui->draggedWidget.get(), slotOf(menu, InventoryGroupIndex::Bag1, 0));
    EXPECT_TRUE(queued().empty());
    clickAt(210, 110);
    EXPECT_EQ(queued(), std::vector<std::string>{"moveItem 2 0 2 5"});
    EXPECT_EQ(ui->draggedWidget.get(), nullptr);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"Sounds/drop.wav"});
}

// Over the world (no menu under the pointer) the held item goes to the ground, unless it may not.
TEST_F(UIItemSlotTest, ADragLetGoOverTheWorldDropsTheItem)
{
    put(InventoryGroupIndex::Stash, 0, ItemType::Other);
    ItemClient* kept = put(InventoryGroupIndex::Stash, 1, ItemType::Other);
    kept->noDrop = true;
    UIMenu* menu = slotMenu("Stash", "ItemSlot { inventorySlot Stash 0 position 100 100 size 32 32 }\n"
                                     "ItemSlot { inventorySlot Stash 1 position 140 100 size 32 32 }");
    clickAt(110, 110);
    clickAt(400, 400);
    EXPECT_EQ(queued(), std::vector<std::string>{"dropItem 6 0"});
    clickAt(150, 110);
    ASSERT_EQ(ui->draggedWidget.get(), slotOf(menu, InventoryGroupIndex::Stash, 1));
    clickAt(400, 400);
    EXPECT_EQ(queued().size(), 1u);
    EXPECT_EQ(game.messages, std::vector<std::string>{"$$CantDropItem$$"});
    EXPECT_EQ(ui->draggedWidget.get(), nullptr);
}

// A force-usable item let go over an entity is handed to it.
TEST_F(UIItemSlotTest, AForceUsableItemGoesToTheEntityUnderThePointer)
{
    put(InventoryGroupIndex::Stash, 0, ItemType::Other)->canForceUse = true;
    slotMenu("Stash", "ItemSlot { inventorySlot Stash 0 position 100 100 size 32 32 }");
    target("Stranger");
    targetEntity.entityNumber = 77;
    clickAt(110, 110);
    clickAt(400, 400);
    EXPECT_EQ(queued(), std::vector<std::string>{"forceUse 77 6 0"});
}

TEST_F(UIItemSlotTest, RightClicksBuyGambleAndOpenBags)
{
    ItemClient* offer = put(InventoryGroupIndex::Loot, 2, ItemType::Other);
    offer->cachedValue = 10;
    player.stats[CharacterStat::Money] = 1000;
    target("Vendor");
    const auto vendor = parsed("inventorySlot Loot 2 vendorSlot 1");
    vendor->click(1, true, 0, 0);
    EXPECT_EQ(queued(), std::vector<std::string>{"buyItem 15 2 37 -1"});

    clearQueued();
    run("GamblingMode 1");
    vendor->click(1, true, 0, 0);
    EXPECT_EQ(queued(), std::vector<std::string>{"gambleItem 15 2 37 -1"});

    // An item that takes no modifiers is never gambled on.
    clearQueued();
    offer->modifiersAllowed = false;
    vendor->click(1, true, 0, 0);
    vendor->click(0, true, 0, 0);
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(game.messages.empty());

    // A bag place opens or closes its bag's window.
    putBag(1, 4);
    slotMenu("bag1", "");
    ui->setMenuVisible("bag1", false);
    parsed("inventorySlot Main 1 itemSlotType Bag")->click(1, true, 0, 0);
    EXPECT_TRUE(ui->isMenuShown("bag1"));
}

TEST_F(UIItemSlotTest, SellingFollowsTheVendorsKind)
{
    struct Case
    {
        const char* vendor;
        bool noDrop;
        const char* result; // a queued line or a message
    };
    const Case cases[] = {
        {"Vendor", false, "sellItem 6 0 15 -1"},
        {"Vendor", true, "$$CantSellItem$$"},
        {"GuardVendor", false, "$$CanOnlySellItemsToVendor$$"},
        {"Stranger", false, ""},
    };
    slotMenu("Buy-sell", "");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.vendor) + (c.noDrop ? " no drop" : ""));
        inventory.deleteItemAt(InventoryGroupIndex::Stash, 0);
        ItemClient* item = put(InventoryGroupIndex::Stash, 0, ItemType::Other);
        item->noDrop = c.noDrop;
        target(c.vendor);
        clearQueued();
        game.messages.clear();
        parsed("inventorySlot Stash 0")->sellItem(InventoryGroupIndex::Loot, -1);
        const std::vector<std::string> said = c.result[0] == '$' ? std::vector<std::string>{c.result}
                                                                   : std::vector<std::string>{};
        const std::vector<std::string> sent = *c.result && c.result[0] != '$' ? std::vector<std::string>{c.result}
                                                                               : std::vector<std::string>{};
        EXPECT_EQ(queued(), sent);
        EXPECT_EQ(game.messages, said);
    }
    // Without the buy-sell window shown nothing is sold.
    ui->setMenuVisible("Buy-sell", false);
    target("Vendor");
    clearQueued();
    parsed("inventorySlot Stash 0")->sellItem(InventoryGroupIndex::Loot, -1);
    EXPECT_TRUE(queued().empty());
}

// The modes that stay on keep working click after click; the repair and pay modes end with
// theirs, also on an empty place.
TEST_F(UIItemSlotTest, ItemModesStayOnOrEndAfterTheirClick)
{
    put(InventoryGroupIndex::Stash, 1, ItemType::Chest);
    const auto slot = parsed("inventorySlot Stash 1");
    const auto empty = parsed("inventorySlot Stash 2");
    // The item prices each service (a chest's power load costs nothing to reduce, so nothing is
    // sent); the mode stays on through both clicks.
    run("ReduceItemPowerLoadMode 1");
    slot->click(0, true, 0, 0);
    slot->click(0, true, 0, 0);
    EXPECT_TRUE(game.isItemMode(ItemMode::ReducePowerLoad));
    EXPECT_TRUE(queued().empty());
    run("ReduceItemPowerLoadMode 0");
    run("PayCrewMode 1");
    empty->click(0, true, 0, 0);
    EXPECT_FALSE(game.isItemMode(ItemMode::PayCrew));
    EXPECT_TRUE(queued().empty());
    // Switching a mode on ends a drag.
    ui->draggedWidget = slot.get();
    run("EnhanceItemMode 1");
    EXPECT_EQ(ui->draggedWidget.get(), nullptr);
}

TEST_F(UIItemSlotTest, UsingAnItemFromItsSlot)
{
    ItemClient* tome = put(InventoryGroupIndex::Stash, 0, ItemType::Tome);
    tome->textFile = "Texts/tome.txt";
    slotMenu("Story", "");
    ui->setMenuVisible("Story", false);
    parsed("inventorySlot Stash 0")->click(1, true, 0, 0);
    EXPECT_EQ(ui->storyText, "Texts/tome.txt");
    EXPECT_TRUE(ui->isMenuShown("Story"));

    put(InventoryGroupIndex::Stash, 1, ItemType::Other)->canBeThrown = true;
    parsed("inventorySlot Stash 1")->click(1, true, 0, 0);
    EXPECT_TRUE(game.throwItemMode);
    EXPECT_EQ(game.throwGroup, InventoryGroupIndex::Stash);
    EXPECT_EQ(game.throwPlace, 1);
    // Escape ends the aiming.
    ui->handleKey(1, true, false);
    EXPECT_FALSE(game.throwItemMode);
    EXPECT_TRUE(queued().empty());
}

// A quick-use slot bound to an item follows it (or another of its kind) when it moves.
TEST_F(UIItemSlotTest, ABoundSlotFollowsItsItem)
{
    ASSERT_TRUE(database.loadSubDatabaseText("items.gdb", "Cell { Type Item MaxStack 5 }\n", -1,
                                             DatabaseEntryType::None, -1));
    DatabaseEntry* cell = database.findEntry("Cell");
    putBag(0, 8);
    ItemClient* item = put(InventoryGroupIndex::Bag1, 2, ItemType::Potion);
    item->setEntry(cell);
    const auto slot = parsed("inventorySlot Bag1 2");
    slot->setSlotContents(InventoryGroupIndex::Bag1, 2);
    EXPECT_TRUE(slot->isStackable());
    inventory.removeItem(2, InventoryGroupIndex::Bag1);
    inventory.addItem(InventoryGroupIndex::Bag1, 6, item, 0, true);
    EXPECT_FALSE(slot->validateContents(false));
    EXPECT_TRUE(slot->validateContents(true));
    EXPECT_EQ(slot->inventoryPlace, 6);
    inventory.deleteItemAt(InventoryGroupIndex::Bag1, 6);
    EXPECT_FALSE(slot->validateContents(true));
}
}

namespace
{
// An empty slot draws its empty texture and its foreground, one unit larger on every side, and
// nothing else; without a local player the overlays after the sweep are left out.
TEST_F(UIItemSlotTest, AnEmptySlotDrawsOnlyItsForeground)
{
    UIMenu* menu = slotMenu("Inventory", "ItemSlot { inventorySlot Stash 4 position 100 100 size 32 32 "
                                         "texture Textures/UI/itemSlot foregroundTexture Textures/outline }");
    UIItemSlot* slot = slotOf(menu, InventoryGroupIndex::Stash, 4);
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(slot->foregroundTexture.isSet());
    while (g_resourceSystem->loadNext())
    {
    }
    graphics->clearRecord();
    slot->draw();
    ASSERT_EQ(graphics->images.size(), 2u);
    EXPECT_EQ(graphics->images[0].shader, slot->texture.index());
    const auto& foreground = graphics->images[1];
    EXPECT_EQ(foreground.shader, slot->foregroundTexture.index());
    EXPECT_EQ(foreground.x0, 99.0f);
    EXPECT_EQ(foreground.y0, 99.0f);
    EXPECT_EQ(foreground.x1, 133.0f);
    EXPECT_EQ(foreground.y1, 133.0f);

    slotClient.localPlayer = nullptr;
    graphics->clearRecord();
    slot->draw();
    EXPECT_EQ(graphics->images.size(), 1u);
}
}
