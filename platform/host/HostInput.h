// The input devices as the platform layer's input system reads them, over SDL2: a keyboard that
// buffers the game window's key events, the system cursor, a game pad read by polling (SDL's game
// controller, in the shape of an XInput pad) and a joystick that buffers its events (an SDL
// joystick without a controller mapping, in the shape of a DirectInput joystick). The window's
// procedure hands every event to hostInput().takeEvent first; keys and joystick changes go into
// the buffers, mouse events come back as the window's mouse message. HostInputDevices is the seam
// the input system reads through, so that tests can feed their own devices. Main thread only.
//
// Also the codes of SDL's events as the game numbers them: keys by the game's own scan codes (the
// codes of keyNames.loc, Escape 1), mouse buttons 0 left, 1 right, 2 middle, 3 and 4 the side
// buttons.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

union SDL_Event;

// The game's code of an SDL scan code; 0 for a key the game does not know.
int hostGameKeyCode(int sdlScancode);
// The game's number of an SDL mouse button; -1 for a button beyond the fifth.
int hostGameMouseButton(int sdlButton);

// One buffered change of a device: the object (a key's code, or a joystick object's offset), its
// data (bit 0x80 while down; a hat's direction in hundredths of a degree clockwise from up,
// 0xFFFFFFFF when centred; an axis's value) and the application data given to the object.
struct HostInputRecord
{
    uint32_t offset = 0;
    uint32_t data = 0;
    uint32_t appData = 0;
};

// How a read of a device went: records or state delivered, delivered after records were lost
// because the buffer was full, or nothing delivered (the device is not acquired).
enum class HostReadResult
{
    Ok,
    Overflow,
    Failed
};

// A buffered device keeps this many records between reads.
constexpr int hostInputBufferSize = 100;

// Objects of a joystick by offset into its state record (HostJoystickState).
constexpr uint32_t HostJoyX = 0;
constexpr uint32_t HostJoyY = 4;
constexpr uint32_t HostJoyZ = 8;
constexpr uint32_t HostJoyRx = 12;
constexpr uint32_t HostJoyRy = 16;
constexpr uint32_t HostJoyRz = 20;
constexpr uint32_t HostJoySlider0 = 24;
constexpr uint32_t HostJoySlider1 = 28;
constexpr uint32_t HostJoyPov0 = 32;    // hat n at 32 + 4 n, n < 4
constexpr uint32_t HostJoyButton0 = 48; // button n at 48 + n, n < 32
constexpr uint32_t HostPovCentred = 0xFFFFFFFFu;
constexpr int hostJoystickButtons = 32;
constexpr int hostJoystickPovs = 4;

// The immediate state of a joystick: six axes and two sliders in the range the axes were given,
// four hats in hundredths of a degree, 32 buttons with bit 0x80 while down.
struct HostJoystickState
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t rx = 0;
    int32_t ry = 0;
    int32_t rz = 0;
    std::array<int32_t, 2> sliders{};
    std::array<uint32_t, hostJoystickPovs> povs{HostPovCentred, HostPovCentred, HostPovCentred, HostPovCentred};
    std::array<uint8_t, hostJoystickButtons> buttons{};
};

// What a joystick has.
struct HostJoystickCaps
{
    int32_t axes = 0;
    int32_t buttons = 0;
    int32_t povs = 0;
};

// A game pad's state: the held buttons (the flags below), the triggers 0 to 255 and the sticks
// -32768 to 32767 with y growing upwards.
struct HostPadState
{
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};
constexpr uint16_t HostPadDpadUp = 0x0001;
constexpr uint16_t HostPadDpadDown = 0x0002;
constexpr uint16_t HostPadDpadLeft = 0x0004;
constexpr uint16_t HostPadDpadRight = 0x0008;
constexpr uint16_t HostPadStart = 0x0010;
constexpr uint16_t HostPadBack = 0x0020;
constexpr uint16_t HostPadLeftThumb = 0x0040;
constexpr uint16_t HostPadRightThumb = 0x0080;
constexpr uint16_t HostPadLeftShoulder = 0x0100;
constexpr uint16_t HostPadRightShoulder = 0x0200;
constexpr uint16_t HostPadA = 0x1000;
constexpr uint16_t HostPadB = 0x2000;
constexpr uint16_t HostPadX = 0x4000;
constexpr uint16_t HostPadY = 0x8000;

// The game window's mouse message: the buttons held after the event (0x0001 left, 0x0002 right,
// 0x0010 middle, 0x0020 and 0x0040 the side buttons) and the wheel's turn (120 a notch, positive
// away from the user; 0 when the message is no turn of the wheel).
struct HostMouseMessage
{
    uint32_t buttons = 0;
    int32_t wheelDelta = 0;
};
constexpr uint32_t HostMouseLeft = 0x0001;
constexpr uint32_t HostMouseRight = 0x0002;
constexpr uint32_t HostMouseMiddle = 0x0010;
constexpr uint32_t HostMouseSide1 = 0x0020;
constexpr uint32_t HostMouseSide2 = 0x0040;
constexpr int32_t hostWheelNotch = 120;

class HostInputDevices
{
public:
    HostInputDevices() = default;
    virtual ~HostInputDevices() = default;
    // A copy reports what its original does: to a reader of either, that counts as a change.
    HostInputDevices(const HostInputDevices& other) : changeCounting(other.changeCounting) {}
    HostInputDevices& operator=(const HostInputDevices& other)
    {
        changeCounting = other.changeCounting;
        noteChange();
        return *this;
    }

