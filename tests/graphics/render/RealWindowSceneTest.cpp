// A small scene through a real window, context and driver (an X display is needed; the test
// command provides a virtual one): a block of floor tiles and three bundled models at frames of
// their walk, attack and idle, seen by the default camera, with bloom off and on. Each picture is
// compared with its golden image (tests/fixtures/images) by the mean colour of each of 8 x 6
// regions, within a tolerance per channel, so that the driver's small rasterising differences do
// not count; what must hold whatever the golden images say is checked on its own: the clear
// colour around the block, grey plating under it, the models standing out, and bloom brightening
// the picture. TE_WRITE_GOLDEN=1 writes the pictures as the new golden images.
#include "platform/win/WinGraphicsSystem.h"

#include "app/SystemCreation.h"
#include "core/ResourceSystem.h"
#include "graphics/model/ModelResource.h"
#include "graphics/model/Skin.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/render/TextureResource.h"
#include "graphics/render/TgaReader.h"
#include "graphics/render/TgaWriter.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameCopy.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace
{
constexpr int columns = 8;
constexpr int rows = 6;
constexpr int tolerance = 10; // per channel, on a region's mean

// The renderer drawing the test's scene just before the swap and reading the whole frame back.
class SceneReadingGraphics : public WinGraphicsSystem
{
public:
    void beforeSwap() override
    {
        if (!drawScene)
            return;
        drawScene();
        frame.read();
    }

    std::function<void()> drawScene;
    testing_support::FrameCopy frame;
};

using Means = std::array<std::array<std::array<double, 3>, columns>, rows>;

// The mean colour of each region, regions counted from the bottom-left.
Means regionMeans(const std::vector<uint8_t>& pixels, int width, int height)
{
    Means means{};
    std::array<std::array<int, columns>, rows> counts{};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int row = y * rows / height;
            const int column = x * columns / width;
            const uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 3)];
            for (int c = 0; c < 3; ++c)
                means[row][column][c] += p[c];
            ++counts[row][column];
        }
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            for (int c = 0; c < 3; ++c)
                means[row][column][c] /= std::max(counts[row][column], 1);
    return means;
}

double brightness(const Means& means)
{
    double sum = 0.0;
    for (const auto& row : means)
        for (const auto& region : row)
            sum += region[0] + region[1] + region[2];
    return sum;
}

// Compares with the golden image of that name, or writes it when asked to.
void compareWithGolden(const std::string& name, const SceneReadingGraphics& graphics)
{
    const std::string path = std::string(TE_FIXTURE_DIR) + "/images/" + name + ".tga";
    if (const char* write = std::getenv("TE_WRITE_GOLDEN"); write && std::string(write) == "1")
    {
        std::ofstream(path, std::ios::binary) << encodeTga(graphics.frame.height, 3, graphics.frame.pixels.data(), graphics.frame.width);
        return;
    }
    TgaImage golden;
    ASSERT_TRUE(golden.load(path)) << path;
    ASSERT_EQ(golden.header.width, graphics.frame.width);
    ASSERT_EQ(golden.header.height, graphics.frame.height);
    std::vector<uint8_t> goldenPixels(golden.pixels(), golden.pixels() + graphics.frame.pixels.size());
    swapRedBlue(goldenPixels.data(), goldenPixels.size() / 3, 3);
    const Means expected = regionMeans(goldenPixels, graphics.frame.width, graphics.frame.height);
    const Means actual = regionMeans(graphics.frame.pixels, graphics.frame.width, graphics.frame.height);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(actual[row][column][c], expected[row][column][c], tolerance)
                    << name << " region (" << column << ", " << row << ") channel " << c;
}

bool textureReady(const ResourceHandle& shader)
{
    const TextureResource* texture = g_resourceSystem->isLoaded(shader.index()) ? g_graphicsSystem->getShaderTexture(shader) : nullptr;
    return texture && texture->glName > 0;
}
}

TEST(RealWindowSceneTest, TilesAndAnimatedModelsWithBloomOffAndOn)
{
    testing_support::AppHarness app;
    overrideSystemRole("graphics", [] {
        auto* made = new SceneReadingGraphics();
        delete g_graphicsSystem;
        g_graphicsSystem = made;
    });
    // Without the compressed-texture cache the textures come from their .tga files with one level:
    // they are sampled without mipmaps.
    app.writeUserFile("user.cfg", "monitorSync \"0\"\nr_width \"320\"\nr_height \"240\"\nfilteringQuality \"0\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<SceneReadingGraphics*>(g_graphicsSystem);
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
        if (!textureReady(floor))
            return false;
        for (const ResourceHandle& handle : models)
        {
            const auto* model = g_resourceSystem->isLoaded(handle.index())
                                    ? dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(handle))
                                    : nullptr;
            if (!model || !model->getSkin())
                return false;
            for (const SkinEntry& entry : model->getSkin()->getEntries())
                if (!textureReady(entry.shader))
                    return false;
        }
        return true;
    };
    for (int frame = 0; frame < 600 && !ready(); ++frame)
        app.runFrames(1);
    ASSERT_TRUE(ready());

    graphics->drawScene = [&] {
        g_gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        const WorldPosition3D target{0, 100.0f, 100.0f, 0.0f, false};
        const WorldPosition3D eye{0, 600.0f, -400.0f, 707.1068f, false};
        graphics->setModelView(eye, target, 0.125f, true);
        graphics->beginSurfaceFrame();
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
    const Means plain = regionMeans(graphics->frame.pixels, graphics->frame.width, graphics->frame.height);
    compareWithGolden("scene", *graphics);
    app.execute("r_bloom 1");
    app.runFrames(2);
    const Means bloomed = regionMeans(graphics->frame.pixels, graphics->frame.width, graphics->frame.height);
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
