// The OpenAL device and context under the sound system. Made at start-up, handed to the sound
// system's start and deleted at shutdown after it (g_openALDriver). Main thread only (a close
// begun by beginClose ends on a helper thread).
#pragma once

#include <AL/alc.h>

class OpenALDriver
{
public:
    OpenALDriver() = default;
    virtual ~OpenALDriver();

    // Opens the default output device and makes its context current; false when it can't.
    virtual bool open();
    virtual void close();
    // Closes as close() does, but the device's close, which waits until its mixer thread next
    // wakes (up to half a mixing period), goes on on a helper thread: a shutdown tears the rest
    // down meanwhile. The driver can be deleted before that close has ended.
    void beginClose();
    // Waits until every close begun by beginClose has ended (at once when none runs).
    static void waitForClose();
    bool isOpen() const { return context != nullptr; }

private:
    ALCdevice* device = nullptr;   // the output device, null while closed
    ALCcontext* context = nullptr; // its context, current while open
};

extern OpenALDriver* g_openALDriver;
