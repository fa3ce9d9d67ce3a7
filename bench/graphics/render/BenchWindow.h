// The game's renderer with the host platform and the user variables and commands it registers,
// for the benchmarks of the renderer; those that time work through the driver open its real window
// and GL context (llvmpipe under Xvfb without a display), without a swap interval. One at a time,
// on the benchmark's thread.
#pragma once

#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/UserVarSystem.h"
#include "platform/win/WinGraphicsSystem.h"
#include "platform/win/WinPlatformSystem.h"

#include <memory>

namespace bench_support
{
class BenchWindow
{
public:
    // The window opens now unless the benchmark sets variables first and opens it itself (or
    // needs none).
    explicit BenchWindow(bool openNow = true)
    {
        installHostPlatform(PlatformDialogs::Suppress);
        setLogSink(&quiet);
        userVars.setSetUp(true);
        g_userVarSystem = &userVars;
        g_commandSystem = &commands;
        graphics = std::make_unique<WinGraphicsSystem>();
        g_graphicsSystem = graphics.get();
        graphics->registerCommands();
        if (openNow)
            open();
    }
    void open()
    {
        userVars.setString("monitorSync", "0");
        graphics->initGL(1);
        opened = true;
    }
    ~BenchWindow()
    {
        if (opened)
            graphics->closeWindow();
        graphics.reset();
        g_graphicsSystem = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
        setLogSink(nullptr);
        uninstallHostPlatform();
    }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    UserVarSystem userVars;
    CommandSystem commands;
    std::unique_ptr<WinGraphicsSystem> graphics;

private:
    static void quiet(int, const char*) {}
    bool opened = false;
};
}
