// The game's own drawing through a real window, context and driver (an X display is needed; the
// test command provides a virtual one): the fps line in the bundled Default font, textures the
// loader thread makes while frames run, drawn with their alpha or as the red cross, and a bundled
// texture drawn through its mipmaps in its own colours from each kind of file.
#include "platform/win/WinGraphicsSystem.h"

#include "client/game/GameClient.h"
#include "core/ResourceSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/render/TextureResource.h"
#include "graphics/render/TgaReader.h"
#include "graphics/render/TgaWriter.h"
#include "tests/support/AppHarness.h"
#include "tests/support/NeutralGraphics.h"
#include "ui/framework/UISystem.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

namespace
{
// The game's renderer, drawing what the test asks just before the swap and reading a rectangle
// of the frame back.
class ReadingGraphics : public WinGraphicsSystem
{
public:
    void beforeSwap() override
    {
        if (drawBeforeRead)
            drawBeforeRead();
        const int width = getScreenWidth();
        const int height = getScreenHeight();
        // The virtual rectangle in pixels, rows counted from the bottom as GL reads them.
        const int x0 = static_cast<int>(readArea[0] * static_cast<float>(width) / 640.0f);
        const int x1 = static_cast<int>(readArea[2] * static_cast<float>(width) / 640.0f);
        const int y0 = height - static_cast<int>(readArea[3] * static_cast<float>(height) / 480.0f);
        const int y1 = height - static_cast<int>(readArea[1] * static_cast<float>(height) / 480.0f);
        readWidth = std::max(1, x1 - x0);
        readHeight = std::max(1, y1 - y0);
        pixels.assign(static_cast<size_t>(readWidth * readHeight * 3), 0);
        g_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        g_gl.ReadPixels(x0, y0, readWidth, readHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }
    // The pixel at a fraction of the read rectangle (from its bottom-left corner).
    std::array<int, 3> pixelAt(float fx, float fy) const
    {
        const int x = std::min(readWidth - 1, static_cast<int>(fx * static_cast<float>(readWidth)));
        const int y = std::min(readHeight - 1, static_cast<int>(fy * static_cast<float>(readHeight)));
        const uint8_t* p = &pixels[static_cast<size_t>((y * readWidth + x) * 3)];
        return {p[0], p[1], p[2]};
    }

    float readArea[4] = {0, 0, 640, 480}; // virtual left, top, right, bottom
    std::function<void()> drawBeforeRead;
    std::vector<uint8_t> pixels;
    int readWidth = 0;
    int readHeight = 0;
};

ReadingGraphics* startReadingGame(testing_support::AppHarness& app, const std::string& userConfig)
{
    testing_support::useGraphics<ReadingGraphics>();
    app.writeUserFile("user.cfg", userConfig);
    if (!app.start())
        return nullptr;
    return dynamic_cast<ReadingGraphics*>(g_graphicsSystem);
}
}

// With fps on, the overlay's rectangle at (10, 10) holds the glyphs of its "%.1f fps" line: some
// pixels differ from the clear colour, and the screen below the line keeps it.
TEST(RealWindowDrawingTest, FpsLineShowsItsGlyphs)
{
    testing_support::AppHarness app;
    ReadingGraphics* graphics = startReadingGame(app, "fps \"1\"\nmonitorSync \"0\"\n");
    ASSERT_NE(graphics, nullptr);
    graphics->readArea[0] = 10;
    graphics->readArea[1] = 10;
    graphics->readArea[2] = 100;
    graphics->readArea[3] = 30;
    // The font and its page load on the loader thread while the first frames run.
    size_t lit = 0;
    app.runFramesUntil([&] {
        for (size_t i = 0; i < graphics->pixels.size(); ++i)
            lit += graphics->pixels[i] != 0 ? 1 : 0;
        return lit != 0;
    });
    EXPECT_GT(lit, 20u);
    EXPECT_TRUE(std::regex_match(graphics->getFpsText(), std::regex("[0-9]+\\.[0-9] fps")))
        << graphics->getFpsText();

    graphics->readArea[1] = 200;
    graphics->readArea[3] = 400;
    app.runFrames(1);
    EXPECT_TRUE(std::all_of(graphics->pixels.begin(), graphics->pixels.end(), [](uint8_t p) { return p == 0; }));
    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}

// A 32-bit .tga made by the loader thread while frames run draws blended by its alpha; a missing
// one is reported and draws as the white square with the red cross.
TEST(RealWindowDrawingTest, LoadedTexturesDrawWithTheirAlpha)
{
    testing_support::AppHarness app;
    // Half-transparent red, 2 x 2.
    const uint8_t halfRed[16] = {255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128};
    const std::string folder = app.baseDir() + "/Assets/Textures/Test";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/halfRed.tga", std::ios::binary) << encodeTga(2, 4, halfRed, 2);
    ReadingGraphics* graphics = startReadingGame(app, "monitorSync \"0\"\n");
    ASSERT_NE(graphics, nullptr);

    ResourceHandle halfRedShader;
    ResourceHandle missingShader;
    assignShader("Textures/Test/halfRed", halfRedShader, ShaderKindInterface);
    assignShader("Textures/Test/missing", missingShader, ShaderKindInterface);
    const ResourceHandle* drawn = &halfRedShader;
    graphics->drawBeforeRead = [&] {
        g_gl.ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        g_gl.Clear(GL_COLOR_BUFFER_BIT);
        graphics->drawImage(*drawn, 0, 0, 640, 480, {1, 1, 1}, 1.0f);
    };
    auto loaded = [](const ResourceHandle& shader) {
        return g_resourceSystem->isLoaded(shader.index()) && g_graphicsSystem->getShaderTexture(shader) &&
               g_graphicsSystem->getShaderTexture(shader)->glName > 0;
    };
    app.runFramesUntil([&] { return loaded(halfRedShader) && loaded(missingShader); });
    app.runFrames(1);
    const std::array<int, 3> blended = graphics->pixelAt(0.5f, 0.5f);
    EXPECT_NEAR(blended[0], 128, 2);
    EXPECT_EQ(blended[1], 0);
    EXPECT_NEAR(blended[2], 127, 2);

    // The cross: texel (4, 4) lies on a diagonal, texel (8, 4) does not (sampled near their
    // centres, so a little of the neighbours blends in).
    drawn = &missingShader;
    app.runFrames(1);
    const std::array<int, 3> onCross = graphics->pixelAt(4.5f / 16.0f, 4.5f / 16.0f);
    const std::array<int, 3> offCross = graphics->pixelAt(8.5f / 16.0f, 4.5f / 16.0f);
    EXPECT_GE(onCross[0], 250);
    EXPECT_LE(onCross[1], 12);
    EXPECT_LE(onCross[2], 12);
    for (int channel : offCross)
        EXPECT_GE(channel, 243);
    const std::vector<std::string> problems = app.problemLines();
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& line) {
        return line.find("Couldn't find Textures/Test/missing.ctx") != std::string::npos;
    }));
    graphics->drawBeforeRead = nullptr;
    halfRedShader.release();
    missingShader.release();
    app.quit();
}

