/*
 * Turns SDL's keyboard, mouse, game pad and joystick input into the game's own codes, flags and
 * records. Window events go through takeEvent, which queues key and joystick changes for the
 * buffered reads and hands mouse changes straight back to its caller; the state reads ask SDL
 * directly and leave those queues alone. A device has to be opened and then acquired before it
 * queues or reads anything, while the pad is found on demand by getPadState. start must come
 * before pads and joysticks work, and stop undoes it. Input changes are reported through
 * noteChange, partly by a watch on SDL's event queue.
 */
#include "platform/host/HostInput.h"

#include "platform/host/HostVideo.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace
{
// Pairs one SDL key with its game code; both the buffered and the immediate keyboard reads go
// through this table, so they agree on which keys exist.
struct KeyRow
{
    SDL_Scancode sdl;
    int game;
};

// The game's scan codes are the PC keyboard's set-1 codes, extended keys with 128 added.
const KeyRow keyRows[] = {
    {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5}, {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9}, {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19}, {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58}, {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62}, {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66}, {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_PAGEUP, 201}, {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_END, 207}, {SDL_SCANCODE_DOWN, 208}, {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210}, {SDL_SCANCODE_DELETE, 211},
};

// A device's buffer of records between two reads: records beyond its size are lost, and the next
// read says so.
class RecordBuffer
{
public:
    void push(const HostInputRecord& record)
    {
        // A full buffer drops the new record and keeps the older ones, so what is read stays in
        // order without a gap before the point of loss.
        if (count == hostInputBufferSize)
        {
            overflowed = true;
            return;
        }
        records[static_cast<size_t>(count++)] = record;
    }
    // Hands out the oldest records first, at most capacity of them. With 5 waiting and a capacity
    // of 2, two are copied out, three move to the front and count becomes 3.
    HostReadResult take(HostInputRecord* out, int capacity, int& taken)
    {
        if (count == 0 && !overflowed)
        {
            taken = 0;
            return HostReadResult::Ok;
        }
        // A negative capacity counts as zero: nothing is copied and the records stay for a later
        // read.
        taken = std::min(std::max(capacity, 0), count);
        std::copy(records.begin(), records.begin() + taken, out);
        std::copy(records.begin() + taken, records.begin() + count, records.begin());
        count -= taken;
        const bool lost = overflowed;
        // The loss is reported by one read only, even if that read took no records or left some
        // behind.
        overflowed = false;
        return lost ? HostReadResult::Overflow : HostReadResult::Ok;
    }
    void clear()
    {
        count = 0;
        overflowed = false;
    }

private:
    std::array<HostInputRecord, hostInputBufferSize> records{};
    int count = 0;
    bool overflowed = false;
};

// The mouse buttons as the game numbers them, and their flags in a mouse message.
constexpr uint32_t mouseButtonFlags[] = {HostMouseLeft, HostMouseRight, HostMouseMiddle, HostMouseSide1, HostMouseSide2};

// The pad's buttons and the controller buttons that hold them.
struct InputPadButtonRow
{
    SDL_GameControllerButton sdl;
    uint16_t flag;
};
constexpr InputPadButtonRow padButtonRows[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, HostPadDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, HostPadDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, HostPadDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, HostPadDpadRight},
    {SDL_CONTROLLER_BUTTON_START, HostPadStart},
    {SDL_CONTROLLER_BUTTON_BACK, HostPadBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, HostPadLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, HostPadRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, HostPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, HostPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, HostPadA},
    {SDL_CONTROLLER_BUTTON_B, HostPadB},
    {SDL_CONTROLLER_BUTTON_X, HostPadX},
    {SDL_CONTROLLER_BUTTON_Y, HostPadY},
};

// SDL plays a rumble for a given time only: a strength that stays is sent again before it ends.
constexpr Uint32 rumbleMilliseconds = 10000;
// Half the playing time, so a poll of the pad may come up to five seconds late before the motors
// fall silent.
constexpr Uint32 rumbleResendMilliseconds = 5000;

// A stick's y of SDL grows downwards; the pad's grows upwards.
int16_t flipStick(Sint16 value)
{
    // Negating -32768 gives 32768, one more than 16 bits hold, so the result is capped at 32767.
    return static_cast<int16_t>(std::min(-static_cast<int32_t>(value), 32767));
}

