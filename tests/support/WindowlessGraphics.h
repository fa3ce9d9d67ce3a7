// The renderer whose platform half does nothing: no window, no context, no cursors, no gamma. For
// the fuzz targets and the CPU benchmarks that drive the renderer's own work (texture uploads, text,
// models) over whatever g_gl holds. Tests that look at the platform's steps use
// NeutralGraphicsSystem instead.
#pragma once

#include "graphics/render/GraphicsSystem.h"

class WindowlessGraphics : public GraphicsSystem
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
