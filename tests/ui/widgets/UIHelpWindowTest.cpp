// The help panel through a real window, context and driver (an X display is needed; the test
// command provides a virtual one): in a new game on the bundled content, pointing at a widget of
// the status bar at the top of the screen shows its pop-up help below it, in a dark box inside
// the outline's frame, and the run logs no warning or error.
#include "client/objects/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "net/ClientSystem.h"
#include "net/server/ServerClient.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/NeutralGraphics.h"
#include "ui/framework/UISystem.h"
#include "ui/framework/UIWidget.h"

#include <gtest/gtest.h>

TEST(UIHelpWindowTest, APopupBoxWithItsFrameShowsBelowAWidgetAtTheTop)
{
    testing_support::useGraphics<testing_support::FrameReadingGraphics>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "monitorSync \"0\"\nr_width \"640\"\nr_height \"480\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<testing_support::FrameReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    g_userVarSystem->setString("PlayerName", "Ada");
    g_userVarSystem->setString("WorldName", "World");
    app.execute("start both 0 0");
    auto* player = new Player();
    player->maxHealth = 10;
    player->health = 10;
    ASSERT_GE(g_game->addEntity(player, 0, false), 0);
    auto* client = new ServerClient();
    client->name = "Ada";
    client->player = player;
    client->address.family = NetFamilyLocal;
    g_serverSystem->addClient(client);
    // The status bar shows once the game runs: after the server's first datagram, which goes by the clock.
    ASSERT_TRUE(app.runFramesUntil([] { return g_clientSystem->getState() == ClientPlaying; }));
    app.runFrames(5);

    // The hull bar's label (12, 28, 120 x 14 on the status bar) gets a help text; the box cannot go above
    // it, so it goes 24 units below it, kept 5 units from the left edge: its frame spans about x 6
    // to 90 and y 69.5 to 86.
    UIWidget* hull = g_uiSystem->findWidgetByPath("StatusBar::HullLabel");
    ASSERT_NE(hull, nullptr);
    hull->setHighlightText("Hull integrity");
    // The frame's tint (0.35, 0.5, 0.65) on its corners and edges.
    const auto frameTint = [](int r, int g, int b) { return b > 110 && g > 80 && r < b && r > 40; };
    const size_t before = graphics->countIn(0.0f, 60.0f, 160.0f, 100.0f, frameTint);
    // The window's cursor, as the player moves it (the window is 640 x 480 pixels).
    g_inputSystem->setCursorPosition(60, 34);
    app.runFrames(3);
    EXPECT_GT(graphics->countIn(0.0f, 60.0f, 160.0f, 100.0f, frameTint), before + 40u) << "the frame below";
    EXPECT_EQ(graphics->countIn(0.0f, 0.0f, 160.0f, 4.0f, frameTint), 0u) << "nothing above";
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
