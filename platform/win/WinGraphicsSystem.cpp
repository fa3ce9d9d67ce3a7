#include "platform/win/WinGraphicsSystem.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/SystemInfo.h"
#include "core/input/InputSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/render/TgaReader.h"
#include "platform/host/HostInput.h"
#include "platform/win/WinPlatformSystem.h"
#include "ui/framework/UIServices.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int minimisedPosition = -32000;
constexpr int contextAttempts = 100;
constexpr const char* defaultTitle = "Tolv Envoy";
constexpr const char* windowIconFile = "Textures/Interface/windowIcon.tga";

// The cursor kinds' textures and hotspots; a kind that shares another's texture shares its
// cursor (source), so each file is built once.
struct CursorRow
{
    const char* texture; // null: no cursor of this kind
    int hotX;
    int hotY;
    int source;
};
constexpr CursorRow cursorRows[WinGraphicsSystem::cursorKindCount] = {
    {nullptr, 0, 0, 0},
    {"Textures/Cursors/normalCursor.tga", 0, 0, 1},
    {"Textures/Cursors/attackCursor.tga", 0, 0, 2},
    {"Textures/Cursors/lootCursor.tga", 0, 0, 3},
    {"Textures/Cursors/useCursor.tga", 0, 0, 4},
    {"Textures/Cursors/grabbedCursor.tga", 0, 0, 5},
    {"Textures/Cursors/talkCursor.tga", 16, 16, 6},
    {"Textures/Cursors/busyCursor.tga", 16, 16, 7},
    {nullptr, 0, 0, 8},
    {"Textures/Cursors/repairCursor.tga", 0, 0, 9},
    {"Textures/Cursors/throwCursor.tga", 0, 0, 10},
    {nullptr, 0, 0, 11},
    {"Textures/Cursors/payingCrewCursor.tga", 0, 0, 12},
    {"Textures/Cursors/payingCrewCursor.tga", 0, 0, 12},
};

// Gamma ramps that fall somewhere are not the display's own; they are left alone.
bool isNonDecreasing(const HostGammaRamp& ramp)
{
    for (const auto& channel : ramp)
        for (size_t i = 1; i < channel.size(); ++i)
            if (channel[i] < channel[i - 1])
                return false;
    return true;
}

void startVideoOrDie()
{
    std::string error;
    if (hostStartVideo(error))
        return;
    logPrint(LogError, "Couldn't reach a display: %s\n", error.c_str());
    if (g_platform)
        g_platform->fatalError("CreateWindow failed");
}
}

WinGraphicsSystem::WinGraphicsSystem()
{
    // The display and the GL driver are reached while the game reads its data; the window is made
    // on them once the settings are built.
    hostBeginVideoStart();
}

WinGraphicsSystem::~WinGraphicsSystem()
{
    window.destroy();
    if (WinPlatformSystem* platform = dynamic_cast<WinPlatformSystem*>(g_platform))
        platform->setWindowProcedure(nullptr);
    // SDL's video stays up until the process ends: stopping it unloads the GL driver, and the
    // driver's own leftovers could then no longer be told apart from ours by the leak checker.
}

bool WinGraphicsSystem::setDisplayMode(int& modeWidth, int& modeHeight, int& frequency, bool allowFallback)
{
    auto taken = [&](int takenWidth, int takenHeight, int takenFrequency) {
        modeWidth = takenWidth;
        modeHeight = takenHeight;
        frequency = takenFrequency;
        var(RenderVar::Width).setString(formatString("%d", takenWidth));
        var(RenderVar::Height).setString(formatString("%d", takenHeight));
        var(RenderVar::Freq).setString(formatString("%d", takenFrequency));
        return true;
    };
    // A first run on the shipped defaults takes a mode of the desktop's shape.
    int desktopWidth = 0;
    int desktopHeight = 0;
    if (allowFallback && isFirstRunDefaultMode() && findDesktopMode(desktopWidth, desktopHeight) &&
        changeDisplayMode(desktopWidth, desktopHeight, 0, 32))
        return taken(desktopWidth, desktopHeight, 0);

    for (const int bits : {32, 24})
    {
        if (changeDisplayMode(modeWidth, modeHeight, frequency, bits))
            return taken(modeWidth, modeHeight, frequency);
        logPrint(LogNormal, "Failed ChangeDisplaySettings w=%d h=%d f=%d b=%d err=%d\n", modeWidth, modeHeight, frequency,
                 bits, 0);
    }
    if (!allowFallback)
        return false;
    // Then the listed mode nearest the request, 800 x 600, and the desktop's own size.
    auto fallBack = [&](int tryWidth, int tryHeight, int tryFrequency) {
        if (!setDisplayMode(tryWidth, tryHeight, tryFrequency, false))
            return false;
        modeWidth = tryWidth;
        modeHeight = tryHeight;
        frequency = tryFrequency;
        return true;
    };
    int nearestWidth = modeWidth;
    int nearestHeight = modeHeight;
    int nearestFrequency = frequency;
    if (findClosestDisplayMode(nearestWidth, nearestHeight, nearestFrequency) &&
        fallBack(nearestWidth, nearestHeight, nearestFrequency))
        return true;
    if (fallBack(800, 600, 0))
        return true;
    return readDesktopSize(desktopWidth, desktopHeight) && fallBack(desktopWidth, desktopHeight, 0);
}

