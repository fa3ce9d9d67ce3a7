// Small choices the entity and tile drawing ask of the renderer: the outline around an entity,
// the glow around an item of high rarity, and whether a tile object stands between the camera and
// the local player so that it must fade. The shaders are the built-in ones the set-up assigned from
// the game settings; this only picks among them.
#include "graphics/render/GraphicsSystem.h"

#include "core/ResourceSystem.h"
#include "graphics/model/MeshResource.h"
#include "graphics/model/ModelResource.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"

namespace
{
// ColorType values that have an outline of their own.
constexpr int32_t colorRed = 1;
constexpr int32_t colorGreen = 2;
constexpr int32_t colorBlue = 3;
constexpr int32_t colorOrange = 6;
constexpr int32_t colorCyan = 8;

// ItemRarity values that glow.
constexpr int32_t raritySet = 5;
constexpr int32_t rarityUnique = 6;
constexpr int32_t rarityArtifact = 7;
constexpr int32_t rarityLegendary = 8;

// One outline set: the shader of each colour that has one, white for the rest.
struct OutlineSet
{
    // The two tables below fill these members by position, so a member added or moved here must be
    // matched in both, or colours silently get each other's outline.
    BuiltInShader red, green, blue, orange, cyan, white;
};
constexpr OutlineSet entityOutlines{BuiltInShader::OutlineRed,    BuiltInShader::OutlineGreen,
                                    BuiltInShader::OutlineBlue,   BuiltInShader::OutlineOrange,
                                    BuiltInShader::OutlineCyan,   BuiltInShader::OutlineWhite};
constexpr OutlineSet planetOutlines{BuiltInShader::PlanetOutlineRed,    BuiltInShader::PlanetOutlineGreen,
                                    BuiltInShader::PlanetOutlineBlue,   BuiltInShader::PlanetOutlineOrange,
                                    BuiltInShader::PlanetOutlineCyan,   BuiltInShader::PlanetOutlineWhite};

// Entities and planets share this mapping, so a colour given an outline here needs a shader in
// both sets.
BuiltInShader outlineOf(const OutlineSet& set, int32_t color)
{
    switch (color)
    {
    case colorRed: return set.red;
    case colorGreen: return set.green;
    case colorBlue: return set.blue;
    case colorOrange: return set.orange;
    case colorCyan: return set.cyan;
    default: return set.white;
    }
}

// Gives null for an unset handle, a resource not yet loaded or one that is no ModelResource, so
// callers need a single null test.
const ModelResource* selectorsLoadedModel(const ResourceHandle& handle)
{
    if (!handle.isSet() || !g_resourceSystem || !g_resourceSystem->isLoaded(handle.index()))
        return nullptr;
    return dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(handle));
}

// Edges that only touch count as overlap: a right edge at 100 meets a left edge at 100. Both
// rectangles need left <= right and top <= bottom.
bool rectsOverlap(const ScreenRect& a, const ScreenRect& b)
{
    return a.right >= b.left && a.left <= b.right && a.bottom >= b.top && a.top <= b.bottom;
}
}

// A planet wins over a starbase when both flags are set. The result points at the renderer's own
// handle and is not null for any colour.
const ResourceHandle* GraphicsSystem::getOutlineShader(int32_t color, bool isPlanet, bool isStarbase) const
{
    if (isPlanet)
        return getPlanetOutlineShader(color);
    // Starbases have two outlines only, so green or blue also ends up orange.
    if (isStarbase)
        return &getBuiltInShader(color == colorRed ? BuiltInShader::StarbaseOutlineRed : BuiltInShader::StarbaseOutlineOrange);
    return &getBuiltInShader(outlineOf(entityOutlines, color));
}

const ResourceHandle* GraphicsSystem::getPlanetOutlineShader(int32_t color) const
{
    return &getBuiltInShader(outlineOf(planetOutlines, color));
}

// A rarity outside 5 to 8 still yields a shader, the white outline, so a null test cannot tell
// whether an item glows.
const ResourceHandle* GraphicsSystem::getEffectGlowShader(int32_t rarity) const
{
    switch (rarity)
    {
    case raritySet: return &getBuiltInShader(BuiltInShader::EffectGlowSet);
    case rarityUnique: return &getBuiltInShader(BuiltInShader::EffectGlowUnique);
    case rarityArtifact: return &getBuiltInShader(BuiltInShader::EffectGlowArtifact);
    case rarityLegendary: return &getBuiltInShader(BuiltInShader::EffectGlowLegendary);
    default: return &getBuiltInShader(BuiltInShader::OutlineWhite);
    }
}

