// The input system's own half: repeats of held keys and pad buttons frame by frame, the pointer
// on the virtual screen, the pad-driven cursor, the state tables and the names it answers. The
// devices are scripted; the clock, the screen and the layout are the test's.
#include "core/input/InputSystem.h"

#include "app/SystemCreation.h"
#include "core/CommandSystem.h"
#include "core/UserVar.h"
#include "core/VirtualKeySystem.h"
#include "net/ClientSystem.h"
#include "tests/core/LocalizationFixture.h"
#include "tests/core/input/InputTestSupport.h"
#include "tests/support/AppHarness.h"
#include "tests/support/InfoRows.h"
#include "ui/framework/UIServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Devices that deliver what the test queued ("k+30" key 30 down, "k-30" up, "p+0" and "p-0" pad
// button 0) at the next update, and a cursor and sticks the test sets.
class ScriptedInput : public InputSystem
{
public:
    void readKeyboard() override
    {
        for (const std::string& event : pending)
            if (event[0] == 'k')
                event[1] == '+' ? onKeyDown(std::stoi(event.substr(2))) : onKeyUp(std::stoi(event.substr(2)));
    }
    void readJoystick() override
    {
        for (const std::string& event : pending)
            if (event[0] == 'p')
                onJoystickButton(std::stoi(event.substr(2)), event[1] == '+');
        pending.clear();
    }
    bool getCursorPosition(int& x, int& y) override
    {
        x = cursorX;
        y = cursorY;
        return cursorReadable;
    }
    void setCursorPosition(int x, int y) override
    {
        moves.emplace_back(x, y);
        cursorX = x;
        cursorY = y;
    }
    bool isLeftStickActive() override { return left.x != 0.0f || left.y != 0.0f; }
    void getLeftStick(Vector2& out) override { out = left; }
    bool isRightStickActive() override { return right.x != 0.0f || right.y != 0.0f; }
    void getRightStick(Vector2& out) override { out = right; }
    bool isJoystickButtonDown(int button, bool) override { return button == heldPadButton; }
    void clearJoystickState() override { ++padClears; }
    bool init(void*) override
    {
        ++inits;
        return true;
    }
    void shutdown() override { ++shutdowns; }

    std::vector<std::string> pending;
    int cursorX = 0;
    int cursorY = 0;
    bool cursorReadable = true;
    std::vector<std::pair<int, int>> moves; // where the cursor was put
    Vector2 left;
    Vector2 right;
    int heldPadButton = -1;
    int padClears = 0;
    int inits = 0;
    int shutdowns = 0;
};

class TestLayout : public UIServices
{
public:
    bool isWidescreenCentered() const override { return centred; }
    bool centred = false;
};

class InputSystemTest : public LocalizationFixture
{
protected:
    InputSystemTest()
    {
        writeAsset("Loc/English/layout.loc", "AddAOrAn 1\n");
        writeAsset("Loc/English/keyNames.loc", "16 Q q Q\n42 LeftShift\n54 RightShift\n");
        writeDefaultConfig("VirtualKey VirtualJoystickMouseMove \"\" -1\nVirtualKey MapScreen \"Q\" -1\n");
        keyBindings = &keys;
        setUp();
        keys.registerCommands();
        g_virtualKeySystem = &keys;
        g_timerSystem = &clock;
        g_rendererServices = &screen;
        g_uiServices = &layout;
        g_systemInfo = &focus;
        clock.moveTo(0);
        input_testing::recordInputLines(*commands, lines);
        makeInput();
    }
    ~InputSystemTest() override
    {
        input.reset();
        g_inputSystem = nullptr;
        g_systemInfo = nullptr;
        g_uiServices = nullptr;
        g_rendererServices = nullptr;
        g_timerSystem = nullptr;
        g_virtualKeySystem = nullptr;
    }

    void makeInput()
    {
        input.reset();
        input = std::make_unique<ScriptedInput>();
        g_inputSystem = input.get();
        input->registerVars();
    }

