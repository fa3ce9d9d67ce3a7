// SDL2's video as the platform layer sees it: the one game window with its OpenGL context, the
// display modes, the swap interval, the gamma ramp, the system cursors and GL entry points. The
// window and context are made and destroyed on the main thread; makeCurrent and release may run on
// any thread that holds the renderer's context lock (SDL keeps the current context per thread).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Cursor;

struct HostDisplayMode
{
    int32_t bits = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frequency = 0;
};

// What the game window is made with.
struct HostWindowRequest
{
    std::string title;
    int x = 0;
    int y = 0;
    int width = 800;
    int height = 600;
    bool fullscreen = false;
    bool borderless = false;
    bool topMost = false; // a full-screen window stays above every other
    int samples = 0;      // multisample count, 0 for none
};

// A gamma ramp: 256 entries each for red, green and blue.
using HostGammaRamp = std::array<std::array<uint16_t, 256>, 3>;

// Starts SDL's video on a helper thread while the caller goes on with other work: reaching the
// display and loading the GL driver take most of a start-up. Nothing happens when video is up or
// being started. Every function of the host layer that uses SDL's video waits for it to end first.
void hostBeginVideoStart();
// Waits until a start begun by hostBeginVideoStart has ended (returns at once when none runs).
void hostFinishVideoStart();
// Starts SDL's video (or takes over a start already begun) and loads the GL driver, which stays
// loaded while video runs; false (with SDL's reason in error) when no display can be reached.
bool hostStartVideo(std::string& error);
// Stops it again once nothing of it is left.
void hostStopVideo();

// The modes of the first display, as SDL lists them.
std::vector<HostDisplayMode> hostListDisplayModes();
// The multisample counts from 2 to 8 for which a window with a compatibility context, 24 depth
// bits and 8 stencil bits can be made.
std::vector<int> hostProbeSampleCounts();

// The first display's desktop size; false when it cannot be read.
bool hostDesktopSize(int& width, int& height);

// Looks a GL entry point up by name (null when the driver lacks it).
void* hostGLProcAddress(const char* name);
// Shows or hides the system's cursor over the game window.
void hostShowCursor(bool shown);

// A colour cursor made from an image of rows top first, each pixel the bytes blue, green, red,
// alpha (on a little-endian machine the ARGB8888 that SDL makes colour cursors of, which it takes
// without converting), with its hotspot.
// Made and freed on the main thread; the system keeps the cursor that was set last.
class HostCursor
{
public:
    HostCursor() = default;
    ~HostCursor();
    HostCursor(const HostCursor&) = delete;
    HostCursor& operator=(const HostCursor&) = delete;

    // False, with no cursor, when SDL refuses the image (or video is not up).
    bool create(const uint8_t* bgra, int width, int height, int hotX, int hotY);
    void destroy();
    bool exists() const { return cursor != nullptr; }
    int hotspotX() const { return hotX; }
    int hotspotY() const { return hotY; }
    // Makes this the system cursor over the game window; whether it is.
    void apply() const;
    bool isCurrent() const;

private:
    SDL_Cursor* cursor = nullptr;
    int hotX = 0;
    int hotY = 0;
};

class HostGLWindow
{
public:
    HostGLWindow() = default;
    ~HostGLWindow();
    HostGLWindow(const HostGLWindow&) = delete;
    HostGLWindow& operator=(const HostGLWindow&) = delete;

    // Makes the window and its context (current on the calling thread afterwards); false, with
    // SDL's reason in error, when either cannot be made.
    bool create(const HostWindowRequest& request, std::string& error);
    // Unbinds and deletes the context, destroys the window.
    void destroy();
    bool exists() const { return window != nullptr; }
    void* handle() const { return window; }
    uint32_t windowId() const;

    // The context on the calling thread, or none; false when SDL refuses.
    bool makeCurrent();
    bool release();
    void swap();
    // False when the driver refuses the interval.
    bool setSwapInterval(int interval);

    // Position of the client area and of the frame's outer edge; the client area's size in pixels.
    void clientPosition(int& x, int& y) const;
    void framePosition(int& left, int& top) const;
    void drawableSize(int& width, int& height) const;
    bool isMinimised() const;
    bool isFullscreen() const;

    // Full-screen mode of this size and frequency (0 for the display's own); false when refused.
    bool setFullscreenMode(int width, int height, int frequency);
    void minimise();
    void restore();

    // False when the display keeps no ramp or refuses it.
    bool readGammaRamp(HostGammaRamp& ramp) const;
    bool writeGammaRamp(const HostGammaRamp& ramp);

    // Keeps the pointer inside the window (a grab) or lets it go.
    void setGrab(bool on);
    bool isGrabbed() const;
    // The window's icon from an RGBA image (rows top first).
    void setIcon(const uint8_t* rgba, int width, int height);

private:
    SDL_Window* window = nullptr;
    void* context = nullptr; // SDL_GLContext
};