    // The device services as a whole; false when there is no input at all.
    virtual bool start() = 0;
    // Closes every device and ends the services.
    virtual void stop() = 0;

    // The keyboard: it buffers the game window's key events while acquired.
    virtual bool openKeyboard() = 0;
    virtual bool acquireKeyboard() = 0;
    virtual void unacquireKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    // Each key's state by the game's codes, 0x80 while down.
    virtual HostReadResult readKeyboardState(std::array<uint8_t, 256>& state) = 0;
    // Takes up to capacity buffered records, oldest first; count says how many.
    virtual HostReadResult readKeyboardBuffer(HostInputRecord* records, int capacity, int& count) = 0;

    // The system cursor in desktop pixels.
    virtual bool getCursorPosition(int& x, int& y) = 0;
    virtual void setCursorPosition(int x, int y) = 0;

    // The first game pad: false when none is attached. Motor speeds 0 to 65535 until changed.
    virtual bool getPadState(HostPadState& state) = 0;
    virtual bool setPadMotors(uint16_t left, uint16_t right) = 0;

    // The joysticks attached now; one can be open at a time.
    virtual int countJoysticks() = 0;
    virtual bool openJoystick(int index, HostJoystickCaps& caps) = 0;
    // The offsets of the open joystick's axes, in the order of its state record.
    virtual std::vector<uint32_t> listJoystickAxes() = 0;
    // An axis reports min to max, 0 within the dead zone (ten-thousandths of the range about its
    // centre), and carries appData in its records.
    virtual bool setupJoystickAxis(uint32_t offset, uint32_t appData, int32_t min, int32_t max, int32_t deadZone) = 0;
    virtual bool acquireJoystick() = 0;
    virtual void unacquireJoystick() = 0;
    virtual void closeJoystick() = 0;
    virtual HostReadResult readJoystickState(HostJoystickState& state) = 0;
    virtual HostReadResult readJoystickBuffer(HostInputRecord* records, int capacity, int& count) = 0;

    // Devices that count their changes: the count moves whenever what they report may have
    // changed (a record buffered, the cursor moved or put, the devices started or stopped), so
    // while it stands a reader that has read them all once has nothing new to read. Devices that
    // keep no count say so here and are read in full every frame. The counter itself is read
    // without a call, as the input system watches it every frame.
    bool countsChanges() const { return changeCounting; }
    uint32_t changeCount() const { return changes.load(std::memory_order_acquire); }
    const std::atomic<uint32_t>& changeCounter() const { return changes; }

protected:
    // Any thread may note a change.
    void noteChange() { changes.fetch_add(1, std::memory_order_acq_rel); }
    bool changeCounting = false;

private:
    std::atomic<uint32_t> changes{0};
};

// Conversions of SDL's values into the devices' shapes.
// The buttons flags after an event: a button event sets or clears its button, a motion event
// gives SDL's whole button state; other events leave them.
uint32_t hostMouseButtonsAfter(uint32_t buttons, const SDL_Event& event);
// A hat's SDL position as hundredths of a degree clockwise from up.
uint32_t hostPovFromHat(uint8_t hat);
// SDL's trigger 0..32767 as 0..255, truncated.
uint8_t hostTriggerFromAxis(int16_t value);
// An SDL axis value (-32768..32767) in min..max, 0 within the dead zone.
int32_t hostScaleAxis(int16_t value, int32_t min, int32_t max, int32_t deadZone);

// The program's devices over SDL.
class HostSdlInput : public HostInputDevices
{
public:
    HostSdlInput();
    ~HostSdlInput() override;
    HostSdlInput(const HostSdlInput&) = delete;
    HostSdlInput& operator=(const HostSdlInput&) = delete;

    // The window procedure's first step: a key event of the window (repeats dropped) joins the
    // keyboard's buffer and a change of the open joystick its own; a mouse button, motion or
    // vertical wheel event of the window fills mouse and answers true.
    bool takeEvent(const SDL_Event& event, uint32_t windowId, HostMouseMessage& mouse);

    bool start() override;
    void stop() override;
    bool openKeyboard() override;
    bool acquireKeyboard() override;
    void unacquireKeyboard() override;
    void closeKeyboard() override;
    HostReadResult readKeyboardState(std::array<uint8_t, 256>& state) override;
    HostReadResult readKeyboardBuffer(HostInputRecord* records, int capacity, int& count) override;
    bool getCursorPosition(int& x, int& y) override;
    void setCursorPosition(int x, int y) override;
    bool getPadState(HostPadState& state) override;
    bool setPadMotors(uint16_t left, uint16_t right) override;
    int countJoysticks() override;
    bool openJoystick(int index, HostJoystickCaps& caps) override;
    std::vector<uint32_t> listJoystickAxes() override;
    bool setupJoystickAxis(uint32_t offset, uint32_t appData, int32_t min, int32_t max, int32_t deadZone) override;
    bool acquireJoystick() override;
    void unacquireJoystick() override;
    void closeJoystick() override;
    HostReadResult readJoystickState(HostJoystickState& state) override;
    HostReadResult readJoystickBuffer(HostInputRecord* records, int capacity, int& count) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl; // SDL's devices and the buffers
};

// The program's one set of devices.
HostSdlInput& hostInput();
