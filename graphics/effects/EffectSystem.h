// The effects (particles, beams, swipes, lens flares). One object for the life of the program
// (g_effectSystem). Main thread only.
#pragma once

class EffectSystem
{
public:
    EffectSystem() = default;
    virtual ~EffectSystem() = default;

    // Registers the resource loaders of the effect files.
    virtual void registerLoaders();
};

extern EffectSystem* g_effectSystem;
