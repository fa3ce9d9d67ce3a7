// The sector map through a real window, context and driver (an X display is needed; the test
// command provides a virtual one): the whole game starts on the bundled content, two explored
// levels side by side in the grid are shown, one red and one blue, and the frame read back before
// the swap shows the two squares meeting without a seam of the background between them, the
// second one 256 map units (320 pixels at the sector zoom) after the first. And a new game on the
// bundled content: the minimap shows the ship's surroundings inside its round mask, the map key
// ("M") shows the charted home level and the covenants' key, and the run logs no warning or error.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "model/CovenantBase.h"
#include "net/ClientSystem.h"
#include "net/server/ServerClient.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/NeutralGraphics.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/WorldMap.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
using testing_support::FrameReadingGraphics;

// The player far east in the middle of a level.
class EastPlayer : public PlayerClient
{
public:
    WorldPosition getPosition() const override
    {
        return {level, g_gameSettings->levelWidth * 0.9f, g_gameSettings->levelHeight * 0.5f, true};
    }
    int32_t level = 0;
};

bool worldMapWindowRed(int r, int g, int b)
{
    return r > 200 && g < 40 && b < 40;
}
bool blue(int r, int g, int b)
{
    return r < 40 && g < 40 && b > 200;
}
// The background's dark grey, between the levels and around them.
bool background(int r, int g, int b)
{
    return r < 40 && g < 40 && b < 40;
}

void fill(uint8_t* image, int32_t side, uint8_t r, uint8_t g, uint8_t b)
{
    for (int32_t i = 0; i < side * side; ++i)
    {
        image[i * 4] = r;
        image[i * 4 + 1] = g;
        image[i * 4 + 2] = b;
        image[i * 4 + 3] = 255;
    }
}
}

TEST(WorldMapWindowTest, NeighbouringLevelsMeetWithoutASeam)
{
    testing_support::useGraphics<FrameReadingGraphics>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "monitorSync \"0\"\nr_width \"1280\"\nr_height \"960\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<FrameReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    g_uiSystem->closeAllMenus();

    // Two levels after those the start-up made, side by side in the home level's row and depth.
    const int32_t west = g_world->getLevelCount();
    const LevelGridPosition home = west > 0 ? g_world->getLevelGridPosition(0) : LevelGridPosition{0, 0, 0};
    for (int32_t column = 0; column < 2; ++column)
    {
        auto level = std::make_unique<Level>();
        level->gridColumn = std::max(home.column, 0) + column;
        level->gridRow = std::max(home.row, 0);
        level->depth = home.depth;
        g_world->appendLevel(std::move(level));
    }
    const int32_t east = west + 1;
    EastPlayer player;
    player.level = west;
    g_clientSystem->localPlayer = &player;
    g_gameClient->gameRunning = true;
    g_userVarSystem->setString("wm_showZoneNames", "0");
    g_userVarSystem->setString("drawWorldMap", "1");
    // The map takes the world's identity in its first frame (and forgets what it held before).
    app.runFrames(1);
    const int32_t side = g_worldMap->getMapSide();
    fill(g_worldMap->getLevelImage(west, true), side, 255, 0, 0);
    fill(g_worldMap->getLevelImage(east, true), side, 0, 0, 255);
    // Frames are drawn once the start-up's loading screen is gone.
    app.runFramesUntil([&] { return graphics->countIn(100, 100, 300, 300, worldMapWindowRed) >= 100; });
    app.runFrames(2);

    // The first frame put the player under the camera (to a scroll step, 4 map units): the west
    // square starts 90 % of a square (288 pixels) to its left, the east one 320 pixels further.
    const Vector2 first = g_worldMap->mapToScreen(g_worldMap->mapPosition(west, {0.0f, 0.0f}, false));
    const Vector2 second = g_worldMap->mapToScreen(g_worldMap->mapPosition(east, {0.0f, 0.0f}, false));
    EXPECT_NEAR(first.x, 32.0f, 6.0f);
    EXPECT_NEAR(second.x - first.x, 320.0f, 0.01f);
    ASSERT_EQ(graphics->width, 1280);
    // Rows away from the player's icon in the middle; the squares span 80 to 400.
    const float top = 280.0f;
    const float bottom = 380.0f;
    EXPECT_EQ(graphics->countIn(second.x - 4.0f, top, second.x + 4.0f, bottom, background), 0u) << "no seam";
    const size_t redArea = graphics->countIn(first.x + 4.0f, top, second.x - 2.0f, bottom, worldMapWindowRed);
    const size_t blueArea = graphics->countIn(second.x + 2.0f, top, 620.0f, bottom, blue);
    // 2 window pixels a virtual one: all but a few icon pixels are the level's colour.
    EXPECT_GT(redArea, static_cast<size_t>((second.x - 2.0f - first.x - 4.0f) * 2.0f * 200.0f * 0.95f));
    EXPECT_GT(blueArea, static_cast<size_t>((620.0f - second.x - 2.0f) * 2.0f * 200.0f * 0.95f));
    // Left of level 0 the background shows.
    EXPECT_GT(graphics->countIn(4.0f, top, first.x - 4.0f, bottom, background), 0u);

    g_userVarSystem->setString("drawWorldMap", "0");
    g_gameClient->gameRunning = false;
    g_clientSystem->localPlayer = nullptr;
    app.quit();
}

