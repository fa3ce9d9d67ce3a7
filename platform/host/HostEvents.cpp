#include "platform/host/HostEvents.h"

#include <SDL.h>

#include <csignal>

namespace
{
volatile std::sig_atomic_t quitSignalled = 0;

extern "C" void onQuitSignal(int)
{
    quitSignalled = 1;
}
}

void hostWatchQuitSignals()
{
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
        return false;
    }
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

bool hostSetClipboardText(const std::string& text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool hostGetClipboardText(std::string& text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText())
        return false;
    char* pasted = SDL_GetClipboardText();
    if (!pasted)
        return false;
    text += pasted;
    SDL_free(pasted);
    return true;
}
