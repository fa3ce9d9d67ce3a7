// The input system's frame step as the game runs it, over SDL's devices without a window: a
// frame with no event against the fastest frame that only polls SDL's keyboard state of 256 bytes
// (the bytes compared with the last frame's at once; the same frame comparing them one by one is
// shown beside it, its ratio as loop_ratio), and frames with 1 and 100 key events queued by the
// window procedure, whose cost must grow no faster than the events (ratio: the 100 events' extra
// cost over 100 times one event's).
#include "bench/core/PairedTiming.h"
#include "core/CommandSystem.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeySystem.h"
#include "graphics/render/RendererServices.h"
#include "platform/host/HostInput.h"
#include "platform/win/WinInputSystem.h"
#include "platform/win/WinTimerSystem.h"
#include "ui/framework/UISystem.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>

namespace
{
constexpr uint32_t windowId = 1;

class Screen : public RendererServices
{
public:
    int getScreenWidth() const override { return 1024; }
    int getScreenHeight() const override { return 768; }
    // As the renderer answers it: in one call, from the sizes it keeps.
    ScreenPlacement getScreenPlacement() const override { return {1024, 768, 0, 0}; }
};

// The systems the update reads (the UI among them, which answers whether the layout is centred
// every frame from its setting), the client's "keyPress" handler counting the lines, and the
// platform's input system started as the game starts it.
struct RunningInput
{
    RunningInput()
    {
        userVars.setSetUp(true);
        g_userVarSystem = &userVars;
        g_commandSystem = &commands;
        g_virtualKeySystem = &keys;
        g_timerSystem = &timer;
        g_rendererServices = &screen;
        ui.registerVariables();
        timer.tick();
        commands.registerCommand([this](const CommandArguments&) { ++keyLines; }, "ibb", "keyPress", "", "", true);
        g_inputSystem = &input;
        input.registerVars();
        input.init(nullptr);
        input.finishInit();
        input.update();
    }
    ~RunningInput()
    {
        input.shutdown();
        g_inputSystem = nullptr;
        g_rendererServices = nullptr;
        g_timerSystem = nullptr;
        g_virtualKeySystem = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    // count key events (a key going down and up in turn, so nothing repeats) as the window
    // procedure hands them over.
    void queueKeys(int count)
    {
        HostMouseMessage mouse;
        for (int i = 0; i < count; ++i)
        {
            SDL_Event event{};
            event.type = i % 2 ? SDL_KEYUP : SDL_KEYDOWN;
            event.key.windowID = windowId;
            event.key.keysym.scancode = SDL_SCANCODE_A;
            hostInput().takeEvent(event, windowId, mouse);
        }
    }

    UserVarSystem userVars;
    CommandSystem commands;
    VirtualKeySystem keys;
    WinTimerSystem timer;
    Screen screen;
    UISystem ui;
    WinInputSystem input;
    long keyLines = 0;
};

// A frame of input that polls SDL's keyboard state: each of its 256 bytes compared with the last
// frame's, a line for each key that changed (none here). With compareFirst the bytes are first
// compared all at once, and the loop runs only when one differs.
long pollKeyboard(std::array<uint8_t, 256>& last, bool compareFirst)
{
    long changes = 0;
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    if (compareFirst && std::memcmp(state, last.data(), last.size()) == 0)
        return 0;
    for (size_t key = 0; key < last.size(); ++key)
        if (state[key] != last[key])
        {
            last[key] = state[key];
            ++changes;
        }
    return changes;
}

// A frame without events against a frame that polls the keyboard's state: both find nothing.
void runWithoutEvents(benchmark::State& state, bool compareFirst)
{
    RunningInput running;
    std::array<uint8_t, 256> last{};
    bench::runPaired(
        state, [&] { running.input.update(); }, [&] { benchmark::DoNotOptimize(pollKeyboard(last, compareFirst)); },
        64);
    if (running.keyLines != 0 || pollKeyboard(last, compareFirst) != 0)
        state.SkipWithError("a frame without events found one");
}

// Against the fastest such frame: the bytes compared at once.
void BM_InputUpdateWithoutEvents(benchmark::State& state)
{
    runWithoutEvents(state, true);
}
BENCHMARK(BM_InputUpdateWithoutEvents);

// Beside it, for information: the bytes compared one by one.
void BM_InputUpdateWithoutEventsAgainstByteLoop(benchmark::State& state)
{
    runWithoutEvents(state, false);
    state.counters["loop_ratio"] = state.counters["ratio"];
    state.counters.erase("ratio");
}
BENCHMARK(BM_InputUpdateWithoutEventsAgainstByteLoop);

// One loop times frames of no event, 1 event and 100 events in turn.
void BM_InputUpdateKeyEvents(benchmark::State& state)
{
    RunningInput running;
    using Clock = std::chrono::steady_clock;
    const int counts[] = {0, 1, 100};
    Clock::duration spent[3]{};
    constexpr int frames = 16;
    for (auto _ : state)
        for (size_t which = 0; which < 3; ++which)
        {
            const Clock::time_point start = Clock::now();
            for (int frame = 0; frame < frames; ++frame)
            {
                running.queueKeys(counts[which]);
                running.input.update();
            }
            spent[which] += Clock::now() - start;
        }
    const double perFrame = static_cast<double>(state.iterations()) * frames;
    double ns[3];
    for (size_t which = 0; which < 3; ++which)
        ns[which] = std::chrono::duration<double, std::nano>(spent[which]).count() / perFrame;
    if (running.keyLines != static_cast<long>(state.iterations()) * frames * 101)
        state.SkipWithError("a key line went missing");
    state.counters["empty_ns"] = ns[0];
    state.counters["one_ns"] = ns[1];
    state.counters["hundred_ns"] = ns[2];
    state.counters["ratio"] = ns[1] > ns[0] ? (ns[2] - ns[0]) / (100.0 * (ns[1] - ns[0])) : 0.0;
}
BENCHMARK(BM_InputUpdateKeyEvents);
}
