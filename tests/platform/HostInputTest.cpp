// The host layer's input devices over SDL: the codes of keys and buttons, the conversions of
// SDL's values, the window's events taken into the keyboard's buffer or made into mouse
// messages, the changes the devices count (on a real display too), and SDL's own virtual pad and
// joystick read as the game's pad and joystick.
#include "platform/host/HostInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr uint32_t gameWindow = 7;

SDL_Event hostInputKeyEvent(Uint32 type, SDL_Scancode scancode, bool repeat, uint32_t window = gameWindow)
{
    SDL_Event event{};
    event.type = type;
    event.key.windowID = window;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event buttonEvent(Uint32 type, Uint8 button, uint32_t window = gameWindow)
{
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window;
    event.button.button = button;
    return event;
}

SDL_Event wheelEvent(Sint32 x, Sint32 y, bool flipped)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = gameWindow;
    event.wheel.x = x;
    event.wheel.y = y;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return event;
}

std::vector<HostInputRecord> readKeys(HostSdlInput& devices, HostReadResult expected)
{
    std::vector<HostInputRecord> records(hostInputBufferSize + 10);
    int count = -1;
    EXPECT_EQ(devices.readKeyboardBuffer(records.data(), static_cast<int>(records.size()), count), expected);
    records.resize(static_cast<size_t>(std::max(count, 0)));
    return records;
}
}

// Keys by the game's scan codes, mouse buttons 0 to 4.
TEST(HostInputTest, GameCodesOfKeysAndButtons)
{
    EXPECT_EQ(hostGameKeyCode(SDL_SCANCODE_ESCAPE), 1);
    EXPECT_EQ(hostGameKeyCode(SDL_SCANCODE_A), 30);
    EXPECT_EQ(hostGameKeyCode(SDL_SCANCODE_RCTRL), 157);
    EXPECT_EQ(hostGameKeyCode(SDL_SCANCODE_DELETE), 211);
    EXPECT_EQ(hostGameKeyCode(SDL_SCANCODE_F13), 0) << "a key the game does not know";
    EXPECT_EQ(hostGameMouseButton(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(hostGameMouseButton(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(hostGameMouseButton(SDL_BUTTON_X2), 4);
    EXPECT_EQ(hostGameMouseButton(9), -1);
}

// SDL's hat positions as a hat's angle, triggers 0..32767 as 0..255 truncated, and axes into
// their range with the dead zone cut from each side of the centre.
TEST(HostInputTest, ValueConversions)
{
    const std::pair<Uint8, uint32_t> hats[] = {
        {SDL_HAT_UP, 0},        {SDL_HAT_RIGHTUP, 4500},  {SDL_HAT_RIGHT, 9000}, {SDL_HAT_RIGHTDOWN, 13500},
        {SDL_HAT_DOWN, 18000},  {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000}, {SDL_HAT_LEFTUP, 31500},
        {SDL_HAT_CENTERED, HostPovCentred},
    };
    for (const auto& [hat, angle] : hats)
        EXPECT_EQ(hostPovFromHat(hat), angle) << int(hat);

    // v x 255 / 32767: 128 gives 0.996, 129 gives 1.004, 30000 gives 233.47.
    const std::pair<int16_t, uint8_t> triggers[] = {{0, 0}, {-5, 0}, {128, 0}, {129, 1}, {30000, 233}, {32767, 255}};
    for (const auto& [value, expected] : triggers)
        EXPECT_EQ(hostTriggerFromAxis(value), expected) << value;

    struct Axis
    {
        int16_t value;
        int32_t min, max, deadZone, expected;
    };
    const Axis axes[] = {
        {32767, -1000, 1000, 0, 1000},
        {-32768, -1000, 1000, 0, -1000},
        {0, -1000, 1000, 0, 0},
        {6553, -1000, 1000, 2000, 0},     // 0.19998 of a side is inside a fifth
        {16384, -1000, 1000, 2000, 375},  // (0.50002 - 0.2) / 0.8 of 1000
        {-16384, -1000, 1000, 2000, -375},
        {32767, -1000, 1000, 10000, 0},   // all dead
        {32767, 0, 100, 0, 100},
        {-32768, 0, 100, 0, 0},
    };
    for (const Axis& axis : axes)
        EXPECT_EQ(hostScaleAxis(axis.value, axis.min, axis.max, axis.deadZone), axis.expected)
            << axis.value << " dead zone " << axis.deadZone;
}

// Key events of the game window join the keyboard's buffer while it is acquired; SDL's own
// repeats, other windows and unknown keys stay out. A full buffer loses the newest records and
// the next read says so.
TEST(HostInputTest, KeyboardBuffersTheWindowsKeys)
{
    HostSdlInput devices;
    HostMouseMessage mouse;
    EXPECT_FALSE(devices.takeEvent(hostInputKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, false), gameWindow, mouse));
    readKeys(devices, HostReadResult::Failed);
    ASSERT_TRUE(devices.openKeyboard());
    ASSERT_TRUE(devices.acquireKeyboard());
    EXPECT_TRUE(readKeys(devices, HostReadResult::Ok).empty()) << "nothing of before the keyboard was acquired";

    for (const SDL_Event& event :
         {hostInputKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, false), hostInputKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, true),
          hostInputKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_B, false, 8), hostInputKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F13, false),
          hostInputKeyEvent(SDL_KEYUP, SDL_SCANCODE_A, false)})
        EXPECT_FALSE(devices.takeEvent(event, gameWindow, mouse));
    const std::vector<HostInputRecord> records = readKeys(devices, HostReadResult::Ok);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].offset, 30u);
    EXPECT_EQ(records[0].data, 0x80u);
    EXPECT_EQ(records[1].offset, 30u);
    EXPECT_EQ(records[1].data, 0u);

    for (int i = 0; i < hostInputBufferSize + 5; ++i)
        devices.takeEvent(hostInputKeyEvent(i % 2 ? SDL_KEYUP : SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, false), gameWindow, mouse);
    EXPECT_EQ(readKeys(devices, HostReadResult::Overflow).size(), static_cast<size_t>(hostInputBufferSize));
    EXPECT_TRUE(readKeys(devices, HostReadResult::Ok).empty());

    devices.unacquireKeyboard();
    readKeys(devices, HostReadResult::Failed);
}

