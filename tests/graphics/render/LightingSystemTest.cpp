// The lighting: the settings entry, the list's limits and replacement, star smoothing, and the
// colour of each kind of light at a point, on a surface and around a model, worked out by hand.
#include "graphics/render/LightingSystem.h"

#include "core/Database.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "net/ClientSystem.h"
#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

namespace
{
const Color white{1.0f, 1.0f, 1.0f};

class LightingSystemTest : public ::testing::Test
{
protected:
    // Where the player is seen, and pause.
    class ViewClient : public ClientSystem
    {
    public:
        bool isPaused() const override { return paused; }
        WorldPosition getViewPosition() const override { return view; }
        bool paused = false;
        WorldPosition view{0, 0.0f, 0.0f, true};
    };

    LightingSystemTest() : previousClient(g_clientSystem), previousSettings(g_gameSettings)
    {
        g_clientSystem = &client;
        g_gameSettings = nullptr;
        lighting.linearFalloff = true;
        lighting.falloffMinMultiplier = 0.5f;
        lighting.falloffMaxMultiplier = 3.0f;
        lighting.setMaxLights(4);
    }
    ~LightingSystemTest() override
    {
        g_clientSystem = previousClient;
        g_gameSettings = previousSettings;
    }

    static WorldPosition3D at(float x, float y = 0.0f, float z = 0.0f) { return {0, x, y, z, true}; }
    void add(float x, int32_t kind = LightType::Normal, const Color& color = white, float radius = 20.0f)
    {
        lighting.addLight(at(x), color, radius, kind, false);
    }
    std::vector<float> slotsX() const
    {
        std::vector<float> xs;
        for (int32_t i = 0; i < lighting.getLightCount(); ++i)
            xs.push_back(lighting.getLight(i).position.x);
        return xs;
    }

    ViewClient client;
    LightingSystem lighting;

private:
    ClientSystem* previousClient;
    GameSettings* previousSettings;
};
}

TEST_F(LightingSystemTest, SettingsComeFromTheEntryOrStayZeroWithAnError)
{
    Database database;
    Database* previousDatabase = g_database;
    g_database = &database;
    LightingSystem fresh;
    {
        CapturedLog log;
        fresh.loadSettings();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, 3);
        EXPECT_EQ(log.lines()[0].text, "LightingSystem database entry not found!\n");
    }
    EXPECT_FALSE(fresh.linearFalloff);
    EXPECT_EQ(fresh.falloffMaxMultiplier, 0.0f);
    ASSERT_TRUE(database.loadSubDatabaseText("lighting.gdb", R"(
LightingSystem
{
    Type Info
    linearFalloff 1
    falloffMinMultiplier 0.5
    falloffMaxMultiplier 2
    TopSphereColorMult 0.4
    BottomSphereColorMult 0.5
    AmbientSphereColorMult 0.35
    DirectSphereColorMult 0.9
    StarLightSmoothingDistance 50
    StarLightSmoothingMult 0.2
}
)", -1, DatabaseEntryType::None, -1));
    fresh.loadSettings();
    EXPECT_TRUE(fresh.linearFalloff);
    const float read[] = {fresh.falloffMinMultiplier,   fresh.falloffMaxMultiplier,  fresh.topSphereColorMult,
                          fresh.bottomSphereColorMult,  fresh.ambientSphereColorMult, fresh.directSphereColorMult,
                          fresh.starLightSmoothingDistance, fresh.starLightSmoothingMult};
    const float expected[] = {0.5f, 2.0f, 0.4f, 0.5f, 0.35f, 0.9f, 50.0f, 0.2f};
    for (size_t i = 0; i < std::size(read); ++i)
        EXPECT_FLOAT_EQ(read[i], expected[i]) << i;
    g_database = previousDatabase;
}

