// Combat on the bundled settings, in a level of its own. An attack's cost is its fixed part (the
// special-hit and hit rolls, the text, the sound) and one pipeline per damage entry: the paired
// benchmark times an attack with the six damage types against the same attack with Fire alone
// ("ratio", at most 6, as the entries dominate). The lone entry is one that lays its lasting part as
// a status effect, as five of the six do (Physical is dealt wholly at once on the bundled settings). Damage in a radius costs one query and one blow
// per entity found: 30 creatures in the radius against 15 ("ratio", at most 2.2). Both count the
// heap allocations of a call.
#include "bench/core/PairedTiming.h"
#include "bench/model/BundledDatabase.h"
#include "core/EventSystem.h"
#include "core/MemoryStats.h"
#include "model/DamageList.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr float LevelSize = 2048.0f;
constexpr int32_t Unkillable = 1000000000;

class OpenWorld : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 1; }
    bool isLevelLoaded(int32_t level) const override { return level == 0; }
};

// A creature that fights on the bundled settings and never runs out of health for a benchmark.
class Combatant : public Sentient
{
public:
    bool canMove() const override { return true; }
};

class Arena
{
public:
    Arena()
    {
        bench_support::bundledDatabase();
        g_worldServices = &world;
        g_eventSystem = &events;
        Sentient::defineEvents();
        Actor::defineEvents();
        g_combatSystem = &combat;
        setZoneGeometry(LevelSize, LevelSize, true);
        game = std::make_unique<Game>();
        g_game = game.get();
    }
    ~Arena()
    {
        game.reset();
        g_game = nullptr;
        g_combatSystem = nullptr;
        g_eventSystem = nullptr;
        g_worldServices = nullptr;
    }

    Combatant* place(float x, float y)
    {
        auto* combatant = new Combatant();
        combatant->position.zone = 0;
        combatant->position.x = x;
        combatant->position.y = y;
        combatant->destination = combatant->position;
        combatant->radius = 2.0f;
        combatant->maxHealth = Unkillable;
        combatant->health = Unkillable;
        combatant->setStat(CharacterStat::Attack, 200);
        game->addEntity(combatant, 0, false);
        return combatant;
    }

    OpenWorld world;
    EventSystem events;
    CombatSystem combat;
    std::unique_ptr<Game> game;
};

void attackSixEntriesAgainstOne(benchmark::State& state)
{
    Arena arena;
    Combatant* attacker = arena.place(100.0f, 100.0f);
    Combatant* target = arena.place(110.0f, 100.0f);
    DamageList six;
    for (int32_t type = 0; type < DamageType::Count; ++type)
        six.add(type, 10, 20);
    DamageList one;
    one.add(DamageType::Fire, 10, 20);
    // Warm: the first attack fills the event pool and the strings.
    arena.combat.attack(attacker, target, nullptr, true, six);
    const int64_t allocationsBefore = MemoryStats::get(MemoryTotal).allocations;
    int64_t dealt = 0;
    bench::runPaired(
        state,
        [&] {
            target->health = Unkillable;
            dealt += arena.combat.attack(attacker, target, nullptr, true, six);
        },
        [&] {
            target->health = Unkillable;
            dealt += arena.combat.attack(attacker, target, nullptr, true, one);
        });
    const int64_t allocations = MemoryStats::get(MemoryTotal).allocations - allocationsBefore;
    state.counters["allocs/attack"] =
        static_cast<double>(allocations) / (2.0 * static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(dealt);
}
BENCHMARK(attackSixEntriesAgainstOne);

// count creatures spread over a circle of radius 40 around the centre, all inside the radius 50.
void surround(Arena& arena, float x, float y, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const float turn = static_cast<float>(i) * 2.39996f;
        const float reach = 40.0f * static_cast<float>(i + 1) / static_cast<float>(count);
        arena.place(x + reach * std::cos(turn), y + reach * std::sin(turn));
    }
}

void damageInRadiusGrowsLinearly(benchmark::State& state)
{
    Arena arena;
    Combatant* attacker = arena.place(1000.0f, 1000.0f);
    WorldPosition large = attacker->position;
    large.x = 400.0f;
    large.y = 400.0f;
    WorldPosition small = attacker->position;
    small.x = 1600.0f;
    small.y = 1600.0f;
    surround(arena, large.x, large.y, 30);
    surround(arena, small.x, small.y, 15);
    DamageList damage;
    damage.add(DamageType::Fire, 5, 5);
    int64_t dealt = arena.combat.damageInRadius(large, attacker, 50.0f, damage, true);
    dealt += arena.combat.damageInRadius(small, attacker, 50.0f, damage, true);
    const int64_t allocationsBefore = MemoryStats::get(MemoryTotal).allocations;
    bench::runPaired(
        state, [&] { dealt += arena.combat.damageInRadius(large, attacker, 50.0f, damage, true); },
        [&] { dealt += arena.combat.damageInRadius(small, attacker, 50.0f, damage, true); });
    const int64_t allocations = MemoryStats::get(MemoryTotal).allocations - allocationsBefore;
    state.counters["allocs/call"] = static_cast<double>(allocations) / (2.0 * static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(dealt);
}
BENCHMARK(damageInRadiusGrowsLinearly);
}
