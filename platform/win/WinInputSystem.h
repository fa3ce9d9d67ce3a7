// The platform's input system: the keyboard and a joystick read from their buffers once a frame,
// the first game pad polled with its sticks' and triggers' dead zones, the pad's default
// bindings and its rumble, the window's mouse messages, and the system cursor. The devices come
// from the host layer (hostInput() over SDL, or the devices a test hands in); this class turns
// what they report into the base's events and so into "keyPress", "buttonPress" and
// "joystickButtonPress" lines. Made by system creation into g_inputSystem; main thread only.
#pragma once

#include "core/input/InputSystem.h"
#include "platform/host/HostInput.h"

#include <array>
#include <cstdint>

class WinInputSystem : public InputSystem
{
public:
    // The pad's state after its dead zones: left y grows upwards, right y downwards; the d-pad,
    // the buttons by pad number and the triggers 0 to 1.
    struct PadRecord
    {
        float leftX = 0.0f;
        float leftY = 0.0f;
        float rightX = 0.0f;
        float rightY = 0.0f;
        uint8_t dpadUp = 0;
        uint8_t dpadDown = 0;
        uint8_t dpadLeft = 0;
        uint8_t dpadRight = 0;
        std::array<uint8_t, padButtonCount> buttons{};
        float leftTrigger = 0.0f;
        float rightTrigger = 0.0f;
    };

    // The program's devices, or a test's (not owned; they outlive the system).
    WinInputSystem();
    explicit WinInputSystem(HostInputDevices& devices);

    bool getCursorPosition(int& x, int& y) override;
    void setCursorPosition(int x, int y) override;
    void handleMouseMessage(uint32_t buttonFlags) override;
    void onJoystickButton(int button, bool pressed) override;
    bool isLeftStickActive() override;
    void getLeftStick(Vector2& out) override;
    bool isRightStickActive() override;
    void getRightStick(Vector2& out) override;
    std::string getJoystickButtonName(int button, bool shortName) override;
    bool isJoystickButtonDown(int button, bool onlyNewPress) override;
    void resetJoystickBindings() override;
    void rumble(float strength) override;
    void clearJoystickState() override;
    bool isPadInUse() override { return padUsed; }
    bool init(void* instance) override;
    void shutdown() override;
    void pollKeyboardState() override;
    void pollPad() override;
    void readKeyboard() override;
    void readJoystick() override;
    void clearEventBuffers() override;

    // The pad as this frame's poll left it, and which devices were found.
    const PadRecord& currentPad() const { return current; }
    bool hasPad() const { return padPresent; }
    bool hasJoystick() const { return joystickOpen; }
    bool hasRightStick() const { return hasRx && hasRy; }

protected:
    bool devicesAtRest() override;

private:
    // Finds the pad, else the first joystick that can be set up; applies the default bindings
    // on the first run with one.
    bool setupPad();
    bool createJoystick(int index);
    void setupAxis(uint32_t offset);
    void reacquireJoystick();
    // Shrinks a stick (raw units) by a radial dead zone of threshold units into a length of 0..1.
    void applyStickDeadZone(float& x, float& y, float threshold);
    float applyTriggerThreshold(float value, float threshold);
    // The d-pad's directions and the triggers as pad buttons.
    void setDerivedButtons(PadRecord& pad) const;
    // The joystick's hat: releases of the directions it left, presses of those it took.
    void onPovRecord(uint32_t angle);

    HostInputDevices& devices;
    void* instance = nullptr;                                // kept for a restart
    bool keyboardOpen = false;
    bool keyboardAcquired = false;
    bool keyboardLost = false;                               // key-downs of the next read are dropped
    std::array<HostInputRecord, hostInputBufferSize> keyboardEvents{};
    bool joystickOpen = false;
    HostJoystickCaps joystickCaps;                           // chooses the default bindings
    bool joystickAcquired = false;
    int32_t axisCounter = 0;                                 // numbers the axes at set-up
    bool hasX = false;
    bool hasY = false;
    bool hasRx = false;
    bool hasRy = false;
    std::array<HostInputRecord, hostInputBufferSize> joystickEvents{};
    std::array<uint8_t, 4> povHeld{};                        // the hat's directions held (right, left, down, up)
    PadRecord previous;                                      // the pad at the previous poll
    PadRecord current;                                       // ... and at this one
    bool padPresent = false;                                 // a pad answered at set-up
    bool padUsed = false;                                    // a stick, trigger or button moved
    float lastRumble = 0.0f;                                 // strength last sent
};
