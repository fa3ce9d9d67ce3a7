#include "core/VirtualKeySystem.h"

#include "core/KeyBindingInput.h"
#include "tests/core/LocalizationFixture.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RecordingInput : public KeyBindingInput
{
public:
    void clearKeyPressed(int key) override { cleared.push_back(key); }
    std::string padButtonName(int button) override { return "Pad" + std::to_string(button); }
    std::vector<int> cleared;
};

class VirtualKeySystemTest : public LocalizationFixture
{
protected:
    VirtualKeySystemTest()
    {
        writeAsset("Loc/English/layout.loc", "AddAOrAn 1\n");
        writeAsset("Loc/English/keyNames.loc", "1 Escape\n16 Q q Q\n17 W w W\n23 I i I\n200 Up\n");
        writeDefaultConfig("VirtualKey MoveForward \"W\" -1\nVirtualKey Attack \"LeftMouseButton\" 0\n"
                           "VirtualKey Inventory \"I\" 3\nVirtualKey Broken \"NoSuchKey\" -1\nVirtualKey Menu Escape\n"
                           "VirtualKey\n");
        writeUserConfig("VirtualKey MoveForward \"Up\" 2\nVirtualKey attack \"RightMouseButton\" 0\n");
        keyBindings = &keys;
        keys.setInput(&input);
        setUp();
        keys.registerCommands();
    }

    int code(const char* action) const { return keys.findAction(action, true); }

    VirtualKeySystem keys;
    RecordingInput input;
};
}

// Lines of later files change an action's key and pad button but keep its default; key texts
// become codes of the keyboard or of the mouse, and a text that names neither unbinds.
TEST_F(VirtualKeySystemTest, ConfigurationLinesAndTheirCodes)
{
    ASSERT_EQ(keys.actionCount(), 5) << "an empty line names no action";
    EXPECT_EQ(keys.findAction("moveforward", false), 0);
    EXPECT_EQ(code("MoveForward"), 256);
    EXPECT_EQ(keys.findAction("Jump", true), -1);

    EXPECT_EQ(keys.getKeyText(code("MoveForward")), "Up");
    EXPECT_EQ(keys.getBoundKey(code("MoveForward")), 200);
    EXPECT_EQ(keys.getPadButton(code("MoveForward")), 2);
    EXPECT_EQ(keys.getBoundKey(code("Attack")), 1);
    EXPECT_EQ(keys.getDeviceKind(code("Attack")), KeyDeviceMouse);
    EXPECT_EQ(keys.getKeyText(code("Broken")), "");
    EXPECT_EQ(keys.getBoundKey(code("Broken")), -1);
    EXPECT_EQ(keys.getPadButton(code("Menu")), -1);
    EXPECT_EQ(keys.findActionByPadButton(3), code("Inventory"));
    EXPECT_EQ(keys.getPadButtonName(code("Inventory")), "Pad3");
    EXPECT_TRUE(keys.isBoundTo(code("Attack"), 1, KeyDeviceMouse));
    EXPECT_FALSE(keys.isBoundTo(code("Attack"), 1, KeyDeviceKeyboard));
    EXPECT_TRUE(keys.isBoundTo(code("Inventory"), 3, KeyDevicePad));

    // Physical key codes and codes past the list name no action.
    for (int physical : {0, 17, 255, 256 + 5})
    {
        EXPECT_EQ(keys.getKeyText(physical), "") << physical;
        EXPECT_EQ(keys.getBoundKey(physical), -1) << physical;
        EXPECT_EQ(keys.getDeviceKind(physical), 0) << physical;
        EXPECT_EQ(keys.getPadButton(physical), -1) << physical;
    }
}

