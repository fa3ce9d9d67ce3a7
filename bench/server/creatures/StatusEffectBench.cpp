// Status effects on creatures, per tick. The effects' update walks the list once and ticks each
// effect that is due: the paired benchmark times a creature with 40 effects against one with 20
// ("ratio", at most 2.2) and counts the allocations of a warm update ("allocs/update", none). The
// stacking test looks for a match along the whole list (40 against 20, "ratio" at most 2.2). An
// offensive aura gives its effect to every enemy in range on each tick: 200 against 100 enemies
// ("ratio" at most 2.2), each recipient already holding the effect, whose timer starts again
// ("reached" counts the recipients whose timer was started again at the end).
#include "bench/core/PairedTiming.h"
#include "bench/server/game/GameBenchScene.h"
#include "bench/server/creatures/CountingCombat.h"
#include "core/MemoryStats.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/StatusEffect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace
{
constexpr float LevelSize = 2048.0f;
constexpr float Tick = 0.05f;

// Effects that last for ever: damage over time, regeneration, a plain buff, a shield; an aura
// and the effect it spreads; a probe of the stacking test that no listed effect matches.
const char* const benchDefinitions = R"(
BenchEffect	{ Type StatusEffect BaseOnly 1 EffectType Normal StatusType Normal DamageType Physical RemoveOnEvent None Public 1 Forever 1 }
BenchBleed	{ Base BenchEffect GroupName BenchBleed TickTime 0.5 HealthChange -1 }
BenchRegen	{ Base BenchEffect GroupName BenchRegen TickTime 1 BasicRegen 1 }
BenchBuff	{ Base BenchEffect GroupName BenchBuff StatChangeArmor 5 StatMultAttack 0.1 }
BenchWard	{ Base BenchEffect GroupName BenchWard AbsorbDamage 1000 Strength 1000 }
BenchDread	{ Base BenchEffect GroupName BenchDread EffectType OnlyOneKeepOldResetTime Forever 0 TotalTime 4 StatChangeAttack -5 }
BenchTerror	{ Base BenchEffect GroupName BenchTerror Aura 1 AuraOffensive 1 AuraDistance 400 AuraStatusEffect BenchDread }
BenchProbe	{ Base BenchEffect GroupName BenchProbe EffectType OnlyOneKeepOld }
)";
const char* const cycle[] = {"BenchBleed", "BenchRegen", "BenchBuff", "BenchWard"};

class OpenWorld : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 2; }
    bool isLevelLoaded(int32_t level) const override { return level == 0 || level == 1; }
};

// A creature whose maximum health stays what the scene gives it whatever its effects recompute.
class Hulk : public Sentient
{
public:
    int32_t calcMaxHealth() const override { return 1000000; }
};

// The Game with the definitions above, its combat counting, and creatures placed in it.
class Scene : public GameBenchScene<OpenWorld>
{
public:
    Scene() : GameBenchScene<OpenWorld>(1u)
    {
        loadRules("effects.gdb", benchDefinitions);
        setZoneGeometry(LevelSize, LevelSize, true);
        g_combatSystem = &combat;
        startGame(false);
    }
    ~Scene() { g_combatSystem = nullptr; }

    Sentient* place(int32_t zone, float x, float y)
    {
        auto* creature = new Hulk();
        creature->position.zone = zone;
        creature->position.x = x;
        creature->position.y = y;
        creature->destination = creature->position;
        creature->maxHealth = 1000000;
        creature->health = creature->maxHealth / 2;
        game->addEntity(creature, 0, false);
        return creature;
    }
    // A creature carrying count effects of the cycle.
    Sentient* carrier(int32_t zone, int32_t count)
    {
        Sentient* creature = place(zone, LevelSize * 0.5f, LevelSize * 0.5f);
        for (int32_t i = 0; i < count; ++i)
            creature->addStatusEffectByName(cycle[static_cast<size_t>(i) % std::size(cycle)], nullptr, 1, 0);
        return creature;
    }

    CountingCombat combat;
};

void updateStatusEffectsGrowsLinearly(benchmark::State& state)
{
    Scene scene;
    Sentient* large = scene.carrier(0, 40);
    Sentient* small = scene.carrier(1, 20);
    large->updateStatusEffects(Tick);
    small->updateStatusEffects(Tick);
    const int64_t allocationsBefore = MemoryStats::get(MemoryTotal).allocations;
    bench::runPaired(
        state, [&] { large->updateStatusEffects(Tick); }, [&] { small->updateStatusEffects(Tick); });
    const int64_t allocations = MemoryStats::get(MemoryTotal).allocations - allocationsBefore;
    state.counters["allocs/update"] =
        static_cast<double>(allocations) / (2.0 * static_cast<double>(state.iterations()));
    state.counters["effects"] = static_cast<double>(large->getStatusEffectList().size());
}
BENCHMARK(updateStatusEffectsGrowsLinearly);

void stackingTestGrowsLinearly(benchmark::State& state)
{
    Scene scene;
    Sentient* large = scene.carrier(0, 40);
    Sentient* small = scene.carrier(1, 20);
    StatusEffect probe;
    probe.init(scene.database.findEntry("BenchProbe"), 1, nullptr);
    const StatusEffect* found = nullptr;
    bench::runPaired(
        state, [&] { found = large->findSameStatusEffect(probe, nullptr); },
        [&] { found = small->findSameStatusEffect(probe, nullptr); }, 16);
    benchmark::DoNotOptimize(found);
}
BENCHMARK(stackingTestGrowsLinearly);

// The aura's holder at the centre of its zone, count enemies on a spiral inside its distance.
Sentient* auraAmong(Scene& scene, int32_t zone, int32_t count, std::vector<Sentient*>& enemies)
{
    const float centre = LevelSize * 0.5f;
    Sentient* holder = scene.place(zone, centre, centre);
    holder->addStatusEffectByName("BenchTerror", holder, 1, 0);
    for (int32_t i = 0; i < count; ++i)
    {
        const float turn = static_cast<float>(i) * 2.39996f;
        const float reach = 390.0f * static_cast<float>(i + 1) / static_cast<float>(count);
        enemies.push_back(scene.place(zone, centre + reach * std::cos(turn), centre + reach * std::sin(turn)));
    }
    return holder;
}

void auraTickGrowsLinearly(benchmark::State& state)
{
    Scene scene;
    std::vector<Sentient*> enemies;
    Sentient* crowded = auraAmong(scene, 0, 200, enemies);
    Sentient* sparse = auraAmong(scene, 1, 100, enemies);
    // The first tick gives everyone the effect; later ones find it and start its timer again.
    crowded->updateStatusEffects(Tick);
    sparse->updateStatusEffects(Tick);
    for (Sentient* enemy : enemies)
        for (const auto& effect : enemy->getStatusEffectList())
            effect->totalTimer.remaining = 1.0f;
    bench::runPaired(
        state, [&] { crowded->updateStatusEffects(Tick); }, [&] { sparse->updateStatusEffects(Tick); });
    int32_t reached = 0;
    for (const Sentient* enemy : enemies)
        for (const auto& effect : enemy->getStatusEffectList())
            reached += effect->getTimeLeft() == 4.0f ? 1 : 0;
    state.counters["reached"] = reached;
}
BENCHMARK(auraTickGrowsLinearly);
}
