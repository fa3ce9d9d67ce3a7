// The controls page of the options through a real window at 1280 x 960 (an X display is needed;
// the test command provides a virtual one): the game starts on the bundled content and pushes the
// page; the frames read back show a button's three segments, the pad switch's tick, a language
// row selected in red, and the keyboard layout's box opened over the list with its rows.
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "net/ClientSystem.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/NeutralGraphics.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIDropDownBox.h"
#include "ui/widgets/UIList.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::FrameReadingGraphics;

// The button's plate, between (44, 78, 132) and (14, 24, 52), and its light frame (120, 170, 230).
bool buttonPlate(int r, int /*g*/, int b)
{
    return b > 40 && b < 150 && b > r + 20 && r < 60;
}
bool buttonFrame(int r, int g, int b)
{
    return r > 100 && g > 150 && b > 210;
}
// The tick's strokes (230, 240, 255).
bool tickStroke(int r, int g, int b)
{
    return r > 200 && g > 210 && b > 230;
}
bool red(int r, int g, int b)
{
    return r > 200 && g < 70 && b < 70;
}
// The open box's dark back (10, 14, 28).
bool openBack(int r, int g, int b)
{
    return r < 20 && g < 24 && b > 18 && b < 40;
}
bool whiteText(int r, int g, int b)
{
    return r > 200 && g > 200 && b > 200;
}

void press(int x, int y)
{
    g_inputSystem->setVirtualMousePosition(x, y);
    g_clientSystem->routeButton(0, true, x, y);
    g_clientSystem->routeButton(0, false, x, y);
}
}

TEST(UIOptionsWindowTest, TheControlsPageDrawsItsButtonsBoxListAndDropDown)
{
    testing_support::useGraphics<FrameReadingGraphics>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "monitorSync \"0\"\nr_width \"1280\"\nr_height \"960\"\ni_joystickEnabled \"1\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<FrameReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    g_uiSystem->closeAllMenus();
    g_uiSystem->pushMenuByName("OptionsControls");
    auto* button = dynamic_cast<UIButton*>(g_uiSystem->findWidget("OptionsControls", "MapScreenKey"));
    auto* languages = dynamic_cast<UIList*>(g_uiSystem->findWidget("OptionsControls", "Languages"));
    auto* layout = dynamic_cast<UIDropDownBox*>(g_uiSystem->findWidget("OptionsControls", "KeyboardLayout"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(languages, nullptr);
    ASSERT_NE(layout, nullptr);
    // The key button of the first row: (300, 94), 110 x 22, the pointer far from it.
    g_inputSystem->setVirtualMousePosition(620, 470);
    // The plate, the frame's ends and the tick are textures of their own, each drawn once loaded.
    const auto drawn = [&] {
        return graphics->countIn(330, 96, 380, 114, buttonPlate) >= 50 &&
               graphics->countIn(300, 97, 302, 113, buttonFrame) > 10 &&
               graphics->countIn(408, 97, 410, 113, buttonFrame) > 10 &&
               graphics->countIn(121, 269, 135, 283, tickStroke) > 10;
    };
    app.runFramesUntil(drawn);
    app.runFrames(2);
    ASSERT_EQ(graphics->width, 1280);
    EXPECT_GT(graphics->countIn(330, 97, 380, 113, buttonPlate), 200u);
    // The left end's frame, and the right end's.
    EXPECT_GT(graphics->countIn(300, 97, 302, 113, buttonFrame), 10u);
    EXPECT_GT(graphics->countIn(408, 97, 410, 113, buttonFrame), 10u);

    // The pad switch at (120, 268): a 16 x 16 box, ticked.
    EXPECT_GT(graphics->countIn(121, 269, 135, 283, tickStroke), 10u);

    // A language row selected: its text in red.
    ASSERT_GE(languages->rowCount(), 1u);
    press(310, 328);
    EXPECT_EQ(languages->selectedRow, 0);
    app.runFrames(2);
    EXPECT_GT(graphics->countIn(300, 324, 414, 338, red), 10u);

    // The layout box at (300, 296): open, its rows over the list below it.
    press(310, 300);
    EXPECT_TRUE(layout->isOpen());
    app.runFrames(2);
    EXPECT_GT(graphics->countIn(300, 316, 440, 380, openBack), 500u);
    EXPECT_GT(graphics->countIn(300, 314, 440, 350, whiteText), 10u);
    // A press below the rows closes it without a pick.
    const std::string before = g_userVarSystem->getString("loc_keyboardType");
    press(310, 383);
    EXPECT_FALSE(layout->isOpen());
    EXPECT_EQ(g_userVarSystem->getString("loc_keyboardType"), before);

    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}
