// The ship's and the hold's panels in a running game, the whole program in one process: a new
// vanguard captain in the charted sector opens both by the inventory key's commands, and its
// clicks go through the input system's button lines to the bundled menus' item slots, whose
// commands travel to the server and come back as the captain's inventory. A component of the ship
// is taken off into the hold, laid back on the ship, and taken off and fitted once more by a right
// click in the hold; each move is read from the client's mirror and the server's player.
#include "client/objects/InventoryClient.h"
#include "client/objects/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "net/ClientSystem.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIItemSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
constexpr const char* SpareKind = "ItemSensorArray";

// Where an item of a kind lies among the captain's groups 0 to 5; group -1 when nowhere.
struct InGamePlace
{
    int32_t group = -1;
    int32_t place = -1;
    bool operator==(const InGamePlace& other) const { return group == other.group && place == other.place; }
};

InGamePlace placeOfKind(const InventoryBase* items, const std::string& kind)
{
    for (int32_t group = InventoryGroupIndex::Main; items && group <= InventoryGroupIndex::Bag4; ++group)
        for (int32_t place = 0; place < items->getGroupSize(group); ++place)
            if (const ItemBase* item = items->getItem(group, place); item && item->getEntryName() == kind)
                return {group, place};
    return {};
}

std::ostream& operator<<(std::ostream& out, const InGamePlace& where)
{
    return out << "group " << where.group << " place " << where.place;
}

class UIItemSlotInGameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        g_userVarSystem->setString("PlayerName", "Ansa Vey");
        g_userVarSystem->setString("PlayerClass", "ClassVanguard");
        ASSERT_TRUE(app.startSmallWorld("AdventureCharted"));
        app.runFramesUntil([] { return g_clientSystem->getState() == ClientPlaying; });
        ASSERT_EQ(g_clientSystem->getState(), ClientPlaying);
        // The starting items arrive with the first player blocks.
        app.runFramesUntil([this] { return placeOfKind(mirror(), SpareKind).group != -1; });
        ASSERT_NE(placeOfKind(mirror(), SpareKind).group, -1) << "the captain has no sensor array";
        // The inventory key's two commands.
        ASSERT_TRUE(app.executeCommand("toggleMenu Inventory"));
        ASSERT_TRUE(app.executeCommand("toggleMenu Equipment"));
        app.runFrames(3);
    }
    void TearDown() override
    {
        if (g_game)
            g_game->reset();
        app.quit();
    }

    static const InventoryBase* mirror()
    {
        const PlayerClient* local = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
        return local ? local->inventory.get() : nullptr;
    }
    static const InventoryBase* served()
    {
        const PlayerClient* local = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
        const auto* player = local && g_game ? dynamic_cast<Player*>(g_game->getEntity(local->entityNumber)) : nullptr;
        return player ? &player->getItems() : nullptr;
    }
    // The shown item slot of a menu for a group and place.
    static UIItemSlot* slot(const char* menuName, int32_t group, int32_t place)
    {
        const UIMenu* menu = g_uiSystem ? g_uiSystem->findMenu(menuName) : nullptr;
        for (size_t i = 0; menu && i < menu->widgetCount(); ++i)
            if (auto* found = dynamic_cast<UIItemSlot*>(menu->getWidget(i)); found && found->isSlotForPlace(group, place))
                return found->isShown(true) ? found : nullptr;
        return nullptr;
    }
    // The pointer rests on the slot's centre for a frame, then a button is pressed and let go
    // there, as the window's button messages reach the input system; the frames after it carry
    // any command to the server and its answer back.
    void click(const UIItemSlot& target, int button = 0)
    {
        const Vector2 at = target.getScreenPosition(false);
        const Vector2 size = target.getScaledSize();
        const auto x = static_cast<int32_t>(std::lround(at.x + size.x / 2.0f));
        const auto y = static_cast<int32_t>(std::lround(at.y + size.y / 2.0f));
        g_inputSystem->setVirtualMousePosition(x, y);
        app.runFrames(1);
        // Without a window no cursor is read; should a frame have read one, the pointer is laid
        // back where the click is meant.
        g_inputSystem->setVirtualMousePosition(x, y);
        g_inputSystem->onMouseButton(button, true, true);
        g_inputSystem->onMouseButton(button, true, false);
        app.runFrames(1);
    }
    // Frames until the item of the kind lies at the place in the server's player and in the
    // client's mirror; whether it does.
    bool settlesAt(const std::string& kind, const InGamePlace& where)
    {
        for (int frame = 0; frame < 60; ++frame)
        {
            if (placeOfKind(served(), kind) == where && placeOfKind(mirror(), kind) == where)
                return true;
            app.runFrames(1);
        }
        return false;
    }
    // An empty place of the hold's first bag, shown on the hold's panel.
    static InGamePlace freeHoldPlace()
    {
        const InventoryBase* items = mirror();
        for (int32_t place = 0; items && place < items->getGroupSize(InventoryGroupIndex::Bag1); ++place)
            if (!items->getItem(InventoryGroupIndex::Bag1, place) && slot("Inventory", InventoryGroupIndex::Bag1, place))
                return {InventoryGroupIndex::Bag1, place};
        return {};
    }

    testing_support::AppHarness app;
};
}

