#include "graphics/render/GraphicsSystem.h"

#include "client/game/GameClient.h"
#include "core/TimerSystem.h"
#include "core/VirtualKeySystem.h"
#include "core/input/InputSystem.h"
#include "graphics/effects/EffectServices.h"
#include "net/ClientSystem.h"
#include "tests/graphics/render/RendererFixture.h"
#include "tests/support/AppHarness.h"
#include "tests/support/NeutralGraphics.h"
#include "tools/EditorServices.h"
#include "ui/framework/UIServices.h"
#include "ui/widgets/MapServices.h"

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::GLRecorder;
using testing_support::glCall;

namespace
{
void note(const std::string& text)
{
    if (GLRecorder* recorder = GLRecorder::active())
        recorder->note(text);
}

// The renderer whose passes of later Parts write their names into the record.
class FrameGraphics : public testing_support::NeutralGraphicsSystem
{
public:
    void beginSurfaceFrame() override { note("beginSurfaceFrame"); }
    void drawBackground() override { note("drawBackground"); }
    void drawLayers(bool above) override { note(above ? "drawLayers above" : "drawLayers below"); }
    void drawTiles(float) override { note("drawTiles"); }
    void drawSurfaceList(bool) override { note("drawSurfaceList"); }
    void drawBloom() override { note("drawBloom"); }
    void drawCollisionGrid(bool sight) override { note(sight ? "drawSightCollisionGrid" : "drawCollisionGrid"); }
    void drawSightGrid() override { note("drawSightGrid"); }
    void drawTextEvents(bool below) override { note(below ? "drawTextEvents below" : "drawTextEvents above"); }
    void drawOverdraw() override { note("drawOverdraw"); }
    void printTextureStatistics() override { note("printTextureStatistics"); }
    void takeScreenshot() override { note("takeScreenshot"); }
    void setProjection(float scale, bool clear, bool fixed) override
    {
        note(clear ? "setProjection clear" : "setProjection keep");
        NeutralGraphicsSystem::setProjection(scale, clear, fixed);
    }
    void setOrtho2D() override { note("setOrtho2D"); }
    void drawText(const std::string& text, const ResourceHandle&, float x, float y, const Vector3&, bool, float,
                  float) override
    {
        note("drawText " + text + " at " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    }
};

// The subsystems above the renderer, each writing its layer into the record.
class RecordingUI : public UIServices
{
public:
    void drawHelpBottom(float) override { note("ui.drawHelpBottom"); }
    void drawMenus(float) override { note("ui.drawMenus"); }
    void drawHelpTop(float) override { note("ui.drawHelpTop"); }
    // The cursor draws through GL like any layer.
    void drawCursor() override
    {
        note("ui.drawCursor");
        g_gl.Flush();
    }
    bool isAnyFullScreenMenuShown() const override { return fullScreenMenu; }
    bool fullScreenMenu = false;
};

class RecordingWorldMap : public WorldMapServices
{
public:
    void update() override { note("worldMap.update"); }
    bool isShown() const override { return shown; }
    void draw() override { note("worldMap.draw"); }
    bool shown = false;
};

class RecordingMiniMap : public MiniMapServices
{
public:
    void draw() override { note("miniMap.draw"); }
};

class RecordingEditors : public LevelEditorServices, public ModelEditorServices
{
public:
    bool isActive() const override { return false; }
    void update() override { note("levelEditor.update"); }
    void render() override { note("modelEditor.render"); }
};

class RecordingEffects : public EffectServices
{
public:
    void addSurfaces() override { note("effects.addSurfaces"); }
    void drawFlares() override { note("effects.drawFlares"); }
};

class RecordingClient : public ClientSystem
{
public:
    void drawEntities() override { note("client.drawEntities"); }
    void drawEntityOverlays() override { note("client.drawEntityOverlays"); }
};

class FrameScriptedTimer : public TimerSystem
{
public:
    uint32_t getMilliseconds() override { return now; }
    uint32_t now = 0;
};

class FrameTest : public BasicRendererFixture<FrameGraphics>
{
protected:
    FrameTest()
    {
        g_uiServices = &ui;
        g_worldMapServices = &worldMap;
        g_miniMapServices = &miniMap;
        g_levelEditorServices = &editors;
        g_modelEditorServices = &editors;
        g_effectServices = &effects;
        g_clientSystem = &client;
        g_gameClient = &game;
        g_inputSystem = &input;
        startRenderer();
    }
    ~FrameTest() override
    {
        g_uiServices = nullptr;
        g_worldMapServices = nullptr;
        g_miniMapServices = nullptr;
        g_levelEditorServices = nullptr;
        g_modelEditorServices = nullptr;
        g_effectServices = nullptr;
        g_clientSystem = nullptr;
        g_gameClient = nullptr;
        g_inputSystem = nullptr;
        g_virtualKeySystem = nullptr;
        g_timerSystem = nullptr;
    }