// Joysticks keep the first eight axes, at the offsets of the state record in SDL's order.
constexpr int joystickAxes = 8;
}

// Returns 0 for a key without a row; no row uses 0 as its code, so takeEvent can take it as "not a
// game key".
int hostGameKeyCode(int sdlScancode)
{
    for (const KeyRow& row : keyRows)
        if (row.sdl == sdlScancode)
            return row.game;
    return 0;
}

// The result is also the index into mouseButtonFlags, so the two orders must stay the same.
// Unknown buttons give -1, which has to be checked before indexing.
int hostGameMouseButton(int sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// Works out the held buttons from the previous set and one event, without touching any device
// state.
uint32_t hostMouseButtonsAfter(uint32_t buttons, const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
    {
        // These masks run in the order of mouseButtonFlags, since one index serves both. A motion
        // event carries the whole set of held buttons, so the old set is replaced; a release that
        // was missed is put right by the next motion.
        const Uint32 masks[] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK, SDL_BUTTON_X1MASK, SDL_BUTTON_X2MASK};
        uint32_t held = 0;
        for (size_t i = 0; i < std::size(masks); ++i)
            if (event.motion.state & masks[i])
                held |= mouseButtonFlags[i];
        return held;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const int button = hostGameMouseButton(event.button.button);
        if (button < 0)
            return buttons;
        const uint32_t flag = mouseButtonFlags[button];
        return event.type == SDL_MOUSEBUTTONDOWN ? buttons | flag : buttons & ~flag;
    }
    default:
        return buttons;
    }
}

// Directions are hundredths of a degree clockwise from up, so right is 9000. A centred hat, or a
// mix such as up with down, falls to the default.
uint32_t hostPovFromHat(uint8_t hat)
{
    switch (hat)
    {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return HostPovCentred;
    }
}

// Maps 0..32767 to 0..255, rounding down: 16384 gives 127. The product reaches about 8.3 million,
// hence the 32-bit step; negative values count as released.
uint8_t hostTriggerFromAxis(int16_t value)
{
    return value <= 0 ? 0 : static_cast<uint8_t>(static_cast<int32_t>(value) * 255 / 32767);
}

// Maps a raw stick value to min..max with a dead zone given in ten-thousandths. For -16384 with
// -1000..1000 and a dead zone of 2000, side is 0.5 and zone 0.2, so out is 0.3 / 0.8 = 0.375,
// negated, and the result is -375.
int32_t hostScaleAxis(int16_t value, int32_t min, int32_t max, int32_t deadZone)
{
    // Each side of the centre counts as a unit; the dead zone is that share of it.
    const double side = value < 0 ? -static_cast<double>(value) / 32768.0 : static_cast<double>(value) / 32767.0;
    const double zone = std::clamp(deadZone, 0, 10000) / 10000.0;
    double out = 0.0;
    // Travel beyond the zone is stretched to the full range, so the output leaves the centre
    // smoothly instead of jumping at the zone's edge. A zone of 1.0 would divide by zero; it keeps
    // the axis centred.
    if (side > zone && zone < 1.0)
        out = (side - zone) / (1.0 - zone);
    if (value < 0)
        out = -out;
    // Done in doubles because the sum or difference of two large 32-bit limits could overflow.
    const double centre = (static_cast<double>(min) + static_cast<double>(max)) / 2.0;
    const double half = (static_cast<double>(max) - static_cast<double>(min)) / 2.0;
    return static_cast<int32_t>(std::lround(centre + out * half));
}

// ---------------------------------------------------------------------------------------------
// The devices over SDL

struct HostSdlInput::Impl
{
    // One axis of the open joystick.
    struct Axis
    {
        // Where the axis sits in the state record; it also names the axis in setupJoystickAxis and
        // in buffered records.
        uint32_t offset = 0;
        // The caller's own value, handed back with each buffered record of this axis.
        uint32_t appData = 0;
        // Until setupJoystickAxis changes them, the limits span SDL's full signed 16-bit range.
        int32_t min = -32768;
        int32_t max = 32767;
        int32_t deadZone = 0;
    };

