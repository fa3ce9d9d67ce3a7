// The renderer with a real window, context and driver (an X display is needed; the test command
// provides a virtual one).
#include "platform/win/WinGraphicsSystem.h"

#include "core/DebugSystem.h"
#include "core/ResourceSystem.h"
#include "core/SystemInfo.h"
#include "core/UserVarSystem.h"
#include "graphics/render/TextureResource.h"
#include "tests/support/AppHarness.h"
#include "tests/support/NeutralGraphics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdlib>
#include <string>

namespace
{
// The game's renderer, reading the middle pixel of every frame just before the swap.
class ReadingGraphics : public WinGraphicsSystem
{
public:
    void beforeSwap() override
    {
        g_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        g_gl.ReadPixels(getScreenWidth() / 2, getScreenHeight() / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, middle.data());
    }
    std::array<uint8_t, 3> middle{};
};

size_t consoleOccurrences(const std::string& line)
{
    size_t count = 0;
    for (const std::string& each : g_debugSystem->consoleLines())
        count += each == line || each == line + "\n" ? 1 : 0;
    return count;
}

// The pixels of a texture as GL holds them, read on the calling thread through the context lock.
std::vector<uint8_t> texturePixels(int32_t name, int size)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 3));
    g_graphicsSystem->acquireGLContext();
    g_graphicsSystem->bindTexture(name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    g_graphicsSystem->bindTexture(0);
    g_graphicsSystem->releaseGLContext();
    return pixels;
}
}

// The game opens its window, sets GL up once, draws frames with the loader thread uploading
// textures into the same context meanwhile, restarts its video in the process, and quits.
TEST(WinGraphicsSystemTest, RealWindowDrawsSharesItsContextAndRestarts)
{
    testing_support::useGraphics<ReadingGraphics>();
    testing_support::AppHarness app;
    // The menus stay undrawn: the middle pixel shows the clear colour.
    app.writeUserFile("user.cfg", "d_maxConsoleLines 100000\nmonitorSync \"0\"\ndrawUI \"0\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<ReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(consoleOccurrences("Graphics system initialized"), 1u);
    for (const std::string& line : g_debugSystem->consoleLines())
    {
        EXPECT_NE(line.rfind("^c001", 0), 0u) << line;
        EXPECT_NE(line.rfind("^c005", 0), 0u) << line;
    }
    ASSERT_TRUE(g_graphicsSystem->isDrawable());
    EXPECT_EQ(g_graphicsSystem->getScreenWidth(), 800);
    EXPECT_EQ(g_graphicsSystem->getScreenHeight(), 600);

    // A clear colour of our own: the frame clears the screen with it.
    g_graphicsSystem->acquireGLContext();
    g_gl.ClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    g_graphicsSystem->releaseGLContext();
    ResourceHandle texture;
    g_resourceSystem->request("Textures/NotThere/missing.tga", texture, 0);
    // Frames go on while the loader makes the texture in the same context.
    for (int frame = 0; frame < 200 && !g_resourceSystem->isLoaded(texture.index()); ++frame)
        app.runFrames(1);
    app.runFrames(2);
    EXPECT_EQ(graphics->middle[0], 0);
    EXPECT_NEAR(graphics->middle[1], 128, 1);
    EXPECT_EQ(graphics->middle[2], 255);

    auto* placeholder = dynamic_cast<TextureResource*>(g_resourceSystem->getResource(texture));
    ASSERT_NE(placeholder, nullptr);
    ASSERT_GE(placeholder->glName, 1024);
    const std::vector<uint8_t> pixels = texturePixels(placeholder->glName, 16);
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
        {
            const bool red = column == row || column == 16 - row;
            EXPECT_EQ(pixels[static_cast<size_t>((row * 16 + column) * 3 + 1)], red ? 0 : 255) << row << "," << column;
        }
    EXPECT_EQ(g_graphicsSystem->lockDepth(), 0);

    EXPECT_TRUE(app.executeCommand("vidRestart"));
    EXPECT_EQ(consoleOccurrences("Graphics system initialized"), 2u);
    ASSERT_TRUE(g_graphicsSystem->isDrawable());
    for (int frame = 0; frame < 200 && !g_resourceSystem->isLoaded(texture.index()); ++frame)
        app.runFrames(1);
    placeholder = dynamic_cast<TextureResource*>(g_resourceSystem->getResource(texture));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(texturePixels(placeholder->glName, 16), pixels);
    app.runFrames(2);
    EXPECT_EQ(g_graphicsSystem->lockDepth(), 0);
    EXPECT_EQ(g_graphicsSystem->lockOwner(), -1);
    texture.release();
    app.quit();
}

// Without any X server the game cannot make its window and ends through the fatal-error path.
TEST(WinGraphicsSystemDeathTest, NoDisplayIsAFatalError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            testing_support::AppHarness app;
            app.useRealGraphics();
            app.start();
        },
        ::testing::ExitedWithCode(1), "CreateWindow failed");
}

// Full screen switched on where the display mode cannot change: the driver accepts a mode (as
// some do, and a window manager may refuse the window its size) but the window keeps the size it
// gets. The interface is laid out for that size, so that the title and the buttons to undo the
// change stay on screen.
TEST(WinGraphicsSystemTest, FullScreenIsLaidOutForTheWindowItGets)
{
    // A display whose mode change is accepted but never happens.
    class UnchangingDisplay : public WinGraphicsSystem
    {
    public:
        bool setDisplayMode(int& modeWidth, int& modeHeight, int&, bool) override
        {
            modeWidth = 1600;
            modeHeight = 1200;
            return true;
        }
    };
    testing_support::useGraphics<UnchangingDisplay>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "drawUI \"0\"\n");
    ASSERT_TRUE(app.start());
    auto windowSize = [] {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(g_graphicsSystem->getWindowHandle()), &width, &height);
        return std::array<int, 2>{width, height};
    };
    auto layoutSize = [] {
        return std::array<int, 2>{g_graphicsSystem->getScreenWidth(), g_graphicsSystem->getScreenHeight()};
    };
    EXPECT_EQ(layoutSize(), (std::array<int, 2>{800, 600}));
    EXPECT_EQ(windowSize(), layoutSize());

    g_userVarSystem->setString("r_fullscreen", "1");
    EXPECT_TRUE(app.executeCommand("vidRestart"));
    app.runFrames(10);
    EXPECT_NE(windowSize()[0], 1600);
    EXPECT_EQ(layoutSize(), windowSize());
    app.quit();
}

// Where the driver refuses the swap interval (a virtual display does), nothing paces the frames:
// the menus are then held to their own frame rate, and the loop sleeps between frames instead of
// spinning. On a display that takes the interval, the swap itself keeps the pace.
TEST(WinGraphicsSystemTest, FramesNotPacedByTheDisplaySleepAtTheMenu)
{
    testing_support::AppHarness app;
    app.useRealGraphics();
    app.writeUserFile("user.cfg", "drawUI \"0\"\n");
    ASSERT_TRUE(app.start());
    g_systemInfo->setWindowActive(true);
    const uint64_t before = app.sleptMilliseconds();
    app.runFrames(10);
    EXPECT_EQ(app.sleptMilliseconds() > before, !g_graphicsSystem->isFramePacedByDisplay());
    app.quit();
}