    // One frame at a time on the clock: its events, then the update; the lines it made.
    std::vector<std::string> frame(uint32_t milliseconds, std::vector<std::string> events = {})
    {
        clock.moveTo(milliseconds);
        input->pending = std::move(events);
        lines.clear();
        input->update();
        return lines;
    }

    VirtualKeySystem keys;
    input_testing::ManualClock clock;
    input_testing::TestScreen screen;
    TestLayout layout;
    input_testing::WindowFocus focus;
    std::unique_ptr<ScriptedInput> input;
    std::vector<std::string> lines;
};
}

// A held key or pad button repeats after the delay, once a frame at most, each next repeat
// counted from the frame that made the last one; a second key takes the key repeat over and the
// first one's release leaves it; key and pad repeat side by side.
TEST_F(InputSystemTest, HeldKeysAndPadButtonsRepeat)
{
    using Lines = std::vector<std::string>;
    struct Frame
    {
        uint32_t ms;
        std::vector<std::string> events;
        Lines lines;
    };
    struct Case
    {
        const char* name;
        float delay;
        float interval;
        std::vector<Frame> frames;
    };
    // The desktop's delay setting 1 and speed setting 31: 0.25 + 0.75 / 3 = 0.5 s, and
    // 1 / (2.5 + 27.5) = 1/30 s.
    const Case cases[] = {
        {"a key held from 2.0 s to 2.8 s, frames every 0.125 s",
         0.5f,
         1.0f / 30.0f,
         {{2000, {"k+30"}, {"keyPress 30 1 0"}},
          {2125, {}, {}},
          {2250, {}, {}},
          {2375, {}, {}},
          {2500, {}, {"keyPress 30 1 1"}},
          {2625, {}, {"keyPress 30 1 1"}},
          {2750, {}, {"keyPress 30 1 1"}},
          {2875, {"k-30"}, {"keyPress 30 0 0"}}}},
        {"the second key takes the repeat",
         0.5f,
         0.25f,
         {{0, {"k+30"}, {"keyPress 30 1 0"}},
          {250, {"k+31"}, {"keyPress 31 1 0"}},
          {500, {"k-30"}, {"keyPress 30 0 0"}},
          {625, {}, {}},
          {750, {}, {"keyPress 31 1 1"}},
          {875, {}, {}},
          {1000, {}, {"keyPress 31 1 1"}},
          {1125, {"k-31"}, {"keyPress 31 0 0"}},
          {1250, {}, {}}}},
        {"a long frame repeats once",
         0.5f,
         0.25f,
         {{0, {"k+30"}, {"keyPress 30 1 0"}},
          {1000, {}, {"keyPress 30 1 1"}},
          {1125, {}, {}},
          {1250, {}, {"keyPress 30 1 1"}},
          {1375, {"k-30"}, {"keyPress 30 0 0"}}}},
        {"a pad button beside a key",
         0.5f,
         0.25f,
         {{0, {"p+0"}, {"joystickButtonPress 0 1 0"}},
          {125, {"k+30"}, {"keyPress 30 1 0"}},
          {500, {}, {"joystickButtonPress 0 1 1"}},
          {625, {}, {"keyPress 30 1 1"}},
          {750, {"p-0"}, {"joystickButtonPress 0 0 0"}},
          {875, {}, {"keyPress 30 1 1"}},
          {1000, {"k-30"}, {"keyPress 30 0 0"}},
          {1500, {}, {}}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        clock = input_testing::ManualClock();
        clock.moveTo(0);
        makeInput();
        input->setRepeatTiming(test.delay, test.interval);
        for (const Frame& step : test.frames)
            EXPECT_EQ(frame(step.ms, step.events), step.lines) << "at " << step.ms << " ms";
    }
}

// The cursor's pixel becomes the virtual pointer, rounded: the window's corner counts unless the
// game fills the display, and a centred wide layout spreads the 4:3 area over the width. Every
// "buttonPress" carries the pointer of the latest update.
TEST_F(InputSystemTest, CursorBecomesTheVirtualPointer)
{
    struct Case
    {
        int width, height, left, top;
        bool fullScreen, centred;
        int cursorX, cursorY;
        int32_t mouseX, mouseY;
    };
    const Case cases[] = {
        {1024, 768, 0, 0, false, false, 511, 383, 319, 239},
        {1024, 768, 0, 0, false, false, 1, 1, 1, 1},       // 0.625 rounds up
        {800, 600, 100, 50, false, false, 500, 350, 320, 240},
        {800, 600, 100, 50, true, false, 500, 350, 400, 280}, // full screen has no corner
        {1280, 720, 0, 0, false, true, 640, 360, 320, 240},
        {1280, 720, 0, 0, false, true, 0, 0, -107, 0},       // beyond the 4:3 area
        {1280, 720, 0, 0, false, true, 1279, 719, 747, 479},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.width << "x" << test.height << " at " << test.cursorX << ","
                                        << test.cursorY << (test.centred ? " centred" : ""));
        screen.width = test.width;
        screen.height = test.height;
        screen.left = test.left;
        screen.top = test.top;
        screen.fullScreen = test.fullScreen;
        layout.centred = test.centred;
        input->cursorX = test.cursorX;
        input->cursorY = test.cursorY;
        frame(0);
        EXPECT_EQ(input->getMouseX(), test.mouseX);
        EXPECT_EQ(input->getMouseY(), test.mouseY);
    }
    EXPECT_TRUE(input->moves.empty()) << "without a stick the cursor is only read";
    // The same cursor maps anew when the layout changes under it.
    input->cursorX = 0;
    input->cursorY = 0;
    frame(0);
    EXPECT_EQ(input->getMouseX(), -107);
    layout.centred = false;
    frame(0);
    EXPECT_EQ(input->getMouseX(), 0);

    screen = input_testing::TestScreen();
    layout.centred = false;
    input->cursorX = 511;
    input->cursorY = 383;
    frame(0);
    input->cursorX = 0; // moved since the update: the click still lands where the update saw it
    lines.clear();
    input->onMouseButton(0, true, true);
    EXPECT_EQ(lines, std::vector<std::string>{"buttonPress 0 1 319 239"});

    // A cursor that cannot be read, or a window without area, leaves the pointer where it was.
    input->cursorReadable = false;
    frame(0);
    EXPECT_EQ(input->getMouseX(), 319);
    input->cursorReadable = true;
    screen.width = 0;
    frame(0);
    EXPECT_EQ(input->getMouseX(), 319);
}

// A right stick drives the cursor; the left one only while VirtualJoystickMouseMove is held. A
// step waits for more than 1/60 s of frames and takes at most 0.25 s of them.
TEST_F(InputSystemTest, SticksDriveTheCursor)
{
    screen.width = 800;
    screen.height = 600;
    input->cursorX = 400;
    input->cursorY = 300;
    input->right = {0.5f, -0.25f};

    // 800 x (0.05 x 0.5) x 0.5 = 10, 600 x (0.05 x -0.25) x 0.5 = -3.75.
    screen.frameTime = 0.05f;
    frame(0);
    ASSERT_EQ(input->moves.size(), 1u);
    EXPECT_EQ(input->moves.back(), (std::pair<int, int>{410, 297}));
    EXPECT_EQ(input->getMouseX(), 328); // 410 / 800 x 640
    EXPECT_EQ(input->getMouseY(), 238); // 297 / 600 x 480 = 237.6

    // A whole second counts as 0.25 s: 800 x 0.125 x 0.5 = 50, 600 x -0.0625 x 0.5 = -18.75.
    screen.frameTime = 1.0f;
    frame(0);
    EXPECT_EQ(input->moves.back(), (std::pair<int, int>{460, 279}));

    // 1/80 s waits; the second makes 1/40 s: 800 x 0.0125 x 0.5 = 5, 600 x -0.00625 x 0.5 = -1.875.
    screen.frameTime = 0.0125f;
    frame(0);
    EXPECT_EQ(input->moves.size(), 2u);
    frame(0);
    EXPECT_EQ(input->moves.back(), (std::pair<int, int>{465, 278}));

    // The left stick moves nothing until its binding is held.
    input->right = {};
    input->left = {1.0f, 1.0f};
    screen.frameTime = 0.05f;
    frame(0);
    EXPECT_EQ(input->moves.size(), 3u);
    ASSERT_TRUE(keys.bindAction("VirtualJoystickMouseMove", 5, KeyDevicePad));
    input->heldPadButton = 5;
    frame(0);
    EXPECT_EQ(input->moves.back(), (std::pair<int, int>{485, 293}));
}

// A frame whose devices counted no change since a read left them at rest reads none of them, yet
// runs the rest of the frame: a held key repeats, the cursor as last read maps anew when the
// screen changes under it, and a change of i_joystickEnabled clears the pad. Until a cursor read
// has stood, and while the devices are not at rest, every frame reads; a change counted during
// the reads is read in the next frame.
TEST_F(InputSystemTest, QuietFramesReadNoDevice)
{
    class QuietInput : public ScriptedInput
    {
    public:
        QuietInput() { deviceChanges = &changes; }
        bool devicesAtRest() override { return atRest; }
        void readKeyboard() override
        {
            ++keyboardReads;
            if (changeWhileRead)
                ++changes;
            changeWhileRead = false;
            ScriptedInput::readKeyboard();
        }
        bool getCursorPosition(int& x, int& y) override
        {
            ++cursorReads;
            return ScriptedInput::getCursorPosition(x, y);
        }
        std::atomic<uint32_t> changes{0};
        bool atRest = true;
        bool changeWhileRead = false;
        int keyboardReads = 0;
        int cursorReads = 0;
    };
    auto made = std::make_unique<QuietInput>();
    QuietInput& quiet = *made;
    input = std::move(made);
    g_inputSystem = input.get();
    input->registerVars();
    input->setRepeatTiming(0.5f, 0.25f);

    quiet.cursorReadable = false;
    frame(0);
    quiet.cursorReadable = true;
    frame(0);
    frame(0);
    EXPECT_EQ(quiet.keyboardReads, 2) << "no cursor read stood before the second frame";
    EXPECT_EQ(quiet.cursorReads, 2);

    ++quiet.changes;
    quiet.cursorX = 511;
    quiet.cursorY = 383;
    EXPECT_EQ(frame(1000, {"k+30"}), std::vector<std::string>{"keyPress 30 1 0"});
    EXPECT_TRUE(frame(1250).empty());
    EXPECT_EQ(frame(1500), std::vector<std::string>{"keyPress 30 1 1"});
    EXPECT_EQ(quiet.keyboardReads, 3);
    EXPECT_EQ(quiet.cursorReads, 3);
    EXPECT_EQ(input->getMouseX(), 319);
    EXPECT_EQ(input->getMouseY(), 239);

    // 511 / 2048 x 640 = 159.7, 383 / 1536 x 480 = 119.7.
    screen.width = 2048;
    screen.height = 1536;
    frame(1625);
    EXPECT_EQ(input->getMouseX(), 160);
    EXPECT_EQ(input->getMouseY(), 120);

    const int clears = quiet.padClears;
    g_userVarSystem->setString("i_joystickEnabled", "0");
    frame(1750);
    EXPECT_EQ(quiet.padClears, clears + 1);
    EXPECT_EQ(quiet.cursorReads, 3);

    // Not at rest (a pad, say): every frame reads, until a read finds them at rest again.
    quiet.atRest = false;
    ++quiet.changes;
    frame(1800);
    frame(1850);
    quiet.atRest = true;
    frame(1900);
    frame(1950);
    EXPECT_EQ(quiet.keyboardReads, 6);

    quiet.changeWhileRead = true;
    ++quiet.changes;
    frame(2000);
    frame(2050);
    frame(2100);
    EXPECT_EQ(quiet.keyboardReads, 8);
    EXPECT_EQ(quiet.cursorReads, 8);
}

// The tables behind isKeyDown and isMouseButtonDown, the key bindings over them, the characters
// of keys and the wheel's lines.
TEST_F(InputSystemTest, StateTablesAndBindings)
{
    input->onKeyDown(16);
    EXPECT_TRUE(input->isKeyDown(16, false));
    EXPECT_TRUE(input->isKeyDown(16, true));
    EXPECT_FALSE(input->isKeyDown(256, false));
    EXPECT_FALSE(input->isKeyDown(-1, true));
    EXPECT_EQ(input->keyToChar(16), 'q');
    input->onKeyDown(54);
    EXPECT_EQ(input->keyToChar(16), 'Q');
    input->onKeyUp(54);

    const int map = keys.findAction("MapScreen", true);
    EXPECT_TRUE(input->isBindingDown(map, false));
    EXPECT_TRUE(input->isBindingDown("mapscreen", true));
    EXPECT_FALSE(input->isBindingDown("NoSuchAction", false));
    ClientSystem client;
    g_clientSystem = &client;
    EXPECT_TRUE(client.isVirtualKeyDown("MapScreen", 1));
    EXPECT_TRUE(client.isVirtualKeyIndexDown(16));
    g_clientSystem = nullptr;

    // Binding a key forgets that it went down in this frame.
    ASSERT_TRUE(keys.bindAction("MapScreen", 16, KeyDeviceKeyboard));
    EXPECT_FALSE(input->isKeyDown(16, true));
    EXPECT_TRUE(input->isKeyDown(16, false));

    input->onMouseButton(1, true, true);
    EXPECT_TRUE(input->isMouseButtonDown(1, true));
    input->onMouseButton(1, false, false); // the pad's virtual mouse leaves the tables alone
    EXPECT_TRUE(input->isMouseButtonDown(1, false));
    input->clearPressedThisFrame();
    EXPECT_FALSE(input->isKeyDown(16, true));
    EXPECT_FALSE(input->isMouseButtonDown(1, true));
    EXPECT_TRUE(input->isMouseButtonDown(1, false));
    EXPECT_FALSE(input->isMouseButtonDown(5, false));

    // Focus clears the tables only once the system is up and the window has the focus.
    focus.setWindowActive(true);
    input->onFocusChange();
    EXPECT_TRUE(input->isKeyDown(16, false));
    input->finishInit();
    input->onFocusChange();
    EXPECT_FALSE(input->isKeyDown(16, false));
    EXPECT_FALSE(input->isMouseButtonDown(1, false));

    lines.clear();
    input->onMouseScroll(120);
    input->onMouseScroll(0);
    input->onMouseScroll(-120);
    EXPECT_EQ(lines, (std::vector<std::string>{"mouseScrollUp", "mouseScrollDown", "mouseScrollDown"}));
}

// The names of pad and mouse buttons; findMouseButton leaves the left button to the bindings.
TEST_F(InputSystemTest, ButtonNames)
{
    struct PadName
    {
        int button;
        bool shortName;
        const char* name;
    };
    const PadName padNames[] = {
        {-1, false, ""},
        {-1, true, ""},
        {60, false, "$$JoystickButtonPovRight$$"},
        {61, true, "$$JoystickButtonPovLeftShort$$"},
        {62, false, "$$JoystickButtonPovDown$$"},
        {63, true, "$$JoystickButtonPovUpShort$$"},
        {7, false, "$$JoystickButtonName~<7@@>~$$"},
        {58, true, "$$JoystickButtonNameShort~<58@@>~$$"},
    };
    for (const PadName& test : padNames)
        EXPECT_EQ(input->getJoystickButtonName(test.button, test.shortName), test.name) << test.button;
    // The key bindings ask the input system for a pad button's name.
    ASSERT_TRUE(keys.bindAction("MapScreen", 63, KeyDevicePad));
    EXPECT_EQ(keys.getPadButtonName(keys.findAction("MapScreen", true)), "$$JoystickButtonPovUp$$");

    EXPECT_EQ(InputSystem::findMouseButton("LeftMouseButton"), -1);
    EXPECT_EQ(InputSystem::findMouseButton("rightmousebutton"), 1);
    EXPECT_EQ(InputSystem::findMouseButton("mOuSeBuTtOn3"), 2);
    EXPECT_EQ(InputSystem::findMouseButton("MouseButton5"), 4);
    EXPECT_EQ(InputSystem::findMouseButton("MouseButton6"), -1);
    EXPECT_EQ(InputSystem::getMouseButtonName(0), "LeftMouseButton");
    EXPECT_EQ(InputSystem::getMouseButtonName(4), "MouseButton5");
    EXPECT_EQ(InputSystem::getMouseButtonName(5), "");
    EXPECT_EQ(InputSystem::getMouseButtonName(-1), "");
}

// Setting i_joystickEnabled clears the pad state at the next update, once; a restart makes the
// devices anew with every table empty and no repeat left.
TEST_F(InputSystemTest, PadSwitchAndRestart)
{
    frame(0);
    const int clearsAtStart = input->padClears;
    g_userVarSystem->setString("i_joystickEnabled", "0");
    frame(0);
    frame(0);
    EXPECT_EQ(input->padClears, clearsAtStart + 1);

    input->setRepeatTiming(0.5f, 0.25f);
    input->setVirtualMousePosition(100, 100);
    input->cursorReadable = false;
    frame(1000, {"k+30"});
    log.clear();
    input->restart();
    EXPECT_EQ(input->shutdowns, 1);
    EXPECT_EQ(input->inits, 1);
    EXPECT_TRUE(input->isInitialised());
    EXPECT_NE(log.text().find("Input initialized"), std::string::npos);
    EXPECT_FALSE(input->isKeyDown(30, false));
    EXPECT_EQ(input->getMouseX(), 0);
    EXPECT_TRUE(frame(2000).empty()) << "the held key repeats no more";
}

// The client's receive step runs the input system's update at the frame's start.
TEST_F(InputSystemTest, ClientReceiveRunsTheUpdate)
{
    ClientSystem client;
    input->pending = {"k+30"};
    lines.clear();
    client.receiveFrame();
    EXPECT_EQ(lines, std::vector<std::string>{"keyPress 30 1 0"});
}

// The running game: the input system is the platform's, announced once; the keyboard types of
// the bundled layout are listed; the pads' defaults are a console command; and the input lines
// stay local, so a server's "keyPress" is an unknown command.
TEST(InputSystemAppTest, RegisteredInTheRunningGame)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    app.runFrames(2);
    const std::string log = app.logText();
    const size_t first = log.find("Input initialized");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("Input initialized", first + 1), std::string::npos);

    std::vector<InfoRow> rows;
    g_commandSystem->fillList(rows, "getKeyboardTypes");
    EXPECT_EQ(rows, testing_support::textValueRows({{"QWERTY", "0"}, {"AZERTY", "1"}}));
    const CommandRecord* reset = g_commandSystem->findCommand("resetJoystickDefaults");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->help, "Resets the joystick back to their defaults");

    for (const char* line : {"keyPress 1 1 0", "buttonPress 0 1 5 5", "joystickButtonPress 0 1 0", "mouseScrollUp"})
        EXPECT_FALSE(g_commandSystem->executeFromServer(line)) << line;
    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}
