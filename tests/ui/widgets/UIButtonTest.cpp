// The button family: a press inside and a release inside run the command once (also after
// dragging out and back), the three looks and the segment rectangles, the disabled and important
// looks; the check box's toggle on the press and its box; the list button's line from the
// selected row.
#include "tests/ui/framework/UIFixture.h"

#include "ui/widgets/UIButton.h"
#include "ui/widgets/UICheckBox.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UIListButton.h"

using namespace ui_testing;

namespace
{
class UIButtonTest : public UIFixture
{
protected:
    UIButtonTest()
    {
        client.registerCommands();
        commands.registerCommand([this](const CommandArguments& a) { ran.push_back(a.empty() ? "" : a[0]); }, "S",
                                 "note", "", "");
    }
    UIMenu* makeMenu(const std::string& body)
    {
        UIMenu* menu = addMenu("name Buttons\n" + body);
        ui->setMenuVisible("Buttons", true);
        return menu;
    }
    // A button event at a point; button -1 only moves the pointer there.
    void route(int32_t x, int32_t y, bool down, int32_t button = 0)
    {
        pointAt(x, y);
        ui->update(0.0f);
        if (button >= 0)
            client.routeButton(button, down, x, y);
    }
    std::vector<std::string> ran;
    std::vector<std::string> rowsValues;
};

TEST_F(UIButtonTest, AButtonActsOnAReleaseInsideAfterAPressInside)
{
    UIMenu* menu = makeMenu("Button\n{\ninternalName Go\nposition 100 100 size 120 20\naddCommand \"note go\"\n}\n");
    auto* button = dynamic_cast<UIButton*>(menu->findWidget("Go"));
    ASSERT_NE(button, nullptr);
    struct Step
    {
        int32_t x, y;
        bool down;
        int32_t button;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        size_t runs;
    };
    const Case cases[] = {
        {"press and release inside", {{110, 110, true, 0}, {115, 110, false, 0}}, 1},
        {"dragged out, released outside", {{110, 110, true, 0}, {300, 300, false, 0}}, 0},
        {"dragged out and back", {{110, 110, true, 0}, {300, 300, false, -1}, {112, 105, false, 0}}, 1},
        {"pressed outside, released inside", {{50, 50, true, 0}, {110, 110, false, 0}}, 0},
        {"right button", {{110, 110, true, 1}, {110, 110, false, 1}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ran.clear();
        for (const Step& step : c.steps)
            route(step.x, step.y, step.down, step.button);
        EXPECT_EQ(ran.size(), c.runs);
        EXPECT_FALSE(button->holdsInput());
    }
}

TEST_F(UIButtonTest, TheLookFollowsHoverAndCaptureAndTheSegmentsTileTheButton)
{
    UIMenu* menu = makeMenu("Button\n{\ninternalName Go\nposition 100 100 size 120 20\n}\n"
                            "Button\n{\ninternalName Off\nposition 100 200 size 30 20\nDisabledButton\n}\n");
    auto* button = dynamic_cast<UIButton*>(menu->findWidget("Go"));
    auto* disabled = dynamic_cast<UIButton*>(menu->findWidget("Off"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(disabled, nullptr);
    pointAt(10, 10);
    ui->update(0.0f);
    EXPECT_EQ(button->currentLook(), UIButton::Normal);
    pointAt(150, 110);
    ui->update(0.0f);
    EXPECT_EQ(button->currentLook(), UIButton::Highlighted);
    client.routeButton(0, true, 150, 110);
    EXPECT_EQ(button->currentLook(), UIButton::Pressed);
    route(300, 300, false, -1); // dragged away: normal while still captured
    EXPECT_EQ(button->currentLook(), UIButton::Normal);
    route(150, 110, false);

    graphics->clearRecord();
    button->draw();
    ASSERT_GE(graphics->images.size(), 3u);
    const auto& images = graphics->images;
    EXPECT_FLOAT_EQ(images[0].x0, 100.0f);
    EXPECT_FLOAT_EQ(images[0].x1, 120.0f);
    EXPECT_FLOAT_EQ(images[1].x0, 120.0f);
    EXPECT_FLOAT_EQ(images[1].x1, 200.0f);
    EXPECT_FLOAT_EQ(images[2].x0, 200.0f);
    EXPECT_FLOAT_EQ(images[2].x1, 220.0f);
    EXPECT_EQ(images[0].shader, button->segmentTextures[UIButton::Highlighted * 3].index());

    // The disabled button is never hovered and keeps its disabled segments; narrower than two
    // squares, its middle runs backwards.
    EXPECT_FALSE(disabled->canClick);
    EXPECT_FALSE(disabled->hoverSound.isSet());
    route(110, 210, true);
    EXPECT_EQ(disabled->currentLook(), UIButton::Normal);
    route(110, 210, false);
    graphics->clearRecord();
    disabled->draw();
    ASSERT_GE(graphics->images.size(), 3u);
    EXPECT_FLOAT_EQ(graphics->images[1].x0, 120.0f);
    EXPECT_FLOAT_EQ(graphics->images[1].x1, 110.0f);
    EXPECT_NE(disabled->segmentTextures[0].index(), button->segmentTextures[0].index());
    EXPECT_EQ(disabled->segmentTextures[3].index(), button->segmentTextures[3].index());
}

TEST_F(UIButtonTest, ACheckBoxTogglesOnThePressAndDrawsASmallBox)
{
    UIMenu* menu = makeMenu("CheckBox\n{\ninternalName Tick\nposition 40 40 size 100 24\nuserVar c_on \"\"\n}\n");
    auto* box = dynamic_cast<UICheckBox*>(menu->findWidget("Tick"));
    ASSERT_NE(box, nullptr);
    setVar("c_on", "0");
    route(45, 45, true);
    EXPECT_EQ(userVars->getString("c_on"), "1");
    route(45, 45, false);
    EXPECT_EQ(userVars->getString("c_on"), "1");
    graphics->clearRecord();
    box->draw();
    ASSERT_EQ(graphics->images.size(), 2u); // box and tick
    EXPECT_FLOAT_EQ(graphics->images[0].x1 - graphics->images[0].x0, 16.0f);
    EXPECT_FLOAT_EQ(graphics->images[0].y1 - graphics->images[0].y0, 16.0f);
    route(45, 45, true);
    route(45, 45, false);
    EXPECT_EQ(userVars->getString("c_on"), "0");
    graphics->clearRecord();
    box->draw();
    EXPECT_EQ(graphics->images.size(), 1u);
}

TEST_F(UIButtonTest, AListButtonRunsItsCommandWithTheSelectedRowsValue)
{
    rowsValues = {"7", "two words", "x\" ; quit"};
    commands.registerListFunction("buttonRows", [this](std::vector<InfoRow>& list) {
        for (const std::string& value : rowsValues)
        {
            InfoRow row;
            row.text = value;
            row.value = value;
            list.push_back(row);
        }
    });
    UIMenu* menu = makeMenu("List\n{\ninternalName Rows\nposition 0 0 size 100 60\ninfoProc buttonRows\n}\n"
                            "ListButton\n{\ninternalName Use\nposition 200 0 size 60 20\nlist Buttons::Rows\n"
                            "listCommand note\naddCommand \"note own\"\n}\n");
    auto* button = dynamic_cast<UIListButton*>(menu->findWidget("Use"));
    ASSERT_NE(button, nullptr);
    UIList* list = button->getList();
    ASSERT_NE(list, nullptr);
    route(210, 5, true);
    route(210, 5, false);
    EXPECT_EQ(ran, std::vector<std::string>{"own"}); // no selection: only the command list
    list->selectRow(0);
    EXPECT_EQ(button->buildLine("7"), "note 7");
    EXPECT_EQ(button->buildLine("two words"), "note \"two words\"");
    EXPECT_EQ(button->buildLine("x\" ; quit"), "note \"x\\\" ; quit\"");
    ran.clear();
    route(210, 5, true);
    route(210, 5, false);
    EXPECT_EQ(ran, (std::vector<std::string>{"own", "7"}));
    // Rows shrunk under the selection: nothing more than the command list.
    list->selectRow(2);
    rowsValues = {"7"};
    list->fillRows();
    ran.clear();
    route(210, 5, true);
    route(210, 5, false);
    EXPECT_EQ(ran, std::vector<std::string>{"own"});
}

// A server's line cannot show a menu or click a widget: the commands are not among those a server
// may send (the client logs such a line as an unknown command).
TEST_F(UIButtonTest, ServerLinesReachNeitherMenusNorWidgets)
{
    UIMenu* menu = addMenu("name Hidden\nButton\n{\ninternalName Go\nposition 0 0 size 50 20\naddCommand \"note go\"\n}\n");
    EXPECT_FALSE(commands.executeFromServer("showMenu Hidden"));
    EXPECT_FALSE(menu->isActive());
    EXPECT_FALSE(commands.executeFromServer("widgetCommand Hidden::Go"));
    EXPECT_TRUE(ran.empty());
}
}
