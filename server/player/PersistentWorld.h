// The persistent world registry shared across sectors. One plain record for the life of the
// program (g_persistentWorld), made at start-up. Main thread only.
#pragma once

class PersistentWorld
{
public:
    PersistentWorld() = default;
    virtual ~PersistentWorld() = default;

    // Writes the persistent world file; called right after the world itself is saved.
    virtual void save();
};

extern PersistentWorld* g_persistentWorld;
