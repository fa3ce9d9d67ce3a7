#include "definitions/GameSettings.h"
#include "definitions/RuleFormulas.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
// Every attack resolves these factors for each hit, for every creature in combat on the server
// and again on each client for its displays, so they are the hottest rules. The ratings sweep
// both sides of an even contest so that every branch is taken.
struct Ratings
{
    int32_t attack;
    int32_t defense;
};

std::array<Ratings, 64> makeRatings()
{
    std::array<Ratings, 64> ratings{};
    for (size_t i = 0; i < ratings.size(); ++i)
        ratings[i] = {static_cast<int32_t>(i * 7 % 97) - 10, static_cast<int32_t>(i * 13 % 89)};
    return ratings;
}

GameSettings& combatSettings()
{
    static GameSettings settings;
    settings.criticalHitBonusFromAttackMult = 0.5f;
    settings.criticalHitBonusFromAttackMax = 2.0f;
    settings.criticalHitBonusFromDefenseMult = -0.5f;
    settings.criticalHitBonusFromDefenseMax = -0.9f;
    settings.armorReasonablePerLevel = 12.0f;
    settings.armorReasonableBase = 40.0f;
    settings.armorMaxPercent = 0.8f;
    settings.resistanceReasonablePerLevel = 4.0f;
    settings.resistanceReasonableBase = 20.0f;
    settings.resistanceMaxPercent = 0.75f;
    return settings;
}

void BM_ContestChance(benchmark::State& state)
{
    const auto ratings = makeRatings();
    for (auto _ : state)
        for (const Ratings& r : ratings)
            benchmark::DoNotOptimize(contestChance(r.attack, r.defense));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ratings.size()));
}
BENCHMARK(BM_ContestChance);

void BM_CriticalBonuses(benchmark::State& state)
{
    const GameSettings& settings = combatSettings();
    const auto ratings = makeRatings();
    for (auto _ : state)
        for (const Ratings& r : ratings)
        {
            benchmark::DoNotOptimize(settings.criticalBonusFromAttack(r.attack, r.defense));
            benchmark::DoNotOptimize(settings.criticalBonusFromDefense(r.attack, r.defense));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ratings.size()));
}
BENCHMARK(BM_CriticalBonuses);

// One hit's reduction: armour and the resistance of its damage type at the target's level.
void BM_DamageReduction(benchmark::State& state)
{
    const GameSettings& settings = combatSettings();
    const auto ratings = makeRatings();
    for (auto _ : state)
        for (const Ratings& r : ratings)
        {
            benchmark::DoNotOptimize(settings.armorPercent(r.attack * 5, r.defense % 50));
            benchmark::DoNotOptimize(settings.resistancePercent(r.defense, r.attack % 50));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ratings.size()));
}
BENCHMARK(BM_DamageReduction);
}
