#include "graphics/render/GraphicsSystem.h"

#include "core/PlatformSystem.h"
#include "core/TextResource.h"
#include "graphics/render/LightingSystem.h"
#include "graphics/render/Shader.h"
#include "tests/graphics/render/RendererFixture.h"
#include "tests/support/AppHarness.h"
#include "tests/support/InfoRows.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using testing_support::glCall;

namespace
{
// A TGA file's size and the pixel bytes after its 18-byte header.
struct GraphicsSystemTgaImage
{
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    std::string pixels;
    // The first byte (blue in the file, equal to the others in a grey image) of the pixel at a row
    // counted in the order the rows were written and a column.
    int grey(int row, int column) const
    {
        return static_cast<uint8_t>(pixels[static_cast<size_t>((row * width + column) * bytesPerPixel)]);
    }
};

GraphicsSystemTgaImage readTga(const std::string& bytes)
{
    GraphicsSystemTgaImage image;
    image.width = static_cast<uint8_t>(bytes[12]) | (static_cast<uint8_t>(bytes[13]) << 8);
    image.height = static_cast<uint8_t>(bytes[14]) | (static_cast<uint8_t>(bytes[15]) << 8);
    image.bytesPerPixel = static_cast<uint8_t>(bytes[16]) / 8;
    image.pixels = bytes.substr(18);
    return image;
}

class GroundCounter : public WorldServices
{
public:
    void rebuildLevelGrounds() override { ++rebuilds; }
    int rebuilds = 0;
};
}

// The set-up runs in its stated order: window and lock first, two cleared and swapped frames, the
// swap interval, the defaults through the state mirror, gamma, then the lock is given back.
TEST_F(RendererFixture, SetUpRunsInOrderAndGivesTheLockBack)
{
    CapturedLog log;
    graphics->initGL(1);
    const std::vector<std::string> calls = recorder.calls();
    const std::vector<std::string> expectedInOrder = {
        "OpenWindow",
        glCall("ClearColor", 0.0f, 0.0f, 0.0f, 1.0f),
        glCall("DrawBuffer", GLenum(GL_BACK)),
        glCall("Clear", GLbitfield(GL_COLOR_BUFFER_BIT)),
        "SwapBuffers",
        glCall("DrawBuffer", GLenum(GL_BACK)),
        glCall("Clear", GLbitfield(GL_COLOR_BUFFER_BIT)),
        "SwapBuffers",
        glCall("Flush"),
        "SwapInterval(1)",
        glCall("PixelStorei", GLenum(GL_UNPACK_ALIGNMENT), 4),
        glCall("TexEnvi", GLenum(GL_TEXTURE_ENV), GLenum(GL_TEXTURE_ENV_MODE), GL_MODULATE),
        glCall("DepthFunc", GLenum(GL_LEQUAL)),
        glCall("StencilMask", ~0u),
        glCall("Disable", GLenum(GL_LIGHTING)),
        "SaveGammaRamp",
        "SetGamma(1)",
    };
    size_t at = 0;
    for (const std::string& expected : expectedInOrder)
    {
        const int found = recorder.find(expected, at);
        ASSERT_GE(found, 0) << expected << " missing or out of order";
        at = static_cast<size_t>(found) + 1;
    }
    EXPECT_TRUE(recorder.unlockedCalls().empty());
    EXPECT_EQ(graphics->lockDepth(), 0);
    EXPECT_EQ(graphics->lockOwner(), -1);
    EXPECT_TRUE(graphics->isInitialised());
    EXPECT_EQ(g_userVarSystem->getString("r_firstTime"), "0");
    // The mirror holds what the set-up sent.
    const GLStateCache& state = graphics->stateCache();
    EXPECT_TRUE(state.depthTest);
    EXPECT_TRUE(state.depthWrite);
    EXPECT_EQ(state.depthFunc, GLenum(GL_LEQUAL));
    EXPECT_EQ(state.wrapS, GL_REPEAT);
    EXPECT_EQ(state.minFilter, GL_NEAREST);
    EXPECT_FALSE(state.blendEnabled);
    EXPECT_EQ(log.text(), "Graphics system initialized\n");
}

