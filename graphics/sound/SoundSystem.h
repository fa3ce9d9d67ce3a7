// The sound system over an OpenAL driver: its variables and start, the sound and music loaders,
// and the channels. One object for the life of the program (g_soundSystem). Main thread only.
#pragma once

#include <cstdint>

class OpenALDriver;
class ResourceHandle;

class SoundSystem
{
public:
    SoundSystem() = default;
    virtual ~SoundSystem() = default;

    // Registers the s_* variables and starts the driver. With s_initSound 0 sound is skipped with
    // a warning and the start still counts as a success; false only when the driver won't open.
    virtual bool registerVars(OpenALDriver* driver);
    // Resource loaders of sound files and of streamed music.
    virtual void registerLoaders();
    virtual void registerMusicLoader();

    virtual void stopAllChannels();

    // Playing the interface's sounds, owned by an entity (-1 for none), without a position:
    // once (a click), once on a free channel (a hover, nothing when none is free), or looping
    // until stopped (a menu's sound while it is shown). Silent until the channels exist.
    virtual void playSound(const ResourceHandle& /*sound*/, int32_t /*ownerEntity*/) {}
    virtual void playOnFreeChannel(const ResourceHandle& /*sound*/, int32_t /*ownerEntity*/, bool /*loop*/) {}
    virtual void stopSound(const ResourceHandle& /*sound*/) {}
    // Releases sound at shutdown.
    virtual void shutdown();

    bool isStarted() const { return driver != nullptr; }

private:
    OpenALDriver* driver = nullptr; // the started driver, null while sound is off
};

extern SoundSystem* g_soundSystem;
