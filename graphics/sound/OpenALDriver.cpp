#include "graphics/sound/OpenALDriver.h"

#include "core/Log.h"

#include <AL/alc.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

OpenALDriver* g_openALDriver = nullptr;

namespace
{
// The close begun by OpenALDriver::beginClose, while it runs; the program does not end before it.
struct Closing
{
    std::thread thread;
    ~Closing()
    {
        if (thread.joinable())
            thread.join();
    }
} closing;

// OpenAL Soft picks its back end once, on the first device call, and a back end whose library
// loads (ALSA always does) is kept even when it has no device to open. A machine with neither
// a sound card nor a sound server would then fail to open any device, so there we ask for
// OpenAL Soft's null output up front. A choice the user made through ALSOFT_DRIVERS stands.
bool hasSoundOutput()
{
    std::error_code error;
    if (std::getenv("PULSE_SERVER"))
        return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    {
        const std::string folder = runtime;
        if (std::filesystem::exists(folder + "/pulse/native", error) ||
            std::filesystem::exists(folder + "/pipewire-0", error))
            return true;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error))
    {
        const std::string name = entry.path().filename().string();
        // Playback devices are named pcmC<card>D<device>p.
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p')
            return true;
    }
    return false;
}

void chooseNullOutputWithoutDevice()
{
    static bool decided = false;
    if (decided)
        return;
    decided = true;
    if (std::getenv("ALSOFT_DRIVERS") || hasSoundOutput())
        return;
    setenv("ALSOFT_DRIVERS", "null", 0);
    logPrint(LogDeveloper, "No sound device found, sound plays to the null output\n");
}
}

OpenALDriver::~OpenALDriver()
{
    close();
}

bool OpenALDriver::open()
{
    if (isOpen())
        return true;
    chooseNullOutputWithoutDevice();
    device = alcOpenDevice(nullptr);
    if (!device)
    {
        logPrint(LogError, "Could not open the sound device\n");
        return false;
    }
    context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context))
    {
        logPrint(LogError, "Could not create the sound context\n");
        close();
        return false;
    }
    return true;
}

void OpenALDriver::close()
{
    if (context)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device)
    {
        alcCloseDevice(device);
        device = nullptr;
    }
}

void OpenALDriver::beginClose()
{
    if (!context && !device)
        return;
    // The context stops being current here, at once; what waits for the mixer goes on apart.
    alcMakeContextCurrent(nullptr);
    waitForClose();
    closing.thread = std::thread([context = context, device = device] {
        if (context)
            alcDestroyContext(context);
        if (device)
            alcCloseDevice(device);
    });
    context = nullptr;
    device = nullptr;
}

void OpenALDriver::waitForClose()
{
    if (closing.thread.joinable())
        closing.thread.join();
}