TEST_F(RendererFixture, MissingCompressedUploadIsAWarningOnly)
{
    recorder.dropExtensions();
    CapturedLog log;
    graphics->initGL(1);
    EXPECT_TRUE(graphics->isInitialised());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogWarning);
    EXPECT_EQ(log.lines()[0].text, "Compressed textures not supported\n");
}

// r_mode picks a listed mode once, by its 1-based number; outside the list it is left alone.
TEST_F(RendererFixture, DisplayModeNumberIsConsumedAtSetUp)
{
    startLoaderThread();
    graphics->modesToReport = {{32, 800, 600, 60}, {32, 1280, 720, 60}};
    set("r_mode", "2");
    graphics->initGL(1);
    EXPECT_EQ(graphics->getScreenWidth(), 1280);
    EXPECT_EQ(graphics->getScreenHeight(), 720);
    EXPECT_EQ(g_userVarSystem->getString("r_width"), "1280");
    EXPECT_EQ(g_userVarSystem->getString("r_height"), "720");
    EXPECT_EQ(g_userVarSystem->getString("r_mode"), "-1");

    set("r_mode", "3");
    set("r_width", "1024");
    set("r_height", "768");
    graphics->restartVideo();
    EXPECT_EQ(graphics->getScreenWidth(), 1024);
    EXPECT_EQ(g_userVarSystem->getString("r_mode"), "3");
}

