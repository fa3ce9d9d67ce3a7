/*
 * Keeps a bounded list of lights and computes from it the colour at a point, at a surface with a
 * normal, and on six sides of a model. The add functions end in addLight, which appends a light or
 * replaces one through setLight; the queries walk the first count slots, sum what each light gives
 * and scale the sum by the point's visibility. Slots past count hold stale data. Call loadSettings
 * before adding lights, because setLight works the falloff multipliers into the stored radii, and
 * setMaxLights as well, because it sizes the slots.
 */
#include "graphics/render/LightingSystem.h"

#include "client/game/GameClient.h"
#include "client/objects/RenderedEntity.h"
#include "core/Database.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/model/ModelResource.h"
#include "net/ClientSystem.h"
#include "ui/widgets/MapServices.h"
#include "world/World.h"

#include <cmath>

// The shared instance, null until something assigns it.
LightingSystem* g_lightingSystem = nullptr;

namespace
{
constexpr Color black{0.0f, 0.0f, 0.0f};
// A light nearer than this to a model lights it from a little in front, not from inside.
constexpr float closeLightDistance = 8.0f;

// The float keys of the settings entry, read in this order with the default 0.
struct FloatSetting
{
    const char* key;
    // A pointer to member, so that loadSettings can fill all these fields in one loop; a new float
    // setting needs one more row in the table.
    float LightingSystem::*field;
};
constexpr FloatSetting floatSettings[] = {
    {"falloffMinMultiplier", &LightingSystem::falloffMinMultiplier},
    {"falloffMaxMultiplier", &LightingSystem::falloffMaxMultiplier},
    {"TopSphereColorMult", &LightingSystem::topSphereColorMult},
    {"BottomSphereColorMult", &LightingSystem::bottomSphereColorMult},
    {"AmbientSphereColorMult", &LightingSystem::ambientSphereColorMult},
    {"DirectSphereColorMult", &LightingSystem::directSphereColorMult},
    {"StarLightSmoothingDistance", &LightingSystem::starLightSmoothingDistance},
    {"StarLightSmoothingMult", &LightingSystem::starLightSmoothingMult},
};

Color lightingSystemScaled(const Color& c, float factor)
{
    return {c.r * factor, c.g * factor, c.b * factor};
}

void addTo(Color& sum, const Color& c)
{
    sum.r += c.r;
    sum.g += c.g;
    sum.b += c.b;
}

// Without a client system nothing counts as paused.
bool isPaused()
{
    return g_clientSystem && g_clientSystem->isPaused();
}

// A Sun or Star light keeps its slot once stored; findLightToReplace passes over both.
bool replaceable(int32_t kind)
{
    return kind != LightType::Sun && kind != LightType::Star;
}
}

// Without the entry the fields keep the values they had. A key missing from the entry sets its
// field to 0, and a zero falloffMinMultiplier gives the lights stored afterwards an inner radius
// of 0.
void LightingSystem::loadSettings()
{
    const DatabaseEntry* entry = g_database ? g_database->findEntry("LightingSystem") : nullptr;
    if (!entry)
    {
        logPrint(LogError, "LightingSystem database entry not found!\n");
        return;
    }
    linearFalloff = entry->getInt("linearFalloff") != 0;
    for (const FloatSetting& setting : floatSettings)
        this->*setting.field = entry->getFloat(setting.key, 0.0f);
}

void LightingSystem::setMaxLights(int requested)
{
    // A negative r_maxLights would size the list below nothing: it holds no light then.
    const int n = requested < 0 ? 0 : requested;
    // The test for empty slots lets the first call allocate even when n equals the value maxLights
    // already has.
    if (n == maxLights && !slots.empty())
        return;
    maxLights = n;
    // Two more slots for kinds other than Normal and Negative: a request of 8 makes 10 slots, and
    // a request of -3 counts as 0 and makes 2.
    maxLightsWithExtras = n + 2;
    slots.resize(static_cast<size_t>(maxLightsWithExtras));
    // When the list shrinks, the lights at its end are dropped.
    if (count > maxLightsWithExtras)
        count = maxLightsWithExtras;
}

// ---------------------------------------------------------------------------------------------
// The list

