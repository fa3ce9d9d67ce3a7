// The game window's mouse and keyboard events as the input layer's lines: SDL's codes as the
// game numbers them, the pointer on the virtual screen, and events of other windows left alone.
#include "platform/win/WinInputEvents.h"

#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "platform/host/HostInput.h"
#include "tests/support/NeutralGraphics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Feeds hand-built SDL events to routeWindowInput and checks what reaches the input layer. The
// fixture points the global systems at its own members and registers four commands that, instead
// of acting, append their name and arguments to a shared list of lines. A test routes events with
// window id 7 as the game's own and compares that list in order, or asks the input system for its
// state. The two code tables are checked apart, without the fixture, as they need no systems.
class WinInputEventsTest : public ::testing::Test
{
protected:
    WinInputEventsTest()
    {
        userVars.setSetUp(true);
        g_userVarSystem = &userVars;
        g_commandSystem = &commands;
        g_inputSystem = &input;
        g_graphicsSystem = &graphics;
        // The viewport sets the scale the expected positions rest on: 1280 x 960 pixels onto a
        // virtual 640 x 480, so each coordinate is halved.
        graphics.setViewport(0, 0, 1280, 960, true);
        // The lambda copies the pointer, which stays valid after the loop because it points at a
        // string literal.
        for (const char* name : {"buttonPress", "keyPress", "mouseScrollUp", "mouseScrollDown"})
            commands.registerCommand(
                [this, name](const CommandArguments& arguments) {
                    std::string line = name;
                    for (const std::string& argument : arguments)
                        line += " " + argument;
                    lines.push_back(line);
                },
                "", name, "", "", true, CommandNoArgumentCheck);
    }
    ~WinInputEventsTest() override
    {
        // This body runs before the members are destroyed, so no global is left pointing at a dead
        // system.
        g_graphicsSystem = nullptr;
        g_inputSystem = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }

    UserVarSystem userVars;
    CommandSystem commands;
    InputSystem input;
    testing_support::NeutralGraphicsSystem graphics;
    std::vector<std::string> lines;
};

SDL_Event buttonEvent(Uint32 type, Uint8 button, int x, int y, Uint32 window)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.windowID = window;
    return event;
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode code, bool repeat, Uint32 window)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    event.key.repeat = repeat ? 1 : 0;
    event.key.windowID = window;
    return event;
}
}

TEST(HostInputTest, KeysAndButtonsTakeTheGamesCodes)
{
    // SDL numbers Escape 41, which is the game's code for the grave key, so a code passed on
    // untranslated would name another key. F13 has no game code and gives 0.
    const std::pair<SDL_Scancode, int> keys[] = {
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_F10, 68},
        {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_F13, 0},
    };
    for (const auto& [sdl, game] : keys)
        EXPECT_EQ(hostGameKeyCode(sdl), game) << SDL_GetScancodeName(sdl);
    EXPECT_EQ(hostGameMouseButton(SDL_BUTTON_LEFT), 0);
    // SDL counts left, middle, right from 1, so taking one off is not enough: right (3) becomes 1
    // and middle (2) stays 2.
    EXPECT_EQ(hostGameMouseButton(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(hostGameMouseButton(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(hostGameMouseButton(SDL_BUTTON_X2), 4);
    // An unknown button gives -1, since 0 is already the left button.
    EXPECT_EQ(hostGameMouseButton(9), -1);
}

// A press at window pixel (640, 480) of a 1280 x 960 window is at the virtual (320, 240); keys
// carry their repeat flag and mark the keys pressed this frame; the wheel names its direction.
TEST_F(WinInputEventsTest, EventsBecomeInputLines)
{
    routeWindowInput(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 640, 480, 7), 7);
    // The right edge is not clamped: 1280 gives 640, one past the last virtual column.
    routeWindowInput(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1280, 0, 7), 7);
    routeWindowInput(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, false, 7), 7);
    routeWindowInput(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, true, 7), 7);
    routeWindowInput(keyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE, false, 7), 7);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // A negative y scrolls down, and its size is dropped: -2 still gives a single line.
    wheel.wheel.y = -2;
    wheel.wheel.windowID = 7;
    routeWindowInput(wheel, 7);
    EXPECT_EQ(lines, (std::vector<std::string>{"buttonPress 1 1 320 240", "buttonPress 1 0 640 0", "keyPress 1 1 0",
                                               "keyPress 1 1 1", "keyPress 1 0 0", "mouseScrollDown"}));
    // Still true after the key-up above, as no frame update has run in between.
    EXPECT_TRUE(input.wasPressedThisFrame(1));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 320;
    motion.motion.y = 96;
    motion.motion.windowID = 7;
    routeWindowInput(motion, 7);
    EXPECT_EQ(input.getMouseX(), 160);
    EXPECT_EQ(input.getMouseY(), 48);
}

// Events of another window, keys the game does not know and buttons beyond the fifth are left alone.
TEST_F(WinInputEventsTest, OtherEventsAreIgnored)
{
    // Only the window id, 8 against 7, can stop this press; the next two events carry the right id
    // and fail on their codes alone.
    routeWindowInput(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, 8), 7);
    routeWindowInput(buttonEvent(SDL_MOUSEBUTTONDOWN, 9, 10, 10, 7), 7);
    routeWindowInput(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F13, false, 7), 7);
    EXPECT_TRUE(lines.empty());
}
