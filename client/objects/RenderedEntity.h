// What the renderer reads and writes of a client entity whose model it draws: the entity whose
// light stands for it (a pet's or an attachment's owner), its shared state (the light colour),
// whether the player's pointer highlights it, the light cube the renderer computes once a frame,
// the on-screen fade that a culled surface resets, and where its model stands (its sounds follow
// it). The client's entity mirrors derive from it; every answer here is neutral (no owner, no
// shared state, not highlighted, not dying, no zone).
// Main thread only, inside the frame.
#pragma once

#include "core/ColorSystem.h"
#include "core/WorldPosition3D.h"

#include <array>
#include <cstdint>

class EntityBase;

class RenderedEntity
{
public:
    virtual ~RenderedEntity() = default;

    virtual RenderedEntity* getOwnerEntity() { return nullptr; }
    virtual const EntityBase* getSharedEntity() const { return nullptr; }
    // The client's highlight test (the entity under the pointer, a selected target ...).
    virtual bool isHighlighted() const { return false; }
    virtual bool isDying() const { return false; }
    // Where the entity's model stands: its own position, or a tag of its parent's model.
    virtual WorldPosition3D getModelPosition() const { return {}; }

    // The six light colours around the entity, in the lighting's order, and the renderer's frame
    // they were computed in (-1: never).
    std::array<Color, 6> lightCube{};
    int32_t lightCubeFrame = -1;
    // Set, with the fade back at 0, when a surface of the entity was culled.
    bool fadeReset = false;
    float screenFade = 0.0f;
};
