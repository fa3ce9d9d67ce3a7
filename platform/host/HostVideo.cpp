#include "platform/host/HostVideo.h"

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <thread>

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

// A start of SDL's video on a helper thread. The thread is joined before anything else touches
// SDL's video, so what it made is seen whole by the thread that goes on with it; its outcome
// waits here until the first start of video takes it.
struct VideoStart
{
    std::mutex mutex; // held while the thread is started or joined
    std::thread thread;
    std::atomic<bool> pending{false}; // started and not joined yet
    bool ended = false;               // joined, its outcome not taken yet
    bool started = false;             // the outcome, written by the thread
    std::string error;

    ~VideoStart()
    {
        if (thread.joinable())
            thread.join();
    }
};

VideoStart& videoStart()
{
    static VideoStart start;
    return start;
}

// True while this module holds a load of the GL driver (see startVideo).
bool glLibraryHeld = false;

bool startVideo(std::string& error)
{
    // Only drivers that show a window on a display: SDL would otherwise fall back to drawing
    // off screen, and a game nobody can see would run on. A driver the user names still wins.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = SDL_GetError();
        return false;
    }
    // SDL loads the driver with the first GL window and unloads it with the last, so every
    // window of the anti-aliasing probe paid the whole load again; held here, it is loaded once.
    // Without it the windows load it themselves (and fail as they would).
    glLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    return true;
}
}

void hostBeginVideoStart()
{
    VideoStart& start = videoStart();
    std::lock_guard<std::mutex> hold(start.mutex);
    if (start.thread.joinable() || start.ended || SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return;
    // SDL keeps its error text per thread: the thread takes it itself.
    start.thread = std::thread([&start] { start.started = startVideo(start.error); });
    start.pending = true;
}

void hostFinishVideoStart()
{
    VideoStart& start = videoStart();
    if (!start.pending)
        return;
    std::lock_guard<std::mutex> hold(start.mutex);
    if (start.thread.joinable())
    {
        start.thread.join();
        start.ended = true;
    }
    start.pending = false;
}

bool hostStartVideo(std::string& error)
{
    hostFinishVideoStart();
    VideoStart& start = videoStart();
    {
        std::lock_guard<std::mutex> hold(start.mutex);
        if (start.ended)
        {
            // The outcome of a start on the helper thread is taken once; a later call tries anew.
            start.ended = false;
            if (!start.started)
            {
                error = start.error;
                return false;
            }
        }
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    return startVideo(error);
}

void hostStopVideo()
{
    hostFinishVideoStart();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (glLibraryHeld)
        SDL_GL_UnloadLibrary();
    glLibraryHeld = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<HostDisplayMode> hostListDisplayModes()
{
    hostFinishVideoStart();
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
    hostFinishVideoStart();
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
    hostFinishVideoStart();
    return SDL_GL_GetProcAddress(name);
}

bool hostDesktopSize(int& width, int& height)
{
    hostFinishVideoStart();
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

void hostShowCursor(bool shown)
{
    hostFinishVideoStart();
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

HostCursor::~HostCursor()
{
    destroy();
}

bool HostCursor::create(const uint8_t* bgra, int width, int height, int hotX, int hotY)
{
    hostFinishVideoStart();
    destroy();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    // The surface only borrows the pixels; SDL copies them into the cursor. In the format SDL's
    // colour cursors are made of, it copies them once, without a converted copy of its own.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bgra), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_BGRA32);
    if (!image)
        return false;
    cursor = SDL_CreateColorCursor(image, hotX, hotY);
    SDL_FreeSurface(image);
    this->hotX = hotX;
    this->hotY = hotY;
    return cursor != nullptr;
}

void HostCursor::destroy()
{
    if (!cursor)
        return;
    SDL_FreeCursor(cursor);
    cursor = nullptr;
}

void HostCursor::apply() const
{
    if (cursor)
        SDL_SetCursor(cursor);
}

bool HostCursor::isCurrent() const
{
    return cursor && SDL_GetCursor() == cursor;
}

HostGLWindow::~HostGLWindow()
{
    destroy();
}

bool HostGLWindow::create(const HostWindowRequest& request, std::string& error)
{
    hostFinishVideoStart();
    destroy();
    setContextAttributes(request.samples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (request.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN | (request.topMost ? SDL_WINDOW_ALWAYS_ON_TOP : 0);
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

void HostGLWindow::setGrab(bool on)
{
    if (window)
        SDL_SetWindowGrab(window, on ? SDL_TRUE : SDL_FALSE);
}

bool HostGLWindow::isGrabbed() const
{
    return window && SDL_GetWindowGrab(window) == SDL_TRUE;
}

void HostGLWindow::setIcon(const uint8_t* rgba, int width, int height)
{
    if (!window)
        return;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
    if (!image)
        return;
    SDL_SetWindowIcon(window, image);
    SDL_FreeSurface(image);
}
