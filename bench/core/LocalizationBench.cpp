// Speed of token expansion, the hot path of every printed and displayed line: a typical line with
// a plain token and a token with parameters, a line without tokens (every log line pays for the
// look), and the language-folder token of a file path. The bundled English files are loaded.
#include "core/LocalizationSystem.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "platform/win/WinFileSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
void quiet(int, const char*) {}

// The localisation over the bundled assets for the life of one benchmark.
class BundledLanguage
{
public:
    BundledLanguage()
    {
        setLogSink(quiet);
        WinFileSystem::Folders folders{TE_SOURCE_DIR, "/tmp/te_bench_local", "/nonexistent"};
        FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
        localization = std::make_unique<LocalizationSystem>();
        g_localizationSystem = localization.get();
        localization->setUp();
    }
    ~BundledLanguage()
    {
        g_localizationSystem = nullptr;
        localization.reset();
        FileSystem::uninstall();
        setLogSink(nullptr);
    }
    std::unique_ptr<LocalizationSystem> localization;
};

void BM_TranslateTypicalLine(benchmark::State& state)
{
    BundledLanguage language;
    const std::string line = "$$Kills~<Envoy Aravel@@Grim Bonemaw@@>~$$ Respawn in 5 $$Seconds$$.\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(language.localization->translateLine(line));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_TranslateTypicalLine);

void BM_TranslateLineWithoutTokens(benchmark::State& state)
{
    BundledLanguage language;
    const std::string line = "Loaded Database/monsters.gdb: 412 entries in 18 ms\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(language.localization->translateLine(line));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_TranslateLineWithoutTokens);

void BM_TranslatePath(benchmark::State& state)
{
    BundledLanguage language;
    const std::string path = "/home/player/TolvEnvoy/Assets/$$lang$$/keyNames.loc";
    for (auto _ : state)
        benchmark::DoNotOptimize(language.localization->translatePath(path));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslatePath);
}
