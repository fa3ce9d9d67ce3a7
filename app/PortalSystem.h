// The hook for an outside store platform (overlay and achievements). This game runs on no such
// platform, so every operation is empty. One object (g_portalSystem), made at start-up when no
// other code has made one, updated each frame and shut down before the systems are deleted.
#pragma once

#include <string>

class PortalSystem
{
public:
    PortalSystem() = default;
    virtual ~PortalSystem() = default;

    virtual void update() {}
    // Unlocks an achievement of the store; false: there is no store.
    virtual bool unlockAchievement(const std::string& name)
    {
        (void)name;
        return false;
    }
    virtual void start() {}
    virtual void shutdown() {}
};

inline PortalSystem* g_portalSystem = nullptr;