    // Set only when start's call succeeded, so stop gives back exactly what was taken.
    bool started = false;              // the controller services are ours to end
    bool watching = false;             // SDL's events are counted as changes (with the event
                                       // services held, so that the watch stays)
    bool keyboardOpen = false;
    // While this is false, key events are not queued and both keyboard reads fail.
    bool keyboardAcquired = false;
    RecordBuffer keys;                 // the window's key changes
    // Kept between events because a wheel event does not say which buttons are down.
    uint32_t mouseButtons = 0;         // buttons held, as the window's events told
    SDL_GameController* pad = nullptr; // the first game pad, while attached
    // Kept when the pad is closed, so a pad found later gets the same speeds at the next resend.
    uint16_t motorLeft = 0;            // the motors' speeds as last set
    uint16_t motorRight = 0;
    Uint32 rumbleSent = 0;             // when they were last sent
    SDL_Joystick* joystick = nullptr;  // the open joystick
    // Matched against the device id in joystick events; -1 while no joystick is open.
    SDL_JoystickID joystickId = -1;
    bool joystickAcquired = false;
    std::vector<Axis> axes;            // by SDL's axis index
    RecordBuffer joystickEvents;       // its changes

    // Sends the stored speeds and restarts the resend clock. With both at zero the duration is
    // zero too, which stops the motors.
    void sendRumble()
    {
        if (!pad)
            return;
        SDL_GameControllerRumble(pad, motorLeft, motorRight, motorLeft || motorRight ? rumbleMilliseconds : 0);
        rumbleSent = SDL_GetTicks();
    }
    void closePad()
    {
        if (pad)
            SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    // Null for an axis that was not kept, such as a ninth one. The pointer is good only until the
    // axes are next rebuilt or cleared.
    const Axis* axisAt(int index) const
    {
        return index >= 0 && index < static_cast<int>(axes.size()) ? &axes[static_cast<size_t>(index)] : nullptr;
    }
    int32_t axisValue(int index) const
    {
        const Axis* axis = axisAt(index);
        return axis ? hostScaleAxis(SDL_JoystickGetAxis(joystick, index), axis->min, axis->max, axis->deadZone) : 0;
    }
    // SDL moves its cursor, the mouse focus and the window's place only together with an event
    // it queues (motion, the window's moves, enter and leave): every queued event counts as a
    // change. SDL calls this as it queues the event, on whichever thread queues it.
    static int SDLCALL countEvent(void* devices, SDL_Event* /*event*/)
    {
        // Since this may run off the main thread, it touches nothing of Impl and only notes the
        // change. SDL ignores the return value of a watch.
        static_cast<HostSdlInput*>(devices)->noteChange();
        return 0;
    }
};

HostSdlInput::HostSdlInput() : impl(std::make_unique<Impl>()) {}

// The event watch holds a pointer to this object, so it has to be removed before the object goes.
HostSdlInput::~HostSdlInput()
{
    stop();
}

// One shared instance, built at the first call and destroyed at program exit. Its destructor runs
// stop again, which does little if stop was already called.
HostSdlInput& hostInput()
{
    static HostSdlInput devices;
    return devices;
}

// Returns true only when mouse was filled in for the caller to pass on. Key and joystick events
// end in their buffers and return false, as do events of other windows.
bool HostSdlInput::takeEvent(const SDL_Event& event, uint32_t windowId, HostMouseMessage& mouse)
{
    Impl& d = *impl;
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // The input system repeats held keys itself.
        const int key = hostGameKeyCode(event.key.keysym.scancode);
        if (event.key.windowID == windowId && !event.key.repeat && key != 0 && d.keyboardAcquired)
        {
            // A record holds the code, then 0x80 for pressed or 0 for released; the last field is
            // the application's value, which keys do not have.
            d.keys.push({static_cast<uint32_t>(key), event.type == SDL_KEYDOWN ? 0x80u : 0u, 0});
            noteChange();
        }
        return false;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.windowID != windowId)
            return false;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.windowID != windowId)
            return false;
        break;
    case SDL_MOUSEWHEEL:
    {
        // A sideways tilt turns no wheel.
        if (event.wheel.windowID != windowId || event.wheel.y == 0)
            return false;
        // With the desktop's reversed scrolling SDL reports the opposite sign, and this turns it
        // back: y of -2 when flipped becomes two notches up.
        const int32_t direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        mouse.buttons = d.mouseButtons;
        mouse.wheelDelta = event.wheel.y * hostWheelNotch * direction;
        return true;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        // Buttons past the record's last one are dropped, since their offsets would run into
        // whatever lies behind the buttons.
        if (d.joystickAcquired && event.jbutton.which == d.joystickId && event.jbutton.button < hostJoystickButtons)
        {
            d.joystickEvents.push({HostJoyButton0 + event.jbutton.button, event.type == SDL_JOYBUTTONDOWN ? 0x80u : 0u, 0});
            noteChange();
        }
        return false;
    case SDL_JOYHATMOTION:
        if (d.joystickAcquired && event.jhat.which == d.joystickId && event.jhat.hat < hostJoystickPovs)
        {
            // Each hat takes four bytes in the state record, so hat 1 is reported at HostJoyPov0 +
            // 4; buttons take one byte each.
            d.joystickEvents.push({HostJoyPov0 + 4u * event.jhat.hat, hostPovFromHat(event.jhat.value), 0});
            noteChange();
        }
        return false;
    case SDL_JOYAXISMOTION:
        if (d.joystickAcquired && event.jaxis.which == d.joystickId)
            if (const Impl::Axis* axis = d.axisAt(event.jaxis.axis))
            {
                // Scaled as readJoystickState does it, so both ways of reading agree. A negative
                // position keeps its bits in the unsigned field: -375 travels as 4294966921 and
                // reads back as -375 when cast to int32_t.
                d.joystickEvents.push({axis->offset,
                                       static_cast<uint32_t>(hostScaleAxis(event.jaxis.value, axis->min, axis->max, axis->deadZone)),
                                       axis->appData});
                noteChange();
            }
        return false;
    default:
        return false;
    }
    // Only motion and button events of the game window get here. The stored set is updated first,
    // so the message shows the buttons as they are after the event.
    d.mouseButtons = hostMouseButtonsAfter(d.mouseButtons, event);
    mouse.buttons = d.mouseButtons;
    mouse.wheelDelta = 0;
    return true;
}

