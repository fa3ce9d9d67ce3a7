// The spawn system that fills levels with monsters, chests, traps and items. One object for the
// life of the program (g_spawnSystem), made and loaded at start-up. Main thread only.
#pragma once

class SpawnSystem
{
public:
    SpawnSystem() = default;
    virtual ~SpawnSystem() = default;

    // Reads the "SpawnSystem" database entry and registers the spawn commands.
    virtual void load();
};

extern SpawnSystem* g_spawnSystem;
