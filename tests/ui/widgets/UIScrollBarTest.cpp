// The scroll bar: its thumb and track from the range, the parts a press finds and the position
// each moves to, dragging and its anchor, the held repeat at a steady frame rate, the wheel, the
// bar that hides while everything fits, the blinking last arrow, and the unstretched origin of a
// bar that ignores the widescreen centring.
#include "tests/ui/framework/UIFixture.h"

#include "ui/widgets/UIScrollBar.h"

using namespace ui_testing;

namespace
{
class UIScrollBarTest : public UIFixture
{
protected:
    UIScrollBarTest() { client.registerCommands(); }

    // A shown menu holding one bar of these keys; the menu of the bar made before is hidden.
    UIScrollBar* makeBar(const std::string& keys)
    {
        if (!menuName.empty())
            ui->setMenuVisible(menuName, false);
        menuName = "Bars" + std::to_string(++menus);
        UIMenu* menu = addMenu("name " + menuName + "\nScrollBar\n{\n" + keys + "\n}\n");
        ui->setMenuVisible(menuName, true);
        return dynamic_cast<UIScrollBar*>(menu->getWidget(0));
    }
    // The vertical bar of the examples: (300, 100), 16 x 200.
    UIScrollBar* standardBar(int32_t rows, int32_t visible)
    {
        UIScrollBar* bar = makeBar("position 300 100 size 16 200");
        bar->setRange(rows, visible);
        bar->update(0.0f);
        return bar;
    }
    void press(int32_t x, int32_t y, bool down, int32_t button = 0)
    {
        pointAt(x, y);
        client.routeButton(button, down, x, y);
    }

