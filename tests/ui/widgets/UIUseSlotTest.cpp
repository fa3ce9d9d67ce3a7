// The quick-use bar: binding an item by dropping it, using the stack to its last, the red ran-out
// place that comes back when another of its kind turns up (never on place 0), dragging a binding
// to another place, "clearSlot", a vanished single item, the rebuild from the player's record,
// the repeat while the hot key is held, and the tooltips.
#include "tests/ui/widgets/SlotFixture.h"

#include "ui/widgets/UIUseSlot.h"

using namespace ui_testing;

namespace
{
// An item whose right-click use the test counts and can make fail.
class CountingItem : public ItemClient
{
public:
    bool hasRightClickAction() const override { return true; }
    bool useFromSlot(int32_t, int32_t, int32_t) override
    {
        ++uses;
        return !fail;
    }
    int uses = 0;
    bool fail = false;
};

class UIUseSlotTest : public SlotFixture
{
protected:
    UIUseSlotTest()
    {
        EXPECT_TRUE(database.loadSubDatabaseText("items.gdb",
                                                 "Potion { Type Item MaxStack 5 TextureName Items/potion }\n"
                                                 "Blade { Type Item TextureName Items/blade }\n",
                                                 -1, DatabaseEntryType::None, -1));
        g_database = &database;
        potion = database.findEntry("Potion");
        blade = database.findEntry("Blade");
        // The backpack's place 1 and four bar places, 40 units apart from x 100.
        menu = slotMenu("QuickUse", "ItemSlot { inventorySlot Main 1 position 20 20 size 32 32 }\n"
                                    "UseSlot { index 0 position 100 400 size 32 32 }\n"
                                    "UseSlot { index 3 position 140 400 size 32 32 }\n"
                                    "UseSlot { index 4 position 180 400 size 32 32 }\n"
                                    "UseSlot { index 5 position 220 400 size 32 32 }\n");
    }
    ~UIUseSlotTest() override { g_database = nullptr; }

    UIUseSlot* place(int32_t index)
    {
        for (size_t i = 0; i < menu->widgetCount(); ++i)
            if (auto* slot = dynamic_cast<UIUseSlot*>(menu->getWidget(i)); slot && slot->index == index)
                return slot;
        return nullptr;
    }
    // A potion stack in the backpack.
    ItemClient* potionAt(int32_t place, int32_t count = 1)
    {
        ItemClient* item = put(InventoryGroupIndex::Main, place, ItemType::Potion, count, 5);
        item->setEntry(potion);
        return item;
    }
    // Picks the backpack's place 1 up and lets it go on a bar place.
    void dropOn(int32_t index)
    {
        ui->draggedWidget = slotOf(menu, InventoryGroupIndex::Main, 1);
        clickAt(xOf(index), 416);
    }
    int32_t xOf(int32_t index) const { return 100 + 40 * (index == 0 ? 0 : index - 2) + 16; }
    void frame(float seconds = 0.0f) { ui->update(seconds); }

