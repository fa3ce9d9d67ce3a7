// SDL's event queue and clipboard as the platform layer sees them. Both work only once SDL's video
// (or events) subsystem has been started by the graphics system; before that the queue is empty
// and the clipboard unavailable. Main thread only.
#pragma once

#include <cstdint>
#include <string>

union SDL_Event;

// Receives every event the pump takes from the queue (the game window's procedure).
using HostEventHandler = void (*)(const SDL_Event& event);

// Takes every pending event, hands each to handler (when set); false when a quit event was among
// them or the process was asked to end (see below). Events after the quit are still handed on.
bool hostPumpEvents(HostEventHandler handler);

// The terminal's interrupt and the system's termination request (SIGINT, SIGTERM, SIGHUP) become
// a quit message of the next pump, so the game shuts down in order (saving, flushing its log)
// instead of dying mid-frame. SDL's event subsystem, once started, installs the same mapping.
void hostWatchQuitSignals();
// True once such a request arrived and no pump has taken it yet; start-up asks between its steps.
bool hostQuitRequested();

// Waits up to ms milliseconds, or less: a quit signal (from now on, or one not yet pumped) ends
// the wait at once, so that an idle frame does not hold the program for its whole sleep.
void hostIdleWait(uint32_t ms);

bool hostSetClipboardText(const std::string& text);
// Appends the clipboard's text; false when there is none or no clipboard.
bool hostGetClipboardText(std::string& text);
// Opens a URL with the desktop's handler (SDL_OpenURL); false when it failed.
bool hostOpenUrl(const std::string& address);
