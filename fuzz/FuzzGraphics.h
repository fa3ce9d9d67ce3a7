// A renderer whose platform half does nothing, for the targets that read into the renderer (its
// texture uploads, its text events).
#pragma once

#include "core/Log.h"
#include "core/UserVarSystem.h"
#include "graphics/render/GraphicsSystem.h"

#include <memory>

class FuzzGraphics : public GraphicsSystem
{
public:
    bool setDisplayMode(int&, int&, int&, bool) override { return true; }
    void openWindow() override {}
    void closeWindow() override {}
    void* getWindowHandle() const override { return nullptr; }
    int makeContextCurrent() override { return 0; }
    int releaseContext() override { return 0; }
    void handleFocusChange(bool) override {}
    void setCursor(int) override {}
    bool hasCursor(int) override { return false; }
    ResourceHandle getCursorTexture(int) override { return ResourceHandle(); }
    void swapBuffers() override {}
    int getWindowLeft() override { return 0; }
    int getWindowTop() override { return 0; }
    void applySwapInterval() override {}
    void enumerateDisplayModes() override {}
    void probeAntiAliasing() override {}
    void saveGammaRamp() override {}
    void setGamma(float) override {}
    void restoreGammaRamp() override {}
    void loadCursors() override {}
    void freeCursors() override {}
};

// The renderer of a target, made once with its variables and commands; log lines are dropped.
inline FuzzGraphics& installFuzzGraphics()
{
    static UserVarSystem userVars;
    static std::unique_ptr<FuzzGraphics> graphics;
    if (!graphics)
    {
        setLogSink([](int, const char*) {});
        userVars.setSetUp(true);
        g_userVarSystem = &userVars;
        graphics = std::make_unique<FuzzGraphics>();
        g_graphicsSystem = graphics.get();
        graphics->registerCommands();
    }
    return *graphics;
}
