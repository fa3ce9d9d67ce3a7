// Sector-map positions of the star systems, drawn from the world's galaxy shape (a disc, clusters,
// spirals, a ring ...) and kept apart by the minimum distance within a bounded number of tries.
// Draws come from stream 1; the shapes whose layout must be the same for every system of a world
// (cluster centres, the orientation of an ellipse or a line) restart stream 3 from the world seed.
// Every constant is single precision and every draw is made in the written order.
#include "world/World.h"

#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "world/Level.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int32_t galaxyGenerationStream = 1;
constexpr int32_t sharedStream = 3;

// Each call advances stream 1, so adding, dropping or reordering a call changes every position
// drawn after it. Without a random system the draw is 0.
float u()
{
    return g_randomSystem ? g_randomSystem->nextFloat(galaxyGenerationStream) : 0.0f;
}

Vector2 dir()
{
    return g_randomSystem ? g_randomSystem->randomUnitVector2(galaxyGenerationStream) : Vector2{};
}

// A caller restarts stream 3 from the seed before its first draw here; otherwise the value would
// depend on how often the stream was used before.
float shared()
{
    return g_randomSystem ? g_randomSystem->nextFloat(sharedStream) : 0.0f;
}

float sineOfDegrees(float degrees)
{
    return std::sin(degreesToRadians(degrees));
}
}

void World::placeSystems()
{
    // The negated comparison also turns away a NaN width. A positive width is needed because the
    // spiral and sinusoid shapes divide by it.
    if (!(galaxyWidth > 0.0f))
        return;
    const bool edgeStart = g_gameSettings && g_gameSettings->startingLevelOnGalaxyEdge;
    for (size_t a = 0; a < levels.size(); ++a)
    {
        // With no tries allowed the level keeps the map coordinates it already had.
        if (maxSystemPositionTries <= 0)
            continue;
        Level& level = *levels[a];
        const bool onEdge = edgeStart && a == 0;
        for (int32_t attempt = 0; attempt < maxSystemPositionTries; ++attempt)
        {
            // A rejected attempt uses up draws too, so changing the minimum distance or the number
            // of tries shifts the positions of the later systems as well.
            const Vector2 position = galaxyShapePosition(onEdge);
            level.mapX = position.x;
            level.mapY = position.y;
            if (a == 0)
                break;
            bool apart = true;
            // Only levels before this one have been placed; those after it still hold old
            // coordinates. A distance of exactly the minimum counts as apart.
            for (size_t b = 0; b < a && apart; ++b)
            {
                const Level& other = *levels[b];
                apart = Vector2{other.mapX - position.x, other.mapY - position.y}.length() >=
                        minDistanceBetweenSystems;
            }
            // Otherwise the next attempt; the last one stays even when it is too close.
            if (apart)
                break;
        }
    }
}

Vector2 World::galaxyShapePosition(bool onEdge)
{
    // Without the expansion the shape setting is ignored and every world is a disc.
    if (!g_platform || !g_platform->expansionPresent())
        return discPosition(onEdge);
    switch (shape)
    {
    case WorldShape::Clusters: return clustersPosition(onEdge);
    case WorldShape::Spiral2: return spiralPosition(onEdge, 2);
    case WorldShape::Spiral4: return spiralPosition(onEdge, 4);
    case WorldShape::Spiral8: return spiralPosition(onEdge, 8);
    case WorldShape::Elliptical: return ellipticalPosition(onEdge);
    case WorldShape::Irregular: return irregularPosition(onEdge);
    case WorldShape::Ring: return ringPosition(onEdge);
    case WorldShape::Hourglass: return hourglassPosition(onEdge);
    case WorldShape::Sinusoid: return sinusoidPosition(onEdge);
    case WorldShape::Cross: {
        // The bar is drawn anew for each attempt, so systems spread over both bars. linePosition
        // takes the same choice from the shared stream and keeps all systems on one bar.
        const bool vertical = u() < 0.5f;
        return crossPosition(onEdge, vertical);
    }
    case WorldShape::Line: return linePosition(onEdge);
    case WorldShape::Eight: return eightPosition(onEdge);
    case WorldShape::Cartwheel: return cartwheelPosition(onEdge);
    default: return discPosition(onEdge);
    }
}

