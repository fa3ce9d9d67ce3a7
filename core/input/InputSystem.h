// The platform-independent half of input: the state of the keyboard keys, the mouse buttons and
// the pointer on the 640 x 480 virtual screen, the repeat of a held key and a held pad button, and
// every input event made into one console command line ("keyPress", "buttonPress",
// "joystickButtonPress", "mouseScrollUp", "mouseScrollDown") that it runs at once, locally and
// with internal commands allowed. The client's handlers of those lines pass the event on to the
// menus, the maps and the player. The devices are the platform's subclass (WinInputSystem), which
// calls the event operations; this base stands for a program without devices. One object for the
// life of the program (g_inputSystem), made by system creation. Main thread only: the window
// procedure, the frame's update and the command handlers all run there.
//
// Key codes are the game's scan codes 0 to 255, mouse buttons 0 to 4 (left, right, middle, the two
// side buttons), pad buttons 0 to 63. The screen it maps the pointer from is the renderer's and the
// layout's (g_rendererServices, g_uiServices); without them the pointer stays where it is.
#pragma once

#include "core/KeyBindingInput.h"
#include "core/TimeSpan.h"
#include "core/UserVarRef.h"
#include "core/Vector2.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

class InputSystem : public KeyBindingInput
{
public:
    static constexpr int keyCount = 256;
    static constexpr int mouseButtonCount = 5;
    static constexpr int padButtonCount = 64;
    // Keys the input system reads itself.
    static constexpr int KeyLeftShift = 42;
    static constexpr int KeyRightShift = 54;
    // Pad buttons that are not buttons of the device: the triggers and the d-pad's directions.
    static constexpr int PadRightTrigger = 58;
    static constexpr int PadLeftTrigger = 59;
    static constexpr int PadRight = 60;
    static constexpr int PadLeft = 61;
    static constexpr int PadDown = 62;
    static constexpr int PadUp = 63;

    InputSystem() = default;
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // ---- The device side: the platform's subclass fills these; the base has no devices ----
    // The system cursor in screen pixels; false when it cannot be read.
    virtual bool getCursorPosition(int& x, int& y);
    virtual void setCursorPosition(int x, int y);
    // The window's mouse message with the flags of the buttons held after it.
    virtual void handleMouseMessage(uint32_t buttonFlags);
    // A pad button went down or up: its line, and the pad repeat.
    virtual void onJoystickButton(int button, bool pressed);
    // The sticks, for the pointer and the player's movement.
    virtual bool isLeftStickActive();
    virtual void getLeftStick(Vector2& out);
    virtual bool isRightStickActive();
    virtual void getRightStick(Vector2& out);
    // The translation token of a pad button's name (the d-pad's own, else "JoystickButtonName"
    // with the number); "" for -1.
    virtual std::string getJoystickButtonName(int button, bool shortName);
    virtual bool isJoystickButtonDown(int button, bool onlyNewPress);
    // The pad's default bindings.
    virtual void resetJoystickBindings();
    virtual void rumble(float strength);
    virtual void clearJoystickState();
    virtual bool isPadInUse();
    // Once per frame from the main loop, before the window's messages.
    virtual void poll();
    // Starts the devices; a null instance keeps the one stored before. False when input can't work.
    virtual bool init(void* instance);
    virtual void shutdown();
    virtual void pollKeyboardState();
    virtual void pollMouseState();
    virtual void pollPad();
    virtual void readKeyboard();
    virtual void readMouse();
    virtual void readJoystick();
    virtual void clearEventBuffers();

    // ---- Start-up and the frame ----
    // The user variables, the list function "getKeyboardTypes" and the command
    // "resetJoystickDefaults"; installs the system as the key bindings' input.
    void registerVars();
    // After a successful init: empties the event buffers, logs "Input initialized" and flags the
    // system initialised.
    bool finishInit();
    bool isInitialised() const { return initialised; }
    // The frame's step (the client's receive runs it): the devices' events, the repeats, the
    // pointer and a change of i_joystickEnabled.
    void update();
    // The devices made anew after the window was (same instance), every table emptied.
    void restart();
    // Seconds before a held key or pad button first repeats, and between repeats (the desktop's
    // keyboard settings as the system report read them).
    void setRepeatTiming(float initialDelay, float interval);

    // ---- State read by the rest of the program ----
    bool isKeyDown(int key, bool onlyNewPress) const;
    bool isMouseButtonDown(int button, bool onlyNewPress) const;
    // Whether the key, mouse button or pad button bound to a key binding is held, or with
    // onlyNewPress went down this frame; code is a binding's code (256 and up) or a key's. An
    // unknown binding is never down.
    bool isBindingDown(int code, bool onlyNewPress);
    bool isBindingDown(const std::string& name, bool onlyNewPress);
    // The character of a key under the keyboard type, shifted while either Shift is held.
    int keyToChar(int key) const;
    // The pointer on the virtual screen as of the last update (x may leave 0..640 on a wide
    // display whose layout is centred).
    int32_t getMouseX() const { return mouseX; }
    int32_t getMouseY() const { return mouseY; }
    // Mouse buttons by name: 0 "LeftMouseButton" ... 4 "MouseButton5" ("" for any other number);
    // findMouseButton leaves the left button to the key bindings and answers -1 for it.
    static std::string getMouseButtonName(int button);
    static int findMouseButton(const std::string& name);

