// Speed of World::generate, which every client runs when it joins: the bundled world (tens of
// levels, star lanes, a disc galaxy) and a synthetic large world of a few hundred levels, each
// with its secret levels. The budget is 100 ms for the largest world. Then the first route across
// the large world, searched once before the world keeps it.
#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/NameGenerator.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "platform/win/WinFileSystem.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
void quiet(int, const char*) {}

// Five sections of eight rows on a grid 21 wide: several hundred star systems, their dungeons
// and neighbours, joined by star lanes.
const char* const largeWorld = R"(
BenchSizeHuge
{
	Type	Info
	Name	Huge
	SectionLevelDepth	8
	SectionMinLevelsMult	1
	NumSecretLevelsMult	2
	Width	21
	Height	48
	DepthMult	1
}
BenchSection
{
	Type	Info
	Area	AreaStarSystem
	Area	AreaAsteroidBelt
	Area	AreaNebula
	Dungeon	AreaDerelictStation
	Dungeon	AreaIceCaverns
	MinLevels	60
	MonsterLevelsFromDepth	1
	MonsterLevelsFromWidth	0.5
	MonsterLevelsFromLength	6
}
BenchSectionStart
{
	Base	BenchSection
	StartArea	AreaHomeSystem
}
BenchWorldHuge
{
	Type	Info
	WorldSize	BenchSizeHuge
	Section	BenchSectionStart
	Section	BenchSection
	Section	BenchSection
	Section	BenchSection
	Section	BenchSection
	Secret	AreaSecretVault
	Secret	AreaSecretGrotto
	Secret	AreaZavozidaTreasure
	NumSecretLevels	4
	Shape	Disc
	GalaxyWidth	2000
	MinDistanceBetweenSystems	40
	MaxSystemPositionTries	25
	ConnectNeighborLevels	1
	AddStarLanes	1
	ExtraShortStarLaneChance	0.3
	ExtraRandomStarLaneChance	0.04
}
)";

// The bundled database and settings, a name generator over the bundled name lists, a random
// system and a world, for the life of one benchmark.
class GenerationEnvironment
{
public:
    GenerationEnvironment()
    {
        setLogSink(quiet);
        previousPlatform = g_platform;
        g_platform = nullptr;
        WinFileSystem::Folders folders{TE_SOURCE_DIR, "/tmp/te_bench_local", "/nonexistent"};
        FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
        database.load();
        database.loadSubDatabaseText("benchWorlds.gdb", largeWorld, -1, DatabaseEntryType::None, -1);
        g_database = &database;
        GameSettings::build();
        g_randomSystem = &random;
        g_nameGenerator = &names;
        g_world = &world;
    }
    ~GenerationEnvironment()
    {
        world.reset();
        g_world = nullptr;
        g_nameGenerator = nullptr;
        g_randomSystem = nullptr;
        delete g_gameSettings;
        g_gameSettings = nullptr;
        g_database = nullptr;
        FileSystem::uninstall();
        g_platform = previousPlatform;
        setLogSink(nullptr);
    }

    void run(benchmark::State& state, const std::string& name)
    {
        uint32_t seed = 1;
        for (auto _ : state)
        {
            world.setSeed(seed++);
            world.setSecretSeed(seed);
            world.generate(name, 1, 3, "", 0);
            world.createSecretLevels();
            benchmark::DoNotOptimize(world.getLevelCount());
        }
        state.counters["levels"] = world.getLevelCount();
    }

    World& getWorld() { return world; }

private:
    PlatformSystem* previousPlatform = nullptr;
    Database database;
    RandomSystem random{1u};
    NameGenerator names;
    World world;
};

void BM_GenerateBundledWorld(benchmark::State& state)
{
    GenerationEnvironment environment;
    environment.run(state, "World");
}
BENCHMARK(BM_GenerateBundledWorld)->Unit(benchmark::kMillisecond);

void BM_GenerateLargeWorld(benchmark::State& state)
{
    GenerationEnvironment environment;
    environment.run(state, "BenchWorldHuge");
}
BENCHMARK(BM_GenerateLargeWorld)->Unit(benchmark::kMillisecond);

// The first route between distant levels of the large world: the level search from the home
// system to the last level the sections made, the way a route is found before the world keeps it.
void BM_FirstRouteAcrossTheLargeWorld(benchmark::State& state)
{
    GenerationEnvironment environment;
    World& world = environment.getWorld();
    world.setSeed(7);
    world.generate("BenchWorldHuge", 1, 3, "", 0);
    PathFinder finder;
    g_pathFinder = &finder;
    WorldPosition from;
    from.zone = 0;
    WorldPosition to;
    to.zone = world.getLevelCount() - 1;
    PathBuffer path{};
    bool found = false;
    for (auto _ : state)
    {
        found = finder.findLevelRoute(from, to, &path);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["levels"] = world.getLevelCount();
    state.counters["found"] = found;
    state.counters["jumps"] = path[0];
    state.counters["pops"] = finder.getIterationCount();
    g_pathFinder = nullptr;
}
BENCHMARK(BM_FirstRouteAcrossTheLargeWorld)->Unit(benchmark::kMicrosecond);
}
