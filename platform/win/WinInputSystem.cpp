/*
 * Reads keyboard, pad and joystick through a HostInputDevices and passes their changes to the
 * InputSystem base class as key and button events. init starts the devices, opens the keyboard and
 * picks a pad or, without one, a single joystick. Keyboard and joystick presses come from buffered
 * records, a pad's from comparing the current record with the previous one. pollPad also fills the
 * held state from which the stick and button queries answer. After a failed keyboard or joystick
 * read the device is acquired again.
 */
#include "platform/win/WinInputSystem.h"

#include "core/LocalizationSystem.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/SystemInfo.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeySystem.h"
#include "definitions/GameSettings.h"
#include "net/ClientSystem.h"
#include "platform/win/WinSystemInfo.h"

#include <algorithm>
#include <cmath>

namespace
{
// Mouse buttons 0 to 4 and their flags in a window's mouse message.
constexpr uint32_t mouseMessageFlags[InputSystem::mouseButtonCount] = {HostMouseLeft, HostMouseRight, HostMouseMiddle,
                                                                       HostMouseSide1, HostMouseSide2};

// The pad's buttons and the pad numbers they become.
struct PadButtonRow
{
    uint16_t flag;
    int button;
};
// pollPad writes each flag's state to the button number beside it, and padNames and padBindings
// use the same numbers, so a change here has to be made in all three tables.
constexpr PadButtonRow padButtons[] = {
    {HostPadStart, 7},         {HostPadBack, 6},          {HostPadLeftThumb, 8}, {HostPadRightThumb, 9},
    {HostPadLeftShoulder, 4},  {HostPadRightShoulder, 5}, {HostPadA, 0},         {HostPadB, 1},
    {HostPadX, 2},             {HostPadY, 3},
};

// The dead zones of the pad's sticks and triggers (raw units), before the user's factor.
constexpr float leftStickDeadZone = 7849.0f;
// Compared with the length of the stick's vector, not with each axis, so the dead zone is a circle
// around the centre.
constexpr float rightStickDeadZone = 8689.0f;
constexpr float triggerThreshold = 30.0f;
// A stick pushed this far counts as fully deflected. A diagonal can be longer: 32767 on both axes
// gives about 46340, which applyStickDeadZone cuts back to this.
constexpr float stickMax = 32767.0f;
constexpr float triggerMax = 255.0f;

// The joystick's axes report this range; their dead zone is this many ten-thousandths of it at a
// factor of 1. Records of axes carry application data with this high half.
constexpr int32_t axisRange = 1000;
// With a factor of 1 this is 2000 of 10000, a fifth of the travel: axis values up to about 200 of
// the 1000 count as centred.
constexpr float axisDeadZone = 2000.0f;
constexpr uint32_t axisDataMark = 0x1313;

// Pad buttons of the pad's names, long and short.
struct PadNameRow
{
    int button;
    const char* longName;
    const char* shortName;
};
// Rows 0 to 5 have the same text in both forms; only the later ones have a shorter variant.
constexpr PadNameRow padNames[] = {
    {0, "$$JoystickButtonA$$", "$$JoystickButtonA$$"},
    {1, "$$JoystickButtonB$$", "$$JoystickButtonB$$"},
    {2, "$$JoystickButtonX$$", "$$JoystickButtonX$$"},
    {3, "$$JoystickButtonY$$", "$$JoystickButtonY$$"},
    {4, "$$JoystickButtonLB$$", "$$JoystickButtonLB$$"},
    {5, "$$JoystickButtonRB$$", "$$JoystickButtonRB$$"},
    {6, "$$JoystickButtonBack$$", "$$JoystickButtonBackShort$$"},
    {7, "$$JoystickButtonStart$$", "$$JoystickButtonStartShort$$"},
    {8, "$$JoystickButtonLeftStick$$", "$$JoystickButtonLeftStickShort$$"},
    {9, "$$JoystickButtonRightStick$$", "$$JoystickButtonRightStickShort$$"},
    {InputSystem::PadRightTrigger, "$$JoystickButtonRightTrigger$$", "$$JoystickButtonRightTriggerShort$$"},
    {InputSystem::PadLeftTrigger, "$$JoystickButtonLeftTrigger$$", "$$JoystickButtonLeftTriggerShort$$"},
};

// The pad's default bindings.
struct BindingRow
{
    const char* action;
    int button;
};
// Used when a pad is present. The low numbers are those of padButtons: 8, the left stick's press,
// acts as the left mouse button, and 6, Back, as escape.
constexpr BindingRow padBindings[] = {
    {"VirtualLeftMouse", 8},  {"VirtualRightMouse", 9},   {"VirtualEscape", 6},  {"VirtualPause", 7},
    {"VirtualUp", 63},        {"VirtualDown", 62},        {"VirtualLeft", 61},   {"VirtualRight", 60},
    {"UseSlot1", 58},         {"UseSlot2", 59},           {"UseSlot3", 4},       {"UseSlot4", 5},
    {"MapScreen", 2},         {"InventoryScreen", 3},     {"QuestScreen", 0},    {"RelationsScreen", 1},
};
// Bound only for a joystick that reports at least one hat.
constexpr BindingRow povBindings[] = {
    {"VirtualUp", InputSystem::PadUp},
    {"VirtualDown", InputSystem::PadDown},
    {"VirtualLeft", InputSystem::PadLeft},
    {"VirtualRight", InputSystem::PadRight},
};

// Does not test g_virtualKeySystem, so the caller must. A plain joystick's buttons are bound under
// KeyDevicePad too, the same device kind as a pad's.
void inputSystemBind(const char* action, int button)
{
    g_virtualKeySystem->bindAction(action, button, KeyDevicePad);
}

// The directions a hat's angle holds, as the pad buttons right, left, down, up.
std::array<uint8_t, 4> povDirections(uint32_t angle)
{
    // Angles are hundredths of a degree, clockwise from up: 4500 is 45 degrees, so right and up
    // together. Only the eight exact positions count; any other value holds no direction.
    switch (angle)
    {
    case 0: return {0, 0, 0, 1};
    case 4500: return {1, 0, 0, 1};
    case 9000: return {1, 0, 0, 0};
    case 13500: return {1, 0, 1, 0};
    case 18000: return {0, 0, 1, 0};
    case 22500: return {0, 1, 1, 0};
    case 27000: return {0, 1, 0, 0};
    case 31500: return {0, 1, 0, 1};
    default: return {0, 0, 0, 0};
    }
}
}

