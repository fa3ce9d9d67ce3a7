// Texture loading through the real driver (llvmpipe under Xvfb without a display): a 512 x 512
// 32-bit .tga checked, turned RGB(A) and uploaded, and the same texture's .rtx and .ctx with their
// whole mip chains, in megabytes of file per second.
#include "bench/graphics/render/BenchWindow.h"
#include "graphics/render/TextureCtx.h"
#include "graphics/render/TextureResource.h"
#include "graphics/render/TextureRtx.h"
#include "graphics/render/TgaWriter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> pattern(int size)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7 + i / 2048);
    return pixels;
}

void loadRepeatedly(benchmark::State& state, const std::string& file,
                    std::unique_ptr<Resource> (*loader)(const std::string&, char*, int32_t, int32_t), const char* name)
{
    std::string buffer;
    for (auto _ : state)
    {
        state.PauseTiming();
        buffer = file; // the loader works in place on a buffer of its own
        state.ResumeTiming();
        std::unique_ptr<Resource> texture = loader(name, buffer.data(), static_cast<int32_t>(buffer.size()), 0);
        benchmark::DoNotOptimize(texture.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_LoadTga(benchmark::State& state)
{
    bench_support::BenchWindow window;
    const std::vector<uint8_t> pixels = pattern(512);
    loadRepeatedly(state, encodeTga(512, 4, pixels.data(), 512), &loadTgaTexture, "bench.tga");
}
BENCHMARK(BM_LoadTga)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadRtx(benchmark::State& state)
{
    bench_support::BenchWindow window;
    const std::vector<uint8_t> pixels = pattern(512);
    std::vector<uint8_t> chain;
    const int32_t levels = buildMipChain(pixels.data(), 512, 512, 4, chain);
    loadRepeatedly(state, encodeRtx(512, 512, 4, levels, chain), &loadRtxTexture, "bench.rtx");
}
BENCHMARK(BM_LoadRtx)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadCtx(benchmark::State& state)
{
    bench_support::BenchWindow window;
    const std::vector<uint8_t> pixels = pattern(512);
    std::vector<uint8_t> chain;
    const int32_t levels = buildMipChain(pixels.data(), 512, 512, 4, chain);
    loadRepeatedly(state, encodeCtx(chain.data(), 512, 512, 4, levels, 0), &loadCtxTexture, "bench.ctx");
}
BENCHMARK(BM_LoadCtx)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building an .rtx chain from a 512 x 512 top level on the CPU.
void BM_BuildMipChain(benchmark::State& state)
{
    const std::vector<uint8_t> pixels = pattern(512);
    std::vector<uint8_t> chain;
    for (auto _ : state)
        benchmark::DoNotOptimize(buildMipChain(pixels.data(), 512, 512, 4, chain));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_BuildMipChain)->Unit(benchmark::kMillisecond);
}
