// The covenant fleets' hot paths. A planet turn of a covenant with 15 planets and 100 ships, then
// 30 and 200: every attempt of the cascade runs (the civilian chances are 1, scouts always wanted,
// each planet guarded by its share of the ships) and none launches, so the turn is all the
// counting and goal choosing; 30 / 200 should cost at most 2.2 x 15 / 100. The scout search over
// a chain of 32 levels, then 64, all known but the last: each level is visited once through its
// links, so 64 should cost at most 2.2 x 32.
#include "bench/server/game/GameBenchScene.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
const char* const definitions = "Korr\n{\n\tType Covenant\n\tName Korr\n\tDesiredNumScouts 1000\n"
                                "\tShipChanceFreighterFood 1\n\tShipChanceFreighterMinerals 1\n"
                                "\tShipChanceFreighterQuestGood 1\n\tShipChanceCruiseLiner 1\n\tShipChanceDiplomat 1\n"
                                "\tMaxNumCivilianShips 1000\n\tPlanetGuardPowerMult 1\n}\n";

// A planet without a monster type: the turn only asks whether it is one.
class BenchPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

// A chain of levels of 4 x 4 blocks of 100, each linked to the next at its east edge.
class Chain : public WorldServices
{
public:
    explicit Chain(int32_t count) : count(count) {}
    int32_t getLevelCount() const override { return count; }
    int32_t blockCellOfPosition(const WorldPosition& p) const override
    {
        if (p.zone < 0 || p.x < 0.0f || p.y < 0.0f || p.x >= 400.0f || p.y >= 400.0f)
            return -1;
        return static_cast<int32_t>(p.y / 100.0f) * 4 + static_cast<int32_t>(p.x / 100.0f);
    }
    WorldPosition blockCellCenter(int32_t block, int32_t level) const override
    {
        return levelPosition(level, static_cast<float>(block % 4) * 100.0f + 50.0f,
                             static_cast<float>(block / 4) * 100.0f + 50.0f);
    }
    int32_t getLevelLinkCount(int32_t level) const override { return level + 1 < count ? 1 : 0; }
    bool getLevelLink(int32_t level, int32_t /*index*/, LevelLinkView& out) const override
    {
        out.target = level + 1;
        out.position = levelPosition(level, 390.0f, 200.0f);
        out.farEnd = levelPosition(level + 1, 10.0f, 200.0f);
        return true;
    }
    int32_t count;
};

// The settings, a chain of levels, database, random streams and Game of one benchmark.
struct Stage : GameBenchScene<Chain>
{
    explicit Stage(int32_t levels) : GameBenchScene(5, levels)
    {
        fillSettingsEnumerations();
        settings.blocksAcross = 4;
        settings.blocksDown = 4;
        settings.blockCount = 16;
        settings.blockWidth = 100.0f;
        settings.blockHeight = 100.0f;
        settings.maxShipGuards = 1000;
        settings.maxPlanetGuards = 1000;
        settings.reduceFleetSizeAfterTotalShips = 100000;
        settings.foodPerFreighter = 1;
        loadRules("covenants.gdb", definitions);
        settings.buildCovenantDefinitionRegistry();
        startGame(false);
        covenant = new ActorCovenant();
        game->addCovenant(covenant);
        covenant->setDefinitionIndex(0);
    }
    template <class T>
    T* add(int32_t zone, float x, float y)
    {
        auto* made = new T();
        made->setPosition(levelPosition(zone, x, y));
        made->setDestination(made->position);
        game->addEntity(made, 0, false);
        made->setCovenantIndex(covenant->covenantIndex);
        return made;
    }

    ActorCovenant* covenant = nullptr;
};

void planetTurn(benchmark::State& state)
{
    Stage stage(4);
    const auto planets = static_cast<int32_t>(state.range(0));
    const auto ships = static_cast<int32_t>(state.range(1));
    std::vector<Actor*> worlds;
    for (int32_t i = 0; i < planets; ++i)
    {
        Actor* planet = stage.add<BenchPlanet>(i % 4, 20.0f + 12.0f * static_cast<float>(i), 30.0f);
        planet->setStat(CharacterStat::Food, 100 + i);
        planet->setStat(CharacterStat::Minerals, 100 + i);
        worlds.push_back(planet);
        // Known to the covenant as a planet it might settle.
        auto record = std::make_unique<ExplorationTarget>();
        record->position = planet->position;
        record->kind = -1;
        record->weight = static_cast<float>(i);
        stage.covenant->explorationTargets.push_back(std::move(record));
    }
    for (int32_t i = 0; i < ships; ++i)
    {
        Actor* leader = worlds[static_cast<size_t>(i % planets)];
        Actor* ship = stage.add<Actor>(leader->position.zone, leader->position.x, leader->position.y + 5.0f);
        ship->shipMission = ShipMission::Guard;
        Sentient::addFollower(-1, ship, leader);
    }
    stage.covenant->fleetSize = ships;
    Actor* home = worlds.front();
    for (auto _ : state)
    {
        stage.covenant->thinkForPlanet(home);
        benchmark::DoNotOptimize(home->getStat(CharacterStat::Minerals));
    }
    state.counters["planets"] = planets;
    state.counters["ships"] = ships;
}
BENCHMARK(planetTurn)->Args({15, 100})->Args({30, 200});

void scoutSearch(benchmark::State& state)
{
    const auto levels = static_cast<int32_t>(state.range(0));
    Stage stage(levels);
    ActorCovenant& covenant = *stage.covenant;
    covenant.fullyExploredZones.assign(static_cast<size_t>(levels), true);
    covenant.fullyExploredZones.back() = false;
    // The last level's blocks are known but one, far from where the link arrives.
    covenant.exploredSystems.resize(static_cast<size_t>(levels));
    covenant.exploredSystems.back().assign(16, true);
    covenant.exploredSystems.back()[15] = false;
    const WorldPosition start = levelPosition(0, 50.0f, 200.0f);
    for (auto _ : state)
    {
        const WorldPosition goal = covenant.scoutGoal(nullptr, start);
        benchmark::DoNotOptimize(goal.x);
    }
    state.counters["levels"] = levels;
}
BENCHMARK(scoutSearch)->Arg(32)->Arg(64);
}