void LightingSystem::addLight(const WorldPosition3D& position, const Color& color, float radius, int32_t kind,
                              bool force)
{
    // While paused the list stays as it was, unless the caller forces the light in.
    if (isPaused() && !force)
        return;
    // With maxLights 8, a Normal light finds the list full at 8 lights, while a Star or Sun can
    // still be appended as the ninth or tenth.
    const int32_t limit = kind == LightType::Normal || kind == LightType::Negative ? maxLights : maxLightsWithExtras;
    if (count >= limit)
    {
        // A Player light that wins a full list lights as a Normal one, as it does with room left;
        // kept as Player it would light nothing and still have evicted a real light.
        const int32_t stored = kind == LightType::Player ? LightType::Normal : kind;
        // The search returns -1 when the new light loses, and setLight ignores that index, so the
        // light is dropped.
        setLight(findLightToReplace(position, kind), position, color, radius, stored);
        return;
    }
    // Changed after the limit was chosen, so a Player light may use the extra slots and is then
    // stored as a Normal one, which does give light.
    if (kind == LightType::Player)
        kind = LightType::Normal;
    // A Sun needs no radius, as contribution returns its colour without any falloff.
    if (radius <= 0.0f && kind != LightType::Sun)
        return;
    // A black light would take a slot and add nothing.
    if (colorsEqual(color, ColorSystem::getColor(static_cast<int32_t>(ColorType::Black))))
        return;
    // The multiplier applies to lights inside a zone; a Sun, or a light with zone -1, keeps its
    // radius.
    if (kind != LightType::Sun && position.zone != -1)
        radius *= radiusMultiplier;
    setLight(count, position, color, radius, kind);
    ++count;
}

// Splits a Star into three lights along a diagonal, which softens its centre. The weights 1 - 2m,
// m and m add up to the full colour: with m = 0.25 the middle one gets half and the outer two a
// quarter each. Other kinds, or a distance that is not positive, go in as one light.
void LightingSystem::addLightSmoothed(const WorldPosition& position, const Color& color, float radius, int32_t kind,
                                      bool force)
{
    const WorldPosition3D at{position.zone, position.x, position.y, 0.0f, position.wraps};
    const float d = starLightSmoothingDistance;
    if (kind != LightType::Star || !(d > 0.0f))
    {
        addLight(at, color, radius, kind, force);
        return;
    }
    const float m = starLightSmoothingMult;
    // The centre is added first: while there is room it stands before its two copies, so
    // findStarLight, which takes the first match, finds the centre.
    addLight(at, lightingSystemScaled(color, 1.0f - 2.0f * m), radius, kind, force);
    addLight(WorldPosition3D::offsetCopy(at, {-d, -d, -d}), lightingSystemScaled(color, m), radius, kind, force);
    addLight(WorldPosition3D::offsetCopy(at, {d, d, d}), lightingSystemScaled(color, m), radius, kind, force);
}

// The light lies in the plane z = 0 whatever height the entity has. The multiplier scales the
// colour and leaves the radius alone.
void LightingSystem::addEntityLight(const RenderedEntity& entity)
{
    const EntityLight light = entity.getLight();
    WorldPosition3D at = WorldPosition3D::offsetCopy(entity.getLightPosition(), {light.offset.x, light.offset.y, 0.0f});
    at.z = 0.0f;
    addLightSmoothed({at.zone, at.x, at.y, at.wraps}, lightingSystemScaled(light.color, light.multiplier), light.radius, light.kind,
                     false);
}

void LightingSystem::addModelLight(const ResourceHandle& model, const WorldPosition3D& position)
{
    // A model that is not loaded yet gives no light on this call.
    if (isPaused() || !model.isSet() || !g_resourceSystem || !g_resourceSystem->isLoaded(model.index()))
        return;
    const auto* resource = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(model));
    // The cast yields null when the handle names some other kind of resource.
    if (!resource)
        return;
    WorldPosition3D at = position;
    at.z = 0.0f;
    // The model's intensity serves as the radius.
    addLight(at, resource->lightColor, resource->lightIntensity, LightType::Normal, false);
}

void LightingSystem::setLight(int32_t index, const WorldPosition3D& position, const Color& color, float radius,
                              int32_t kind)
{
    // Also takes in the -1 from findLightToReplace, meaning that no slot is to change.
    if (index < 0 || static_cast<size_t>(index) >= slots.size())
        return;
    LightSlot& slot = slots[static_cast<size_t>(index)];
    slot.position = position;
    slot.color = color;
    slot.kind = kind;
    // The outer radius is a multiple of the inner one, not of radius: radius 100 with multipliers
    // 0.5 and 3 gives 50 and 150, squared 2500 and 22500. The squares let falloffWeight compare
    // without a root.
    slot.innerRadius = radius * falloffMinMultiplier;
    slot.innerRadiusSquared = slot.innerRadius * slot.innerRadius;
    const float outer = slot.innerRadius * falloffMaxMultiplier;
    slot.outerRadiusSquared = outer * outer;
}