bool WinGraphicsSystem::changeDisplayMode(int modeWidth, int modeHeight, int frequency, int)
{
    // SDL has no choice of depth: a second try at 24 bits asks for the same mode again.
    return window.setFullscreenMode(modeWidth, modeHeight, frequency);
}

bool WinGraphicsSystem::readDesktopSize(int& desktopWidth, int& desktopHeight)
{
    return hostDesktopSize(desktopWidth, desktopHeight);
}

bool WinGraphicsSystem::findDesktopMode(int& modeWidth, int& modeHeight)
{
    int desktopWidth = 0;
    int desktopHeight = 0;
    return readDesktopSize(desktopWidth, desktopHeight) &&
           findDisplayModeForAspect(desktopWidth, desktopHeight, modeWidth, modeHeight);
}

void WinGraphicsSystem::openWindow()
{
    startVideoOrDie();
    fullscreen = var(RenderVar::Fullscreen).getBool();
    const std::string title = g_gameSettings && !g_gameSettings->gameName.empty() ? g_gameSettings->gameName : defaultTitle;
    createWindow(title, fullscreen ? 0 : windowX, fullscreen ? 0 : windowY, width, height,
                 var(RenderVar::BorderlessWindow).getBool());
    if (fullscreen && !setDisplayMode(width, height, refreshRate, true))
        g_platform->fatalError("Failed Display Setup!");

    int clientX = 0;
    int clientY = 0;
    window.clientPosition(clientX, clientY);
    onWindowMoved(clientX, clientY, getWindowLeft(), getWindowTop());
    if (WinPlatformSystem* platform = dynamic_cast<WinPlatformSystem*>(g_platform))
        platform->setWindowProcedure(&WinGraphicsSystem::windowProcedure);
    setWindowIcon();

    acquireGLContext();
    loadGLExtensions();
    // SDL reports no first size, so the viewport starts from the drawable itself.
    takeWindowSize();
    confineCursor(g_uiServices && g_uiServices->isConstrainMouse());
}

void WinGraphicsSystem::setWindowIcon()
{
    std::string bytes;
    std::vector<uint8_t> rgba;
    int iconWidth = 0;
    int iconHeight = 0;
    if (g_fileSystem && g_fileSystem->readWholeFile(windowIconFile, DirAssets, bytes) &&
        decodeTgaRgba(bytes, 256, rgba, iconWidth, iconHeight))
        window.setIcon(rgba.data(), iconWidth, iconHeight);
}

void WinGraphicsSystem::takeWindowSize()
{
    int drawableWidth = 0;
    int drawableHeight = 0;
    window.drawableSize(drawableWidth, drawableHeight);
    if (fullscreen && drawableWidth > 0 && drawableHeight > 0)
    {
        width = drawableWidth;
        height = drawableHeight;
    }
    setViewport(0.0f, 0.0f, static_cast<float>(drawableWidth), static_cast<float>(drawableHeight), true);
}

void WinGraphicsSystem::createWindow(const std::string& title, int x, int y, int windowWidth, int windowHeight,
                                     bool borderless)
{
    HostWindowRequest request;
    request.title = title;
    request.x = x;
    request.y = y;
    request.width = windowWidth;
    request.height = windowHeight;
    request.fullscreen = var(RenderVar::Fullscreen).getBool();
    request.borderless = borderless;
    request.topMost = var(RenderVar::TopWindow).getBool();
    // A sample count takes effect only when the probe found a format that has it.
    multisampleInUse = false;
    const int samples = var(RenderVar::AntiAliasingSamples).getInt();
    if (multisampleSupported && samples > 0)
        for (const AntiAliasingMode& mode : antiAliasingModes)
            if (mode.samples == samples)
            {
                request.samples = samples;
                multisampleInUse = true;
            }
    std::string error;
    if (window.create(request, error))
        return;
    logPrint(LogError, "The game window could not be made: %s\n", error.c_str());
    g_platform->fatalError("CreateWindow failed");
}