// Mouse events of the window become its mouse message: the held buttons after the event, and a
// wheel turn of 120 a notch away from the user (SDL's flipped direction turned back). A sideways
// tilt is no message at all.
TEST(HostInputTest, MouseEventsBecomeMouseMessages)
{
    HostSdlInput devices;
    HostMouseMessage mouse;
    ASSERT_TRUE(devices.takeEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), gameWindow, mouse));
    EXPECT_EQ(mouse.buttons, HostMouseLeft);
    EXPECT_EQ(mouse.wheelDelta, 0);
    ASSERT_TRUE(devices.takeEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2), gameWindow, mouse));
    EXPECT_EQ(mouse.buttons, HostMouseLeft | HostMouseSide2);
    ASSERT_TRUE(devices.takeEvent(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), gameWindow, mouse));
    EXPECT_EQ(mouse.buttons, HostMouseSide2);
    EXPECT_FALSE(devices.takeEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 8), gameWindow, mouse));

    ASSERT_TRUE(devices.takeEvent(wheelEvent(0, 1, false), gameWindow, mouse));
    EXPECT_EQ(mouse.wheelDelta, 120);
    EXPECT_EQ(mouse.buttons, HostMouseSide2) << "the wheel's message carries the held buttons";
    ASSERT_TRUE(devices.takeEvent(wheelEvent(0, 1, true), gameWindow, mouse));
    EXPECT_EQ(mouse.wheelDelta, -120);
    ASSERT_TRUE(devices.takeEvent(wheelEvent(0, -2, false), gameWindow, mouse));
    EXPECT_EQ(mouse.wheelDelta, -240);
    EXPECT_FALSE(devices.takeEvent(wheelEvent(3, 0, false), gameWindow, mouse));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = gameWindow;
    motion.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK;
    ASSERT_TRUE(devices.takeEvent(motion, gameWindow, mouse));
    EXPECT_EQ(mouse.buttons, HostMouseLeft | HostMouseMiddle) << "motion says what is held";
}

