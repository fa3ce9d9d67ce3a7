// The texture and model list through the whole game's real window (see GameInProcess.h): a list
// of 40 textures with 10 rows visible against one of the same 10 textures, timed in turn in one
// loop (only the visible rows should cost); and whole frames at 1280 x 720 with a list of 10 live
// model pictures shown, in frames per second, against the same frames without it. The drawing
// waits for the GL driver at the end of each timed draw, so that the rasterising counts too.
#include "bench/core/PairedTiming.h"
#include "bench/ui/GameInProcess.h"
#include "core/UserVarSystem.h"
#include "graphics/render/GLApi.h"
#include "graphics/render/GraphicsSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UITextureList.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
// Rows 20 apart in a list 200 high: 10 visible.
std::string listMenu(const std::string& name, bool models, int32_t element, int32_t x)
{
    return "name " + name + "\nTextureList\n{\nposition " + std::to_string(x) + " 10 size 120 " +
           std::to_string((element + 4) * 10) + " elementSize " + std::to_string(element) + " " +
           std::to_string(element) + " useModels " + (models ? "1" : "0") + " autoScaleModelSize 18 userVar " +
           name + "_folder \"\"\n}\n";
}

UITextureList* showList(const std::string& name, const std::string& folder, bool models, int32_t element, int32_t x)
{
    g_userVarSystem->setString(name + "_folder", folder);
    g_uiSystem->loadMenuText("UI/" + name + ".mnu", listMenu(name, models, element, x), false);
    g_uiSystem->setMenuVisible(name, true);
    UIMenu* menu = g_uiSystem->findMenu(name);
    return menu ? dynamic_cast<UITextureList*>(menu->getWidget(0)) : nullptr;
}

// Keeps the first count entries and tells the bar.
bool keep(UITextureList& list, size_t count)
{
    if (list.entries.size() < count)
        return false;
    list.entries.resize(count);
    if (auto* bar = list.scrollBar.getAs<UIScrollBar>())
        bar->setRange(static_cast<int32_t>(count), list.visibleRows());
    return true;
}

void drawAndWait(UIWidget& widget)
{
    widget.draw();
    g_gl.Finish();
}

void BM_TextureList40Against10(benchmark::State& state)
{
    bench::GameInProcess game;
    g_uiSystem->closeAllMenus();
    UITextureList* large = showList("Textures40", "/Effects", false, 16, 10);
    UITextureList* small = showList("Textures10", "/Effects", false, 16, 200);
    // No bundled folder holds 40 textures: the interface's follow the effects' in the long list.
    UITextureList* more = showList("TexturesMore", "/Interface", false, 16, 400);
    if (more && large)
    {
        large->entries.insert(large->entries.end(), more->entries.begin(), more->entries.end());
        g_uiSystem->setMenuVisible("TexturesMore", false);
    }
    if (!large || !small || !keep(*large, 40) || !keep(*small, 10) || large->visibleRows() != 10)
    {
        state.SkipWithError("the lists were not made");
        return;
    }
    bench::GameInProcess::settle();
    state.counters["entries"] = static_cast<double>(large->entries.size());
    state.counters["visible"] = static_cast<double>(large->lastRow() - large->firstRow() + 1);
    bench::runPaired(state, [&] { drawAndWait(*large); }, [&] { drawAndWait(*small); });
}
BENCHMARK(BM_TextureList40Against10)->Iterations(2000)->UseRealTime();

// Whole frames (the game's own frame with its menus, finished by the driver) with ten model
// pictures and without them: frames per second of each.
void BM_ModelListFrames(benchmark::State& state)
{
    bench::GameInProcess game;
    g_uiSystem->closeAllMenus();
    UITextureList* models = showList("Models10", "/Objects", true, 40, 10);
    if (!models || models->entries.size() < 10 || models->visibleRows() != 10)
    {
        state.SkipWithError("the model list was not made");
        return;
    }
    bench::GameInProcess::settle();
    state.counters["visible"] = static_cast<double>(models->lastRow() - models->firstRow() + 1);
    const auto frame = [] {
        g_graphicsSystem->drawFrame(0.016f);
        g_gl.Finish();
    };
    using Clock = std::chrono::steady_clock;
    Clock::duration withList{};
    Clock::duration without{};
    for (auto _ : state)
    {
        models->setVisible(true);
        Clock::time_point start = Clock::now();
        frame();
        withList += Clock::now() - start;
        models->setVisible(false);
        start = Clock::now();
        frame();
        without += Clock::now() - start;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps_with_models"] = frames / std::chrono::duration<double>(withList).count();
    state.counters["fps_without"] = frames / std::chrono::duration<double>(without).count();
}
BENCHMARK(BM_ModelListFrames)->Iterations(200)->UseRealTime();
}
