// The file picker over a small folder tree: the listing's order, entering and leaving folders by
// double click and "back", the "ok" refusals (nothing chosen, a wrong extension, a name leaving
// the base folder) and the typed and picked results; the list-function form; the companions.
#include "tests/ui/framework/UIFixture.h"

#include "client/game/GameClient.h"
#include "ui/widgets/UIFilePicker.h"
#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UITextInput.h"

using namespace ui_testing;

namespace
{
// A client game that keeps the message lines.
class UIFilePickerMessageGame : public GameClient
{
public:
    void addMessageLine(const std::string& text, bool) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

class UIFilePickerTest : public UIFixture
{
protected:
    UIFilePickerTest()
    {
        root.write("Game/Assets/Pick/B/keep.txt", "");
        root.write("Game/Assets/Pick/a/inner.ara", "");
        root.write("Game/Assets/Pick/z.ara", "");
        root.write("Game/Assets/Pick/Y.ara", "");
        root.write("Game/Assets/Pick/notes.txt", "");
        g_gameClient = &game;
    }
    ~UIFilePickerTest() override { g_gameClient = nullptr; }

    // A shown picker "FilePicker" at (100, 50), 300 x 200, with the keys given: its rows start at
    // y 80, 15 apart.
    UIFilePicker* makePicker(const std::string& keys)
    {
        UIMenu* menu = addMenu("name Picker\nFilePicker\n{\nposition 100 50 size 300 200\nuserVar fp_result \"\"\n" +
                               keys + "\n}\n");
        ui->setMenuVisible("Picker", true);
        return dynamic_cast<UIFilePicker*>(menu->getWidget(0));
    }
    std::vector<std::string> names(const UIFilePicker& picker)
    {
        std::vector<std::string> out;
        for (const PickerEntry& entry : picker.entries)
            out.push_back(entry.name + (entry.isDirectory ? "/" : ""));
        return out;
    }
    // A press on row k, a moment after the last.
    void clickRow(int32_t row, uint32_t afterMilliseconds = 1000)
    {
        timer.advance(afterMilliseconds);
        clickAt(150, 87 + 15 * row);
    }
    void command(const std::string& word) { run("widgetCommand Picker::FilePicker " + word); }
    std::string okCaption(const UIFilePicker& picker) { return picker.okWidget.getAs<UIWidget>()->text; }

