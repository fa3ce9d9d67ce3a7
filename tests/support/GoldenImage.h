// Pictures of a real window (an X display is needed; the test command provides a virtual one)
// compared with golden images (tests/fixtures/images) by the mean colour of each of 8 x 6 regions,
// within a tolerance per channel, so that the driver's small rasterising differences do not count.
// TE_WRITE_GOLDEN=1 writes the pictures as the new golden images. Main thread, inside the harness.
#pragma once

#include "platform/win/WinGraphicsSystem.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support
{
// The renderer of the game's window, drawing the test's scene just before the swap and reading
// the whole frame back. startSceneReading makes it the program's renderer and starts the program.
class SceneReadingGraphics : public WinGraphicsSystem
{
public:
    void beforeSwap() override;

    // Clears to black, looks at (100, 100) of zone 0 from the default camera's side at the scale
    // 0.125, lights the scene with a white sun (as the client game does every step) and empties
    // the frame's surfaces: where every picture's own drawing starts.
    void beginScene();

    std::function<void()> drawScene;
    std::vector<uint8_t> pixels; // RGB, bottom row first
    int width = 0;
    int height = 0;
};
class AppHarness;
// Starts the harness's program with this renderer in a 320 x 240 window, without monitor sync or
// texture filtering (textures from their .tga files with one level, sampled without mipmaps);
// null when the program did not start.
SceneReadingGraphics* startSceneReading(AppHarness& app);
// The first texture of a loaded shader has its GL name: the picture can show it. A model is ready
// once it is loaded with its skin and every texture of the skin is.
bool isTextureUploaded(const ResourceHandle& shader);
bool isModelReady(const ResourceHandle& model);

constexpr int goldenColumns = 8;
constexpr int goldenRows = 6;
// The mean colour of each region, regions counted from the bottom-left.
using RegionMeans = std::array<std::array<std::array<double, 3>, goldenColumns>, goldenRows>;
RegionMeans regionMeans(const std::vector<uint8_t>& pixels, int width, int height);
// The sum of every region's channels.
double brightness(const RegionMeans& means);
// Compares the last picture with the golden image of that name (10 per channel on a region's
// mean), or writes it when asked to.
void compareWithGolden(const std::string& name, const SceneReadingGraphics& graphics);
}