    std::string menuName;
    int menus = 0;
};

TEST_F(UIScrollBarTest, RangeSetsTheThumbAndTheRowsADragIsWorth)
{
    UIScrollBar* bar = standardBar(50, 10);
    ASSERT_NE(bar, nullptr);
    // Track 200 - 2 x 16 = 168; the thumb 168 x 10 / 50; the travel 116 .. 250.4 over 50 rows.
    EXPECT_FLOAT_EQ(bar->buttonHeight, 16.0f);
    EXPECT_FLOAT_EQ(bar->trackStart, 116.0f);
    EXPECT_NEAR(bar->thumbLength, 33.6f, 1e-4f);
    EXPECT_NEAR(bar->trackEnd, 250.4f, 1e-4f);
    EXPECT_NEAR(bar->pixelsPerRow, 2.688f, 1e-5f);
    bar->scrollPosition = 20;
    bar->update(0.0f);
    // 116 + 20 / 40 x 134.4
    EXPECT_NEAR(bar->thumbPosition, 183.2f, 1e-4f);

    // Dragging the thumb 27 units down: 27 / 2.688 = 10 whole rows.
    press(308, 190, true);
    EXPECT_EQ(bar->pressedPart, ScrollBarPart::Thumb);
    pointAt(308, 217);
    bar->update(0.0f);
    EXPECT_EQ(bar->scrollPosition, 30);
    EXPECT_NEAR(bar->dragAnchorY, 190.0f + 10.0f * 2.688f, 1e-3f);
    press(308, 217, false);
    EXPECT_EQ(client.capturedWidget.get(), nullptr);
}

TEST_F(UIScrollBarTest, EachPartMovesThePositionAsFarAsItMay)
{
    struct Case
    {
        int32_t rows, visible, position;
        int32_t y; // where on the bar at x 308 the press lands
        int32_t part;
        int32_t after;
    };
    // With 30 rows and 10 visible the thumb is 56 long and travels 116 .. 228.
    const Case cases[] = {
        {30, 10, 15, 101, ScrollBarPart::StartArrow, 14},
        {30, 10, 0, 101, ScrollBarPart::StartArrow, 0},
        {30, 10, 15, 299, ScrollBarPart::EndArrow, 16},
        {30, 10, 20, 299, ScrollBarPart::EndArrow, 20}, // the last row: no step
        {30, 10, 15, 130, ScrollBarPart::PageBefore, 5},
        {30, 10, 5, 118, ScrollBarPart::PageBefore, 0},
        {30, 10, 15, 280, ScrollBarPart::PageAfter, 20}, // not 25
        {30, 10, 0, 200, ScrollBarPart::PageAfter, 10},
        {30, 10, 10, 200, ScrollBarPart::Thumb, 10},
        // Everything fits: the thumb fills the track, the arrows hold the position at 0.
        {5, 10, 0, 299, ScrollBarPart::EndArrow, 0},
        {0, 10, 0, 150, ScrollBarPart::Thumb, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, at " << c.position << ", y " << c.y);
        UIScrollBar* bar = standardBar(c.rows, c.visible);
        bar->scrollPosition = c.position;
        bar->update(0.0f);
        EXPECT_EQ(bar->hitTest(308.0f, static_cast<float>(c.y)), c.part);
        press(308, c.y, true);
        press(308, c.y, false);
        EXPECT_EQ(bar->scrollPosition, c.after);
    }
    UIScrollBar* bar = standardBar(30, 10);
    EXPECT_EQ(bar->hitTest(299.0f, 150.0f), ScrollBarPart::None);
    EXPECT_EQ(bar->hitTest(308.0f, 301.0f), ScrollBarPart::None);
}

TEST_F(UIScrollBarTest, ClampAndRangeChangesKeepThePositionInBounds)
{
    UIScrollBar* bar = standardBar(30, 10);
    bar->scrollPosition = 25;
    EXPECT_EQ(bar->clampPosition(), 20);
    EXPECT_EQ(bar->scrollPosition, 20);
    bar->scrollPosition = -3; // the owner's to mend
    EXPECT_EQ(bar->clampPosition(), 20);
    EXPECT_EQ(bar->scrollPosition, -3);

    bar->setRange(5, 10);
    bar->scrollPosition = 4;
    EXPECT_EQ(bar->clampPosition(), -5);
    EXPECT_EQ(bar->scrollPosition, 0);

    // Unchanged numbers keep the view; changed ones go back to the first row, or only into bounds.
    bar->setRange(30, 10);
    bar->scrollPosition = 12;
    bar->setRange(30, 10);
    EXPECT_EQ(bar->scrollPosition, 12);
    bar->setRange(31, 10);
    EXPECT_EQ(bar->scrollPosition, 0);
    bar->resetOnRangeChange = false;
    bar->scrollPosition = 18;
    bar->setRange(20, 10);
    EXPECT_EQ(bar->scrollPosition, 10);
    bar->setRange(0, 0);
    EXPECT_EQ(bar->scrollPosition, 0);
    EXPECT_EQ(bar->pixelsPerRow, 0.0f);
}

// Held down for 0.4 s at 64 frames a second: steps at the press, at 0.25 s, then every 0.05 s
// counted afresh after each step, so at 0.3125 s and 0.375 s.
TEST_F(UIScrollBarTest, AHeldArrowRepeatsAfterAQuarterSecond)
{
    UIScrollBar* bar = standardBar(100, 10);
    press(308, 299, true);
    std::vector<int32_t> stepFrames;
    int32_t last = bar->scrollPosition;
    EXPECT_EQ(last, 1);
    for (int32_t frame = 1; frame <= 25; ++frame) // 25 / 64 = 0.39 s
    {
        bar->update(1.0f / 64.0f);
        if (bar->scrollPosition != last)
            stepFrames.push_back(frame);
        last = bar->scrollPosition;
    }
    EXPECT_EQ(stepFrames, (std::vector<int32_t>{16, 20, 24}));
    EXPECT_EQ(bar->scrollPosition, 4);
    // A release anywhere ends the repeat: the held bar hears it first.
    press(10, 10, false);
    bar->update(1.0f);
    EXPECT_EQ(bar->scrollPosition, 4);
}

TEST_F(UIScrollBarTest, DraggingPastAnEndScrollsBackAtOnce)
{
    UIScrollBar* bar = standardBar(50, 10);
    bar->scrollPosition = 38;
    bar->update(0.0f); // the thumb at 243.68
    press(308, 250, true);
    ASSERT_EQ(bar->pressedPart, ScrollBarPart::Thumb);
    pointAt(308, 300); // 50 units: 18 rows, held at 40
    bar->update(0.0f);
    EXPECT_EQ(bar->scrollPosition, 40);
    EXPECT_NEAR(bar->dragAnchorY, 250.0f + 18.0f * 2.688f, 1e-3f);
    pointAt(308, 295); // back past the anchor (298.384) by one row
    bar->update(0.0f);
    EXPECT_EQ(bar->scrollPosition, 39);
    // Another button while held changes nothing; the right button never does.
    press(308, 120, true, 1);
    EXPECT_EQ(bar->scrollPosition, 39);
    press(308, 120, false);
    press(308, 120, true, 1);
    EXPECT_EQ(bar->scrollPosition, 39);
    EXPECT_EQ(client.capturedWidget.get(), nullptr);
}

TEST_F(UIScrollBarTest, TheWheelScrollsOverTheBarOrItsOwner)
{
    UIScrollBar* bar = makeBar("position 300 100 size 16 200");
    CountingWidget* owner = addCounter(bar->parentMenu, "position 100 100 size 200 200");
    bar->parentWidget = owner;
    bar->setRange(30, 10);
    pointAt(150, 150);
    EXPECT_TRUE(client.routeScroll(-1));
    EXPECT_TRUE(client.routeScroll(-1));
    EXPECT_TRUE(client.routeScroll(1));
    EXPECT_EQ(bar->scrollPosition, 1);
    // Elsewhere the wheel passes the bar by (on to the camera zoom).
    pointAt(50, 50);
    client.routeScroll(-1);
    EXPECT_EQ(bar->scrollPosition, 1);
    // A hidden owner hides the bar.
    owner->visible = false;
    pointAt(308, 150);
    client.routeScroll(-1);
    EXPECT_EQ(bar->scrollPosition, 1);
    EXPECT_FALSE(bar->isShown(true));
}

TEST_F(UIScrollBarTest, ABarNotNeededIsNeitherDrawnNorPressed)
{
    UIScrollBar* bar = makeBar("position 300 100 size 16 200 hideIfNotNeeded 1");
    bar->setRange(5, 10);
    bar->update(0.0f);
    EXPECT_FALSE(bar->isShown(true));
    graphics->clearRecord();
    ui->drawMenus(0.0f);
    EXPECT_TRUE(graphics->images.empty());
    press(308, 299, true);
    EXPECT_EQ(client.capturedWidget.get(), nullptr);
    bar->setRange(30, 10);
    EXPECT_TRUE(bar->isShown(true));
}

TEST_F(UIScrollBarTest, TheLastArrowBlinksWhileRowsLieBelow)
{
    UIScrollBar* bar = standardBar(30, 10);
    const auto lastArrow = [&]() {
        graphics->clearRecord();
        bar->draw();
        return graphics->images.size() == 4 ? graphics->images[3] : RecordingGraphics::Image{};
    };
    const Color white = ColorSystem::getColor(0);
    const Color grey = ColorSystem::getColor(4);
    timer.advance(500);
    RecordingGraphics::Image arrow = lastArrow();
    EXPECT_FLOAT_EQ(arrow.y0, 284.0f);
    EXPECT_FLOAT_EQ(arrow.y1, 300.0f);
    EXPECT_FLOAT_EQ(arrow.color.x, white.r);
    timer.advance(1000);
    arrow = lastArrow();
    EXPECT_FLOAT_EQ(arrow.color.x, grey.r);
    EXPECT_FLOAT_EQ(arrow.color.y, grey.g);
    bar->scrollPosition = 20;
    arrow = lastArrow();
    EXPECT_FLOAT_EQ(arrow.color.x, white.r);

    // The four images in order: arrow, track between the arrows, thumb, arrow.
    bar->update(0.0f);
    lastArrow();
    ASSERT_EQ(graphics->images.size(), 4u);
    const RecordingGraphics::Image& track = graphics->images[1];
    EXPECT_FLOAT_EQ(track.y0, 116.0f);
    EXPECT_FLOAT_EQ(track.y1, 284.0f);
    const RecordingGraphics::Image& thumb = graphics->images[2];
    EXPECT_FLOAT_EQ(thumb.y0, 228.0f);
    EXPECT_FLOAT_EQ(thumb.y1, 284.0f);
}

// finishSetup takes its origin without the widescreen stretch while setRange measures from the
// stretched position: a horizontal bar that partly ignores the centring shows it.
TEST_F(UIScrollBarTest, AWidescreenBarKeepsItsUnstretchedTrackStart)
{
    setVar("ui_centerWidescreenUI", "1");
    graphics->setViewport(0, 0, 1280, 720, true);
    ASSERT_TRUE(ui->isWidescreenCentered());
    UIScrollBar* bar = makeBar("vertical 0\nbasicSetup 200 100 160 40\nPartiallyIgnoreWidescreenCenter 1");
    EXPECT_FLOAT_EQ(bar->position.y, 124.0f);
    EXPECT_FLOAT_EQ(bar->size.x, 160.0f);
    EXPECT_FLOAT_EQ(bar->trackStart, 216.0f); // 200 + 16, unstretched
    bar->setRange(20, 5);
    // Stretched x: 4/3 x (200 - 320) + 320 = 160; the end 160 + 160 - 16 - 32.
    EXPECT_NEAR(bar->thumbLength, 32.0f, 1e-4f);
    EXPECT_NEAR(bar->trackEnd, 272.0f, 1e-3f);
    EXPECT_NEAR(bar->pixelsPerRow, 2.8f, 1e-4f);
    bar->scrollPosition = 15;
    bar->update(0.0f);
    EXPECT_NEAR(bar->thumbPosition, 272.0f, 1e-3f);
}
}