Vector2 World::discPosition(bool onEdge)
{
    const float w = galaxyWidth;
    // The radius itself is drawn evenly, not the area, so systems crowd towards the centre: for
    // even draws, half of them fall within 0.5 W, a quarter of the disc's area.
    const float r = onEdge ? w : w * u();
    return dir() * r;
}

Vector2 World::clustersPosition(bool onEdge)
{
    const float w = galaxyWidth;
    // The centres restart from the seed at every call, so every system sees the same ones.
    if (g_randomSystem)
        g_randomSystem->setState(sharedStream, seed);
    int32_t extra = static_cast<int32_t>(4.0f * shared());
    // A draw of exactly 1 would give 4; the cap keeps the count between 3 and 6. A draw of 0.6
    // gives 2.4, cut to 2, so 5 centres.
    if (extra == 4)
        extra = 3;
    const int32_t count = 3 + extra;
    std::vector<Vector2> centres;
    for (int32_t j = 0; j < count; ++j)
    {
        // A centre lies at most 0.85 W out and a system at most 0.15 W from its centre, which
        // together keep the shape within W.
        const float r = 0.85f * w * shared();
        Vector2 v;
        v.x = 2.0f * shared() - 1.0f;
        v.y = 2.0f * shared() - 1.0f;
        v.normalize();
        centres.push_back(v * r);
    }
    if (onEdge)
    {
        size_t farthest = 0;
        for (size_t j = 1; j < centres.size(); ++j)
            if (centres[j].length() > centres[farthest].length())
                farthest = j;
        // The farthest centre's direction is stretched to length W. This path takes no draw from
        // stream 1.
        Vector2 edge = centres[farthest];
        edge.normalize();
        return edge * w;
    }
    const int32_t j = g_randomSystem ? g_randomSystem->randomInt(count, galaxyGenerationStream) : 0;
    const float r = 0.15f * w * u();
    return centres[static_cast<size_t>(j)] + dir() * r;
}

Vector2 World::spiralPosition(bool onEdge, int32_t arms)
{
    const float w = galaxyWidth;
    const float x = onEdge ? w : w * u();
    // The angle runs from 45 degrees at the centre to 135 at the rim, where both sines are equal
    // and y is 0. Halfway, at x = 0.5 W, it is 90 and y = -(1 - 0.707) W.
    const float a = (x / w) * 90.0f + 45.0f;
    // Each arm is an arc from the centre to (W, 0), bulging to about -0.29 W.
    const float y = -(sineOfDegrees(a) - sineOfDegrees(45.0f)) * w;
    Vector2 point{x, y};
    // One draw picks the arm. With 4 arms, 0.6 fails 0.25 and 0.5 but is below 0.75, so k = 3
    // turns the point by 270 degrees; 0.75 or more leaves it on the unturned arm.
    const float t = u();
    for (int32_t k = 1; k < arms; ++k)
    {
        if (t < static_cast<float>(k) / static_cast<float>(arms))
        {
            point.rotate(360.0f * static_cast<float>(k) / static_cast<float>(arms));
            break;
        }
    }
    return point;
}

Vector2 World::ellipticalPosition(bool onEdge)
{
    const float w = galaxyWidth;
    // These draws are made before the edge case is looked at, so an edge system advances stream 1
    // by them as well.
    const float r = w * u();
    Vector2 p = dir() * r;
    if (g_randomSystem)
        g_randomSystem->setState(sharedStream, seed);
    const bool wide = shared() < 0.5f;
    if (onEdge)
    {
        const float t = u();
        const float end = t < 0.5f ? -w : w;
        return wide ? Vector2{end, 0.0f} : Vector2{0.0f, end};
    }
    // The short axis is half the long one: (0.6 W, 0.8 W) becomes (0.6 W, 0.4 W) when wide. An
    // edge system sits on an end of the long axis.
    if (wide)
        p.y = 0.5f * p.y;
    else
        p.x = 0.5f * p.x;
    return p;
}