    UIMenu* menu = nullptr;
    DatabaseEntry* potion = nullptr;
    DatabaseEntry* blade = nullptr;
};

TEST_F(UIUseSlotTest, APotionBindingRunsOutAndComesBack)
{
    inventory.setGroupSize(InventoryGroupIndex::Main, 8);
    potionAt(1);
    dropOn(4);
    EXPECT_EQ(ui->draggedWidget.get(), nullptr);
    EXPECT_NE(inventory.getItem(InventoryGroupIndex::Main, 1), nullptr); // the item stays where it was
    const UseSlotBinding bound{0, InventoryGroupIndex::Main, 1, potion->id(), 0};
    EXPECT_EQ(player.getUseSlotBinding(4), bound);
    UIUseSlot* four = place(4);
    ASSERT_NE(four->getCopy(), nullptr);
    EXPECT_FALSE(four->isRanOut());

    // The server used the last potion up: the place keeps the kind with place -1, drawn red.
    inventory.deleteItemAt(InventoryGroupIndex::Main, 1);
    frame();
    EXPECT_TRUE(four->isRanOut());
    EXPECT_EQ(player.getUseSlotBinding(4), (UseSlotBinding{0, InventoryGroupIndex::Main, -1, potion->id(), 0}));
    std::string text, second;
    EXPECT_TRUE(four->getHighlightText(0, 0, text, second));
    EXPECT_EQ(text.rfind("^c001$$RanOutOfThisItem$$^c145", 0), 0u) << text;
    EXPECT_NE(text.find("\n\n$$ToRemoveFromSlotPressDelete$$"), std::string::npos);
    graphics->clearRecord();
    four->draw();
    ASSERT_FALSE(graphics->images.empty());
    const RecordingGraphics::Image& tint = graphics->images.back();
    EXPECT_EQ(tint.shader, g_graphicsSystem->getCommonTexture(CommonWhite)->index());
    EXPECT_EQ(tint.color, slotPaletteColor(SlotColor::Red));
    EXPECT_FLOAT_EQ(tint.alpha, 0.5f);

    // Another potion turns up in the backpack: the place follows it.
    potionAt(6);
    frame();
    EXPECT_FALSE(four->isRanOut());
    EXPECT_EQ(four->getCopy()->getSlotContents().second, 6);
}

TEST_F(UIUseSlotTest, PlaceZeroNeverSearches)
{
    inventory.setGroupSize(InventoryGroupIndex::Main, 8);
    potionAt(1);
    dropOn(0);
    UIUseSlot* zero = place(0);
    ASSERT_NE(zero->getCopy(), nullptr);
    inventory.deleteItemAt(InventoryGroupIndex::Main, 1);
    frame();
    EXPECT_TRUE(zero->isRanOut());
    potionAt(6);
    frame();
    frame();
    EXPECT_TRUE(zero->isRanOut());
}

TEST_F(UIUseSlotTest, BindingsMoveBetweenPlacesAndClear)
{
    potionAt(1);
    dropOn(3);
    const UseSlotBinding bound = player.getUseSlotBinding(3);
    // Nothing held: a press on a bound place picks the binding up, a press on another puts it there.
    clickAt(xOf(3), 416);
    EXPECT_EQ(ui->draggedWidget.get(), place(3));
    clickAt(xOf(5), 416);
    EXPECT_EQ(ui->draggedWidget.get(), nullptr);
    EXPECT_EQ(place(3)->getCopy(), nullptr);
    EXPECT_EQ(player.getUseSlotBinding(3), UseSlotBinding{});
    EXPECT_EQ(player.getUseSlotBinding(5), bound);
    // An empty place picked with nothing held stays as it is.
    clickAt(xOf(3), 416);
    EXPECT_EQ(ui->draggedWidget.get(), nullptr);

    // "clearSlot" on the place under the pointer.
    pointAt(xOf(5), 416);
    ui->refreshHoveredWidget();
    ASSERT_EQ(ui->hoveredWidget.get(), place(5));
    EXPECT_TRUE(run("clearSlot"));
    EXPECT_EQ(place(5)->getCopy(), nullptr);
    EXPECT_EQ(player.getUseSlotBinding(5), UseSlotBinding{});
    std::string text, second;
    EXPECT_TRUE(place(5)->getHighlightText(0, 0, text, second));
    EXPECT_EQ(text, "$$PutSkillsOrItemsHere$$");
}

// A single item that disappears empties the player's record, and the changed record rebuilds the
// bar at once, showing the place empty. A ran-out binding rebuilds with its icon.
TEST_F(UIUseSlotTest, ThePlayersRecordRebuildsTheBar)
{
    ItemClient* sword = put(InventoryGroupIndex::Main, 1, ItemType::Other);
    sword->setEntry(blade);
    dropOn(3);
    inventory.deleteItemAt(InventoryGroupIndex::Main, 1);
    frame();
    EXPECT_EQ(player.getUseSlotBinding(3), UseSlotBinding{});
    EXPECT_EQ(place(3)->getCopy(), nullptr);
    player.setUseSlotBinding(4, {0, InventoryGroupIndex::Main, -1, potion->id(), 0});
    ui->notifyPlayerChanged(false);
    EXPECT_EQ(place(3)->getCopy(), nullptr);
    ASSERT_NE(place(4)->getCopy(), nullptr);
    EXPECT_TRUE(place(4)->isRanOut());
    EXPECT_EQ(place(4)->getCopy()->textureName, "Items/potion");
    // The record ignores places outside the bar.
    player.setUseSlotBinding(-1, {1, 0, 0, 7, 0});
    player.setUseSlotBinding(PlayerClient::MaxUseSlots, {1, 0, 0, 7, 0});
    EXPECT_EQ(player.useSlotBindings.size(), 5u);
}

// A weapon bound to a place is used every frame while its hot key is held, until the key goes up
// or a use fails.
TEST_F(UIUseSlotTest, AHeldHotKeyRepeatsAWeapon)
{
    auto* gun = new CountingItem;
    lay(InventoryGroupIndex::Main, 1, gun)->setEntry(blade);
    gun->weapon = true; // after the definition, which sets the item's fields
    gun->identified = true;
    dropOn(4);
    UIUseSlot* four = place(4);
    four->hotKey = 5;
    input.onKeyDown(5);
    ui->handleKey(5, true, false);
    EXPECT_TRUE(four->repeating);
    const int first = gun->uses;
    EXPECT_GE(first, 1);
    frame(0.016f);
    frame(0.016f);
    EXPECT_EQ(gun->uses, first + 2);
    gun->fail = true;
    frame(0.016f);
    EXPECT_FALSE(four->repeating);
    gun->fail = false;
    ui->handleKey(5, true, false);
    EXPECT_TRUE(four->repeating);
    input.onKeyUp(5);
    const int held = gun->uses;
    frame(0.016f);
    EXPECT_FALSE(four->repeating);
    EXPECT_EQ(gun->uses, held);
    // A right click uses it once.
    pointAt(xOf(4), 416);
    ui->handleButton(1, true, xOf(4), 416);
    EXPECT_EQ(gun->uses, held + 1);
}

// A patch kit in the hold, dropped on a bar place, is used by that place's key: the use goes to
// the server for the kit's own group and place, with its use sound, and the kit stays bound.
TEST_F(UIUseSlotTest, AKitInTheHoldIsUsedByItsPlacesKey)
{
    ItemClient* kit = potionAt(1, 2);
    kit->canBeUsed = true;
    kit->useSoundName = "Sounds/useItem";
    dropOn(3);
    UIUseSlot* three = place(3);
    ASSERT_NE(three, nullptr);
    three->hotKey = 4;
    clearQueued();
    ui->handleKey(4, true, false);
    const std::vector<std::string> lines = queued();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("useItem 0 1 -1 ", 0), 0u) << lines[0];
    EXPECT_EQ(sounds.played.back(), "Sounds/useItem");
    frame(0.016f);
    EXPECT_EQ(player.getUseSlotBinding(3).kind, 0); // an item
}
}
