// Speed of the definition database: parsing the bundled database through the file system, a
// generated one and the large one that bench/make-large-database.sh writes (beside a plain
// key/value line splitter over the same bytes, with the heap the loaded database holds), entries
// that override one another level upon level, and finding entries by name and by id.
#include "core/Database.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/MemorySystem.h"
#include "platform/win/WinFileSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
void quiet(int, const char*) {}

// About 1 MB of entries shaped like item and monster definitions, with bases, repeated keys and
// entries that override others.
std::string generatedDefinitions(int& entries)
{
    std::string text;
    entries = 0;
    text += "ItemBase\n{\n\tType\tItem\n\tBaseOnly\t1\n\tWeight\t1.5\n}\n";
    ++entries;
    while (text.size() < (1u << 20))
    {
        const std::string n = std::to_string(entries);
        text += "// Item " + n + "\nItem" + n + "\n{\n\tBase\tItemBase\n";
        text += "\tDisplayName\t\"$$ItemName" + n + "$$\"\n\tDamageMin\t" + n + "\n";
        text += "\tDamageMax\t" + std::to_string(entries * 2) + "\n\tSpeed\t3.25\n";
        text += "\tTag\tsharp\n\tTag\tmetal\n\tTag\t\"two handed\"\n}\n";
        ++entries;
        if (entries % 50 == 0)
        {
            text += "Patch" + n + " overrides Item" + n + "\n{\n\tSpeed\t4\n}\n";
            ++entries;
        }
    }
    return text;
}

// The baseline for loading: every line split into a key and a value (quotes taken off), as a
// careful engineer would read a plain key/value file, with comments, braces and empty lines
// skipped. The pairs point into the text.
using Pair = std::pair<std::string_view, std::string_view>;

void splitLines(std::string_view text, std::vector<Pair>& pairs)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos)
            continue;
        line = line.substr(first);
        if (line[0] == '{' || line[0] == '}' || line.starts_with("//"))
            continue;
        const std::size_t blank = line.find_first_of(" \t");
        std::string_view key = line.substr(0, blank);
        std::string_view value;
        if (blank != std::string_view::npos)
        {
            value = line.substr(blank);
            const std::size_t start = value.find_first_not_of(" \t");
            const std::size_t stop = value.find_last_not_of(" \t\r");
            value = start == std::string_view::npos ? std::string_view() : value.substr(start, stop - start + 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
        }
        pairs.emplace_back(key, value);
    }
}

// The files of the large database, in name order; empty when there is none.
std::vector<std::string> largeDatabaseFiles()
{
    std::vector<std::string> texts;
    const char* folder = std::getenv("TE_LARGE_DATABASE");
    if (!folder || !std::filesystem::is_directory(folder))
        return texts;
    std::vector<std::filesystem::path> paths;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        if (file.path().extension() == ".gdb")
            paths.push_back(file.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream contents;
        contents << file.rdbuf();
        texts.push_back(contents.str());
    }
    return texts;
}

