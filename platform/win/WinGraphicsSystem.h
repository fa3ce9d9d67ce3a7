// The platform's half of the renderer over the host layer's SDL2 video: the game window and its
// OpenGL context, the display modes and multisample counts, the swap interval, gamma, the system
// cursor, and the window's events (moves, resizes, focus). One object in g_graphicsSystem, made by
// system creation. Everything runs on the main thread except makeContextCurrent and
// releaseContext, which the GL context lock also calls on the resource loader thread.
#pragma once

#include "graphics/render/GraphicsSystem.h"
#include "platform/host/HostVideo.h"

#include <string>

union SDL_Event;

class WinGraphicsSystem : public GraphicsSystem
{
public:
    WinGraphicsSystem();
    ~WinGraphicsSystem() override;

    bool setDisplayMode(int& modeWidth, int& modeHeight, int& frequency, bool allowFallback) override;
    void openWindow() override;
    void closeWindow() override;
    void* getWindowHandle() const override;
    int makeContextCurrent() override;
    int releaseContext() override;
    void handleFocusChange(bool gained) override;
    void setCursor(int cursor) override;
    bool hasCursor(int cursor) override;
    ResourceHandle getCursorTexture(int cursor) override;
    void showCursor() override;
    void hideCursor() override;
    void swapBuffers() override;
    int getWindowLeft() override;
    int getWindowTop() override;
    void applySwapInterval() override;
    void enumerateDisplayModes() override;
    void probeAntiAliasing() override;
    void saveGammaRamp() override;
    void setGamma(float gamma) override;
    void restoreGammaRamp() override;
    void loadCursors() override;
    void freeCursors() override;

    // Makes the game window with its context; a window that cannot be made is fatal
    // ("CreateWindow failed").
    void createWindow(const std::string& title, int x, int y, int windowWidth, int windowHeight, bool borderless);

    // The game window's procedure: what the platform's message pump hands over.
    static void windowProcedure(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);

private:
    // Fills the GL entry-point table and the extension strings from the current context.
    void loadGLExtensions();
    // The viewport from the window's drawable; in full screen also the size the interface is laid
    // out for, since a mode change that did not take leaves the window at another size.
    void takeWindowSize();

    HostGLWindow window;      // the game window and its context
    HostGammaRamp savedRamp{}; // the display's ramp found at start
    bool gammaChanged = false; // the ramp was written since
};