TEST(WorldMapWindowTest, TheMapKeyShowsTheChartedHomeSystemAndTheCovenantsKey)
{
    testing_support::useGraphics<FrameReadingGraphics>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "monitorSync \"0\"\nr_width \"640\"\nr_height \"480\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<FrameReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    // The character and the world the player picks in the front end.
    g_userVarSystem->setString("PlayerName", "Ada");
    g_userVarSystem->setString("WorldName", "World");
    app.execute("start both 0 0");
    // This process's client joins the game it hosts.
    auto* player = new Player();
    player->maxHealth = 10;
    player->health = 10;
    ASSERT_GE(g_game->addEntity(player, 0, false), 0);
    auto* client = new ServerClient();
    client->name = "Ada";
    client->player = player;
    client->address.family = NetFamilyLocal;
    g_serverSystem->addClient(client);
    // The ship starts a depth below the home system. The start-of-game help topic and the
    // session's message box may open over the scene; the player closes them.
    app.runFrames(5);
    g_uiSystem->setMenuVisible("helpTopic", false);
    g_uiSystem->setMenuVisible("MultUserMessage", false);
    app.runFrames(1);
    ASSERT_TRUE(g_worldMap->isLevelKnown(0));
    EXPECT_FLOAT_EQ(g_worldMap->exploredFraction(0, 2, 2, true), 1.0f) << "charted whole, not only around the ship";

    // The minimap shows the ship's surroundings through its round mask (MiniMapMaskCenter 564 76,
    // 128 units across): its middle shows the picture (at least the unexplored grey at half
    // alpha), the picture's corner outside the disc keeps the black of space.
    const auto shown = [](int r, int g, int b) { return std::max({r, g, b}) > 0; };
    EXPECT_EQ(graphics->countIn(556.0f, 68.0f, 572.0f, 84.0f, shown), 16u * 16u);
    EXPECT_EQ(graphics->countIn(501.0f, 15.0f, 507.0f, 21.0f, shown), 0u);

    // M, as the key binding sends it (DirectInput's scan code 50).
    ASSERT_TRUE(app.executeCommand("keyPress 50 1 0"));
    app.executeCommand("keyPress 50 0 0");
    EXPECT_TRUE(g_worldMap->isShown());
    app.runFrames(3);
    EXPECT_TRUE(g_uiSystem->findMenu("WorldMap")->isActive());
    // The key lists the covenants the player's has met: none at the start. Its first marker
    // stands at WorldMapKeyPosition (16, 320), 10 units a side.
    const auto marker = [](int r, int g, int b) { return std::max({r, g, b}) > 60; };
    EXPECT_EQ(graphics->countIn(16.0f, 320.0f, 26.0f, 330.0f, marker), 0u);
    const int32_t own = g_gameClient->getLastCovenantClient()->covenantIndex;
    g_game->getCovenant(own)->setTreaty(0, CovenantTreaty::Peace);
    g_game->getCovenant(0)->setTreaty(own, CovenantTreaty::Peace);
    // The home system, the depth above the start level, shows whole in its tiles' colours (dark
    // space, but hardly a pixel of it the clear grey around the levels: OutOfLevelMapColor 4; the
    // tiles' own black is not it).
    ASSERT_TRUE(app.executeCommand("showMapAbove"));
    app.runFrames(3);
    ASSERT_EQ(g_worldMap->getShownLevel(), 0);
    const auto clearGrey = [](int r, int g, int b) { return r == g && g == b && r >= 3 && r <= 5; };
    EXPECT_LT(graphics->countIn(220.0f, 140.0f, 420.0f, 340.0f, clearGrey), 200u * 200u / 100u);
    EXPECT_GT(graphics->countIn(16.0f, 320.0f, 26.0f, 330.0f, marker), 12u) << "the met covenant's marker";
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