// TE_LARGE_DATABASE names the folder; scripts/bench.sh makes it in the build folder.
void BM_DatabaseLoadLarge(benchmark::State& state)
{
    const std::vector<std::string> texts = largeDatabaseFiles();
    if (texts.empty())
    {
        state.SkipWithError("TE_LARGE_DATABASE names no folder of .gdb files (bench/make-large-database.sh makes one)");
        return;
    }
    int64_t textBytes = 0;
    for (const std::string& text : texts)
        textBytes += static_cast<int64_t>(text.size());
    setLogSink(quiet);
    using Clock = std::chrono::steady_clock;
    Clock::duration loading{};
    Clock::duration splitting{};
    std::vector<Pair> pairs;
    double heap = 0.0;
    int entries = 0;
    for (auto _ : state)
    {
        const int64_t before = MemorySystem::stats(MemoryTotal).bytes;
        const Clock::time_point start = Clock::now();
        auto database = std::make_unique<Database>();
        for (const std::string& text : texts)
            database->loadSubDatabaseText("large.gdb", text, -1, DatabaseEntryType::None, -1);
        const Clock::time_point loaded = Clock::now();
        heap = static_cast<double>(MemorySystem::stats(MemoryTotal).bytes - before);
        pairs.clear();
        for (const std::string& text : texts)
            splitLines(text, pairs);
        benchmark::DoNotOptimize(pairs.data());
        const Clock::time_point split = Clock::now();
        loading += loaded - start;
        splitting += split - loaded;
        entries = database->entryCount();
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    setLogSink(nullptr);
    const double loadNs = std::chrono::duration<double, std::nano>(loading).count();
    const double splitNs = std::chrono::duration<double, std::nano>(splitting).count();
    state.counters["ratio"] = splitNs > 0.0 ? loadNs / splitNs : 0.0;
    state.counters["load_ms"] = loadNs / 1e6 / static_cast<double>(state.iterations());
    state.counters["split_ms"] = splitNs / 1e6 / static_cast<double>(state.iterations());
    state.counters["heapPerTextByte"] = heap / static_cast<double>(textBytes);
    state.counters["entries"] = entries;
    state.SetBytesProcessed(state.iterations() * textBytes);
}
BENCHMARK(BM_DatabaseLoadLarge)->Unit(benchmark::kMillisecond)->Iterations(3);

// Hostile data: each level has an entry with the previous level's as its base and a second
// entry, with the same base, that overrides the first. Every look-up through the top must still
// cost no more than the chain is long: loading 30 levels and reading hits and misses, single
// values and lists, stays well under a millisecond.
std::string overridingLevels(int levels)
{
    std::string text = "Level0\n{\n\tKey\t0\n}\nPatch0 overrides Level0\n{\n}\n";
    for (int level = 1; level <= levels; ++level)
    {
        const std::string n = std::to_string(level);
        const std::string below = std::to_string(level - 1);
        text += "Level" + n + "\n{\n\tBase\tLevel" + below + "\n\tOwn" + n + "\t" + n + "\n}\n";
        text += "Patch" + n + " overrides Level" + n + "\n{\n\tBase\tLevel" + below + "\n}\n";
    }
    return text;
}

void BM_DatabaseOverrideLevels(benchmark::State& state)
{
    const int levels = static_cast<int>(state.range(0));
    const std::string text = overridingLevels(levels);
    const std::string top = "Level" + std::to_string(levels);
    std::vector<std::string> values;
    for (auto _ : state)
    {
        Database database;
        database.loadSubDatabaseText("levels.gdb", text, 0, DatabaseEntryType::None, -1);
        const DatabaseEntry* entry = database.findEntry(top);
        benchmark::DoNotOptimize(entry->getString("Key"));
        benchmark::DoNotOptimize(entry->getString("Missing"));
        benchmark::DoNotOptimize(entry->getInt("Own1"));
        entry->getStringList("Key", values, true, false);
        entry->getStringList("Missing", values, true, false);
        entry->getStringList("Own1", values, true, true);
        benchmark::DoNotOptimize(values.size());
    }
}
BENCHMARK(BM_DatabaseOverrideLevels)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_DatabaseLoadBundled(benchmark::State& state)
{
    setLogSink(quiet);
    WinFileSystem::Folders folders{TE_SOURCE_DIR, "/tmp/te_bench_local", "/nonexistent"};
    FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
    int64_t bytes = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(TE_SOURCE_DIR) + "/Assets/Database"))
        bytes += static_cast<int64_t>(file.file_size());
    for (auto _ : state)
    {
        Database database;
        benchmark::DoNotOptimize(database.load());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    FileSystem::uninstall();
    setLogSink(nullptr);
}
BENCHMARK(BM_DatabaseLoadBundled);

void BM_DatabaseParse(benchmark::State& state)
{
    int entries = 0;
    const std::string text = generatedDefinitions(entries);
    for (auto _ : state)
    {
        Database database;
        database.loadSubDatabaseText("items.gdb", text, 0, DatabaseEntryType::Item, -1);
        benchmark::DoNotOptimize(database.entryCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DatabaseParse);

// Names spread over the whole database, so that a scan would pay for its length.
void BM_DatabaseFindByName(benchmark::State& state)
{
    int entries = 0;
    Database database;
    database.loadSubDatabaseText("items.gdb", generatedDefinitions(entries), 0,
                                 DatabaseEntryType::Item, -1);
    std::vector<std::string> names;
    for (int i = 1; i < entries; i += entries / 97)
        names.push_back("item" + std::to_string(i));
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(database.findEntry(names[next]));
        next = (next + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DatabaseFindByName);

void BM_DatabaseFindById(benchmark::State& state)
{
    int entries = 0;
    Database database;
    database.loadSubDatabaseText("items.gdb", generatedDefinitions(entries), 0,
                                 DatabaseEntryType::Item, -1);
    int32_t place = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(database.getEntryById(place));
        place = (place + 7919) % database.entryCount();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DatabaseFindById);

void BM_DatabaseReadValues(benchmark::State& state)
{
    int entries = 0;
    Database database;
    database.loadSubDatabaseText("items.gdb", generatedDefinitions(entries), 0,
                                 DatabaseEntryType::Item, -1);
    const DatabaseEntry* entry = database.findEntry("Item49"); // overridden by Patch49
    if (!entry)
    {
        state.SkipWithError("Item49 missing");
        return;
    }
    std::vector<std::string> tags;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(entry->getFloat("Speed", 0.0f));
        benchmark::DoNotOptimize(entry->getFloat("Weight", 0.0f));
        entry->getStringList("Tag", tags, true, false);
        benchmark::DoNotOptimize(tags.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DatabaseReadValues);
}
