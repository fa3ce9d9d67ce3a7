// The frame: the one place that fixes the order in which every drawing subsystem runs.
#include "graphics/render/GraphicsSystem.h"

#include "client/game/GameClient.h"
#include "core/DebugSystem.h"
#include "core/ProfilerSystem.h"
#include "core/StringUtil.h"
#include "core/TimerSystem.h"
#include "core/VirtualKeySystem.h"
#include "core/input/InputSystem.h"
#include "graphics/effects/EffectServices.h"
#include "net/ClientSystem.h"
#include "net/NetworkSystem.h"
#include "tools/EditorServices.h"
#include "ui/framework/UIServices.h"
#include "ui/widgets/MapServices.h"

namespace
{
constexpr int frameSection = 6;       // profiler section of the whole frame
constexpr int surfaceListSection = 8; // ... of the sorted surface list
const Vector3 frameWhite{1.0f, 1.0f, 1.0f};

bool gameRunning()
{
    return g_gameClient && g_gameClient->gameRunning;
}

// The milliseconds of the last frame, as the timer ticked them.
uint32_t lastFrameMilliseconds()
{
    // Zero stands for "no reading" as well as for a frame shorter than a millisecond; the
    // frame-rate overlay tests for it before dividing.
    return g_timerSystem ? TimerSystem::elapsedBetween(g_timerSystem->previousReading(), g_timerSystem->currentReading())
                         : 0;
}
}

