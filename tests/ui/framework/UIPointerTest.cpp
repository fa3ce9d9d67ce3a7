// The pointer: the cursor kind over fake pointer states, the busy hold across drawCursor and
// updateCursor, the software cursor, the dragged widget, and the tooltip's sources.
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "core/Database.h"
#include "tests/ui/framework/UIFixture.h"
#include "ui/widgets/MapServices.h"
#include "ui/widgets/UIHelp.h"

namespace
{
using ui_testing::CountingWidget;
using ui_testing::UIFixture;

// The interaction code and visibility are set by the test, and both arguments of the query are
// ignored, so cursor choice can be driven by a bare number without a real object behind it.
class PointedEntity : public EntityClient
{
public:
    int32_t getInteractionType(bool, bool) const override { return code; }
    bool isVisibleToPlayer() const override { return visible; }
    int32_t code = 0;
    bool visible = true;
};

// Replaces the fixture's client as g_clientSystem so that a test decides what the pointer picks;
// with under left null, nothing is picked.
class PointerClient : public ClientSystem
{
public:
    EntityBase* pickEntityAtPointer() override { return under; }
    EntityBase* under = nullptr;
};

// Counts as shown from the moment g_worldMapServices points at it. Its highlight query writes the
// first text and leaves the other outputs as the caller passed them.
class ShownWorldMap : public WorldMapServices
{
public:
    bool isShown() const override { return true; }
    bool isDragging() const override { return dragging; }
    void getHighlightText(std::string& text, std::string&, Vector2&, Vector2&, float&, float&) override
    {
        text = "map";
    }
    bool dragging = false;
};

class UIPointerTest : public UIFixture
{
protected:
    UIPointerTest()
    {
        g_clientSystem = &pointer;
        g_gameClient = &game;
        game.gameRunning = true;
        EXPECT_TRUE(database.loadSubDatabaseText("pointer.gdb",
                                                 "Ghost\n{\n Type Object\n Secret 1\n}\n"
                                                 "Chest\n{\n Type Object\n Stash 1\n}\n",
                                                 -1, DatabaseEntryType::None, -1));
        // The tests place their widgets around this point: a widget at 280 280 of size 40 40 spans
        // 280 to 320 on both axes and so lies under the pointer.
        pointAt(300, 300);
    }
    ~UIPointerTest() override
    {
        g_worldMapServices = nullptr;
        g_gameClient = nullptr;
        // The pointer client dies with this class's members, while client belongs to the base
        // fixture and outlives them, so the global goes back to it here.
        g_clientSystem = &client;
    }
    // Loads the UI settings again from a small database holding just this key. ASSERT_TRUE returns
    // from this helper alone, so after a failed load the calling test would carry on with its
    // former settings.
    void setMinBusyFrames(const char* frames)
    {
        Database settings;
        ASSERT_TRUE(settings.loadSubDatabaseText(
            "ui.gdb", std::string("UISystem\n{\n Type Info\n MinBusyFrames ") + frames + "\n}\n", -1,
            DatabaseEntryType::None, -1));
        g_database = &settings;
        ui->loadSettings();
        // The settings database is local to this call, so the global must let go of it before the
        // return.
        g_database = nullptr;
    }
    // Returns the first text of the highlight query. The outputs start with junk values, so an
    // empty result proves that the query cleared the text and did not merely leave it alone.
    std::string tooltip()
    {
        std::string text = "stale";
        std::string second = "stale";
        Vector2 position{1.0f, 1.0f};
        Vector2 size{1.0f, 1.0f};
        float alpha = 0.5f;
        float width = 0.0f;
        ui->getHighlightText(text, second, position, size, alpha, width);
        return text;
    }

