/*
 * Turns key, button and wheel events into command lines and keeps the state that bindings are
 * asked from. Each event updates the held and newly pressed flags and then runs its line; update,
 * called per frame, reads the devices if they may have changed, runs the auto-repeat and maps the
 * cursor to the 640 x 480 virtual screen. New-press flags last until clearPressedThisFrame,
 * clearState or, for one key, clearKeyPressed. The device functions defined here read nothing and
 * report no cursor and no pad. registerVars binds the settings and installs this object as the
 * input of the key bindings.
 */
#include "core/input/InputSystem.h"

#include "core/CommandSystem.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeySystem.h"
#include "graphics/render/RendererServices.h"
#include "ui/framework/UIServices.h"

#include <algorithm>

namespace
{
// The virtual screen and the 4:3 shape its layout keeps on a wide display.
constexpr float virtualWidth = 640.0f;
constexpr float virtualHeight = 480.0f;
constexpr int32_t virtualCentreX = 320;
constexpr float standardAspect = 1.3333334f;

// The pad drives the pointer in steps of at least this long, and never more than this at once.
constexpr float padCursorStep = 1.0f / 60.0f;
constexpr float padCursorMaxTime = 0.25f;

// The d-pad's directions have names of their own; every other pad button is numbered.
struct PadButtonNameRow
{
    int button;
    const char* longName;
    const char* shortName;
};
constexpr PadButtonNameRow povNames[] = {
    {InputSystem::PadRight, "$$JoystickButtonPovRight$$", "$$JoystickButtonPovRightShort$$"},
    {InputSystem::PadLeft, "$$JoystickButtonPovLeft$$", "$$JoystickButtonPovLeftShort$$"},
    {InputSystem::PadDown, "$$JoystickButtonPovDown$$", "$$JoystickButtonPovDownShort$$"},
    {InputSystem::PadUp, "$$JoystickButtonPovUp$$", "$$JoystickButtonPovUpShort$$"},
};

bool inRange(int value, int count)
{
    return value >= 0 && value < count;
}
}

