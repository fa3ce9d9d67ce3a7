// The model preview through a real window, context and driver (an X display is needed; the test
// command provides a virtual one): the whole game starts on the bundled content, a menu holds one
// preview in the middle of the screen, and the frame read back before the swap shows the bundled
// captain inside the preview's rectangle and nothing beside it; the attachment's tag resolves on
// the captain and not on a star; the game's lights are back after the preview drew with its own.
#include "client/objects/EntityClient.h"
#include "core/UserVarSystem.h"
#include "graphics/render/LightingSystem.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/NeutralGraphics.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIModelWidget.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::FrameReadingGraphics;

bool lit(int r, int g, int b)
{
    return r + g + b > 60;
}
}

TEST(UIModelWidgetWindowTest, ShowsTheBundledModelInsideItsRectangleAndGivesTheLightsBack)
{
    testing_support::useGraphics<FrameReadingGraphics>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "monitorSync \"0\"\nr_width \"1280\"\nr_height \"960\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<FrameReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    g_uiSystem->loadMenuText("UI/PreviewProbe.mnu",
                             "name PreviewProbe\n"
                             "ModelWidget\n{\nposition 270 190 size 100 100\n"
                             "modelUserVar probe_model \"\"\nscaleUserVar probe_scale 1.5\n"
                             "attachmentUserVar 0 probe_part Models/Parts/antenna.mdl\nattachmentTag 0 tag_top\n"
                             "clearBackground 1\n}\n",
                             false);
    g_uiSystem->closeAllMenus();
    g_uiSystem->setMenuVisible("PreviewProbe", true);
    UIMenu* menu = g_uiSystem->findMenu("PreviewProbe");
    ASSERT_NE(menu, nullptr);
    auto* widget = dynamic_cast<UIModelWidget*>(menu->getWidget(0));
    ASSERT_NE(widget, nullptr);

    // Without a model: nothing but the cleared background (the pointer aside).
    app.runFrames(3);
    const size_t empty = graphics->countIn(270, 190, 370, 290, lit);

    g_userVarSystem->setString("probe_model", "Models/Captains/vanguard.mdl");
    app.runFramesUntil([&] { return graphics->countIn(270, 190, 370, 290, lit) >= empty + 200; });
    EXPECT_GT(graphics->countIn(270, 190, 370, 290, lit), empty + 200) << "the captain inside the rectangle";
    EXPECT_EQ(graphics->countIn(100, 150, 260, 330, lit), 0u) << "nothing left of it";
    EXPECT_EQ(graphics->countIn(380, 150, 540, 330, lit), 0u) << "nothing right of it";
    EXPECT_EQ(graphics->countIn(260, 300, 380, 400, lit), 0u) << "nothing below it";
    EXPECT_TRUE(widget->modelHandle.isSet());
    EXPECT_NE(widget->attachmentTagIndices[0], -1) << "the captain has a top mount";

    // Another model resolves the tags again: a star has no top mount.
    g_userVarSystem->setString("probe_model", "Models/Celestial/star.mdl");
    app.runFrames(1);
    EXPECT_EQ(widget->attachmentTagIndices[0], -1);
    // A path as a file picker over Models writes it lies below Models.
    g_userVarSystem->setString("probe_model", "/Captains/vanguard.mdl");
    app.runFrames(1);
    EXPECT_TRUE(widget->modelHandle.isSet());
    EXPECT_NE(widget->attachmentTagIndices[0], -1);

    // The game's lights, as the scene left them, are back after the preview lit its models.
    ASSERT_NE(g_lightingSystem, nullptr);
    widget->hasLights = true;
    widget->lights = {{1000.0f, 1000.0f, 0.0f, 1.0f, 0.0f, 300.0f}};
    g_lightingSystem->clearLights();
    WorldPosition3D where;
    where.zone = 0;
    where.x = 12.0f;
    where.y = 34.0f;
    g_lightingSystem->addLight(where, {1.0f, 0.5f, 0.25f}, 100.0f, 0, true);
    ASSERT_EQ(g_lightingSystem->getLightCount(), 1);
    ASSERT_TRUE(widget->placeLights());
    EXPECT_EQ(g_lightingSystem->getLightCount(), 1);
    EXPECT_FLOAT_EQ(g_lightingSystem->getLight(0).color.g, 1.0f) << "the widget's own light alone";
    g_lightingSystem->restoreLights();
    g_graphicsSystem->acquireGLContext();
    widget->draw();
    g_graphicsSystem->releaseGLContext();
    ASSERT_EQ(g_lightingSystem->getLightCount(), 1);
    EXPECT_FLOAT_EQ(g_lightingSystem->getLight(0).position.x, 12.0f);
    EXPECT_FLOAT_EQ(g_lightingSystem->getLight(0).color.g, 0.5f);

    // The empty name clears the preview and lets the model go.
    g_userVarSystem->setString("probe_model", "");
    app.runFrames(1);
    EXPECT_FALSE(widget->modelHandle.isSet());
    EXPECT_FALSE(widget->getPreview()->model.isSet());

    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
    app.quit();
}
