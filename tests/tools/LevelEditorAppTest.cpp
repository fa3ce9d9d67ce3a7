// The level editor and the content checks in the started game: switched on and off through its
// menus, its internal commands refused from the console, and the test_check commands walking the
// bundled data.
#include "client/game/GameClient.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/UserVarSystem.h"
#include "tests/support/AppHarness.h"
#include "tools/LevelEditor.h"
#include "world/AreaResource.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/framework/UIWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
// Counts how often a menu lies on the UI stack, so a menu opened twice shows as 2. Null entries of
// the stack are skipped.
int menusNamed(const std::string& name)
{
    const std::vector<UIMenu*> stack = g_uiSystem->stackContents();
    return static_cast<int>(std::count_if(stack.begin(), stack.end(), [&](const UIMenu* menu) { return menu && menu->name == name; }));
}

size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search goes on one character after each match, so overlapping matches count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(LevelEditorAppTest, TheEditorSwitchesThroughItsMenusAndKeepsItsCommandsInternal)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_levelEditor, nullptr);
    ASSERT_NE(g_uiSystem->findMenu("Editor"), nullptr);
    for (const char* name : {"EditorExitConfirm", "EditorNewConfirm", "EditorOpenConfirm", "EditorPickArea", "EditorSaveAs",
                             "EditorPickBlock", "EditorTextures", "EditorPickObjectDir", "EditorNewConnection",
                             "EditorDeleteConnection"})
        EXPECT_NE(g_uiSystem->findMenu(name), nullptr) << name;
    EXPECT_NE(g_uiSystem->findWidgetByPath("Editor::TextureList"), nullptr);
    EXPECT_FALSE(g_levelEditor->isTextureMode()) << "set-up leaves the editor in object mode";
    ASSERT_NE(g_levelEditor->getArea(), nullptr) << "set-up made a new area";

    // The main menu's developer row shows while the console is enabled.
    UIWidget* levelEditorButton = g_uiSystem->findWidgetByPath("Main::LevelEditor");
    ASSERT_NE(levelEditorButton, nullptr);
    // The order matters: the loop ends on "1", which leaves the console enabled for the rest of
    // the test.
    for (const char* enabled : {"0", "1"})
    {
        g_userVarSystem->findOrCreate("ui_enableConsole", "0", true)->setString(enabled);
        app.runFrames(1);
        EXPECT_EQ(levelEditorButton->isShown(false), enabled[0] == '1') << enabled;
    }

    // Run twice on purpose: the second line finds the editor on already and must not put a second
    // "Editor" menu on the stack.
    app.execute("editor 1");
    app.execute("editor 1");
    EXPECT_TRUE(g_levelEditor->isActive());
    EXPECT_EQ(menusNamed("Editor"), 1);
    app.runFrames(2);

    // The same command by two routes: execute stands for the console and is refused, so the count
    // stays 0; executeCommand runs it and the count becomes 1.
    app.execute("EditorNewBlock");
    EXPECT_EQ(g_levelEditor->getArea()->getBlockCount(), 0) << "typed, an internal command does nothing";
    ASSERT_TRUE(app.executeCommand("EditorNewBlock"));
    EXPECT_EQ(g_levelEditor->getArea()->getBlockCount(), 1);
    // The new block is unsaved, so switching off opens the confirm menu and leaves the editor on.
    // editorExit is what the prompt leads to, and it ends the editor without asking.
    app.execute("editor 0");
    EXPECT_TRUE(g_levelEditor->isActive());
    EXPECT_EQ(menusNamed("EditorExitConfirm"), 1);
    app.execute("editorExit");
    EXPECT_FALSE(g_levelEditor->isActive());
    EXPECT_EQ(menusNamed("Editor"), 0);
    app.runFrames(1);
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
    app.quit();
}

TEST(LevelEditorAppTest, TheChecksWalkTheBundledDataAndFindEveryName)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const int entries = g_database->entryCount();
    // The ranges below reach up to entry 19, so the database must hold more than 20 entries for
    // their counts to come out whole.
    ASSERT_GT(entries, 20);

    app.execute("setUserVar logfile 2"); // every line goes to the file at once
    // Both ends of the range are included: 10 to 19 checks ten entries.
    app.execute("test_checkDatabase 10 19");
    std::string log = app.logText();
    EXPECT_NE(log.find("Checked 10 of " + std::to_string(entries) + " entries"), std::string::npos);
    // Three odd ranges: an end before the start checks nothing, a start one past the last index is
    // out of range, and -4 to 2 becomes 0 to 2, three entries.
    app.execute("test_checkDatabase 5 3");
    app.execute("test_checkDatabase " + std::to_string(entries));
    app.execute("test_checkDatabase -4 2");
    log = app.logText();
    EXPECT_NE(log.find("Checked 0 of " + std::to_string(entries) + " entries"), std::string::npos);
    EXPECT_NE(log.find("Start index out of range"), std::string::npos);
    EXPECT_NE(log.find("Checked 3 of " + std::to_string(entries) + " entries"), std::string::npos)
        << "a negative start counts from the first entry";

    app.execute("test_checkAll");
    // The size is taken after the full check, so running the effects check again must add nothing
    // to the kept resources.
    const size_t kept = g_gameClient->precachedResources.size();
    app.execute("test_checkEffects");
    EXPECT_EQ(g_gameClient->precachedResources.size(), kept) << "each effect is kept once";
    log = app.logText();
    const std::string whole = std::to_string(entries) + " of " + std::to_string(entries) + " entries";
    // The ranges above print smaller counts, so the one line with the whole count comes from
    // test_checkAll.
    EXPECT_EQ(countOf(log, "Checked " + whole), 1u);
    // Names the bundled data gives that are awaited: the attachments' skins come with the models
    // of the scene passes, and the skills' "Explosion" is a switch that the walk reads as a name.
    const char* awaited[] = {"Skins/turretGrey", "Skins/antennaRust", "Skins/spinesPurple", "Models/1"};
    for (const std::string& line : app.problemLines())
    {
        // The name must end the line or be followed by a line break, so "Models/1" does not excuse
        // a missing "Models/10".
        const bool isAwaited = std::any_of(std::begin(awaited), std::end(awaited), [&](const char* name) {
            return line.rfind(std::string("Couldn't find ") + name + "\n", 0) == 0 ||
                   line == std::string("Couldn't find ") + name;
        });
        if (!isAwaited)
            ADD_FAILURE() << line;
    }
    app.quit();
}
}
