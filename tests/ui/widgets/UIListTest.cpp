// The list: rows from a list function and from a folder, the row under the pointer with the bar
// scrolled, drawing the visible rows with the selected one in red, the selection modes and the
// variables they write, refreshing under a shrinking selection, and double clicks.
#include "tests/ui/widgets/TextFixture.h"

#include "ui/widgets/UIList.h"
#include "ui/widgets/UIScrollBar.h"

using namespace ui_testing;

namespace
{
// Builds a list widget from menu text over generated rows, then drives it with pointer moves and
// button events and checks its selection, its drawing and the variables it writes. The row
// function reads rowCount and disabledRow each time the list asks for rows, so a test changes them
// before makeList or before a refresh for the change to show. The folder test needs neither and
// builds its own menu over files written to the test root.
class UIListTest : public TextFixture
{
protected:
    UIListTest()
    {
        commands.registerListFunction("testRows", [this](std::vector<InfoRow>& list) {
            for (int32_t i = 0; i < rowCount; ++i)
            {
                InfoRow row;
                row.text = "Row" + std::to_string(i);
                row.helpText = "help" + std::to_string(i);
                row.extraText = "extra" + std::to_string(i);
                row.value = "v" + std::to_string(i);
                row.enabled = disabledRow != i;
                list.push_back(row);
            }
        });
    }

    // A shown list at (100, 50), 200 x 100, on the rows of testRows, with extra keys.
    UIList* makeList(const std::string& keys)
    {
        // The caller's keys come last in the block, after the shared ones. The result is null if
        // the widget is not a UIList, which is why the tests assert on it first.
        UIMenu* menu = addMenu("name Lists\nList\n{\ninternalName Rows\nposition 100 50 size 200 100 font Fixed "
                               "canClick 1 infoProc testRows userVar l_pick \"\"\n" +
                               keys + "\n}\n");
        ui->setMenuVisible("Lists", true);
        return dynamic_cast<UIList*>(menu->findWidget("Rows"));
    }
    // A whole click: the pointer is moved first, then the button goes down and up at the same
    // point.
    void press(int32_t x, int32_t y)
    {
        pointAt(x, y);
        ui->handleButton(0, true, x, y);
        ui->handleButton(0, false, x, y);
    }
    std::string var(const std::string& name) { return userVars->getString(name); }

    // More rows than the 100 high list can show (8 at height 12, 10 at height 10), so the bar has
    // something to scroll.
    int32_t rowCount = 20;
    // -1 matches no index, so every row is enabled.
    int32_t disabledRow = -1;
};

TEST_F(UIListTest, TheRowUnderThePointerFollowsTheRowHeightAndTheBar)
{
    UIList* list = makeList("itemHeight 12");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->getScrollBar(), nullptr);
    ASSERT_EQ(list->rowCount(), 20u);
    // 100 / 12 leaves a remainder; only whole rows count.
    EXPECT_EQ(list->visibleRowCount(), 8);
    list->getScrollBar()->scrollPosition = 3;
    struct Case
    {
        int32_t y;
        int32_t row;
    };
    // The row is the scroll position plus (y - 50) / 12 rounded down: y 80 gives 3 + 2 = 5. At y
    // 149 the pointer is on the ninth, partly visible row, 3 + 8 = 11, which still counts. 151 and
    // 40 lie below and above the list.
    const Case cases[] = {{50, 3}, {61, 3}, {62, 4}, {80, 5}, {149, 11}, {151, -1}, {40, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(list->rowAt(150, c.y), c.row);
    }
    EXPECT_EQ(list->rowAt(99, 80), -1);
    // Past the last row.
    list->getScrollBar()->scrollPosition = 15;
    // 15 + 5 = 20, one more than the last index, 19.
    EXPECT_EQ(list->rowAt(150, 50 + 12 * 5), -1);
}

TEST_F(UIListTest, DrawingShowsTheRowsThatFitWithTheSelectedOneInRed)
{
    // Set before the list is made, because a row gets its enabled flag when it is generated.
    disabledRow = 6;
    UIList* list = makeList("itemHeight 12");
    ASSERT_NE(list, nullptr);
    list->getScrollBar()->scrollPosition = 3;
    list->selectRow(5);
    pointAt(150, 50 + 12 + 2); // over row 4: drawn twice (bold)
    graphics->clearRecord();
    list->draw();
    std::vector<std::string> drawn;
    for (const auto& text : graphics->texts)
        drawn.push_back(text.text);
    // Eight rows from the scroll position on, 3 to 10, in nine entries since Row4 is there twice.
    // The selected and the disabled row carry their colour codes in the text itself.
    EXPECT_EQ(drawn, (std::vector<std::string>{"Row3", "Row4", "Row4", "^c001^l000Row5", "^c004Row6", "Row7", "Row8",
                                               "Row9", "Row10"}));
    // Entry 3 is Row5 because of the doubled Row4, so the distance is two rows of 12.
    EXPECT_FLOAT_EQ(graphics->texts[3].y - graphics->texts[0].y, 24.0f);

    // A zero row height in the file gives 10.
    UIList* other = makeList("itemHeight 0");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->itemHeight, 10);
}

