// The bundled effects through a real window: a burst of the explosion, the repair beacon's beam and
// a turret's swipe over a drone, advanced by hand from a seeded random stream and compared with
// the golden image (tests/support/GoldenImage.h). Whatever the golden image says, the effects must
// brighten the picture, the beam must show green across the scene, and the corners stay dark.
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "graphics/effects/BeamDefinition.h"
#include "graphics/effects/EffectDefinition.h"
#include "graphics/effects/EffectSystem.h"
#include "graphics/effects/SwipeDefinition.h"
#include "graphics/model/ModelResource.h"
#include "tests/graphics/effects/EffectFixture.h"
#include "tests/support/AppHarness.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

TEST(RealWindowEffectsTest, ABurstABeamAndASwipeOverAModel)
{
    AppHarness app;
    SceneReadingGraphics* graphics = startSceneReading(app);
    ASSERT_NE(graphics, nullptr);

    ResourceHandle model;
    g_resourceSystem->request("Models/Ships/drone.mdl", model);
    const char* const files[] = {"Effects/explosion.eff", "Effects/repairBeam.bem", "Effects/weaponSwipe.swp"};
    std::vector<ResourceHandle> handles(std::size(files));
    for (size_t i = 0; i < std::size(files); ++i)
        g_resourceSystem->request(files[i], handles[i]);
    auto ready = [&] {
        for (const ResourceHandle& handle : handles)
            if (!g_resourceSystem->isLoaded(handle.index()))
                return false;
        return isModelReady(model) &&
               isTextureUploaded(dynamic_cast<const EffectDefinition*>(g_resourceSystem->getResource(handles[0]))->shader) &&
               isTextureUploaded(dynamic_cast<const BeamDefinition*>(g_resourceSystem->getResource(handles[1]))->shader) &&
               isTextureUploaded(dynamic_cast<const SwipeDefinition*>(g_resourceSystem->getResource(handles[2]))->shader);
    };
    app.runFramesUntil(ready);
    ASSERT_TRUE(ready());

    // The effects of this test advance only when it says, not with the frames: a system of its own.
    EffectServices* running = g_effectServices;
    EffectSystem effects;
    g_effectServices = running;
    effects_testing::TestEntity drone;
    drone.position = {0, 100.0f, 100.0f, 0.0f, false};
    drone.addTag("hull", 1, {0, 100.0f, 100.0f, 4.0f, false});
    drone.addTag("emitter", 2, {0, 80.0f, 92.0f, 5.0f, false});
    drone.addTag("hilt", 3, {0, 104.0f, 108.0f, 5.0f, false});
    drone.addTag("tip", 4, {0, 116.0f, 108.0f, 5.0f, false});
    g_randomSystem->setState(0, 4242u);
    effects.spawnEffect(&drone, "explosion.eff", "hull", 0.3f);
    effects.startBeam(&drone, "repairBeam.bem", "emitter");
    effects.startSwipe(&drone, "weaponSwipe.swp", "hilt", "tip", "");
    // The blade sweeps a quarter turn about its hilt over six steps.
    for (int step = 1; step <= 6; ++step)
    {
        const float angle = static_cast<float>(step) * 15.0f * 3.14159265f / 180.0f;
        drone.moveTag(4, {0, 104.0f + 12.0f * std::cos(angle), 108.0f + 12.0f * std::sin(angle), 5.0f, false});
        effects.update(0.05f);
    }
    ASSERT_FALSE(effects.getLiveEffects().empty());
    ASSERT_GE(effects.getLiveSwipes()[0]->points.size(), 3u);

    bool withEffects = false;
    graphics->drawScene = [&] {
        graphics->beginScene();
        const auto* ship = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(model));
        ModelDrawRequest request;
        request.model = &model;
        request.animationIndex = ship->pickAnimation("idle");
        request.position = {0, 100.0f, 100.0f, 0.0f, false};
        request.rotation = Matrix3::fromYaw(30.0f);
        request.scale = 0.5f;
        graphics->addModel(request, false);
        if (withEffects)
            effects.addSurfaces();
        graphics->drawSurfaceList(true);
    };
    app.runFrames(2);
    const RegionMeans plain = regionMeans(graphics->pixels, graphics->width, graphics->height);
    withEffects = true;
    app.runFrames(2);
    const RegionMeans lit = regionMeans(graphics->pixels, graphics->width, graphics->height);
    compareWithGolden("effects", *graphics);
    graphics->drawScene = nullptr;

    EXPECT_GT(brightness(lit), brightness(plain) * 1.05);
    // Somewhere the green beam stands out where only black or the grey hull were.
    double greenest = 0.0;
    for (int row = 0; row < goldenRows; ++row)
        for (int column = 0; column < goldenColumns; ++column)
        {
            const auto& before = plain[row][column];
            const auto& after = lit[row][column];
            greenest = std::max(greenest, (after[1] - after[0]) - (before[1] - before[0]));
        }
    EXPECT_GT(greenest, 4.0);
    for (const auto& [column, row] : {std::pair{0, 0}, std::pair{7, 5}, std::pair{0, 5}, std::pair{7, 0}})
        for (int c = 0; c < 3; ++c)
            EXPECT_LT(lit[row][column][c], 4.0) << "region (" << column << ", " << row << ")";
    EXPECT_TRUE(app.problemLines().empty());
    effects.clear();
    model.release();
    handles.clear();
    app.quit();
}
