// The sector map through a real window, context and driver (an X display is needed; the test
// command provides a virtual one): the whole game starts on the bundled content, two explored
// levels side by side in the grid are shown, one red and one blue, and the frame read back before
// the swap shows the two squares meeting without a seam of the background between them, the
// second one 256 map units (320 pixels at the sector zoom) after the first.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "net/ClientSystem.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/NeutralGraphics.h"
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

bool red(int r, int g, int b)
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
    for (int frame = 0; frame < 300 && graphics->countIn(100, 100, 300, 300, red) < 100; ++frame)
        app.runFrames(1);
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
    const size_t redArea = graphics->countIn(first.x + 4.0f, top, second.x - 2.0f, bottom, red);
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
