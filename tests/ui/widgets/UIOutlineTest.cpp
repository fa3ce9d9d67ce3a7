// The framed panel and the arrow: the pieces of an outline with its column and row bars, the bar
// keys read before and after the size, a background without a number; and the pieces of an arrow
// (long, short, of length 0, one end keeping its place on a centred wide screen).
#include "tests/ui/framework/UIFixture.h"
#include "ui/widgets/UIArrow.h"
#include "ui/widgets/UIOutline.h"

namespace
{
using ui_testing::UIFixture;

class UIOutlineTest : public UIFixture
{
protected:
    template <class T>
    T* widget(const std::string& menuText)
    {
        UIMenu* menu = addMenu(menuText);
        ui->setMenuVisible(menu->name, true);
        return dynamic_cast<T*>(menu->getWidget(0));
    }
};

struct UIOutlineRect
{
    float x0, y0, x1, y1;
    bool tiled;
};

TEST_F(UIOutlineTest, AnOutlineDrawsItsBackgroundCornersEdgesAndBars)
{
    auto* outline = widget<UIOutline>("name Panel\nOutline\n{\nposition 10 20\nsize 100 60\nColumn 50\n"
                                      "Row 30 10 90\nBackgroundColor \"0.1 0.2 0.3\"\n}\n");
    ASSERT_NE(outline, nullptr);
    graphics->clearRecord();
    outline->draw();
    // x 10, y 20, w 100, h 60, o 8, b 3, bars 4 thick.
    const UIOutlineRect expected[] = {
        {13, 23, 107, 77, false},                                                    // background
        {10, 20, 18, 28, false}, {102, 20, 110, 28, false},                          // corners
        {10, 72, 18, 80, false}, {102, 72, 110, 80, false},
        {18, 20, 102, 28, true}, {18, 72, 102, 80, true},                            // top, bottom
        {10, 28, 18, 72, true}, {102, 28, 110, 72, true},                            // left, right
        {60, 28, 64, 72, true}, {60, 20, 64, 28, true}, {60, 72, 64, 80, true},      // column x 50
        {28, 50, 92, 54, true}, {20, 50, 28, 54, true}, {92, 50, 100, 54, true},     // row y 30, 10..90
    };
    ASSERT_EQ(graphics->images.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const auto& image = graphics->images[i];
        EXPECT_FLOAT_EQ(image.x0, expected[i].x0) << i;
        EXPECT_FLOAT_EQ(image.y0, expected[i].y0) << i;
        EXPECT_FLOAT_EQ(image.x1, expected[i].x1) << i;
        EXPECT_FLOAT_EQ(image.y1, expected[i].y1) << i;
    }
    EXPECT_FLOAT_EQ(graphics->images[0].alpha, 0.85f);
    EXPECT_FLOAT_EQ(graphics->images[0].color.y, 0.2f);
    EXPECT_FLOAT_EQ(graphics->images[1].color.x, 0.35f) << "the widget colour tints the frame";
}

TEST_F(UIOutlineTest, BarKeysSpanTheSizeReadBeforeThemAndBareNumbersReadZero)
{
    auto* outline = widget<UIOutline>("name Panel\nOutline\n{\nColumn 5\nRow 7\nsize 100 60\nColumn 50\n"
                                      "Row 30\nColumn 20 10\nBackgroundAlpha\nBackgroundOffset\n}\n");
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->columns.size(), 3U);
    ASSERT_EQ(outline->rows.size(), 2U);
    EXPECT_FLOAT_EQ(outline->columns[0].end, 0.0f) << "read before the size";
    EXPECT_FLOAT_EQ(outline->rows[0].end, 0.0f);
    EXPECT_FLOAT_EQ(outline->columns[1].end, 60.0f);
    EXPECT_FLOAT_EQ(outline->rows[1].end, 100.0f);
    EXPECT_FLOAT_EQ(outline->columns[2].start, 10.0f);
    EXPECT_FLOAT_EQ(outline->columns[2].end, 0.0f) << "a start without an end";
    EXPECT_FLOAT_EQ(outline->backgroundAlpha, 0.0f);
    EXPECT_FLOAT_EQ(outline->backgroundOffset, 0.0f);
}

TEST_F(UIOutlineTest, AnArrowRunsFromTailToTipWithAMiddleWhenLongEnough)
{
    auto* arrow = widget<UIArrow>("name Pointer\nArrow\n{\nStartPosition 100 100\nEndPosition 200 100\n"
                                  "Width 4\n}\n");
    ASSERT_NE(arrow, nullptr);
    const struct
    {
        Vector2 end;
        Vector2 tailEnd, tipStart;
        bool middle;
    } cases[] = {
        {{200, 100}, {104, 100}, {196, 100}, true},
        {{100, 106}, {100, 104}, {100, 102}, false}, // shorter than twice the width: overlapping
        {{100, 100}, {100, 100}, {100, 100}, false}, // length 0: both at the start
    };
    for (const auto& c : cases)
    {
        arrow->endPosition = c.end;
        const UIArrow::Points points = arrow->computePoints();
        EXPECT_FLOAT_EQ(points.tailEnd.x, c.tailEnd.x);
        EXPECT_FLOAT_EQ(points.tailEnd.y, c.tailEnd.y);
        EXPECT_FLOAT_EQ(points.tipStart.x, c.tipStart.x);
        EXPECT_FLOAT_EQ(points.tipStart.y, c.tipStart.y);
        EXPECT_EQ(points.hasMiddle, c.middle);
        EXPECT_EQ(arrow->position, c.end) << "the widget keeps the end";
    }
    // On a centred 16:9 screen only the end that ignores the centring moves.
    setVar("ui_centerWidescreenUI", "1");
    graphics->setViewport(0, 0, 1280, 720, true);
    arrow->endPosition = {200, 100};
    arrow->startIgnoresCentring = true;
    const UIArrow::Points wide = arrow->computePoints();
    EXPECT_NEAR(wide.start.x, (100.0f - 320.0f) * (16.0f / 9.0f) / (4.0f / 3.0f) + 320.0f, 0.01f);
    EXPECT_FLOAT_EQ(wide.end.x, 200.0f);
}
}