Vector2 World::irregularPosition(bool onEdge)
{
    if (onEdge)
        return dir() * galaxyWidth;
    const float r = galaxyWidth * u();
    // The three points are separate statements because C++ does not fix the order in which the
    // operands of a sum are evaluated, and the draws need a fixed order.
    const Vector2 p1 = dir() * r;
    const Vector2 p2 = clustersPosition(false);
    const Vector2 p3 = sinusoidPosition(false);
    const Vector2 sum = p1 + p2 + p3;
    return {sum.x / 3.0f, sum.y / 3.0f};
}

Vector2 World::ringPosition(bool onEdge)
{
    const float w = galaxyWidth;
    const float inner = 0.9f * w;
    const float r = onEdge ? w : inner + (w - inner) * u();
    return dir() * r;
}

Vector2 World::hourglassPosition(bool onEdge)
{
    const float w = galaxyWidth;
    // The shape is two triangles that meet at the origin, with their bases at y = W and y = -W. An
    // edge system lies anywhere along a base.
    const bool top = u() < 0.5f;
    const float s = top ? 1.0f : -1.0f;
    if (onEdge)
    {
        const float x = -w + 2.0f * w * u();
        return {x, s * w};
    }
    if (!g_randomSystem)
        return {};
    return g_randomSystem->randomPointInTriangle({0.0f, 0.0f}, {-w, s * w}, {w, s * w});
}

Vector2 World::sinusoidPosition(bool onEdge)
{
    const float w = galaxyWidth;
    float x = 0.0f;
    if (onEdge)
        x = u() < 0.5f ? -w : w;
    else
        x = -w + 2.0f * w * u();
    // One full wave: x = -W gives 0 degrees, -0.5 W gives 90 and y = W, 0.5 W gives 270 and y =
    // -W. At both ends y is about 0.
    const float y = sineOfDegrees(x / w * 180.0f + 180.0f) * w;
    return {x, y};
}

Vector2 World::crossPosition(bool onEdge, bool vertical)
{
    const float w = galaxyWidth;
    // Along the bar: anywhere from -W to W, or one of its ends on the edge.
    auto along = [&]() {
        if (onEdge)
            return u() < 0.5f ? -w : w;
        return -w + 2.0f * w * u();
    };
    auto across = [&]() { return -0.1f * w + 0.2f * w * u(); };
    // In both cases x is drawn before y, although the roles of the two draws swap. The bar is 2 W
    // long and 0.2 W thick.
    if (vertical)
    {
        const float x = across();
        const float y = along();
        return {x, y};
    }
    const float x = along();
    const float y = across();
    return {x, y};
}

Vector2 World::linePosition(bool onEdge)
{
    if (g_randomSystem)
        g_randomSystem->setState(sharedStream, seed);
    const bool vertical = shared() < 0.5f;
    return crossPosition(onEdge, vertical);
}

Vector2 World::eightPosition(bool onEdge)
{
    const float w = galaxyWidth;
    const bool low = u() < 0.5f;
    // Two rings of radius 0.2 W to 0.3 W around y = -0.25 W and 0.25 W overlap slightly at the
    // middle: the low one reaches up to 0.05 W.
    const float centreY = low ? -0.25f * w : 0.25f * w;
    if (onEdge)
        return {0.0f, low ? -w : w};
    const float inner = 0.2f * w;
    const float r = inner + (0.3f * w - inner) * u();
    const Vector2 v = dir();
    return {v.x * r, v.y * r + centreY};
}

Vector2 World::cartwheelPosition(bool onEdge)
{
    const float w = galaxyWidth;
    if (onEdge)
        return dir() * w;
    float r = 0.0f;
    // For even draws about 67% of systems land in the hub, within 0.5 W. The second test is a
    // fresh draw, so about 22% go to the rim beyond 0.9 W and 11% in between.
    if (u() < 0.67f)
        r = 0.5f * w * u();
    else if (u() < 0.67f)
        r = g_randomSystem ? g_randomSystem->randomFloatRange(0.9f * w, w, galaxyGenerationStream) : 0.0f;
    else
        r = g_randomSystem ? g_randomSystem->randomFloatRange(0.5f * w, 0.9f * w, galaxyGenerationStream) : 0.0f;
    return dir() * r;
}
