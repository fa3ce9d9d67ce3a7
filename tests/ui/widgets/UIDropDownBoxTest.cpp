// The drop-down box: the shown text of its variable's row, opening to the rows that fit with the
// scroll bar, picking a row (value, select commands, close), presses that pick nothing; and the
// drop-down menu's choice bands and its commands.
#include "tests/ui/framework/UIFixture.h"

#include "ui/widgets/UIDropDownBox.h"
#include "ui/widgets/UIDropDownMenu.h"
#include "ui/widgets/UIScrollBar.h"

using namespace ui_testing;

namespace
{
class UIDropDownBoxTest : public UIFixture
{
protected:
    UIDropDownBoxTest()
    {
        client.registerCommands();
        commands.registerCommand([this](const CommandArguments& a) { ran.push_back(a.empty() ? "" : a[0]); }, "S",
                                 "note", "", "");
        // The keyboard layouts as the input system lists them: the name, and the index as value.
        commands.registerListFunction("getKeyboardTypes", [](std::vector<InfoRow>& list) {
            for (const char* name : {"QWERTY", "AZERTY"})
            {
                InfoRow row;
                row.text = name;
                row.value = std::to_string(list.size());
                list.push_back(row);
            }
        });
        commands.registerListFunction("manyRows", [this](std::vector<InfoRow>& list) {
            for (int32_t i = 0; i < manyRows; ++i)
            {
                InfoRow row;
                row.text = "Row" + std::to_string(i); // no value: the text stands in
                list.push_back(row);
            }
        });
    }
    UIDropDownBox* makeBox(const std::string& keys)
    {
        UIMenu* menu = addMenu("name Boxes\nDropDownBox\n{\ninternalName Box\nposition 100 100\n" + keys + "\n}\n");
        ui->setMenuVisible("Boxes", true);
        return dynamic_cast<UIDropDownBox*>(menu->findWidget("Box"));
    }
    void press(int32_t x, int32_t y)
    {
        pointAt(x, y);
        ui->update(0.0f);
        client.routeButton(0, true, x, y);
        client.routeButton(0, false, x, y);
        ui->update(0.0f);
    }
    std::vector<std::string> ran;
    int32_t manyRows = 9;
};

TEST_F(UIDropDownBoxTest, TheBoxShowsItsVariablesRowAndAPickWritesTheValue)
{
    UIDropDownBox* box = makeBox("baseSize 120 16 maxSize 120 96 infoProc getKeyboardTypes userVar k_type \"\"\n"
                                 "addSelectCommand \"note picked\"");
    ASSERT_NE(box, nullptr);
    setVar("k_type", "1");
    EXPECT_EQ(box->shownText(), "AZERTY");
    setVar("k_type", "5");
    EXPECT_EQ(box->shownText(), ""); // no row has it
    setVar("k_type", "1");

    press(110, 105); // opens
    EXPECT_TRUE(box->isOpen());
    EXPECT_FLOAT_EQ(box->size.y, 96.0f);
    press(110, 118); // the first row, just under the box
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(userVars->getString("k_type"), "0");
    EXPECT_EQ(ran, std::vector<std::string>{"picked"});
    EXPECT_FLOAT_EQ(box->size.y, 16.0f);

    // Below the last row: closes without a pick.
    ran.clear();
    press(110, 105);
    press(110, 170);
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(userVars->getString("k_type"), "0");
    EXPECT_TRUE(ran.empty());
    // Elsewhere on the screen: the open box takes the press and closes.
    press(110, 105);
    press(500, 400);
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(box->holdsInput());
}

TEST_F(UIDropDownBoxTest, ALongListOpensWithItsBarAndAPressOnTheBarKeepsItOpen)
{
    UIDropDownBox* box = makeBox("baseSize 120 16 maxSize 120 96 infoProc manyRows userVar k_row \"\"");
    ASSERT_NE(box, nullptr);
    UIScrollBar* bar = box->getScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(box->visibleRowCount(), 5);
    EXPECT_FALSE(bar->isShown(false));
    press(110, 105);
    ASSERT_TRUE(box->isOpen());
    EXPECT_TRUE(bar->isShown(false));
    EXPECT_EQ(box->lastVisibleRow(), 4);
    // The bar's lower arrow, at the bottom of the open box's right edge.
    press(212, 193);
    EXPECT_TRUE(box->isOpen());
    EXPECT_EQ(bar->scrollPosition, 1);
    EXPECT_TRUE(box->holdsInput());
    // The rows moved by one: the first visible row is Row1, whose value is its text.
    press(110, 118);
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(bar->isShown(false));
    EXPECT_EQ(userVars->getString("k_row"), "Row1");
}

TEST_F(UIDropDownBoxTest, AMenusChoiceIsFoundByHeightOnlyAndABoundaryBelongsAbove)
{
    UIMenu* menu = addMenu("name Menus\nDropDownMenu\n{\ninternalName File\nposition 20 20\nbaseSize 60 12\n"
                           "choiceSize 80 10\naddChoice \"$$New$$\" \"note new\"\naddChoice \"$$Open$$\" \"note open\"\n"
                           "addChoice \"$$Quit$$\" \"note quit\"\n}\n");
    ui->setMenuVisible("Menus", true);
    auto* dropDown = dynamic_cast<UIDropDownMenu*>(menu->findWidget("File"));
    ASSERT_NE(dropDown, nullptr);
    struct Case
    {
        int32_t y;
        int32_t choice;
    };
    // Choice k covers 20 + (k + 1) 10 < y <= 20 + (k + 2) 10.
    const Case cases[] = {{30, -1}, {31, 0}, {40, 0}, {41, 1}, {50, 1}, {60, 2}, {61, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(dropDown->choiceAt(c.y), c.choice) << c.y;

    press(25, 25);
    ASSERT_TRUE(dropDown->isOpen());
    EXPECT_FLOAT_EQ(dropDown->size.y, 42.0f);
    press(600, 45); // far right, at the height of the second choice
    EXPECT_FALSE(dropDown->isOpen());
    EXPECT_EQ(ran, std::vector<std::string>{"open"});
    press(25, 25);
    press(25, 10); // above the choices: closes, runs nothing
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_FALSE(dropDown->holdsInput());
}
}