void WinGraphicsSystem::loadGLExtensions()
{
    // The core entry points first: the extension list itself is read through them.
    g_gl = loadGLApi(&hostGLProcAddress, nullptr);
    const GLubyte* extensions = g_gl.GetString(GL_EXTENSIONS);
    glExtensions = extensions ? reinterpret_cast<const char*>(extensions) : "";
    g_gl = loadGLApi(&hostGLProcAddress, glExtensions.c_str());
    probeAnisotropy();
}

void WinGraphicsSystem::closeWindow()
{
    // No other thread may be inside the context while it goes.
    CriticalSectionLock hold(glContextLock.get());
    window.destroy();
    // The driver's entry points mean nothing without a context; every call does nothing now.
    g_gl = makeStubGLApi();
}

void* WinGraphicsSystem::getWindowHandle() const
{
    return window.handle();
}

int WinGraphicsSystem::makeContextCurrent()
{
    for (int attempt = 0; attempt < contextAttempts; ++attempt)
    {
        if (window.makeCurrent())
            return 0;
        if (g_platform)
            g_platform->sleep(0);
    }
    return 1;
}

int WinGraphicsSystem::releaseContext()
{
    return window.release() ? 0 : 1;
}

void WinGraphicsSystem::handleFocusChange(bool gained)
{
    if (!initialised || !fullscreen)
        return;
    if (!gained && !frameSuspended)
    {
        // The loader thread must not be inside the context while the window goes away.
        acquireGLContext();
        releaseGLContext();
        window.minimise();
        frameSuspended = true;
    }
    else if (gained && frameSuspended)
    {
        frameSuspended = false;
        window.restore();
        window.setFullscreenMode(width, height, refreshRate);
    }
}

void WinGraphicsSystem::setCursor(int cursor)
{
    // Where the kind has none, or hardware cursors are off, the system shows nothing and the
    // interface draws the cursor's texture.
    const HostCursor* chosen = nullptr;
    if (g_uiServices && g_uiServices->isHardwareCursorOn())
        chosen = getHardwareCursor(cursor);
    if (!chosen)
    {
        if (!blankCursor.exists())
        {
            const std::vector<uint8_t> clear(static_cast<size_t>(4 * systemCursorSize * systemCursorSize), 0);
            blankCursor.create(clear.data(), systemCursorSize, systemCursorSize, 0, 0);
        }
        chosen = &blankCursor;
    }
    if (chosen == appliedCursor || !chosen->exists())
        return;
    chosen->apply();
    appliedCursor = chosen;
    if (cursorHidden)
        hideCursor();
    else
        showCursor();
}

const HostCursor* WinGraphicsSystem::getHardwareCursor(int cursor)
{
    if (cursor < 0 || cursor >= cursorKindCount || !cursorRows[cursor].texture)
        return nullptr;
    const CursorRow& row = cursorRows[cursor];
    CursorRecord& record = cursors[static_cast<size_t>(row.source)];
    if (!record.cursor.exists() && !record.image.empty())
    {
        // The system refusing the image leaves the kind to the interface from then on.
        record.cursor.create(record.image.data(), systemCursorSize, systemCursorSize, cursorRows[row.source].hotX,
                             cursorRows[row.source].hotY);
        record.image = {};
    }
    return record.cursor.exists() ? &record.cursor : nullptr;
}

bool WinGraphicsSystem::hasCursor(int cursor)
{
    return getHardwareCursor(cursor) != nullptr;
}

ResourceHandle WinGraphicsSystem::getCursorTexture(int cursor)
{
    if (cursor < 0 || cursor >= cursorKindCount)
        return ResourceHandle();
    return cursors[static_cast<size_t>(cursor)].texture;
}

void WinGraphicsSystem::showCursor()
{
    GraphicsSystem::showCursor();
    hostShowCursor(true);
}

void WinGraphicsSystem::hideCursor()
{
    GraphicsSystem::hideCursor();
    hostShowCursor(false);
}

void WinGraphicsSystem::swapBuffers()
{
    window.swap();
}

void WinGraphicsSystem::confineCursor(bool on)
{
    window.setGrab(on);
}

