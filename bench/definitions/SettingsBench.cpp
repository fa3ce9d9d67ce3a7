// Speed of the settings build on the bundled database: the version check, the quality variants,
// every tunable, the registries and the level geometry, as start-up runs them.
#include "definitions/GameSettings.h"

#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "platform/win/WinFileSystem.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void quiet(int, const char*) {}

void BM_SettingsBuildBundled(benchmark::State& state)
{
    setLogSink(quiet);
    PlatformSystem* platform = g_platform;
    g_platform = nullptr; // a mismatch would be a log line here, not the end of the run
    WinFileSystem::Folders folders{TE_SOURCE_DIR, "/tmp/te_bench_local", "/nonexistent"};
    FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
    Database* previous = g_database;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto database = std::make_unique<Database>();
        database->load();
        g_database = database.get();
        state.ResumeTiming();

        GameSettings::build();
        benchmark::DoNotOptimize(g_gameSettings);

        state.PauseTiming();
        delete g_gameSettings;
        g_gameSettings = nullptr;
        g_database = previous;
        database.reset();
        state.ResumeTiming();
    }
    FileSystem::uninstall();
    g_platform = platform;
    setLogSink(nullptr);
}
BENCHMARK(BM_SettingsBuildBundled)->Unit(benchmark::kMicrosecond);

// The reader alone, on a database loaded once.
void BM_SettingsReadGameSystem(benchmark::State& state)
{
    setLogSink(quiet);
    WinFileSystem::Folders folders{TE_SOURCE_DIR, "/tmp/te_bench_local", "/nonexistent"};
    FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
    Database* previous = g_database;
    Database database;
    database.load();
    g_database = &database;
    for (auto _ : state)
    {
        GameSettings settings;
        settings.loadFromDatabase();
        benchmark::DoNotOptimize(settings.maxLevel);
    }
    g_database = previous;
    FileSystem::uninstall();
    setLogSink(nullptr);
}
BENCHMARK(BM_SettingsReadGameSystem)->Unit(benchmark::kMicrosecond);
}
