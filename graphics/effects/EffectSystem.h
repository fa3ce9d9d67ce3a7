// The effects (particles, beams, swipes, lens flares). One object for the life of the program
// (g_effectSystem). Main thread only.
#pragma once

#include "graphics/effects/EffectServices.h"

// Installs itself as the renderer's g_effectServices while it exists.
class EffectSystem : public EffectServices
{
public:
    EffectSystem();
    ~EffectSystem() override;

    // Registers the resource loaders of the effect files.
    virtual void registerLoaders();
};

extern EffectSystem* g_effectSystem;
