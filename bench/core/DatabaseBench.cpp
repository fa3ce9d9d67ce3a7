// Speed of the definition database: parsing the bundled database through the file system and a
// larger generated one (bytes of text per second), and finding entries by name and by id.
#include "core/Database.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "platform/win/WinFileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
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