// Binding writes user.cfg at once and tells whether another action had the same binding.
TEST_F(VirtualKeySystemTest, BindingAndItsConflicts)
{
    EXPECT_TRUE(keys.bindAction("Inventory", 16, KeyDeviceKeyboard));
    EXPECT_EQ(input.cleared, (std::vector<int>{16})) << "the binding press must not act";
    EXPECT_NE(readUserConfig().find("VirtualKey Inventory \"Q\" 3\n"), std::string::npos) << readUserConfig();

    EXPECT_FALSE(keys.bindAction("Menu", 16, KeyDeviceKeyboard)) << "Inventory has Q already";
    EXPECT_EQ(keys.getBoundKey(code("Menu")), 16) << "the binding is made anyway";
    EXPECT_FALSE(keys.bindAction("Menu", 3, KeyDevicePad));
    EXPECT_EQ(keys.getPadButton(code("Menu")), 3);
    EXPECT_TRUE(keys.bindAction("Menu", 4, KeyDeviceMouse));
    EXPECT_EQ(keys.getKeyText(code("Menu")), "MouseButton5");
    EXPECT_FALSE(keys.bindAction("Nope", 16, KeyDeviceKeyboard));

    keys.clearPadButtons();
    EXPECT_EQ(keys.findActionByPadButton(3), -1);
    EXPECT_NE(readUserConfig().find("VirtualKey Menu \"MouseButton5\" -1\n"), std::string::npos);
}

// The reset returns every action to its default key and device, mouse buttons included; an action
// at its default stays as it is, and one whose default names nothing is unbound.
TEST_F(VirtualKeySystemTest, ResetReturnsToTheDefaults)
{
    keys.bindAction("Inventory", 16, KeyDeviceKeyboard);
    commands->executeLocal("resetVirtualKeys", false);

    EXPECT_EQ(keys.getKeyText(code("MoveForward")), "W");
    EXPECT_EQ(keys.getBoundKey(code("MoveForward")), 17);
    EXPECT_EQ(keys.getKeyText(code("Attack")), "LeftMouseButton");
    EXPECT_EQ(keys.getBoundKey(code("Attack")), 0);
    EXPECT_EQ(keys.getDeviceKind(code("Attack")), KeyDeviceMouse);
    EXPECT_EQ(keys.getBoundKey(code("Inventory")), 23);
    EXPECT_EQ(keys.getBoundKey(code("Menu")), 1);
    EXPECT_EQ(keys.getBoundKey(code("Broken")), -1);
    EXPECT_EQ(keys.getPadButton(code("MoveForward")), 2) << "pad buttons are not part of the reset";

    std::string lines;
    keys.writeBindings(lines);
    EXPECT_EQ(lines, "VirtualKey MoveForward \"W\" 2\nVirtualKey Attack \"LeftMouseButton\" 0\n"
                     "VirtualKey Inventory \"I\" 3\nVirtualKey Broken \"\" -1\nVirtualKey Menu \"Escape\" -1\n");
    EXPECT_NE(readUserConfig().find(lines), std::string::npos);
}

// Through the whole program: user.cfg's bindings are read at start-up and a change is written
// back with them; the shipped language files load without a complaint.
TEST(VirtualKeySystemAppTest, BindingsRoundTripThroughUserConfig)
{
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "VirtualKey Attack \"LeftMouseButton\" 0\nVirtualKey Jump \"Space\" -1\n");
    ASSERT_TRUE(app.start());
    const int jump = g_virtualKeySystem->findAction("Jump", true);
    EXPECT_EQ(g_virtualKeySystem->getBoundKey(jump), 57);
    EXPECT_EQ(g_virtualKeySystem->getDeviceKind(g_virtualKeySystem->findAction("Attack", true)), KeyDeviceMouse);
    EXPECT_TRUE(g_virtualKeySystem->bindAction("Jump", 16, KeyDeviceKeyboard));
    app.quit();

    const std::string config = app.readUserFile("user.cfg");
    EXPECT_NE(config.find("\nVirtualKey Attack \"LeftMouseButton\" 0\nVirtualKey Jump \"Q\" -1\n"), std::string::npos)
        << config;
    EXPECT_EQ(app.logText().find("Couldn't find"), std::string::npos) << app.logText();
}
