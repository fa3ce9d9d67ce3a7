// Filling a list from its list function and drawing it, in the game's Default font (see
// GameInProcess.h): 1,000 rows against 500, 20 of them visible in both. The fill copies every
// record, so it grows with the rows; the drawing touches only the visible rows. Each pair is timed
// in turn in one loop; the ratio should stay near 2 (at most 2.2).
#include "bench/core/PairedTiming.h"
#include "bench/ui/GameInProcess.h"
#include "core/CommandSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "ui/widgets/UIList.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
void listRows(std::vector<InfoRow>& list, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        InfoRow row;
        row.text = "$$ListBenchRow$$ " + std::to_string(i);
        row.helpText = "help " + std::to_string(i);
        row.value = std::to_string(i);
        list.push_back(std::move(row));
    }
}

// A list outside any menu (so without a bar), 20 rows of 10 units high.
void setUpList(UIList& list, const char* infoProc)
{
    list.size = {240.0f, 200.0f};
    list.itemHeight = 10;
    list.infoProc = infoProc;
    list.font = *g_graphicsSystem->getCommonTexture(CommonDefaultFont);
}

void BM_FillAndDrawList1000Against500(benchmark::State& state)
{
    bench::GameInProcess game;
    g_commandSystem->registerListFunction("benchRows1000", [](std::vector<InfoRow>& list) { listRows(list, 1000); });
    g_commandSystem->registerListFunction("benchRows500", [](std::vector<InfoRow>& list) { listRows(list, 500); });
    UIList large;
    UIList small;
    setUpList(large, "benchRows1000");
    setUpList(small, "benchRows500");
    large.fillRows();
    small.fillRows();
    if (large.rowCount() != 1000 || small.rowCount() != 500 || large.visibleRowCount() != 20)
    {
        state.SkipWithError("the lists did not fill");
        return;
    }
    bench::runPaired(
        state,
        [&] {
            large.fillRows();
            large.draw();
        },
        [&] {
            small.fillRows();
            small.draw();
        });
}
BENCHMARK(BM_FillAndDrawList1000Against500)->Iterations(2000)->UseRealTime();
}
