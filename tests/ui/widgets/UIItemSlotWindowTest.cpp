// Item slots through a real window, context and driver at 1280 x 960 (an X display is needed; the
// test command provides a virtual one): the whole game starts on the bundled content with a local
// player whose hold holds bundled items, a menu of four slots is shown, and the frame read back
// before the swap holds each slot's icon, its stack number in the slot's corner, the Legendary
// overlay, the technology version's numeral and the broken overlay.
#include "client/objects/InventoryClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "net/ClientSystem.h"
#include "tests/model/InventoryFixtures.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/NeutralGraphics.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "graphics/render/GraphicsSystem.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
using testing_support::FrameReadingGraphics;

// The client as the slots see it: a local player, its mirror with its own client inventory, and
// its ship's entry in the entity table, which holds no inventory (as in a game). The program owns
// and deletes it like its own client system.
class WindowClient : public ClientSystem
{
public:
    WindowClient()
    {
        inventory.setGroupSize(InventoryGroupIndex::Stash, 8);
        localPlayer = &player;
    }
    EntityBase* getLocalPlayerEntity() override { return &owner; }

    PlayerClient player;
    testing_support::TestOwner owner;
    InventoryClient& inventory = *player.inventory;
};

bool white(int r, int g, int b)
{
    return r > 235 && g > 235 && b > 235;
}

// The Legendary overlay's purple (210, 70, 255).
bool legendaryPurple(int r, int g, int b)
{
    return r > 150 && b > 200 && g < 120;
}

// The broken overlay's red (230, 40, 40).
bool brokenRed(int r, int g, int b)
{
    return r > 180 && g < 90 && b < 90;
}

// The icons' plate (dark blue-grey metal).
bool plate(int r, int g, int b)
{
    return b > 25 && b >= r && b >= g && r > 20;
}

// The white pixels' right and bottom edges in a virtual rectangle, in virtual units (-1 when
// there are none).
void whiteExtent(const FrameReadingGraphics& graphics, float left, float top, float right, float bottom,
                 float& rightEdge, float& bottomEdge)
{
    int maxX = -1;
    int maxY = -1;
    graphics.forEachIn(left, top, right, bottom, [&](int x, int y, int r, int g, int b) {
        if (!white(r, g, b))
            return;
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    });
    const float unitX = static_cast<float>(graphics.width) / 640.0f;
    const float unitY = static_cast<float>(graphics.height) / 480.0f;
    rightEdge = maxX < 0 ? -1.0f : static_cast<float>(maxX + 1) / unitX;
    bottomEdge = maxY < 0 ? -1.0f : static_cast<float>(maxY + 1) / unitY;
}

ItemClient* lay(WindowClient& client, int32_t place, const char* definition)
{
    auto* item = new ItemClient;
    item->setEntry(g_database->findEntry(definition));
    item->identified = true;
    item->durability = item->maxDurability;
    client.inventory.addItem(InventoryGroupIndex::Stash, place, item, 0, true);
    return item;
}
}