// Picks the replaceable light farthest from the reference, the earlier slot on a tie. Sun, Player
// and Star lights then take that slot outright; another kind must be nearer than the light it
// ousts. If the farthest is at 900, a Normal light at 500 replaces it and one at 1000 gets -1.
int32_t LightingSystem::findLightToReplace(const WorldPosition3D& position, int32_t kind) const
{
    // Distances count from the player; without one, from the origin of no zone.
    WorldPosition3D reference;
    if (g_clientSystem)
    {
        const WorldPosition view = g_clientSystem->getViewPosition();
        if (view.zone != -1)
            reference = {view.zone, view.x, view.y, 0.0f, true};
    }
    int32_t candidate = -1;
    float farthest = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const LightSlot& slot = slots[static_cast<size_t>(i)];
        if (!replaceable(slot.kind))
            continue;
        const float distance = WorldPosition3D::difference(reference, slot.position).length();
        // The test on candidate lets a light at distance 0 be chosen when it is the first one
        // found.
        if (candidate < 0 || distance > farthest)
        {
            candidate = i;
            farthest = distance;
        }
    }
    // No replaceable light, or an empty list with a limit of 0.
    if (candidate < 0)
        return -1;
    if (kind == LightType::Sun || kind == LightType::Player || kind == LightType::Star)
        return candidate;
    return WorldPosition3D::difference(reference, position).length() < farthest ? candidate : -1;
}

// Copies the whole list so that restoreLights can bring it back after other lights were added;
// there is one saved copy, and a second save overwrites it.
void LightingSystem::saveLights()
{
    savedSlots = slots;
    savedCount = count;
}

void LightingSystem::restoreLights()
{
    // The limit may have changed in between: the saved lights keep their places where they fit.
    for (size_t i = 0; i < savedSlots.size() && i < slots.size(); ++i)
        slots[i] = savedSlots[i];
    // Count must not pass the slots that exist: 10 saved lights restored into 6 slots leave the
    // first 6.
    count = savedCount < static_cast<int32_t>(slots.size()) ? savedCount : static_cast<int32_t>(slots.size());
}

// ---------------------------------------------------------------------------------------------
// Contributions

float LightingSystem::falloffWeight(const LightSlot& light, float d2, float d) const
{
    if (linearFalloff)
    {
        // Tested before the inner radius, so the division below is reached between the two radii
        // alone, where their difference is not zero.
        if (d2 >= light.outerRadiusSquared)
            return 0.0f;
        if (d2 < light.innerRadiusSquared)
            return 1.0f;
        return 1.0f - (d - light.innerRadius) / ((falloffMaxMultiplier - 1.0f) * light.innerRadius);
    }
    if (d2 < light.innerRadiusSquared)
        return 1.0f;
    // Without an inner radius (no settings) a light at the point itself gives nothing, as it does
    // everywhere else, rather than 0 / 0.
    return d > 0.0f ? light.innerRadius / d : 0.0f;
}

// Returns the first Star in the zone and leaves star untouched when there is none. The pointer
// leads into slots, so it holds until the list is resized or that slot is rewritten.
bool LightingSystem::findStarLight(int32_t zone, const LightSlot*& star) const
{
    for (int32_t i = 0; i < count; ++i)
    {
        const LightSlot& slot = slots[static_cast<size_t>(i)];
        if (slot.kind == LightType::Star && slot.position.zone == zone)
        {
            star = &slot;
            return true;
        }
    }
    return false;
}

// The colour a light gives a point with no regard to a surface direction. A Sun gives the same
// everywhere; a Negative light returns negative components, which darken the sum.
Color LightingSystem::contribution(const LightSlot& light, const WorldPosition3D& point) const
{
    if (light.kind == LightType::Sun)
        return light.color;
    if (light.kind == LightType::Player)
        return black;
    const Vector3 toLight = WorldPosition3D::difference(point, light.position);
    const float d2 = toLight.dot(toLight);
    float w = falloffWeight(light, d2, std::sqrt(d2));
    if (w == 0.0f)
        return black;
    if (light.kind == LightType::Planet)
    {
        // A planet lights only the side that faces its zone's star.
        const LightSlot* star = nullptr;
        // Without a star in the planet's zone, a default position stands in for it.
        const WorldPosition3D starPosition = findStarLight(light.position.zone, star) ? star->position : WorldPosition3D{};
        Vector3 towardStar = WorldPosition3D::difference(light.position, starPosition);
        Vector3 towardPoint = WorldPosition3D::difference(light.position, point);
        towardStar.normalize();
        towardPoint.normalize();
        // The cosine of the angle at the planet between star and point: 1 on the line to the star,
        // 0.5 at 60 degrees, and no light from 90 degrees on.
        const float k = towardStar.dot(towardPoint);
        if (k <= 0.0f)
            return black;
        w *= k;
    }
    return lightingSystemScaled(light.color, light.kind == LightType::Negative ? -w : w);
}

