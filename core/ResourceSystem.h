// The resource manager as the application spine sees it: its commands with the loader thread's
// start, and the stop handshake at shutdown. One object for the life of the program
// (g_resourceSystem). The stop and running flags are read by the main and the loader thread.
#pragma once

#include <atomic>

class ResourceSystem
{
public:
    ResourceSystem() = default;
    virtual ~ResourceSystem() = default;

    // Registers "reloadExtension" and "printResourceInfo" and starts the loader thread.
    virtual void registerCommands();

    // The loader thread ends soon after the stop flag is set and then clears its running flag.
    void requestStop() { stopRequested = true; }
    bool isStopRequested() const { return stopRequested; }
    bool isLoaderRunning() const { return loaderRunning; }

protected:
    std::atomic<bool> stopRequested{false}; // asks the loader thread to end
    std::atomic<bool> loaderRunning{false}; // set while the loader thread runs
};

extern ResourceSystem* g_resourceSystem;
