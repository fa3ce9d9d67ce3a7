// Speed of the definition database: parsing the bundled database through the file system, a
// generated one and the large one that bench/make-large-database.sh writes (beside a plain
// splitter of the same entries into key/value pairs, with the heap the loaded database holds), entries
// that override one another level upon level, and finding entries by name and by id.
#include "core/Database.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/MemorySystem.h"
#include "platform/win/WinFileSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstring>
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

// The baseline for loading: each entry's name and key/value pairs as views into the text (quotes
// taken off), the pairs of all entries in one list and the entries in a hash table by name, as a
// careful engineer would read a file of named blocks of pairs. Tokens are separated by blanks and
// line ends; "//" starts a comment that runs to the line end; a double-quoted token may hold
// blanks. The keys "Base", "Type" and "BaseOnly" are pairs here like any other.
using Pair = std::pair<std::string_view, std::string_view>;

struct SplitEntry
{
    std::string_view name;
    const Pair* pairs;
    uint32_t pairCount;
};

// The pairs of each text in a list of its own; the entries by name in an open-addressed table of
// their places (linear probing, at most half full).
struct Split
{
    std::vector<std::unique_ptr<std::vector<Pair>>> pairs;
    std::vector<SplitEntry> entries;
    std::vector<uint32_t> byName; // place + 1; 0 for an empty slot

    void index(uint32_t place)
    {
        if ((place + 1) * 2 > byName.size())
        {
            byName.assign(std::max<std::size_t>(1024, byName.size() * 2), 0);
            for (uint32_t k = 0; k < place; ++k)
                insert(k);
        }
        insert(place);
    }

private:
    void insert(uint32_t place)
    {
        const std::size_t mask = byName.size() - 1;
        std::size_t at = std::hash<std::string_view>{}(entries[place].name) & mask;
        while (byName[at] != 0)
            at = (at + 1) & mask;
        byName[at] = place + 1;
    }
};

// Reads tokens from a text that a 0 byte follows (a std::string's), which ends every scan without
// a test of the position on each byte; a 0 byte inside the text is text.
class SplitReader
{
public:
    explicit SplitReader(const std::string& text) : at(text.c_str()), end(text.c_str() + text.size()) {}
    // The next token; without crossLines, none once the line ends.
    bool next(std::string_view& token, bool crossLines)
    {
        while (true)
        {
            switch (classOf(*at))
            {
            case Blank:
                ++at;
                continue;
            case LineEnd:
                if (!crossLines)
                    return false;
                ++at;
                continue;
            case Quote:
            {
                const char* start = ++at;
                at = endOf(start, '"');
                token = std::string_view(start, static_cast<std::size_t>(at - start));
                if (at != end)
                    ++at;
                return true;
            }
            case Slash:
                if (at[1] == '/')
                {
                    at = endOf(at, '\n');
                    continue;
                }
                break;
            case Zero:
                if (at == end)
                    return false;
                break;
            case Other:
                break;
            }
            const char* start = at++;
            while (true)
            {
                while (classOf(*at) == Other)
                    ++at;
                if ((*at == '/' && at[1] != '/') || (*at == '\0' && at != end))
                    ++at;
                else
                    break;
            }
            token = std::string_view(start, static_cast<std::size_t>(at - start));
            return true;
        }
    }

private:
    enum Class : uint8_t
    {
        Other,
        Blank,
        LineEnd,
        Quote,
        Slash,
        Zero
    };
    static Class classOf(char c) { return classes[static_cast<uint8_t>(c)]; }
    // The first c at or after from, else the end.
    const char* endOf(const char* from, char c) const
    {
        const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    }
    static constexpr std::array<Class, 256> classes = [] {
        std::array<Class, 256> table{};
        table[' '] = table['\t'] = table['\r'] = Blank;
        table['\n'] = LineEnd;
        table['"'] = Quote;
        table['/'] = Slash;
        table[0] = Zero;
        return table;
    }();

    const char* at;
    const char* end;
};

bool sameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

[[gnu::noipa]] void splitEntries(const std::string& text, Split& split)
{
    SplitReader reader(text);
    std::string_view name, word, key, value;
    std::vector<Pair>& pairs = *split.pairs.emplace_back(std::make_unique<std::vector<Pair>>());
    std::vector<uint32_t> firsts;
    const std::size_t firstEntry = split.entries.size();
    while (reader.next(name, true))
    {
        // "Name", "Name overrides Other" or "Name addsTo Other", then the opening brace.
        if (reader.next(word, true) && (sameNoCase(word, "overrides") || sameNoCase(word, "addsTo")))
        {
            reader.next(word, false);
            reader.next(word, true);
        }
        const std::size_t first = pairs.size();
        while (reader.next(key, true) && !key.empty() && key != "}")
            if (reader.next(value, false))
                pairs.emplace_back(key, value);
        firsts.push_back(static_cast<uint32_t>(first));
        split.entries.push_back(SplitEntry{name, nullptr, static_cast<uint32_t>(pairs.size() - first)});
        split.index(static_cast<uint32_t>(split.entries.size() - 1));
    }
    // The list no longer moves: the entries can point into it.
    for (std::size_t k = 0; k < firsts.size(); ++k)
        split.entries[firstEntry + k].pairs = pairs.data() + firsts[k];
}

// True when the database holds what the split found: the same entries in the same order, each
// with the same base, type and pairs (every value of each key in file order).
bool sameContent(Database& database, const Split& split)
{
    if (database.entryCount() != static_cast<int>(split.entries.size()))
        return false;
    std::vector<std::string> values;
    for (std::size_t index = 0; index < split.entries.size(); ++index)
    {
        const SplitEntry& expected = split.entries[index];
        const DatabaseEntry* entry = database.entryAt(static_cast<int>(index));
        if (entry->name() != expected.name)
            return false;
        std::string_view base;
        std::string_view type;
        int ownPairs = 0;
        for (uint32_t k = 0; k < expected.pairCount; ++k)
        {
            const auto& [key, value] = expected.pairs[k];
            if (key == "Base")
                base = value;
            else if (key == "Type")
                type = value;
            else if (key != "BaseOnly")
            {
                ++ownPairs;
                // This entry's own values come first: the look-up stops at its level.
                entry->getStringList(key, values, true, true);
                std::size_t seen = 0;
                for (uint32_t j = 0; j < expected.pairCount; ++j)
                {
                    const Pair& other = expected.pairs[j];
                    if (sameNoCase(other.first, key) && (seen >= values.size() || values[seen++] != other.second))
                        return false;
                }
                if (seen != values.size())
                    return false;
            }
        }
        if (ownPairs != entry->valueCount() || (entry->base() ? entry->base()->name() : std::string()) != base ||
            entry->ownType() != databaseEntryTypeFromName(type))
            return false;
    }
    return true;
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
    Split split;
    {
        Database database;
        for (const std::string& text : texts)
        {
            database.loadSubDatabaseText("large.gdb", text, -1, DatabaseEntryType::None, -1);
            splitEntries(text, split);
        }
        if (!sameContent(database, split))
        {
            setLogSink(nullptr);
            state.SkipWithError("the baseline's entries differ from the database's");
            return;
        }
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration loading{};
    Clock::duration splitting{};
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
        auto fresh = std::make_unique<Split>();
        for (const std::string& text : texts)
            splitEntries(text, *fresh);
        benchmark::DoNotOptimize(fresh->entries.data());
        const Clock::time_point splitDone = Clock::now();
        loading += loaded - start;
        splitting += splitDone - loaded;
        entries = database->entryCount();
        state.PauseTiming();
        database.reset();
        fresh.reset();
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
