// The menus' costs: a frame of the opening screen ("Main" and "Help" shown) drawn by the whole game
// through a real window at 1280 x 720 with no swap interval (llvmpipe under Xvfb on a machine
// without a display), with the heap allocations of a warm frame; and reading every bundled menu
// file into menus, in milliseconds.
#include "bench/ui/GameInProcess.h"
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
#include "ui/framework/UISystem.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void quiet(int, const char*) {}

void BM_OpeningMenuFrame(benchmark::State& state)
{
    bench::GameInProcess game;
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
