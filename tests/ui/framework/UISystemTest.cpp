// The UI system's menu stack, the front-to-back order of the live menus, the frame, the routing
// of input, and dispatches that outlive the menus and widgets they started in.
#include "tests/ui/framework/UIFixture.h"

#include "client/game/GameClient.h"
#include "core/Database.h"
#include "net/ClientSystem.h"

#include <cmath>

using ui_testing::CountingWidget;
using ui_testing::UIFixture;

namespace
{
// One menu of an order case: its name and flags; pushed menus go on the stack in list order.
struct MenuShape
{
    const char* name;
    bool shown = false;
    bool pushed = false;
    bool fullScreen = false;
    bool alwaysOnTop = false;
    bool alwaysOnBottom = false;
    bool subMenu = false;
    bool inGameOnly = false;
    bool alwaysHandleInput = false;
};

struct OrderCase
{
    const char* title;
    std::vector<MenuShape> menus;
    std::vector<std::string> drawOrder;  // built with the input flag clear
    std::vector<std::string> inputOrder; // built with it set
};

std::vector<std::string> names(const std::vector<UIMenu*>& order)
{
    std::vector<std::string> out;
    for (const UIMenu* menu : order)
        out.push_back(menu->name);
    return out;
}
}

class UISystemTest : public UIFixture
{
protected:
    UIMenu* make(const MenuShape& shape)
    {
        UIMenu* menu = addMenu("name " + std::string(shape.name));
        menu->fullScreen = shape.fullScreen;
        menu->alwaysOnTop = shape.alwaysOnTop;
        menu->alwaysOnBottom = shape.alwaysOnBottom;
        menu->subMenu = shape.subMenu;
        menu->inGameOnly = shape.inGameOnly;
        menu->alwaysHandleInput = shape.alwaysHandleInput;
        if (shape.shown)
            ui->setMenuVisible(shape.name, true);
        return menu;
    }
};

// The order of the live menus: always-on-top, the stack from its top down to the first
// full-screen menu, the ordinary menus in load order down to the first full-screen one, the
// always-on-bottom menus; with the input flag, menus that are not live but take input anyway.
TEST_F(UISystemTest, LiveMenusAreOrderedFrontToBack)
{
    const OrderCase cases[] = {
        {"every kind in its place",
         {{"Ordinary1", true}, {"Bottom", true, false, false, false, true}, {"Top", true, false, false, true},
          {"Pushed1", false, true}, {"Ordinary2", true}, {"Pushed2", false, true}, {"Hidden"}},
         {"Top", "Pushed2", "Pushed1", "Ordinary1", "Ordinary2", "Bottom"},
         {"Top", "Pushed2", "Pushed1", "Ordinary1", "Ordinary2", "Bottom"}},
        {"a full-screen menu on the stack hides all but the always-on-top menus",
         {{"Top", true, false, false, true}, {"Under1", false, true}, {"Under2", false, true},
          {"Screen", false, true, true}, {"Ordinary", true}, {"Bottom", true, false, false, false, true}},
         {"Top", "Screen"},
         {"Top", "Screen"}},
        {"a full-screen ordinary menu cuts the ordinary menus after it, not the bottom ones",
         {{"Before", true}, {"Screen", true, false, true}, {"After", true}, {"Bottom", true, false, false, false, true}},
         {"Before", "Screen", "Bottom"},
         {"Before", "Screen", "Bottom"}},
        {"pages are never ordered",
         {{"Parent", true}, {"Page", true, false, false, false, false, true}},
         {"Parent"},
         {"Parent"}},
        {"an in-game menu outside a game takes input only with alwaysHandleInput",
         {{"Hud", true, false, false, false, false, false, true, true}, {"GameOnly", true, false, false, false, false, false, true},
          {"Listener", false, false, false, false, false, false, false, true}},
         {},
         {"Hud", "Listener"}},
    };
    for (const OrderCase& orderCase : cases)
    {
        SCOPED_TRACE(orderCase.title);
        ui = std::make_unique<UISystem>();
        g_uiSystem = ui.get();
        ui->registerCommands();
        for (const MenuShape& shape : orderCase.menus)
            make(shape);
        for (const MenuShape& shape : orderCase.menus)
            if (shape.pushed)
                ui->pushMenuByName(shape.name);
        std::vector<UIMenu*> order;
        ui->orderMenus(false, order);
        EXPECT_EQ(names(order), orderCase.drawOrder);
        ui->orderMenus(true, order);
        EXPECT_EQ(names(order), orderCase.inputOrder);
    }
}

