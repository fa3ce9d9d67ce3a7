// The sound system's answers to the client game's ambience: rain loops that fade in and out under
// the local player's keys, the music volume setting, and the level sound banks, which the client
// game may not reach directly (it links below the sound system). Main thread only.
#include "graphics/sound/LevelSoundBankResource.h"
#include "graphics/sound/SoundSystem.h"

#include "core/ResourceSystem.h"

namespace
{
LevelSoundBankResource* bankOf(const ResourceHandle& handle)
{
    if (!handle.isSet() || !g_resourceSystem)
        return nullptr;
    return dynamic_cast<LevelSoundBankResource*>(g_resourceSystem->getResource(handle));
}
}

void SoundSystem::playOwnedSoundFading(const ResourceHandle& sound, int32_t owner, int32_t key, bool loop, float fadeIn)
{
    playSound(key, sound, owner, loop, WorldPosition3D(), 0.0f, fadeIn);
}

void SoundSystem::fadeOutOwnedSound(int32_t key, int32_t owner, float seconds)
{
    if (SoundChannel* channel = findChannelOf(key, owner))
        fadeOutToStop(*channel, seconds);
}

float SoundSystem::getMusicVolumeSetting() const
{
    return vars[VarVolumeMusic].get() ? vars[VarVolumeMusic].getFloat() : 0.0f;
}

bool SoundSystem::getLevelSoundBankBase(const ResourceHandle& bank, std::string& baseSoundName)
{
    const LevelSoundBankResource* found = bankOf(bank);
    if (!found)
        return false;
    baseSoundName = found->baseSoundName;
    return true;
}

void SoundSystem::updateLevelSoundBank(const ResourceHandle& bank, float seconds)
{
    if (LevelSoundBankResource* found = bankOf(bank))
        found->update(seconds);
}

void SoundSystem::startLevelSoundBankBase(const ResourceHandle& bank)
{
    LevelSoundBankResource* found = bankOf(bank);
    if (found && initialised && found->baseSound.isSet())
        found->startBaseSound();
}

void SoundSystem::stopLevelSoundBankBase()
{
    LevelSoundBankResource::stopBaseSound();
}
