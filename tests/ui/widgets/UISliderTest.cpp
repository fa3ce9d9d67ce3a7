// The slider: the value written from a press along the bar (clamped, six decimals), the notch
// placed from the variable (unclamped, centred without a range), dragging the notch under the
// capture, and the two images it draws.
#include "tests/ui/framework/UIFixture.h"

#include "ui/widgets/UISlider.h"

using namespace ui_testing;

namespace
{
class UISliderTest : public UIFixture
{
protected:
    UISliderTest() { client.registerCommands(); }

    // A shown slider at (100, 200), 200 x 20, bound to "s_value".
    UISlider* makeSlider(const std::string& range)
    {
        UIMenu* menu = addMenu("name Sliders\nSlider\n{\nposition 100 200 size 200 20 userVar s_value \"\"\n" +
                               range + "\n}\n");
        ui->setMenuVisible("Sliders", true);
        return dynamic_cast<UISlider*>(menu->getWidget(0));
    }
    std::string value() { return userVars->getString("s_value"); }
    void press(int32_t x, int32_t y, bool down)
    {
        pointAt(x, y);
        client.routeButton(0, down, x, y);
    }
};

TEST_F(UISliderTest, APressAlongTheBarWritesItsValueWithSixDecimals)
{
    struct Case
    {
        float minimum, maximum;
        int32_t x;
        const char* written;
    };
    const Case cases[] = {
        {-1.0f, 1.0f, 150, "-0.500000"}, // a quarter of the width
        {0.0f, 2.0f, 250, "1.500000"},   // three quarters
        {0.0f, 2.0f, 40, "0.000000"},    // left of the bar: the minimum
        {0.0f, 2.0f, 600, "2.000000"},   // right of it: the maximum
        {3.0f, 3.0f, 130, "3.000000"},   // no range: the one value
    };
    UISlider* slider = makeSlider("minValue -1 maxValue 1");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->minValue, -1.0f);
    EXPECT_FLOAT_EQ(slider->maxValue, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.minimum) + " .. " + std::to_string(c.maximum) + " at " + std::to_string(c.x));
        slider->minValue = c.minimum;
        slider->maxValue = c.maximum;
        setVar("s_value", "-100");
        slider->setFromMouse(static_cast<float>(c.x));
        EXPECT_EQ(value(), c.written);
    }
}

TEST_F(UISliderTest, TheNotchFollowsTheVariableBeyondTheBarAndCentresWithoutARange)
{
    UISlider* slider = makeSlider("minValue 0 maxValue 2");
    ASSERT_NE(slider, nullptr);
    setVar("s_value", "0.5");
    // 100 + 200 x 0.25 - 4, 200 + 10 - 10
    EXPECT_FLOAT_EQ(slider->getNotchPosition().x, 146.0f);
    EXPECT_FLOAT_EQ(slider->getNotchPosition().y, 200.0f);
    setVar("s_value", "3");
    EXPECT_FLOAT_EQ(slider->getNotchPosition().x, 396.0f);
    slider->minValue = slider->maxValue = 2.0f;
    EXPECT_FLOAT_EQ(slider->getNotchPosition().x, 196.0f);

    // The bar sits 5 units above the lower half, the notch is 8 x 20.
    slider->minValue = 0.0f;
    setVar("s_value", "1");
    graphics->clearRecord();
    slider->draw();
    ASSERT_EQ(graphics->images.size(), 2u);
    EXPECT_FLOAT_EQ(graphics->images[0].y0, 205.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].y1, 215.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].x1, 300.0f);
    EXPECT_FLOAT_EQ(graphics->images[1].x0, 196.0f);
    EXPECT_FLOAT_EQ(graphics->images[1].x1, 204.0f);
}

TEST_F(UISliderTest, ThePressedNotchIsDraggedUntilTheReleaseWherever)
{
    UISlider* slider = makeSlider("minValue 0 maxValue 2");
    ASSERT_NE(slider, nullptr);
    setVar("s_value", "1");
    // The notch covers 196 .. 203: a press there leaves the value and takes the capture.
    press(198, 210, true);
    EXPECT_EQ(value(), "1");
    EXPECT_EQ(client.capturedWidget.get(), slider);
    pointAt(250, 400);
    slider->update(0.0f);
    EXPECT_EQ(value(), "1.500000");
    // Released far below the slider: the capture still hears it.
    press(250, 400, false);
    EXPECT_EQ(client.capturedWidget.get(), nullptr);
    pointAt(120, 400);
    slider->update(0.0f);
    EXPECT_EQ(value(), "1.500000");

    // A press beside the notch makes it jump and takes no capture.
    press(125, 210, true);
    EXPECT_EQ(value(), "0.250000");
    EXPECT_EQ(client.capturedWidget.get(), nullptr);
    press(125, 210, false);
}
}