WinInputSystem::WinInputSystem() : WinInputSystem(hostInput()) {}

WinInputSystem::WinInputSystem(HostInputDevices& devices) : devices(devices)
{
    // Points into the devices object, which therefore has to outlive this one.
    deviceChanges = &devices.changeCounter();
}

// ---------------------------------------------------------------------------------------------
// Start and end

bool WinInputSystem::init(void* newInstance)
{
    // A null argument keeps the instance already stored.
    if (newInstance)
        instance = newInstance;
    // The repeat follows the desktop's keyboard settings as the system report read them.
    if (const auto* info = dynamic_cast<const WinSystemInfo*>(g_systemInfo))
        setRepeatTiming(info->initialRepeatDelay(), info->repeatInterval());
    if (!devices.start())
    {
        logPrint(LogNormal, "Could not initialize Direct Input\n");
        return false;
    }
    if (!devices.openKeyboard())
    {
        logPrint(LogNormal, "Could not create keyboard object\n");
        return false;
    }
    keyboardOpen = true;
    // A failed acquire does not fail init: a later read that fails tries again.
    keyboardAcquired = devices.acquireKeyboard();
    // The result is ignored on purpose of the return value below: the game starts with a keyboard
    // alone, and a pad or joystick is optional.
    setupPad();
    return true;
}

void WinInputSystem::shutdown()
{
    if (keyboardOpen)
    {
        // Each device is released before it is closed, and all are closed before the host layer
        // stops.
        if (keyboardAcquired)
            devices.unacquireKeyboard();
        devices.closeKeyboard();
    }
    if (joystickOpen)
    {
        if (joystickAcquired)
            devices.unacquireJoystick();
        devices.closeJoystick();
    }
    devices.stop();
    keyboardOpen = false;
    keyboardAcquired = false;
    joystickOpen = false;
    joystickAcquired = false;
    padPresent = false;
    povHeld.fill(0);
    // After another init, the first successful buffer read then swallows the presses of keys that
    // were already down.
    keyboardLost = true;
}

