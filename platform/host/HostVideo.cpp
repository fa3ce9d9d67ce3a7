#include "platform/host/HostVideo.h"

#include <SDL.h>

namespace
{
// Every window of the game asks for the same kind of context: a compatibility one (the renderer
// draws with the fixed-function pipeline), double-buffered, 24 depth and 8 stencil bits.
void setContextAttributes(int samples)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}
}

bool hostStartVideo(std::string& error)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    // Only drivers that show a window on a display: SDL would otherwise fall back to drawing
    // off screen, and a game nobody can see would run on. A driver the user names still wins.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return true;
    error = SDL_GetError();
    return false;
}

void hostStopVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<HostDisplayMode> hostListDisplayModes()
{
    std::vector<HostDisplayMode> modes;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        modes.push_back({static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format)), mode.w, mode.h, mode.refresh_rate});
    }
    return modes;
}

std::vector<int> hostProbeSampleCounts()
{
    std::vector<int> counts;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return counts;
    // A hidden window takes a visual that has the samples, or is refused; no context is needed.
    for (int samples = 2; samples <= 8; ++samples)
    {
        setContextAttributes(samples);
        SDL_Window* probe = SDL_CreateWindow("Antialiasing", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!probe)
            continue;
        counts.push_back(samples);
        SDL_DestroyWindow(probe);
    }
    setContextAttributes(0);
    return counts;
}

void* hostGLProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

void hostShowCursor(bool shown)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

HostGLWindow::~HostGLWindow()
{
    destroy();
}

bool HostGLWindow::create(const HostWindowRequest& request, std::string& error)
{
    destroy();
    setContextAttributes(request.samples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (request.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    else if (request.borderless)
        flags |= SDL_WINDOW_BORDERLESS;
    window = SDL_CreateWindow(request.title.c_str(), request.x, request.y, request.width, request.height, flags);
    if (!window)
    {
        error = SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context)
    {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}

void HostGLWindow::destroy()
{
    freeCursor();
    if (context)
    {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
        context = nullptr;
    }
    if (window)
    {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

uint32_t HostGLWindow::windowId() const
{
    return window ? SDL_GetWindowID(window) : 0;
}

bool HostGLWindow::makeCurrent()
{
    return window && context && SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context)) == 0;
}

bool HostGLWindow::release()
{
    return window && SDL_GL_MakeCurrent(window, nullptr) == 0;
}

void HostGLWindow::swap()
{
    if (window)
        SDL_GL_SwapWindow(window);
}

bool HostGLWindow::setSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void HostGLWindow::clientPosition(int& x, int& y) const
{
    x = 0;
    y = 0;
    if (window)
        SDL_GetWindowPosition(window, &x, &y);
}

void HostGLWindow::framePosition(int& left, int& top) const
{
    clientPosition(left, top);
    int borderTop = 0;
    int borderLeft = 0;
    if (window && SDL_GetWindowBordersSize(window, &borderTop, &borderLeft, nullptr, nullptr) == 0)
    {
        left -= borderLeft;
        top -= borderTop;
    }
}

void HostGLWindow::drawableSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (window)
        SDL_GL_GetDrawableSize(window, &width, &height);
}

bool HostGLWindow::isMinimised() const
{
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool HostGLWindow::isFullscreen() const
{
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool HostGLWindow::setFullscreenMode(int width, int height, int frequency)
{
    if (!window)
        return false;
    SDL_DisplayMode wanted = {};
    wanted.w = width;
    wanted.h = height;
    wanted.refresh_rate = frequency;
    SDL_DisplayMode closest;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (!SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest) || closest.w != width ||
        closest.h != height)
        return false;
    return SDL_SetWindowDisplayMode(window, &closest) == 0 && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

void HostGLWindow::minimise()
{
    if (window)
        SDL_MinimizeWindow(window);
}

void HostGLWindow::restore()
{
    if (window)
        SDL_RestoreWindow(window);
}

bool HostGLWindow::readGammaRamp(HostGammaRamp& ramp) const
{
    return window && SDL_GetWindowGammaRamp(window, ramp[0].data(), ramp[1].data(), ramp[2].data()) == 0;
}

bool HostGLWindow::writeGammaRamp(const HostGammaRamp& ramp)
{
    return window && SDL_SetWindowGammaRamp(window, ramp[0].data(), ramp[1].data(), ramp[2].data()) == 0;
}

void HostGLWindow::useArrowCursor()
{
    if (!cursor)
        cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (cursor)
        SDL_SetCursor(cursor);
}

void HostGLWindow::freeCursor()
{
    if (!cursor)
        return;
    SDL_FreeCursor(cursor);
    cursor = nullptr;
}
