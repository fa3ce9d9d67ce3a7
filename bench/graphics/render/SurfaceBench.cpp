// Render surfaces and batches on the CPU (GL calls only counted): a frame of N particles queued
// from the pools over the shaders of the bundled textures, sorted by key and walked into batches, at 1k, 10k and 50k
// surfaces, with the heap allocations per frame once the pools have grown; and one batch of
// 1,000 screen quads drawn through a two-stage shader.
#include "bench/graphics/render/BenchGraphics.h"

#include "core/MemorySystem.h"
#include "graphics/render/Shader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using bench_support::RendererBenchSystems;

void BM_SurfaceFrame(benchmark::State& state)
{
    RendererBenchSystems systems;
    // The shaders of the bundled textures (about 50), every fourth transparent.
    std::vector<std::string> textures;
    g_fileSystem->listFiles("Textures", "tga", textures, DirAssets, true, true, false, true);
    std::vector<ResourceHandle> shaders(textures.size());
    for (size_t i = 0; i < textures.size(); ++i)
        assignShader(stripExtension(textures[i]), shaders[i], i % 4 == 3 ? ShaderKindAlphaBlended : ShaderKindPlain);
    systems.loadAll();
    const int count = static_cast<int>(state.range(0));
    uint32_t random = 12345;
    std::vector<const ResourceHandle*> order(static_cast<size_t>(count));
    for (auto& shader : order)
    {
        random = random * 724605u + 1977310u;
        shader = &shaders[(random >> 16) % shaders.size()];
    }
    GraphicsSystem& graphics = *systems.graphics;
    auto frame = [&] {
        graphics.beginSurfaceFrame();
        for (const ResourceHandle* shader : order)
            graphics.addParticle(WorldPosition3D(), 0.0f, 1.0f, 1.0f, {1, 1, 1}, 1.0f, 0.0f, 0, nullptr, *shader);
        graphics.drawSurfaceList(true);
    };
    graphics.acquireGLContext();
    frame(); // the pools grow once
    const uint64_t callsBefore = bench_support::glCalls;
    const int32_t batchesBefore = graphics.getBatchesThisFrame();
    const int64_t allocationsBefore = MemorySystem::stats(MemoryTotal).allocations;
    for (auto _ : state)
        frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(MemorySystem::stats(MemoryTotal).allocations - allocationsBefore) / frames;
    state.counters["batches/frame"] = static_cast<double>(graphics.getBatchesThisFrame() - batchesBefore) / frames;
    state.counters["GL calls/frame"] = static_cast<double>(bench_support::glCalls - callsBefore) / frames;
    state.counters["surfaces/s"] = benchmark::Counter(frames * count, benchmark::Counter::kIsRate);
    graphics.releaseGLContext();
}
BENCHMARK(BM_SurfaceFrame)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// One batch of 1,000 quads: stage one per-vertex lit, stage two blended with builder colours.
void BM_FlushBatch(benchmark::State& state)
{
    RendererBenchSystems systems;
    Shader shader;
    for (int i = 0; i < 2; ++i)
        shader.stages.push_back(std::make_unique<ShaderStage>());
    shader.stages[0]->colorGen = ColorGen::Vertex;
    shader.stages[0]->colorMode = 0;
    shader.stages[1]->colorGen = ColorGen::CodeGenerated;
    shader.stages[1]->alphaGen = AlphaGen::CodeGenerated;
    shader.stages[1]->blendEnabled = true;
    shader.stages[1]->blendSrc = GL_SRC_ALPHA;
    shader.stages[1]->blendDst = GL_ONE_MINUS_SRC_ALPHA;
    shader.stages[1]->colorMode = 1;
    GraphicsSystem& graphics = *systems.graphics;
    graphics.acquireGLContext();
    const uint64_t callsBefore = bench_support::glCalls;
    for (auto _ : state)
    {
        graphics.beginBatch(&shader);
        for (int i = 0; i < 1000; ++i)
        {
            const float x = static_cast<float>(i % 40) * 16.0f;
            const float y = static_cast<float>(i / 40) * 16.0f;
            graphics.addScreenQuad({x, y}, {x + 16.0f, y + 16.0f}, {1.0f, 0.5f, 0.25f}, 0.75f);
        }
        graphics.flushBatch(nullptr, false);
    }
    state.counters["GL calls/batch"] = static_cast<double>(bench_support::glCalls - callsBefore) /
                                       static_cast<double>(state.iterations());
    state.counters["quads/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000.0,
                                                   benchmark::Counter::kIsRate);
    graphics.releaseGLContext();
}
BENCHMARK(BM_FlushBatch)->Unit(benchmark::kMicrosecond);
}