bool WinInputSystem::setupPad()
{
    if (!joysticksEnabled())
        return false;
    HostPadState state;
    // A pad wins over joysticks, which are not even counted when one answers. Otherwise the loop
    // ends at the first joystick that opens.
    if (devices.getPadState(state))
        padPresent = true;
    else
        for (int index = 0; index < devices.countJoysticks() && !joystickOpen; ++index)
            createJoystick(index);
    clearJoystickState();
    if (!padPresent && !joystickOpen)
        return false;
    // The default bindings are set only while this variable is false. resetJoystickBindings sets
    // it to 1 and saves it, so later starts keep the user's own bindings.
    if (g_userVarSystem && !g_userVarSystem->getBool("ui_joystickMappingsSetup"))
        resetJoystickBindings();
    return true;
}

bool WinInputSystem::createJoystick(int index)
{
    HostJoystickCaps caps;
    if (!devices.openJoystick(index, caps))
        return false;
    // Copied only after the open succeeded, so a failed try leaves the stored capabilities as they
    // were.
    joystickCaps = caps;
    joystickOpen = true;
    axisCounter = 0;
    hasX = hasY = hasRx = hasRy = false;
    // Sliders are left out: they get no range, no dead zone and no mark in their records.
    for (uint32_t offset : devices.listJoystickAxes())
        if (offset != HostJoySlider0 && offset != HostJoySlider1)
            setupAxis(offset);
    // Acquired last, once the axes are set up. If this fails the joystick still counts as open,
    // and the next failed read tries again.
    joystickAcquired = devices.acquireJoystick();
    return true;
}

void WinInputSystem::setupAxis(uint32_t offset)
{
    // The high half marks the record as an axis, the low half numbers it: the first axis gets
    // 0x13130000, the second 0x13130001. readJoystick tests the high half to skip such records.
    const uint32_t appData = (axisDataMark << 16) + static_cast<uint32_t>(axisCounter++);
    // A factor of 0.5 gives 1000, a tenth of the axis's travel. The device applies this itself, so
    // pollPad does no dead-zone work for a joystick.
    const int32_t deadZone = floorToInt(deadZoneMultiplier() * axisDeadZone);
    devices.setupJoystickAxis(offset, appData, -axisRange, axisRange, deadZone);
    hasX = hasX || offset == HostJoyX;
    hasY = hasY || offset == HostJoyY;
    hasRx = hasRx || offset == HostJoyRx;
    hasRy = hasRy || offset == HostJoyRy;
}

void WinInputSystem::reacquireJoystick()
{
    joystickAcquired = devices.acquireJoystick();
    // What was held before the loss can no longer be trusted to match the device, so both records
    // start again from rest.
    clearJoystickState();
}

bool WinInputSystem::devicesAtRest()
{
    // At rest when the devices count their changes, the keyboard reads cleanly, and no pad or
    // joystick is polled nor left its sticks off centre. Between two frames this moves only as the
    // devices start or stop, which moves their count.
    const bool sticksCentred =
        current.leftX == 0.0f && current.leftY == 0.0f && current.rightX == 0.0f && current.rightY == 0.0f;
    return devices.countsChanges() && keyboardOpen && keyboardAcquired && !keyboardLost && !padPresent &&
           !joystickOpen && sticksCentred;
}

// ---------------------------------------------------------------------------------------------
// Cursor and mouse

bool WinInputSystem::getCursorPosition(int& x, int& y)
{
    if (devices.getCursorPosition(x, y))
        return true;
    logPrint(LogNormal, "Could not get cursor position\n");
    return false;
}

void WinInputSystem::setCursorPosition(int x, int y)
{
    devices.setCursorPosition(x, y);
}

