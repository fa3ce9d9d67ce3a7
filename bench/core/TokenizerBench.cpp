// Scanning speed of the one tokenizer over text shaped like the database and configuration files.
#include "core/Tokenizer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// About 1 MB of entries with keys, quoted values, numbers and both kinds of comment.
std::string databaseLikeText()
{
    std::string text;
    // The size is tested before each entry, so the last one is always whole and the text ends a
    // little past 1,048,576 bytes.
    for (int entry = 0; text.size() < (1u << 20); ++entry)
    {
        text += "// Monster entry " + std::to_string(entry) + "\n";
        text += "Name \"MonsterType" + std::to_string(entry) + "\"\n{\n";
        text += "\tType\tMonsterType\n\tBase\t\"MonsterTypeBase\"\n";
        text += "\tMaxRange 12.5\n\tDamageMin " + std::to_string(entry % 50) + "\n";
        text += "\tDisplayName \"$$MonsterName" + std::to_string(entry) + "$$ of the \\\"deep\\\" void\"\n";
        text += "\t/* tuned after\n\t   the last playtest */ Speed 3.25\n}\n";
    }
    return text;
}

void BM_TokenizerNarrow(benchmark::State& state)
{
    const std::string text = databaseLikeText();
    std::string token;
    for (auto _ : state)
    {
        // A fresh tokenizer is needed for each pass because the previous one has reached the end
        // of the text; its construction is part of the timed work. The token string outlives the
        // passes, so its buffer can be reused.
        Tokenizer tokenizer(text);
        size_t count = 0;
        while (tokenizer.nextToken(token, true))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TokenizerNarrow);

void BM_TokenizerWide(benchmark::State& state)
{
    const std::string narrow = databaseLikeText();
    // The bytes FF FE are the little-endian UTF-16 byte order mark. Each character then gets a
    // zero high byte, so 'N' becomes 4E 00; this widening is right only because the generated text
    // is pure ASCII.
    std::string bytes = "\xFF\xFE";
    for (char c : narrow)
    {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    WideString token;
    for (auto _ : state)
    {
        Tokenizer tokenizer = Tokenizer::overFile(bytes.data(), bytes.size());
        size_t count = 0;
        while (tokenizer.scanToken(token, true))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    // Counts the bytes of the wide form, about twice those of the narrow text: at equal bytes per
    // second this run scans half as many characters.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_TokenizerWide);

// Line by line as the configuration reader does it: first word crossing lines, the rest without.
void BM_TokenizerLines(benchmark::State& state)
{
    std::string text;
    while (text.size() < (1u << 20))
        text += "r_fullscreen \"1\" Save\nbind \"mouse1\" \"+attack\"\nui_scale 1.25 // tuned\n";
    std::string token;
    for (auto _ : state)
    {
        Tokenizer tokenizer(text);
        size_t count = 0;
        // Only the inner loop counts, so the first word of a line is left out: the line with
        // "r_fullscreen" adds 2, for its value and Save.
        while (tokenizer.nextToken(token, true))
            while (tokenizer.nextToken(token, false))
                ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TokenizerLines);
}
