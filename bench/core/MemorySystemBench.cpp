// The allocator must stay as cheap as the C heap it sits on: a counted new/delete pair beside a
// bare malloc/free pair of the same size, on one, two and four threads at once. The paired run
// times both in turn on every thread (its "ratio" is the figure to watch); the two plain runs
// show each on its own.
#include "core/MemorySystem.h"
#include "PairedTiming.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
void countedNewDelete(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    for (auto _ : state)
    {
        char* block = new char[size];
        benchmark::DoNotOptimize(block);
        delete[] block;
    }
}

void bareMallocFree(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    for (auto _ : state)
    {
        void* block = std::malloc(size);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}

void categoryAllocate(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* block = MemorySystem::allocate(64, MemorySound);
        benchmark::DoNotOptimize(block);
        MemorySystem::free(block);
    }
}

// Runs of 256 pairs, counted and bare in turn, on each of the benchmark's threads.
void newDeleteBesideMallocFree(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    constexpr int run = 256;
    bench::runPaired(
        state,
        [size] {
            for (int i = 0; i < run; ++i)
            {
                char* block = new char[size];
                benchmark::DoNotOptimize(block);
                delete[] block;
            }
        },
        [size] {
            for (int i = 0; i < run; ++i)
            {
                void* block = std::malloc(size);
                benchmark::DoNotOptimize(block);
                std::free(block);
            }
        });
}

// "printmem" sums every thread's counters: what reading the figures costs.
void readStatistics(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MemorySystem::stats(MemoryTotal));
}
}

BENCHMARK(countedNewDelete)->Arg(16)->Arg(256)->Arg(4096)->Threads(1)->Threads(2)->Threads(4);
BENCHMARK(bareMallocFree)->Arg(16)->Arg(256)->Arg(4096)->Threads(1)->Threads(2)->Threads(4);
BENCHMARK(newDeleteBesideMallocFree)->Arg(16)->Arg(256)->Arg(4096)->Threads(1)->Threads(2)->Threads(4);
BENCHMARK(categoryAllocate);
BENCHMARK(readStatistics);
