// The lighting of a 10,000-vertex scene (a 100 x 100 grid of points, each lit as a vertex is)
// under 16 lights against twice the same scene under 8, timed in turn: the ratio is the cost of one
// light with 16 in the list against one with 8, which the per-light sum keeps near 1.
#include "bench/core/PairedTiming.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/LightingSystem.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The list with count lights, white, orange and blue, spread over the scene.
void placeLights(LightingSystem& lighting, int32_t count)
{
    lighting.linearFalloff = true;
    lighting.falloffMinMultiplier = 0.5f;
    lighting.falloffMaxMultiplier = 2.0f;
    lighting.setMaxLights(count);
    lighting.clearLights();
    const Color colors[] = {{1.0f, 1.0f, 1.0f}, {1.0f, 0.6f, 0.2f}, {0.3f, 0.5f, 1.0f}};
    uint32_t random = 777;
    for (int32_t i = 0; i < count; ++i)
    {
        random = random * 724605u + 1977310u;
        const float x = static_cast<float>((random >> 8) % 200);
        random = random * 724605u + 1977310u;
        const float y = static_cast<float>((random >> 8) % 200);
        lighting.addLight({0, x, y, 10.0f, true}, colors[i % 3], 60.0f, LightType::Normal, true);
    }
}

void BM_LightScene(benchmark::State& state)
{
    std::vector<WorldPosition3D> vertices;
    for (int row = 0; row < 100; ++row)
        for (int column = 0; column < 100; ++column)
            vertices.push_back({0, static_cast<float>(column) * 2.0f, static_cast<float>(row) * 2.0f, 0.0f, true});
    LightingSystem sixteen;
    LightingSystem eight;
    placeLights(sixteen, 16);
    placeLights(eight, 8);
    float sum = 0.0f;
    auto light = [&](const LightingSystem& lighting) {
        for (const WorldPosition3D& vertex : vertices)
            sum += lighting.lightAt(vertex).g;
    };
    bench::runPaired(
        state, [&] { light(sixteen); },
        [&] {
            light(eight);
            light(eight);
        });
    benchmark::DoNotOptimize(sum);
    state.counters["lights"] = sixteen.getLightCount();
}
BENCHMARK(BM_LightScene)->Unit(benchmark::kMicrosecond);
}