// May be called again: parts already running are skipped, so SDL's counted subsystem starts stay
// matched by the single quit in stop. A part that failed before is tried anew.
bool HostSdlInput::start()
{
    // SDL's start is not safe beside a video start still running on its helper thread.
    hostFinishVideoStart();
    // Without the controller services there are only no pads: the keyboard and mouse come with
    // the window's events.
    if (!impl->started && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        impl->started = true;
    // SDL's events are watched while its event services run; they are held here, since their end
    // would drop the watch.
    if (!impl->watching && SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
    {
        SDL_AddEventWatch(&Impl::countEvent, this);
        impl->watching = true;
    }
    // True only with the watch in place; without it, changes SDL makes along with its own events
    // would go unnoticed.
    changeCounting = impl->watching;
    noteChange();
    return true;
}

// Closes the devices before the services they belong to. Each step checks whether there is
// something to end, so a second call does no harm.
void HostSdlInput::stop()
{
    closeKeyboard();
    closeJoystick();
    impl->closePad();
    // Cleared so that a pad opened after a later start does not take up the old rumble.
    impl->motorLeft = 0;
    impl->motorRight = 0;
    if (impl->started)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    impl->started = false;
    if (impl->watching)
    {
        // The watch goes first, while the event services it hangs on are still held.
        SDL_DelEventWatch(&Impl::countEvent, this);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    impl->watching = false;
    changeCounting = false;
    noteChange();
}

// Opening alone queues nothing; acquireKeyboard has to follow.
bool HostSdlInput::openKeyboard()
{
    impl->keyboardOpen = true;
    impl->keys.clear();
    return true;
}

// Fails when the keyboard is not open. Keys already waiting are kept if it was acquired before.
bool HostSdlInput::acquireKeyboard()
{
    impl->keyboardAcquired = impl->keyboardOpen;
    return impl->keyboardAcquired;
}

// Waiting keys are thrown away, so the next acquire does not deliver presses from before the
// pause.
void HostSdlInput::unacquireKeyboard()
{
    impl->keyboardAcquired = false;
    impl->keys.clear();
}

void HostSdlInput::closeKeyboard()
{
    unacquireKeyboard();
    impl->keyboardOpen = false;
}

// Takes SDL's current key state, not the buffer, so queued records stay for readKeyboardBuffer. On
// failure state is left as it was.
HostReadResult HostSdlInput::readKeyboardState(std::array<uint8_t, 256>& state)
{
    if (!impl->keyboardAcquired)
        return HostReadResult::Failed;
    state.fill(0);
    int count = 0;
    const Uint8* sdlState = SDL_GetKeyboardState(&count);
    // The result is indexed by game code, the highest being 211. The check against count keeps the
    // lookup inside SDL's array.
    for (const KeyRow& row : keyRows)
        if (row.sdl < count && sdlState[row.sdl])
            state[static_cast<size_t>(row.game)] = 0x80;
    return HostReadResult::Ok;
}

HostReadResult HostSdlInput::readKeyboardBuffer(HostInputRecord* records, int capacity, int& count)
{
    count = 0;
    if (!impl->keyboardAcquired)
        return HostReadResult::Failed;
    return impl->keys.take(records, capacity, count);
}

bool HostSdlInput::getCursorPosition(int& x, int& y)
{
    // Over the game window SDL knows the position from the window's own events; elsewhere the
    // desktop is asked.
    if (SDL_Window* window = SDL_GetMouseFocus())
    {
        // SDL gives the position within the window, so the window's own place is added: 20, 30 in
        // a window at 100, 50 becomes 120, 80 on the desktop.
        int left = 0;
        int top = 0;
        SDL_GetMouseState(&x, &y);
        SDL_GetWindowPosition(window, &left, &top);
        x += left;
        y += top;
        return true;
    }
    // Away from the window, the desktop's cursor moves without an event; without a desktop (no
    // video) SDL's own cursor is the one its events move.
    SDL_GetGlobalMouseState(&x, &y);
    // Every such query counts as a change, even if the cursor stood still, because nothing else
    // would announce its movement.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        noteChange();
    return true;
}

// Takes desktop coordinates, the same that getCursorPosition returns. The change is noted here
// because a move outside the window need not queue an event.
void HostSdlInput::setCursorPosition(int x, int y)
{
    SDL_WarpMouseGlobal(x, y);
    noteChange();
}

// Besides reading, this finds and opens the pad and keeps its rumble going, so it needs to be
// called regularly while a pad is in use.
bool HostSdlInput::getPadState(HostPadState& state)
{
    Impl& d = *impl;
    if (!d.started)
        return false;
    // An unplugged pad is closed first, so that the search below can pick up another one in the
    // same call.
    if (d.pad && !SDL_GameControllerGetAttached(d.pad))
        d.closePad();
    if (!d.pad)
    {
        // Takes the first device that SDL knows as a game controller and can open; one that fails
        // to open is passed over.
        for (int index = 0; index < SDL_NumJoysticks() && !d.pad; ++index)
            if (SDL_IsGameController(index))
                d.pad = SDL_GameControllerOpen(index);
        if (!d.pad)
            return false;
    }
    state = HostPadState{};
    for (const InputPadButtonRow& row : padButtonRows)
        if (SDL_GameControllerGetButton(d.pad, row.sdl))
            state.buttons |= row.flag;
    state.leftTrigger = hostTriggerFromAxis(SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state.rightTrigger = hostTriggerFromAxis(SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    state.thumbLX = SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_LEFTX);
    state.thumbLY = flipStick(SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_LEFTY));
    state.thumbRX = SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_RIGHTX);
    state.thumbRY = flipStick(SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_RIGHTY));
    // SDL_TICKS_PASSED stays right when the millisecond counter wraps around. Without any poll for
    // ten seconds the rumble ends by itself.
    if ((d.motorLeft || d.motorRight) && SDL_TICKS_PASSED(SDL_GetTicks(), d.rumbleSent + rumbleResendMilliseconds))
        d.sendRumble();
    return true;
}

// Needs a pad already opened by getPadState; otherwise it fails and the speeds are not remembered.
bool HostSdlInput::setPadMotors(uint16_t left, uint16_t right)
{
    if (!impl->pad)
        return false;
    impl->motorLeft = left;
    impl->motorRight = right;
    impl->sendRumble();
    return true;
}

// Counts game pads too, since SDL lists them among its joysticks.
int HostSdlInput::countJoysticks()
{
    return impl->started ? SDL_NumJoysticks() : 0;
}

// The previous joystick is closed even if the new one then fails to open. The new one starts
// unacquired, with default axis settings.
bool HostSdlInput::openJoystick(int index, HostJoystickCaps& caps)
{
    closeJoystick();
    Impl& d = *impl;
    if (!d.started || !(d.joystick = SDL_JoystickOpen(index)))
        return false;
    // Events name a device by this instance id and not by the index it was opened with.
    d.joystickId = SDL_JoystickInstanceID(d.joystick);
    // SDL reports a failed count as a negative number, which becomes zero here; the upper limits
    // keep everything within the state record.
    caps.axes = std::clamp(SDL_JoystickNumAxes(d.joystick), 0, joystickAxes);
    caps.buttons = std::clamp(SDL_JoystickNumButtons(d.joystick), 0, hostJoystickButtons);
    caps.povs = std::clamp(SDL_JoystickNumHats(d.joystick), 0, hostJoystickPovs);
    for (int axis = 0; axis < caps.axes; ++axis)
    {
        Impl::Axis made;
        made.offset = HostJoyX + 4u * static_cast<uint32_t>(axis);
        d.axes.push_back(made);
    }
    return true;
}

std::vector<uint32_t> HostSdlInput::listJoystickAxes()
{
    std::vector<uint32_t> offsets;
    for (const Impl::Axis& axis : impl->axes)
        offsets.push_back(axis.offset);
    return offsets;
}

// False when no open axis has this offset. Records already queued keep their old scaling, and a
// min above max reverses the axis.
bool HostSdlInput::setupJoystickAxis(uint32_t offset, uint32_t appData, int32_t min, int32_t max, int32_t deadZone)
{
    for (Impl::Axis& axis : impl->axes)
        if (axis.offset == offset)
        {
            axis.appData = appData;
            axis.min = min;
            axis.max = max;
            axis.deadZone = deadZone;
            return true;
        }
    return false;
}

// Fails with no joystick open or once it is unplugged; the reads drop the acquisition themselves
// when they find it gone.
bool HostSdlInput::acquireJoystick()
{
    Impl& d = *impl;
    d.joystickAcquired = d.joystick && SDL_JoystickGetAttached(d.joystick);
    return d.joystickAcquired;
}

void HostSdlInput::unacquireJoystick()
{
    impl->joystickAcquired = false;
    impl->joystickEvents.clear();
}

// Also forgets the axis settings, so setupJoystickAxis has to be repeated after the next open.
void HostSdlInput::closeJoystick()
{
    Impl& d = *impl;
    unacquireJoystick();
    if (d.joystick)
        SDL_JoystickClose(d.joystick);
    d.joystick = nullptr;
    d.joystickId = -1;
    d.axes.clear();
}

HostReadResult HostSdlInput::readJoystickState(HostJoystickState& state)
{
    Impl& d = *impl;
    if (!d.joystickAcquired || !SDL_JoystickGetAttached(d.joystick))
    {
        // Once unplugged, the joystick has to be acquired again before it can be read.
        d.joystickAcquired = false;
        return HostReadResult::Failed;
    }
    state = HostJoystickState{};
    // In the same order as the offsets given out by openJoystick. That method keeps at most eight
    // axes, so the index below stays inside this table.
    int32_t* const axisFields[] = {&state.x,  &state.y,  &state.z,          &state.rx,
                                   &state.ry, &state.rz, &state.sliders[0], &state.sliders[1]};
    for (int axis = 0; axis < static_cast<int>(d.axes.size()); ++axis)
        *axisFields[axis] = d.axisValue(axis);
    const int buttons = std::min(SDL_JoystickNumButtons(d.joystick), hostJoystickButtons);
    for (int button = 0; button < buttons; ++button)
        state.buttons[static_cast<size_t>(button)] = SDL_JoystickGetButton(d.joystick, button) ? 0x80 : 0;
    // Hats the device lacks keep the record's default value.
    const int hats = std::min(SDL_JoystickNumHats(d.joystick), hostJoystickPovs);
    for (int hat = 0; hat < hats; ++hat)
        state.povs[static_cast<size_t>(hat)] = hostPovFromHat(SDL_JoystickGetHat(d.joystick, hat));
    return HostReadResult::Ok;
}

HostReadResult HostSdlInput::readJoystickBuffer(HostInputRecord* records, int capacity, int& count)
{
    // Set before the check, so that a failed read reports no records.
    count = 0;
    Impl& d = *impl;
    if (!d.joystickAcquired || !SDL_JoystickGetAttached(d.joystick))
    {
        d.joystickAcquired = false;
        return HostReadResult::Failed;
    }
    return d.joystickEvents.take(records, capacity, count);
}
