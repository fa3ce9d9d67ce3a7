// The lighting of the scene. One object for the life of the program (g_lightingSystem), its
// settings read at start-up. Main thread only.
#pragma once

class LightingSystem
{
public:
    LightingSystem() = default;
    virtual ~LightingSystem() = default;

    virtual void loadSettings();
    // The most lights a frame uses (r_maxLights).
    virtual void setMaxLights(int count) { maxLights = count; }
    int getMaxLights() const { return maxLights; }

protected:
    int maxLights = 16; // r_maxLights
};

extern LightingSystem* g_lightingSystem;