int WinGraphicsSystem::getWindowLeft()
{
    int left = 0;
    int top = 0;
    window.framePosition(left, top);
    return left;
}

int WinGraphicsSystem::getWindowTop()
{
    int left = 0;
    int top = 0;
    window.framePosition(left, top);
    return top;
}

void WinGraphicsSystem::applySwapInterval()
{
    const UserVarRef& sync = var(RenderVar::MonitorSync);
    const int interval = sync.isReady(false) ? sync.getInt() : 0;
    // A driver that refuses the interval (a virtual display, a remote desktop) keeps its own and
    // the frames are not paced: the frame-rate cap then holds them (frameRateCap).
    framePacedByDisplay = window.setSwapInterval(interval) && interval != 0;
}

void WinGraphicsSystem::enumerateDisplayModes()
{
    if (!displayModes.empty())
        return;
    startVideoOrDie();
    for (const HostDisplayMode& mode : hostListDisplayModes())
        displayModes.push_back({mode.bits, mode.width, mode.height, mode.frequency});
}

void WinGraphicsSystem::probeAntiAliasing()
{
    if (antiAliasingProbed)
        return;
    startVideoOrDie();
    antiAliasingModes.clear();
    for (const int samples : hostProbeSampleCounts())
        antiAliasingModes.push_back({samples, samples});
    multisampleSupported = !antiAliasingModes.empty();
    antiAliasingProbed = true;
}

void WinGraphicsSystem::saveGammaRamp()
{
    gammaRampSaved = window.readGammaRamp(savedRamp) && isNonDecreasing(savedRamp);
}

void WinGraphicsSystem::setGamma(float gamma)
{
    if (!gammaRampSaved || (gamma == 1.0f && !gammaChanged))
        return;
    gamma = std::min(3.0f, std::max(0.5f, gamma));
    HostGammaRamp ramp;
    for (int i = 0; i < 256; ++i)
    {
        int value = i;
        if (gamma != 1.0f)
            value = std::clamp(static_cast<int>(std::floor(255.0f * std::pow(static_cast<float>(i) / 255.0f, 1.0f / gamma) + 0.5f)),
                               0, 255);
        for (auto& channel : ramp)
            channel[static_cast<size_t>(i)] = static_cast<uint16_t>(value * 257);
    }
    // A display that refuses the ramp keeps its own.
    window.writeGammaRamp(ramp);
    gammaChanged = true;
}

void WinGraphicsSystem::restoreGammaRamp()
{
    if (gammaChanged && gammaRampSaved)
        window.writeGammaRamp(savedRamp);
}

void WinGraphicsSystem::loadCursors()
{
    freeCursors();
    std::string bytes;
    for (int kind = 0; kind < cursorKindCount; ++kind)
    {
        const CursorRow& row = cursorRows[kind];
        if (!row.texture)
            continue;
        CursorRecord& record = cursors[static_cast<size_t>(kind)];
        assignShader(row.texture, record.texture, ShaderKindInterface);
        if (row.source != kind)
            continue;
        // A texture the system cannot show (too large, no alpha, damaged) is the interface's to draw.
        if (g_fileSystem && g_fileSystem->readWholeFile(row.texture, DirAssets, bytes))
            buildHardwareCursor(bytes, record.image);
    }
    // Until the interface has chosen, the normal cursor.
    if (cursorIndex < 0)
        cursorIndex = 1;
    setCursor(cursorIndex);
}

void WinGraphicsSystem::freeCursors()
{
    for (CursorRecord& record : cursors)
    {
        record.cursor.destroy();
        record.image = {};
        record.texture.release();
    }
    blankCursor.destroy();
    appliedCursor = nullptr;
}

bool WinGraphicsSystem::decodeTgaRgba(std::string_view file, int maxSide, std::vector<uint8_t>& rgba,
                                      int& imageWidth, int& imageHeight)
{
    rgba.clear();
    TgaHeader header;
    if (!checkCursorTga(file, maxSide, header))
        return false;
    imageWidth = header.width;
    imageHeight = header.height;
    rgba.resize(4 * static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight));
    copyTgaPixels(file, header, rgba.data(), imageWidth);
    return true;
}

