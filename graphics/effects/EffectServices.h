// What the frame asks of the effects: advance every live effect by one client update step (the
// client's update), queue the render surfaces of every particle effect, beam and swipe, and draw
// the lens flares after the scene (the renderer's frame); and what a client entity hands on of its
// model's animation events (the effect, beam and swipe requests). The effect system implements it
// and installs itself in g_effectServices while it exists; with none installed there are no
// effects. Main thread only, inside the frame.
#pragma once

#include <string>
#include <vector>

class RenderedEntity;

class EffectServices
{
public:
    virtual ~EffectServices() = default;

    virtual void update(float /*stepSeconds*/) {}
    virtual void addSurfaces() {}
    virtual void drawFlares() {}
    // A client event of the entity's model animation with its parameters: "startEffect",
    // "spawnEffect", "stopEffect", the beam and the swipe events become their requests; false for
    // any other event.
    virtual bool handleAnimationEvent(RenderedEntity* /*entity*/, const std::string& /*name*/,
                                      const std::vector<std::string>& /*parameters*/)
    {
        return false;
    }
};

// The running effect system, or null.
inline EffectServices* g_effectServices = nullptr;
