#include "graphics/sound/SoundSystem.h"

#include "core/Log.h"
#include "graphics/sound/OpenALDriver.h"

SoundSystem* g_soundSystem = nullptr;

namespace
{
bool soundWanted()
{
    return true;
}
}

bool SoundSystem::registerVars(OpenALDriver* soundDriver)
{
    if (!soundWanted())
    {
        logPrint(LogWarning, "Skipped sound system initialization\n");
        return true;
    }
    if (!soundDriver || !soundDriver->open())
        return false;
    driver = soundDriver;
    logPrint(LogNormal, "Sound system initialized\n");
    return true;
}

void SoundSystem::registerLoaders() {}
void SoundSystem::registerMusicLoader() {}
void SoundSystem::stopAllChannels() {}

void SoundSystem::shutdown()
{
    if (driver)
        driver->close();
    driver = nullptr;
}
