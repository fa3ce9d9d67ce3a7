/*
 * Draws a test's scene in the running program, reads the frame back and compares it with a stored
 * image. startSceneReading puts the reading renderer in place and starts the program; the test
 * then sets drawScene, and the next beforeSwap draws and copies the frame. The readiness checks
 * tell when textures and models can be drawn. compareWithGolden works on the mean colour of each
 * region, so small differences between single pixels do not fail a test.
 */
#include "tests/support/GoldenImage.h"

#include "app/SystemCreation.h"
#include "core/ResourceSystem.h"
#include "graphics/model/ModelResource.h"
#include "graphics/model/Skin.h"
#include "graphics/render/LightingSystem.h"
#include "graphics/render/TextureResource.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/TgaReader.h"
#include "graphics/render/TgaWriter.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace testing_support
{
namespace
{
constexpr int tolerance = 10; // per channel, on a region's mean
}

void SceneReadingGraphics::beforeSwap()
{
    // Without a scene the frame passes untouched, and pixels keeps the copy from the last scene
    // drawn.
    if (!drawScene)
        return;
    drawScene();
    width = getScreenWidth();
    height = getScreenHeight();
    pixels.assign(static_cast<size_t>(width * height * 3), 0);
    // GL pads rows to 4 bytes by default: a row 321 pixels wide takes 963 bytes but would be
    // stored as 964, running past the end of the buffer.
    g_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g_gl.ReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

void SceneReadingGraphics::beginScene()
{
    g_gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const WorldPosition3D target{0, 100.0f, 100.0f, 0.0f, false};
    // From the target the eye is offset by 500, -500 and 707.1068. The first two make 707.1068
    // together, equal to the third, so the view is tilted 45 degrees from a distance of 1000.
    const WorldPosition3D eye{0, 600.0f, -400.0f, 707.1068f, false};
    setModelView(eye, target, 0.125f, true);
    if (g_lightingSystem)
        g_lightingSystem->addLight(target, {1.0f, 1.0f, 1.0f}, 0.0f, LightType::Sun, true);
    beginSurfaceFrame();
}

SceneReadingGraphics* startSceneReading(AppHarness& app)
{
    // Must be registered before start(), which creates the systems and keeps a renderer the test
    // chose.
    overrideSystemRole("graphics", [] {
        auto* made = new SceneReadingGraphics();
        delete g_graphicsSystem;
        g_graphicsSystem = made;
    });
    app.writeUserFile("user.cfg",
                      "monitorSync \"0\"\nr_width \"320\"\nr_height \"240\"\nfilteringQuality \"0\"\n");
    // Null when the start fails or another renderer is in place. The pointer is valid only until
    // the harness quits.
    return app.start() ? dynamic_cast<SceneReadingGraphics*>(g_graphicsSystem) : nullptr;
}

bool isTextureUploaded(const ResourceHandle& shader)
{
    // The loaded check comes first, so a shader still waiting for the loader counts as not
    // uploaded and the test can ask again in a later frame.
    const TextureResource* texture =
        g_resourceSystem->isLoaded(shader.index()) ? g_graphicsSystem->getShaderTexture(shader) : nullptr;
    return texture && texture->glName > 0;
}

bool isModelReady(const ResourceHandle& model)
{
    const auto* loaded =
        g_resourceSystem->isLoaded(model.index()) ? dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(model)) : nullptr;
    if (!loaded || !loaded->getSkin())
        return false;
    // One missing texture holds the whole model back; a skin without entries counts as ready.
    for (const SkinEntry& entry : loaded->getSkin()->getEntries())
        if (!isTextureUploaded(entry.shader))
            return false;
    return true;
}

RegionMeans regionMeans(const std::vector<uint8_t>& pixels, int width, int height)
{
    RegionMeans means{};
    std::array<std::array<int, goldenColumns>, goldenRows> counts{};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Integer division keeps the index below goldenRows, since y is below height, and
            // spreads any remainder over the regions.
            const int row = y * goldenRows / height;
            const int column = x * goldenColumns / width;
            const uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 3)];
            for (int c = 0; c < 3; ++c)
                means[row][column][c] += p[c];
            ++counts[row][column];
        }
    // An image smaller than the grid leaves some regions without pixels; dividing by at least 1
    // keeps their mean at 0.
    for (int row = 0; row < goldenRows; ++row)
        for (int column = 0; column < goldenColumns; ++column)
            for (int c = 0; c < 3; ++c)
                means[row][column][c] /= std::max(counts[row][column], 1);
    return means;
}

// A sum over all regions and channels, not an average: an entirely black frame gives 0.
double brightness(const RegionMeans& means)
{
    double sum = 0.0;
    for (const auto& row : means)
        for (const auto& region : row)
            sum += region[0] + region[1] + region[2];
    return sum;
}

void compareWithGolden(const std::string& name, const SceneReadingGraphics& graphics)
{
    const std::string path = std::string(TE_FIXTURE_DIR) + "/images/" + name + ".tga";
    // With TE_WRITE_GOLDEN set to 1 the frame replaces the stored image and nothing is compared.
    if (const char* write = std::getenv("TE_WRITE_GOLDEN"); write && std::string(write) == "1")
    {
        std::ofstream(path, std::ios::binary) << encodeTga(graphics.height, 3, graphics.pixels.data(), graphics.width);
        return;
    }
    TgaImage golden;
    ASSERT_TRUE(golden.load(path)) << path;
    // The sizes must match before the copy below, which takes its length from the frame's pixels.
    // A failed ASSERT leaves only this function, so the calling test runs on.
    ASSERT_EQ(golden.header.width, graphics.width);
    ASSERT_EQ(golden.header.height, graphics.height);
    std::vector<uint8_t> goldenPixels(golden.pixels(), golden.pixels() + graphics.pixels.size());
    swapRedBlue(goldenPixels.data(), goldenPixels.size() / 3, 3);
    const RegionMeans expected = regionMeans(goldenPixels, graphics.width, graphics.height);
    const RegionMeans actual = regionMeans(graphics.pixels, graphics.width, graphics.height);
    // EXPECT lets the loop continue, so one run reports each region that is off. Against a stored
    // mean of 110, 118 passes and 121 fails.
    for (int row = 0; row < goldenRows; ++row)
        for (int column = 0; column < goldenColumns; ++column)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(actual[row][column][c], expected[row][column][c], tolerance)
                    << name << " region (" << column << ", " << row << ") channel " << c;
}
}
