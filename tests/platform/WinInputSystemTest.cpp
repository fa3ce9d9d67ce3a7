// The platform's input system over devices the test scripts: the pad's dead zones and triggers,
// its buttons, names and rumble, the default bindings by device, the window's mouse messages,
// and the keyboard and joystick buffers with their losses and overflows.
#include "platform/win/WinInputSystem.h"

#include "app/SystemCreation.h"
#include "core/CommandSystem.h"
#include "core/VirtualKeySystem.h"
#include "definitions/GameSettings.h"
#include "net/ClientSystem.h"
#include "tests/core/LocalizationFixture.h"
#include "tests/core/input/InputTestSupport.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Devices whose states and buffers the test fills; every call that matters is noted.
class FakeDevices : public HostInputDevices
{
public:
    bool start() override { return startWorks; }
    void stop() override { ++stops; }
    bool openKeyboard() override { return true; }
    bool acquireKeyboard() override
    {
        ++keyboardAcquires;
        return true;
    }
    void unacquireKeyboard() override {}
    void closeKeyboard() override {}
    HostReadResult readKeyboardState(std::array<uint8_t, 256>& state) override
    {
        state = keyboardState;
        return HostReadResult::Ok;
    }
    HostReadResult readKeyboardBuffer(HostInputRecord* records, int capacity, int& count) override
    {
        return take(keys, keyboardResult, records, capacity, count);
    }
    bool getCursorPosition(int& x, int& y) override
    {
        x = cursorX;
        y = cursorY;
        return true;
    }
    void setCursorPosition(int x, int y) override
    {
        cursorX = x;
        cursorY = y;
    }
    bool getPadState(HostPadState& state) override
    {
        state = pad;
        return padAttached;
    }
    bool setPadMotors(uint16_t left, uint16_t right) override
    {
        motors.emplace_back(left, right);
        return true;
    }
    int countJoysticks() override { return joystickAttached ? 1 : 0; }
    bool openJoystick(int, HostJoystickCaps& caps) override
    {
        caps = joystickCaps;
        return true;
    }
    std::vector<uint32_t> listJoystickAxes() override { return axes; }
    bool setupJoystickAxis(uint32_t offset, uint32_t appData, int32_t min, int32_t max, int32_t deadZone) override
    {
        axisSetups.push_back({offset, appData, min, max, deadZone});
        return true;
    }
    bool acquireJoystick() override
    {
        ++joystickAcquires;
        return true;
    }
    void unacquireJoystick() override {}
    void closeJoystick() override {}
    HostReadResult readJoystickState(HostJoystickState& state) override
    {
        state = joystick;
        return joystickStateResult;
    }
    HostReadResult readJoystickBuffer(HostInputRecord* records, int capacity, int& count) override
    {
        return take(joystickRecords, joystickResult, records, capacity, count);
    }

    struct AxisSetup
    {
        uint32_t offset, appData;
        int32_t min, max, deadZone;
    };

    bool startWorks = true;
    int stops = 0;
    int keyboardAcquires = 0;
    std::array<uint8_t, 256> keyboardState{};
    std::deque<HostInputRecord> keys;
    HostReadResult keyboardResult = HostReadResult::Ok; // of the next read only
    int cursorX = 0;
    int cursorY = 0;
    bool padAttached = false;
    HostPadState pad;
    std::vector<std::pair<uint16_t, uint16_t>> motors;
    bool joystickAttached = false;
    HostJoystickCaps joystickCaps;
    std::vector<uint32_t> axes;
    std::vector<AxisSetup> axisSetups;
    int joystickAcquires = 0;
    HostJoystickState joystick;
    HostReadResult joystickStateResult = HostReadResult::Ok;
    std::deque<HostInputRecord> joystickRecords;
    HostReadResult joystickResult = HostReadResult::Ok;

private:
    static HostReadResult take(std::deque<HostInputRecord>& queue, HostReadResult& result, HostInputRecord* records,
                               int capacity, int& count)
    {
        const HostReadResult answer = result;
        result = HostReadResult::Ok;
        count = 0;
        if (answer == HostReadResult::Failed)
            return answer;
        while (!queue.empty() && count < capacity)
        {
            records[count++] = queue.front();
            queue.pop_front();
        }
        return answer;
    }
};

class PausedClient : public ClientSystem
{
public:
    bool isPaused() const override { return true; }
};

