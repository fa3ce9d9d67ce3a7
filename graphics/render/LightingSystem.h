// The lighting of the scene. One object for the life of the program (g_lightingSystem), its
// settings read at start-up. Main thread only.
//
// Until the level's lights are placed, every query answers as full daylight: white light from
// every side, no star, every point visible.
#pragma once

#include "core/ColorSystem.h"
#include "core/Vector3.h"
#include "core/ResourceHandle.h"
#include "core/WorldPosition.h"
#include "core/WorldPosition3D.h"

#include <array>

class RenderedEntity;

class LightingSystem
{
public:
    LightingSystem() = default;
    virtual ~LightingSystem() = default;

    virtual void loadSettings();
    // The most lights a frame uses (r_maxLights).
    virtual void setMaxLights(int count) { maxLights = count; }
    int getMaxLights() const { return maxLights; }

    // The light at a point in render coordinates, and the light a surface of that normal gets.
    virtual Color lightAtRender(const Vector3& /*position*/) const { return white(); }
    virtual Color lightAtRenderNormal(const Vector3& /*position*/, const Vector3& /*normal*/) const { return white(); }
    // The six colours around an entity (the renderer's light cube).
    virtual void computeSphereColors(const RenderedEntity& /*entity*/, std::array<Color, 6>& colors) const
    {
        colors.fill(white());
    }
    // The star of a zone: its light and its position in render coordinates; false without one.
    virtual bool getStarLight(const WorldPosition& /*zone*/, Color& /*color*/, Vector3& /*position*/) const
    {
        return false;
    }
    // How visible a point is from the player's ship (0 hidden, 1 in sight).
    virtual float getVisibility(const WorldPosition& /*zone*/, const Vector3& /*position*/) const { return 1.0f; }
    // Where the sun stands for a shadow cast at a position: far off to the south-west and high
    // up, wrapped into the position's zone.
    virtual WorldPosition3D sunPosition(const WorldPosition3D& position) const
    {
        return WorldPosition3D::offsetCopy(position, {-10000.0f, -10000.0f, 15000.0f});
    }
    // The light of a model (a tile object) standing at a position; none until the level's lights
    // are placed.
    virtual void addModelLight(const ResourceHandle& /*model*/, const WorldPosition3D& /*position*/) {}

protected:
    static Color white() { return {1.0f, 1.0f, 1.0f}; }

    int maxLights = 16; // r_maxLights
};

extern LightingSystem* g_lightingSystem;
