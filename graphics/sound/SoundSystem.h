// The sound system: the one way the program plays sound. Effects of entities and menus at world
// positions, looping ambience, dialog, two cross-fading music tracks and the audio of movies play
// on a fixed table of SoundChannel records mapped to the voices of a SoundDriver, with volumes by
// kind of sound, pause and focus muting, fades and the limits of sound banks. It owns the s_*
// user variables and registers the loaders of the sound files. One object for the life of the
// program (g_soundSystem), installed as the client's SoundServices while it exists. Main thread
// only; the sound loaders reach its driver from the loader thread through loadingDriver.
#pragma once

#include "core/UserVarRef.h"
#include "core/WorldPosition3D.h"
#include "graphics/sound/SoundChannel.h"
#include "graphics/sound/SoundServices.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ResourceHandle;
class SoundDriver;

class SoundSystem : public SoundServices
{
public:
    SoundSystem();
    ~SoundSystem() override;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Start-up: the loaders of snd, wav and lsb with the two option lists; the loader of ogg.
    virtual void registerLoaders();
    virtual void registerMusicLoader();
    // Registers the s_* variables and starts the driver. With s_initSound 0 sound is skipped with
    // a warning and the start still counts as a success; false only when the driver won't start.
    virtual bool init(SoundDriver* driver);
    // Once a frame: focus, volumes, pause, the channels, the listener and the driver's streams.
    void update() override;
    // The sound requested by name (the resource manager shares it) and started at the local player.
    // A name without an extension names a sound bank, as the data does ("Sounds/useItem" is
    // Sounds/useItem.snd).
    void playAtLocalPlayer(const std::string& soundName) override;
    void playServerSound(const ResourceHandle& sound, int32_t owner, const WorldPosition3D& position,
                         float parameter) override;
    void playOwnedSound(const ResourceHandle& sound, int32_t owner, int32_t key, bool loop,
                        const WorldPosition3D& position) override
    {
        playSound(key, sound, owner, loop, position, 0.0f, 0.0f);
    }
    void stopOwnedSound(int32_t key, int32_t owner) override { stopSoundOf(key, owner); }
    // The client game's ambience (SoundSystemAmbience.cpp).
    bool isSoundOn() const override { return initialised; }
    void playOwnedSoundFading(const ResourceHandle& sound, int32_t owner, int32_t key, bool loop, float fadeIn) override;
    void fadeOutOwnedSound(int32_t key, int32_t owner, float seconds) override;
    float getMusicVolumeSetting() const override;
    void playMusic(const ResourceHandle& music, float fadeSeconds, float volume) override
    {
        playMusic(music, fadeSeconds, volume, fadeSeconds);
    }
    bool getLevelSoundBankBase(const ResourceHandle& bank, std::string& baseSoundName) override;
    void updateLevelSoundBank(const ResourceHandle& bank, float seconds) override;
    void startLevelSoundBankBase(const ResourceHandle& bank) override;
    void stopLevelSoundBankBase() override;
    // Stops every channel, unloads the wav and ogg files and shuts the driver down.
    virtual void shutdown();

    bool isStarted() const { return initialised; }
    // The driver while sound is on, else null; safe from the loader thread.
    SoundDriver* loadingDriver() const { return initialised.load(std::memory_order_acquire) ? driver : nullptr; }

    // Playing a sound: a free record (from 2) and a start on it. The start plays nothing when no
    // voice is free, a bank's limit is reached or the resource is missing or failed.
    SoundChannel* findFreeChannel();
    void startChannel(const WorldPosition3D& position, SoundChannel* channel, const ResourceHandle& sound,
                      int32_t owner, int32_t key, bool loop, float minDistance, float fadeIn);
    // Both in one, first stopping what the owner plays under a positive key.
    virtual void playSound(int32_t key, const ResourceHandle& sound, int32_t owner, bool loop,
                           const WorldPosition3D& position, float minDistance, float fadeIn);
    void stopSoundOf(int32_t key, int32_t owner);
    virtual void stopSound(const ResourceHandle& sound);
    virtual void stopAllChannels();
    // The active record an owner plays under a key, null for none.
    SoundChannel* findChannelOf(int32_t key, int32_t owner);
    // Fades an active record out over seconds and stops it at 0 (at once for seconds <= 0).
    void fadeOutToStop(SoundChannel& channel, float seconds);