TEST(UIItemSlotWindowTest, SlotsDrawIconsNumbersAndOverlays)
{
    testing_support::useGraphics<FrameReadingGraphics>();
    auto* client = new WindowClient;
    g_clientSystem = client;
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "monitorSync \"0\"\nr_width \"1280\"\nr_height \"960\"\n");
    ASSERT_TRUE(app.start());
    ASSERT_EQ(g_clientSystem, client);
    // Ending the opening screen's session let go of the local player: this one stands in again.
    client->localPlayer = &client->player;
    auto* graphics = dynamic_cast<FrameReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);

    ItemClient* stack = lay(*client, 0, "ItemRations");
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->maxStack, 20);
    stack->setStackCount(12);
    lay(*client, 1, "ItemHeavyRailgun")->rarity = ItemRarity::Legendary;
    ItemClient* lens = lay(*client, 2, "ItemSocketedLens");
    lens->techVersion = 14;
    ASSERT_TRUE(lens->showTechVersionOnIcon);
    ItemClient* thruster = lay(*client, 3, "ItemIonThruster");
    ASSERT_GE(thruster->maxDurability, 1);
    thruster->durability = 0;
    // The rarity outlines would draw white frames of their own.
    g_uiSystem->rarityOutlines = false;
    g_uiSystem->loadMenuText("UI/SlotProbe.mnu",
                             "name SlotProbe\n"
                             "ItemSlot { inventorySlot Stash 0 position 100 100 size 32 32 }\n"
                             "ItemSlot { inventorySlot Stash 1 position 200 100 size 32 32 }\n"
                             "ItemSlot { inventorySlot Stash 2 position 300 100 size 32 32 }\n"
                             "ItemSlot { inventorySlot Stash 3 position 400 100 size 32 32 }\n",
                             false);
    // The opening screen covers the whole screen: it goes, the slots' menu alone is shown.
    g_uiSystem->closeAllMenus();
    g_uiSystem->setMenuVisible("SlotProbe", true);

    // The icons and fonts load on the loader thread while the first frames run.
    app.runFramesUntil([&] {
        return graphics->countIn(100, 100, 140, 140, white) >= 10 && graphics->countIn(101, 101, 131, 115, plate) >= 50;
    });
    app.runFrames(2);
    ASSERT_EQ(graphics->width, 1280);
    ASSERT_EQ(graphics->height, 960);

    // The stack of 12: its text box's right edge one unit inside the slot's right edge (x 131) and
    // its bottom two units below the slot's bottom (y 134). The font's cells leave a blank column
    // after each digit and the descenders' rows below it, so the white digit pixels end inside that
    // box, close to its right edge and above its bottom.
    Vector2 box;
    g_graphicsSystem->measureText("12", box, *g_graphicsSystem->getCommonTexture(CommonDefaultFont));
    ASSERT_GT(box.x, 0.0f);
    float right = 0.0f;
    float bottom = 0.0f;
    whiteExtent(*graphics, 96, 96, 150, 150, right, bottom);
    EXPECT_LE(right, 131.0f + 0.5f);
    EXPECT_GE(right, 131.0f - 3.0f);
    EXPECT_LE(bottom, 134.0f + 0.5f);
    EXPECT_GE(bottom, 134.0f - box.y / 2.0f);
    float left = 0.0f;
    float top = 0.0f;
    graphics->forEachIn(96, 96, 150, 150, [&, first = true](int x, int y, int r, int g, int b) mutable {
        if (!white(r, g, b))
            return;
        const float vx = static_cast<float>(x) * 640.0f / static_cast<float>(graphics->width);
        const float vy = static_cast<float>(y) * 480.0f / static_cast<float>(graphics->height);
        left = first ? vx : std::min(left, vx);
        top = first ? vy : std::min(top, vy);
        first = false;
    });
    EXPECT_GE(left, 131.0f - box.x - 0.5f);
    EXPECT_GE(top, 134.0f - box.y - 0.5f);
    EXPECT_GT(graphics->countIn(101, 101, 131, 115, plate), 50u) << "the rations' icon";

    // The Legendary overlay's frame.
    EXPECT_GT(graphics->countIn(200, 100, 232, 132, legendaryPurple), 100u);
    EXPECT_EQ(graphics->countIn(100, 100, 132, 132, legendaryPurple), 0u);

    // "XIV" in the middle of the lens's slot, and nothing white near its edges.
    EXPECT_GT(graphics->countIn(306, 108, 326, 124, white), 20u);
    whiteExtent(*graphics, 296, 96, 350, 150, right, bottom);
    EXPECT_LT(right, 331.0f);
    EXPECT_LT(bottom, 130.0f);

    // The broken plating's red cross.
    EXPECT_GT(graphics->countIn(400, 100, 432, 132, brokenRed), 40u);
    EXPECT_EQ(graphics->countIn(300, 100, 332, 132, brokenRed), 0u);

    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}