// Started, the devices count their changes: every event SDL queues (it moves the cursor only
// with one), every key record buffered and every cursor put. Reading them changes nothing, and
// stopped they count no more.
TEST(HostInputTest, ChangesAreCounted)
{
    HostSdlInput devices;
    EXPECT_FALSE(devices.countsChanges());
    ASSERT_TRUE(devices.start());
    ASSERT_TRUE(devices.countsChanges());
    ASSERT_TRUE(devices.openKeyboard());
    ASSERT_TRUE(devices.acquireKeyboard());

    uint32_t count = devices.changeCount();
    auto moved = [&] {
        const uint32_t now = devices.changeCount();
        const bool changed = now != count;
        count = now;
        return changed;
    };
    SDL_Event queued{};
    queued.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&queued), 1) << SDL_GetError();
    EXPECT_TRUE(moved()) << "an event queued";
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
    }
    moved();

    HostMouseMessage mouse;
    devices.takeEvent(hostInputKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, true), gameWindow, mouse);
    EXPECT_FALSE(moved()) << "a repeat buffers nothing";
    devices.takeEvent(hostInputKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, false), gameWindow, mouse);
    EXPECT_TRUE(moved()) << "a key buffered";
    readKeys(devices, HostReadResult::Ok);
    readKeys(devices, HostReadResult::Ok);
    EXPECT_FALSE(moved()) << "reading the keyboard";

    int x = 0;
    int y = 0;
    ASSERT_TRUE(devices.getCursorPosition(x, y));
    // A desktop's cursor (with video running) moves unseen, so reading it counts as a change.
    EXPECT_EQ(moved(), SDL_WasInit(SDL_INIT_VIDEO) != 0) << "reading the cursor";
    devices.setCursorPosition(x, y);
    EXPECT_TRUE(moved()) << "putting the cursor";

    devices.stop();
    EXPECT_FALSE(devices.countsChanges());
    EXPECT_TRUE(moved()) << "stopping";
    SDL_PushEvent(&queued);
    EXPECT_FALSE(moved()) << "SDL's events are watched no more";
    SDL_FlushEvent(SDL_USEREVENT);
}