bool WinGraphicsSystem::buildHardwareCursor(std::string_view file, std::vector<uint8_t>& bgra)
{
    bgra.clear();
    TgaHeader header;
    if (!checkCursorTga(file, systemCursorSize, header))
        return false;
    // The texture in the corner of a clear cursor of the system's size: each pixel is written once.
    constexpr size_t rowBytes = 4 * systemCursorSize;
    bgra.resize(rowBytes * systemCursorSize);
    const size_t textureBytes = 4 * static_cast<size_t>(header.width);
    for (int y = 0; y < systemCursorSize; ++y)
    {
        uint8_t* to = bgra.data() + rowBytes * static_cast<size_t>(y);
        if (y >= header.height)
        {
            std::fill(to, to + rowBytes, uint8_t{0});
            continue;
        }
        // The system's cursor is a mask: a pixel is drawn in its colour wherever it has any alpha,
        // and not at all elsewhere.
        const uint8_t* from = tgaRow(file, header, y);
        for (size_t x = 0; x < textureBytes; x += 4)
        {
            const uint8_t shown = from[x + 3] != 0 ? 0xff : 0;
            to[x] = from[x] & shown;
            to[x + 1] = from[x + 1] & shown;
            to[x + 2] = from[x + 2] & shown;
            to[x + 3] = shown;
        }
        std::fill(to + textureBytes, to + rowBytes, uint8_t{0});
    }
    return true;
}

bool WinGraphicsSystem::checkCursorTga(std::string_view file, int maxSide, TgaHeader& header)
{
    header.read(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    return checkTga(header, file.size()) == 0 && header.bitsPerPixel == 32 && header.width <= maxSide &&
           header.height <= maxSide;
}

const uint8_t* WinGraphicsSystem::tgaRow(std::string_view file, const TgaHeader& header, int y)
{
    // The file keeps its rows bottom first unless its descriptor says otherwise, each pixel blue,
    // green, red, alpha.
    const size_t rowBytes = 4 * static_cast<size_t>(header.width);
    return reinterpret_cast<const uint8_t*>(file.data()) + header.pixelOffset() +
           rowBytes * static_cast<size_t>(header.topRowFirst() ? y : header.height - 1 - y);
}

void WinGraphicsSystem::copyTgaPixels(std::string_view file, const TgaHeader& header, uint8_t* rgba, int stride)
{
    const size_t rowBytes = 4 * static_cast<size_t>(header.width);
    for (int y = 0; y < header.height; ++y)
    {
        const uint8_t* from = tgaRow(file, header, y);
        uint8_t* to = rgba + 4 * static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (size_t x = 0; x < rowBytes; x += 4)
        {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
            to[x + 3] = from[x + 3];
        }
    }
}

void WinGraphicsSystem::windowProcedure(const SDL_Event& event)
{
    if (auto* graphics = dynamic_cast<WinGraphicsSystem*>(g_graphicsSystem))
        graphics->handleWindowEvent(event);
}

void WinGraphicsSystem::handleWindowEvent(const SDL_Event& event)
{
    if (!window.exists())
        return;
    if (event.type != SDL_WINDOWEVENT)
    {
        // Alt+Return toggles full screen and is no key of the game's.
        if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.windowID == window.windowId() &&
            event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0)
        {
            toggleFullscreen();
            return;
        }
        // Keys and joystick changes go into their devices' buffers; the window's mouse messages
        // reach the input system at once.
        HostMouseMessage mouse;
        if (hostInput().takeEvent(event, window.windowId(), mouse) && g_inputSystem)
        {
            g_inputSystem->handleMouseMessage(mouse.buttons);
            if (mouse.wheelDelta != 0)
                g_inputSystem->onMouseScroll(mouse.wheelDelta);
        }
        // The pointer moved over the window: the interface chooses its cursor.
        if (event.type == SDL_MOUSEMOTION && event.motion.windowID == window.windowId() && g_uiServices)
            g_uiServices->updateCursor();
        return;
    }
    if (event.window.windowID != window.windowId())
        return;
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_MOVED:
        onWindowMoved(event.window.data1, event.window.data2, window.isMinimised() ? minimisedPosition : getWindowLeft(),
                      window.isMinimised() ? minimisedPosition : getWindowTop());
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        takeWindowSize();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (g_systemInfo)
            g_systemInfo->setWindowMinimised(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (g_systemInfo)
            g_systemInfo->setWindowMinimised(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    {
        const bool gained = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (g_systemInfo)
            g_systemInfo->setWindowActive(gained);
        // A window in the background never keeps the pointer.
        confineCursor(gained && g_uiServices && g_uiServices->isConstrainMouse());
        handleFocusChange(gained);
        if (g_inputSystem)
            g_inputSystem->onFocusChange();
        break;
    }
    default:
        break;
    }
}
