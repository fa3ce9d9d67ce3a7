// The OpenAL device and context under the sound system. Made at start-up, handed to the sound
// system's start and deleted at shutdown after it (g_openALDriver). Main thread only.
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
    bool isOpen() const { return context != nullptr; }

private:
    ALCdevice* device = nullptr;   // the output device, null while closed
    ALCcontext* context = nullptr; // its context, current while open
};

extern OpenALDriver* g_openALDriver;