void WinInputSystem::handleMouseMessage(uint32_t buttonFlags)
{
    // The message tells which buttons are down now, not which one changed. Comparing with
    // mouseHeld finds the changes, so a message that repeats the same flags raises no event.
    for (int button = 0; button < mouseButtonCount; ++button)
    {
        const bool down = (buttonFlags & mouseMessageFlags[button]) != 0;
        if (down != (mouseHeld[static_cast<size_t>(button)] != 0))
            onMouseButton(button, true, down);
    }
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void WinInputSystem::pollKeyboardState()
{
    // Reads the whole keyboard's held state, apart from the buffered changes that readKeyboard
    // takes. A failure here acquires again but leaves keyboardLost alone.
    if (keyboardOpen && devices.readKeyboardState(rawKeyboard) == HostReadResult::Failed)
        keyboardAcquired = devices.acquireKeyboard();
}

void WinInputSystem::readKeyboard()
{
    if (!keyboardOpen)
        return;
    int count = 0;
    const HostReadResult result = devices.readKeyboardBuffer(keyboardEvents.data(), hostInputBufferSize, count);
    if (result == HostReadResult::Failed)
    {
        keyboardAcquired = devices.acquireKeyboard();
        keyboardLost = true;
        // The release may have been missed with the lost keyboard, so a key being repeated must
        // not go on repeating.
        repeatingKey = -1;
        return;
    }
    // An overflow is only logged; the records that did arrive are still handled below.
    if (result == HostReadResult::Overflow)
        logPrint(LogDeveloper, "Keyboard buffer overflowed\n");
    for (int i = 0; i < count; ++i)
    {
        const HostInputRecord& record = keyboardEvents[static_cast<size_t>(i)];
        // Bit 0x80 is set for a press and clear for a release.
        const bool down = (record.data & 0x80) != 0;
        int key = static_cast<int>(record.offset);
        if (down && debugOn())
            logPrint(LogDeveloper, "Keypress code - %d\n", key);
        // Mapped after the log line, so the log shows the device's code and the handlers get the
        // mapped one.
        if (g_localizationSystem)
            key = g_localizationSystem->mapKey(key);
        // A key held while the keyboard was lost has had its press already.
        if (!down)
            onKeyUp(key);
        else if (!keyboardLost)
            onKeyDown(key);
    }
    // Cleared only after the whole batch, so that every press in the first good read after a loss
    // is dropped while its releases still pass.
    keyboardLost = false;
}

// ---------------------------------------------------------------------------------------------
// Pad and joystick

void WinInputSystem::onJoystickButton(int button, bool pressed)
{
    InputSystem::onJoystickButton(button, pressed);
    // rumble does nothing until this is set. Stick or trigger travel beyond the dead zone sets it
    // too.
    padUsed = true;
}

bool WinInputSystem::isLeftStickActive()
{
    // An exact comparison with zero works because a stick inside its dead zone is stored as
    // exactly 0.
    return current.leftX != 0.0f || current.leftY != 0.0f;
}

void WinInputSystem::getLeftStick(Vector2& out)
{
    // Driving the pointer, the stick answers squared and in screen orientation; moving the ship,
    // it is turned to the view's diagonal.
    if (isBindingDown("VirtualJoystickMouseMove", false))
    {
        // Multiplying by the absolute value squares the deflection and keeps its sign: 0.5 becomes
        // 0.25 and -0.5 becomes -0.25, which gives finer control near the centre. The y is then
        // negated.
        out = {current.leftX * std::fabs(current.leftX), -(current.leftY * std::fabs(current.leftY))};
        return;
    }
    out = {current.leftX, current.leftY};
    out.rotate(45.0f);
}

bool WinInputSystem::isRightStickActive()
{
    return current.rightX != 0.0f || current.rightY != 0.0f;
}

void WinInputSystem::getRightStick(Vector2& out)
{
    // Squared with its sign kept, like the left stick's pointer mode, but y is not negated:
    // pollPad has already stored it in that orientation.
    out = {current.rightX * std::fabs(current.rightX), current.rightY * std::fabs(current.rightY)};
}

std::string WinInputSystem::getJoystickButtonName(int button, bool shortName)
{
    // The four directions, and all buttons when no pad is present, get the base class's names. The
    // range test relies on PadRight to PadUp being consecutive.
    if (!padPresent || (button >= PadRight && button <= PadUp))
        return InputSystem::getJoystickButtonName(button, shortName);
    for (const PadNameRow& row : padNames)
        if (row.button == button)
            return shortName ? row.shortName : row.longName;
    return std::string();
}

bool WinInputSystem::isJoystickButtonDown(int button, bool onlyNewPress)
{
    if (button < 0 || button >= padButtonCount)
        return false;
    const size_t index = static_cast<size_t>(button);
    // A new press is one that was up in the previous poll, so the answer holds for a single poll
    // however long the button stays down.
    return current.buttons[index] != 0 && (!onlyNewPress || previous.buttons[index] == 0);
}

void WinInputSystem::resetJoystickBindings()
{
    if (g_virtualKeySystem)
    {
        // Old bindings go first, so that none from another device or button count remain beside
        // the new ones.
        g_virtualKeySystem->clearPadButtons();
        if (padPresent)
            for (const BindingRow& row : padBindings)
                inputSystemBind(row.action, row.button);
        else if (joystickOpen)
        {
            const int buttons = joystickCaps.buttons;
            const bool rightStick = hasRightStick();
            if (joystickCaps.povs > 0)
                for (const BindingRow& row : povBindings)
                    inputSystemBind(row.action, row.button);
            // The fewer the buttons, the more each must matter: the first one is always a use slot
            // or the left mouse button, and the pointer modifier appears only when there is no
            // right stick to spare.
            if (buttons == 1)
                inputSystemBind("UseSlot1", 0);
            else if (buttons == 2)
            {
                inputSystemBind("UseSlot1", 0);
                inputSystemBind(rightStick ? "VirtualLeftMouse" : "VirtualRightMouse", 1);
            }
            else if (buttons == 3 && rightStick)
            {
                inputSystemBind("VirtualLeftMouse", 0);
                inputSystemBind("VirtualRightMouse", 1);
                inputSystemBind("UseSlot1", 2);
            }
            else if (buttons == 3)
            {
                inputSystemBind("UseSlot1", 0);
                inputSystemBind("VirtualLeftMouse", 1);
                inputSystemBind("VirtualJoystickMouseMove", 2);
            }
            else if (buttons >= 4)
            {
                inputSystemBind("VirtualLeftMouse", 0);
                inputSystemBind("VirtualRightMouse", 1);
                // The last buttons drive the pointer (without a right stick) and escape; the
                // rest below them are the use slots.
                int slots = buttons - 2;
                // With 10 buttons and no right stick, slots goes from 8 to 7 here and to 6 below:
                // button 9 drives the pointer, 8 is escape, and UseSlot1 to UseSlot6 lie on
                // buttons 2 to 7.
                if (!rightStick)
                {
                    inputSystemBind("VirtualJoystickMouseMove", buttons - 1);
                    --slots;
                }
                // Escape takes a button only when four use slots remain without it.
                if (slots > 4)
                {
                    inputSystemBind("VirtualEscape", rightStick ? buttons - 1 : buttons - 2);
                    --slots;
                }
                // At most ten slots are bound; on a joystick with more buttons the ones between
                // them and the last keep no binding.
                slots = std::min(slots, 10);
                for (int slot = 1; slot <= slots; ++slot)
                    inputSystemBind(formatString("UseSlot%d", slot).c_str(), slot + 1);
            }
        }
    }
    if (!g_userVarSystem)
        return;
    for (const UserVarRef* var : {&joystickEnabledVar, &joystickRumbleVar, &joystickMouseMoveVar, &joystickDeadZoneVar})
        if (var->isReady(false))
            g_userVarSystem->resetToDefault(var->getName());
    // Set after the defaults are restored and before the save, so the saved configuration holds
    // both and setupPad does not run this again.
    g_userVarSystem->setInt("ui_joystickMappingsSetup", 1);
    g_userVarSystem->saveUserConfig();
}

void WinInputSystem::rumble(float strength)
{
    if (!padUsed || !padPresent)
        return;
    // A negative strength counts as a stop.
    strength = std::max(strength, 0.0f);
    // Stopping always passes; starting only while rumble is on.
    if (strength > 0.0f && !rumbleEnabled())
        return;
    // The motors are written only when the strength changes, so callers may ask for the same one
    // every frame.
    if (strength == lastRumble)
        return;
    lastRumble = strength;
    const float leftMult = g_gameSettings ? g_gameSettings->screenShakeControllerLeftMult : 0.0f;
    const float rightMult = g_gameSettings ? g_gameSettings->screenShakeControllerRightMult : 0.0f;
    // A motor runs at 0 to 65535; a stronger shake holds it at full speed.
    const auto motor = [strength](float mult) {
        // Clamped before the cast, which would wrap otherwise: a strength of 2 with a factor of
        // 40000 gives 80000 and is held at 65535.
        return static_cast<uint16_t>(std::clamp(floorToInt(strength * mult), 0, 65535));
    };
    devices.setPadMotors(motor(leftMult), motor(rightMult));
}

void WinInputSystem::clearJoystickState()
{
    previous = PadRecord{};
    current = PadRecord{};
}

void WinInputSystem::applyStickDeadZone(float& x, float& y, float threshold)
{
    Vector2 stick{x, y};
    // From here on stick holds only the direction and length the deflection. A centred stick has
    // no direction and is left at zero.
    const float length = stick.normalize();
    if (length == 0.0f)
        return;
    const float deadZone = deadZoneMultiplier() * threshold;
    // A dead zone as wide as the stick's travel leaves nothing to scale.
    if (length <= deadZone || deadZone >= stickMax)
    {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    // Rescaled so that the value starts at 0 at the dead zone's edge instead of jumping. At a
    // factor of 1 the left stick's length of 20308 gives (20308 - 7849) / (32767 - 7849) = 0.5.
    const float scale = (std::min(length, stickMax) - deadZone) / (stickMax - deadZone);
    x = stick.x * scale;
    y = stick.y * scale;
    padUsed = true;
}

float WinInputSystem::applyTriggerThreshold(float value, float threshold)
{
    const float deadZone = deadZoneMultiplier() * threshold;
    if (value <= deadZone || deadZone >= triggerMax)
        return 0.0f;
    padUsed = true;
    // The same rescaling for one axis: at a factor of 1 a trigger at 120 gives (120 - 30) / (255 -
    // 30) = 0.4.
    return (std::min(value, triggerMax) - deadZone) / (triggerMax - deadZone);
}

void WinInputSystem::setDerivedButtons(PadRecord& pad) const
{
    // Copies the directions and triggers into the button array, so that they can be bound and
    // queried like buttons. The fields must be filled before this runs; a trigger counts as down
    // as soon as it leaves its dead zone.
    auto& buttons = pad.buttons;
    buttons[PadUp] = pad.dpadUp;
    buttons[PadDown] = pad.dpadDown;
    buttons[PadLeft] = pad.dpadLeft;
    buttons[PadRight] = pad.dpadRight;
    buttons[PadLeftTrigger] = pad.leftTrigger > 0.0f ? 1 : 0;
    buttons[PadRightTrigger] = pad.rightTrigger > 0.0f ? 1 : 0;
}

void WinInputSystem::pollPad()
{
    if ((!joystickOpen && !padPresent) || !joysticksEnabled())
        return;
    // The old record is kept for finding changes and the new one starts at rest, so while the
    // window is inactive nothing reads as held.
    previous = current;
    current = PadRecord{};
    // Placed before the window test, so a paused game stops the motors even when its window is not
    // active.
    if (g_clientSystem && g_clientSystem->isPaused())
        rumble(0.0f);
    if (!g_systemInfo || !g_systemInfo->isWindowActive())
        return;

    HostPadState pad;
    if (padPresent && devices.getPadState(pad))
    {
        float leftX = pad.thumbLX;
        float leftY = pad.thumbLY;
        float rightX = pad.thumbRX;
        // The right stick's y is flipped and the left one's is not. The joystick branch below
        // flips the left one instead.
        float rightY = -static_cast<float>(pad.thumbRY);
        applyStickDeadZone(leftX, leftY, leftStickDeadZone);
        applyStickDeadZone(rightX, rightY, rightStickDeadZone);
        current.leftX = leftX;
        current.leftY = leftY;
        current.rightX = rightX;
        current.rightY = rightY;
        current.leftTrigger = applyTriggerThreshold(pad.leftTrigger, triggerThreshold);
        current.rightTrigger = applyTriggerThreshold(pad.rightTrigger, triggerThreshold);
        current.dpadUp = (pad.buttons & HostPadDpadUp) ? 1 : 0;
        current.dpadDown = (pad.buttons & HostPadDpadDown) ? 1 : 0;
        current.dpadLeft = (pad.buttons & HostPadDpadLeft) ? 1 : 0;
        current.dpadRight = (pad.buttons & HostPadDpadRight) ? 1 : 0;
        for (const PadButtonRow& row : padButtons)
            current.buttons[static_cast<size_t>(row.button)] = (pad.buttons & row.flag) ? 1 : 0;
        // Has to come before the comparison, which covers the directions and triggers as well.
        setDerivedButtons(current);
        for (int button = 0; button < padButtonCount; ++button)
        {
            const bool now = current.buttons[static_cast<size_t>(button)] != 0;
            const bool before = previous.buttons[static_cast<size_t>(button)] != 0;
            if (now != before)
                onJoystickButton(button, now);
        }
    }

    if (!joystickOpen)
        return;
    // The joystick's presses come from its buffer (readJoystick); this is its held state.
    HostJoystickState state;
    if (devices.readJoystickState(state) == HostReadResult::Failed)
    {
        reacquireJoystick();
        return;
    }
    current.leftX = static_cast<float>(state.x) / static_cast<float>(axisRange);
    // Divided by the negative range, so y changes sign: 500 is stored as -0.5.
    current.leftY = static_cast<float>(state.y) / -static_cast<float>(axisRange);
    current.rightX = static_cast<float>(state.rx) / static_cast<float>(axisRange);
    current.rightY = static_cast<float>(state.ry) / static_cast<float>(axisRange);
    for (int button = 0; button < hostJoystickButtons; ++button)
        current.buttons[static_cast<size_t>(button)] = (state.buttons[static_cast<size_t>(button)] & 0x80) ? 1 : 0;
    const std::array<uint8_t, 4> directions = povDirections(state.povs[0]);
    current.dpadRight = directions[0];
    current.dpadLeft = directions[1];
    current.dpadDown = directions[2];
    current.dpadUp = directions[3];
    // Only the held state is filled here. Raising events as well would report each press twice,
    // since readJoystick already does.
    setDerivedButtons(current);
}

void WinInputSystem::readJoystick()
{
    if (!joystickOpen || !joysticksEnabled() || !g_systemInfo || !g_systemInfo->isWindowActive())
        return;
    joystickEvents.fill(HostInputRecord{});
    int count = 0;
    const HostReadResult result = devices.readJoystickBuffer(joystickEvents.data(), hostInputBufferSize, count);
    if (result == HostReadResult::Failed)
    {
        reacquireJoystick();
        return;
    }
    if (result == HostReadResult::Overflow)
        logPrint(LogDeveloper, "Joystick buffer overflowed\n");
    for (int i = 0; i < count; ++i)
    {
        const HostInputRecord& record = joystickEvents[static_cast<size_t>(i)];
        if (debugOn() && (record.data & 0x80))
            logPrint(LogDeveloper, "Joystick code - %d\n", static_cast<int>(record.offset));
        // Skipped before the offset is looked at: axis movement reaches the game through pollPad's
        // state and not as events.
        if ((record.appData >> 16) == axisDataMark)
            continue;
        if (record.offset == HostJoyPov0)
            onPovRecord(record.data);
        else if (record.offset >= HostJoyButton0 && record.offset < HostJoyButton0 + hostJoystickButtons)
            onJoystickButton(static_cast<int>(record.offset - HostJoyButton0), (record.data & 0x80) != 0);
    }
}

void WinInputSystem::onPovRecord(uint32_t angle)
{
    // A direction let go is released (so its repeat ends), then the ones newly taken are pressed,
    // the sideways one first.
    const std::array<uint8_t, 4> directions = povDirections(angle);
    // Turning from 4500 to 9000 releases up and sends nothing for right, which stays held
    // throughout.
    for (size_t i = 0; i < directions.size(); ++i)
        if (povHeld[i] && !directions[i])
        {
            povHeld[i] = 0;
            // The index serves as an offset from PadRight, so povDirections and the button numbers
            // must keep the same order: right, left, down, up.
            onJoystickButton(PadRight + static_cast<int>(i), false);
        }
    for (size_t i = 0; i < directions.size(); ++i)
        if (directions[i] && !povHeld[i])
        {
            povHeld[i] = 1;
            onJoystickButton(PadRight + static_cast<int>(i), true);
        }
}

void WinInputSystem::clearEventBuffers()
{
    // Wipes only the arrays the reads are copied into; the devices are not asked to drop anything.
    keyboardEvents.fill(HostInputRecord{});
    joystickEvents.fill(HostInputRecord{});
}
