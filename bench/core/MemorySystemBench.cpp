// The allocator must stay as cheap as the C heap it sits on: compare a counted new/delete pair
// with a bare malloc/free pair of the same sizes, on one thread and on two.
#include "core/MemorySystem.h"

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
}

BENCHMARK(countedNewDelete)->Arg(16)->Arg(256)->Arg(4096)->Threads(1)->Threads(2);
BENCHMARK(bareMallocFree)->Arg(16)->Arg(256)->Arg(4096)->Threads(1)->Threads(2);
BENCHMARK(categoryAllocate);
