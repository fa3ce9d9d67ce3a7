// What the client asks of the sound system once per main-loop turn: its per-frame upkeep, run by
// the client's draw. The sound system implements it and installs itself in g_soundServices while
// it exists; with none installed nothing happens. Main thread only.
#pragma once

class SoundServices
{
public:
    virtual ~SoundServices() = default;

    virtual void update() {}
};

// The running sound system, or null.
inline SoundServices* g_soundServices = nullptr;