// A bundled floor tile drawn by a mipmapped shader shows its own colours whichever file it comes
// from: its .tga (one level: no cache built), its .rtx or its .ctx (whole chains). A texture short
// of levels under a mipmap filter would draw white. Drawn shrunk (64 texels onto 16 pixels, where
// the mipmaps are sampled) and enlarged; the mean colour of the drawn pixels is the texture's.
TEST(RealWindowDrawingTest, BundledTexturesDrawTheirColoursFromEachFileKind)
{
    const std::string tile = "Levels/Textures/deckPlating";
    TgaImage image;
    ASSERT_TRUE(image.load(std::string(TE_SOURCE_DIR) + "/Assets/" + tile + ".tga"));
    ASSERT_EQ(image.header.bytesPerPixel(), 3);
    const size_t count = static_cast<size_t>(image.header.width) * image.header.height;
    double mean[3] = {0, 0, 0};
    for (size_t i = 0; i < count; ++i)
        for (int channel = 0; channel < 3; ++channel)
            mean[channel] += image.pixels()[i * 3 + 2 - channel]; // the file holds B, G, R
    for (double& channel : mean)
        channel /= static_cast<double>(count);

    const struct
    {
        std::string kind; // of the file the texture is read from
        const char* config;
    } cases[] = {
        {"tga", "compressedTextures \"0\"\nautoBuildTextures \"0\"\n"},
        {"rtx", "compressedTextures \"0\"\n"},
        {"ctx", "compressedTextures \"1\"\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        testing_support::AppHarness app;
        ReadingGraphics* graphics =
            startReadingGame(app, std::string("monitorSync \"0\"\nfilteringQuality \"2\"\n") + c.config);
        ASSERT_NE(graphics, nullptr);
        const std::string cache = app.baseDir() + "/Assets/" + tile;
        EXPECT_EQ(std::filesystem::exists(cache + ".rtx"), c.kind == "rtx");
        EXPECT_EQ(std::filesystem::exists(cache + ".ctx"), c.kind == "ctx");
        ResourceHandle shader;
        assignShader(tile, shader, ShaderKindPlain);
        float rect[4] = {100, 100, 116, 116};
        graphics->drawBeforeRead = [&] {
            g_gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            g_gl.Clear(GL_COLOR_BUFFER_BIT);
            graphics->drawImage(shader, rect[0], rect[1], rect[2], rect[3], {1, 1, 1}, 1.0f);
        };
        for (int frame = 0; frame < 300; ++frame)
        {
            app.runFrames(1);
            const TextureResource* texture = g_graphicsSystem->getShaderTexture(shader);
            if (g_resourceSystem->isLoaded(shader.index()) && texture && texture->glName > 0)
                break;
        }
        for (const float side : {16.0f, 256.0f})
        {
            rect[2] = rect[0] + side;
            rect[3] = rect[1] + side;
            std::copy(rect, rect + 4, graphics->readArea);
            app.runFrames(1);
            double drawn[3] = {0, 0, 0};
            const size_t pixels = graphics->pixels.size() / 3;
            for (size_t i = 0; i < pixels; ++i)
                for (int channel = 0; channel < 3; ++channel)
                    drawn[channel] += graphics->pixels[i * 3 + static_cast<size_t>(channel)];
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(drawn[channel] / static_cast<double>(pixels), mean[channel], 8.0)
                    << "side " << side << ", channel " << channel;
        }
        graphics->drawBeforeRead = nullptr;
        shader.release();
        app.quit();
    }
}

// The text events as the frame draws them over a game: a centre text on its dark box (darker
// than the screen, its glyphs brighter) and the message log's box, half dark, behind its lines.
TEST(RealWindowDrawingTest, TextEventsDrawOnTheirBoxes)
{
    testing_support::AppHarness app;
    ReadingGraphics* graphics = startReadingGame(app, "monitorSync \"0\"\n");
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(g_gameClient, nullptr);
    g_uiSystem->closeAllMenus();
    graphics->addCenterText("Screenshot saved");
    for (const char* line : {"The frigate hails you.", "Cargo pod recovered."})
        graphics->addTextEvent(line, 12.0f, 300.0f, 30.0f, TextEventKind::Log, false, true);
    // Only the text events, over a grey screen, as if a game were shown.
    graphics->drawBeforeRead = [&] {
        g_gl.ClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        g_gl.Clear(GL_COLOR_BUFFER_BIT);
        const bool running = g_gameClient->gameRunning;
        const bool opening = g_gameClient->openingScreen;
        g_gameClient->gameRunning = true;
        g_gameClient->openingScreen = false;
        graphics->drawTextEvents(true);
        graphics->drawTextEvents(false);
        g_gameClient->gameRunning = running;
        g_gameClient->openingScreen = opening;
    };
    // The centre text's box: the bundled CenterTextPosition is (320, 160).
    const TextEvent* centre = graphics->findTextEvent(TextEventKind::Center);
    ASSERT_NE(centre, nullptr);
    auto count = [&](auto test) {
        size_t n = 0;
        for (size_t i = 0; i + 2 < graphics->pixels.size(); i += 3)
            n += test(graphics->pixels[i], graphics->pixels[i + 1], graphics->pixels[i + 2]) ? 1 : 0;
        return n;
    };
    // The fonts load on the loader thread while the first frames run; the centre text is placed
    // again once its font measures it.
    for (int frame = 0; frame < 300; ++frame)
    {
        graphics->addCenterText("Screenshot saved");
        app.runFrames(1);
        if (centre->x < 310.0f)
            break;
    }
    ASSERT_LT(centre->x, 310.0f);
    graphics->readArea[0] = centre->x + 1.0f;
    graphics->readArea[1] = centre->y + 1.0f;
    graphics->readArea[2] = 640.0f - centre->x - 1.0f;
    graphics->readArea[3] = 2.0f * 160.0f - centre->y - 1.0f;
    // Grey 128 under black at three quarters: about 32; the glyphs are white. The glyphs' texture
    // may still be on its way from the loader thread on a busy machine: a few more frames.
    size_t boxPixels = 0;
    size_t dark = 0;
    size_t bright = 0;
    for (int frame = 0; frame < 300 && bright <= 10u; ++frame)
    {
        graphics->addCenterText("Screenshot saved");
        app.runFrames(1);
        boxPixels = graphics->pixels.size() / 3;
        dark = count([](int r, int g, int b) { return r < 48 && g < 48 && b < 48; });
        bright = count([](int r, int g, int b) { return r > 160 && g > 160 && b > 160; });
    }
    EXPECT_GT(dark, boxPixels / 3);
    EXPECT_GT(bright, 10u);

    // The log's box: its bottom a line under the log's position (12, 300), 2 to the left; grey
    // 128 under black at half the text alpha: about 64, and its lines white.
    graphics->readArea[0] = 12.0f;
    graphics->readArea[1] = 290.0f;
    graphics->readArea[2] = 60.0f;
    graphics->readArea[3] = 305.0f;
    app.runFrames(1);
    const size_t logPixels = graphics->pixels.size() / 3;
    EXPECT_GT(count([](int r, int g, int b) { return r > 50 && r < 80 && g > 50 && g < 80 && b > 50 && b < 80; }),
              logPixels / 3);
    EXPECT_GT(count([](int r, int g, int b) { return r > 160 && g > 160 && b > 160; }), 10u);
    // Outside the boxes the screen keeps its grey.
    graphics->readArea[0] = 400.0f;
    graphics->readArea[1] = 300.0f;
    graphics->readArea[2] = 500.0f;
    graphics->readArea[3] = 380.0f;
    app.runFrames(1);
    EXPECT_EQ(count([](int r, int, int) { return r < 120 || r > 136; }), 0u);
    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}
