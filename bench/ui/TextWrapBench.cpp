// Wrapping a story in the text box, in the game's Default font (see GameInProcess.h): a 20 KB
// story (the drift log's source repeated) against measuring each of its words once with the
// renderer's own measure (the words split beforehand, a plain loop over them: the least any
// wrapping must measure), and the same wrap of 20 KB against 10 KB, which should grow linearly.
// Each pair is timed in turn in one loop.
#include "bench/core/PairedTiming.h"
#include "bench/ui/GameInProcess.h"
#include "core/StringUtil.h"
#include "graphics/render/GraphicsSystem.h"
#include "ui/widgets/UIText.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The drift log repeated up to the size.
WideString storyOf(size_t bytes)
{
    std::ifstream file(std::string(TE_SOURCE_DIR) + "/tools/content/stories/driftLog.txt");
    std::stringstream source;
    source << file.rdbuf();
    const std::string once = source.str();
    std::string text;
    while (!once.empty() && text.size() + once.size() <= bytes)
        text += once;
    for (size_t i = 0; text.size() < bytes && i < once.size(); ++i)
        text += once[i];
    return narrowToWide(text);
}

std::vector<WideString> wordsOf(const WideString& text)
{
    std::vector<WideString> words;
    WideString word;
    for (const char16_t c : text)
    {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += c;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// A story box as the story menu has it, outside any menu.
void setUpBox(UIText& box)
{
    box.size = {368.0f, 280.0f};
    box.font = *g_graphicsSystem->getCommonTexture(CommonDefaultFont);
}

void BM_WrapStoryAgainstMeasuringItsWords(benchmark::State& state)
{
    bench::GameInProcess game;
    UIText box;
    setUpBox(box);
    const WideString story = storyOf(20 * 1024);
    const std::vector<WideString> words = wordsOf(story);
    box.wrapText(story);
    if (box.lines.size() < 300)
    {
        state.SkipWithError("the story did not wrap");
        return;
    }
    float total = 0.0f;
    bench::runPaired(
        state, [&] { box.wrapText(story); },
        [&] {
            for (const WideString& word : words)
            {
                Vector2 measured;
                g_graphicsSystem->measureTextWide(word, measured, box.font);
                total += measured.x;
            }
        });
    benchmark::DoNotOptimize(total);
    state.counters["words"] = static_cast<double>(words.size());
    state.counters["lines"] = static_cast<double>(box.lines.size());
}
BENCHMARK(BM_WrapStoryAgainstMeasuringItsWords)->Iterations(200)->UseRealTime();

void BM_Wrap20KbAgainst10Kb(benchmark::State& state)
{
    bench::GameInProcess game;
    UIText large;
    UIText small;
    setUpBox(large);
    setUpBox(small);
    const WideString twenty = storyOf(20 * 1024);
    const WideString ten = storyOf(10 * 1024);
    bench::runPaired(state, [&] { large.wrapText(twenty); }, [&] { small.wrapText(ten); });
}
BENCHMARK(BM_Wrap20KbAgainst10Kb)->Iterations(200)->UseRealTime();
}
