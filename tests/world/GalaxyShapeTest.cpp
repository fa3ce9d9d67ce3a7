// Galaxy shapes: a table of the shapes with what their positions must satisfy inside the shape
// and on its edge; without the expansion every shape (and "Random" and an unknown name) places as
// a Disc, draw for draw; the shapes that share values among a world's systems give every system
// the same ones; and the placement of the systems with its minimum distance and bounded tries.
#include "world/World.h"

#include "core/RandomSystem.h"
#include "tests/world/GenerationFixture.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr float W = 100.0f;

std::string shapeWorlds()
{
    std::string text = R"(
SizeShapes
{
	Type	Info
	Name	Standard
	SectionLevelDepth	1
	SectionMinLevelsMult	1
	Width	9
	Height	2
}
AreaDot
{
	Type	Area
	Name	Dot
	RandomLevelGenerator	Normal
	MinWidth	1
	MaxWidth	1
	MinHeight	1
	MaxHeight	1
	SpawnChance	1
}
SectionDots
{
	Type	Info
	Area	AreaDot
	MinLevels	6
}
WorldShapeBase
{
	Type	Info
	BaseOnly	1
	WorldSize	SizeShapes
	Section	SectionDots
	GalaxyWidth	100
	MaxSystemPositionTries	1
}
)";
    for (const char* shape : {"Disc", "Clusters", "Spiral2", "Spiral4", "Spiral8", "Elliptical", "Irregular", "Ring",
                              "Hourglass", "Sinusoid", "Cross", "Line", "Eight", "Cartwheel", "Random", "Spiralz"})
        text += std::string("World") + shape + "\n{\n\tBase\tWorldShapeBase\n\tShape\t" + shape + "\n}\n";
    text += R"(
WorldApart
{
	Base	WorldShapeBase
	Shape	Disc
	MinDistanceBetweenSystems	20
	MaxSystemPositionTries	50
}
WorldCrowded
{
	Base	WorldShapeBase
	Shape	Ring
	MinDistanceBetweenSystems	500
	MaxSystemPositionTries	3
}
WorldNoTries
{
	Base	WorldShapeBase
	Shape	Disc
	MaxSystemPositionTries	0
}
WorldFlat
{
	Base	WorldShapeBase
	Shape	Disc
	GalaxyWidth	0
}
)";
    return text;
}

float length(const Vector2& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

bool near(float a, float b)
{
    return std::fabs(a - b) < 1e-3f * W;
}

// The cluster centres of a world seed, worked out from the rules on stream 3.
std::vector<Vector2> clusterCentres(uint32_t seed)
{
    RandomSystem replay{1u};
    replay.setState(3, seed);
    int32_t extra = static_cast<int32_t>(4.0f * replay.nextFloat(3));
    if (extra == 4)
        extra = 3;
    std::vector<Vector2> centres;
    for (int32_t j = 0; j < 3 + extra; ++j)
    {
        const float r = 0.85f * W * replay.nextFloat(3);
        Vector2 v{2.0f * replay.nextFloat(3) - 1.0f, 2.0f * replay.nextFloat(3) - 1.0f};
        v.normalize();
        centres.push_back(v * r);
    }
    return centres;
}

class GalaxyShapeTest : public testing_support::GenerationFixture
{
protected:
    GalaxyShapeTest() { buildWorlds(shapeWorlds()); }

    // Positions drawn one after another from a generated world of the shape.
    std::vector<Vector2> positions(const std::string& shape, bool onEdge, int count, uint32_t seed = 17u)
    {
        EXPECT_TRUE(generate("World" + shape, seed)) << shape;
        std::vector<Vector2> out;
        for (int i = 0; i < count; ++i)
            out.push_back(world.galaxyShapePosition(onEdge));
        return out;
    }
};
}

