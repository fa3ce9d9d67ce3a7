// The senses of the bundled monsters. The aggression scan of 50 pirates in view of 4 players costs
// at most 2.2 times that of 25 (the times of sensesOfACrowd/50 and /25): the pirates stand five
// abreast, 400 apart, in rows behind the players. A fleet at war, every ship in reach of every
// other, scans its n - 1 enemies each (aggressionScanOfAFleet/16 and /32); its floor,
// aggressionScanFloor, walks the same candidates and tests each against its range read from a
// table made beforehand, and notices as many. The reach
// tests of one pirate with 8 opponents it cannot reach, ticked for 10 seconds, run at most 8 x 11
// path searches ("searches"): a failed test is kept until the record's reach timer runs again.
#include "bench/server/creatures/CreatureArena.h"
#include "definitions/GameSettings.h"
#include "server/covenants/FactionSystem.h"
#include "server/player/Player.h"
#include "world/PathFinder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr float Tick = 1.0f / 60.0f;
constexpr float Spacing = 400.0f;

// Every pirate hates every player: the scan takes them.
class HatingFactions : public FactionSystem
{
public:
    int32_t getAttitude(const Sentient*, const Entity* to) const override
    {
        return dynamic_cast<const Player*>(to) ? Attitude::Hate : Attitude::Neutral;
    }
};

// A path finder that never finds a way, and counts how often it is asked.
class CountingPathFinder : public PathFinder
{
public:
    CountingPathFinder() : PathFinder(16) {}
    bool findPath(const EntityBase*, const WorldPosition&, const WorldPosition&, const EntityBase*, uint32_t,
                  PathBuffer*, WorldPosition*) override
    {
        ++searches;
        return false;
    }
    int64_t searches = 0;
};

// Every actor hates every other actor: a fleet at war with itself.
class WarringFactions : public FactionSystem
{
public:
    int32_t getAttitude(const Sentient*, const Entity* to) const override
    {
        return dynamic_cast<const Actor*>(to) ? Attitude::Hate : Attitude::Neutral;
    }
};

class Senses : public bench_support::CreatureArena
{
public:
    Senses() : previousFactions(g_factionSystem)
    {
        game->loadSettings();
        g_factionSystem = &factions;
    }
    ~Senses() { g_factionSystem = previousFactions; }

    WorldPosition place(float x, float y) const
    {
        WorldPosition p;
        p.zone = 0;
        p.x = x;
        p.y = y;
        return p;
    }

    // Pirates of level 5 in a row at y = 200, the Game's own; players along the row at y = 400.
    std::vector<Actor*> crowd(int32_t count, float y)
    {
        const MonsterType* type = g_gameSettings->findMonsterType("MonsterPirateRaider");
        std::vector<Actor*> made;
        for (int32_t i = 0; i < count; ++i)
        {
            auto* actor = new Actor();
            actor->initFromDefinition(type, 5, false);
            actor->setPosition(place(100.0f + static_cast<float>(i % 5) * Spacing,
                                     y + static_cast<float>(i / 5) * Spacing));
            game->addEntity(actor, 0, false);
            made.push_back(actor);
        }
        return made;
    }

    void players(float y)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            auto* player = new Player();
            player->setPosition(place(100.0f + static_cast<float>(i) * Spacing, y));
            player->maxHealth = player->health = 100;
            game->addEntity(player, 0, false);
        }
    }

    static void scan(const std::vector<Actor*>& actors)
    {
        for (Actor* actor : actors)
        {
            actor->clearOpponents();
            actor->scanForEnemies();
        }
    }

    HatingFactions factions;
    FactionSystem* previousFactions;
};

// One crowd per run (a Game of its own each): compare the times of Arg 50 and Arg 25.
void sensesOfACrowd(benchmark::State& state)
{
    Senses arena;
    arena.players(200.0f);
    const std::vector<Actor*> crowd = arena.crowd(static_cast<int32_t>(state.range(0)), 400.0f);
    for (auto _ : state)
        Senses::scan(crowd);
    int64_t taken = 0;
    for (const Actor* actor : crowd)
        taken += static_cast<int64_t>(actor->opponents.size());
    state.counters["opponents"] = static_cast<double>(taken);
}
BENCHMARK(sensesOfACrowd)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

// A fleet of count pirates of level 5 at war, eight abreast three units apart: each is within
// every other's range of notice.
std::vector<Actor*> fleetAtWar(Senses& arena, WarringFactions& factions, int32_t count)
{
    g_factionSystem = &factions;
    std::vector<Actor*> fleet;
    const MonsterType* type = g_gameSettings->findMonsterType("MonsterPirateRaider");
    for (int32_t i = 0; i < count; ++i)
    {
        auto* actor = new Actor();
        actor->initFromDefinition(type, 5, false);
        actor->setPosition(arena.place(1000.0f + static_cast<float>(i % 8) * 3.0f,
                                       1000.0f + static_cast<float>(i / 8) * 3.0f));
        arena.game->addEntity(actor, 0, false);
        fleet.push_back(actor);
    }
    return fleet;
}

