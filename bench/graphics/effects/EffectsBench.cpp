// The effects on the CPU (GL calls only counted), over the bundled effect files:
// - one update step of 10,000 particles against one of 20,000, in steady state (rain over entities
//   at a weather strength that keeps about a thousand drops alive each), timed in turn: the ratio is
//   the cost of twice the particles, which a step linear in the particles keeps near 2. Each effect
//   asks the resource manager for its definition once per step and hands it down to its particles;
//   the live particles and the pool's size show that the pool stops growing;
// - a start and a stop of an effect among 1,000 live instances against among 100: lookups are
//   linear scans, so the ratio stays near 10.
#include "bench/graphics/render/BenchGraphics.h"

#include "bench/core/PairedTiming.h"
#include "client/game/GameClient.h"
#include "client/objects/RenderedEntity.h"
#include "core/RandomSystem.h"
#include "graphics/effects/EffectSystem.h"
#include "graphics/effects/ParticleEffect.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using bench_support::RendererBenchSystems;

constexpr float step = 0.05f;

// Weather strong enough for rain.eff to keep about a thousand drops alive on each entity.
class Storm : public GameClient
{
public:
    float getWeatherParticleScale() const override { return 10.0f; }
    float getWeatherIntensity() const override { return 1.0f; }
    void getWind(float& x, float& y, float& gust) const override
    {
        x = 3.0f;
        y = -1.0f;
        gust = 0.0f;
    }
};

// An effect system with an effect started on each of its own entities, its file loaded first.
struct EffectWorld
{
    EffectWorld(RendererBenchSystems& systems, int32_t entities, const char* effect)
    {
        system.registerLoaders();
        ResourceHandle file;
        g_resourceSystem->request(std::string("Effects/") + effect, file);
        systems.loadAll();
        for (int32_t i = 0; i < entities; ++i)
        {
            auto& entity = placed.emplace_back(std::make_unique<RenderedEntity>());
            system.startEffect(entity.get(), effect, "", 1.0f);
        }
    }
    int32_t particles() const { return system.getLiveParticleCount(); }

    EffectSystem system;
    std::vector<std::unique_ptr<RenderedEntity>> placed;
};

void BM_ParticleStep(benchmark::State& state)
{
    RendererBenchSystems systems;
    RandomSystem random(1u);
    g_randomSystem = &random;
    Storm storm;
    storm.dayOfYear = 200;
    g_gameClient = &storm;
    EffectWorld small(systems, 10, "rain.eff");
    EffectWorld large(systems, 20, "rain.eff");
    // Into steady state: the first drops reach the ground.
    for (int i = 0; i < 40; ++i)
    {
        small.system.update(step);
        large.system.update(step);
    }
    bench::runPaired(state, [&] { large.system.update(step); }, [&] { small.system.update(step); });
    state.counters["live particles (10k)"] = small.particles();
    state.counters["live particles (20k)"] = large.particles();
    state.counters["pooled particles (20k)"] = static_cast<double>(large.system.getPoolSizes()[1]);
    g_gameClient = nullptr;
    g_randomSystem = nullptr;
}
BENCHMARK(BM_ParticleStep)->Unit(benchmark::kMicrosecond);

void BM_StartStopEffect(benchmark::State& state)
{
    RendererBenchSystems systems;
    RandomSystem random(1u);
    g_randomSystem = &random;
    EffectWorld many(systems, 1000, "Combat/normalHit.eff");
    EffectWorld few(systems, 100, "Combat/normalHit.eff");
    uint32_t pick = 12345;
    // A start and a stop of the effect of an entity drawn at random among the world's.
    auto startAndStop = [&pick](EffectWorld& world) {
        pick = pick * 724605u + 1977310u;
        RenderedEntity* entity = world.placed[(pick >> 8) % world.placed.size()].get();
        world.system.startEffect(entity, "Combat/normalHit.eff", "", 1.0f);
        world.system.stopEffect(entity, "Combat/normalHit.eff", "");
    };
    bench::runPaired(state, [&] { startAndStop(many); }, [&] { startAndStop(few); }, 16);
    state.counters["live instances"] = static_cast<double>(many.system.getLiveEffects().size());
    g_randomSystem = nullptr;
}
BENCHMARK(BM_StartStopEffect);
}
