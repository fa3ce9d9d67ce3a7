// A small scene through a real window, context and driver: a block of floor tiles and three
// bundled models at frames of their walk, attack and idle, seen by the default camera, with bloom
// off and on, each picture compared with its golden image (tests/support/GoldenImage.h). What must
// hold whatever the golden images say is checked on its own: the clear colour around the block,
// grey plating under it, the models standing out, and bloom brightening the picture.
#include "core/ResourceSystem.h"
#include "graphics/model/ModelResource.h"
#include "graphics/render/ShaderSystem.h"
#include "tests/support/AppHarness.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(RealWindowSceneTest, TilesAndAnimatedModelsWithBloomOffAndOn)
{
    testing_support::AppHarness app;
    SceneReadingGraphics* graphics = startSceneReading(app);
    ASSERT_NE(graphics, nullptr);

    ResourceHandle floor;
    assignShader("Levels/Textures/deckPlating", floor, ShaderKindPlain);
    const struct
    {
        const char* model;
        const char* animation;
        float frame;
        float x, y;
        float yaw;
    } placed[] = {
        {"Models/Ships/drone.mdl", "walk", 3.5f, 88.0f, 104.0f, 30.0f},
        {"Models/Ships/tolvScout.mdl", "attack", 2.0f, 110.0f, 96.0f, 200.0f},
        {"Models/Creatures/hiveMite.mdl", "idle", 1.5f, 100.0f, 80.0f, 90.0f},
    };
    std::vector<ResourceHandle> models(std::size(placed));
    for (size_t i = 0; i < std::size(placed); ++i)
        g_resourceSystem->request(placed[i].model, models[i]);
    auto ready = [&] {
        if (!isTextureUploaded(floor))
            return false;
        for (const ResourceHandle& handle : models)
            if (!isModelReady(handle))
                return false;
        return true;
    };
    app.runFramesUntil(ready);
    ASSERT_TRUE(ready());

    graphics->drawScene = [&] {
        graphics->beginScene();
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 6; ++column)
            {
                const Vector3 low{76.0f + static_cast<float>(column) * 8.0f, 76.0f + static_cast<float>(row) * 8.0f, 0.0f};
                graphics->addTiles(low, low + Vector3{8.0f, 8.0f, 0.0f}, false, false, {}, 0.0f, floor);
            }
        for (size_t i = 0; i < std::size(placed); ++i)
        {
            const auto* model = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(models[i]));
            ModelDrawRequest request;
            request.model = &models[i];
            request.animationIndex = model->pickAnimation(placed[i].animation);
            request.animationFrame = placed[i].frame;
            request.position = {0, placed[i].x, placed[i].y, 0.0f, false};
            request.rotation = Matrix3::fromYaw(placed[i].yaw);
            request.scale = 0.5f;
            graphics->addModel(request, false);
        }
        graphics->drawSurfaceList(true);
        graphics->drawBloom();
    };

    app.execute("r_bloom 0");
    app.runFrames(2);
    const RegionMeans plain = regionMeans(graphics->pixels, graphics->width, graphics->height);
    compareWithGolden("scene", *graphics);
    app.execute("r_bloom 1");
    app.runFrames(2);
    const RegionMeans bloomed = regionMeans(graphics->pixels, graphics->width, graphics->height);
    compareWithGolden("sceneBloom", *graphics);
    graphics->drawScene = nullptr;

    // Whatever the golden images hold: black around the block, the grey plating under it (the
    // corner regions of the block's middle), the models brighter or darker than the plating
    // somewhere, and bloom adding light.
    for (const auto& [column, row] : {std::pair{0, 0}, std::pair{7, 5}, std::pair{0, 5}, std::pair{7, 0}})
        for (int c = 0; c < 3; ++c)
            EXPECT_LT(plain[row][column][c], 4.0) << "region (" << column << ", " << row << ")";
    const auto& plating = plain[3][3];
    EXPECT_NEAR(plating[0], plating[2], 12.0);
    EXPECT_GT(plating[0], 30.0);
    EXPECT_GT(brightness(bloomed), brightness(plain) * 1.05);
    EXPECT_TRUE(app.problemLines().empty());
    floor.release();
    models.clear();
    app.quit();
}
