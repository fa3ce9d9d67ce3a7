// The menu: its widget order, its pages, its command lists and menu commands, option screens and
// pausing.
#include "tests/ui/framework/UIFixture.h"

#include "core/UserVar.h"

using ui_testing::CountingWidget;
using ui_testing::UIFixture;

class UIMenuTest : public UIFixture
{
};

// A widget read later with the same drawOrder goes before the earlier one: the earlier one is
// drawn on top and gets input first.
TEST_F(UIMenuTest, EqualDrawOrderPutsTheEarlierWidgetOnTop)
{
    UIMenu* menu = addMenu("name M\n"
                           "Widget { internalName Early position 0 0 size 10 10 canClick 1 }\n"
                           "Widget { internalName Late position 0 0 size 10 10 canClick 1 }\n"
                           "Widget { internalName Back drawOrder -1 }\n");
    ui->setMenuVisible("M", true);
    EXPECT_EQ(menu->getWidget(0)->internalName, "Back");
    EXPECT_EQ(menu->getWidget(1)->internalName, "Late");
    EXPECT_EQ(menu->getWidget(2)->internalName, "Early");
    EXPECT_EQ(menu->widgetAt(5, 5, false)->internalName, "Early");
}

// Keys and the wheel stay with the menu; clicks go on to the selected page. A page's commands act
// on the top menu, so "hide" from a page closes the whole menu; selecting page 1 selects only the
// second tab.
TEST_F(UIMenuTest, PagesTakeClicksAndHandTheirCommandsUp)
{
    UIMenu* first = addMenu("name Page0 subMenu 1");
    UIMenu* second = addMenu("name Page1 subMenu 1");
    CountingWidget* inPage = addCounter(second, "position 0 0 size 10 10 canClick 1 addCommand \"menuCommand hide\"");
    inPage->hotKey = 30;
    UIMenu* book = addMenu("name Book\naddSubMenu Page0\naddSubMenu Page1\n"
                           "Widget { internalName Tab0 subMenuTab 1 }\nWidget { internalName Tab1 subMenuTab 1 drawOrder 1 }\n");
    ui->setMenuVisible("Book", true);
    EXPECT_EQ(first->parent.get(), book);
    EXPECT_EQ(book->selectedSubMenu, 0);

    book->menuCommand("menuCommand selectSubMenu 1");
    EXPECT_EQ(book->getSelectedSubMenu(), second);
    EXPECT_FALSE(book->findWidget("Tab0")->selected);
    EXPECT_TRUE(book->findWidget("Tab1")->selected);
    book->menuCommand("menuCommand selectSubMenu 5");
    EXPECT_EQ(book->selectedSubMenu, 1);

    EXPECT_FALSE(book->handleKey(30, true, false)) << "keys do not reach a page";
    EXPECT_TRUE(second->isActive());
    EXPECT_TRUE(ui->handleButton(0, true, 5, 5));
    EXPECT_FALSE(book->isActive());
}

// The menu's lists run at its show, hide and a change of player; show commands placed after a
// "visible 1" key do not take part in the show it makes.
TEST_F(UIMenuTest, CommandListsRunAtTheirMoments)
{
    setVar("count", "0");
    UIMenu* menu = addMenu("name M\naddShowCommand \"addFloatUserVar count 1\"\n"
                           "addShowEndCommand \"addFloatUserVar count 10\"\n"
                           "addHideCommand \"addFloatUserVar count 100\"\n"
                           "addPlayerChangedCommand \"addFloatUserVar count 1000\"\n");
    ui->setMenuVisible("M", true);
    EXPECT_EQ(userVars->getInt("count"), 11);
    ui->setMenuVisible("M", false);
    EXPECT_EQ(userVars->getInt("count"), 111);
    ui->notifyPlayerChanged(true);
    EXPECT_EQ(userVars->getInt("count"), 111);
    ui->notifyPlayerChanged(false);
    EXPECT_EQ(userVars->getInt("count"), 1111);
    (void)menu;

    setVar("early", "0");
    UIMenu* early = addMenu("name Early\nvisible 1\naddShowCommand \"addFloatUserVar early 1\"\n");
    EXPECT_TRUE(early->shown);
    EXPECT_EQ(userVars->getInt("early"), 0);
}

// Options: the bound variables are remembered; applying restarts the video only when a changed
// variable needs it (a change of letter case is no change); restoring puts the values back.
TEST_F(UIMenuTest, OptionScreensApplyAndRestore)
{
    int restarts = 0;
    commands.registerCommand([&restarts](const CommandArguments&) { ++restarts; }, "", "vidRestart", "", "");
    setVar("r_mode", "Windowed");
    userVars->find("r_mode")->setVidRestart(true);
    setVar("ui_plain", "1");
    UIMenu* menu = addMenu("name Options\n"
                           "Widget { userVar r_mode\n }\nWidget { userVar ui_plain\n }\nWidget { internalName Label }\n");
    menu->menuCommand("menuCommand saveUserVars");
    EXPECT_EQ(menu->savedVarNames.size(), 2u);

    setVar("ui_plain", "0");
    setVar("r_mode", "WINDOWED");
    menu->menuCommand("menuCommand applyUserVars");
    EXPECT_EQ(restarts, 0);
    setVar("r_mode", "Full");
    menu->menuCommand("menuCommand applyUserVars");
    EXPECT_EQ(restarts, 1);

    menu->menuCommand("menuCommand restoreUserVars");
    EXPECT_EQ(userVars->getString("r_mode"), "Windowed");
    EXPECT_EQ(userVars->getString("ui_plain"), "1");
    setVar("ui_plain", "5");
    menu->menuCommand("menuCommand resetToDefaultUserVars");
    EXPECT_EQ(userVars->getString("ui_plain"), "1");
}

// A pausing menu holds pausedAuto at 1 while shown (at its show and every frame) when the client
// is connected, and sets it to 0 when it hides.
TEST_F(UIMenuTest, PausingMenuHoldsThePause)
{
    setVar("pausedAuto", "0");
    client.inGame = true;
    addMenu("name Pause\npausesGame 1\n");
    ui->setMenuVisible("Pause", true);
    EXPECT_EQ(userVars->getString("pausedAuto"), "1");
    setVar("pausedAuto", "0");
    ui->update(0.01f);
    EXPECT_EQ(userVars->getString("pausedAuto"), "1");
    ui->setMenuVisible("Pause", false);
    EXPECT_EQ(userVars->getString("pausedAuto"), "0");
}

// Keys that take no value read none: what follows on their line is reported as a key.
TEST_F(UIMenuTest, ValuelessKeysReadNoValue)
{
    setVar("developer", "1");
    CapturedLog log;
    UIMenu* menu = addMenu("name M\ninGameOnly 1\nStopsLoadingScreen yes\nfullScreen 1 Spare\n");
    EXPECT_TRUE(menu->inGameOnly);
    EXPECT_TRUE(menu->stopsLoadingScreen);
    EXPECT_TRUE(menu->fullScreen);
    EXPECT_EQ(log.text(), "Unknown menu parm 1\nUnknown menu parm yes\nUnknown menu parm Spare\n");
}
