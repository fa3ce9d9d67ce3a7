// The platform's half of the renderer over the host layer's SDL2 video: the game window and its
// OpenGL context, the display modes with their fallbacks and multisample counts, the swap
// interval, gamma, the hardware cursors built from Textures/Cursors, the pointer's confinement,
// and the window's events (moves, resizes, focus, Alt+Return). One object in g_graphicsSystem,
// made by system creation. Everything runs on the main thread except makeContextCurrent and
// releaseContext, which the GL context lock also calls on the resource loader thread.
#pragma once

#include "graphics/render/GraphicsSystem.h"
#include "platform/host/HostVideo.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TgaHeader;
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
    void confineCursor(bool on) override;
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

    // The desktop's size given to findDisplayModeForAspect: the first-run mode.
    bool findDesktopMode(int& modeWidth, int& modeHeight);

    // Cursor kinds 0 to 13 (UISystem's choice); a kind without a texture has no cursor.
    static constexpr int cursorKindCount = 14;
    // The system's cursor of a kind, null when it has none. Start-up keeps each kind's image and
    // hands it to the system the first time the kind is asked for: only the cursors shown are made.
    const HostCursor* getHardwareCursor(int cursor);
    // The system draws cursors of at most this size.
    static constexpr int systemCursorSize = 32;
    // The hardware cursor image of a cursor TGA file: systemCursorSize square, rows top first, each
    // pixel blue, green, red, alpha as the file keeps them (the byte order the system's colour
    // cursors take, so that it needs no conversion), the texture in its top-left corner, every
    // pixel with alpha opaque and the rest clear. False (bgra empty) unless the file is an
    // uncompressed 32-bit TGA of at most that size with all its pixels.
    static bool buildHardwareCursor(std::string_view file, std::vector<uint8_t>& bgra);
    // The pixels of an uncompressed 32-bit TGA file of at most maxSide either way, as RGBA rows top
    // first; false (rgba empty) for any other file or one short of its pixels.
    static bool decodeTgaRgba(std::string_view file, int maxSide, std::vector<uint8_t>& rgba, int& imageWidth,
                              int& imageHeight);

protected:
    // The host's answers, kept apart so that a test can play a display with its own modes: a
    // full-screen mode of this size and frequency (bits is what was asked; the host has no depth
    // choice), and the desktop's size.
    virtual bool changeDisplayMode(int modeWidth, int modeHeight, int frequency, int bits);
    virtual bool readDesktopSize(int& desktopWidth, int& desktopHeight);

private:
    // The header of a cursor or icon file, and whether it is an uncompressed 32-bit image of at
    // most maxSide either way with all its pixels.
    static bool checkCursorTga(std::string_view file, int maxSide, TgaHeader& header);
    // A checked file's pixels as RGBA rows top first, stride pixels apart.
    static void copyTgaPixels(std::string_view file, const TgaHeader& header, uint8_t* rgba, int stride);
    // The file's row of a checked file that is the image's row y counted from the top.
    static const uint8_t* tgaRow(std::string_view file, const TgaHeader& header, int y);

    struct CursorRecord
    {
        HostCursor cursor;          // made from image on first use
        std::vector<uint8_t> image; // the cursor's image until then; empty where the texture cannot be one
        ResourceHandle texture;     // the shader the interface draws instead
    };
    // The window's icon from Textures/Interface/windowIcon.tga (none when it cannot be read).
    void setWindowIcon();
    // Fills the GL entry-point table and the extension strings from the current context.
    void loadGLExtensions();
    // The viewport from the window's drawable; in full screen also the size the interface is laid
    // out for, since a mode change that did not take leaves the window at another size.
    void takeWindowSize();

    HostGLWindow window;      // the game window and its context
    HostGammaRamp savedRamp{}; // the display's ramp found at start
    bool gammaChanged = false; // the ramp was written since
    std::array<CursorRecord, cursorKindCount> cursors;
    HostCursor blankCursor;                 // shown where the interface draws the cursor itself
    const HostCursor* appliedCursor = nullptr; // the one set last
};
