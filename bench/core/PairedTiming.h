// Times one of our paths and its baseline (the simplest correct code for the same result) in turn,
// inside one benchmark loop, so that both see the same machine load. Reports the nanoseconds of
// each per iteration and their ratio (ours / baseline) as counters: "ratio" is what the speed
// goals of the core are stated in. Short operations are repeated within each timed stretch, so
// that reading the clock does not weigh on either side.
//
// The clock runs on while the scheduler has the thread off its core (more threads than cores, or
// a busy machine): a stretch preempted takes in a time slice of other programs, milliseconds
// against the microseconds of its work, and tips the ratio to whichever side it fell on. So an
// iteration in which either stretch took over ten times the fastest of its side so far is left out
// of both sums, as long as at least half of them are kept. An operation longer than a time slice
// is not slowed that much by one and keeps every iteration, as before. (Asking the kernel whether
// the thread was preempted, once per iteration, would disturb the caches the stretches run on.)
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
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
    Clock::duration oursKept{};
    Clock::duration baselineKept{};
    Clock::duration oursFastest = Clock::duration::max();
    Clock::duration baselineFastest = Clock::duration::max();
    int64_t kept = 0;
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
        const Clock::duration oursNow = oursFirst ? middle - start : end - middle;
        const Clock::duration baselineNow = oursFirst ? end - middle : middle - start;
        oursTime += oursNow;
        baselineTime += baselineNow;
        oursFastest = std::min(oursFastest, oursNow);
        baselineFastest = std::min(baselineFastest, baselineNow);
        if (oursNow <= 10 * oursFastest && baselineNow <= 10 * baselineFastest)
        {
            oursKept += oursNow;
            baselineKept += baselineNow;
            ++kept;
        }
        oursFirst = !oursFirst;
    }
    int64_t counted = state.iterations();
    if (kept > 0 && 2 * kept >= counted)
    {
        oursTime = oursKept;
        baselineTime = baselineKept;
        counted = kept;
    }
    const double iterations = static_cast<double>(counted) * repeat;
    const double oursNs = std::chrono::duration<double, std::nano>(oursTime).count();
    const double baselineNs = std::chrono::duration<double, std::nano>(baselineTime).count();
    // On several threads each reports its own figures; the counters show their average.
    state.counters["ours_ns"] = benchmark::Counter(oursNs / iterations, benchmark::Counter::kAvgThreads);
    state.counters["base_ns"] = benchmark::Counter(baselineNs / iterations, benchmark::Counter::kAvgThreads);
    state.counters["ratio"] =
        benchmark::Counter(baselineNs > 0.0 ? oursNs / baselineNs : 0.0, benchmark::Counter::kAvgThreads);
}
}
