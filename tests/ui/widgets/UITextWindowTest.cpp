// The ship's log through a real window, context and driver at 1280 x 960 (an X display is needed;
// the test command provides a virtual one): the whole game starts on the bundled content, the log's
// menu is pushed, and the frames read back before the swap show the text box's scroll bar with
// its arrows, track and thumb in the rectangles of the bar's rules; a press on the lower arrow
// and the End key move the thumb down the track.
#include "net/ClientSystem.h"
#include "core/input/InputSystem.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/NeutralGraphics.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UIText.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::FrameReadingGraphics;

// The arrows' plate (40, 60, 100) and their light strokes (220, 235, 255).
bool arrowPlate(int r, int g, int b)
{
    return r > 25 && r < 60 && g > 45 && g < 80 && b > 85 && b < 120;
}
bool arrowStroke(int r, int g, int b)
{
    return r > 180 && g > 200 && b > 230;
}
// The thumb's gradient, from (110, 150, 210) down to (60, 90, 150).
bool thumb(int r, int g, int b)
{
    return r > 50 && g > 80 && b > 140 && b > r + 40;
}
}

TEST(UITextWindowTest, TheLogsBarShowsItsArrowsTrackAndThumb)
{
    testing_support::useGraphics<FrameReadingGraphics>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "monitorSync \"0\"\nr_width \"1280\"\nr_height \"960\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<FrameReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    g_uiSystem->closeAllMenus();
    g_uiSystem->pushMenuByName("ShipLog");
    auto* box = dynamic_cast<UIText*>(g_uiSystem->findWidget("ShipLog", "LogText"));
    ASSERT_NE(box, nullptr);
    UIScrollBar* bar = box->getScrollBar();
    ASSERT_NE(bar, nullptr);
    app.runFramesUntil([&] { return graphics->countIn(489, 85, 503, 99, arrowPlate) >= 20; });
    app.runFrames(2);
    ASSERT_EQ(graphics->width, 1280);

    // The box at (136, 84), 368 x 290: the bar along its right edge, x 488 to 504.
    EXPECT_EQ(bar->getScreenPosition(false), (Vector2{488, 84}));
    ASSERT_GT(bar->rowCount, bar->visibleRows);
    ASSERT_GT(bar->visibleRows, 5);
    const float length = 258.0f * static_cast<float>(bar->visibleRows) / static_cast<float>(bar->rowCount);
    EXPECT_NEAR(bar->thumbLength, length, 1e-3f);
    // Arrows: 84 to 100 and 358 to 374.
    EXPECT_GT(graphics->countIn(489, 85, 503, 99, arrowPlate), 50u);
    EXPECT_GT(graphics->countIn(489, 85, 503, 99, arrowStroke), 10u);
    EXPECT_GT(graphics->countIn(489, 359, 503, 373, arrowPlate), 50u);
    // The thumb at the top of the track, the dark track below it.
    EXPECT_GT(graphics->countIn(489, 101, 503, 100 + length - 1, thumb), 50u);
    EXPECT_EQ(graphics->countIn(489, 100 + length + 2, 503, 356, thumb), 0u);
    EXPECT_EQ(graphics->countIn(489, 100 + length + 2, 503, 356, arrowStroke), 0u);

    // A press on the lower arrow: one line on, the thumb a little lower.
    g_inputSystem->setVirtualMousePosition(496, 366);
    EXPECT_TRUE(g_clientSystem->routeButton(0, true, 496, 366));
    EXPECT_TRUE(g_clientSystem->routeButton(0, false, 496, 366));
    EXPECT_EQ(bar->scrollPosition, 1);
    // End: the last page, the thumb at the foot of the track.
    EXPECT_TRUE(g_uiSystem->handleKey(207, true, false));
    EXPECT_EQ(bar->scrollPosition, bar->rowCount - bar->visibleRows);
    app.runFrames(2);
    EXPECT_NEAR(bar->thumbPosition, 358.0f - length, 1e-3f);
    EXPECT_GT(graphics->countIn(489, 358 - length + 1, 503, 357, thumb), 50u);
    EXPECT_EQ(graphics->countIn(489, 101, 503, 356 - length, thumb), 0u);

    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}
