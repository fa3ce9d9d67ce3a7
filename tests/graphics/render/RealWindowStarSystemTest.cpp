// A star system's layers through a real window, with the bundled content: its ground (as plain
// tiles, and as the one-layer blended tiles the game draws by default), a planet and a ship standing
// over the planet's middle, as the home system puts the first planet and the star among the town's
// people and the player's start. Pictures with and without the planet and the ship are compared:
// the planet must show over the ground, and the ship over the planet.
#include "core/ResourceSystem.h"
#include "graphics/model/ModelResource.h"
#include "graphics/render/ShaderSystem.h"
#include "tests/support/AppHarness.h"
#include "tests/support/GoldenImage.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace testing_support;

namespace
{
// The share of the pixels in the square of side 2 * half around (x, y) (window pixels, from the
// bottom-left) whose colour differs between the two pictures.
double changedShare(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int width, int x, int y,
                    int half)
{
    int changed = 0;
    int all = 0;
    for (int row = y - half; row < y + half; ++row)
        for (int column = x - half; column < x + half; ++column)
        {
            const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) * 3;
            int distance = 0;
            for (int c = 0; c < 3; ++c)
                distance += std::abs(before[at + c] - after[at + c]);
            changed += distance > 30 ? 1 : 0;
            ++all;
        }
    return all ? static_cast<double>(changed) / all : 0.0;
}
}

TEST(RealWindowStarSystemTest, TheShipShowsOverThePlanetAndThePlanetOverTheGround)
{
    testing_support::AppHarness app;
    SceneReadingGraphics* graphics = startSceneReading(app);
    ASSERT_NE(graphics, nullptr);

    // The ground as a star system's level asks for it (the ground's load parameter).
    ResourceHandle ground;
    assignShader("Levels/Textures/spaceDeep", ground, ShaderKindVertexColored);
    TileBlend blended;
    requestBlendedTileShader({ground}, blended.shader);
    for (std::vector<uint8_t>& corner : blended.layers)
        corner = {255};
    blended.ready = true;
    ResourceHandle planet;
    ResourceHandle ship;
    g_resourceSystem->request("Models/Celestial/planet.mdl", planet);
    g_resourceSystem->request("Models/Ships/tolvScout.mdl", ship);
    auto ready = [&] {
        return isTextureUploaded(ground) && isTextureUploaded(blended.shader) && isModelReady(planet) &&
               isModelReady(ship);
    };
    app.runFramesUntil(ready);
    ASSERT_TRUE(ready());

    // The view's centre is (100, 100); the planet's middle and the ship stand there, at heights 0.
    auto model = [](ResourceHandle& handle, float scale) {
        const auto* loaded = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(handle));
        ModelDrawRequest request;
        request.model = &handle;
        request.animationIndex = loaded->pickAnimation("idle");
        request.position = {0, 100.0f, 100.0f, 0.0f, false};
        request.rotation = Matrix3::fromYaw(30.0f);
        request.scale = scale;
        return request;
    };
    bool blendedGround = false;
    auto picture = [&](bool withPlanet, bool withShip) {
        graphics->drawScene = [&, withPlanet, withShip] {
            graphics->beginScene();
            if (withShip)
                graphics->addModel(model(ship, 0.25f), false);
            if (withPlanet)
                graphics->addModel(model(planet, 0.3f), false);
            for (int row = 0; row < 12; ++row)
                for (int column = 0; column < 12; ++column)
                {
                    const Vector3 low{52.0f + static_cast<float>(column) * 8.0f, 52.0f + static_cast<float>(row) * 8.0f,
                                      0.0f};
                    if (blendedGround)
                        graphics->addBlendedTile(low, low + Vector3{8.0f, 8.0f, 0.0f}, &blended, false);
                    else
                        graphics->addTiles(low, low + Vector3{8.0f, 8.0f, 0.0f}, false, false, {}, 0.0f, ground);
                }
            graphics->drawSurfaceList(true);
        };
        app.runFrames(2);
        graphics->drawScene = nullptr;
        return graphics->pixels;
    };
    app.execute("r_bloom 0");
    for (const bool blending : {false, true})
    {
        SCOPED_TRACE(blending ? "blended ground" : "plain ground");
        blendedGround = blending;
        const std::vector<uint8_t> bare = picture(false, false);
        const std::vector<uint8_t> withPlanet = picture(true, false);
        const std::vector<uint8_t> both = picture(true, true);
        const int width = graphics->width;
        const int cx = width / 2;
        const int cy = graphics->height / 2;
        ASSERT_EQ(bare.size(), both.size());

        // The planet (radius 9 units, 4 pixels a unit) lies below the plane, so on the screen its
        // disc is lowered: a square of it under the centre, clear of the ship, shows it over the
        // ground.
        EXPECT_GT(changedShare(bare, withPlanet, width, cx, cy - 30, 8), 0.9) << "the planet is hidden by the ground";
        // The ship (7 units long at the scale 0.25) at the centre, over the planet's middle.
        EXPECT_GT(changedShare(withPlanet, both, width, cx, cy + 4, 4), 0.5) << "the ship is hidden by the planet";
    }
    EXPECT_TRUE(app.problemLines().empty());
    ground.release();
    blended.shader.release();
    planet.release();
    ship.release();
    app.quit();
}