    // The record of one frame, GL calls made by the state mirror and projections left out.
    std::vector<std::string> frameLayers()
    {
        graphics->drawFrame(0.016f);
        std::vector<std::string> layers;
        for (const std::string& line : recorder.calls())
            if (line.find('(') == std::string::npos || line.rfind("SwapBuffers", 0) == 0 ||
                line.rfind("Clear(", 0) == 0 || line.rfind("BindTexture(", 0) == 0 || line.rfind("Flush(", 0) == 0)
                layers.push_back(line);
        recorder.clear();
        return layers;
    }

    RecordingUI ui;
    RecordingWorldMap worldMap;
    RecordingMiniMap miniMap;
    RecordingEditors editors;
    RecordingEffects effects;
    RecordingClient client;
    GameClient game;
    InputSystem input;
};

const std::string clearAll = glCall("Clear", GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
const std::string unbind = glCall("BindTexture", GLenum(GL_TEXTURE_2D), 0u);
const std::string flush = glCall("Flush");

// The 2-D half that every drawn frame ends with.
std::vector<std::string> twoDimensionalLayers()
{
    return {"levelEditor.update", "modelEditor.render", "setOrtho2D", "client.drawEntityOverlays", "ui.drawHelpBottom",
            "drawTextEvents below", "ui.drawMenus", "drawTextEvents above", "ui.drawHelpTop", "drawOverdraw",
            "ui.drawCursor", flush};
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}

// Without a game the frame clears the screen and draws only its 2-D layers; the lock is held from
// the settings to the swap and given back entirely.
TEST_F(FrameTest, FrameWithoutAGame)
{
    const std::vector<std::string> expected =
        concat(concat({"beginSurfaceFrame", "worldMap.update", "setProjection clear", clearAll}, twoDimensionalLayers()),
               {unbind, "SwapBuffers", "printTextureStatistics"});
    EXPECT_EQ(frameLayers(), expected);
    EXPECT_TRUE(recorder.unlockedCalls().empty());
    EXPECT_EQ(graphics->lockDepth(), 0);
    EXPECT_EQ(graphics->lockOwner(), -1);
    // The texture bind cache holds 0 now: the next frame has nothing to unbind.
    std::vector<std::string> again = expected;
    again.erase(std::find(again.begin(), again.end(), unbind));
    EXPECT_EQ(frameLayers(), again);
}

TEST_F(FrameTest, FrameOfARunningGame)
{
    game.gameRunning = true;
    const std::vector<std::string> scene = {"beginSurfaceFrame",
                                            "worldMap.update",
                                            "setProjection clear",
                                            clearAll,
                                            "drawBackground",
                                            "drawLayers below",
                                            "drawTiles",
                                            "client.drawEntities",
                                            "effects.addSurfaces",
                                            "drawSurfaceList",
                                            "drawLayers above",
                                            "drawBloom",
                                            "effects.drawFlares",
                                            "miniMap.draw"};
    EXPECT_EQ(frameLayers(), concat(concat(scene, twoDimensionalLayers()), {unbind, "SwapBuffers", "printTextureStatistics"}));

    // Tiles can be switched off; the debug grids come in before the minimap.
    set("r_drawTiles", "0");
    set("showCollisionGrid", "1");
    set("showSightCollisionGrid", "1");
    set("showSightGrid", "1");
    const std::vector<std::string> layers = frameLayers();
    EXPECT_EQ(std::count(layers.begin(), layers.end(), "drawTiles"), 0);
    const auto at = [&](const std::string& layer) { return std::find(layers.begin(), layers.end(), layer) - layers.begin(); };
    EXPECT_LT(at("effects.drawFlares"), at("drawCollisionGrid"));
    EXPECT_LT(at("drawCollisionGrid"), at("drawSightCollisionGrid"));
    EXPECT_LT(at("drawSightCollisionGrid"), at("drawSightGrid"));
    EXPECT_LT(at("drawSightGrid"), at("miniMap.draw"));
}

// A full-screen menu hides the scene: the buffers are cleared once more and no 3-D pass runs. The
// sector map replaces the scene with itself.
TEST_F(FrameTest, FullScreenMenuAndSectorMapReplaceTheScene)
{
    game.gameRunning = true;
    ui.fullScreenMenu = true;
    EXPECT_EQ(frameLayers(),
              concat(concat({"beginSurfaceFrame", "worldMap.update", "setProjection clear", clearAll, clearAll},
                            twoDimensionalLayers()),
                     {unbind, "SwapBuffers", "printTextureStatistics"}));
    ui.fullScreenMenu = false;
    worldMap.shown = true;
    EXPECT_EQ(frameLayers(), concat(concat({"beginSurfaceFrame", "worldMap.update", "worldMap.draw"}, twoDimensionalLayers()),
                                    {"SwapBuffers", "printTextureStatistics"}));
}

// A suspended frame does nothing at all: no lock, no swap, no screenshot.
TEST_F(FrameTest, SuspendedFrameDrawsNothing)
{
    graphics->noteContextBinds = true;
    graphics->frameSuspended = true;
    graphics->drawFrame(0.016f);
    EXPECT_TRUE(recorder.calls().empty());
}

// Over the loading screen only the cursor is drawn (through the lock) and nothing is swapped;
// without the loading screen a busy cursor outside a game keeps the screen as it is.
TEST_F(FrameTest, BusyCursor)
{
    graphics->cursorIndex = CursorWait;
    graphics->loadingScreenShown = true;
    EXPECT_EQ(frameLayers(), (std::vector<std::string>{"ui.drawCursor", flush}));
    EXPECT_TRUE(recorder.unlockedCalls().empty());
    EXPECT_EQ(graphics->lockDepth(), 0);

    graphics->loadingScreenShown = false;
    const std::vector<std::string> layers = frameLayers();
    ASSERT_GE(layers.size(), 3u);
    EXPECT_EQ(layers[2], "setProjection keep");
    EXPECT_EQ(std::count(layers.begin(), layers.end(), clearAll), 0);

    graphics->cursorIndex = 1;
    graphics->loadingScreenShown = true;
    frameLayers();
    EXPECT_FALSE(graphics->loadingScreenShown);
}

// Only a keyboard key pressed this frame takes a screenshot, once per press, before the swap (the
// back buffer still holds the frame); a mouse binding never does. The shipped configuration binds
// the action to F12 (the game's key code 88).
TEST(FrameAppTest, ScreenshotKey)
{
    GLRecorder recorder;
    testing_support::useGraphics<FrameGraphics>();
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const int action = g_virtualKeySystem->findAction("VirtualTakeScreenshot", true);
    const int key = g_virtualKeySystem->getBoundKey(action);
    ASSERT_EQ(key, 88);
    recorder.clear();
    g_inputSystem->onKeyDown(key);
    g_inputSystem->onKeyUp(key);
    app.runFrames(2);
    EXPECT_EQ(recorder.count("takeScreenshot"), 1u);
    const int shot = recorder.find("takeScreenshot");
    EXPECT_LT(shot, recorder.find("SwapBuffers")) << "in the first frame, before its swap";

    g_virtualKeySystem->bindAction("VirtualTakeScreenshot", 0, KeyDeviceMouse);
    g_inputSystem->onMouseButton(0, true, true);
    g_inputSystem->onMouseButton(0, true, false);
    app.runFrames(1);
    EXPECT_EQ(recorder.count("takeScreenshot"), 1u);
    app.quit();
}

// The client draws a frame only when the window can be drawn, clears the keys pressed during it,
// and deletes the texture names handed back.
TEST_F(FrameTest, ClientDrawsTheFrame)
{
    ClientSystem plainClient;
    input.onKeyDown(30);
    input.onMouseButton(1, true, true);
    graphics->queueTextureDeletion(1200);
    plainClient.draw(0.016f);
    EXPECT_EQ(recorder.count("SwapBuffers"), 1u);
    EXPECT_FALSE(input.isKeyDown(30, true));
    EXPECT_FALSE(input.isMouseButtonDown(1, true));
    EXPECT_TRUE(input.isKeyDown(30, false)) << "held keys stay held";
    EXPECT_EQ(recorder.count("DeleteTextures(1, [1200])"), 1u);

    graphics->closeWindow();
    recorder.clear();
    plainClient.draw(0.016f);
    EXPECT_EQ(recorder.count("SwapBuffers"), 0u);
}

// The fps line shows 1000 / the last frame's milliseconds without smoothing; with smoothFps 1 the
// value changes at most once a second.
TEST_F(FrameTest, FpsOverlay)
{
    FrameScriptedTimer timer;
    g_timerSystem = &timer;
    set("fps", "1");
    timer.tick();
    timer.now = 40;
    timer.tick();
    const std::vector<std::string> layers = frameLayers();
    EXPECT_EQ(graphics->getFpsText(), "25.0 fps");
    EXPECT_EQ(std::count(layers.begin(), layers.end(), "drawText 25.0 fps at 10,10"), 1);

    set("smoothFps", "1.0");
    int changes = 0;
    std::string shown = graphics->getFpsText();
    for (int frame = 0; frame < 75; ++frame) // 3 seconds of 40 ms frames
    {
        timer.now += 40;
        timer.tick();
        graphics->drawFrame(0.04f);
        if (graphics->getFpsText() != shown)
        {
            shown = graphics->getFpsText();
            ++changes;
        }
    }
    EXPECT_LE(changes, 3);
    EXPECT_EQ(shown, "25.0 fps");
}