const char* const bindingLines = "VirtualKey VirtualLeftMouse \"LeftMouseButton\" -1\n"
                                 "VirtualKey VirtualRightMouse \"RightMouseButton\" -1\n"
                                 "VirtualKey VirtualEscape \"Escape\" -1\n"
                                 "VirtualKey VirtualPause \"\" -1\n"
                                 "VirtualKey VirtualUp \"\" -1\n"
                                 "VirtualKey VirtualDown \"\" -1\n"
                                 "VirtualKey VirtualLeft \"\" -1\n"
                                 "VirtualKey VirtualRight \"\" -1\n"
                                 "VirtualKey VirtualJoystickMouseMove \"\" -1\n"
                                 "VirtualKey UseSlot1 \"\" -1\nVirtualKey UseSlot2 \"\" -1\n"
                                 "VirtualKey UseSlot3 \"\" -1\nVirtualKey UseSlot4 \"\" -1\n"
                                 "VirtualKey UseSlot5 \"\" -1\nVirtualKey UseSlot6 \"\" -1\n"
                                 "VirtualKey UseSlot7 \"\" 7\nVirtualKey UseSlot8 \"\" -1\n"
                                 "VirtualKey UseSlot9 \"\" -1\nVirtualKey UseSlot10 \"\" -1\n"
                                 "VirtualKey MapScreen \"\" -1\nVirtualKey InventoryScreen \"\" -1\n"
                                 "VirtualKey QuestScreen \"\" -1\nVirtualKey RelationsScreen \"\" -1\n";

class WinInputSystemTest : public LocalizationFixture
{
protected:
    WinInputSystemTest()
    {
        writeAsset("Loc/English/layout.loc", "KeyboardMappingFile \"QWERTY\" qwerty.kbm\n"
                                             "KeyboardMappingFile \"AZERTY\" azerty.kbm\n");
        writeAsset("Loc/English/keyNames.loc", "1 Escape\n16 Q q Q\n30 A a A\n");
        writeAsset("Loc/English/qwerty.kbm", "");
        writeAsset("Loc/English/azerty.kbm", "16 30\n30 16\n");
        writeDefaultConfig(std::string(bindingLines) + "ui_joystickMappingsSetup 0 Save\ni_joystickDeadZoneMult 1.0 Save\n");
        keyBindings = &keys;
        setUp();
        keys.registerCommands();
        g_virtualKeySystem = &keys;
        g_timerSystem = &clock;
        g_systemInfo = &focus;
        g_rendererServices = &screen;
        g_gameSettings = &settings;
        settings.screenShakeControllerLeftMult = 40000.0f;
        settings.screenShakeControllerRightMult = 24000.0f;
        focus.setWindowActive(true);
        screen.width = 640;
        screen.height = 480;
        clock.moveTo(0);
        input_testing::recordInputLines(*commands, lines);
    }
    ~WinInputSystemTest() override
    {
        input.reset();
        g_inputSystem = nullptr;
        g_gameSettings = nullptr;
        g_rendererServices = nullptr;
        g_systemInfo = nullptr;
        g_timerSystem = nullptr;
        g_virtualKeySystem = nullptr;
    }

    // The system over the devices as they stand, started as the game starts it, with its first
    // frame run: that frame takes the registration of i_joystickEnabled for a change of it and
    // clears the pad's state.
    void start()
    {
        input.reset();
        input = std::make_unique<WinInputSystem>(devices);
        g_inputSystem = input.get();
        input->registerVars();
        ASSERT_TRUE(input->init(nullptr));
        ASSERT_TRUE(input->finishInit());
        input->update();
    }

    std::vector<std::string> frame(uint32_t milliseconds)
    {
        clock.moveTo(milliseconds);
        lines.clear();
        input->update();
        return lines;
    }

    int padButtonOf(const char* action) const { return keys.getPadButton(keys.findAction(action, true)); }

    VirtualKeySystem keys;
    input_testing::ManualClock clock;
    input_testing::WindowFocus focus;
    input_testing::TestScreen screen;
    GameSettings settings;
    FakeDevices devices;
    std::unique_ptr<WinInputSystem> input;
    std::vector<std::string> lines;
};

HostInputRecord key(uint32_t code, bool down)
{
    return {code, down ? 0x80u : 0u, 0};
}
}

