// Entry point of the game: runs the application until it quits and returns its exit code.
#include "app/Application.h"
#include "platform/host/HostEvents.h"
#include "platform/host/HostHeap.h"

namespace
{
// The window opens normally shown.
constexpr int ShowNormal = 1;
}

int main(int, char**)
{
    // Ctrl+C or a termination request ends the game like closing its window.
    hostWatchQuitSignals();
    hostKeepFreedHeapForReuse();
    // The ordinary exit, not _Exit, even though the libraries' exit handlers take a good part of
    // a stop: one of them stops the graphics driver's shader-cache thread, which an _Exit left
    // running after the program for seconds, once for minutes.
    return runApplication(nullptr, ShowNormal);
}
