/*
 * Brings up the renderer's systems for a benchmark without a window and takes them down again. The
 * constructor publishes each system through its global pointer before building the next, and swaps
 * in the counting GL table last; the destructor releases graphics, then shaders, then resources,
 * and puts the earlier GL table back.
 */
#include "bench/graphics/render/BenchGraphics.h"

#include "core/Log.h"
#include "platform/win/WinFileSystem.h"

namespace bench_support
{
namespace
{
void quiet(int, const char*) {}
}

// The GL table is saved here, before the body replaces it.
RendererBenchSystems::RendererBenchSystems() : previous(g_gl)
{
    WinFileSystem::Folders folders;
    folders.base = TE_SOURCE_DIR;
    FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
    setLogSink(&quiet);
    userVars.setSetUp(true);
    g_userVarSystem = &userVars;
    g_commandSystem = &commands;
    g_colorSystem = &colors;
    resources = std::make_unique<ResourceSystem>();
    g_resourceSystem = resources.get();
    shaders = std::make_unique<ShaderSystem>();
    g_shaderSystem = shaders.get();
    shaders->loadAll();
    graphics = std::make_unique<WindowlessGraphics>();
    g_graphicsSystem = graphics.get();
    graphics->registerCommands();
    g_gl = countingGLApi();
}

RendererBenchSystems::~RendererBenchSystems()
{
    graphics.reset();
    g_graphicsSystem = nullptr;
    shaders.reset();
    g_shaderSystem = nullptr;
    resources.reset();
    g_resourceSystem = nullptr;
    g_colorSystem = nullptr;
    g_commandSystem = nullptr;
    g_userVarSystem = nullptr;
    FileSystem::uninstall();
    setLogSink(nullptr);
    g_gl = previous;
}

void RendererBenchSystems::loadAll()
{
    // The condition does all the work: it is called until it returns false.
    while (resources->loadNext())
    {
    }
}
}