// The sticks lose a radial dead zone (7849 left, 8689 right, times i_joystickDeadZoneMult) and
// stretch what is left to a length of 0 to 1; the triggers lose 30 of 255 and count as pad
// buttons 59 and 58 beyond it. Only movement beyond a dead zone marks the pad as used.
TEST_F(WinInputSystemTest, DeadZonesAndTriggers)
{
    struct Case
    {
        const char* name;
        const char* multiplier;
        int16_t lx, ly, ry;
        uint8_t leftTrigger, rightTrigger;
        float leftX, leftY, rightY, leftTriggerOut, rightTriggerOut;
        bool used;
    };
    const Case cases[] = {
        // (16000 - 7849) / (32767 - 7849) = 0.32711
        {"left stick past its zone", "1.0", 16000, 0, 0, 0, 0, 0.32711f, 0, 0, 0, 0, true},
        {"left stick inside", "1.0", 7000, 0, 0, 0, 0, 0, 0, 0, 0, 0, false},
        {"left stick on the edge", "1.0", 7849, 0, 0, 0, 0, 0, 0, 0, 0, 0, false},
        {"full deflection", "1.0", 0, -32768, 0, 0, 0, 0, -1.0f, 0, 0, 0, true},
        // A corner is longer than the travel: it counts as full deflection.
        {"corner", "1.0", 32767, 32767, 0, 0, 0, 0.70711f, 0.70711f, 0, 0, 0, true},
        // Half the zone: (7000 - 3924.5) / (32767 - 3924.5) = 0.10663
        {"half the zone", "0.5", 7000, 0, 0, 0, 0, 0.10663f, 0, 0, 0, 0, true},
        // The right stick's y turns to the screen: up is negative. (16000 - 8689) / 24078 = 0.30364
        {"right stick up", "1.0", 0, 0, 16000, 0, 0, 0, 0, -0.30364f, 0, 0, true},
        {"triggers at the threshold", "1.0", 0, 0, 0, 30, 30, 0, 0, 0, 0, 0, false},
        // (31 - 30) / 225 = 0.00444, full is 1
        {"triggers past it", "1.0", 0, 0, 0, 31, 255, 0, 0, 0, 0.00444f, 1.0f, true},
        {"a zone wider than the travel", "1000", 32767, 0, 0, 255, 0, 0, 0, 0, 0, 0, false},
    };
    devices.padAttached = true;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        g_userVarSystem->setString("i_joystickDeadZoneMult", test.multiplier);
        g_userVarSystem->setString("ui_joystickMappingsSetup", "1");
        devices.pad = HostPadState{};
        start();
        devices.pad.thumbLX = test.lx;
        devices.pad.thumbLY = test.ly;
        devices.pad.thumbRY = test.ry;
        devices.pad.leftTrigger = test.leftTrigger;
        devices.pad.rightTrigger = test.rightTrigger;
        frame(0);
        const WinInputSystem::PadRecord& pad = input->currentPad();
        EXPECT_NEAR(pad.leftX, test.leftX, 1e-4f);
        EXPECT_NEAR(pad.leftY, test.leftY, 1e-4f);
        EXPECT_NEAR(pad.rightY, test.rightY, 1e-4f);
        EXPECT_NEAR(pad.leftTrigger, test.leftTriggerOut, 1e-5f);
        EXPECT_NEAR(pad.rightTrigger, test.rightTriggerOut, 1e-5f);
        EXPECT_EQ(input->isJoystickButtonDown(InputSystem::PadLeftTrigger, false), test.leftTriggerOut > 0.0f);
        EXPECT_EQ(input->isJoystickButtonDown(InputSystem::PadRightTrigger, false), test.rightTriggerOut > 0.0f);
        EXPECT_EQ(input->isPadInUse(), test.used || test.leftTriggerOut > 0.0f || test.rightTriggerOut > 0.0f);
    }

    // For the ship the left stick turns to the view's diagonal; for the pointer it answers
    // squared, upside down.
    g_userVarSystem->setString("i_joystickDeadZoneMult", "1.0");
    start();
    devices.pad = HostPadState{};
    devices.pad.thumbLX = 16000;
    frame(0);
    Vector2 stick;
    input->getLeftStick(stick);
    EXPECT_NEAR(stick.x, 0.23130f, 1e-4f); // 0.32711 x cos 45
    EXPECT_NEAR(stick.y, 0.23130f, 1e-4f);
    EXPECT_TRUE(input->isLeftStickActive());
    devices.pad.thumbLX = 0;
    devices.pad.thumbLY = 16000;
    keys.bindAction("VirtualJoystickMouseMove", 9, KeyDevicePad);
    devices.pad.buttons = HostPadRightThumb;
    frame(0);
    input->getLeftStick(stick);
    EXPECT_NEAR(stick.x, 0.0f, 1e-6f);
    EXPECT_NEAR(stick.y, -0.10700f, 1e-4f); // -(0.32711 squared)
}

