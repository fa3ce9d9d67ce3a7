// The lights of the scene and the colour questions of the renderer. One object for the life of the
// program (g_lightingSystem), its settings read from the database entry "LightingSystem" at
// start-up. Main thread only.
//
// Lights live for one client update step: the step empties the list (unless the game is paused,
// when a paused frame keeps the lights of the last running step), and the entities, the level's lit
// models, the client game's sun, the model editor and the model view widgets add theirs again. The
// list holds r_maxLights Normal and Negative lights and two more of the other kinds; once full, a
// new light may take the place of the one farthest from the player. The renderer then asks for the
// light at a point, the light a surface facing some way gets, the star of a zone, the six-colour
// light cube around a model and how much of a point the player's line of sight shows.
#pragma once

#include "core/ColorSystem.h"
#include "core/Matrix3.h"
#include "core/ResourceHandle.h"
#include "core/Vector3.h"
#include "core/WorldPosition.h"
#include "core/WorldPosition3D.h"

#include <array>
#include <cstdint>
#include <vector>

class RenderedEntity;

// One light of the list. Its radii are the given radius scaled by the falloff multipliers.
struct LightSlot
{
    WorldPosition3D position;
    Color color;
    int32_t kind = 0;                // LightType
    float innerRadius = 0.0f;        // radius x falloffMinMultiplier: full colour inside
    float innerRadiusSquared = 0.0f;
    float outerRadiusSquared = 0.0f; // (inner x falloffMaxMultiplier)^2: nothing from there with linear falloff
};

class LightingSystem
{
public:
    LightingSystem() = default;
    virtual ~LightingSystem() = default;

    // ---- Set-up ----
    // Reads the "LightingSystem" entry; without it the error is logged and every setting stays 0.
    virtual void loadSettings();
    // The list's limit (r_maxLights); until it is set no light fits.
    virtual void setMaxLights(int count);
    int getMaxLights() const { return maxLights; }
    // The factor the client game puts on the radius of lights in a zone, every update.
    void setRadiusMultiplier(float multiplier) { radiusMultiplier = multiplier; }

    // ---- The list ----
    // Adds a light, or when the list is full replaces the light findLightToReplace names. Refused
    // while the client is paused unless forced.
    void addLight(const WorldPosition3D& position, const Color& color, float radius, int32_t kind, bool force);
    // At height 0; with star light smoothing a Star light is spread into three.
    void addLightSmoothed(const WorldPosition& position, const Color& color, float radius, int32_t kind, bool force);
    // The light an entity casts, at its light position moved by its light offset.
    void addEntityLight(const RenderedEntity& entity);
    // The light of a model (its lightColor and lightIntensity radius) standing at a position.
    virtual void addModelLight(const ResourceHandle& model, const WorldPosition3D& position);
    // Fills a slot (nothing for a negative index).
    void setLight(int32_t index, const WorldPosition3D& position, const Color& color, float radius, int32_t kind);
    // The slot a new light of that kind would replace in a full list, -1 when it is dropped.
    int32_t findLightToReplace(const WorldPosition3D& position, int32_t kind) const;
    // Empties the list; saveLights keeps a copy that restoreLights puts back (the model views
    // light their model with their own lights in between).
    void clearLights() { count = 0; }
    void saveLights();
    void restoreLights();
    int32_t getLightCount() const { return count; }
    const LightSlot& getLight(int32_t index) const { return slots[static_cast<size_t>(index)]; }

    // ---- What the renderer asks ----
    // The light at a point: the lights' sum scaled down into 0..1, darkened by the line of sight.
    Color lightAt(const WorldPosition3D& point) const;
    // The same for a surface of that normal: each light weighted by how squarely it falls on it.
    Color lightAtNormal(const WorldPosition3D& point, const Vector3& normal) const;
    // The same at a render position (x, y of the zone viewed, height 0).
    virtual Color lightAtRender(const Vector3& position) const;
    virtual Color lightAtRenderNormal(const Vector3& position, const Vector3& normal) const;
    // The first Star light of a zone: its colour and position (in that zone's coordinates, which
    // are the render coordinates while it is viewed); false, black at the origin, when none.
    virtual bool getStarLight(const WorldPosition& zone, Color& color, Vector3& position) const;
    // The six colours around a model turned so and standing there, in the order the renderer's
    // sphere lighting reads them: -side, +side, +forward, -forward, +up, -up.
    virtual void computeSphereColors(const Matrix3& orientation, const WorldPosition3D& position,
                                     std::array<Color, 6>& colors) const;
    // How visible a point is from the player's ship (0 hidden, 1 in sight); explored ground is
    // never darker than half.
    virtual float getVisibility(const WorldPosition& point) const;
    // Where the sun stands for a shadow cast at a position: far off to the south-west and high
    // up, wrapped into the position's zone.
    WorldPosition3D sunPosition(const WorldPosition3D& position) const;

    // ---- Settings of the "LightingSystem" entry ----
    bool linearFalloff = false;
    float falloffMinMultiplier = 0.0f;
    float falloffMaxMultiplier = 0.0f;
    float topSphereColorMult = 0.0f;
    float bottomSphereColorMult = 0.0f;
    float ambientSphereColorMult = 0.0f;
    float directSphereColorMult = 0.0f;
    float starLightSmoothingDistance = 0.0f;
    float starLightSmoothingMult = 0.0f;

private:
    // What one light adds to the colour at a point (Negative lights a negative amount).
    Color contribution(const LightSlot& light, const WorldPosition3D& point) const;
    Color contributionForNormal(const LightSlot& light, const WorldPosition3D& point, const Vector3& normal) const;
    // The fraction of a point light's colour at squared distance d2 (distance d): falloff alone.
    float falloffWeight(const LightSlot& light, float d2, float d) const;
    bool findStarLight(int32_t zone, const LightSlot*& star) const;
    // Scaled into 0..1, darkened by the visibility of the point, negatives cut to 0.
    Color finish(Color sum, const WorldPosition3D& point) const;
    // The zone the render coordinates are in: the local player's, -1 without one.
    static int32_t zoneViewed();

    int32_t count = 0;                   // lights used in this step
    int32_t maxLights = 0;               // for Normal and Negative lights
    int32_t maxLightsWithExtras = 0;     // for the others: two more
    std::vector<LightSlot> slots;        // maxLights + 2
    std::vector<LightSlot> savedSlots;   // saveLights' copy
    int32_t savedCount = 0;
    float radiusMultiplier = 1.0f;       // set by the client game every update
};

extern LightingSystem* g_lightingSystem;
