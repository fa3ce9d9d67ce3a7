#include "platform/win/WinGraphicsSystem.h"

#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/SystemInfo.h"
#include "core/input/InputSystem.h"
#include "definitions/GameSettings.h"
#include "platform/host/HostInput.h"
#include "platform/win/WinPlatformSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int minimisedPosition = -32000;
constexpr int contextAttempts = 100;
constexpr const char* defaultTitle = "Tolv Envoy";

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
    auto tryMode = [&](int tryWidth, int tryHeight, int tryFrequency) {
        if (!window.setFullscreenMode(tryWidth, tryHeight, tryFrequency))
        {
            logPrint(LogNormal, "Failed ChangeDisplaySettings w=%d h=%d f=%d b=%d err=%d\n", tryWidth, tryHeight,
                     tryFrequency, 32, 0);
            return false;
        }
        modeWidth = tryWidth;
        modeHeight = tryHeight;
        frequency = tryFrequency;
        var(RenderVar::Width).setString(formatString("%d", tryWidth));
        var(RenderVar::Height).setString(formatString("%d", tryHeight));
        var(RenderVar::Freq).setString(formatString("%d", tryFrequency));
        return true;
    };
    if (tryMode(modeWidth, modeHeight, frequency))
        return true;
    if (!allowFallback)
        return false;
    int nearestWidth = modeWidth;
    int nearestHeight = modeHeight;
    int nearestFrequency = frequency;
    if (findClosestDisplayMode(nearestWidth, nearestHeight, nearestFrequency) &&
        tryMode(nearestWidth, nearestHeight, nearestFrequency))
        return true;
    return tryMode(800, 600, 0);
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

    acquireGLContext();
    loadGLExtensions();
    // SDL reports no first size, so the viewport starts from the drawable itself.
    takeWindowSize();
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

// The interface draws every cursor itself; the system shows its arrow.
void WinGraphicsSystem::setCursor(int) {}

bool WinGraphicsSystem::hasCursor(int)
{
    return false;
}

ResourceHandle WinGraphicsSystem::getCursorTexture(int)
{
    return ResourceHandle();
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
    window.useArrowCursor();
}

void WinGraphicsSystem::freeCursors()
{
    window.freeCursor();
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
        handleFocusChange(gained);
        if (g_inputSystem)
            g_inputSystem->onFocusChange();
        break;
    }
    default:
        break;
    }
}
