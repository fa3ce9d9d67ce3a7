// What the client asks of the sound system: its per-frame upkeep, run by the client's draw once
// per main-loop turn, and the sounds the client's objects play at the local player (an item's drop
// sound, the pick-up and skill sounds the settings name). The sound system implements it and
// installs itself in g_soundServices while it exists; with none installed nothing happens. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ResourceHandle;
struct WorldPosition3D;

class SoundServices
{
public:
    virtual ~SoundServices() = default;

    virtual void update() {}
    // Plays the sound file of that name at the local player; an empty name plays nothing.
    virtual void playAtLocalPlayer(const std::string& /*soundName*/) {}
    // A sound event of the server's: on a free channel (none free: dropped) at the position, with
    // its owner's entity number and the event's parameter, without fading in.
    virtual void playServerSound(const ResourceHandle& /*sound*/, int32_t /*owner*/, const WorldPosition3D& /*position*/,
                                 float /*parameter*/)
    {
    }
    // A sound of the client's own objects on a free channel (from index 2) owned by an entity
    // number (-1 none): under a key above 0 what the owner plays under that key stops first; at a
    // position without a zone it is not positional. Skipped while sound is off or without a sound.
    virtual void playOwnedSound(const ResourceHandle& /*sound*/, int32_t /*owner*/, int32_t /*key*/, bool /*loop*/,
                                const WorldPosition3D& /*position*/)
    {
    }
    virtual void stopOwnedSound(int32_t /*key*/, int32_t /*owner*/) {}

    // The client game's ambience (weather, voices, music, level banks). Whether sound runs; a
    // sound of an owner under a key fading in over seconds, and the owner's key faded out (at
    // once for 0 or less).
    virtual bool isSoundOn() const { return false; }
    virtual void playOwnedSoundFading(const ResourceHandle& /*sound*/, int32_t /*owner*/, int32_t /*key*/, bool /*loop*/,
                                      float /*fadeIn*/)
    {
    }
    virtual void fadeOutOwnedSound(int32_t /*key*/, int32_t /*owner*/, float /*seconds*/) {}
    // Music: the music volume setting (s_volumeMusic), a new track cross-faded in at a volume,
    // the playing track faded to a volume, and the playing track faded out.
    virtual float getMusicVolumeSetting() const { return 0.0f; }
    virtual void playMusic(const ResourceHandle& /*music*/, float /*fadeSeconds*/, float /*volume*/) {}
    virtual void fadeMusicTo(float /*seconds*/, float /*volume*/) {}
    virtual void fadeOutMusic(float /*seconds*/) {}
    // Level sound banks: whether a loaded resource is one (and its base sound's name), its random
    // sounds' step, and its base sound started at the local player (the playing one stopped).
    virtual bool getLevelSoundBankBase(const ResourceHandle& /*bank*/, std::string& /*baseSoundName*/) { return false; }
    virtual void updateLevelSoundBank(const ResourceHandle& /*bank*/, float /*seconds*/) {}
    virtual void startLevelSoundBankBase(const ResourceHandle& /*bank*/) {}
    virtual void stopLevelSoundBankBase() {}
    // Every channel stopped (the front end starting a new world).
    virtual void stopAllChannels() {}
};

// The file a sound name of the data stands for. The data names its sound banks without their
// extension ("Sounds/dropSmall" is Sounds/dropSmall.snd), and no loader knows such a name; any other
// name is its own file. Every name on its way to a sound resource passes through here: the sounds the
// server sends its clients and those the client plays at its own player.
inline std::string soundFileName(std::string_view name)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("/\\");
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    if (name.empty() || hasExtension || name.back() == '/' || name.back() == '\\')
        return std::string(name);
    return std::string(name) + ".snd";
}

// The running sound system, or null.
inline SoundServices* g_soundServices = nullptr;