TEST_F(RendererFixture, DisplayModeSearch)
{
    graphics->modesToReport = {{32, 1024, 768, 60}, {16, 1010, 700, 60}, {32, 800, 600, 60}, {16, 1024, 768, 85},
                               {32, 1280, 800, 60}, {32, 1920, 1200, 60}, {32, 1600, 900, 60}};
    graphics->enumerateDisplayModes();

    int width = 1000;
    int height = 700;
    int frequency = 0;
    ASSERT_TRUE(graphics->findClosestDisplayMode(width, height, frequency));
    EXPECT_EQ(width, 1024); // the 16-bit 1010 x 700 is nearer but does not count
    EXPECT_EQ(height, 768);
    EXPECT_EQ(frequency, 0);
    // A frequency is matched among every mode of that size, whatever its depth.
    frequency = 80;
    ASSERT_TRUE(graphics->findClosestDisplayMode(width, height, frequency));
    EXPECT_EQ(frequency, 85);

    // 16:10 finds the narrowest mode of that shape at least 1024 wide.
    ASSERT_TRUE(graphics->findDisplayModeForAspect(16, 10, width, height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 800);
    EXPECT_FALSE(graphics->findDisplayModeForAspect(0, 10, width, height));
    EXPECT_FALSE(graphics->findDisplayModeForAspect(21, 9, width, height));

    commands.executeLocal("setHighestResolution", false);
    EXPECT_EQ(g_userVarSystem->getString("r_width"), "1920");
    EXPECT_EQ(g_userVarSystem->getString("r_height"), "1200");
}

// A minimised window reports -32000; the last real position is kept.
TEST_F(RendererFixture, WindowMovesUpdateThePositionUnlessMinimised)
{
    graphics->onWindowMoved(110, 140, 100, 120);
    EXPECT_EQ(g_userVarSystem->getString("r_windowPosX"), "100");
    EXPECT_EQ(g_userVarSystem->getString("r_windowPosY"), "120");
    graphics->onWindowMoved(-31990, -31970, -32000, -32000);
    EXPECT_EQ(g_userVarSystem->getString("r_windowPosX"), "100");
    EXPECT_EQ(g_userVarSystem->getString("r_windowPosY"), "120");
}

TEST(GraphicsSystemTest, NextPowerOfTwo)
{
    const int32_t cases[][2] = {{0, 1}, {1, 1}, {3, 4}, {64, 64}, {65, 128}, {-5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(GraphicsSystem::nextPowerOfTwo(c[0]), c[1]) << c[0];
}

// Pixel values worked out from the formulas: whiteSwipe's corner rows 0 and 63 give 0 and
// floor(255 x 0.7 + 0.5); whiteStar's centre 1 and corner 0.2^3; swipeSquare's row 21 gives 1/3.
TEST_F(RendererFixture, GeneratedTextures)
{
    commands.executeLocal("generateTextures", false);
    const std::string user = "Local/TolvEnvoy/User/";
    const GraphicsSystemTgaImage swipe = readTga(root.read(user + "whiteSwipe.tga"));
    ASSERT_EQ(swipe.width, 64);
    EXPECT_EQ(swipe.height, 64);
    EXPECT_EQ(swipe.bytesPerPixel, 3);
    EXPECT_EQ(swipe.grey(0, 0), 0);
    EXPECT_EQ(swipe.grey(63, 63), 179);
    const GraphicsSystemTgaImage star = readTga(root.read(user + "whiteStar.tga"));
    ASSERT_EQ(star.width, 16);
    EXPECT_EQ(star.grey(8, 8), 255);
    EXPECT_EQ(star.grey(0, 0), 2);
    const GraphicsSystemTgaImage square = readTga(root.read(user + "swipeSquare.tga"));
    EXPECT_EQ(square.grey(21, 0), 85);
    EXPECT_EQ(square.grey(21, 40), 85);
    const GraphicsSystemTgaImage noise = readTga(root.read(user + "noise.tga"));
    for (int column = 0; column < 64; ++column)
        EXPECT_GE(noise.grey(10, column), 127);
}

// The first frame applies every watched setting; later frames only the changed ones.
TEST_F(RendererFixture, SettingChangesTakeEffectAtTheFrameStart)
{
    GroundCounter ground;
    g_worldServices = &ground;
    LightingSystem lighting;
    g_lightingSystem = &lighting;
    startRenderer();

    graphics->applySettingChanges();
    EXPECT_EQ(recorder.count("SwapInterval(1)"), 1u);
    EXPECT_EQ(recorder.count("SetGamma(1)"), 1u);
    EXPECT_EQ(ground.rebuilds, 1);

    recorder.clear();
    graphics->applySettingChanges();
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_EQ(ground.rebuilds, 1);

    set("monitorSync", "0");
    set("r_gamma", "1.5");
    set("r_maxLights", "4");
    set("r_groundDetail", "1");
    set("zoom", "1.2");
    graphics->applySettingChanges();
    EXPECT_EQ(recorder.calls(), (std::vector<std::string>{"SwapInterval(0)", "SetGamma(1.5)"}));
    EXPECT_EQ(lighting.getMaxLights(), 4);
    EXPECT_EQ(ground.rebuilds, 2);
    EXPECT_FLOAT_EQ(graphics->getZoom(), 1.2f);
    EXPECT_EQ(graphics->getFrameNumber(), 3);

    const struct
    {
        const char* shadows;
        int mode;
    } shadowCases[] = {{"-3", 0}, {"0", 0}, {"2", 2}, {"3", 3}, {"9", 4}};
    for (const auto& c : shadowCases)
    {
        set("r_shadows", c.shadows);
        graphics->applySettingChanges();
        EXPECT_EQ(graphics->getShadowMode(), c.mode) << c.shadows;
    }
    g_lightingSystem = nullptr;
    g_worldServices = nullptr;
}

// The lock is recursive: the context is bound on the first entry and released on the last.
TEST_F(RendererFixture, ContextLockBindsOnFirstEntryAndReleasesOnLast)
{
    graphics->noteContextBinds = true;
    graphics->acquireGLContext();
    graphics->acquireGLContext();
    EXPECT_EQ(graphics->lockDepth(), 2);
    EXPECT_EQ(graphics->lockOwner(), GraphicsSystem::callingThreadId());
    EXPECT_TRUE(graphics->callerOwnsContext());
    graphics->releaseGLContext();
    graphics->releaseGLContext();
    EXPECT_EQ(recorder.calls(), (std::vector<std::string>{"MakeCurrent", "ReleaseCurrent"}));
    EXPECT_EQ(graphics->lockDepth(), 0);
    EXPECT_EQ(graphics->lockOwner(), -1);
    EXPECT_FALSE(graphics->callerOwnsContext());
}

// A thread that waits for a resource while it holds the context lock twice gives up both holds,
// so the loader can take the lock to make the resource; afterwards it holds it twice again.
TEST_F(RendererFixture, WaitingForAResourceLendsEveryHoldOfTheLock)
{
    GraphicsSystem* renderer = graphics;
    g_resourceSystem->registerExtension(
        [renderer](const std::string&, const char*, int32_t, int32_t) {
            renderer->acquireGLContext();
            renderer->releaseGLContext();
            return std::make_unique<TextResource>();
        },
        nullptr, "glt", MemoryGraphics, false, "", false);
    ResourceHandle handle;
    g_resourceSystem->request("made.glt", handle);
    graphics->acquireGLContext();
    graphics->acquireGLContext();
    std::thread loader([] {
        while (!g_resourceSystem->loadNext())
            std::this_thread::yield();
    });
    EXPECT_NE(g_resourceSystem->getResource(handle), nullptr);
    loader.join();
    EXPECT_EQ(graphics->lockDepth(), 2);
    EXPECT_TRUE(graphics->callerOwnsContext());
    graphics->releaseGLContext();
    graphics->releaseGLContext();
}

// The renderer's commands are the client's own: a server's line never restarts its video.
TEST_F(RendererFixture, RendererCommandsStayLocal)
{
    startLoaderThread();
    startRenderer();
    for (const char* line : {"vidRestart", "generateTextures", "reloadShaders", "reloadTextures"})
        EXPECT_FALSE(commands.executeFromServer(line)) << line;
    EXPECT_EQ(graphics->windowsOpened, 1);
    EXPECT_TRUE(commands.executeLocal("vidRestart", false));
    EXPECT_EQ(graphics->windowsOpened, 2);
}

// Display modes of 24 bits or more and at least 800 x 600, each size once under the number of
// its first mode; the frequencies of the chosen size after the default entry.
TEST_F(RendererFixture, OptionListsFromTheDisplayModes)
{
    graphics->modesToReport = {{32, 1024, 768, 60}, {32, 1024, 768, 75}, {16, 1280, 1024, 60},
                               {32, 640, 480, 60},  {32, 1280, 720, 60}};
    graphics->antiAliasingToReport = {{2, 2}, {4, 4}};
    set("r_width", "1024");
    set("r_height", "768");
    graphics->enumerateDisplayModes();
    graphics->probeAntiAliasing();

    using testing_support::textValueRows;
    std::vector<InfoRow> list;
    commands.fillList(list, "getAvailableDisplayModes");
    EXPECT_EQ(list, textValueRows({{"1024x768", "0"}, {"1024x768", "1"}, {"1280x720", "5"}}));
    commands.fillList(list, "getAvailableScreenFrequencies");
    EXPECT_EQ(list, textValueRows({{"$$FreqDefault$$", "0"}, {"60 $$FreqHz$$", "60"}, {"75 $$FreqHz$$", "75"}}));
    set("r_mode", "5");
    commands.fillList(list, "getAvailableScreenFrequencies");
    EXPECT_EQ(list, textValueRows({{"$$FreqDefault$$", "0"}, {"60 $$FreqHz$$", "60"}}));
    commands.fillList(list, "getAntiAliasingModes");
    EXPECT_EQ(list, textValueRows({{"$$AntiAliasingNone$$", "0"},
                                   {"2 $$AntiAliasingSamples$$", "2"},
                                   {"4 $$AntiAliasingSamples$$", "4"}}));
    commands.fillList(list, "getScreenshotTypes");
    EXPECT_EQ(list, textValueRows({{"png", "1"}, {"tga", "2"}, {"$$JpgLow$$", "3"}, {"$$JpgMedium$$", "0"},
                                   {"$$JpgHigh$$", "4"}}));
    commands.executeLocal("setHighestAntiAliasingMode", false);
    EXPECT_EQ(g_userVarSystem->getString("r_antiAliasingSamples"), "4");
}

// The frame-rate cap sleeps for what is left of the frame's share of a second, counting the time
// slept last frame as part of this frame's length, and not at all after a frame that ran over.
TEST_F(RendererFixture, FrameRateCapSleep)
{
    set("maxFps", "50"); // 20 ms a frame
    EXPECT_EQ(graphics->frameRateCapSleep(5, true), 15u);
    EXPECT_EQ(graphics->frameRateCapSleep(20, true), 15u); // 20 - 15 slept = 5 worked
    EXPECT_EQ(graphics->frameRateCapSleep(60, true), 0u);  // ran over
    EXPECT_EQ(graphics->frameRateCapSleep(12, false), 8u);
}

// Without maxFps the display's pace holds the frames; where the driver refuses the swap interval
// (a virtual display) menus are held to 15 frames a second and a game to 60, unless the user
// turned vsync off, which leaves a game unbounded.
TEST_F(RendererFixture, FrameRateWithoutACap)
{
    const struct
    {
        const char* monitorSync;
        bool refused;
        bool gameRunning;
        int cap;
    } cases[] = {
        {"1", false, false, 0}, {"1", false, true, 0}, {"1", true, false, 15},
        {"1", true, true, 60},  {"0", false, false, 15}, {"0", false, true, 0},
    };
    for (const auto& c : cases)
    {
        set("monitorSync", c.monitorSync);
        graphics->refuseSwapInterval = c.refused;
        graphics->applySwapInterval();
        EXPECT_EQ(graphics->isFramePacedByDisplay(), c.cap == 0 && c.monitorSync[0] == '1')
            << c.monitorSync << c.refused << c.gameRunning;
        EXPECT_EQ(graphics->frameRateCap(c.gameRunning), c.cap) << c.monitorSync << c.refused << c.gameRunning;
    }
    // A 15-frame menu after a frame of 8 ms sleeps the rest of its 66.7 ms, in whole milliseconds.
    EXPECT_EQ(graphics->frameRateCapSleep(8, false), 58u);
    set("maxFps", "100");
    EXPECT_EQ(graphics->frameRateCap(false), 100) << "the user's cap holds at the menu too";
}

// A video restart in the running game: the window is made again, every texture is deleted and
// loaded again, and the shaders are rebuilt, the composite ones after the plain ones whose stages
// they copy. No GL call is made without the lock.
TEST(RendererAppTest, VideoRestartRebuildsInTheProcess)
{
    testing_support::GLRecorder recorder;
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    recorder.checkLocksOf(g_graphicsSystem);
    auto* graphics = dynamic_cast<testing_support::NeutralGraphicsSystem*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    ResourceHandle& white = *graphics->getCommonTexture(CommonWhite);
    ResourceHandle& circle = *graphics->getCommonTexture(CommonCircle);
    ResourceHandle blended;
    requestBlendedTileShader({white, circle}, blended);
    ASSERT_NE(getShader(blended), nullptr);
    g_resourceSystem->waitForQueue();
    app.runFrames(2);

    recorder.clear();
    ASSERT_TRUE(app.executeCommand("vidRestart"));
    EXPECT_EQ(graphics->windowsOpened, 2);
    EXPECT_EQ(recorder.count("CloseWindow"), 1u);
    g_resourceSystem->waitForQueue();
    app.runFrames(2);
    EXPECT_GT(recorder.count("SwapBuffers"), 0u);
    size_t deletions = 0;
    size_t uploads = 0;
    for (const std::string& call : recorder.calls())
    {
        deletions += call.rfind("DeleteTextures", 0) == 0 ? 1 : 0;
        // The bundled textures come from their ctx caches, built at start-up: compressed uploads.
        uploads += call.rfind("TexImage2D", 0) == 0 || call.rfind("CompressedTexImage2DARB", 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(deletions, 10u);
    EXPECT_GE(uploads, deletions);
    const Shader* composite = getShader(blended);
    ASSERT_NE(composite, nullptr);
    for (const ResourceHandle* plain : {&white, &circle})
    {
        const Shader* shader = getShader(*plain);
        ASSERT_NE(shader, nullptr);
        EXPECT_LT(shader->shaderNumber, composite->shaderNumber);
    }
    EXPECT_TRUE(recorder.unlockedCalls().empty());
    EXPECT_EQ(graphics->lockDepth(), 0);
    blended.release();
    app.quit();
}