    // Music on records 0 and 1: a new track cross-fades with the one playing; a track faded out
    // keeps where it stood and continues there when played again.
    void playMusic(const ResourceHandle& music, float fadeIn, float volume, float fadeOut);
    void fadeOutMusic(float seconds) override;
    void fadeMusicTo(float seconds, float volume) override;

    float getPlayerMovementVolume() const;
    // The local player's entity id, -1 without one: the owner of the player's own sounds.
    static int32_t localPlayerId();
    // Where sound is heard from: the client's view position at height 0, no zone without one.
    static WorldPosition3D viewPosition();

    // External streams for movie audio, by record index; nothing (false, 0) while sound is off
    // or for an index outside the table.
    bool openExternalStream(int32_t channel, int channels, int rate);
    bool canAddExternalStreamData(int32_t channel);
    int addExternalStreamData(int32_t channel, std::span<const int16_t> samples, int frames);
    float getStreamTime(int32_t channel);
    void closeExternalStream(int32_t channel);

    // What the tests and the statistics read.
    int32_t getChannelCount() const { return static_cast<int32_t>(channels.size()); }
    const SoundChannel& getChannel(int32_t index) const { return channels[static_cast<size_t>(index)]; }
    int32_t getVoiceOwner(int32_t voice) const { return voiceOwners[static_cast<size_t>(voice)]; }
    int32_t getCurrentMusicChannel() const { return currentMusicChannel; }
    const WorldPosition3D& getListener() const { return listener; }

private:
    // The thirteen variables, in the order the table registers them.
    enum Var
    {
        VarCpuUsage,
        VarSoundsPlaying,
        VarInitSound,
        VarMoveOffListener,
        VarVolumeMaster,
        VarVolumeSfx,
        VarVolumeMusic,
        VarVolumeDialog,
        VarVolumeBackground,
        VarVolumePlayerMovement,
        VarSoundDevice,
        VarMaxChannels,
        VarSpeakerType,
        VarCount
    };

    // The volume the driver gets for a record: its own times its kind's factor, 0 for a looping
    // sound while the game stands still (unless the bank plays during pause).
    float channelVolume(const SoundChannel& channel) const;
    // Steps a running fade (a fade out may stop the record), then gives the driver the volume.
    void applyFade(SoundChannel& channel);
    void stopChannel(SoundChannel& channel);
    void updateChannel(SoundChannel& channel);
    // Follows the owner's model and steps off the listener when asked, then tells the driver.
    void placeChannel(SoundChannel& channel);
    // Whether a watched variable changed since last looked at (the first look counts).
    bool takeChange(Var which);
    void reapplyVolumes(bool (*matches)(const SoundChannel&));
    // A free voice of the kind's range, marked as the record's; -1 for none.
    int32_t takeVoice(int32_t kind, int32_t channelIndex);
    SoundChannel* externalChannel(int32_t index);

    int32_t driverVoiceCount = 0;
    std::array<UserVarRef, VarCount> vars;
    std::array<std::string, VarCount> seenText; // of the watched ones
    int32_t speakerType = 4;
    float masterVolume = 1.0f;
    float sfxVolume = 1.0f;
    float musicVolume = 1.0f;
    float dialogVolume = 1.0f;
    float backgroundVolume = 1.0f;
    int32_t currentMusicChannel = -1;     // record of the music playing now, -1 for none
    std::vector<SoundChannel> channels;   // record i has index i
    std::vector<int32_t> voiceOwners;     // per driver voice, the record using it or -1
    bool focusMuted = false;
    bool paused = false;                  // the client's pause as last seen
    std::atomic<bool> initialised{false};
    WorldPosition3D listener;             // no zone until the first update
    SoundDriver* driver = nullptr;        // not owned; set while sound is on
};

extern SoundSystem* g_soundSystem;
