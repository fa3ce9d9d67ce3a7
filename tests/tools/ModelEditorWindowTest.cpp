// The model editor through a real window, context and driver (an X display is needed; the test
// command provides a virtual one): opened over the running game it clears the scene, so the view
// between its two panels shows nothing of the game's world; with the sample model it shows the
// model there, and its attachment on the selected tag when asked to.
#include "core/UserVarSystem.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/NeutralGraphics.h"
#include "tools/ModelEditor.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::FrameReadingGraphics;

bool lit(int r, int g, int b)
{
    return r + g + b > 60;
}
}

TEST(ModelEditorWindowTest, ShowsTheModelAndNoGameWorld)
{
    testing_support::useGraphics<FrameReadingGraphics>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "monitorSync \"0\"\nr_width \"1280\"\nr_height \"960\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<FrameReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    // The view between the editor's panels, away from the pointer.
    const auto view = [graphics] { return graphics->countIn(190, 70, 480, 440, lit); };

    app.execute("modelEditor 1");
    app.runFrames(3);
    EXPECT_EQ(view(), 0u) << "the game's scene is cleared away";

    // Closer in than the game's own view, where the model is a few pixels wide.
    for (int i = 0; i < 15; ++i)
        app.executeCommand("ModelEditorZoomIn");
    g_userVarSystem->setString("ModelEditorModel", "Models/Samples/armature.mdl");
    app.runFramesUntil([&] { return view() >= 500; });
    EXPECT_GT(view(), 500u) << "the sample model in the view";

    // In a still pose, the attachment is loaded but not shown until asked.
    app.executeCommand("ModelEditorStop");
    app.runFrames(1);
    const size_t model = view();
    g_userVarSystem->setString("ModelEditorAttachmentModel", "Models/Parts/antenna.mdl");
    app.runFrames(2);
    EXPECT_EQ(view(), model);
    g_userVarSystem->setString("ModelEditorShowAttachment", "1");
    app.runFrames(2);
    EXPECT_GT(view(), model + 20) << "the antenna on the arm's tag";

    app.execute("modelEditor 0");
    app.runFrames(2);
    EXPECT_FALSE(g_modelEditor->isOpen());
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
    app.quit();
}
