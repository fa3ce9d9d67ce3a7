// The platform-independent input system as the application spine sees it: its registration, the
// device start and finish, the per-frame poll and the shutdown. One object for the life of the
// program (g_inputSystem), made by system creation; the platform layer's implementation talks to
// the devices. Main thread only.
#pragma once

#include "core/Log.h"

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

    bool isReady() const { return ready; }

protected:
    bool ready = false; // started and finished
};

inline InputSystem* g_inputSystem = nullptr;