// What each shape's positions satisfy, inside and on the edge, with the expansion present.
TEST_F(GalaxyShapeTest, EveryShapePlacesInsideItsOutline)
{
    platform.setExpansionPresent(true);
    const uint32_t seed = 17u;
    const std::vector<Vector2> centres = clusterCentres(seed);
    auto nearACentre = [&](const Vector2& p, float radius) {
        for (const Vector2& c : centres)
            if (length(p - c) <= radius + 1e-3f)
                return true;
        return false;
    };
    // The edge of the clusters: towards the centre farthest out, the first on ties.
    Vector2 farthestEdge = centres[0];
    for (const Vector2& c : centres)
        if (length(c) > length(farthestEdge))
            farthestEdge = c;
    farthestEdge = farthestEdge * (W / length(farthestEdge));
    // The arm of a spiral turned back onto the arc from (0, 0) to (W, 0) below the x axis.
    auto onAnArm = [](const Vector2& p, int arms) {
        for (int k = 0; k < arms; ++k)
        {
            Vector2 back = p;
            back.rotate(-360.0f * static_cast<float>(k) / static_cast<float>(arms));
            if (back.x >= -1e-3f && back.x <= W + 1e-3f && back.y <= 1e-3f && back.y >= -0.3f * W)
                return true;
        }
        return false;
    };
    struct Shape
    {
        const char* name;
        std::function<bool(const Vector2&)> inside;
        std::function<bool(const Vector2&)> onEdge;
    };
    const Shape shapes[] = {
        {"Disc", [](const Vector2& p) { return length(p) <= W + 1e-3f; },
         [](const Vector2& p) { return near(length(p), W); }},
        {"Clusters", [&](const Vector2& p) { return nearACentre(p, 0.15f * W); },
         [&](const Vector2& p) { return near(p.x, farthestEdge.x) && near(p.y, farthestEdge.y); }},
        {"Spiral2", [&](const Vector2& p) { return onAnArm(p, 2); },
         [&](const Vector2& p) { return onAnArm(p, 2) && near(length(p), W); }},
        {"Spiral4", [&](const Vector2& p) { return onAnArm(p, 4); },
         [&](const Vector2& p) { return onAnArm(p, 4) && near(length(p), W); }},
        {"Spiral8", [&](const Vector2& p) { return onAnArm(p, 8); },
         [&](const Vector2& p) { return onAnArm(p, 8) && near(length(p), W); }},
        {"Elliptical", [](const Vector2& p) { return length(p) <= W + 1e-3f; },
         [](const Vector2& p) {
             return (near(std::fabs(p.x), W) && p.y == 0.0f) || (p.x == 0.0f && near(std::fabs(p.y), W));
         }},
        {"Line", [](const Vector2& p) { return std::fabs(p.x) <= 0.1f * W || std::fabs(p.y) <= 0.1f * W; },
         [](const Vector2& p) {
             return (std::fabs(p.x) <= 0.1f * W && near(std::fabs(p.y), W)) ||
                    (std::fabs(p.y) <= 0.1f * W && near(std::fabs(p.x), W));
         }},
        {"Irregular", [](const Vector2& p) { return length(p) <= 1.15f * W; },
         [](const Vector2& p) { return near(length(p), W); }},
        {"Ring", [](const Vector2& p) { return length(p) >= 0.9f * W - 1e-3f && length(p) <= W + 1e-3f; },
         [](const Vector2& p) { return near(length(p), W); }},
        {"Hourglass", [](const Vector2& p) { return std::fabs(p.x) <= std::fabs(p.y) + 1e-3f && std::fabs(p.y) <= W; },
         [](const Vector2& p) { return near(std::fabs(p.y), W) && std::fabs(p.x) <= W; }},
        {"Sinusoid",
         [](const Vector2& p) {
             return std::fabs(p.x) <= W && near(p.y, std::sin((p.x / W * 180.0f + 180.0f) * 0.017453293f) * W);
         },
         [](const Vector2& p) { return near(std::fabs(p.x), W) && std::fabs(p.y) < 1e-3f * W; }},
        {"Cross", [](const Vector2& p) { return std::fabs(p.x) <= 0.1f * W || std::fabs(p.y) <= 0.1f * W; },
         [](const Vector2& p) {
             return (std::fabs(p.x) <= 0.1f * W && near(std::fabs(p.y), W)) ||
                    (std::fabs(p.y) <= 0.1f * W && near(std::fabs(p.x), W));
         }},
        {"Eight",
         [](const Vector2& p) {
             const float low = length(p - Vector2{0.0f, -0.25f * W});
             const float high = length(p - Vector2{0.0f, 0.25f * W});
             auto ring = [](float r) { return r >= 0.2f * W - 1e-3f && r <= 0.3f * W + 1e-3f; };
             return ring(low) || ring(high);
         },
         [](const Vector2& p) { return p.x == 0.0f && near(std::fabs(p.y), W); }},
        {"Cartwheel", [](const Vector2& p) { return length(p) <= W + 1e-3f; },
         [](const Vector2& p) { return near(length(p), W); }},
    };
    for (const Shape& shape : shapes)
    {
        for (const Vector2& p : positions(shape.name, false, 200, seed))
            EXPECT_TRUE(shape.inside(p)) << shape.name << " at " << p.x << ", " << p.y;
        for (const Vector2& p : positions(shape.name, true, 20, seed))
            EXPECT_TRUE(shape.onEdge(p)) << shape.name << " on the edge at " << p.x << ", " << p.y;
    }

    // A cartwheel has a hub and a rim with a gap between 0.5 W and 0.9 W that fewer systems fill.
    int hub = 0;
    int rim = 0;
    for (const Vector2& p : positions("Cartwheel", false, 600, seed))
    {
        hub += length(p) <= 0.5f * W ? 1 : 0;
        rim += length(p) >= 0.9f * W ? 1 : 0;
    }
    EXPECT_GT(hub, 300);
    EXPECT_GT(rim, 80);
}

