#include "platform/host/HostEvents.h"
#include "platform/host/HostVideo.h"

#include "platform/host/HostThreads.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
volatile std::sig_atomic_t quitSignalled = 0;
// The signal handler writes a byte here (write is safe in a handler; waking a condition variable
// is not), so that an idle wait polling the other end ends at once. -1 until the signals are
// watched.
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void onQuitSignal(int)
{
    quitSignalled = 1;
    if (wakeWrite >= 0)
    {
        const char byte = 1;
        const ssize_t written = write(wakeWrite, &byte, 1);
        (void)written; // a full pipe already wakes the wait
    }
}

void drainWake()
{
    char bytes[64];
    if (wakeRead >= 0)
        while (read(wakeRead, bytes, sizeof bytes) > 0)
        {
        }
}
}

void hostWatchQuitSignals()
{
    int ends[2];
    if (wakeRead < 0 && pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0)
    {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool hostQuitRequested()
{
    return quitSignalled != 0;
}

bool hostPumpEvents(HostEventHandler handler)
{
    if (quitSignalled)
    {
        quitSignalled = 0;
        drainWake();
        return false;
    }
    hostFinishVideoStart();
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return true;
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        if (event.type == SDL_QUIT)
            running = false;
        if (handler)
            handler(event);
    }
    return running;
}

void hostIdleWait(uint32_t ms)
{
    if (ms == 0 || wakeRead < 0)
    {
        hostSleep(ms);
        return;
    }
    // With SDL's event queue running, a window's quit event must end the wait too: it is looked
    // for every few milliseconds.
    hostFinishVideoStart();
    const bool events = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    const uint32_t slice = events ? 4 : ms;
    for (uint32_t waited = 0; waited < ms && !quitSignalled; waited += slice)
    {
        pollfd wake{wakeRead, POLLIN, 0};
        const int ready = poll(&wake, 1, static_cast<int>(slice < ms - waited ? slice : ms - waited));
        if (ready != 0)
            return; // the wake byte, or a signal broke the wait
        if (events)
        {
            SDL_PumpEvents();
            if (SDL_HasEvent(SDL_QUIT))
                return;
        }
    }
}

bool hostSetClipboardText(const std::string& text)
{
    hostFinishVideoStart();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool hostGetClipboardText(std::string& text)
{
    hostFinishVideoStart();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText())
        return false;
    char* pasted = SDL_GetClipboardText();
    if (!pasted)
        return false;
    text += pasted;
    SDL_free(pasted);
    return true;
}

bool hostOpenUrl(const std::string& address)
{
    return SDL_OpenURL(address.c_str()) == 0;
}