    // ---- Events: each runs its line ----
    void onKeyDown(int key);
    void onKeyUp(int key);
    // With updateState the button's tables follow the press (the pad's virtual mouse buttons
    // leave them alone).
    void onMouseButton(int button, bool updateState, bool pressed);
    void onMouseScroll(int delta);
    // Every key and button counts as up and not pressed.
    void clearState();
    // After a drawn frame: nothing counts as pressed this frame any more.
    void clearPressedThisFrame();
    // The window was activated: keys held while it was in the background do not stay down.
    void onFocusChange();

    // ---- The pointer ----
    // Takes the cursor's screen position as the virtual pointer.
    void setMousePosition(int screenX, int screenY);
    // Places the virtual pointer itself (tools and tests that point without a cursor).
    void setVirtualMousePosition(int32_t x, int32_t y);
    // Reads the cursor, moves it by a stick that drives it, and takes it as the pointer.
    void updateCursor();

    // KeyBindingInput: a key just bound does not act in this frame; a pad button's shown name.
    void clearKeyPressed(int key) override;
    std::string padButtonName(int button) override;

protected:
    // After a frame's reads: whether the devices hold nothing that must be polled every frame (a
    // pad, a joystick, a stick off centre, a keyboard to win back), so that watching their change
    // count (deviceChanges) is enough. The base has no devices and answers false.
    virtual bool devicesAtRest();
    // Runs one line of this system, locally with internal commands allowed.
    static void runLine(const std::string& line);
    static TimeSpan uptime();
    // The user variables, each read as 0 while its reference is not ready.
    float deadZoneMultiplier() const;
    bool joysticksEnabled() const;
    bool rumbleEnabled() const;
    bool debugOn() const;

    std::array<uint8_t, keyCount> rawKeyboard{};                // the keyboard device's immediate state
    std::array<uint8_t, mouseButtonCount> mouseHeld{};          // 1 while the button is down
    int32_t mouseX = 0;                                         // the virtual pointer
    int32_t mouseY = 0;
    std::array<uint8_t, keyCount> keyPressed{};                 // went down this frame
    std::array<uint8_t, keyCount> keyHeld{};                    // 1 while the key is down
    std::array<uint8_t, mouseButtonCount> mousePressed{};       // went down this frame
    int32_t repeatingKey = -1;                                  // the key that repeats, -1 none
    TimeSpan nextKeyRepeat;                                     // uptime of its next repeat
    int32_t repeatingPadButton = -1;                            // the pad button that repeats
    TimeSpan nextPadRepeat;
    float padCursorTime = 0.0f;                                 // seconds gathered for the next pad step
    // Devices that count their changes (a record buffered, the cursor moved, the devices started
    // or stopped) point this at their count. While it stands and the last frame that read them
    // left them at rest, a frame reads none of them, and the cursor stands where that read found
    // it: only the screen under it may have changed.
    const std::atomic<uint32_t>* deviceChanges = nullptr;
    bool initialised = false;                                   // set by finishInit
    float initialRepeatDelay = 0.5f;                            // the desktop's usual delay ...
    float repeatInterval = 1.0f / 30.0f;                        // ... and rate until told otherwise
    // The last cursor position (against the window's corner) and screen mapped, and the pointer
    // they gave.
    struct PointerMapping
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        bool centred = false;
        bool operator==(const PointerMapping& other) const = default;
    };
    // Works out the pointer of lastMapping, newly met.
    void mapPointer();
    // The held key's and pad button's repeats that are due.
    void runRepeats();
    PointerMapping lastMapping;                                 // width 0: nothing mapped yet
    int32_t lastMappedX = 0;
    int32_t lastMappedY = 0;
    bool cursorReadOk = false;                                  // the cursor as the last update read it
    int32_t cursorReadX = 0;
    int32_t cursorReadY = 0;
    uint32_t deviceChangesRead = 0;                             // the count as of the last frame that
    bool devicesRested = false;                                 // read the devices, and devicesAtRest then
    UserVarRef keyboardTypeVar;                                 // loc_keyboardType
    UserVarRef debugVar;                                        // i_debug
    UserVarRef joystickEnabledVar;                              // i_joystickEnabled
    UserVarRef joystickRumbleVar;                               // i_joystickRumbleEnabled
    UserVarRef joystickMouseMoveVar;                            // i_joystickMouseMoveMult
    UserVarRef joystickDeadZoneVar;                             // i_joystickDeadZoneMult
};

inline InputSystem* g_inputSystem = nullptr;
