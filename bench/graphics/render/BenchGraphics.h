// The renderer without a window for the CPU benchmarks, over the repository's Assets/: the user
// variables, the file system, the resource manager (its loader steps run by hand), the shader
// library and a GL table that only counts its calls, so only the renderer's own work is timed.
#pragma once

#include "core/ColorSystem.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "core/UserVarSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "tests/support/WindowlessGraphics.h"

#include <memory>
#include <type_traits>

namespace bench_support
{
inline uint64_t glCalls = 0;

template <class Signature>
struct CountingCall;

template <class Result, class... Parameters>
struct CountingCall<Result(Parameters...)>
{
    static Result call(Parameters...)
    {
        ++glCalls;
        if constexpr (std::is_same_v<Result, const GLubyte*>)
            return reinterpret_cast<const GLubyte*>("");
        else if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
};

// Every entry point, the extensions included, counts and does nothing.
inline GLApi countingGLApi()
{
    GLApi api;
#define TE_BENCH_COUNT(type, name, parameters, arguments) api.name = &CountingCall<type parameters>::call;
#define TE_BENCH_COUNT_EXTENSION(type, name, parameters, arguments, extension) \
    api.name = &CountingCall<type parameters>::call;
    TE_GL_FUNCTIONS(TE_BENCH_COUNT)
    TE_GL_EXTENSIONS(TE_BENCH_COUNT_EXTENSION)
#undef TE_BENCH_COUNT_EXTENSION
#undef TE_BENCH_COUNT
    return api;
}


class RendererBenchSystems
{
public:
    RendererBenchSystems();
    ~RendererBenchSystems();
    // The loader's steps until nothing is left.
    void loadAll();

    UserVarSystem userVars;
    CommandSystem commands;
    ColorSystem colors;
    std::unique_ptr<ResourceSystem> resources;
    std::unique_ptr<ShaderSystem> shaders;
    std::unique_ptr<WindowlessGraphics> graphics;
    GLApi previous;
};
}