// On a real display, what the desktop does to the window and the pointer is counted: the pointer
// moved into the window (and read there, which counts nothing), the input focus lost and given
// back, the window resized; with the pointer away from the window every read counts, as the
// desktop moves it unseen. It runs in a child process, since the other tests expect SDL's video
// not to be started.
TEST(HostInputDeathTest, RealWindowsChangesAreCounted)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    EXPECT_EXIT(
        {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                std::_Exit(2);
            SDL_Window* window = SDL_CreateWindow("input", 40, 30, 320, 240, SDL_WINDOW_SHOWN);
            SDL_Window* other = SDL_CreateWindow("other", 600, 10, 40, 40, SDL_WINDOW_SHOWN);
            HostSdlInput devices;
            if (!window || !other || !devices.start())
                std::_Exit(3);
            // The display's answers take a while: SDL's events are pumped until the condition
            // holds (or ten seconds pass: a virtual display on a loaded machine answers late).
            auto pumpUntil = [](auto condition) {
                for (int turn = 0; turn < 1000 && !condition(); ++turn)
                {
                    SDL_PumpEvents();
                    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
                    SDL_Delay(10);
                }
                return condition();
            };
            // The windows' first events out of the way.
            int turns = 0;
            pumpUntil([&] { return ++turns > 10; });
            int left = 0;
            int top = 0;
            SDL_GetWindowPosition(window, &left, &top);
            uint32_t count = devices.changeCount();
            auto counted = [&] {
                const uint32_t now = devices.changeCount();
                const bool changed = now != count;
                count = now;
                return changed ? "counted" : "standing";
            };
            int x = 0;
            int y = 0;

            SDL_WarpMouseInWindow(window, 100, 60);
            pumpUntil([&] {
                int relativeX = 0;
                SDL_GetMouseState(&relativeX, nullptr);
                return SDL_GetMouseFocus() == window && relativeX == 100;
            });
            devices.getCursorPosition(x, y);
            const char* entered = counted();
            // Over the window SDL knows the pointer from its events: reading it moves no count.
            devices.getCursorPosition(x, y);
            devices.getCursorPosition(x, y);
            std::fprintf(stderr, "inside: %s at %d,%d, read again: %s\n", entered, x - left, y - top, counted());

            auto focus = [&](SDL_Window* taking) {
                SDL_SetWindowInputFocus(taking);
                pumpUntil([&] { return SDL_GetKeyboardFocus() == taking; });
            };
            focus(window);
            counted();
            focus(other);
            const char* lost = counted();
            focus(window);
            std::fprintf(stderr, "focus: %s %s\n", lost, counted());

            SDL_SetWindowSize(window, 400, 300);
            pumpUntil([&] { return devices.changeCount() != count; });
            std::fprintf(stderr, "resized: %s\n", counted());

            devices.setCursorPosition(left + 500, top + 350);
            pumpUntil([] { return SDL_GetMouseFocus() == nullptr; });
            counted();
            devices.getCursorPosition(x, y);
            const char* first = counted();
            devices.getCursorPosition(x, y);
            std::fprintf(stderr, "away: %s %s at %d,%d\n", first, counted(), x - left, y - top);
            std::fflush(stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0),
        "inside: counted at 100,60, read again: standing\nfocus: counted counted\nresized: counted\n"
        "away: counted counted at 500,350\n");
}

