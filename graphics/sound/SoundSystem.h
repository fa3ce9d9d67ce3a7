// The sound system over an OpenAL driver: its variables and start, the sound and music loaders,
// and the channels. One object for the life of the program (g_soundSystem). Main thread only.
#pragma once

class OpenALDriver;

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
    // Releases sound at shutdown.
    virtual void shutdown();

    bool isStarted() const { return driver != nullptr; }

private:
    OpenALDriver* driver = nullptr; // the started driver, null while sound is off
};

extern SoundSystem* g_soundSystem;
