// Text on the CPU (GL calls only counted): a line of about 60 glyphs in the bundled Default font
// measured and drawn, plain, with colour codes and with translation tokens.
#include "bench/graphics/render/BenchGraphics.h"

#include "core/LocalizationSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using bench_support::RendererBenchSystems;

const char* const textCases[] = {
    "The quick brown fox jumps over the lazy dog near 42 stars.!",
    "^c002The quick brown^c145 fox jumps ^c005over^c145 the lazy dog near 42 stars.!",
    "$$Yes$$ $$No$$ $$Ok$$ $$Cancel$$ $$Back$$ $$Continue$$ The quick brown fox jump",
};

// The renderer with the localisation and the Default font (and its page) loaded.
class TextSystems : public RendererBenchSystems
{
public:
    TextSystems()
    {
        localization.setUp();
        g_localizationSystem = &localization;
        g_resourceSystem->request("Fonts/default.fnt", font, 0);
        loadAll();
        graphics->acquireGLContext();
    }
    ~TextSystems()
    {
        graphics->releaseGLContext();
        font.release();
        g_localizationSystem = nullptr;
    }
    LocalizationSystem localization;
    // The glyphs a text lays out: the quads one drawing makes.
    double glyphsOf(const char* text)
    {
        graphics->drawText(text, font, 10.0f, 10.0f, {1, 1, 1}, false, 1.0f, 0.0f);
        return static_cast<double>(graphics->getBatch().positions.size() / 4);
    }
    ResourceHandle font;
};

void BM_MeasureText(benchmark::State& state)
{
    TextSystems systems;
    const char* text = textCases[state.range(0)];
    const double glyphs = systems.glyphsOf(text);
    Vector2 size;
    for (auto _ : state)
    {
        systems.graphics->measureText(text, size, systems.font);
        benchmark::DoNotOptimize(size);
    }
    state.counters["glyphs/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * glyphs, benchmark::Counter::kIsRate);
    state.counters["width"] = size.x;
}
BENCHMARK(BM_MeasureText)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_DrawText(benchmark::State& state)
{
    TextSystems systems;
    const char* text = textCases[state.range(0)];
    const double glyphs = systems.glyphsOf(text);
    const uint64_t callsBefore = bench_support::glCalls;
    for (auto _ : state)
        systems.graphics->drawText(text, systems.font, 10.0f, 10.0f, {1, 1, 1}, false, 1.0f, 0.0f);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["glyphs/s"] = benchmark::Counter(iterations * glyphs, benchmark::Counter::kIsRate);
    state.counters["GL calls/text"] = static_cast<double>(bench_support::glCalls - callsBefore) / iterations;
    state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_DrawText)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
}