TEST_F(UIListTest, SelectionModesWriteTheirVariables)
{
    UIList* list = makeList("itemHeight 10 ItemSelectedUserVar l_has selectFirstItem 1");
    ASSERT_NE(list, nullptr);
    // Shown: cleared, then row 0 selected.
    EXPECT_EQ(list->selectedRow, 0);
    EXPECT_EQ(var("l_pick"), "Row0");
    EXPECT_EQ(var("l_has"), "1");
    press(150, 75); // row 2
    EXPECT_EQ(var("l_pick"), "Row2");
    // With the flag off the variable receives the row's value instead of its text.
    list->userVarHoldsName = false;
    press(150, 85);
    EXPECT_EQ(var("l_pick"), "v3");
    list->clearSelection();
    EXPECT_EQ(var("l_pick"), "");
    EXPECT_EQ(var("l_has"), "0");
    std::string value;
    EXPECT_FALSE(list->getSelectedValue(value));
    // Filled beforehand to show that the call replaces the contents. Without a selection the
    // result is one empty string, not an empty vector.
    std::vector<std::string> values{"stale"};
    list->getSelectedValues(values);
    EXPECT_EQ(values, std::vector<std::string>{""});

    // Several rows: clicks flip rows and never touch the variable.
    list->canSelectMultiple = true;
    list->fillRows();
    press(150, 55);
    press(150, 75);
    press(150, 95);
    // The second click on row 2 takes it out again, leaving rows 0 and 4.
    press(150, 75);
    EXPECT_EQ(var("l_pick"), "");
    list->getSelectedValues(values);
    EXPECT_EQ(values, (std::vector<std::string>{"v0", "v4"}));
}

TEST_F(UIListTest, DisabledRowsRunCommandsAndListsWithoutCanClickIgnoreClicks)
{
    disabledRow = 1;
    UIList* list = makeList("itemHeight 10 runCommandOnSelect 1");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> ran;
    // The command is registered under the value of row 0, which is what the list runs on a click.
    commands.registerCommand([&ran](const CommandArguments&) { ran.push_back("v"); }, "", "v0", "", "");
    press(150, 55);
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(list->selectedRow, -1); // running is not selecting
    press(150, 65);                   // disabled
    EXPECT_EQ(ran.size(), 1u);

    // With running off a click would select the row, so the -1 below is due to canClick alone.
    list->runCommandOnSelect = false;
    list->canClick = false;
    press(150, 55);
    EXPECT_EQ(list->selectedRow, -1);
}