    UIFilePickerMessageGame game;
};
}

// The worked scenario with a text box: folders first, then files, each in byte order; a double
// click enters a folder and "back" leaves it; "ok" refuses until an acceptable name is typed.
TEST_F(UIFilePickerTest, BrowsesAndTakesATypedNameInsideTheBaseFolder)
{
    UIFilePicker* picker = makePicker("baseDirectory Pick addExtension ara textBox 1 tempUserVar fp_name "
                                      "successCommand \"setUserVar fp_done yes\"");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(names(*picker), (std::vector<std::string>{"B/", "a/", "Y.ara", "z.ara"}));

    clickRow(1);
    EXPECT_EQ(picker->selectedEntry, 1);
    EXPECT_EQ(userVars->getString("fp_name"), "a") << "the text box takes the entry's name";
    EXPECT_EQ(okCaption(*picker), "Open");
    clickRow(2);
    EXPECT_EQ(okCaption(*picker), "Open") << "a file leaves the caption";
    clickRow(1);
    clickRow(1, 100);
    EXPECT_EQ(picker->currentSubdirectory, "/a");
    EXPECT_EQ(names(*picker), (std::vector<std::string>{"inner.ara"}));
    EXPECT_EQ(picker->selectedEntry, -1);
    EXPECT_EQ(okCaption(*picker), "Ok");
    command("back");
    EXPECT_EQ(picker->currentSubdirectory, "");
    EXPECT_EQ(names(*picker).size(), 4u);
    command("back");
    EXPECT_EQ(picker->currentSubdirectory, "") << "the base folder has no way up";

    // Refused: nothing typed, no listed extension, no dot, and names that leave the base folder.
    for (const char* typed : {"", "new.txt", "new", "../new.ara", "/new.ara", "a\\new.ara", "a/..x.ara"})
    {
        SCOPED_TRACE(typed);
        setVar("fp_name", typed);
        picker->update(0.0f);
        command("ok");
        ASSERT_EQ(game.messages.size(), 1u);
        EXPECT_EQ(game.messages.back(), "$$NothingSelected$$");
        game.messages.clear();
        EXPECT_TRUE(ui->isMenuShown("Picker"));
        EXPECT_EQ(userVars->getString("fp_result"), "");
    }

    clickRow(1);
    clickRow(1, 100);
    setVar("fp_name", "new.ara");
    picker->update(0.0f);
    command("ok");
    EXPECT_TRUE(game.messages.empty());
    EXPECT_EQ(userVars->getString("fp_result"), "/a/new.ara");
    EXPECT_EQ(userVars->getString("fp_done"), "yes");
    EXPECT_FALSE(ui->isMenuShown("Picker"));
    EXPECT_EQ(picker->currentSubdirectory, "") << "a success goes back to the base folder";

    // In the base folder the result is the bare name; the extension's case does not matter.
    ui->setMenuVisible("Picker", true);
    setVar("fp_name", "Top.ARA");
    command("ok");
    EXPECT_EQ(userVars->getString("fp_result"), "Top.ARA");
}

// Without a text box: a double click takes a file, but only selects it when the picker chooses
// folders; "ok" then writes the current sub-folder.
TEST_F(UIFilePickerTest, PicksFilesByDoubleClickAndFoldersByOk)
{
    UIFilePicker* picker = makePicker("baseDirectory Pick addExtension ara addExtension txt");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(names(*picker), (std::vector<std::string>{"B/", "a/", "Y.ara", "notes.txt", "z.ara"}));
    command("ok");
    EXPECT_EQ(game.messages, (std::vector<std::string>{"$$NothingSelected$$"}));

    clickRow(4);
    clickRow(4, 1000); // too slow for a double click
    EXPECT_TRUE(ui->isMenuShown("Picker"));
    clickRow(4, 100);
    EXPECT_EQ(userVars->getString("fp_result"), "z.ara");
    EXPECT_FALSE(ui->isMenuShown("Picker"));

    // A folder selected is no file to take; a double click opens it, and a file picked inside
    // carries the sub-folder path.
    ui->setMenuVisible("Picker", true);
    clickRow(1);
    command("ok");
    EXPECT_EQ(game.messages.size(), 2u);
    EXPECT_EQ(picker->currentSubdirectory, "");
    clickRow(1, 100);
    EXPECT_EQ(picker->currentSubdirectory, "/a");
    clickRow(0);
    command("ok");
    EXPECT_EQ(userVars->getString("fp_result"), "/a/inner.ara");

    picker->pickingFile = false;
    ui->setMenuVisible("Picker", true);
    clickRow(1);
    clickRow(1, 100);
    clickRow(0);
    clickRow(0, 100);
    EXPECT_TRUE(ui->isMenuShown("Picker")) << "a double click on a file only selects it";
    EXPECT_EQ(picker->selectedEntry, 0);
    command("ok");
    EXPECT_EQ(userVars->getString("fp_result"), "/a");
    EXPECT_FALSE(ui->isMenuShown("Picker"));

    // "cancel" hides and goes back to the base folder without writing.
    ui->setMenuVisible("Picker", true);
    clickRow(1);
    clickRow(1, 100);
    command("cancel");
    EXPECT_FALSE(ui->isMenuShown("Picker"));
    EXPECT_EQ(picker->currentSubdirectory, "");
    EXPECT_EQ(userVars->getString("fp_result"), "/a");
}

// A list function's rows start at the top, no "Back" is made, and the result is the row's name
// or, with useIdentifier, its value; the scroll position moves the rows under the pointer.
TEST_F(UIFilePickerTest, ListsAListFunctionsRows)
{
    commands.registerListFunction("fp_rows", [](std::vector<InfoRow>& rows) {
        for (int i = 0; i < 30; ++i)
            rows.push_back({"Row " + std::to_string(i), "", "", "value" + std::to_string(i), true});
    });
    UIFilePicker* picker = makePicker("infoProc fp_rows useIdentifier");
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->entries.size(), 30u);
    EXPECT_EQ(picker->backWidget.get(), nullptr);
    EXPECT_EQ(picker->visibleRows(), 11); // (200 - 0 - 30) / 15
    EXPECT_EQ(picker->entryAt(49), -1);
    EXPECT_EQ(picker->entryAt(50), 0);
    EXPECT_EQ(picker->entryAt(50 + 15 * 10 + 14), 10);
    EXPECT_EQ(picker->entryAt(50 + 15 * 11), -1) << "below the visible rows";
    auto* bar = picker->scrollBar.getAs<UIScrollBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->rowCount, 30);
    bar->scrollPosition = 5;
    EXPECT_EQ(picker->entryAt(50 + 15 * 2), 7);

    timer.advance(1000);
    clickAt(150, 50 + 15 * 2);
    clickAt(150, 50 + 15 * 2);
    EXPECT_EQ(userVars->getString("fp_result"), "value7");
}

// The companions: label and text input above the buttons, which run the picker's commands.
TEST_F(UIFilePickerTest, BuildsItsCompanionsInItsMenu)
{
    UIFilePicker* picker = makePicker("baseDirectory Pick addExtension ara textBox 1 tempUserVar fp_name");
    ASSERT_NE(picker, nullptr);
    auto* input = picker->textInput.getAs<UITextInput>();
    auto* ok = picker->okWidget.getAs<UIWidget>();
    auto* back = picker->backWidget.getAs<UIWidget>();
    auto* cancel = picker->cancelWidget.getAs<UIWidget>();
    ASSERT_TRUE(input && ok && back && cancel);
    // x0 = 110, y0 = 50 + 200 - 15 - 15 = 220 for the text box, 235 for the buttons.
    EXPECT_FLOAT_EQ(input->position.x, 180.0f);
    EXPECT_FLOAT_EQ(input->position.y, 220.0f);
    EXPECT_EQ(input->userVar.getName(), "fp_name");
    EXPECT_FLOAT_EQ(back->position.x, 110.0f);
    EXPECT_FLOAT_EQ(back->position.y, 235.0f);
    EXPECT_FLOAT_EQ(cancel->position.x, 180.0f);
    EXPECT_FLOAT_EQ(ok->position.x, 250.0f);
    EXPECT_EQ(ok->text, "$$Ok$$");
    EXPECT_EQ(back->commands, (std::vector<std::string>{"widgetCommand Picker::FilePicker back"}));
    EXPECT_FLOAT_EQ(picker->scrollBar.getAs<UIWidget>()->position.x, 384.0f);

    clickRow(1);
    clickRow(1, 100);
    ASSERT_EQ(picker->currentSubdirectory, "/a");
    clickAt(120, 240);
    EXPECT_EQ(picker->currentSubdirectory, "") << "the Back widget went up";
}