// A pad button held raises one press, repeats through the base, and one release; the d-pad's
// directions are buttons 60 to 63. A paused game stops the rumble; without the focus the pad
// reads as released.
TEST_F(WinInputSystemTest, PadButtonsPressRepeatAndRelease)
{
    devices.padAttached = true;
    g_userVarSystem->setString("ui_joystickMappingsSetup", "1");
    start();
    input->setRepeatTiming(0.5f, 0.25f);

    devices.pad.buttons = HostPadA | HostPadDpadUp;
    EXPECT_EQ(frame(0), (std::vector<std::string>{"joystickButtonPress 0 1 0", "joystickButtonPress 63 1 0"}));
    EXPECT_TRUE(input->isJoystickButtonDown(0, true));
    EXPECT_TRUE(input->isPadInUse());
    EXPECT_TRUE(frame(125).empty());
    EXPECT_TRUE(input->isJoystickButtonDown(0, false));
    EXPECT_FALSE(input->isJoystickButtonDown(0, true)) << "held, not new";
    EXPECT_EQ(frame(500), std::vector<std::string>{"joystickButtonPress 63 1 1"}) << "the last press repeats";
    devices.pad.buttons = HostPadA;
    EXPECT_EQ(frame(625), std::vector<std::string>{"joystickButtonPress 63 0 0"});
    EXPECT_TRUE(frame(1000).empty()) << "releasing the repeating button ended the repeat";
    devices.pad.buttons = 0;
    EXPECT_EQ(frame(1125), std::vector<std::string>{"joystickButtonPress 0 0 0"});
    EXPECT_FALSE(input->isJoystickButtonDown(64, false));
    EXPECT_FALSE(input->isJoystickButtonDown(-1, false));

    // Without the focus nothing is read and the pad counts as released.
    devices.pad.buttons = HostPadB;
    focus.setWindowActive(false);
    EXPECT_TRUE(frame(1250).empty());
    EXPECT_FALSE(input->isJoystickButtonDown(1, false));
    focus.setWindowActive(true);

    // Pads switched off read nothing.
    g_userVarSystem->setString("i_joystickEnabled", "0");
    EXPECT_TRUE(frame(1375).empty());
}

