// The client's input lines reach the menus in their order: the capturing handlers first, then the
// widget holding the input, the UI, and nothing past a full-screen menu.
#include "tests/ui/framework/UIFixture.h"

using ui_testing::CountingWidget;
using ui_testing::UIFixture;

class InputRoutingTest : public UIFixture
{
protected:
    InputRoutingTest() { client.registerCommands(); }
};

// "buttonPress" and "keyPress" lines run the widgets of the live menus.
TEST_F(InputRoutingTest, InputLinesReachTheMenus)
{
    UIMenu* menu = addMenu("name M");
    CountingWidget* button = addCounter(menu, "position 0 0 size 20 20 canClick 1 addCommand \"addFloatUserVar hits 1\"");
    button->hotKey = 30;
    ui->setMenuVisible("M", true);
    setVar("hits", "0");
    EXPECT_TRUE(run("buttonPress 0 1 10 10"));
    EXPECT_TRUE(run("buttonPress 0 0 10 10"));
    EXPECT_TRUE(run("keyPress 30 1 0"));
    EXPECT_TRUE(run("keyPress 30 1 1"));
    EXPECT_EQ(userVars->getInt("hits"), 2);
    EXPECT_FALSE(client.routeButton(0, true, 100, 100));
    EXPECT_TRUE(client.routeScroll(1)) << "no menu takes the wheel: it zooms the camera";
    EXPECT_EQ(userVars->getInt("hits"), 2);
}

// A button capture takes every click, whatever it answers; a key capture is asked first and
// passes on what it declines.
TEST_F(InputRoutingTest, CapturingHandlersComeFirst)
{
    UIMenu* menu = addMenu("name M");
    addCounter(menu, "position 0 0 size 20 20 canClick 1 addCommand \"addFloatUserVar hits 1\"")->hotKey = 30;
    ui->setMenuVisible("M", true);
    setVar("hits", "0");
    int captured = 0;
    client.buttonCapture = [&captured](int, bool, int, int) {
        ++captured;
        return false;
    };
    EXPECT_TRUE(client.routeButton(0, true, 10, 10));
    EXPECT_EQ(captured, 1);
    EXPECT_EQ(userVars->getInt("hits"), 0);
    client.buttonCapture = nullptr;

    client.keyCapture = [](int key, bool, bool) { return key == 31; };
    EXPECT_TRUE(client.routeKey(31, true, false));
    EXPECT_TRUE(client.routeKey(30, true, false));
    EXPECT_EQ(userVars->getInt("hits"), 1);
    client.keyCapture = nullptr;
}

// The widget holding the input gets the click before the menus; once hidden it loses the hold
// at the next click, which goes on to the menus.
TEST_F(InputRoutingTest, HeldWidgetComesBeforeTheMenusUntilHidden)
{
    UIMenu* menu = addMenu("name M");
    CountingWidget* held = addCounter(menu, "position 0 0 size 20 20 canClick 1 mouseCanRepeat 1");
    CountingWidget* other = addCounter(menu, "position 0 0 size 20 20 canClick 1 addCommand \"addFloatUserVar hits 1\"");
    ui->setMenuVisible("M", true);
    setVar("hits", "0");
    client.capturedWidget = held;
    EXPECT_TRUE(client.routeButton(0, true, 10, 10));
    EXPECT_EQ(userVars->getInt("hits"), 0) << "the held widget took the click";
    held->visible = false;
    EXPECT_TRUE(client.routeButton(0, true, 10, 10));
    EXPECT_EQ(client.capturedWidget.get(), nullptr);
    EXPECT_EQ(userVars->getInt("hits"), 1);
    (void)other;
}

// Under a full-screen menu a click that no menu takes goes no further.
TEST_F(InputRoutingTest, FullScreenMenuEndsTheRoute)
{
    addMenu("name Screen fullScreen 1");
    EXPECT_FALSE(client.routeButton(0, true, 300, 300));
    ui->setMenuVisible("Screen", true);
    EXPECT_TRUE(client.routeButton(0, true, 300, 300));
}