// A new captain's bag arrangement fits the spare sensor array to the ship's first light single
// place. A click on it there picks it up and a click on a free place of the hold lays it there (the
// way the fight's play-through takes a component off); two clicks carry it back onto the ship; and
// taken off once more, a right click on it in the hold fits it to the free place the ship offers.
TEST_F(UIItemSlotInGameTest, AComponentGoesFromTheShipToTheHoldAndBack)
{
    const InGamePlace fitted = placeOfKind(mirror(), SpareKind);
    ASSERT_EQ(fitted.group, InventoryGroupIndex::Equipment) << "the array was not fitted when the captain set out";
    UIItemSlot* shipSlot = slot("Equipment", fitted.group, fitted.place);
    ASSERT_NE(shipSlot, nullptr) << "the ship's panel does not show its place " << fitted.place;
    const InGamePlace stowed = freeHoldPlace();
    ASSERT_NE(stowed.group, -1) << "the hold's bag has no free place on the panel";
    UIItemSlot* holdSlot = slot("Inventory", stowed.group, stowed.place);

    // Ship to hold: the array's icon moves from the ship's place to the hold's.
    click(*shipSlot);
    EXPECT_EQ(g_uiSystem->draggedWidget.get(), shipSlot) << "the click did not pick the array up on the ship";
    click(*holdSlot);
    EXPECT_EQ(g_uiSystem->draggedWidget.get(), nullptr);
    EXPECT_TRUE(settlesAt(SpareKind, stowed))
        << "taken off the ship: the array lies at " << placeOfKind(mirror(), SpareKind);
    app.runFrames(2);
    EXPECT_EQ(holdSlot->textureName, "Items/sensorArray");
    EXPECT_NE(shipSlot->textureName, "Items/sensorArray");

    // Hold to ship by two clicks.
    click(*holdSlot);
    EXPECT_EQ(g_uiSystem->draggedWidget.get(), holdSlot) << "the click did not pick the array up in the hold";
    click(*shipSlot);
    EXPECT_TRUE(settlesAt(SpareKind, fitted))
        << "laid on the ship: the array lies at " << placeOfKind(mirror(), SpareKind);

    // Off again, and fitted by a right click in the hold, to whichever free place of the ship
    // takes it first.
    click(*shipSlot);
    click(*holdSlot);
    ASSERT_TRUE(settlesAt(SpareKind, stowed));
    const Player* player = dynamic_cast<const Player*>(g_game->getEntity(g_clientSystem->localPlayer->entityNumber));
    ASSERT_NE(player, nullptr);
    const InGamePlace chosen{InventoryGroupIndex::Equipment,
                       player->findEquipSlot(player->getItems().getItem(stowed.group, stowed.place))};
    ASSERT_NE(chosen.place, EquipedLocation::Hold) << "no free place of the ship takes the array";
    click(*holdSlot, 1);
    EXPECT_TRUE(settlesAt(SpareKind, chosen))
        << "fitted by a right click: the array lies at " << placeOfKind(mirror(), SpareKind);
    app.runFrames(2);
    UIItemSlot* chosenSlot = slot("Equipment", chosen.group, chosen.place);
    ASSERT_NE(chosenSlot, nullptr);
    EXPECT_EQ(chosenSlot->textureName, "Items/sensorArray");

    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