// Pad names of the pad's buttons; without a pad the numbered names.
TEST_F(WinInputSystemTest, PadButtonNames)
{
    start();
    EXPECT_EQ(input->getJoystickButtonName(6, true), "$$JoystickButtonNameShort~<6@@>~$$");
    EXPECT_EQ(input->getJoystickButtonName(62, false), "$$JoystickButtonPovDown$$");
    devices.padAttached = true;
    g_userVarSystem->setString("ui_joystickMappingsSetup", "1");
    start();
    struct Case
    {
        int button;
        bool shortName;
        const char* name;
    };
    const Case cases[] = {
        {0, false, "$$JoystickButtonA$$"},
        {5, true, "$$JoystickButtonRB$$"},
        {6, true, "$$JoystickButtonBackShort$$"},
        {7, false, "$$JoystickButtonStart$$"},
        {9, true, "$$JoystickButtonRightStickShort$$"},
        {58, false, "$$JoystickButtonRightTrigger$$"},
        {59, true, "$$JoystickButtonLeftTriggerShort$$"},
        {61, false, "$$JoystickButtonPovLeft$$"},
        {20, false, ""},
        {-1, true, ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(input->getJoystickButtonName(test.button, test.shortName), test.name) << test.button;
}

// The default bindings by device: the pad's own table; for a joystick, the hat's directions and
// the buttons shared out by their count and whether a right stick can drive the pointer. Every
// pad binding made before is gone, the pad's variables go back to their defaults, and the
// choice is remembered in user.cfg.
TEST_F(WinInputSystemTest, DefaultBindingsByDevice)
{
    using Bindings = std::map<std::string, int>;
    const uint32_t stickAxes[] = {HostJoyX, HostJoyY};
    const uint32_t bothSticks[] = {HostJoyX, HostJoyY, HostJoyRx, HostJoyRy};
    struct Case
    {
        const char* name;
        bool pad;
        int buttons, povs;
        bool rightStick;
        Bindings expected;
    };
    const Case cases[] = {
        {"pad",
         true,
         0,
         0,
         false,
         {{"VirtualLeftMouse", 8}, {"VirtualRightMouse", 9}, {"VirtualEscape", 6}, {"VirtualPause", 7},
          {"VirtualUp", 63}, {"VirtualDown", 62}, {"VirtualLeft", 61}, {"VirtualRight", 60},
          {"UseSlot1", 58}, {"UseSlot2", 59}, {"UseSlot3", 4}, {"UseSlot4", 5},
          {"MapScreen", 2}, {"InventoryScreen", 3}, {"QuestScreen", 0}, {"RelationsScreen", 1}}},
        {"one button", false, 1, 0, false, {{"UseSlot1", 0}}},
        {"two buttons, right stick", false, 2, 0, true, {{"UseSlot1", 0}, {"VirtualLeftMouse", 1}}},
        {"two buttons", false, 2, 0, false, {{"UseSlot1", 0}, {"VirtualRightMouse", 1}}},
        {"three buttons, right stick", false, 3, 0, true, {{"VirtualLeftMouse", 0}, {"VirtualRightMouse", 1}, {"UseSlot1", 2}}},
        {"three buttons", false, 3, 0, false, {{"UseSlot1", 0}, {"VirtualLeftMouse", 1}, {"VirtualJoystickMouseMove", 2}}},
        {"six buttons and a hat",
         false,
         6,
         1,
         false,
         {{"VirtualLeftMouse", 0}, {"VirtualRightMouse", 1}, {"VirtualJoystickMouseMove", 5}, {"UseSlot1", 2},
          {"UseSlot2", 3}, {"UseSlot3", 4}, {"VirtualUp", 63}, {"VirtualDown", 62}, {"VirtualLeft", 61},
          {"VirtualRight", 60}}},
        {"twelve buttons, right stick",
         false,
         12,
         0,
         true,
         {{"VirtualLeftMouse", 0}, {"VirtualRightMouse", 1}, {"VirtualEscape", 11}, {"UseSlot1", 2}, {"UseSlot2", 3},
          {"UseSlot3", 4}, {"UseSlot4", 5}, {"UseSlot5", 6}, {"UseSlot6", 7}, {"UseSlot7", 8}, {"UseSlot8", 9},
          {"UseSlot9", 10}}},
        {"twelve buttons",
         false,
         12,
         0,
         false,
         {{"VirtualLeftMouse", 0}, {"VirtualRightMouse", 1}, {"VirtualJoystickMouseMove", 11}, {"VirtualEscape", 10},
          {"UseSlot1", 2}, {"UseSlot2", 3}, {"UseSlot3", 4}, {"UseSlot4", 5}, {"UseSlot5", 6}, {"UseSlot6", 7},
          {"UseSlot7", 8}, {"UseSlot8", 9}}},
        {"twenty buttons, right stick: ten slots at most",
         false,
         20,
         0,
         true,
         {{"VirtualLeftMouse", 0}, {"VirtualRightMouse", 1}, {"VirtualEscape", 19}, {"UseSlot1", 2}, {"UseSlot2", 3},
          {"UseSlot3", 4}, {"UseSlot4", 5}, {"UseSlot5", 6}, {"UseSlot6", 7}, {"UseSlot7", 8}, {"UseSlot8", 9},
          {"UseSlot9", 10}, {"UseSlot10", 11}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        g_userVarSystem->setString("ui_joystickMappingsSetup", "0");
        g_userVarSystem->setString("i_joystickDeadZoneMult", "2.5");
        keys.bindAction("UseSlot7", 7, KeyDevicePad); // a binding of before
        devices.padAttached = test.pad;
        devices.joystickAttached = !test.pad;
        devices.joystickCaps = {test.rightStick ? 4 : 2, test.buttons, test.povs};
        devices.axes.assign(test.rightStick ? std::begin(bothSticks) : std::begin(stickAxes),
                            test.rightStick ? std::end(bothSticks) : std::end(stickAxes));
        start(); // the first run with a device sets its defaults
        EXPECT_EQ(input->hasRightStick(), test.rightStick);
        for (const auto& [action, button] : test.expected)
            EXPECT_EQ(padButtonOf(action.c_str()), button) << action;
        int others = 0;
        for (int code = VirtualKeySystem::firstActionCode; code < VirtualKeySystem::firstActionCode + keys.actionCount();
             ++code)
            others += keys.getPadButton(code) != -1 ? 1 : 0;
        EXPECT_EQ(others, static_cast<int>(test.expected.size())) << "nothing else is bound";
        EXPECT_EQ(g_userVarSystem->getString("i_joystickDeadZoneMult"), "1.0");
        EXPECT_EQ(g_userVarSystem->getInt("ui_joystickMappingsSetup"), 1);
    }

    // The last device's bindings are in user.cfg; a later start keeps what the player made.
    const std::string saved = readUserConfig();
    EXPECT_NE(saved.find("VirtualKey UseSlot10 \"\" 11"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ui_joystickMappingsSetup 1\n"), std::string::npos) << saved;
    ASSERT_TRUE(keys.bindAction("UseSlot1", 15, KeyDevicePad));
    start();
    EXPECT_EQ(padButtonOf("UseSlot1"), 15);
    // The console command sets them again.
    EXPECT_TRUE(commands->executeLocal("resetJoystickDefaults", false));
    EXPECT_EQ(padButtonOf("UseSlot1"), 2);
}

// The joystick's axes are set to -1000..1000 with the dead zone of the factor, numbered in their
// application data; its polled state fills the pad record.
TEST_F(WinInputSystemTest, JoystickSetUpAndState)
{
    devices.joystickAttached = true;
    devices.joystickCaps = {6, 4, 1};
    devices.axes = {HostJoyX, HostJoyY, HostJoyZ, HostJoyRx, HostJoyRy, HostJoySlider0};
    g_userVarSystem->setString("i_joystickDeadZoneMult", "0.75");
    g_userVarSystem->setString("ui_joystickMappingsSetup", "1");
    start();
    ASSERT_TRUE(input->hasJoystick());
    ASSERT_EQ(devices.axisSetups.size(), 5u) << "sliders are left alone";
    for (size_t i = 0; i < devices.axisSetups.size(); ++i)
    {
        EXPECT_EQ(devices.axisSetups[i].appData, 0x13130000u + i);
        EXPECT_EQ(devices.axisSetups[i].min, -1000);
        EXPECT_EQ(devices.axisSetups[i].max, 1000);
        EXPECT_EQ(devices.axisSetups[i].deadZone, 1500); // 0.75 x 2000
    }
    EXPECT_TRUE(input->hasRightStick());

    devices.joystick.x = 500;
    devices.joystick.y = 250;
    devices.joystick.rx = -1000;
    devices.joystick.ry = 1000;
    devices.joystick.buttons[3] = 0x80;
    devices.joystick.povs[0] = 13500;
    EXPECT_TRUE(frame(0).empty()) << "the joystick's presses come from its buffer";
    const WinInputSystem::PadRecord& pad = input->currentPad();
    EXPECT_FLOAT_EQ(pad.leftX, 0.5f);
    EXPECT_FLOAT_EQ(pad.leftY, -0.25f);
    EXPECT_FLOAT_EQ(pad.rightX, -1.0f);
    EXPECT_FLOAT_EQ(pad.rightY, 1.0f);
    EXPECT_TRUE(input->isJoystickButtonDown(3, false));
    EXPECT_TRUE(input->isJoystickButtonDown(InputSystem::PadRight, false));
    EXPECT_TRUE(input->isJoystickButtonDown(InputSystem::PadDown, false));
    EXPECT_FALSE(input->isJoystickButtonDown(InputSystem::PadUp, false));

    // A lost joystick is acquired again and reads as released.
    const int acquires = devices.joystickAcquires;
    devices.joystickStateResult = HostReadResult::Failed;
    frame(0);
    EXPECT_EQ(devices.joystickAcquires, acquires + 1);
    EXPECT_FALSE(input->isJoystickButtonDown(3, false));
}

// Buffered joystick records: axis records are skipped, buttons press and release, and the hat
// releases the directions it leaves, so a d-pad direction let go stops repeating.
TEST_F(WinInputSystemTest, JoystickRecordsAndTheHat)
{
    devices.joystickAttached = true;
    devices.joystickCaps = {2, 4, 1};
    devices.axes = {HostJoyX, HostJoyY};
    g_userVarSystem->setString("ui_joystickMappingsSetup", "1");
    start();
    input->setRepeatTiming(0.5f, 0.25f);
    devices.joystickRecords = {{HostJoyX, 300, 0x13130000}, {HostJoyButton0 + 2, 0x80, 0}, {HostJoyPov0, 4500, 0}};
    EXPECT_EQ(frame(0), (std::vector<std::string>{"joystickButtonPress 2 1 0", "joystickButtonPress 60 1 0",
                                                  "joystickButtonPress 63 1 0"}));
    devices.joystickRecords = {{HostJoyButton0 + 2, 0, 0}, {HostJoyPov0, 0, 0}};
    EXPECT_EQ(frame(125), (std::vector<std::string>{"joystickButtonPress 2 0 0", "joystickButtonPress 60 0 0"}))
        << "up stays held and is not pressed again";
    devices.joystickRecords = {{HostJoyPov0, HostPovCentred, 0}};
    EXPECT_EQ(frame(250), std::vector<std::string>{"joystickButtonPress 63 0 0"});
    EXPECT_TRUE(frame(2000).empty()) << "nothing repeats after the hat is let go";

    // Overflow is noted and the records read are handled; a failed read acquires again.
    g_userVarSystem->setString("developer", "1");
    devices.joystickRecords = {{HostJoyButton0 + 1, 0x80, 0}};
    devices.joystickResult = HostReadResult::Overflow;
    log.clear();
    EXPECT_EQ(frame(2125), std::vector<std::string>{"joystickButtonPress 1 1 0"});
    EXPECT_TRUE(log.contains("Joystick buffer overflowed"));
    const int acquires = devices.joystickAcquires;
    devices.joystickResult = HostReadResult::Failed;
    devices.joystickRecords = {{HostJoyButton0 + 1, 0, 0}};
    EXPECT_TRUE(frame(2250).empty());
    EXPECT_EQ(devices.joystickAcquires, acquires + 1);
}

// The window's mouse message: each button whose flag changed against the held table goes down or
// up, in button order, at the pointer of the latest update.
TEST_F(WinInputSystemTest, MouseMessages)
{
    start();
    devices.cursorX = 320;
    devices.cursorY = 200;
    frame(0);
    lines.clear();
    input->handleMouseMessage(HostMouseLeft);
    input->handleMouseMessage(HostMouseLeft | HostMouseSide2);
    input->handleMouseMessage(HostMouseLeft | HostMouseSide2);
    input->handleMouseMessage(HostMouseSide1);
    input->handleMouseMessage(0);
    EXPECT_EQ(lines, (std::vector<std::string>{"buttonPress 0 1 320 200", "buttonPress 4 1 320 200",
                                               "buttonPress 0 0 320 200", "buttonPress 3 1 320 200",
                                               "buttonPress 4 0 320 200", "buttonPress 3 0 320 200"}));
    EXPECT_TRUE(input->isMouseButtonDown(4, true));
    EXPECT_FALSE(input->isMouseButtonDown(4, false));
}

// Keyboard records become key events through the keyboard type's mapping; after a lost read the
// next read's key-downs are dropped (their keys were pressed before), and its key-ups still count.
TEST_F(WinInputSystemTest, KeyboardRecords)
{
    start();
    g_userVarSystem->setString("developer", "1");
    g_userVarSystem->setString("i_debug", "1");
    devices.keys = {key(16, true), key(16, false), key(300, true)};
    log.clear();
    EXPECT_EQ(frame(0), (std::vector<std::string>{"keyPress 16 1 0", "keyPress 16 0 0", "keyPress 300 1 0"}));
    EXPECT_TRUE(log.contains("Keypress code - 16\n"));
    EXPECT_FALSE(input->isKeyDown(300, false)) << "no key of the tables";

    g_userVarSystem->setString("loc_keyboardType", "1");
    devices.keys = {key(16, true)};
    EXPECT_EQ(frame(125), std::vector<std::string>{"keyPress 30 1 0"}) << "AZERTY's A sits where QWERTY's Q is";
    g_userVarSystem->setString("loc_keyboardType", "0");

    input->setRepeatTiming(0.5f, 0.25f);
    devices.keys = {key(1, true)};
    frame(250);
    devices.keyboardResult = HostReadResult::Failed;
    const int acquires = devices.keyboardAcquires;
    EXPECT_TRUE(frame(1000).empty()) << "a lost keyboard ends the repeat";
    EXPECT_EQ(devices.keyboardAcquires, acquires + 1);
    devices.keys = {key(1, true), key(1, false), key(30, false)};
    EXPECT_EQ(frame(1125), (std::vector<std::string>{"keyPress 1 0 0", "keyPress 30 0 0"}));
    devices.keys = {key(1, true)};
    EXPECT_EQ(frame(1250), std::vector<std::string>{"keyPress 1 1 0"}) << "only the first read after the loss";

    devices.keyboardResult = HostReadResult::Overflow;
    devices.keys = {key(1, false)};
    log.clear();
    EXPECT_EQ(frame(1375), std::vector<std::string>{"keyPress 1 0 0"});
    EXPECT_TRUE(log.contains("Keyboard buffer overflowed"));

    // A restart loses the keyboard too: a key held through it is not pressed twice.
    devices.keyboardState[30] = 0x80;
    input->restart();
    input->pollKeyboardState();
    devices.keys = {key(30, true)};
    EXPECT_TRUE(frame(1500).empty());
}

// Rumble needs a pad that was used; a strength sends the motors once until it changes, a
// negative one stops them, and a switched-off rumble still lets them stop. Strength 1 runs the
// motors at the settings' speeds; more holds them at full speed.
TEST_F(WinInputSystemTest, Rumble)
{
    devices.padAttached = true;
    g_userVarSystem->setString("ui_joystickMappingsSetup", "1");
    start();
    input->rumble(0.5f);
    EXPECT_TRUE(devices.motors.empty()) << "the pad was never used";
    input->onJoystickButton(0, true);
    input->rumble(0.0f);
    EXPECT_TRUE(devices.motors.empty()) << "already still";
    input->rumble(0.5f);
    input->rumble(0.5f);
    input->rumble(-1.0f);
    input->rumble(2.0f);
    g_userVarSystem->setString("i_joystickRumbleEnabled", "0");
    input->rumble(0.25f);
    input->rumble(0.0f);
    using Motors = std::vector<std::pair<uint16_t, uint16_t>>;
    EXPECT_EQ(devices.motors, (Motors{{20000, 12000}, {0, 0}, {65535, 48000}, {0, 0}}));

    // A paused game stops it at the next poll.
    g_userVarSystem->setString("i_joystickRumbleEnabled", "1");
    input->rumble(1.0f);
    EXPECT_EQ(devices.motors.back(), (std::pair<uint16_t, uint16_t>{40000, 24000}));
    PausedClient client;
    g_clientSystem = &client;
    frame(0);
    g_clientSystem = nullptr;
    EXPECT_EQ(devices.motors.back(), (std::pair<uint16_t, uint16_t>{0, 0}));
}

// Over devices that count their changes, a frame after one in which nothing changed reads no
// device, yet a held key repeats. A change brings the reads back for a frame; so does a lost
// keyboard, until a read goes through; and a pad is polled every frame.
TEST_F(WinInputSystemTest, QuietFramesOverCountingDevices)
{
    class CountingDevices : public FakeDevices
    {
    public:
        CountingDevices() { changeCounting = true; }
        // Something the devices report changed.
        void change() { noteChange(); }
        bool start() override
        {
            change();
            return FakeDevices::start();
        }
        HostReadResult readKeyboardBuffer(HostInputRecord* records, int capacity, int& count) override
        {
            ++keyboardReads;
            return FakeDevices::readKeyboardBuffer(records, capacity, count);
        }
        bool getCursorPosition(int& x, int& y) override
        {
            ++cursorReads;
            return FakeDevices::getCursorPosition(x, y);
        }
        bool getPadState(HostPadState& state) override
        {
            ++padReads;
            return FakeDevices::getPadState(state);
        }
        int keyboardReads = 0;
        int cursorReads = 0;
        int padReads = 0;
    };
    CountingDevices counting;
    counting.cursorX = 320;
    counting.cursorY = 200;
    input = std::make_unique<WinInputSystem>(counting);
    g_inputSystem = input.get();
    input->registerVars();
    ASSERT_TRUE(input->init(nullptr));
    ASSERT_TRUE(input->finishInit());
    input->setRepeatTiming(0.5f, 0.25f);
    frame(0);
    frame(125);
    EXPECT_EQ(counting.keyboardReads, 1);
    EXPECT_EQ(counting.cursorReads, 1);
    EXPECT_EQ(input->getMouseX(), 320);

    counting.keys = {key(30, true)};
    counting.cursorX = 160;
    counting.change();
    EXPECT_EQ(frame(250), std::vector<std::string>{"keyPress 30 1 0"});
    EXPECT_EQ(input->getMouseX(), 160);
    EXPECT_EQ(frame(750), std::vector<std::string>{"keyPress 30 1 1"});
    EXPECT_EQ(counting.keyboardReads, 2);
    EXPECT_EQ(counting.cursorReads, 2);

    counting.keyboardResult = HostReadResult::Failed;
    counting.change();
    frame(800);
    frame(850);
    frame(900);
    EXPECT_EQ(counting.keyboardReads, 4) << "the lost keyboard's next read, then quiet";

    counting.padAttached = true;
    input->restart();
    const int padReads = counting.padReads;
    frame(1000);
    frame(1125);
    frame(1250);
    EXPECT_EQ(counting.padReads, padReads + 3);
    EXPECT_EQ(counting.keyboardReads, 7);
    input.reset();
}

// Start-up without the device services fails with the system's line; a start keeps its instance.
TEST_F(WinInputSystemTest, StartFailsWithoutDevices)
{
    devices.startWorks = false;
    input = std::make_unique<WinInputSystem>(devices);
    g_inputSystem = input.get();
    input->registerVars();
    log.clear();
    EXPECT_FALSE(input->init(nullptr));
    EXPECT_TRUE(log.contains("Could not initialize Direct Input\n"));
}

// In the running game a joystick found at start-up gets its defaults once, written to user.cfg.
TEST(WinInputSystemAppTest, JoystickDefaultsOnTheFirstRun)
{
    static FakeDevices appDevices;
    appDevices = FakeDevices();
    appDevices.joystickAttached = true;
    appDevices.joystickCaps = {2, 6, 1};
    appDevices.axes = {HostJoyX, HostJoyY};
    overrideSystemRole("input", [] {
        delete g_inputSystem;
        g_inputSystem = new WinInputSystem(appDevices);
    });
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    auto padButton = [](const char* action) {
        return g_virtualKeySystem->getPadButton(g_virtualKeySystem->findAction(action, true));
    };
    EXPECT_EQ(padButton("VirtualLeftMouse"), 0);
    EXPECT_EQ(padButton("VirtualRightMouse"), 1);
    EXPECT_EQ(padButton("VirtualJoystickMouseMove"), 5);
    EXPECT_EQ(padButton("UseSlot1"), 2);
    EXPECT_EQ(padButton("UseSlot2"), 3);
    EXPECT_EQ(padButton("UseSlot3"), 4);
    EXPECT_EQ(padButton("VirtualUp"), 63);
    EXPECT_EQ(padButton("VirtualDown"), 62);
    EXPECT_EQ(padButton("VirtualLeft"), 61);
    EXPECT_EQ(padButton("VirtualRight"), 60);
    EXPECT_EQ(g_userVarSystem->getInt("ui_joystickMappingsSetup"), 1);
    const std::string saved = app.readUserFile("user.cfg");
    EXPECT_NE(saved.find("VirtualKey UseSlot3 \"3\" 4"), std::string::npos) << saved;
    EXPECT_NE(saved.find("VirtualKey VirtualJoystickMouseMove \"\" 5"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ui_joystickMappingsSetup 1\n"), std::string::npos) << saved;
    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}