TEST_F(UIListTest, RefreshingKeepsTheSelectionAndClampsItToShrunkRows)
{
    UIList* list = makeList("itemHeight 10 userVarHoldsName 0");
    ASSERT_NE(list, nullptr);
    list->selectRow(12);
    // The selection wins over a value written from outside: a refresh puts the selected row's
    // value back.
    setVar("l_pick", "edited");
    list->refreshContents();
    EXPECT_EQ(var("l_pick"), "v12"); // written again
    // Row 12 no longer exists, so the selection moves to the last row, index 4, and the variable
    // follows.
    rowCount = 5;
    list->refreshContents();
    EXPECT_EQ(list->selectedRow, 4);
    EXPECT_EQ(var("l_pick"), "v4");
    // Rows gone under the selection: no value, and showing clears the selection.
    rowCount = 0;
    list->refreshContents();
    std::string value;
    EXPECT_FALSE(list->getSelectedValue(value));
    // Rows exist again, so the cleared selection comes from showing the list and not from a lack
    // of rows.
    rowCount = 5;
    list->onShow(false);
    EXPECT_EQ(list->selectedRow, -1);
}

TEST_F(UIListTest, ADoubleClickOnARowClicksTheRedirectTarget)
{
    UIList* list = makeList("itemHeight 10 doubleClickRedirect Lists::Target");
    ASSERT_NE(list, nullptr);
    // The target is added after the list has read its redirect key, so the name must be looked up
    // later than that.
    CountingWidget* target = addCounter(ui->findMenu("Lists"), "internalName Target position 400 400 size 20 20");
    press(150, 65);
    EXPECT_TRUE(target->clicks.empty());
    timer.advance(100);
    press(150, 65);
    // The target gets a full click, down and then up.
    EXPECT_EQ(target->clicks, (std::vector<std::pair<int32_t, bool>>{{0, true}, {0, false}}));
    // Another row, or too late: no forward.
    target->clicks.clear();
    timer.advance(100);
    // Soon enough after the last press, but on row 2 instead of row 1; the next press is on the
    // same row, but too late.
    press(150, 75);
    timer.advance(5000);
    press(150, 75);
    EXPECT_TRUE(target->clicks.empty());
}

TEST_F(UIListTest, FolderRowsAreNamesCutAtTheirExtension)
{
    struct Case
    {
        const char* name;
        const char* shown;
    };
    // The cut is at the first dot after the last slash, so "a.b.chr" becomes "a" while a dot in a
    // folder name stays.
    const Case cases[] = {{"hero.chr", "hero"}, {"a.b.chr", "a"}, {"dir.x/save", "dir.x/save"},
                          {"dir.x/save.chr", "dir.x/save"}, {"plain", "plain"}};
    for (const Case& c : cases)
        EXPECT_EQ(UIList::stripExtension(c.name), c.shown) << c.name;

    root.write("Game/Assets/Saves/one.sav", "1");
    root.write("Game/Assets/Saves/two.sav", "2");
    root.write("Game/Assets/Saves/other.txt", "3");
    UIMenu* menu = addMenu("name Files\nList\n{\ninternalName Files\nposition 0 0 size 100 100 directory Saves "
                           "extension sav\n}\n");
    ui->setMenuVisible("Files", true);
    auto* list = dynamic_cast<UIList*>(menu->findWidget("Files"));
    ASSERT_NE(list, nullptr);
    // other.txt is left out by the extension key.
    ASSERT_EQ(list->rowCount(), 2u);
    EXPECT_EQ(list->getRow(0).text, "one");
    EXPECT_EQ(list->getRow(1).text, "two");
}

TEST_F(UIListTest, TooltipsAreTheRowsTexts)
{
    UIList* list = makeList("itemHeight 10");
    ASSERT_NE(list, nullptr);
    list->getScrollBar()->scrollPosition = 5;
    std::string text, compare;
    // y 52 is in the first visible row, which is row 5 at this scroll position. The help text goes
    // to the first string and the extra text to the second.
    ASSERT_TRUE(list->getHighlightText(120, 52, text, compare));
    EXPECT_EQ(text, "help5");
    EXPECT_EQ(compare, "extra5");
    // Over the bar (which is in use): none.
    EXPECT_FALSE(list->getHighlightText(295, 80, text, compare));
}
}
