// The game's renderer with a real window and GL context (llvmpipe under Xvfb without a display)
// for the benchmarks that time work through the driver: the host platform, the user variables
// and commands it registers, no swap interval. One at a time, on the benchmark's thread.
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
    BenchWindow()
    {
        installHostPlatform(PlatformDialogs::Suppress);
        setLogSink(&quiet);
        userVars.setSetUp(true);
        g_userVarSystem = &userVars;
        g_commandSystem = &commands;
        graphics = std::make_unique<WinGraphicsSystem>();
        g_graphicsSystem = graphics.get();
        graphics->registerCommands();
        userVars.setString("monitorSync", "0");
        graphics->initGL(1);
    }
    ~BenchWindow()
    {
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
};
}
