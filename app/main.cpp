// Entry point of the game: runs the application until it quits and returns its exit code.
#include "app/Application.h"
#include "platform/host/HostEvents.h"

namespace
{
// The window opens normally shown.
constexpr int ShowNormal = 1;
}

int main(int, char**)
{
    // Ctrl+C or a termination request ends the game like closing its window.
    hostWatchQuitSignals();
    return runApplication(nullptr, ShowNormal);
}
