#include "core/RandomTimer.h"
#include "definitions/GameSettings.h"
#include "model/EntityBase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// The server's entity table is 4,000 slots; every tick each entity's base update runs.
constexpr int tableSize = 4000;

// One tick of the base update over a full table, each entity with two registered timers.
void updateFullTable(benchmark::State& state)
{
    std::vector<std::unique_ptr<EntityBase>> entities;
    std::vector<RandomTimer> timers(2 * tableSize);
    for (int i = 0; i < tableSize; ++i)
    {
        auto entity = std::make_unique<EntityBase>();
        for (int t = 0; t < 2; ++t)
        {
            RandomTimer& timer = timers[static_cast<size_t>(2 * i + t)];
            timer.active = true;
            timer.remaining = 1e9f;
            entity->timers.push_back(&timer);
        }
        entities.push_back(std::move(entity));
    }
    for (auto _ : state)
        for (const auto& entity : entities)
            entity->update(0.016f);
    state.SetItemsProcessed(state.iterations() * tableSize);
}
BENCHMARK(updateFullTable);

// The reach test without a skill, as combat and the AI ask it, for targets spread around the
// attacker in its own zone.
void reachWithoutSkill(benchmark::State& state)
{
    GameSettings settings;
    settings.gridSize = 32.0f;
    GameSettings* previous = g_gameSettings;
    g_gameSettings = &settings;
    EntityBase attacker;
    attacker.position.zone = 0;
    attacker.position.x = 500.0f;
    attacker.position.y = 500.0f;
    attacker.radius = 12.0f;
    std::vector<std::unique_ptr<EntityBase>> targets;
    for (int i = 0; i < 256; ++i)
    {
        auto target = std::make_unique<EntityBase>();
        target->position.zone = 0;
        target->position.x = static_cast<float>((i * 37) % 1000);
        target->position.y = static_cast<float>((i * 91) % 1000);
        target->radius = 8.0f;
        targets.push_back(std::move(target));
    }
    for (auto _ : state)
        for (const auto& target : targets)
            benchmark::DoNotOptimize(EntityBase::isTargetInReach(&attacker, nullptr, target.get()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(targets.size()));
    g_gameSettings = previous;
}
BENCHMARK(reachWithoutSkill);
}
