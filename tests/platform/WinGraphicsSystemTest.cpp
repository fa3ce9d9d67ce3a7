// The renderer with a real window, context and driver (an X display is needed; the test command
// provides a virtual one).
#include "platform/win/WinGraphicsSystem.h"

#include "core/DebugSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/SystemInfo.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/render/TextureResource.h"
#include "graphics/render/TgaWriter.h"
#include "net/ClientSystem.h"
#include "tests/support/AppHarness.h"
#include "tests/support/NeutralGraphics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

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

// The GL context lock's depth once the loader thread has nothing left to load: a hold the main
// thread kept would stay, while the loader's own holds end with its loads (the cursors' textures
// among them).
int settledLockDepth()
{
    g_resourceSystem->waitForQueue();
    for (int wait = 0; wait < 200 && g_graphicsSystem->lockDepth() != 0; ++wait)
        SDL_Delay(5);
    return g_graphicsSystem->lockDepth();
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
    app.runFramesUntil([&] { return g_resourceSystem->isLoaded(texture.index()); });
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
    EXPECT_EQ(settledLockDepth(), 0);

    EXPECT_TRUE(app.executeCommand("vidRestart"));
    EXPECT_EQ(consoleOccurrences("Graphics system initialized"), 2u);
    ASSERT_TRUE(g_graphicsSystem->isDrawable());
    app.runFramesUntil([&] { return g_resourceSystem->isLoaded(texture.index()); });
    placeholder = dynamic_cast<TextureResource*>(g_resourceSystem->getResource(texture));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(texturePixels(placeholder->glName, 16), pixels);
    app.runFrames(2);
    EXPECT_EQ(settledLockDepth(), 0);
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

namespace
{
// A display that takes only the modes the test lists, with a desktop of 1920 x 1080. Every mode
// change asked for is noted as "width x height @ frequency / bits".
class ScriptedDisplay : public WinGraphicsSystem
{
public:
    void enumerateDisplayModes() override
    {
        displayModes = {{32, 1280, 720, 60}, {32, 1366, 768, 60}, {32, 1920, 1080, 60}};
    }
    std::vector<std::string> attempts;
    std::vector<std::string> accepted;

protected:
    bool changeDisplayMode(int modeWidth, int modeHeight, int frequency, int bits) override
    {
        const std::string mode = formatString("%dx%d@%d", modeWidth, modeHeight, frequency);
        attempts.push_back(mode + formatString("/%d", bits));
        return std::find(accepted.begin(), accepted.end(), mode) != accepted.end();
    }
    bool readDesktopSize(int& desktopWidth, int& desktopHeight) override
    {
        desktopWidth = 1920;
        desktopHeight = 1080;
        return true;
    }
};

std::array<std::string, 3> modeVariables()
{
    return {g_userVarSystem->getString("r_width"), g_userVarSystem->getString("r_height"),
            g_userVarSystem->getString("r_freq")};
}

// A TGA file as the renderer's writer makes it: pixels given R G B A, bottom row first. Stored top
// row first instead (descriptor bit 5) when topFirst, the rows then given top first.
std::string tgaFile(int width, int height, const std::vector<std::array<uint8_t, 4>>& rgba, bool topFirst = false,
                    int bytesPerPixel = 4)
{
    std::vector<uint8_t> pixels;
    for (const auto& pixel : rgba)
        pixels.insert(pixels.end(), pixel.begin(), pixel.begin() + bytesPerPixel);
    std::string file = encodeTga(height, bytesPerPixel, pixels.data(), width);
    if (topFirst)
        file[17] = static_cast<char>(file[17] | 0x20);
    return file;
}
}

// A refused request logs its two tries (32, then 24 bits) and falls back to the nearest listed
// mode, then 800 x 600, then the desktop; the mode taken is written to r_width, r_height and
// r_freq. Without fallback the two tries are all.
TEST(WinGraphicsSystemTest, DisplayModeFallsBackAlongItsChain)
{
    testing_support::useGraphics<ScriptedDisplay>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "drawUI \"0\"\nd_maxConsoleLines 100000\n");
    ASSERT_TRUE(app.start());
    auto* display = dynamic_cast<ScriptedDisplay*>(g_graphicsSystem);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(consoleOccurrences("Failed ChangeDisplaySettings w=1000 h=700 f=0 b=32 err=0"), 0u);

    struct Case
    {
        std::vector<std::string> accepted;
        bool allowFallback;
        bool result;
        std::vector<std::string> attempts;
        std::array<std::string, 3> variables; // after the call
    };
    const std::vector<std::string> refusedTwice = {"1000x700@0/32", "1000x700@0/24"};
    auto chain = [&](std::vector<std::string> more) {
        std::vector<std::string> all = refusedTwice;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Case cases[] = {
        {{"1000x700@0"}, true, true, {"1000x700@0/32"}, {"1000", "700", "0"}},
        {{"1280x720@0"}, true, true, chain({"1280x720@0/32"}), {"1280", "720", "0"}},
        {{"800x600@0"}, true, true, chain({"1280x720@0/32", "1280x720@0/24", "800x600@0/32"}), {"800", "600", "0"}},
        {{"1920x1080@0"},
         true,
         true,
         chain({"1280x720@0/32", "1280x720@0/24", "800x600@0/32", "800x600@0/24", "1920x1080@0/32"}),
         {"1920", "1080", "0"}},
        {{}, true, false, chain({"1280x720@0/32", "1280x720@0/24", "800x600@0/32", "800x600@0/24",
                                 "1920x1080@0/32", "1920x1080@0/24"}), {"1", "2", "3"}},
        {{"1280x720@0"}, false, false, refusedTwice, {"1", "2", "3"}},
    };
    for (const Case& each : cases)
    {
        g_userVarSystem->setString("r_width", "1");
        g_userVarSystem->setString("r_height", "2");
        g_userVarSystem->setString("r_freq", "3");
        display->accepted = each.accepted;
        display->attempts.clear();
        int modeWidth = 1000;
        int modeHeight = 700;
        int frequency = 0;
        EXPECT_EQ(display->setDisplayMode(modeWidth, modeHeight, frequency, each.allowFallback), each.result);
        EXPECT_EQ(display->attempts, each.attempts);
        EXPECT_EQ(modeVariables(), each.variables);
        if (each.result)
        {
            EXPECT_EQ(formatString("%d", modeWidth), each.variables[0]);
        }
    }
    EXPECT_GE(consoleOccurrences("Failed ChangeDisplaySettings w=1000 h=700 f=0 b=32 err=0"), 5u);
    EXPECT_GE(consoleOccurrences("Failed ChangeDisplaySettings w=1000 h=700 f=0 b=24 err=0"), 5u);
    app.quit();
}

// The first run on the shipped full-screen defaults opens at the smallest listed mode of the
// desktop's shape that is at least 1024 wide.
TEST(WinGraphicsSystemTest, FirstRunTakesAModeOfTheDesktopsShape)
{
    class FirstRunDisplay : public ScriptedDisplay
    {
    public:
        FirstRunDisplay() { accepted = {"1280x720@0", "1366x768@0", "1920x1080@0", "1024x768@0"}; }
    };
    testing_support::useGraphics<FirstRunDisplay>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "drawUI \"0\"\nr_firstTime \"1\"\nr_fullscreen \"1\"\nr_width \"1024\"\n"
                                  "r_height \"768\"\nr_freq \"0\"\n");
    ASSERT_TRUE(app.start());
    auto* display = dynamic_cast<FirstRunDisplay*>(g_graphicsSystem);
    ASSERT_NE(display, nullptr);
    ASSERT_FALSE(display->attempts.empty());
    EXPECT_EQ(display->attempts.front(), "1280x720@0/32");
    EXPECT_EQ(modeVariables(), (std::array<std::string, 3>{"1280", "720", "0"}));
    EXPECT_EQ(g_userVarSystem->getString("r_firstTime"), "0");
    app.quit();
}