    Database database;
    PointerClient pointer;
    GameClient game;
    PointedEntity entity;
};

TEST_F(UIPointerTest, CursorKindsOverPointerStates)
{
    struct Row
    {
        const char* name;
        int32_t code;
        const char* entry;
        bool visible;
        ItemMode mode;
        bool throwing;
        int32_t expected;
    };
    // Count marks a row without an item mode; the loop then skips setItemMode and all modes stay
    // off.
    const ItemMode none = ItemMode::Count;
    // The special rows keep code 2, which alone gives Attack, so a different result comes from the
    // one thing the row changes: the entry, the visibility, the mode or throwing. Code 23 gives
    // Loot although it lies between the talk codes 22 and 30.
    const Row rows[] = {
        {"attack", 2, nullptr, true, none, false, CursorKind::Attack},
        {"talk", 22, nullptr, true, none, false, CursorKind::Talk},
        {"talk, last code", 30, nullptr, true, none, false, CursorKind::Talk},
        {"loot", 23, nullptr, true, none, false, CursorKind::Loot},
        {"use", 18, nullptr, true, none, false, CursorKind::Use},
        {"between the use codes", 16, nullptr, true, none, false, CursorKind::Normal},
        {"secret", 2, "Ghost", true, none, false, CursorKind::Normal},
        {"unseen", 2, nullptr, false, none, false, CursorKind::Normal},
        {"repair mode", 2, nullptr, true, ItemMode::Repair, false, CursorKind::Repair},
        {"gambling", 2, nullptr, true, ItemMode::Gambling, false, CursorKind::Gambling},
        {"paying crew", 2, nullptr, true, ItemMode::PayCrew, false, CursorKind::PayCrew},
        {"custom order", 2, nullptr, true, ItemMode::CustomOrder, false, CursorKind::Repair},
        {"throwing", 2, nullptr, true, none, true, CursorKind::Throw},
    };
    pointer.under = &entity;
    for (const Row& row : rows)
    {
        entity.code = row.code;
        entity.visible = row.visible;
        // Rows share one entity and one game, so each row sets or clears all that an earlier one
        // may have left; a null entry here removes the Ghost entry again.
        entity.setEntry(row.entry ? database.findEntry(row.entry) : nullptr);
        game.itemModes.fill(false);
        if (row.mode != none)
            game.setItemMode(row.mode, true);
        game.throwItemMode = row.throwing;
        EXPECT_EQ(ui->getCursorKind(), row.expected) << row.name;
    }
    game.itemModes.fill(false);
    game.throwItemMode = false;
    entity.setEntry(nullptr);
    entity.code = 2;

    // A widget under the pointer, the world map and a drag each come before the entity.
    UIMenu* menu = addMenu("name Bar");
    CountingWidget* button = addCounter(menu, "position 280 280 size 40 40 canClick 1");
    ui->setMenuVisible("Bar", true);
    EXPECT_EQ(ui->getCursorKind(), CursorKind::Normal);
    // A widget that takes no clicks lets the pointer through to the entity, so the attack cursor
    // returns although the widget still covers the point.
    button->canClick = false;
    EXPECT_EQ(ui->getCursorKind(), CursorKind::Attack);
    ShownWorldMap map;
    g_worldMapServices = &map;
    EXPECT_EQ(ui->getCursorKind(), CursorKind::Normal);
    map.dragging = true;
    EXPECT_EQ(ui->getCursorKind(), CursorKind::Grabbed);
    // The map is still being dragged here, so Dragging also shows that a dragged widget goes ahead
    // of the map's Grabbed.
    ui->draggedWidget = button;
    EXPECT_EQ(ui->getCursorKind(), CursorKind::Dragging);
    ui->draggedWidget = nullptr;
    // The map is a local object, and while shown it would also hide the entity from the checks
    // below.
    g_worldMapServices = nullptr;

    // The help panel's label comes before the picked entity.
    UIMenu* help = addMenu("name HelpBottom");
    auto* panel = new UIHelp;
    // The menu takes ownership of the panel; the raw pointer stays valid for as long as the menu
    // keeps it.
    help->addWidget(std::unique_ptr<UIWidget>(panel));
    ui->helpBottomWidget = panel;
    PointedEntity label;
    label.code = 10;
    panel->pointedEntity = &label;
    // The picked entity still has code 2, which would give Attack; Loot can come only from the
    // label's code 10.
    EXPECT_EQ(ui->getCursorKind(), CursorKind::Loot);
    ui->helpBottomWidget = nullptr;
}

// Over an NPC the talk cursor is drawn 16 up and left; a kind the system has a cursor for is not
// drawn while ui_hardwareCursor is on.
TEST_F(UIPointerTest, SoftwareCursor)
{
    pointer.under = &entity;
    entity.code = 22;
    setVar("ui_hardwareCursor", "0");
    ui->drawCursor();
    EXPECT_EQ(graphics->lastCursor, CursorKind::Talk);
    ASSERT_EQ(graphics->images.size(), 1u);
    // The pointer is at 300, so the shift of 16 gives 284, and the 32 pixel picture ends at 316.
    EXPECT_FLOAT_EQ(graphics->images[0].x0, 284.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].y0, 284.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].x1, 316.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].y1, 316.0f);

    // Drops the talk cursor's image, so that the empty list below speaks for the next draw alone.
    graphics->clearRecord();
    entity.code = 2;
    setVar("ui_hardwareCursor", "1");
    graphics->hardware = {CursorKind::Attack};
    ui->drawCursor();
    EXPECT_TRUE(graphics->images.empty());
    // Code 10 gives Loot, which is not in the hardware list, so the picture is drawn even with the
    // variable on. It starts at the pointer itself, without the talk cursor's shift.
    entity.code = 10;
    ui->drawCursor();
    ASSERT_EQ(graphics->images.size(), 1u);
    EXPECT_FLOAT_EQ(graphics->images[0].x0, 300.0f);
}

