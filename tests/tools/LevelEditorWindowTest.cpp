// The level editor through a real window, context and driver (an X display is needed; the test
// command provides a virtual one): with the editor on, the frame read back before the swap shows
// the editor's blue background in place of the game world with the current block's tiles on it,
// then the collision grid's white squares over them; with the editor off the background goes.
#include "core/UserVarSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/NeutralGraphics.h"
#include "tools/LevelEditor.h"
#include "ui/framework/UISystem.h"
#include "world/AreaBlock.h"
#include "world/AreaResource.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::FrameReadingGraphics;

bool clearBlue(int r, int g, int b)
{
    return r < 20 && g < 20 && b > 235;
}
bool white(int r, int g, int b)
{
    return r > 235 && g > 235 && b > 235;
}

TEST(LevelEditorWindowTest, TheBlockAndItsGridReplaceTheGameWorld)
{
    testing_support::useGraphics<FrameReadingGraphics>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "monitorSync \"0\"\nr_width \"640\"\nr_height \"480\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<FrameReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    g_uiSystem->closeAllMenus();

    ASSERT_TRUE(app.executeCommand("editor 1"));
    ASSERT_TRUE(app.executeCommand("EditorNewBlock"));
    AreaResource* area = g_levelEditor->getArea();
    ASSERT_NE(area, nullptr);
    ResourceHandle ground;
    assignShader("Levels/Textures/deckPlating.tga", ground, 1);
    const AreaBlock& block = *g_levelEditor->getCurrentBlock();
    for (int32_t x = 0; x < block.width(); ++x)
        for (int32_t y = 0; y < block.height(); ++y)
            area->setTile(g_levelEditor->getCurrentBlockIndex(), x, y, ground);

    // The home view lies 60 units north of the block's middle: with the bundled 2-unit tiles the
    // view keys bring the block under it.
    while (g_levelEditor->getView().y > 8.0f)
        ASSERT_TRUE(g_levelEditor->handleKey(LevelEditor::KeyDown, true));
    app.runFrames(3);
    // At the bundled scale a tile is 2 units and the view 640 units across: the block is a square
    // of 16 units, about 16 x 11 pixels under the tilted camera, in the middle of the scene, on the
    // blue background that stands in for the game world.
    const size_t pixels = graphics->countIn(0, 0, 460, 480, [](int, int, int) { return true; });
    EXPECT_GT(graphics->countIn(0, 0, 460, 480, clearBlue), pixels * 9 / 10);
    const size_t tiles = graphics->countIn(260, 180, 380, 300, [](int r, int g, int b) { return !clearBlue(r, g, b); });
    EXPECT_GT(tiles, 120u) << "the block's tiles";
    const size_t whiteBefore = graphics->countIn(260, 180, 380, 300, white);
    EXPECT_LT(tiles, 400u);

    // The collision grid's squares (4 units wide, one per half-unit cell) cover the block and
    // reach two units beyond it; its free cells are white.
    g_userVarSystem->findOrCreate("showCollisionGrid", "0", true)->setString("1");
    app.runFrames(2);
    const size_t grid = graphics->countIn(260, 180, 380, 300, white);
    EXPECT_GT(grid, whiteBefore + 150) << "the free cells of the collision grid are white squares";

    ASSERT_TRUE(app.executeCommand("editorExit"));
    app.runFrames(1);
    EXPECT_LT(graphics->countIn(0, 0, 460, 480, clearBlue), pixels / 20) << "off, the editor draws nothing";
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
    app.quit();
}
}
