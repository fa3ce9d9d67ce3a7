// The thruster keys of the local player, bound as the configuration binds them ("W" on, "S" off):
// with the toggle a press flips the thruster and a held key's repeat changes nothing; without it a
// press sets it; while a text field or the console has the keyboard the keys do nothing.
#include "client/objects/PlayerClient.h"
#include "core/VirtualKeySystem.h"
#include "net/ClientSystem.h"
#include "tests/core/LocalizationFixture.h"
#include "ui/framework/UIServices.h"

#include <gtest/gtest.h>

namespace
{
constexpr int KeyW = 17;
constexpr int KeyS = 31;

class TypingUi : public UIServices
{
public:
    bool wantsKeyboard() override { return typing; }
    bool typing = false;
};

class PlayerClientThrusterKeyTest : public LocalizationFixture
{
protected:
    PlayerClientThrusterKeyTest() : savedClient(g_clientSystem), savedUi(g_uiServices)
    {
        writeAsset("Loc/English/layout.loc", "AddAOrAn 1\n");
        writeAsset("Loc/English/keyNames.loc", "17 W w W\n31 S s S\n30 A a A\n");
        writeDefaultConfig("VirtualKey VirtualThrusterOn \"W\" -1\nVirtualKey VirtualThrusterOff \"S\" -1\n");
        keyBindings = &keys;
        setUp();
        keys.registerCommands();
        g_virtualKeySystem = &keys;
        g_clientSystem = &client;
        g_uiServices = &ui;
    }
    ~PlayerClientThrusterKeyTest() override
    {
        g_uiServices = savedUi;
        g_clientSystem = savedClient;
        g_virtualKeySystem = nullptr;
    }

    ClientSystem* savedClient;
    UIServices* savedUi;
    VirtualKeySystem keys;
    ClientSystem client;
    TypingUi ui;
    PlayerClient player;
};

TEST_F(PlayerClientThrusterKeyTest, ToggleFlipsOnPressesNotRepeats)
{
    userVars->setInt("ui_usingThrusterToggle", 1);
    EXPECT_TRUE(player.handleThrusterKey(KeyW, false));
    EXPECT_TRUE(player.thrusterOn);
    EXPECT_TRUE(player.handleThrusterKey(KeyW, true));
    EXPECT_TRUE(player.thrusterOn) << "a repeat of the held key";
    player.handleThrusterKey(KeyW, false);
    EXPECT_FALSE(player.thrusterOn);

    EXPECT_FALSE(player.handleThrusterKey(30, false)) << "another key";
    userVars->setInt("ui_usingThrusterToggle", 0);
    player.handleThrusterKey(KeyW, false);
    player.handleThrusterKey(KeyW, false);
    EXPECT_TRUE(player.thrusterOn) << "without the toggle a press only sets it";
    EXPECT_TRUE(player.handleThrusterKey(KeyS, false));
    EXPECT_FALSE(player.thrusterOn);
}

TEST_F(PlayerClientThrusterKeyTest, KeysDoNothingWhileTyping)
{
    userVars->setInt("ui_usingThrusterToggle", 1);
    ui.typing = true;
    EXPECT_FALSE(player.handleThrusterKey(KeyW, false));
    EXPECT_FALSE(player.thrusterOn);
}
}
