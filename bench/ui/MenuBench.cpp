// The menus' costs: a frame of the opening screen ("Main" and "Help" shown) drawn by the whole game
// through a real window at 1280 x 720 with no swap interval (llvmpipe under Xvfb on a machine
// without a display), with the heap allocations of a warm frame; and reading every bundled menu
// file into menus, in milliseconds.
#include "app/Application.h"
#include "app/SystemCreation.h"
#include "core/ColorSystem.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/MemorySystem.h"
#include "core/ResourceSystem.h"
#include "core/UserVarSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "platform/win/WinFileSystem.h"
#include "platform/win/WinPlatformSystem.h"
#include "ui/framework/UISystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace
{
void quiet(int, const char*) {}

// The game started in this process on the repository's content, with a fresh user folder.
class GameInProcess
{
public:
    GameInProcess()
    {
        home = std::filesystem::temp_directory_path() / ("te-menubench-" + std::to_string(getpid()));
        std::filesystem::create_directories(home / "TolvEnvoy" / "User");
        std::ofstream(home / "TolvEnvoy" / "User" / "user.cfg")
            << "r_width \"1280\"\nr_height \"720\"\nmonitorSync \"0\"\nautoBuildTextures \"0\"\n";
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        if (chdir(TE_SOURCE_DIR) != 0)
            std::abort();
        overrideSystemRole("platform", [] { installHostPlatform(PlatformDialogs::Suppress); });
        initApplication(nullptr, 1);
        // The menus' textures and fonts load on the loader thread, which draws on the frame's
        // context between frames.
        for (int frame = 0; frame < 20; ++frame)
            g_graphicsSystem->drawFrame(0.016f);
        g_resourceSystem->waitForQueue();
        for (int frame = 0; frame < 20; ++frame)
            g_graphicsSystem->drawFrame(0.016f);
    }
    ~GameInProcess()
    {
        shutdownApplication(false);
        clearSystemRoleOverrides();
        std::filesystem::remove_all(home);
    }

private:
    std::filesystem::path home;
};

void BM_OpeningMenuFrame(benchmark::State& state)
{
    GameInProcess game;
    if (!g_uiSystem->isMenuShown("Main") || !g_uiSystem->isMenuShown("Help"))
    {
        state.SkipWithError("the opening menus are not shown");
        return;
    }
    const int64_t allocationsBefore = MemorySystem::stats(MemoryTotal).allocations;
    for (auto _ : state)
        g_graphicsSystem->drawFrame(0.016f);
    const double frames = static_cast<double>(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] =
        static_cast<double>(MemorySystem::stats(MemoryTotal).allocations - allocationsBefore) / frames;
}
BENCHMARK(BM_OpeningMenuFrame)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every bundled menu file read into menus of widgets (their textures and fonts requested, not
// loaded), by a fresh UI system each time.
void BM_LoadBundledMenus(benchmark::State& state)
{
    setLogSink(&quiet);
    WinFileSystem::Folders folders;
    folders.base = TE_SOURCE_DIR;
    FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
    UserVarSystem userVars;
    userVars.setSetUp(true);
    g_userVarSystem = &userVars;
    CommandSystem commands;
    g_commandSystem = &commands;
    ColorSystem colors;
    g_colorSystem = &colors;
    auto resources = std::make_unique<ResourceSystem>();
    g_resourceSystem = resources.get();
    auto shaders = std::make_unique<ShaderSystem>();
    g_shaderSystem = shaders.get();
    shaders->loadAll();
    size_t menus = 0;
    for (auto _ : state)
    {
        UISystem ui;
        g_uiSystem = &ui;
        ui.registerVariables();
        ui.loadMenus(false);
        menus = ui.menuCount();
        g_uiSystem = nullptr;
    }
    state.counters["menus"] = static_cast<double>(menus);
    shaders.reset();
    g_shaderSystem = nullptr;
    resources.reset();
    g_resourceSystem = nullptr;
    g_colorSystem = nullptr;
    g_commandSystem = nullptr;
    g_userVarSystem = nullptr;
    FileSystem::uninstall();
    setLogSink(nullptr);
}
BENCHMARK(BM_LoadBundledMenus)->Unit(benchmark::kMillisecond);
}
