#include "graphics/sound/SoundSystem.h"

#include "core/Log.h"
#include "core/UserVarRef.h"
#include "core/UserVarSystem.h"
#include "graphics/sound/OpenALDriver.h"

SoundSystem* g_soundSystem = nullptr;

bool SoundSystem::registerVars(OpenALDriver* soundDriver)
{
    const UserVarRef initSound(g_userVarSystem ? g_userVarSystem->findOrCreate("s_initSound", "1", true) : nullptr);
    if (!initSound.getBool())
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