// Shapes whose layout all systems of a world share: the same cluster edge point, the same
// orientation of an ellipse or a line, whatever the other draws.
TEST_F(GalaxyShapeTest, SharedShapeValuesAreTheSameForEverySystem)
{
    platform.setExpansionPresent(true);
    for (uint32_t seed : {1u, 2u, 3u, 4u})
    {
        const std::vector<Vector2> edges = positions("Clusters", true, 5, seed);
        for (const Vector2& p : edges)
            EXPECT_EQ(p, edges[0]) << seed;
        for (const char* shape : {"Elliptical", "Line"})
        {
            int wide = 0;
            int tall = 0;
            for (const Vector2& p : positions(shape, false, 100, seed))
            {
                wide += std::fabs(p.y) <= 0.5f * W * (std::string(shape) == "Line" ? 0.2f : 1.0f) ? 1 : 0;
                tall += std::fabs(p.x) <= 0.5f * W * (std::string(shape) == "Line" ? 0.2f : 1.0f) ? 1 : 0;
            }
            EXPECT_TRUE(wide == 100 || tall == 100) << shape << " " << seed << ": " << wide << " / " << tall;
        }
    }
}

// Without the expansion every shape is a Disc, draw for draw; so are "Random" and a name the
// table lacks (which says so once).
TEST_F(GalaxyShapeTest, WithoutTheExpansionEveryShapeIsADisc)
{
    const std::vector<Vector2> disc = positions("Disc", false, 30);
    const uint32_t after = g_randomSystem->getState(1);
    for (const char* shape : {"Spiral4", "Clusters", "Hourglass", "Random"})
    {
        EXPECT_EQ(positions(shape, false, 30), disc) << shape;
        EXPECT_EQ(g_randomSystem->getState(1), after) << shape;
    }
    platform.setExpansionPresent(true);
    log.clear();
    EXPECT_EQ(positions("Random", false, 30), disc);
    EXPECT_EQ(positions("Spiralz", false, 30), disc);
    EXPECT_TRUE(log.contains("Unknown WorldShape name Spiralz"));
    EXPECT_EQ(world.getShape(), 0);
}

// Placement: level 0 on the edge when the settings ask; the others at the minimum distance when a
// try finds it, else at the last try; nothing without a galaxy width or without tries.
TEST_F(GalaxyShapeTest, SystemsArePlacedApartWithinTheirTries)
{
    ASSERT_TRUE(generate("WorldApart", 9u));
    ASSERT_GE(world.getLevelCount(), 6);
    for (int32_t a = 0; a < world.getLevelCount(); ++a)
    {
        const Level& level = *world.getLevel(a);
        EXPECT_LE(length({level.mapX, level.mapY}), W + 1e-3f);
        for (int32_t b = 0; b < a; ++b)
        {
            const Level& other = *world.getLevel(b);
            EXPECT_GE(length({level.mapX - other.mapX, level.mapY - other.mapY}), 20.0f) << a << " " << b;
        }
    }

    // Too crowded: every later level keeps the position of its third and last try.
    platform.setExpansionPresent(true);
    ASSERT_TRUE(generate("WorldCrowded", 9u));
    platform.setExpansionPresent(false);
    const Vector2 second{world.getLevel(1)->mapX, world.getLevel(1)->mapY};
    EXPECT_GE(length(second), 0.9f * W - 1e-3f);

    gameSettings().startingLevelOnGalaxyEdge = true;
    ASSERT_TRUE(generate("WorldApart", 9u));
    EXPECT_NEAR(length({world.getLevel(0)->mapX, world.getLevel(0)->mapY}), W, 1e-3f);

    for (const char* flat : {"WorldNoTries", "WorldFlat"})
    {
        ASSERT_TRUE(generate(flat, 9u));
        for (int32_t a = 0; a < world.getLevelCount(); ++a)
        {
            EXPECT_EQ(world.getLevel(a)->mapX, 0.0f) << flat;
            EXPECT_EQ(world.getLevel(a)->mapY, 0.0f) << flat;
        }
    }
}
