// The renderer as the application spine sees it: its registration, the OpenGL set-up, cursors,
// the loading screen, the frame-rate cap and the window's teardown. An abstract role filled by
// the platform layer's implementation (g_graphicsSystem); this base draws nothing. Main thread.
#pragma once

// Cursors of setCursor.
constexpr int CursorWait = 7;

class GraphicsSystem
{
public:
    GraphicsSystem() = default;
    virtual ~GraphicsSystem() = default;

    // Start-up: the graphics commands and variables; OpenGL after the window exists.
    virtual void registerCommands();
    // The variables of ground drawing: r_drawTiles and r_groundDetail (0 Low, 1 Normal, 2 High).
    void registerLevelVars();
    virtual bool initGL(int showMode);

    // Milliseconds the frame loop should sleep to hold the frame-rate cap (0 without a cap).
    virtual unsigned frameRateCapSleep(unsigned frameElapsedMs);
    // One frame of the loading screen.
    virtual void drawLoadingScreen();

    virtual void setCursor(int cursor);
    virtual void showCursor();

    // Shutdown, in this order before deletion.
    virtual void restoreGammaRamp();
    virtual void closeWindow();
    virtual void freeCursors();

    // The cap in frames per second; 0 or less means none.
    void setFrameRateCap(int framesPerSecond) { frameRateCap = framesPerSecond; }

private:
    int frameRateCap = 0;        // frames per second, 0 without a cap
    unsigned lastCapSleep = 0;   // what frameRateCapSleep returned last time
};

extern GraphicsSystem* g_graphicsSystem;
