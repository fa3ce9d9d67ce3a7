// The client game's step over its mirrors: one step over 4,000 mirrors against one over 1,000
// ("ratio", at most 4.4: every mirror costs the same, nothing grows with the table beyond it),
// each mirror with floating texts and a running timed bar; a warm step allocates nothing
// ("allocations", counted through the memory system, 0). Then the frame's queuing of 500 mirrors'
// surfaces and overlays into a renderer that only counts what it is handed.
#include "bench/core/PairedTiming.h"
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "core/MemorySystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/RendererServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace
{
// A client game whose first count entities are mirrors, each with two texts over it and a bar
// that never fills.
struct Mirrors
{
    explicit Mirrors(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            auto entity = std::make_unique<EntityClient>();
            entity->entityNumber = i;
            entity->position = {0, static_cast<float>(i % 64), static_cast<float>(i / 64)};
            entity->maxHealth = 100;
            entity->health = 60;
            game.entities[static_cast<size_t>(i)] = std::move(entity);
        }
        refresh();
    }

    // New texts and bars, so that every step has the same work.
    void refresh()
    {
        for (const std::unique_ptr<EntityClient>& entity : game.entities)
            if (entity)
            {
                entity->floatingTexts.assign(2, FloatingText{"25", 0.0f, CombatTextKind::Damage});
                entity->progressElapsed = 0.0f;
                entity->progressDuration = 1.0e9f;
            }
    }

    void step() { game.update(0.05f, 0.05f); }

    GameClient game;
};

void clientStepOverMirrors(benchmark::State& state)
{
    // The texts outlive the run: every step ages them all.
    GameSettings* savedSettings = g_gameSettings;
    GameSettings settings;
    settings.damageEventMaxTime = 1.0e9f;
    g_gameSettings = &settings;
    GameClient* saved = g_gameClient;
    Mirrors large(4000);
    Mirrors small(1000);
    g_gameClient = &large.game;
    large.step();
    const int64_t before = MemorySystem::stats(MemoryTotal).allocations;
    large.step();
    const int64_t allocations = MemorySystem::stats(MemoryTotal).allocations - before;
    bench::runPaired(
        state,
        [&] {
            g_gameClient = &large.game;
            large.step();
        },
        [&] {
            g_gameClient = &small.game;
            small.step();
        });
    state.counters["allocations"] = static_cast<double>(allocations);
    g_gameClient = saved;
    g_gameSettings = savedSettings;
}
BENCHMARK(clientStepOverMirrors)->Unit(benchmark::kMicrosecond);

// Counts the passes and overlay calls a frame hands the renderer.
class CountingRenderer : public RendererServices
{
public:
    void queueEntitySurface(const ClientDrawPass&) override { ++passes; }
    void drawOverlayImage(int32_t, float, float, float, float, int32_t, float) override { ++images; }
    void drawOverlayText(const std::string&, int32_t, float, float, int32_t, float) override { ++texts; }
    Vector2 measureOverlayText(const std::string&, int32_t) const override { return {20.0f, 10.0f}; }
    int64_t passes = 0;
    int64_t images = 0;
    int64_t texts = 0;
};

void queueSurfacesOf500Mirrors(benchmark::State& state)
{
    GameClient* savedGame = g_gameClient;
    RendererServices* savedRenderer = g_rendererServices;
    Mirrors mirrors(500);
    CountingRenderer renderer;
    g_gameClient = &mirrors.game;
    g_rendererServices = &renderer;
    for (auto _ : state)
        for (const std::unique_ptr<EntityClient>& entity : mirrors.game.entities)
            if (entity)
            {
                entity->draw();
                entity->drawOverlay();
            }
    state.counters["texts_per_frame"] =
        static_cast<double>(renderer.texts) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    g_gameClient = savedGame;
    g_rendererServices = savedRenderer;
}
BENCHMARK(queueSurfacesOf500Mirrors)->Unit(benchmark::kMicrosecond);
} // namespace