// Like contribution, but weighted by the cosine between the normal and the direction to the light.
// A Planet gives nothing here, and a Sun's position matters because it sets the direction.
Color LightingSystem::contributionForNormal(const LightSlot& light, const WorldPosition3D& point,
                                            const Vector3& normal) const
{
    if (light.kind == LightType::Planet || light.kind == LightType::Player)
        return black;
    const Vector3 toLight = WorldPosition3D::difference(point, light.position);
    Vector3 direction = toLight;
    direction.normalize();
    const float facing = normal.dot(direction);
    if (light.kind == LightType::Sun)
        return facing > 0.0f ? lightingSystemScaled(light.color, facing) : black;
    const float d2 = toLight.dot(toLight);
    float w = 0.0f;
    if (!linearFalloff && d2 < light.innerRadiusSquared)
        w = 1.0f; // full colour inside, whichever way the surface faces
    else
    {
        // In the linear form the facing counts inside the inner radius too. A surface turned away
        // gets nothing, so a Negative light darkens just the surfaces that face it.
        w = falloffWeight(light, d2, std::sqrt(d2)) * facing;
        if (w <= 0.0f)
            return black;
    }
    return lightingSystemScaled(light.color, light.kind == LightType::Negative ? -w : w);
}

// The sum is clamped before the visibility scales it, so that a point lit many times over still
// darkens in full. Negative lights can push components below zero, hence the floor at the end.
Color LightingSystem::finish(Color sum, const WorldPosition3D& point) const
{
    clampColorToUnit(sum);
    const float visibility = getVisibility({point.zone, point.x, point.y, point.wraps});
    sum = lightingSystemScaled(sum, visibility);
    sum.r = sum.r < 0.0f ? 0.0f : sum.r;
    sum.g = sum.g < 0.0f ? 0.0f : sum.g;
    sum.b = sum.b < 0.0f ? 0.0f : sum.b;
    return sum;
}

// ---------------------------------------------------------------------------------------------
// What the renderer asks

Color LightingSystem::lightAt(const WorldPosition3D& point) const
{
    Color sum = black;
    for (int32_t i = 0; i < count; ++i)
        addTo(sum, contribution(slots[static_cast<size_t>(i)], point));
    return finish(sum, point);
}

Color LightingSystem::lightAtNormal(const WorldPosition3D& point, const Vector3& normal) const
{
    Color sum = black;
    for (int32_t i = 0; i < count; ++i)
        addTo(sum, contributionForNormal(slots[static_cast<size_t>(i)], point, normal));
    return finish(sum, point);
}

int32_t LightingSystem::zoneViewed()
{
    return g_clientSystem ? g_clientSystem->getViewPosition().zone : -1;
}

// A render position carries no zone, so it is taken to lie in the viewed one, and its height is
// replaced by 0, the plane where entity and model lights are put.
Color LightingSystem::lightAtRender(const Vector3& position) const
{
    return lightAt({zoneViewed(), position.x, position.y, 0.0f, true});
}

Color LightingSystem::lightAtRenderNormal(const Vector3& position, const Vector3& normal) const
{
    return lightAtNormal({zoneViewed(), position.x, position.y, 0.0f, true}, normal);
}

// Uses just the zone of the argument. Without a star there, color becomes black and position zero,
// so both outputs are set either way.
bool LightingSystem::getStarLight(const WorldPosition& zone, Color& color, Vector3& position) const
{
    const LightSlot* star = nullptr;
    if (!findStarLight(zone.zone, star))
    {
        color = black;
        position = {};
        return false;
    }
    color = star->color;
    position = {star->position.x, star->position.y, star->position.z};
    return true;
}

