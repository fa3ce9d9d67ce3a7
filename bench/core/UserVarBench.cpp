// Frame code reads settings through references many times per frame; printing a line is what
// every system does. Both should stay cheap.
#include "core/DebugSystem.h"
#include "core/UserVarRef.h"
#include "core/UserVarSystem.h"

#include <benchmark/benchmark.h>

static void BM_UserVarRefRead(benchmark::State& state)
{
    UserVarSystem registry;
    g_userVarSystem = &registry;
    registry.setSetUp(true);
    const UserVarRef ref(registry.findOrCreate("r_shadows", "1", true));
    for (auto _ : state)
        benchmark::DoNotOptimize(ref.getInt());
    g_userVarSystem = nullptr;
}
BENCHMARK(BM_UserVarRefRead);

static void BM_UserVarLookupByName(benchmark::State& state)
{
    UserVarSystem registry;
    for (int i = 0; i < 400; ++i)
        registry.findOrCreate("var" + std::to_string(i), "1", true);
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.getInt("VAR217"));
}
BENCHMARK(BM_UserVarLookupByName);

// A console line without a log file: level filter, wrap and the bounded line list.
static void BM_DebugPrint(benchmark::State& state)
{
    UserVarSystem registry;
    g_userVarSystem = &registry;
    registry.setSetUp(true);
    DebugSystem debug;
    debug.registerVars();
    const std::string line(120, 'x');
    for (auto _ : state)
        debug.print(0, line);
    g_userVarSystem = nullptr;
}
BENCHMARK(BM_DebugPrint);
