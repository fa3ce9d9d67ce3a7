// The key-binding prompt: a keyboard entry binds the next key or mouse button, saves user.cfg and
// hides itself, Escape binds nothing, the console key is not taken, a key another action uses
// pushes the warning menu; a pad entry takes only pad buttons and Delete clears its button.
#include "tests/ui/framework/UIFixture.h"

#include "core/FileSystem.h"
#include "core/LocalizationSystem.h"
#include "core/VirtualKeySystem.h"
#include "ui/widgets/UIVirtualKeyInput.h"

#include <filesystem>

using namespace ui_testing;

namespace
{
// Drives the key-binding prompt through its handlers and checks the results in two places: the
// binding held by the key system and the variable k_show, which is "1" while the prompt is up and
// "0" once it has taken an input. The fixture owns the localization and key systems and lends them
// to globals and to the user variables for the length of a test.
class UIVirtualKeyInputTest : public UIFixture
{
protected:
    UIVirtualKeyInputTest()
    {
        g_localizationSystem = &localization;
        // Key names by code, written before setUp so that it can load them. The bindings below use
        // these names, so "M" ends up as code 50 and "A" as 30.
        root.write("Game/Assets/Loc/English/keyNames.loc",
                   "1 Escape \"\" \"\"\n14 Backspace \"\" \"\"\n30 A \"a\" \"A\"\n33 F \"f\" \"F\"\n"
                   "41 Grave \"`\" \"~\"\n50 M \"m\" \"M\"\n211 Delete \"\" \"\"\n");
        root.write("Game/Assets/Loc/English/layout.loc", "AddRankEndings 0\n");
        localization.setUp();
        g_virtualKeySystem = &keys;
        userVars->setKeyBindings(&keys);
        for (const char* line : {"MapScreen \"M\"", "Inventory \"A\""})
        {
            Tokenizer binding(line);
            keys.parseLine(binding);
        }
        keys.resolveKeyCodes();
        // An empty menu is enough: the tests look only at whether the prompt puts it on the menu
        // stack.
        addMenu("name DuplicateKey\n");
    }
    ~UIVirtualKeyInputTest() override
    {
        // The key system is a member here and dies before the base fixture, so the pointers to it
        // are withdrawn first.
        userVars->setKeyBindings(nullptr);
        g_virtualKeySystem = nullptr;
        g_localizationSystem = nullptr;
    }
    // Builds a prompt that rebinds MapScreen. Only the "Joystick 1" line separates a pad entry
    // from a keyboard one.
    UIVirtualKeyInput* makeEntry(bool pad)
    {
        UIMenu* menu = addMenu(std::string("name Controls\nVirtualKeyInput\n{\ninternalName Entry\n"
                                           "position 0 0 size 640 480\nShowUserVar k_show\n"
                                           "VirtualKeyUserVar k_action\nDuplicateMenuName DuplicateKey\n") +
                               (pad ? "Joystick 1\n" : "") + "}\n");
        ui->setMenuVisible("Controls", true);
        setVar("k_show", "1");
        setVar("k_action", "MapScreen");
        return dynamic_cast<UIVirtualKeyInput*>(menu->findWidget("Entry"));
    }
    int mapKey() const { return keys.getBoundKey(keys.findAction("MapScreen", true)); }
    bool warned() const
    {
        const UIMenu* warning = ui->findMenu("DuplicateKey");
        return warning && warning->onStack;
    }
    // Looks for the file's existence anywhere under the test root, not for its contents.
    bool userConfigSaved() const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
            if (entry.path().filename() == "user.cfg")
                return true;
        return false;
    }

    LocalizationSystem localization;
    VirtualKeySystem keys;
};

TEST_F(UIVirtualKeyInputTest, AKeyboardEntryBindsTheNextKeyAndHidesItself)
{
    UIVirtualKeyInput* entry = makeEntry(false);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->hasFocus());
    // The console key and releases are not taken: the prompt stays.
    EXPECT_FALSE(entry->handleKey(41, true));
    EXPECT_FALSE(entry->handleKey(33, false));
    EXPECT_EQ(userVars->getString("k_show"), "1");
    // Still M, the key bound in the constructor.
    EXPECT_EQ(mapKey(), 50);

    EXPECT_TRUE(entry->handleKey(33, true));
    EXPECT_EQ(mapKey(), 33);
    EXPECT_EQ(userVars->getString("k_show"), "0");
    EXPECT_FALSE(warned());
    EXPECT_TRUE(userConfigSaved());

    // Escape binds nothing.
    setVar("k_show", "1");
    // The key is consumed and the prompt closes, yet F (33) from the step before stays bound.
    EXPECT_TRUE(entry->handleKey(1, true));
    EXPECT_EQ(mapKey(), 33);
    EXPECT_EQ(userVars->getString("k_show"), "0");

    // A mouse button binds on the mouse.
    setVar("k_show", "1");
    EXPECT_TRUE(entry->handleButton(2, true, 10, 10));
    EXPECT_EQ(keys.getDeviceKind(keys.findAction("MapScreen", true)), KeyDeviceMouse);
    EXPECT_FALSE(entry->handleJoystickButton(3, true, false));
}

TEST_F(UIVirtualKeyInputTest, AKeyAnotherActionUsesPushesTheWarningAndStillHides)
{
    UIVirtualKeyInput* entry = makeEntry(false);
    ASSERT_NE(entry, nullptr);
    // The clash does not block the binding: MapScreen gets 30 as well, and the warning comes on
    // top of the usual hiding.
    EXPECT_TRUE(entry->handleKey(30, true)); // Inventory's A
    EXPECT_TRUE(warned());
    EXPECT_EQ(mapKey(), 30);
    EXPECT_EQ(userVars->getString("k_show"), "0");
}

TEST_F(UIVirtualKeyInputTest, APadEntryTakesOnlyPadButtonsAndDeleteClearsIt)
{
    UIVirtualKeyInput* entry = makeEntry(true);
    ASSERT_NE(entry, nullptr);
    const int code = keys.findAction("MapScreen", true);
    EXPECT_FALSE(entry->handleKey(33, true));
    EXPECT_FALSE(entry->handleButton(0, true, 10, 10));
    // Refused input leaves the prompt open, waiting for a pad button.
    EXPECT_EQ(userVars->getString("k_show"), "1");
    EXPECT_TRUE(entry->handleJoystickButton(5, true, false));
    EXPECT_EQ(keys.getPadButton(code), 5);
    EXPECT_EQ(userVars->getString("k_show"), "0");
    setVar("k_show", "1");
    // The pad button just taken closed the prompt, hence the reset of k_show. Delete is the
    // keyboard key this entry does accept, and -1 means no pad button is bound.
    EXPECT_TRUE(entry->handleKey(211, true));
    EXPECT_EQ(keys.getPadButton(code), -1);
    EXPECT_EQ(userVars->getString("k_show"), "0");
}
}