// SDL's virtual game controller read as the pad: its buttons, its sticks with y growing upwards
// and its triggers in 0..255.
TEST(HostInputTest, VirtualControllerIsThePad)
{
    HostSdlInput devices;
    ASSERT_TRUE(devices.start());
    HostPadState pad;
    ASSERT_FALSE(devices.getPadState(pad)) << "no pad attached";
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* handle = SDL_JoystickOpen(index);
    ASSERT_NE(handle, nullptr);
    // SDL's virtual controller maps a, b, x, y to buttons 0 to 3, the d-pad's up to 11, the
    // sticks to axes 0 to 3 and the triggers to 4 and 5. A pad found answers from SDL's next
    // update of the joysticks on (the frame's pump makes one).
    ASSERT_TRUE(devices.getPadState(pad));
    SDL_JoystickSetVirtualButton(handle, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(handle, 11, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(handle, 0, -32768);
    SDL_JoystickSetVirtualAxis(handle, 1, 16000);
    SDL_JoystickSetVirtualAxis(handle, 2, 1000);
    SDL_JoystickSetVirtualAxis(handle, 3, -32768);
    SDL_JoystickSetVirtualAxis(handle, 4, 32767);
    SDL_JoystickSetVirtualAxis(handle, 5, -32768);
    SDL_JoystickUpdate();

    ASSERT_TRUE(devices.getPadState(pad));
    EXPECT_EQ(pad.buttons, HostPadA | HostPadDpadUp);
    EXPECT_EQ(pad.thumbLX, -32768);
    EXPECT_EQ(pad.thumbLY, -16000) << "pushed down";
    EXPECT_EQ(pad.thumbRX, 1000);
    EXPECT_EQ(pad.thumbRY, 32767) << "pushed up all the way";
    EXPECT_EQ(pad.leftTrigger, 255);
    EXPECT_EQ(pad.rightTrigger, 0);
    EXPECT_TRUE(devices.setPadMotors(20000, 12000)) << "a pad without motors still takes the speeds";

    SDL_JoystickClose(handle);
    SDL_JoystickDetachVirtual(index);
    EXPECT_FALSE(devices.getPadState(pad)) << "detached";
    EXPECT_FALSE(devices.setPadMotors(0, 0));
    devices.stop();
}

// SDL's virtual joystick read as the joystick: its capabilities, the axes in the range and dead
// zone they were given, the hat as an angle, and its changes buffered from SDL's events with the
// axes' application data.
TEST(HostInputTest, VirtualJoystickIsTheJoystick)
{
    HostSdlInput devices;
    ASSERT_TRUE(devices.start());
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 4, 8, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_EQ(devices.countJoysticks(), index + 1);
    HostJoystickCaps caps;
    ASSERT_TRUE(devices.openJoystick(index, caps));
    EXPECT_EQ(caps.axes, 4);
    EXPECT_EQ(caps.buttons, 8);
    EXPECT_EQ(caps.povs, 1);
    EXPECT_EQ(devices.listJoystickAxes(), (std::vector<uint32_t>{HostJoyX, HostJoyY, HostJoyZ, HostJoyRx}));
    for (uint32_t axis : devices.listJoystickAxes())
        EXPECT_TRUE(devices.setupJoystickAxis(axis, 0x13130000u + axis / 4, -1000, 1000, 2000));
    EXPECT_FALSE(devices.setupJoystickAxis(HostJoyRy, 0, -1000, 1000, 0)) << "no such axis";
    HostJoystickState state;
    EXPECT_EQ(devices.readJoystickState(state), HostReadResult::Failed) << "not acquired";
    ASSERT_TRUE(devices.acquireJoystick());

    SDL_Joystick* handle = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(handle, nullptr);
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
    }
    SDL_JoystickSetVirtualAxis(handle, 0, 32767);
    SDL_JoystickSetVirtualAxis(handle, 1, 6000);
    SDL_JoystickSetVirtualButton(handle, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_RIGHTUP);
    SDL_JoystickUpdate();
    ASSERT_EQ(devices.readJoystickState(state), HostReadResult::Ok);
    EXPECT_EQ(state.x, 1000);
    EXPECT_EQ(state.y, 0) << "inside the dead zone";
    EXPECT_EQ(state.buttons[3], 0x80);
    EXPECT_EQ(state.buttons[2], 0);
    EXPECT_EQ(state.povs[0], 4500u);

    HostMouseMessage mouse;
    while (SDL_PollEvent(&event))
        EXPECT_FALSE(devices.takeEvent(event, gameWindow, mouse));
    std::vector<HostInputRecord> records(hostInputBufferSize);
    int count = 0;
    ASSERT_EQ(devices.readJoystickBuffer(records.data(), hostInputBufferSize, count), HostReadResult::Ok);
    records.resize(static_cast<size_t>(count));
    auto find = [&](uint32_t offset) -> const HostInputRecord* {
        for (const HostInputRecord& record : records)
            if (record.offset == offset)
                return &record;
        return nullptr;
    };
    ASSERT_NE(find(HostJoyX), nullptr);
    EXPECT_EQ(find(HostJoyX)->data, 1000u);
    EXPECT_EQ(find(HostJoyX)->appData, 0x13130000u);
    ASSERT_NE(find(HostJoyButton0 + 3), nullptr);
    EXPECT_EQ(find(HostJoyButton0 + 3)->data, 0x80u);
    ASSERT_NE(find(HostJoyPov0), nullptr);
    EXPECT_EQ(find(HostJoyPov0)->data, 4500u);

    SDL_JoystickDetachVirtual(index);
    SDL_JoystickUpdate();
    EXPECT_EQ(devices.readJoystickState(state), HostReadResult::Failed) << "detached";
    devices.stop();
}