// Fills the colours in the order of directions3: against row 1, along row 1, along row 0, against
// row 0, along row 2, against row 2. Each light adds an ambient part to all the lit sides and a
// direct part to those facing it.
void LightingSystem::computeSphereColors(const Matrix3& orientation, const WorldPosition3D& position,
                                         std::array<Color, 6>& colors) const
{
    colors.fill(black);
    const Vector3 r0 = orientation.row(0);
    const Vector3 r1 = orientation.row(1);
    const Vector3 r2 = orientation.row(2);
    const bool threeD = g_gameSettings && g_gameSettings->use3dLighting;
    // The flat form lights four sides around the model, then top and bottom from them.
    Vector2 forward{r0.x, r0.y};
    // Normalized again because dropping z shortens the axis of a tilted model.
    forward.normalize();
    Vector2 side = forward;
    side.rotate(-90.0f);
    side.normalize();
    const Vector3 directions3[6] = {r1 * -1.0f, r1, r0, r0 * -1.0f, r2, r2 * -1.0f};
    const Vector2 directions2[4] = {side, side * -1.0f, forward, forward * -1.0f};
    const int sides = threeD ? 6 : 4;

    for (int32_t i = 0; i < count; ++i)
    {
        const LightSlot& light = slots[static_cast<size_t>(i)];
        // Falloff, a planet's lit side and the sign of a Negative light are already in c; the loop
        // below adds just the direction.
        const Color c = contribution(light, position);
        if (light.kind == LightType::Sun)
        {
            // A Sun lights the sides equally, with neither facing nor the two sphere multipliers
            // applied.
            for (int k = 0; k < sides; ++k)
                addTo(colors[static_cast<size_t>(k)], c);
            continue;
        }
        const Color ambient = lightingSystemScaled(c, ambientSphereColorMult);
        const Vector3 toLight = WorldPosition3D::difference(position, light.position);
        for (int k = 0; k < sides; ++k)
        {
            float facing = 0.0f;
            if (threeD)
            {
                Vector3 v = toLight;
                // A light at the model's own position has no direction to normalize. The shift
                // gives it one: a light 3 behind the model ends up 8 - 3 = 5 in front.
                if (v.length() < closeLightDistance)
                    v = v + r0 * closeLightDistance;
                v.normalize();
                facing = directions3[k].dot(v);
            }
            else
            {
                Vector2 v{toLight.x, toLight.y};
                if (v.length() < closeLightDistance)
                    v = v + forward * closeLightDistance;
                v.normalize();
                facing = directions2[k].x * v.x + directions2[k].y * v.y;
            }
            // The direct part goes to sides turned towards the light; the ambient part below
            // reaches the far sides too.
            if (facing > 0.0f)
                addTo(colors[static_cast<size_t>(k)], lightingSystemScaled(c, facing * directSphereColorMult));
            addTo(colors[static_cast<size_t>(k)], ambient);
        }
    }
    // Comes after the loop because it needs the finished sides. The top is their sum, not their
    // mean: four sides of 0.4 with multipliers 0.25 and 0.5 give 1.6 x 0.25 = 0.4 on top and 0.2
    // below.
    if (!threeD)
    {
        Color top = black;
        for (int k = 0; k < 4; ++k)
            addTo(top, colors[static_cast<size_t>(k)]);
        colors[4] = lightingSystemScaled(top, topSphereColorMult);
        colors[5] = lightingSystemScaled(colors[4], bottomSphereColorMult);
    }
    const float visibility = getVisibility({position.zone, position.x, position.y, position.wraps});
    for (Color& color : colors)
    {
        // Here the visibility scales the sum before the clamp, the reverse of finish: a side at 3
        // with visibility 0.5 goes into the clamp as 1.5.
        color = lightingSystemScaled(color, visibility);
        clampColorToUnit(color);
        color.r = color.r < 0.0f ? 0.0f : color.r;
        color.g = color.g < 0.0f ? 0.0f : color.g;
        color.b = color.b < 0.0f ? 0.0f : color.b;
    }
}

// The factor that lit colours are scaled by. It is 1, no darkening, when line of sight is switched
// off, the client or settings are absent, or the point has no zone.
float LightingSystem::getVisibility(const WorldPosition& point) const
{
    if (!g_gameSettings || !g_gameSettings->showLineOfSight || !g_gameClient || g_gameClient->lineOfSightDisabled ||
        point.zone == -1)
        return 1.0f;
    float v = g_gameClient->getVisibility(point);
    if (v < 1.0f && g_worldMapServices)
    {
        const LevelCoordinates tile = World::tileOfPosition(point);
        // A tile explored to at least one half is raised halfway to full: 0 becomes 0.5 and 0.2
        // becomes 0.6.
        if (g_worldMapServices->getExploredLevel(tile.x, tile.y, tile.level) >= 0.5f)
            v = (v + 1.0f) * 0.5f;
    }
    return v;
}

// Places the sun at a fixed offset in x and y from the given position. The height is set rather
// than added, so the position's own z has no effect.
WorldPosition3D LightingSystem::sunPosition(const WorldPosition3D& position) const
{
    WorldPosition3D sun = position;
    sun.x -= 10000.0f;
    sun.y -= 10000.0f;
    sun.z = 15000.0f;
    // Follows the shift, which can carry x and y past the edge of the zone.
    sun.wrapToZone();
    return sun;
}