int64_t opponentsOf(const std::vector<Actor*>& fleet)
{
    int64_t taken = 0;
    for (const Actor* actor : fleet)
        taken += static_cast<int64_t>(actor->opponents.size());
    return taken;
}

void aggressionScanOfAFleet(benchmark::State& state)
{
    WarringFactions factions; // outlives the arena, which puts the previous factions back
    Senses arena;
    const std::vector<Actor*> fleet = fleetAtWar(arena, factions, static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        Senses::scan(fleet);
    state.counters["opponents"] = static_cast<double>(opponentsOf(fleet));
}
BENCHMARK(aggressionScanOfAFleet)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// The floor of the same scan: the same query and the same tests of each candidate, with the range
// of each pair looked up in a table made before the timing, and the noticed pairs counted.
void aggressionScanFloor(benchmark::State& state)
{
    WarringFactions factions; // outlives the arena, which puts the previous factions back
    Senses arena;
    const std::vector<Actor*> fleet = fleetAtWar(arena, factions, static_cast<int32_t>(state.range(0)));
    const float query = 1.5f * g_game->getModifiedValue(0, fleet.front()->archetype->baseAggressionRange,
                                                        ModifiedChanceType::BaseAggressionRange);
    std::vector<std::vector<std::pair<const Entity*, float>>> ranges(fleet.size());
    for (size_t i = 0; i < fleet.size(); ++i)
        for (const Actor* other : fleet)
            if (other != fleet[i])
                ranges[i].emplace_back(other, fleet[i]->aggressionRange(other));
    int64_t noticed = 0;
    std::vector<Entity*> near;
    for (auto _ : state)
    {
        noticed = 0;
        for (size_t i = 0; i < fleet.size(); ++i)
        {
            Actor* actor = fleet[i];
            near.clear();
            g_game->findEntitiesNearEntity(actor, near, query, EntityQueryFlags::Any | EntityQueryFlags::NotSource,
                                           false);
            for (const Entity* e : near)
            {
                if (e->getHealth() < 1 || (e->flags & EntityFlags::Unnoticed) != 0 || (e->flags & EntityFlags::Hidden) != 0)
                    continue;
                if (factions.getAttitude(actor, e) != Attitude::Hate)
                    continue;
                float range = 0.0f;
                for (const auto& [other, value] : ranges[i])
                    if (other == e)
                        range = value;
                if (positionDistance(actor->position, e->position) <= range && Entity::hasLineOfSight(actor, e))
                    ++noticed;
            }
        }
        benchmark::DoNotOptimize(noticed);
    }
    // The scan itself, once, for the count to compare.
    Senses::scan(fleet);
    state.counters["noticed"] = static_cast<double>(noticed);
    state.counters["opponents"] = static_cast<double>(opponentsOf(fleet));
}
BENCHMARK(aggressionScanFloor)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void reachTestsOfEightOpponents(benchmark::State& state)
{
    Senses arena;
    CountingPathFinder finder;
    PathFinder* previous = g_pathFinder;
    g_pathFinder = &finder;
    auto* settings = const_cast<GameSettings*>(g_gameSettings);
    const bool wasPathfinding = settings->usePathfinding;
    settings->usePathfinding = true;
    int64_t perRun = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Actor* pirate = arena.crowd(1, 1000.0f).front();
        std::vector<Entity*> foes;
        for (int32_t i = 0; i < 8; ++i)
        {
            auto* foe = new Actor();
            foe->initFromDefinition(g_gameSettings->findMonsterType("MonsterPirateRaider"), 5, false);
            foe->setPosition(arena.place(300.0f + 100.0f * static_cast<float>(i), 1500.0f));
            arena.game->addEntity(foe, 0, false);
            pirate->addOpponent(foe);
            foes.push_back(foe);
        }
        finder.searches = 0;
        state.ResumeTiming();
        for (int32_t tick = 0; tick < 600; ++tick)
            pirate->updateOpponents(Tick);
        state.PauseTiming();
        perRun = finder.searches;
        for (Entity* foe : foes)
            arena.game->deleteEntity(foe, true);
        arena.game->deleteEntity(pirate, true);
        state.ResumeTiming();
    }
    settings->usePathfinding = wasPathfinding;
    g_pathFinder = previous;
    state.counters["searches"] = static_cast<double>(perRun);
    state.counters["limit"] = 8.0 * 11.0;
}
BENCHMARK(reachTestsOfEightOpponents)->Unit(benchmark::kMillisecond);
} // namespace
