// What the frame asks of the effects: advance every live effect by one client update step (the
// client's update), queue the render surfaces of every particle effect, beam and swipe, and draw
// the lens flares after the scene (the renderer's frame). The effect system implements it and
// installs itself in g_effectServices while it exists; with none installed there are no effects.
// Main thread only, inside the frame.
#pragma once

class EffectServices
{
public:
    virtual ~EffectServices() = default;

    virtual void update(float /*stepSeconds*/) {}
    virtual void addSurfaces() {}
    virtual void drawFlares() {}
};

// The running effect system, or null.
inline EffectServices* g_effectServices = nullptr;