// A menu pushed a second time moves its one entry to the top: one pop hides it and takes it off
// the stack for good. Popping a menu below others leaves them on the stack, shown, in order; a
// menu that is not on the stack, or an empty stack, is left alone.
TEST_F(UISystemTest, StackKeepsOneEntryPerMenu)
{
    UIMenu* a = addMenu("name A");
    UIMenu* b = addMenu("name B");
    UIMenu* c = addMenu("name C addShowCommand \"addFloatUserVar shows 1\"");
    setVar("shows", "0");
    ui->pushMenu(c);
    ui->pushMenu(a);
    ui->pushMenu(b);
    ui->pushMenu(c);
    EXPECT_EQ(ui->stackContents(), (std::vector<UIMenu*>{a, b, c}));
    EXPECT_EQ(userVars->getInt("shows"), 1) << "a second push does not show it again";

    ui->popMenu(c);
    EXPECT_FALSE(c->onStack);
    EXPECT_FALSE(c->isActive());
    EXPECT_EQ(ui->stackContents(), (std::vector<UIMenu*>{a, b}));

    ui->popMenu(a);
    EXPECT_EQ(ui->stackContents(), (std::vector<UIMenu*>{b}));
    EXPECT_TRUE(b->isActive());

    UIMenu* shownOnly = addMenu("name Shown");
    ui->setMenuVisible("Shown", true);
    ui->popMenu(shownOnly);
    EXPECT_TRUE(shownOnly->isActive());
    EXPECT_EQ(ui->stackContents(), (std::vector<UIMenu*>{b}));

    ui->popTopMenu();
    ui->popTopMenu();
    EXPECT_TRUE(ui->stackContents().empty());
    EXPECT_TRUE(run("popMenu"));
}

// A click whose command pops the clicked widget's own menu is taken and leaves the menu closed.
TEST_F(UISystemTest, DispatchSurvivesACommandThatPopsItsMenu)
{
    UIMenu* dialog = addMenu("name Dialog\n"
                             "Widget { position 10 10 size 50 20 canClick 1 addCommand \"popMenu Dialog\" }\n"
                             "Widget { position 10 10 size 50 20 canClick 1 addCommand \"setUserVar under 1\" }\n");
    ui->pushMenu(dialog);
    EXPECT_TRUE(clickAt(20, 20));
    EXPECT_FALSE(dialog->isActive());
    EXPECT_TRUE(ui->stackContents().empty());
    EXPECT_EQ(userVars->getString("under"), "");
}

