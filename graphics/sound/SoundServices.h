// What the client asks of the sound system: its per-frame upkeep, run by the client's draw once
// per main-loop turn, and the sounds the client's objects play at the local player (an item's drop
// sound, the pick-up and skill sounds the settings name). The sound system implements it and
// installs itself in g_soundServices while it exists; with none installed nothing happens. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>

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
};

// The running sound system, or null.
inline SoundServices* g_soundServices = nullptr;
