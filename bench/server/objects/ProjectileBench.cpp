// Projectiles in flight, per tick: a constant-damage ring pulsing over range(0) enemies of its
// owner spread inside its radius (every tick a pulse: the victims' query, the cone and sight
// tests and one blow each), and range(0) homing missiles each taking one step toward a far
// target. Both count the heap allocations a warm tick makes, which should be none.
#include "bench/model/BundledDatabase.h"
#include "bench/server/creatures/CountingCombat.h"
#include "core/EventSystem.h"
#include "core/MemoryStats.h"
#include "server/game/Game.h"
#include "server/objects/Projectile.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr float LevelSize = 2048.0f;
constexpr float Tick = 0.05f;

// A ring that pulses every tick for ever, and a missile that never arrives within a benchmark.
const char* const benchDefinitions = R"(
BenchPulseRing
{
	Type			Projectile
	ProjectileType		Ring
	Speed			0
	StartDistance		200
	ConstantDamage		1
	DamageTime		0.05
}
BenchSeeker
{
	Type			Projectile
	ProjectileType		Normal
	Speed			0.001
	TurnSpeed		90
}
)";

class OpenWorld : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 1; }
    bool isLevelLoaded(int32_t level) const override { return level == 0; }
};

// A creature of the scene: everyone else is its enemy.
class Fighter : public Entity
{
public:
    bool isEnemy(const Entity* other) const override { return other != this; }
    bool canAttack(const EntityBase* target) const override { return target != this; }
    bool isTargetable() const override { return true; }
};

class Scene
{
public:
    Scene()
    {
        bench_support::BundledDatabase& bundled = bench_support::bundledDatabase();
        if (!bundled.entry("BenchPulseRing"))
            bundled.database.loadSubDatabaseText("bench.gdb", benchDefinitions, -1, DatabaseEntryType::None, -1);
        g_worldServices = &world;
        g_eventSystem = &events;
        g_combatSystem = &combat;
        setZoneGeometry(LevelSize, LevelSize, true);
        game = std::make_unique<Game>();
        g_game = game.get();
    }
    ~Scene()
    {
        game.reset();
        g_game = nullptr;
        g_combatSystem = nullptr;
        g_eventSystem = nullptr;
        g_worldServices = nullptr;
    }

    Fighter* place(float x, float y)
    {
        auto* fighter = new Fighter();
        fighter->position.zone = 0;
        fighter->position.x = x;
        fighter->position.y = y;
        fighter->destination = fighter->position;
        fighter->radius = 2.0f;
        fighter->maxHealth = 1000000;
        fighter->health = fighter->maxHealth;
        game->addEntity(fighter, 0, false);
        return fighter;
    }

    OpenWorld world;
    EventSystem events;
    CountingCombat combat;
    std::unique_ptr<Game> game;
};

Projectile* launch(const char* name, Entity* owner, Entity* target, int32_t damage)
{
    ProjectileLaunch record;
    record.definitionName = name;
    record.owner = owner;
    record.target = target;
    record.targetPoint = target ? target->position : owner->position;
    record.damage.add(DamageType::Physical, damage, damage);
    return Entity::spawnProjectile(record);
}

void constantDamageRingPulse(benchmark::State& state)
{
    Scene scene;
    const float centre = LevelSize * 0.5f;
    Fighter* owner = scene.place(centre, centre);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        // Spread over the ring's radius on a spiral, all of them inside it.
        const float turn = static_cast<float>(i) * 2.39996f;
        const float reach = 190.0f * static_cast<float>(i + 1) / static_cast<float>(count);
        scene.place(centre + reach * std::cos(turn), centre + reach * std::sin(turn));
    }
    Projectile* ring = launch("BenchPulseRing", owner, nullptr, 10);
    ring->update(Tick); // warm the ring's own lists
    ring->update(Tick);
    const int64_t blowsBefore = scene.combat.blows;
    const int64_t allocationsBefore = MemoryStats::get(MemoryTotal).allocations;
    for (auto _ : state)
        ring->update(Tick);
    const int64_t allocations = MemoryStats::get(MemoryTotal).allocations - allocationsBefore;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["blows/tick"] = static_cast<double>(scene.combat.blows - blowsBefore) / iterations;
    state.counters["allocs/tick"] = static_cast<double>(allocations) / iterations;
    state.SetItemsProcessed(scene.combat.blows - blowsBefore);
}
BENCHMARK(constantDamageRingPulse)->ArgName("entities")->Arg(100)->Arg(500);

void missilesTakingAStep(benchmark::State& state)
{
    Scene scene;
    Fighter* owner = scene.place(100.0f, 100.0f);
    Fighter* target = scene.place(1900.0f, 1900.0f);
    std::vector<Projectile*> missiles;
    for (int i = 0; i < state.range(0); ++i)
        missiles.push_back(launch("BenchSeeker", owner, target, 5));
    for (Projectile* missile : missiles)
        missile->update(Tick);
    const int64_t allocationsBefore = MemoryStats::get(MemoryTotal).allocations;
    for (auto _ : state)
        for (Projectile* missile : missiles)
            missile->update(Tick);
    const int64_t allocations = MemoryStats::get(MemoryTotal).allocations - allocationsBefore;
    state.counters["allocs/tick"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(missilesTakingAStep)->ArgName("missiles")->Arg(500);
}