InputSystem::~InputSystem()
{
    // The bindings do not own the input, so the pointer must not outlive it; if another input has
    // been installed since, that one is left in place.
    if (g_virtualKeySystem && g_virtualKeySystem->getInput() == this)
        g_virtualKeySystem->setInput(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The device side without devices

bool InputSystem::getCursorPosition(int&, int&)
{
    // Without a cursor position updateCursor stops early and the pointer keeps its last place.
    return false;
}

void InputSystem::setCursorPosition(int, int) {}
void InputSystem::handleMouseMessage(uint32_t) {}

void InputSystem::onJoystickButton(int button, bool pressed)
{
    if (pressed)
    {
        // The numbers are the button, 1 for down or 0 for up, and 1 for an automatic repeat; this
        // is the first press, so the last one is 0.
        runLine(formatString("joystickButtonPress %d 1 0", button));
        // One pad button repeats at a time, the one pressed last.
        repeatingPadButton = button;
        nextPadRepeat = uptime().addSeconds(initialRepeatDelay);
        return;
    }
    runLine(formatString("joystickButtonPress %d 0 0", button));
    // Releasing an older button leaves the repeat of the newer one running.
    if (repeatingPadButton == button)
        repeatingPadButton = -1;
}

bool InputSystem::isLeftStickActive()
{
    return false;
}

void InputSystem::getLeftStick(Vector2& out)
{
    out = Vector2{};
}

bool InputSystem::isRightStickActive()
{
    return false;
}

void InputSystem::getRightStick(Vector2& out)
{
    out = Vector2{};
}

std::string InputSystem::getJoystickButtonName(int button, bool shortName)
{
    // -1 is an action without a pad button and has no name.
    if (button == -1)
        return std::string();
    for (const PadButtonNameRow& row : povNames)
        if (row.button == button)
            return shortName ? row.shortName : row.longName;
    return makeLocKey(shortName ? "JoystickButtonNameShort" : "JoystickButtonName", "%d", button);
}

bool InputSystem::isJoystickButtonDown(int, bool)
{
    return false;
}

void InputSystem::resetJoystickBindings() {}
void InputSystem::rumble(float) {}
void InputSystem::clearJoystickState() {}

bool InputSystem::isPadInUse()
{
    return false;
}

bool InputSystem::devicesAtRest()
{
    // Never at rest means that update reads the devices in every frame.
    return false;
}

void InputSystem::poll() {}

bool InputSystem::init(void*)
{
    return true;
}

void InputSystem::shutdown() {}
void InputSystem::pollKeyboardState() {}
void InputSystem::pollMouseState() {}
void InputSystem::pollPad() {}
void InputSystem::readKeyboard() {}
void InputSystem::readMouse() {}
void InputSystem::readJoystick() {}
void InputSystem::clearEventBuffers() {}

// ---------------------------------------------------------------------------------------------
// Start-up and the frame

void InputSystem::registerVars()
{
    struct VarRow
    {
        // Refers to the member itself, so that the loop below fills the member and not a copy.
        UserVarRef& ref;
        const char* name;
        const char* defaultText;
    };
    const VarRow vars[] = {
        {keyboardTypeVar, "loc_keyboardType", "0"},
        {debugVar, "i_debug", "0"},
        {joystickEnabledVar, "i_joystickEnabled", "1"},
        {joystickRumbleVar, "i_joystickRumbleEnabled", "1"},
        {joystickMouseMoveVar, "i_joystickMouseMoveMult", "0.5"},
        {joystickDeadZoneVar, "i_joystickDeadZoneMult", "1.0"},
    };
    if (g_userVarSystem)
        for (const VarRow& row : vars)
            row.ref = UserVarRef(g_userVarSystem->findOrCreate(row.name, row.defaultText, true));
    if (g_virtualKeySystem)
        g_virtualKeySystem->setInput(this);
    if (!g_commandSystem)
        return;
    g_commandSystem->registerListFunction("getKeyboardTypes", [](std::vector<InfoRow>& list) {
        if (!g_localizationSystem)
            return;
        for (int index = 0; index < g_localizationSystem->keyboardTypeCount(); ++index)
        {
            InfoRow row;
            row.text = g_localizationSystem->keyboardTypeName(index);
            row.value = formatString("%d", index);
            list.push_back(std::move(row));
        }
    });
    // The registry keeps the first registration of a name: the command reaches the system in its role.
    g_commandSystem->registerCommand(
        [](const CommandArguments&) {
            if (g_inputSystem)
                g_inputSystem->resetJoystickBindings();
        },
        "", "resetJoystickDefaults", "", "Resets the joystick back to their defaults");
}

bool InputSystem::finishInit()
{
    clearEventBuffers();
    logPrint(LogNormal, "Input initialized\n");
    initialised = true;
    return true;
}

void InputSystem::update()
{
    // Most frames the devices have had nothing new: then none is read. Their count is taken before
    // the reads, so that a change during them is read in the next frame.
    const uint32_t changes = deviceChanges ? deviceChanges->load(std::memory_order_acquire) : 0;
    // Skipping the reads takes three things: the devices were at rest after the last read, the
    // last cursor read worked, and the change count has not moved since.
    const bool quiet = devicesRested && cursorReadOk && changes == deviceChangesRead;
    if (!quiet)
    {
        deviceChangesRead = changes;
        readKeyboard();
        pollPad();
        readJoystick();
        // Without a change counter this stays false, as nothing would tell of new input.
        devicesRested = deviceChanges && devicesAtRest();
    }

    // Runs in quiet frames too, because a key that is simply held brings no new event.
    if (repeatingKey != -1 || repeatingPadButton != -1)
        runRepeats();

    // The cursor has not moved, but the window's placement or the centred layout may have, so the
    // saved position is mapped again.
    if (quiet)
        setMousePosition(cursorReadX, cursorReadY);
    else
        updateCursor();

    // The flag first: most frames it is off, and the reference's readiness is a call away.
    UserVar* joystickEnabled = joystickEnabledVar.get();
    if (joystickEnabled && joystickEnabled->isChanged() && joystickEnabledVar.isReady(false))
    {
        // The flag is cleared only here, so a change made before the setting is ready is handled
        // in a later frame.
        clearJoystickState();
        joystickEnabled->clearChanged();
    }
}

void InputSystem::runRepeats()
{
    // One repeat a frame at most; the next one counts from now, not from the missed deadline.
    const TimeSpan now = uptime();
    // With an interval of 0.05 s, a deadline of 1.00 s met at 1.20 s sets the next to 1.25 s, so a
    // long frame causes no burst of repeats. Key and pad button have separate deadlines and can
    // both repeat in one frame.
    if (repeatingKey != -1 && TimeSpan::isLessOrEqual(nextKeyRepeat, now))
    {
        runLine(formatString("keyPress %d 1 1", repeatingKey));
        nextKeyRepeat = now.addSeconds(repeatInterval);
    }
    if (repeatingPadButton != -1 && TimeSpan::isLessOrEqual(nextPadRepeat, now))
    {
        runLine(formatString("joystickButtonPress %d 1 1", repeatingPadButton));
        nextPadRepeat = now.addSeconds(repeatInterval);
    }
}

void InputSystem::restart()
{
    shutdown();
    clearState();
    mouseX = 0;
    mouseY = 0;
    rawKeyboard.fill(0);
    padCursorTime = 0.0f;
    // clearState does not touch the repeats; left alone, a key held during the restart would go on
    // repeating until its release was reported.
    repeatingKey = -1;
    repeatingPadButton = -1;
    if (init(nullptr))
        finishInit();
}

void InputSystem::setRepeatTiming(float initialDelay, float interval)
{
    // Applies from the next time a deadline is set; one already set keeps its time.
    initialRepeatDelay = initialDelay;
    repeatInterval = interval;
}

// ---------------------------------------------------------------------------------------------
// State

bool InputSystem::isKeyDown(int key, bool onlyNewPress) const
{
    // Also answers for an unbound key, whose code is -1.
    if (!inRange(key, keyCount))
        return false;
    const size_t index = static_cast<size_t>(key);
    // The pressed flag outlives the release, so a key tapped and let go between two queries still
    // counts as a new press.
    return (onlyNewPress ? keyPressed[index] : keyHeld[index]) != 0;
}

bool InputSystem::isMouseButtonDown(int button, bool onlyNewPress) const
{
    if (!inRange(button, mouseButtonCount))
        return false;
    const size_t index = static_cast<size_t>(button);
    return (onlyNewPress ? mousePressed[index] : mouseHeld[index]) != 0;
}

bool InputSystem::isBindingDown(int code, bool onlyNewPress)
{
    // Codes below 256 are keyboard keys as they stand and need no binding.
    if (code < VirtualKeySystem::firstActionCode)
        return isKeyDown(code, onlyNewPress);
    if (!g_virtualKeySystem)
        return false;
    const int key = g_virtualKeySystem->getBoundKey(code);
    // The same number means different things on the two devices, so the device kind picks the
    // array. An unknown action gives -1, which both tests reject.
    const bool keyDown = g_virtualKeySystem->getDeviceKind(code) == KeyDeviceMouse ? isMouseButtonDown(key, onlyNewPress)
                                                                                   : isKeyDown(key, onlyNewPress);
    const int padButton = g_virtualKeySystem->getPadButton(code);
    // The pad button is bound beside the key and either one is enough; -1 must not reach the pad
    // query.
    return keyDown || (padButton != -1 && isJoystickButtonDown(padButton, onlyNewPress));
}

bool InputSystem::isBindingDown(const std::string& name, bool onlyNewPress)
{
    // An unknown name gives -1, which passes as a code below 256 and is then rejected by the range
    // test in isKeyDown.
    return g_virtualKeySystem && isBindingDown(g_virtualKeySystem->findAction(name, true), onlyNewPress);
}

int InputSystem::keyToChar(int key) const
{
    if (!g_localizationSystem)
        return 0;
    return g_localizationSystem->characterOfKey(key, isKeyDown(KeyLeftShift, false) || isKeyDown(KeyRightShift, false));
}

std::string InputSystem::getMouseButtonName(int button)
{
    return VirtualKeySystem::mouseButtonName(button);
}

int InputSystem::findMouseButton(const std::string& name)
{
    const int button = VirtualKeySystem::mouseButtonNumber(name);
    return button > 0 ? button : -1;
}

// ---------------------------------------------------------------------------------------------
// Events

void InputSystem::onKeyDown(int key)
{
    // A key outside the arrays is not recorded, but its command line and repeat still run.
    if (inRange(key, keyCount))
    {
        keyHeld[static_cast<size_t>(key)] = 1;
        keyPressed[static_cast<size_t>(key)] = 1;
    }
    // Runs after the flags are set, so that a command which asks for the key finds it down. The
    // last number is 1 only for repeats.
    runLine(formatString("keyPress %d 1 0", key));
    // The newest key takes over the repeat, and a further down event for the same key starts its
    // initial delay again.
    repeatingKey = key;
    nextKeyRepeat = uptime().addSeconds(initialRepeatDelay);
}

void InputSystem::onKeyUp(int key)
{
    // Only the held flag falls; the pressed flag waits for its own clearing, so that a short tap
    // is not lost.
    if (inRange(key, keyCount))
        keyHeld[static_cast<size_t>(key)] = 0;
    runLine(formatString("keyPress %d 0 0", key));
    // Letting go of an earlier key does not stop the repeat of the latest one.
    if (repeatingKey == key)
        repeatingKey = -1;
}

void InputSystem::onMouseButton(int button, bool updateState, bool pressed)
{
    // With updateState off the command line still runs but the button queries see no change.
    if (updateState && inRange(button, mouseButtonCount))
    {
        const size_t index = static_cast<size_t>(button);
        mouseHeld[index] = pressed ? 1 : 0;
        if (pressed)
            mousePressed[index] = 1;
    }
    // The pointer goes along in virtual-screen coordinates, as last mapped or set. Mouse buttons
    // do not repeat.
    runLine(formatString("buttonPress %d %d %d %d", button, pressed ? 1 : 0, mouseX, mouseY));
}

void InputSystem::onMouseScroll(int delta)
{
    // Only the direction is passed on: one call runs one line, however large delta is.
    runLine(delta > 0 ? "mouseScrollUp" : "mouseScrollDown");
}

void InputSystem::clearState()
{
    keyPressed.fill(0);
    keyHeld.fill(0);
    mouseHeld.fill(0);
    mousePressed.fill(0);
    clearEventBuffers();
}

void InputSystem::clearPressedThisFrame()
{
    // Held flags stay, so from here a key still down answers only queries that do not ask for a
    // new press.
    keyPressed.fill(0);
    mousePressed.fill(0);
}

void InputSystem::onFocusChange()
{
    // Acts when the window is active at the change: keys released while another window had the
    // focus may not have been reported here and would otherwise seem held.
    if (initialised && g_systemInfo && g_systemInfo->isWindowActive())
        clearState();
}

// ---------------------------------------------------------------------------------------------
// The pointer

void InputSystem::setMousePosition(int screenX, int screenY)
{
    const RendererServices* renderer = g_rendererServices;
    if (!renderer)
        return;
    const bool centred = g_uiServices && g_uiServices->isWidescreenCentered();
    const RendererServices::ScreenPlacement screen = renderer->getScreenPlacement();
    // A window with no area yet maps nothing.
    if (screen.width <= 0 || screen.height <= 0)
        return;
    // A cursor that stayed where it was over the same screen maps where it did: most frames skip
    // the arithmetic.
    const PointerMapping mapping{screenX - screen.left, screenY - screen.top, screen.width, screen.height, centred};
    if (!(mapping == lastMapping))
    {
        lastMapping = mapping;
        mapPointer();
    }
    // Copied even when the mapping is unchanged, because setVirtualMousePosition may have
    // overwritten the pointer in between.
    mouseX = lastMappedX;
    mouseY = lastMappedY;
}

// Apart from the frame's path, which meets a new mapping seldom.
[[gnu::noinline]] void InputSystem::mapPointer()
{
    const PointerMapping& mapping = lastMapping;
    const float screenWidth = static_cast<float>(mapping.width);
    const float screenHeight = static_cast<float>(mapping.height);
    // On a screen 1920 wide, a cursor at 1440 gives 1440 / 1920 * 640 = 480.
    int32_t x = roundToInt(static_cast<float>(mapping.x) / screenWidth * virtualWidth);
    const int32_t y = roundToInt(static_cast<float>(mapping.y) / screenHeight * virtualHeight);
    // The centred 4:3 layout of a wide display spreads over the whole width.
    if (mapping.centred)
    {
        const float aspect = screenWidth / screenHeight;
        // Stretches x about the centre by the display's aspect over 4:3. At 1920 x 1080, x = 480
        // becomes 160 * 1.778 / 1.333 = 213, plus 320 = 533, and the left edge becomes -107, so x
        // can lie outside 0 to 640 here.
        x = roundToInt(aspect * static_cast<float>(x - virtualCentreX) / standardAspect) + virtualCentreX;
    }
    lastMappedX = x;
    lastMappedY = y;
}

void InputSystem::setVirtualMousePosition(int32_t x, int32_t y)
{
    // Moves the pointer only, not the device's cursor; the next successful mapping replaces it.
    mouseX = x;
    mouseY = y;
}

void InputSystem::updateCursor()
{
    int x = 0;
    int y = 0;
    // A failed read also keeps the next frame from counting as quiet, so the cursor is tried
    // again.
    cursorReadOk = getCursorPosition(x, y);
    if (!cursorReadOk)
        return;
    // Kept to tell at the end whether the pad moved the cursor.
    const int readX = x;
    const int readY = y;
    cursorReadX = x;
    cursorReadY = y;

    Vector2 stick;
    bool driven = false;
    // The right stick drives the pointer whenever it is active, the left one only while its
    // binding is held, and the right one wins when both are.
    if (isRightStickActive())
    {
        getRightStick(stick);
        driven = true;
    }
    else if (isLeftStickActive() && isBindingDown("VirtualJoystickMouseMove", false))
    {
        getLeftStick(stick);
        driven = true;
    }
    if (driven && (stick.x != 0.0f || stick.y != 0.0f))
    {
        const float frameTime = g_rendererServices ? g_rendererServices->getFrameTime() : 0.0f;
        // Frame time is saved up until it exceeds one step, because at high frame rates a single
        // frame's move could be under a pixel and be truncated to nothing. The cap limits the jump
        // after a long frame: at full stick, speed 0.5 and 1920 pixels it is 240 pixels.
        padCursorTime = std::min(padCursorTime + frameTime, padCursorMaxTime);
        if (padCursorTime > padCursorStep && g_rendererServices)
        {
            const float speed = joystickMouseMoveVar.isReady(false) ? joystickMouseMoveVar.getFloat() : 0.0f;
            const float screenWidth = static_cast<float>(g_rendererServices->getScreenWidth());
            const float screenHeight = static_cast<float>(g_rendererServices->getScreenHeight());
            // Scaled by the screen size, so that the pointer crosses the same share of any screen
            // in the same time: 1920 * 0.02 s * 1.0 * 0.5 = 19.2, moved as 19 pixels.
            x += truncateToInt(screenWidth * (padCursorTime * stick.x) * speed);
            y += truncateToInt(screenHeight * (padCursorTime * stick.y) * speed);
            // The saved time is spent; the next step starts from nothing.
            padCursorTime = 0.0f;
        }
    }

    setMousePosition(x, y);
    // The device's cursor is written only when the pad moved it, so a plain mouse move is not sent
    // back.
    if (x != readX || y != readY)
        setCursorPosition(x, y);
}

// ---------------------------------------------------------------------------------------------
// Key bindings and helpers

void InputSystem::clearKeyPressed(int key)
{
    // Uses up the new press, so that later queries for one fail while the key still counts as
    // held.
    if (inRange(key, keyCount))
        keyPressed[static_cast<size_t>(key)] = 0;
}

std::string InputSystem::padButtonName(int button)
{
    return getJoystickButtonName(button, false);
}

void InputSystem::runLine(const std::string& line)
{
    // Without a command system the line is dropped, though the callers' key and button flags are
    // still kept.
    if (g_commandSystem)
        g_commandSystem->executeLine(line, CommandOrigin::Local, nullptr, nullptr, true);
}

TimeSpan InputSystem::uptime()
{
    return g_timerSystem ? g_timerSystem->runningTime() : TimeSpan();
}

float InputSystem::deadZoneMultiplier() const
{
    // A setting that is not ready yields 0 here, not the default text given in registerVars.
    return joystickDeadZoneVar.isReady(false) ? joystickDeadZoneVar.getFloat() : 0.0f;
}

bool InputSystem::joysticksEnabled() const
{
    // Not ready counts as off, as in the two switches below.
    return joystickEnabledVar.isReady(false) && joystickEnabledVar.getBool();
}

bool InputSystem::rumbleEnabled() const
{
    return joystickRumbleVar.isReady(false) && joystickRumbleVar.getBool();
}

bool InputSystem::debugOn() const
{
    return debugVar.isReady(false) && debugVar.getBool();
}
