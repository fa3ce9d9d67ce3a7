// Test support: the renderer without a window. Its platform half makes no window and no context
// (getWindowHandle is this object while "open"), answers display and multisample modes from lists
// the test fills, and writes the platform's steps (swaps, swap interval, gamma, context binds) as
// notes into the GL recorder when one is active, so that tests read one ordered record. GL calls
// go to whatever g_gl holds: the stubs, or a recorder. Main thread, like the renderer.
#pragma once

#include "app/SystemCreation.h"
#include "graphics/render/GraphicsSystem.h"

#include <vector>

namespace testing_support
{
class NeutralGraphicsSystem : public GraphicsSystem
{
public:
    bool setDisplayMode(int& modeWidth, int& modeHeight, int& frequency, bool allowFallback) override;
    void openWindow() override;
    void closeWindow() override;
    void* getWindowHandle() const override;
    int makeContextCurrent() override;
    int releaseContext() override;
    void handleFocusChange(bool) override {}
    void setCursor(int cursor) override { lastCursor = cursor; }
    bool hasCursor(int) override { return false; }
    ResourceHandle getCursorTexture(int) override { return ResourceHandle(); }
    void swapBuffers() override;
    int getWindowLeft() override { return 0; }
    int getWindowTop() override { return 0; }
    void applySwapInterval() override;
    void enumerateDisplayModes() override;
    void probeAntiAliasing() override;
    void saveGammaRamp() override;
    void setGamma(float gamma) override;
    void restoreGammaRamp() override;
    void loadCursors() override {}
    void freeCursors() override {}

    // What the platform reports.
    std::vector<DisplayMode> modesToReport;
    std::vector<AntiAliasingMode> antiAliasingToReport;
    // Notes of context binds and releases (off by default: they come in pairs around every hold).
    bool noteContextBinds = false;
    // The swap interval is refused, as by a virtual display.
    bool refuseSwapInterval = false;
    int lastCursor = -1;
    int windowsOpened = 0;

private:
    bool open = false;
};

// Makes a renderer of the test's own kind the program's renderer in system creation.
template <class Graphics>
void useGraphics()
{
    overrideSystemRole("graphics", [] {
        auto* made = new Graphics();
        delete g_graphicsSystem;
        g_graphicsSystem = made;
    });
}

// Makes a NeutralGraphicsSystem the program's renderer in system creation (the app harness does so
// unless the test asks for the real one).
void useNeutralGraphics();
}
