// The text events of one frame on the CPU (GL calls only counted): the update and both drawing
// passes over a message log of n entries in the bundled small font, as the game shows it (the
// newest ui_maxTextEventsShown of them, 10) and with every entry shown. The log's cost should
// follow what is shown, not what is kept: a full log of 100 costs at most twice a log of 50.
#include "bench/graphics/render/BenchGraphics.h"

#include "client/game/GameClient.h"
#include "core/LocalizationSystem.h"
#include "core/TimerSystem.h"
#include "ui/framework/UIServices.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using bench_support::RendererBenchSystems;

class StillTimer : public TimerSystem
{
public:
    uint32_t getMilliseconds() override { return 0; }
};

// The interface's layout of the log as the bundled settings give it.
class LogLayout : public UIServices
{
public:
    TextEventLayout getTextEventLayout() const override
    {
        TextEventLayout layout;
        layout.centerTextPosition = {320.0f, 160.0f};
        layout.eventsTextPosition = {12.0f, 300.0f};
        layout.maxTextEventsShown = shown;
        return layout;
    }
    int32_t shown = 10;
};

class TextEventSystems : public RendererBenchSystems
{
public:
    TextEventSystems(int32_t entries, int32_t shown)
    {
        localization.setUp();
        g_localizationSystem = &localization;
        g_resourceSystem->request("Fonts/smallDefault.fnt", *graphics->getCommonTexture(CommonSmallDefaultFont), 0);
        g_resourceSystem->request("Fonts/default.fnt", *graphics->getCommonTexture(CommonDefaultFont), 0);
        loadAll();
        g_timerSystem = &timer;
        timer.tick();
        game.gameRunning = true;
        g_gameClient = &game;
        layout.shown = shown;
        g_uiServices = &layout;
        for (int32_t i = 0; i < entries; ++i)
            graphics->addTextEvent("Entry " + std::to_string(i) + ": the pirate frigate hails you from the lane mouth",
                                   12.0f, 300.0f, 30.0f, TextEventKind::Log, false, true);
        graphics->acquireGLContext();
    }
    ~TextEventSystems()
    {
        graphics->releaseGLContext();
        g_uiServices = nullptr;
        g_gameClient = nullptr;
        g_timerSystem = nullptr;
        g_localizationSystem = nullptr;
    }

    LocalizationSystem localization;
    StillTimer timer;
    GameClient game;
    LogLayout layout;
};

void textEventFrame(benchmark::State& state, int32_t shown)
{
    TextEventSystems systems(static_cast<int32_t>(state.range(0)), shown);
    const uint64_t callsBefore = bench_support::glCalls;
    for (auto _ : state)
    {
        systems.graphics->updateTextEvents();
        systems.graphics->drawTextEvents(true);
        systems.graphics->drawTextEvents(false);
    }
    state.counters["GL calls/frame"] =
        static_cast<double>(bench_support::glCalls - callsBefore) / static_cast<double>(state.iterations());
}

void BM_TextEventFrameShownAsInGame(benchmark::State& state)
{
    textEventFrame(state, 10);
}
BENCHMARK(BM_TextEventFrameShownAsInGame)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_TextEventFrameAllShown(benchmark::State& state)
{
    textEventFrame(state, 0);
}
BENCHMARK(BM_TextEventFrameAllShown)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
}