// Reloading the menus from a click, from a hover's frame or from an auto-repeat takes the old
// menus away while their code still runs; nothing is left pointing at them once they are gone.
TEST_F(UISystemTest, ReloadDuringAClickHoverOrRepeatLeavesNothingDangling)
{
    writeMenu("Dialog.mnu", "name Dialog\n"
                            "Widget { internalName Reload position 0 0 size 100 100 canClick 1 mouseCanRepeat 1"
                            " addCommand reloadMenus }\n");
    ui->registerCommands(); // loads the menus; ready: the hovered widget follows the pointer
    ui->pushMenuByName("Dialog");
    UIMenu* old = ui->findMenu("Dialog");
    ASSERT_NE(old, nullptr);
    pointAt(50, 50);
    ui->update(0.01f);
    ASSERT_NE(ui->hoveredWidget.get(), nullptr);
    ui->focusWidget = ui->hoveredWidget.get();

    // Pressed: the click reloads, and the held widget becomes the captured and repeat widget.
    EXPECT_TRUE(ui->handleButton(0, true, 50, 50));
    EXPECT_NE(ui->findMenu("Dialog"), old);
    EXPECT_TRUE(ui->findMenu("Dialog")->onStack) << "the stack is pushed again with the new menu";
    EXPECT_GT(ui->retiredCount(), 0u);
    ASSERT_NE(g_clientSystem, nullptr);
    // The auto-repeat fires (and reloads again) while the old widget is still held.
    ui->update(1.0f);
    ui->update(1.0f);
    ui->drawMenus(0.01f);
    EXPECT_EQ(ui->retiredCount(), 0u);
    EXPECT_EQ(ui->repeatWidget.get(), nullptr);
    EXPECT_EQ(ui->focusWidget.get(), nullptr);
    EXPECT_EQ(g_clientSystem->capturedWidget.get(), nullptr);
    EXPECT_NE(ui->hoveredWidget.get(), nullptr) << "the new menu's widget is under the pointer";
    EXPECT_FALSE(ui->handleButton(0, false, 50, 50));
}

// Escape ends the throw and fill modes before any menu sees it; a press in a UI mode returns the
// mode to Normal once it has been routed.
TEST_F(UISystemTest, EscapeEndsItemModesAndAPressEndsTheUIMode)
{
    UIMenu* menu = addMenu("name M");
    CountingWidget* escape = addCounter(menu, "addCommand \"setUserVar escaped 1\"");
    escape->hotKey = 1;
    ui->setMenuVisible("M", true);
    GameClient game;
    g_gameClient = &game;
    game.throwItemMode = true;
    EXPECT_TRUE(ui->handleKey(1, true, false));
    EXPECT_FALSE(game.throwItemMode);
    EXPECT_EQ(userVars->getString("escaped"), "");
    game.fillItemMode = true;
    EXPECT_TRUE(ui->handleKey(1, true, false));
    EXPECT_FALSE(game.fillItemMode);
    EXPECT_TRUE(ui->handleKey(1, true, false));
    EXPECT_EQ(userVars->getString("escaped"), "1");
    g_gameClient = nullptr;

    EXPECT_TRUE(run("setUIMode increaseskill"));
    EXPECT_EQ(ui->uiMode, UIMode::IncreaseSkill);
    ui->handleButton(1, false, 0, 0);
    EXPECT_EQ(ui->uiMode, UIMode::IncreaseSkill) << "a release does not end it";
    EXPECT_FALSE(ui->handleButton(0, true, 600, 400));
    EXPECT_EQ(ui->uiMode, UIMode::Normal);
}

// A dragged item is dropped into the world by a click that no menu takes, unless a full-screen
// menu is shown.
TEST_F(UISystemTest, ADraggedItemDropsOnlyWithoutAFullScreenMenu)
{
    UIMenu* slots = addMenu("name Slots");
    CountingWidget* dragged = addCounter(slots, "");
    ui->draggedWidget = dragged;
    EXPECT_TRUE(ui->handleButton(0, true, 300, 300));
    EXPECT_EQ(dragged->drops, 1);

    addMenu("name Screen fullScreen 1");
    ui->setMenuVisible("Screen", true);
    EXPECT_FALSE(ui->handleButton(0, true, 300, 300));
    EXPECT_EQ(dragged->drops, 1);
}