bool GraphicsSystem::isModelInWay(const ResourceHandle& modelHandle, const WorldPosition& position, int32_t facing,
                                  float scale, const WorldPosition& target, const ScreenRect& targetRect) const
{
    const EntityBase* player = g_clientSystem ? g_clientSystem->getLocalPlayerEntity() : nullptr;
    const ModelResource* model = selectorsLoadedModel(modelHandle);
    if (!player || !model || model->inWayAlphaType == InWayAlphaType::Never)
        return false;
    // The sign tests below all read this one vector; swapping the two arguments would turn each of
    // them round.
    const Vector2 d = WorldPosition::difference(player->position, position);

    if (model->inWayAlphaType == InWayAlphaType::Below)
    {
        // Below asks only whether the target lies in the box between the two offsets, edges
        // included. Both corners must share the target's zone, so a box whose corners differ in
        // zone matches nothing.
        const WorldPosition low = WorldPosition::offsetCopy(position, model->inWayMinOffset);
        const WorldPosition high = WorldPosition::offsetCopy(position, model->inWayMaxOffset);
        return target.zone == low.zone && target.zone == high.zone && low.x <= target.x && target.x <= high.x &&
               low.y <= target.y && target.y <= high.y;
    }
    // This quadrant is ruled out for all the remaining types, and with it a player exactly at the
    // object's position.
    if (d.x <= 0.0f && d.y >= 0.0f)
        return false;
    // The odd facings are neither, so a South or East model turned that way falls through to the
    // screen test.
    const bool northSouth = facing == 0 || facing == 4;
    const bool eastWest = facing == 2 || facing == 6;
    // A quarter turn swaps the axis tested. With d = (3, 2), a South model at facing 0 gives false
    // and at facing 2 gives true; an East model gives the reverse.
    if (model->inWayAlphaType == InWayAlphaType::South && (northSouth || eastWest))
        return northSouth ? d.y < 0.0f : d.x > 0.0f;
    if (model->inWayAlphaType == InWayAlphaType::East && (northSouth || eastWest))
        return northSouth ? d.x > 0.0f : d.y < 0.0f;
    // Only the side where d.y is less than d.x goes on to the costlier projection: (3, 1) does,
    // (1, 3) does not.
    if (d.y >= d.x)
        return false;
    ScreenRect modelRect;
    if (!getModelScreenRect(modelHandle, modelRect, WorldPosition3D{position.zone, position.x, position.y, 0.0f, true},
                            0.0f, scale))
        return false;
    return rectsOverlap(modelRect, targetRect);
}

// Projects the eight corners of the bounds of animation 0 and returns the screen rectangle around
// them. On false, rect is left as it was.
bool GraphicsSystem::getModelScreenRect(const ResourceHandle& modelHandle, ScreenRect& rect,
                                        const WorldPosition3D& position, float frame, float scale) const
{
    const ModelResource* model = selectorsLoadedModel(modelHandle);
    const MeshResource* mesh = model ? model->getMesh() : nullptr;
    float radius = 0.0f;
    Vector3 minimum;
    Vector3 maximum;
    if (!mesh || mesh->getSurfaceCount() < 1 || !model->getAnimationBounds(0, frame, radius, minimum, maximum))
        return false;
    // The in-way size factors: the first across, the second upwards.
    const Vector3 factor{scale * model->inWayScale.x, scale * model->inWayScale.x, scale * model->inWayScale.y};
    const Vector3 at = toRenderPosition(position);
    for (int corner = 0; corner < 8; ++corner)
    {
        // Each bit of corner picks the maximum on one axis: corner 5 (binary 101) takes maximum x,
        // minimum y and maximum z.
        const Vector3 local{(corner & 1 ? maximum.x : minimum.x) * factor.x, (corner & 2 ? maximum.y : minimum.y) * factor.y,
                            (corner & 4 ? maximum.z : minimum.z) * factor.z};
        const Vector2 point = projectToScreen(at + local);
        // The first point replaces whatever the caller's rect held; extending from old contents
        // would stretch the result to them.
        if (corner == 0)
            rect = {point.x, point.y, point.x, point.y};
        else
            extendRect(point, rect);
    }
    return true;
}