// A star system has no sun: its bodies are seen in their own colours, not in the light around
// them, or a planet on the system's dark ground would be as dark as the ground. The default view
// (seen from the camera's side, no light at all) of the ground with a planet, then with a star, at
// their bundled sizes: the body's disc, lowered on the screen as its body lies below the plane,
// differs from the bare ground and is bright.
TEST(RealWindowStarSystemTest, ThePlanetAndTheStarShowInTheDarkOfTheirSystem)
{
    testing_support::AppHarness app;
    SceneReadingGraphics* graphics = startSceneReading(app);
    ASSERT_NE(graphics, nullptr);
    ResourceHandle ground;
    assignShader("Levels/Textures/spaceDeep", ground, ShaderKindVertexColored);
    ResourceHandle planet;
    ResourceHandle star;
    g_resourceSystem->request("Models/Celestial/planet.mdl", planet);
    g_resourceSystem->request("Models/Celestial/star.mdl", star);
    auto ready = [&] { return isTextureUploaded(ground) && isModelReady(planet) && isModelReady(star); };
    app.runFramesUntil(ready);
    ASSERT_TRUE(ready());

    // The view's scale 0.25 shows 2 pixels a unit in the 320 x 240 window.
    const float pixelsPerUnit = 2.0f;
    auto picture = [&](ResourceHandle* body, float scale) {
        graphics->drawScene = [&, body, scale] {
            g_gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            const WorldPosition3D target{0, 64.0f, 64.0f, 0.0f, false};
            const WorldPosition3D eye{0, 564.0f, -436.0f, 707.1068f, false};
            graphics->setModelView(eye, target, 0.25f, true);
            graphics->beginSurfaceFrame();
            if (body)
            {
                const auto* loaded = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(*body));
                ModelDrawRequest request;
                request.model = body;
                request.animationIndex = loaded->pickAnimation("idle");
                request.position = {0, 64.0f, 64.0f, 0.0f, false};
                request.scale = scale;
                graphics->addModel(request, false);
            }
            for (int row = 0; row < 32; ++row)
                for (int column = 0; column < 32; ++column)
                {
                    const Vector3 low{32.0f + static_cast<float>(column) * 2.0f,
                                      32.0f + static_cast<float>(row) * 2.0f, 0.0f};
                    graphics->addTiles(low, low + Vector3{2.0f, 2.0f, 0.0f}, false, false, {}, 0.0f, ground);
                }
            graphics->drawSurfaceList(true);
        };
        app.runFrames(2);
        graphics->drawScene = nullptr;
        return graphics->pixels;
    };
    app.execute("r_bloom 0");
    const std::vector<uint8_t> bare = picture(nullptr, 0.0f);
    struct Body
    {
        const char* name;
        ResourceHandle* model;
        float scale;
    };
    for (const Body& body : {Body{"planet", &planet, 0.35f}, Body{"star", &star, 0.7f}})
    {
        SCOPED_TRACE(body.name);
        const auto* loaded = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(*body.model));
        float radius = 0.0f;
        Vector3 low;
        Vector3 high;
        ASSERT_TRUE(loaded->getAnimationBounds(loaded->pickAnimation("idle"), 0.0f, radius, low, high));
        const std::vector<uint8_t> shown = picture(body.model, body.scale);
        ASSERT_EQ(bare.size(), shown.size());
        // The camera looks down at 45 degrees: a point d units below the plane shows d / sqrt(2)
        // units lower.
        const float depth = -(low.z + high.z) * 0.5f * body.scale;
        const int width = graphics->width;
        const int cx = width / 2;
        const int cy = graphics->height / 2 - static_cast<int>(depth * 0.7071f * pixelsPerUnit);
        EXPECT_GT(changedShare(bare, shown, width, cx, cy, 4), 0.9) << "the body does not show on the ground";
        double brightness = 0.0;
        for (int row = cy - 4; row < cy + 4; ++row)
            for (int column = cx - 4; column < cx + 4; ++column)
            {
                const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) * 3;
                brightness += shown[at] + shown[at + 1] + shown[at + 2];
            }
        EXPECT_GT(brightness / 64.0, 150.0) << "the body is dark";
    }
    EXPECT_TRUE(app.problemLines().empty());
    ground.release();
    planet.release();
    star.release();
    app.quit();
}