// With drawUI cleared the menus are still updated and take input, but nothing is drawn.
TEST_F(UISystemTest, DrawUIOnlyStopsTheDrawing)
{
    UIMenu* menu = addMenu("name M");
    CountingWidget* widget = addCounter(menu, "position 0 0 size 10 10 canClick 1 addCommand \"setUserVar hit 1\"");
    ui->setMenuVisible("M", true);
    ui->drawMenus(0.01f);
    EXPECT_EQ(widget->draws, 1);
    setVar("drawUI", "0");
    ui->drawMenus(0.01f);
    EXPECT_EQ(widget->draws, 1);
    EXPECT_EQ(widget->updates, 2);
    EXPECT_TRUE(clickAt(5, 5));
    EXPECT_EQ(userVars->getString("hit"), "1");
}

// A held widget repeats its click first after more than MouseFirstRepeatTime, then every
// MouseOtherRepeatTime, at most once per frame; without settings every frame while held.
TEST_F(UISystemTest, AutoRepeatFollowsTheRepeatTimes)
{
    UIMenu* menu = addMenu("name M");
    CountingWidget* held = addCounter(menu, "position 0 0 size 10 10 canClick 1 mouseCanRepeat 1");
    ui->setMenuVisible("M", true);
    pointAt(5, 5);
    EXPECT_TRUE(ui->handleButton(0, true, 5, 5));
    EXPECT_EQ(ui->repeatWidget.get(), held);
    ui->update(0.5f);
    EXPECT_EQ(held->clicks.size(), 1u) << "no settings: thresholds 0, one repeat per frame";

    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText(
        "ui.gdb", "UISystem\n{\n Type Info\n MouseFirstRepeatTime 0.4\n MouseOtherRepeatTime 0.1\n}\n", -1,
        DatabaseEntryType::None, -1));
    g_database = &database;
    ui->loadSettings();
    g_database = nullptr;
    held->clicks.clear();
    ui->repeatWidget = nullptr;
    ui->startRepeatClick(held, 0);
    const float steps[] = {0.2f, 0.15f, 0.1f, 0.3f, 0.01f};
    const size_t expected[] = {0, 0, 1, 2, 3};
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        ui->update(steps[i]);
        EXPECT_EQ(held->clicks.size(), expected[i]) << "after step " << i;
    }
    ui->handleButton(0, false, 5, 5);
    EXPECT_EQ(ui->repeatWidget.get(), nullptr);
    EXPECT_FALSE(held->repeatActive);
}

// Blinking alternates every half period of the running time; no period never blinks on.
TEST_F(UISystemTest, BlinkAlternatesEveryPeriod)
{
    const bool expected[] = {true, false, true, false};
    for (bool on : expected)
    {
        EXPECT_EQ(isBlinkOn(0.5f), on) << timer.runningTime().totalSeconds();
        timer.advance(500);
    }
    EXPECT_FALSE(isBlinkOn(0.0f));
    EXPECT_FALSE(isBlinkOn(-1.0f));
}

TEST_F(UISystemTest, WidescreenIsCentredOnlyWiderThanFourByThree)
{
    setVar("ui_centerWidescreenUI", "1");
    EXPECT_FALSE(ui->isWidescreenCentered());
    graphics->setViewport(0, 0, 1280, 720, true);
    EXPECT_TRUE(ui->isWidescreenCentered());
    setVar("ui_centerWidescreenUI", "0");
    EXPECT_FALSE(ui->isWidescreenCentered());
}

// A widget path without "::" names a menu and a widget with an empty name.
TEST_F(UISystemTest, WidgetPathsReportWhatTheyMiss)
{
    addMenu("name Main Widget { internalName List }");
    CapturedLog log;
    EXPECT_NE(ui->findWidgetByPath("Main::List"), nullptr);
    EXPECT_EQ(ui->findWidgetByPath("Main"), nullptr);
    EXPECT_TRUE(log.contains("Could not find widget \n"));
    EXPECT_EQ(ui->findWidgetByPath("Nowhere::List"), nullptr);
    EXPECT_TRUE(log.contains("Could not find menu Nowhere\n"));
}

