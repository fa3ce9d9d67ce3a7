// The platform-independent input system as the application spine sees it: its registration, the
// device start and finish, the per-frame poll and the shutdown. One object for the life of the
// program (g_inputSystem), made by system creation; the platform layer's implementation talks to
// the devices. Main thread only.
#pragma once

#include "core/Log.h"

#include <array>
#include <cstdint>

class InputSystem
{
public:
    InputSystem() = default;
    virtual ~InputSystem() = default;

    // Start-up registrations.
    virtual void registerVars() {}
    virtual void registerCommands() {}

    // Starts the devices with the instance handle; false when input can't work.
    virtual bool init(void* instance)
    {
        (void)instance;
        return true;
    }
    // After a successful start: empties the event buffers and flags the system ready.
    virtual bool finishInit()
    {
        logPrint(LogNormal, "Input initialized\n");
        ready = true;
        return true;
    }

    // Reads the devices once per frame.
    virtual void poll() {}
    virtual void shutdown() { ready = false; }
    // Shuts the devices down and starts them again (after the window was made anew).
    virtual void reinitialise() {}

    // Keys that went down during this frame, by key code 0 to 255: set by the devices, cleared by
    // the client after each drawn frame.
    bool wasPressedThisFrame(int key) const
    {
        return key >= 0 && key < static_cast<int>(pressedThisFrame.size()) && pressedThisFrame[static_cast<size_t>(key)] != 0;
    }
    void markPressedThisFrame(int key)
    {
        if (key >= 0 && key < static_cast<int>(pressedThisFrame.size()))
            pressedThisFrame[static_cast<size_t>(key)] = 1;
    }
    void clearPressedThisFrame() { pressedThisFrame.fill(0); }

    bool isReady() const { return ready; }

    // The pointer on the 640 x 480 virtual screen, as the devices last reported it (x may leave
    // 0..640 on a wide display whose layout is centred).
    int32_t getMouseX() const { return mouseX; }
    int32_t getMouseY() const { return mouseY; }
    void setMousePosition(int32_t x, int32_t y)
    {
        mouseX = x;
        mouseY = y;
    }

protected:
    bool ready = false; // started and finished
    int32_t mouseX = 0; // the pointer's virtual position
    int32_t mouseY = 0;
    std::array<uint8_t, 256> pressedThisFrame{}; // 1 for a key that went down this frame
};

inline InputSystem* g_inputSystem = nullptr;
