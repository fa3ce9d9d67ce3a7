// The lighting of the scene. One object for the life of the program (g_lightingSystem), its
// settings read at start-up. Main thread only.
#pragma once

class LightingSystem
{
public:
    LightingSystem() = default;
    virtual ~LightingSystem() = default;

    virtual void loadSettings();
};

extern LightingSystem* g_lightingSystem;