// One white light of some radius at the origin, the point at distance d along x.
TEST_F(LightingSystemTest, PointLightsFallOffWithDistance)
{
    const struct
    {
        bool linear;
        float minimum, maximum, radius, distance, expected;
    } cases[] = {
        // Radius 20 with 0.5 and 3: full within 10, half at 20, nothing from 30 on.
        {true, 0.5f, 3.0f, 20.0f, 5.0f, 1.0f},
        {true, 0.5f, 3.0f, 20.0f, 10.0f, 1.0f},
        {true, 0.5f, 3.0f, 20.0f, 20.0f, 0.5f},
        {true, 0.5f, 3.0f, 20.0f, 25.0f, 0.25f},
        {true, 0.5f, 3.0f, 20.0f, 30.0f, 0.0f},
        {true, 0.5f, 3.0f, 20.0f, 45.0f, 0.0f},
        // Radius 10 with 1 and 2: full within 10, half at 15, nothing from 20 on.
        {true, 1.0f, 2.0f, 10.0f, 15.0f, 0.5f},
        {true, 1.0f, 2.0f, 10.0f, 20.0f, 0.0f},
        // Without linear falloff: inner radius over distance, never 0.
        {false, 0.5f, 3.0f, 20.0f, 5.0f, 1.0f},
        {false, 0.5f, 3.0f, 20.0f, 20.0f, 0.5f},
        {false, 0.5f, 3.0f, 20.0f, 40.0f, 0.25f},
        {false, 0.5f, 3.0f, 20.0f, 1000.0f, 10.0f / 1000.0f},
        {false, 1.0f, 2.0f, 10.0f, 20.0f, 0.5f},
        // Without settings a light at the point itself gives nothing rather than 0 / 0.
        {false, 0.0f, 0.0f, 20.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        lighting.linearFalloff = c.linear;
        lighting.falloffMinMultiplier = c.minimum;
        lighting.falloffMaxMultiplier = c.maximum;
        lighting.clearLights();
        add(0.0f, LightType::Normal, white, c.radius);
        const Color light = lighting.lightAt(at(c.distance));
        EXPECT_FLOAT_EQ(light.r, c.expected) << c.linear << " radius " << c.radius << " at " << c.distance;
        EXPECT_FLOAT_EQ(light.b, c.expected);
    }
}

TEST_F(LightingSystemTest, EachKindAddsItsShare)
{
    // A Sun is its colour everywhere.
    add(0.0f, LightType::Sun, {1.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_FLOAT_EQ(lighting.lightAt(at(10000.0f)).r, 1.0f);
    EXPECT_FLOAT_EQ(lighting.lightAt(at(10000.0f)).g, 0.0f);

    // A Negative light takes its share away, and the result never goes below 0.
    lighting.clearLights();
    add(0.0f);
    add(0.0f, LightType::Negative, {0.25f, 0.25f, 0.25f});
    EXPECT_FLOAT_EQ(lighting.lightAt(at(5.0f)).g, 0.75f);
    EXPECT_FLOAT_EQ(lighting.lightAt(at(20.0f)).g, 0.5f - 0.125f);
    lighting.clearLights();
    add(0.0f, LightType::Negative);
    EXPECT_FLOAT_EQ(lighting.lightAt(at(5.0f)).g, 0.0f);

    // The sum is scaled down, not cut: two white lights and a red one keep the hue.
    lighting.clearLights();
    add(0.0f);
    add(0.0f, LightType::Normal, {1.0f, 0.0f, 0.0f});
    const Color sum = lighting.lightAt(at(5.0f));
    EXPECT_FLOAT_EQ(sum.r, 1.0f);
    EXPECT_FLOAT_EQ(sum.g, 0.5f);

    // A Planet lights the side facing its zone's star (far off at +x, out of its own reach).
    lighting.clearLights();
    add(1000.0f, LightType::Star, white, 1.0f);
    add(0.0f, LightType::Planet);
    EXPECT_FLOAT_EQ(lighting.lightAt(at(5.0f)).g, 1.0f);
    EXPECT_FLOAT_EQ(lighting.lightAt(at(-5.0f)).g, 0.0f);
    EXPECT_FLOAT_EQ(lighting.lightAt(at(3.0f, 4.0f)).g, 0.6f);
}

// r_maxLights 4: Normal lights fill four slots, then replace the light farthest from the player
// when they are closer; the other kinds have two more slots, and Suns and Stars stay.
TEST_F(LightingSystemTest, AFullListReplacesTheFarthestLight)
{
    client.view = {0, 0.0f, 0.0f, true};
    for (float x : {10.0f, 20.0f, 30.0f, 40.0f})
        add(x);
    EXPECT_EQ(slotsX(), (std::vector<float>{10, 20, 30, 40}));
    add(35.0f);
    EXPECT_EQ(slotsX(), (std::vector<float>{10, 20, 30, 35}));
    add(50.0f);
    EXPECT_EQ(slotsX(), (std::vector<float>{10, 20, 30, 35}));
    add(900.0f, LightType::Sun);
    add(800.0f, LightType::Star);
    EXPECT_EQ(slotsX(), (std::vector<float>{10, 20, 30, 35, 900, 800}));
    // Now even a Sun only replaces; a Normal one farther than every replaceable light is dropped.
    add(1.0f, LightType::Sun);
    EXPECT_EQ(slotsX(), (std::vector<float>{10, 20, 30, 1, 900, 800}));
    EXPECT_EQ(lighting.getLight(3).kind, LightType::Sun);
    add(600.0f);
    EXPECT_EQ(slotsX(), (std::vector<float>{10, 20, 30, 1, 900, 800}));

    // Of two equally far lights the first in slot order goes.
    lighting.clearLights();
    for (float x : {10.0f, 40.0f, -40.0f, 20.0f})
        add(x);
    add(5.0f);
    EXPECT_EQ(slotsX(), (std::vector<float>{10, 5, -40, 20}));
}

TEST_F(LightingSystemTest, LightsThatAreDroppedAndLightsThatAreForced)
{
    add(10.0f, LightType::Normal, {0.0f, 0.0f, 0.0f});
    add(10.0f, LightType::Normal, white, 0.0f);
    EXPECT_EQ(lighting.getLightCount(), 0);
    add(10.0f, LightType::Sun, white, 0.0f);
    EXPECT_EQ(lighting.getLightCount(), 1);

    client.paused = true;
    add(20.0f);
    EXPECT_EQ(lighting.getLightCount(), 1);
    lighting.addLight(at(20.0f), white, 20.0f, LightType::Normal, true);
    EXPECT_EQ(lighting.getLightCount(), 2);
    client.paused = false;

    // In a full list a black light still takes a place.
    for (float x : {30.0f, 40.0f, 50.0f})
        add(x);
    EXPECT_EQ(slotsX(), (std::vector<float>{10, 20, 30, 40}));
    add(5.0f, LightType::Normal, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(slotsX(), (std::vector<float>{10, 20, 30, 5}));

    // A radius multiplier scales lights in a zone, not lights of no zone nor Suns.
    lighting.clearLights();
    lighting.setRadiusMultiplier(2.0f);
    add(0.0f);
    lighting.addLight({-1, 0.0f, 0.0f, 0.0f, true}, white, 20.0f, LightType::Normal, false);
    EXPECT_FLOAT_EQ(lighting.getLight(0).innerRadius, 20.0f);
    EXPECT_FLOAT_EQ(lighting.getLight(1).innerRadius, 10.0f);

    // A negative r_maxLights holds nothing rather than sizing the list below nothing.
    lighting.setMaxLights(-3);
    lighting.clearLights();
    add(0.0f, LightType::Sun);
    add(0.0f, LightType::Sun);
    add(0.0f, LightType::Sun);
    EXPECT_EQ(lighting.getLightCount(), 2);
}

// A Player light that wins a full list lights as a Normal one (kept as Player it would light
// nothing, having evicted a real light).
TEST_F(LightingSystemTest, APlayerLightTakingAPlaceLightsAsNormal)
{
    for (float x : {100.0f, 200.0f, 300.0f, 400.0f})
        add(x);
    add(0.0f, LightType::Sun, {0.1f, 0.0f, 0.0f});
    add(0.0f, LightType::Sun, {0.1f, 0.0f, 0.0f});
    lighting.addLight(at(0.0f), {0.0f, 1.0f, 0.0f}, 20.0f, LightType::Player, false);
    EXPECT_EQ(slotsX(), (std::vector<float>{100, 200, 300, 0, 0, 0}));
    EXPECT_EQ(lighting.getLight(3).kind, LightType::Normal);
    EXPECT_FLOAT_EQ(lighting.lightAt(at(0.0f)).g, 1.0f);
}

// Smoothing 50 with mult 0.2: 0.6 of the colour at the star and 0.2 at 50 less and 50 more on
// each axis.
TEST_F(LightingSystemTest, AStarIsSpreadIntoThreeLights)
{
    lighting.starLightSmoothingDistance = 50.0f;
    lighting.starLightSmoothingMult = 0.2f;
    lighting.addLightSmoothed({0, 100.0f, 100.0f, true}, white, 30.0f, LightType::Star, false);
    ASSERT_EQ(lighting.getLightCount(), 3);
    const struct
    {
        float x, y, z, share;
    } expected[] = {{100, 100, 0, 0.6f}, {50, 50, -50, 0.2f}, {150, 150, 50, 0.2f}};
    for (int32_t i = 0; i < 3; ++i)
    {
        const LightSlot& slot = lighting.getLight(i);
        EXPECT_EQ(slot.kind, LightType::Star);
        EXPECT_FLOAT_EQ(slot.position.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(slot.position.y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(slot.position.z, expected[i].z) << i;
        EXPECT_FLOAT_EQ(slot.color.g, expected[i].share) << i;
    }
    Color color;
    Vector3 position;
    ASSERT_TRUE(lighting.getStarLight({0, 0.0f, 0.0f, true}, color, position));
    EXPECT_FLOAT_EQ(position.x, 100.0f);
    EXPECT_FALSE(lighting.getStarLight({1, 0.0f, 0.0f, true}, color, position));
    EXPECT_FLOAT_EQ(color.r, 0.0f);

    // A Normal light is added once whatever the smoothing.
    lighting.addLightSmoothed({0, 0.0f, 0.0f, true}, white, 30.0f, LightType::Normal, false);
    EXPECT_EQ(lighting.getLightCount(), 4);
}

TEST_F(LightingSystemTest, SurfacesTakeTheLightThatFallsOnThem)
{
    add(0.0f);
    const struct
    {
        Vector3 normal;
        float expected;
    } linear[] = {{{-1, 0, 0}, 1.0f}, {{0, 1, 0}, 0.0f}, {{-0.6f, 0.8f, 0}, 0.6f}, {{1, 0, 0}, 0.0f}};
    for (const auto& c : linear)
        EXPECT_FLOAT_EQ(lighting.lightAtNormal(at(5.0f), c.normal).g, c.expected) << c.normal.x;
    // Without linear falloff, inside the inner radius the whole colour falls on every side.
    lighting.linearFalloff = false;
    EXPECT_FLOAT_EQ(lighting.lightAtNormal(at(5.0f), {1, 0, 0}).g, 1.0f);
    EXPECT_FLOAT_EQ(lighting.lightAtNormal(at(40.0f), {-1, 0, 0}).g, 0.25f);
    EXPECT_FLOAT_EQ(lighting.lightAtNormal(at(40.0f), {1, 0, 0}).g, 0.0f);

    lighting.clearLights();
    lighting.addLight(at(0.0f, 0.0f, 100.0f), {1.0f, 0.0f, 0.0f}, 0.0f, LightType::Sun, false);
    EXPECT_FLOAT_EQ(lighting.lightAtNormal(at(0.0f), {0, 0, 1}).r, 1.0f);
    EXPECT_FLOAT_EQ(lighting.lightAtNormal(at(0.0f), {0, 0, -1}).r, 0.0f);
}

// The light cube of a model at the origin facing +x: the direct share goes to the side facing the
// light (a light nearer than 8 seems 8 further ahead), the ambient share to every side.
TEST_F(LightingSystemTest, TheLightCubeAroundAModel)
{
    GameSettings settings;
    g_gameSettings = &settings;
    lighting.ambientSphereColorMult = 0.25f;
    lighting.directSphereColorMult = 0.5f;
    lighting.topSphereColorMult = 0.4f;
    lighting.bottomSphereColorMult = 0.5f;
    std::array<Color, 6> cube;

    settings.use3dLighting = true;
    add(5.0f);
    lighting.computeSphereColors(Matrix3{}, at(0.0f), cube);
    const float ahead[6] = {0.25f, 0.25f, 0.75f, 0.25f, 0.25f, 0.25f};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(cube[k].g, ahead[k], 1e-6f) << k;
    // Beside it at 5: seen from (8, 5) on, normalised (0.848, 0.530).
    lighting.clearLights();
    lighting.addLight(at(0.0f, 5.0f), white, 20.0f, LightType::Normal, false);
    lighting.addLight(at(0.0f), {0.1f, 0.1f, 0.1f}, 0.0f, LightType::Sun, false);
    lighting.computeSphereColors(Matrix3{}, at(0.0f), cube);
    const float beside[6] = {0.35f, 0.35f + 0.5f * 0.5299989f, 0.35f + 0.5f * 0.8479983f, 0.35f, 0.35f, 0.35f};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(cube[k].g, beside[k], 1e-5f) << k;

    // Flat: four sides around, the top from their sum and the bottom from the top.
    settings.use3dLighting = false;
    lighting.clearLights();
    add(5.0f);
    lighting.computeSphereColors(Matrix3{}, at(0.0f), cube);
    const float flat[6] = {0.25f, 0.25f, 0.75f, 0.25f, 1.5f * 0.4f, 1.5f * 0.4f * 0.5f};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(cube[k].g, flat[k], 1e-6f) << k;
    g_gameSettings = nullptr;
}
