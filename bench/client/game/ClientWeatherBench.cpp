// The client weather's step with the bundled "Weather" settings: a step in hard rain (its loop
// playing, the lightning check counting down, pending thunder) against a step with no rain, in
// the same run ("ratio", at most 2).
#include "bench/core/PairedTiming.h"
#include "bench/model/BundledDatabase.h"
#include "client/game/ClientWeather.h"
#include "core/ResourceSystem.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void weatherStepInRain(benchmark::State& state)
{
    bench_support::bundledDatabase();
    ResourceSystem* savedResources = g_resourceSystem;
    auto resources = std::make_unique<ResourceSystem>();
    g_resourceSystem = resources.get();
    {
        ClientWeather rain;
        ClientWeather dry;
        // The storm season: the loop plays, flashes and thunder may come.
        constexpr int32_t Day = 150;
        constexpr int32_t Player = 7;
        rain.update(0.05f, 0.9f, Day, true, Player);
        dry.update(0.05f, 0.0f, Day, true, Player);
        if (!rain.currentRainSound.isSet())
            state.SkipWithError("the hard rain loop does not play");
        bench::runPaired(
            state, [&] { rain.update(0.05f, 0.9f, Day, true, Player); },
            [&] { dry.update(0.05f, 0.0f, Day, true, Player); }, 64);
        benchmark::DoNotOptimize(rain.lightningIntensity);
        benchmark::DoNotOptimize(dry.lightningIntensity);
    }
    resources.reset();
    g_resourceSystem = savedResources;
}
BENCHMARK(weatherStepInRain);
} // namespace