// Runs one frame under the GL lock: first one of three views (world map, cleared screen for a
// full-screen menu or the level editor, or the game world), then the editors, then the 2-D layers,
// then the swap. A suspended frame returns before it touches GL or the profiler.
void GraphicsSystem::drawFrame(float frameSeconds)
{
    if (frameSuspended)
        return;
    // The flag only matters while the wait cursor is up. The first frame with another cursor
    // clears it, so a later wait cursor draws normal frames until the loading screen is shown
    // again.
    if (cursorIndex == CursorWait)
    {
        if (loadingScreenShown)
        {
            // The loading screen stays on screen: no swap. The cursor layer still draws through
            // the lock, as every GL call must.
            acquireGLContext();
            if (g_uiServices)
                g_uiServices->drawCursor();
            releaseGLContext();
            return;
        }
    }
    else
        loadingScreenShown = false;

    // Opened after the early returns, so that it is matched by the endSection near the end of the
    // method.
    if (g_profilerSystem)
        g_profilerSystem->beginSection(frameSection);
    acquireGLContext();
    // Changed settings are applied with the lock held and before anything is drawn, so the whole
    // frame uses the same values.
    applySettingChanges();
    g_gl.DrawBuffer(GL_BACK);
    g_gl.Enable(GL_TEXTURE_2D);
    beginSurfaceFrame();
    if (g_worldMapServices)
        g_worldMapServices->update();

    // The zoom only acts on the non-perspective view; with PerspectiveView on, the projection gets
    // a neutral 1.0.
    const float viewZoom = var(RenderVar::PerspectiveView).getBool() ? 1.0f : zoom;
    const bool fullScreenMenu = g_uiServices && g_uiServices->isAnyFullScreenMenuShown();
    const bool levelEditorActive = g_levelEditorServices && g_levelEditorServices->isActive();
    if (g_worldMapServices && g_worldMapServices->isShown())
        g_worldMapServices->draw();
    else if (fullScreenMenu || levelEditorActive)
    {
        setProjection(viewZoom, true, false);
        g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    else
    {
        // Outside a game a busy cursor waits over whatever the screen shows: nothing is cleared.
        const bool clear = gameRunning() || cursorIndex != CursorWait;
        // For example, with no game running and the wait cursor up, clear is false and the
        // previous picture stays; with a game running it is true whatever the cursor.
        setProjection(viewZoom, clear, false);
        if (gameRunning())
        {
            drawBackground();
            drawLayers(false);
            if (var(RenderVar::DrawTiles).getBool())
                drawTiles(frameSeconds);
            // Entities and effects come before drawSurfaceList, so that what they queue is still
            // part of this frame's sorted list.
            if (g_clientSystem)
                g_clientSystem->drawEntities();
            if (g_effectServices)
                g_effectServices->addSurfaces();
            if (g_profilerSystem)
                g_profilerSystem->beginSection(surfaceListSection);
            drawSurfaceList(true);
            if (g_profilerSystem)
                g_profilerSystem->endSection(surfaceListSection);
            // The second pass of the layers goes over the finished surfaces, the first went under
            // them. Bloom, flares, the debugging grids and the minimap follow in that order, each
            // over the last.
            drawLayers(true);
            drawBloom();
            if (g_effectServices)
                g_effectServices->drawFlares();
            if (isCollisionGridShown())
                drawCollisionGrid(false);
            if (isSightCollisionGridShown())
                drawCollisionGrid(true);
            if (var(RenderVar::ShowSightGrid).getBool())
                drawSightGrid();
            if (g_miniMapServices)
                g_miniMapServices->draw();
        }
    }
    // The editors run in all three views, also when no game is running.
    if (g_levelEditorServices)
        g_levelEditorServices->update();
    if (g_modelEditorServices)
        g_modelEditorServices->render();

    // Everything from here to the cursor is flat and drawn with the depth test off, so call order
    // alone decides what covers what: entity overlays lie lowest, the cursor on top.
    setOrtho2D();
    if (g_clientSystem)
        g_clientSystem->drawEntityOverlays();
    if (g_uiServices)
        g_uiServices->drawHelpBottom(frameSeconds);
    drawTextEvents(true);
    if (g_uiServices)
        g_uiServices->drawMenus(frameSeconds);
    // The text events are split in two groups around the menus: the first was drawn beneath them,
    // this one covers them.
    drawTextEvents(false);
    if (g_debugSystem)
        g_debugSystem->draw();
    if (g_uiServices)
        g_uiServices->drawHelpTop(frameSeconds);
    drawFpsOverlay();
    drawBpsOverlay();
    drawOverdraw();
    if (g_uiServices)
        g_uiServices->drawCursor();

    // boundTexture remembers what GL has bound. Both are set back to zero together; if only one
    // were, the next comparison against it would go by a wrong binding.
    if (boundTexture != 0)
    {
        boundTexture = 0;
        g_gl.BindTexture(GL_TEXTURE_2D, 0);
        glState->resetTextureParameters();
    }
    // The screenshot reads the back buffer while it still holds the frame: after the swap its
    // contents are undefined.
    if (isScreenshotKeyPressed())
        takeScreenshot();
    beforeSwap();
    swapBuffers();
    releaseGLContext();
    if (g_profilerSystem)
        g_profilerSystem->endSection(frameSection);

    printTextureStatistics();
}

bool GraphicsSystem::isScreenshotKeyPressed() const
{
    // Only a keyboard key can take a screenshot; a mouse or pad binding never does.
    if (!g_virtualKeySystem || !g_inputSystem || screenshotAction < 0 ||
        g_virtualKeySystem->getDeviceKind(screenshotAction) != KeyDeviceKeyboard)
        return false;
    // An action without a bound key may give a negative number, and only 0 to 255 are passed on as
    // keyboard keys.
    const int key = g_virtualKeySystem->getBoundKey(screenshotAction);
    return key >= 0 && key <= 255 && g_inputSystem->isKeyDown(key, true);
}

// A variable that is not ready counts as off, and its value is then not read.
bool GraphicsSystem::isCollisionGridShown() const
{
    return var(RenderVar::ShowCollisionGrid).isReady(false) && var(RenderVar::ShowCollisionGrid).getBool();
}

bool GraphicsSystem::isSightCollisionGridShown() const
{
    return var(RenderVar::ShowSightCollisionGrid).isReady(false) && var(RenderVar::ShowSightCollisionGrid).getBool();
}

// Counts frames over a window of SmoothFps seconds and shows their average; with a smoothing of
// zero it shows the rate of the last frame alone.
void GraphicsSystem::drawFpsOverlay()
{
    if (!var(RenderVar::Fps).getBool())
        return;
    ++fpsFrames;
    const float smoothing = var(RenderVar::SmoothFps).getFloat();
    if (g_timerSystem)
    {
        const TimeSpan now = g_timerSystem->runningTime();
        const TimeSpan next = fpsTime.addSeconds(smoothing);
        if (TimeSpan::isGreater(now, next))
        {
            // The average uses the time that really passed, not the nominal window: 30 frames in
            // 0.5 seconds give 60. Count and start time are then reset together, so the next
            // window starts empty.
            const float elapsed = fpsTime.difference(now).totalSeconds();
            if (elapsed > 0.0f)
                fps = static_cast<float>(fpsFrames) / elapsed;
            fpsTime = now;
            fpsFrames = 0;
        }
    }
    const uint32_t lastMs = lastFrameMilliseconds();
    // Without a measured frame time nothing is shown this time, which also keeps the division
    // below from dividing by zero.
    if (lastMs == 0)
        return;
    // With no smoothing, a last frame of 16 ms gives 1000 / 16 = 62.5 fps.
    const float shown = smoothing > 0.0f ? fps : 1000.0f / static_cast<float>(lastMs);
    fpsText = formatString("%.1f fps", shown);
    if (ResourceHandle* font = getCommonTexture(CommonDefaultFont))
        drawText(fpsText, *font, 10.0f, 10.0f, frameWhite, false, 1.0f, 0.0f);
}

void GraphicsSystem::drawBpsOverlay()
{
    if (!var(RenderVar::Bps).getBool() || !g_networkSystem)
        return;
    const std::string text = formatString("%.1f/%.1f Bps", g_networkSystem->bytesPerSecondToServer,
                                          g_networkSystem->bytesPerSecondToClient);
    // Ten units below the frame rate, so that both lines can be shown at once.
    if (ResourceHandle* font = getCommonTexture(CommonDefaultFont))
        drawText(text, *font, 10.0f, 20.0f, frameWhite, false, 1.0f, 0.0f);
}

// Maps x and y from -1 to 1 onto the whole viewport with an identity model view. It leaves
// GL_MODELVIEW as the current matrix mode, and both client arrays, the depth test and depth
// writing switched off; a later 3-D pass has to switch back on what it needs.
void GraphicsSystem::setOrtho2D()
{
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.LoadIdentity();
    g_gl.Ortho(-1.0, 1.0, -1.0, 1.0, 0.0, 1.0);
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.LoadIdentity();
    glState->setVertexArray(false);
    glState->setTexCoordArray(false);
    glState->setDepthTest(false);
    glState->setDepthWrite(false);
}