// The cursor image: rows turned top first, each pixel blue, green, red, alpha as the file keeps
// them, every pixel with any alpha opaque, the texture in the top-left corner of a 32 x 32 cursor. Textures that are not 32-bit,
// larger than 32 x 32 or short of their pixels make none, and nothing past the file is read.
TEST(WinGraphicsSystemTest, HardwareCursorImageFromTga)
{
    // 2 x 2, bottom row first: bottom-left blue, bottom-right clear, top-left red, top-right green
    // at alpha 1.
    const std::vector<std::array<uint8_t, 4>> pixels = {
        {0, 0, 255, 255}, {9, 9, 9, 0}, {255, 0, 0, 128}, {0, 255, 0, 1}};
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(WinGraphicsSystem::buildHardwareCursor(tgaFile(2, 2, pixels), bgra));
    ASSERT_EQ(bgra.size(), 32u * 32u * 4u);
    auto at = [&](int x, int y) {
        const size_t offset = 4 * static_cast<size_t>(y * 32 + x);
        return std::array<uint8_t, 4>{bgra[offset], bgra[offset + 1], bgra[offset + 2], bgra[offset + 3]};
    };
    EXPECT_EQ(at(0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(at(1, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(at(0, 1), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(1, 1), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(2, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // Stored top row first, the same picture.
    const std::vector<std::array<uint8_t, 4>> topFirst = {pixels[2], pixels[3], pixels[0], pixels[1]};
    std::vector<uint8_t> again;
    ASSERT_TRUE(WinGraphicsSystem::buildHardwareCursor(tgaFile(2, 2, topFirst, true), again));
    EXPECT_EQ(again, bgra);

    const std::string full = tgaFile(32, 32, std::vector<std::array<uint8_t, 4>>(32 * 32, {1, 2, 3, 4}));
    EXPECT_TRUE(WinGraphicsSystem::buildHardwareCursor(full, again));
    const std::string refused[] = {
        tgaFile(64, 64, std::vector<std::array<uint8_t, 4>>(64 * 64, {1, 2, 3, 4})),
        tgaFile(33, 1, std::vector<std::array<uint8_t, 4>>(33, {1, 2, 3, 4})),
        tgaFile(2, 2, pixels, false, 3),
        full.substr(0, full.size() - 1),
        full.substr(0, 10),
        std::string(),
    };
    for (const std::string& file : refused)
    {
        // A copy of its own size, so that a read past its end is caught.
        const std::vector<char> exact(file.begin(), file.end());
        EXPECT_FALSE(WinGraphicsSystem::buildHardwareCursor(std::string_view(exact.data(), exact.size()), again))
            << file.size();
        EXPECT_TRUE(again.empty());
    }
}

// With the bundled cursors loaded, the kinds with a texture have a system cursor (talk and busy
// centred), the dragged-widget kind has none; the normal cursor shows once they load, and with
// ui_hardwareCursor off the system shows no cursor of the game's.
TEST(WinGraphicsSystemTest, HardwareCursorsFromTheBundledTextures)
{
    testing_support::AppHarness app;
    app.useRealGraphics();
    app.writeUserFile("user.cfg", "drawUI \"0\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<WinGraphicsSystem*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    for (int kind = 0; kind < WinGraphicsSystem::cursorKindCount; ++kind)
        EXPECT_EQ(graphics->hasCursor(kind), kind != 0 && kind != 8 && kind != 11) << kind;
    const HostCursor* talk = graphics->getHardwareCursor(6);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->hotspotX(), 16);
    EXPECT_EQ(talk->hotspotY(), 16);
    EXPECT_EQ(graphics->getHardwareCursor(2)->hotspotX(), 0);
    EXPECT_EQ(graphics->getHardwareCursor(13), graphics->getHardwareCursor(12));
    EXPECT_EQ(graphics->getCursorTexture(1).getName(), graphics->getCursorTexture(1).getName());
    EXPECT_TRUE(graphics->getCursorTexture(1).isSet());
    EXPECT_FALSE(graphics->getCursorTexture(8).isSet());
    EXPECT_TRUE(graphics->getHardwareCursor(1)->isCurrent());

    graphics->setCursor(3);
    EXPECT_TRUE(graphics->getHardwareCursor(3)->isCurrent());
    g_userVarSystem->setString("ui_hardwareCursor", "0");
    graphics->setCursor(1);
    for (int kind = 1; kind < WinGraphicsSystem::cursorKindCount; ++kind)
        if (const HostCursor* cursor = graphics->getHardwareCursor(kind))
        {
            EXPECT_FALSE(cursor->isCurrent()) << kind;
        }
    g_userVarSystem->setString("ui_hardwareCursor", "1");
    graphics->setCursor(1);
    EXPECT_TRUE(graphics->getHardwareCursor(1)->isCurrent());
    app.quit();
}

namespace
{
SDL_Event windowEvent(uint32_t windowId, uint8_t what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = what;
    return event;
}
}

// With ui_constrainMouse on, the pointer is kept in the window while it has the focus and let go
// when it loses it; a key held while the focus leaves is no longer held when it comes back.
TEST(WinGraphicsSystemTest, FocusConfinesThePointerAndForgetsHeldKeys)
{
    testing_support::AppHarness app;
    app.useRealGraphics();
    app.writeUserFile("user.cfg", "drawUI \"0\"\nui_constrainMouse \"1\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<WinGraphicsSystem*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    auto* window = static_cast<SDL_Window*>(graphics->getWindowHandle());
    const uint32_t id = SDL_GetWindowID(window);
    auto grabbed = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_GRABBED) != 0; };
    app.runFrames(1);
    EXPECT_TRUE(grabbed());

    g_inputSystem->onKeyDown(30);
    graphics->handleWindowEvent(windowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(grabbed());
    EXPECT_FALSE(g_systemInfo->isWindowActive());
    graphics->handleWindowEvent(windowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(grabbed());
    EXPECT_TRUE(g_systemInfo->isWindowActive());
    EXPECT_FALSE(g_inputSystem->isKeyDown(30, false));

    // Off, the focus never confines it.
    g_userVarSystem->setString("ui_constrainMouse", "0");
    app.runFrames(1);
    EXPECT_FALSE(grabbed());
    graphics->handleWindowEvent(windowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
    graphics->handleWindowEvent(windowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(grabbed());
    app.quit();
}

// Alt+Return in a window switches to full screen and rebuilds the video; again, back to the
// window. The key line that comes with it does nothing in the game while Alt is held, and so do
// Alt+Tab and Ctrl+Escape.
TEST(WinGraphicsSystemTest, AltReturnTogglesFullScreen)
{
    testing_support::AppHarness app;
    app.useRealGraphics();
    app.writeUserFile("user.cfg", "drawUI \"0\"\nd_maxConsoleLines 100000\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<WinGraphicsSystem*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    ResourceHandle texture;
    g_resourceSystem->request("Textures/Cursors/normalCursor.tga", texture, 0);
    auto* loaded = dynamic_cast<TextureResource*>(g_resourceSystem->getResource(texture));
    ASSERT_NE(loaded, nullptr);
    EXPECT_GE(loaded->glName, 1024);

    auto altReturn = [&] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(graphics->getWindowHandle()));
        event.key.keysym.scancode = SDL_SCANCODE_RETURN;
        event.key.keysym.mod = KMOD_LALT;
        graphics->handleWindowEvent(event);
    };
    altReturn();
    EXPECT_EQ(g_userVarSystem->getString("r_fullscreen"), "1");
    EXPECT_TRUE(graphics->isFullScreen());
    EXPECT_EQ(consoleOccurrences("Graphics system initialized"), 2u);
    // The textures were sent back to the loader, and load into the new context.
    app.runFrames(1);
    auto* reloaded = dynamic_cast<TextureResource*>(g_resourceSystem->getResource(texture));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_GE(reloaded->glName, 1024);
    EXPECT_TRUE(graphics->hasCursor(1));
    altReturn();
    EXPECT_EQ(g_userVarSystem->getString("r_fullscreen"), "0");
    EXPECT_FALSE(graphics->isFullScreen());
    EXPECT_EQ(consoleOccurrences("Graphics system initialized"), 3u);
    texture.release();

    std::vector<int> keys;
    // The modifiers' own lines are not looked at.
    g_clientSystem->keyCapture = [&](int key, bool, bool) {
        if (key == 28 || key == 15 || key == 1)
            keys.push_back(key);
        return true;
    };
    struct Chord
    {
        int held, key;
    };
    for (const Chord chord : {Chord{56, 28}, Chord{184, 28}, Chord{56, 15}, Chord{29, 1}, Chord{157, 1}})
    {
        g_inputSystem->onKeyDown(chord.held);
        EXPECT_TRUE(app.executeCommand(formatString("keyPress %d 1 0", chord.key)));
        g_inputSystem->onKeyUp(chord.held);
    }
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(app.executeCommand("keyPress 28 1 0"));
    g_inputSystem->onKeyDown(29);
    EXPECT_TRUE(app.executeCommand("keyPress 28 1 0"));
    g_inputSystem->onKeyUp(29);
    EXPECT_EQ(keys, (std::vector<int>{28, 28}));
    g_clientSystem->keyCapture = nullptr;
    app.quit();
}

// Before a web page or a mail opens over a full-screen game, the game gives the screen up as when
// the focus goes elsewhere: it counts as inactive and minimised, lets the pointer go and draws no
// frame; the focus coming back restores it. A game in a window keeps its screen.
TEST(WinGraphicsSystemTest, AFullScreenGameGivesTheScreenUpUntilTheFocusComesBack)
{
    testing_support::AppHarness app;
    app.useRealGraphics();
    app.writeUserFile("user.cfg", "drawUI \"0\"\nui_constrainMouse \"1\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<WinGraphicsSystem*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    app.runFrames(1);
    g_systemInfo->setWindowActive(true);
    graphics->giveUpScreen();
    EXPECT_TRUE(g_systemInfo->isWindowActive()) << "a window keeps its screen";
    EXPECT_FALSE(graphics->frameSuspended);

    g_userVarSystem->setString("r_fullscreen", "1");
    ASSERT_TRUE(app.executeCommand("vidRestart"));
    app.runFrames(1);
    ASSERT_TRUE(graphics->isFullScreen());
    auto* window = static_cast<SDL_Window*>(graphics->getWindowHandle());
    auto grabbed = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_GRABBED) != 0; };
    g_systemInfo->setWindowActive(true);
    graphics->confineCursor(true);
    ASSERT_TRUE(grabbed());

    graphics->giveUpScreen();
    EXPECT_FALSE(g_systemInfo->isWindowActive());
    EXPECT_TRUE(g_systemInfo->isWindowMinimised());
    EXPECT_FALSE(grabbed());
    EXPECT_TRUE(graphics->frameSuspended);

    graphics->handleWindowEvent(windowEvent(SDL_GetWindowID(window), SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(g_systemInfo->isWindowActive());
    EXPECT_FALSE(graphics->frameSuspended);
    EXPECT_TRUE(graphics->isFullScreen());
    app.quit();
}