// After uiBusy the busy cursor holds through MinBusyFrames cursor calls, drawCursor and
// updateCursor counted together, whatever lies under the pointer, and changes at the call after.
TEST_F(UIPointerTest, BusyHoldCountsBothCursorCalls)
{
    setMinBusyFrames("3");
    pointer.under = &entity;
    entity.code = 2;
    ASSERT_TRUE(run("uiBusy"));
    EXPECT_EQ(graphics->lastCursor, CursorKind::Busy);
    // With a hold of 3, these three calls use it up, two through drawCursor and one through
    // updateCursor; the fourth call, below, is the first that may show Attack.
    ui->drawCursor();
    ui->updateCursor();
    ui->drawCursor();
    EXPECT_EQ(graphics->cursorIndex, CursorKind::Busy);
    EXPECT_EQ(graphics->lastCursor, CursorKind::Busy);
    ui->updateCursor();
    EXPECT_EQ(graphics->cursorIndex, CursorKind::Attack);
    EXPECT_EQ(graphics->lastCursor, CursorKind::Attack);

    // A drag holds the same way.
    ASSERT_TRUE(run("uiBusy"));
    UIMenu* menu = addMenu("name Slots");
    // The drag begins after uiBusy, so the hold has to win over a dragged widget too: three calls
    // stay Busy and the fourth turns to Dragging.
    ui->draggedWidget = addCounter(menu, "position 0 0 size 10 10");
    for (int call = 0; call < 3; ++call)
        ui->drawCursor();
    EXPECT_EQ(graphics->cursorIndex, CursorKind::Busy);
    ui->drawCursor();
    EXPECT_EQ(graphics->cursorIndex, CursorKind::Dragging);
}

// The dragged widget is drawn centred on the pointer at its own size, and keeps its place.
TEST_F(UIPointerTest, DraggedWidgetFollowsThePointer)
{
    UIMenu* menu = addMenu("name Slots\nposition 100 100");
    ui->setMenuVisible("Slots", true);
    auto owned = std::make_unique<UIWidget>();
    Tokenizer keys("{ texture Textures/Interface/white position 5 5 size 40 20 }");
    owned->parseBlock(keys);
    UIWidget* widget = owned.get();
    // The parent is set by hand because the widget is built outside addMenu; the check at the end
    // compares against this value.
    widget->parentMenu = menu;
    menu->addWidget(std::move(owned));
    ui->draggedWidget = widget;
    ui->drawCursor();
    ASSERT_EQ(graphics->images.size(), 1u);
    // Half of the 40 by 20 size is taken from the pointer: 300 - 20 = 280 and 300 - 10 = 290, with
    // the right edge at 280 + 40 = 320. The menu's own place at 100 100 plays no part.
    EXPECT_FLOAT_EQ(graphics->images[0].x0, 280.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].y0, 290.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].x1, 320.0f);
    EXPECT_EQ(widget->position, (Vector2{5.0f, 5.0f}));
    EXPECT_EQ(widget->parentMenu, menu);
    EXPECT_EQ(graphics->lastCursor, CursorKind::Dragging);
}

// The tooltip: a menu's widget first; an entity's unless a widget covering the world is under the
// pointer (the help panel does not cover it); with the world map shown, the map's unless a help
// menu is over it.
TEST_F(UIPointerTest, TooltipSources)
{
    pointer.under = &entity;
    entity.name = "Ketch";
    EXPECT_EQ(tooltip(), "Ketch");
    entity.code = 0;

    UIMenu* help = addMenu("name HelpBottom");
    auto* panel = new UIHelp;
    {
        // The panel spans 250 to 350 and takes clicks, so it does lie under the pointer; the
        // entity's name must still come through.
        Tokenizer keys("{ position 250 250 size 100 100 canClick 1 blocksMouse 0 }");
        panel->parseBlock(keys);
    }
    panel->parentMenu = help;
    help->addWidget(std::unique_ptr<UIWidget>(panel));
    ui->setMenuVisible("HelpBottom", true);
    EXPECT_EQ(tooltip(), "Ketch");
    UIMenu* bar = addMenu("name Bar");
    // Same keys as the panel in kind, but on an ordinary widget: it covers the world and has no
    // text of its own, so the tooltip becomes empty.
    addCounter(bar, "position 280 280 size 40 40 canClick 1 blocksMouse 0");
    ui->setMenuVisible("Bar", true);
    EXPECT_EQ(tooltip(), "");

    ShownWorldMap map;
    g_worldMapServices = &map;
    // This widget has a text and is under the pointer, yet the map's text wins until HelpWorldMap
    // is shown; after that the same widget supplies the tooltip.
    addCounter(bar, "position 280 280 size 40 40 highlightText \"on the bar\"");
    EXPECT_EQ(tooltip(), "map");
    addMenu("name HelpWorldMap");
    ui->setMenuVisible("HelpWorldMap", true);
    EXPECT_EQ(tooltip(), "on the bar");
}
}