// Bag windows stack down from the start point and wrap into a new column to the left.
TEST_F(UISystemTest, BagWindowsStackDownAndWrapLeft)
{
    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText(
        "ui.gdb", "UISystem\n{\n Type Info\n SideStackStart \"600 400\"\n SideStackSpace \"4 2\"\n}\n", -1,
        DatabaseEntryType::None, -1));
    g_database = &database;
    ui->loadSettings();
    g_database = nullptr;
    UIMenu* first = addMenu("name Bag0 size 120 150", "BagMenu");
    UIMenu* second = addMenu("name Bag1 size 140 150", "BagMenu");
    UIMenu* third = addMenu("name Bag2 size 100 150", "BagMenu");
    UIMenu* empty = addMenu("name Bag3 size 100 0", "BagMenu");
    for (UIMenu* bag : {first, second, empty, third})
        ui->addBagMenu(bag);
    EXPECT_EQ(first->position, (Vector2{600, 250}));
    EXPECT_EQ(second->position, (Vector2{600, 98}));
    EXPECT_EQ(third->position, (Vector2{600 - (4 + 140), 250}));
    ui->removeBagMenu(first);
    EXPECT_EQ(second->position, (Vector2{600, 250}));
    EXPECT_EQ(third->position, (Vector2{600, 98}));
}

TEST_F(UISystemTest, DoubleClickIsWithinHalfASecond)
{
    const TimeSpan previous(0, 1, 59, 59.8f);
    EXPECT_TRUE(ui->isDoubleClick(TimeSpan(0, 2, 0, 0.2f), previous));
    EXPECT_FALSE(ui->isDoubleClick(TimeSpan(0, 2, 0, 0.3f), previous));
    EXPECT_FALSE(ui->isDoubleClick(TimeSpan(0, 3, 0, 0.0f), previous));
}

// Command lists that run themselves (a widget clicking itself, a show command showing its own
// menu) stop at a depth instead of running the stack out.
TEST_F(UISystemTest, SelfRunningCommandListsStop)
{
    addMenu("name Loop\naddShowCommand \"showMenu Loop\"\n"
            "Widget { internalName Self position 0 0 size 10 10 canClick 1 addCommand \"clickRandomWidget Loop::Self Loop::Self\" }");
    CapturedLog log;
    ui->setMenuVisible("Loop", true);
    EXPECT_TRUE(log.contains("Menu commands nest too deeply: showMenu Loop is not run\n"));
    log.clear();
    EXPECT_TRUE(clickAt(5, 5));
    EXPECT_TRUE(log.contains("Menu commands nest too deeply: clickRandomWidget Loop::Self Loop::Self is not run\n"));
    EXPECT_TRUE(ui->isMenuShown("Loop"));
}

// The window asks for the cursor as the pointer moves: the normal one, the dragged widget's kind
// while one is dragged; once uiBusy set the busy cursor it stays through MinBusyFrames asks and
// gives way at the next.
TEST_F(UISystemTest, CursorFollowsTheChoiceAfterTheBusyHold)
{
    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText("ui.gdb", "UISystem\n{\n Type Info\n MinBusyFrames 2\n}\n", -1,
                                             DatabaseEntryType::None, -1));
    g_database = &database;
    ui->loadSettings();
    g_database = nullptr;

    ui->updateCursor();
    EXPECT_EQ(graphics->lastCursor, 1);
    UIMenu* slots = addMenu("name Slots");
    ui->draggedWidget = addCounter(slots, "");
    ui->updateCursor();
    EXPECT_EQ(graphics->lastCursor, 8);
    ui->draggedWidget = nullptr;

    ASSERT_TRUE(run("uiBusy"));
    EXPECT_EQ(graphics->lastCursor, CursorWait);
    const int expected[] = {CursorWait, CursorWait, 1};
    for (int cursor : expected)
    {
        ui->updateCursor();
        EXPECT_EQ(graphics->lastCursor, cursor);
        EXPECT_EQ(graphics->cursorIndex, cursor);
    }
}
