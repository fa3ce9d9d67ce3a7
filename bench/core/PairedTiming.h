// Times one of our paths and its baseline (the simplest correct code for the same result) in turn,
// inside one benchmark loop, so that both see the same machine load. Reports the nanoseconds of
// each per iteration and their ratio (ours / baseline) as counters: "ratio" is what the speed
// goals of the core are stated in. Short operations are repeated within each timed stretch, so
// that reading the clock does not weigh on either side.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench
{
template <typename Ours, typename Baseline>
void runPaired(benchmark::State& state, Ours oursOnce, Baseline baselineOnce, int repeat = 1)
{
    auto ours = [&] {
        for (int i = 0; i < repeat; ++i)
            oursOnce();
    };
    auto baseline = [&] {
        for (int i = 0; i < repeat; ++i)
            baselineOnce();
    };
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{};
    Clock::duration baselineTime{};
    // Alternate the order so that neither side always runs on caches the other one warmed.
    bool oursFirst = true;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        if (oursFirst)
            ours();
        else
            baseline();
        const Clock::time_point middle = Clock::now();
        if (oursFirst)
            baseline();
        else
            ours();
        const Clock::time_point end = Clock::now();
        oursTime += oursFirst ? middle - start : end - middle;
        baselineTime += oursFirst ? end - middle : middle - start;
        oursFirst = !oursFirst;
    }
    const double iterations = static_cast<double>(state.iterations()) * repeat;
    const double oursNs = std::chrono::duration<double, std::nano>(oursTime).count();
    const double baselineNs = std::chrono::duration<double, std::nano>(baselineTime).count();
    // On several threads each reports its own figures; the counters show their average.
    state.counters["ours_ns"] = benchmark::Counter(oursNs / iterations, benchmark::Counter::kAvgThreads);
    state.counters["base_ns"] = benchmark::Counter(baselineNs / iterations, benchmark::Counter::kAvgThreads);
    state.counters["ratio"] =
        benchmark::Counter(baselineNs > 0.0 ? oursNs / baselineNs : 0.0, benchmark::Counter::kAvgThreads);
}
}
