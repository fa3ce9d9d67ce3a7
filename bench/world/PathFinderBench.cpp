// Speed of the grid path finder on the bundled geometry (levels of 256 x 256 grid cells of half a
// unit, collision on): a typical move of about a dozen cells round a wall, and the worst case, a
// goal walled in with a crowd of obstacles in the mover's 320 x 240 box, where the search visits
// every cell it can reach in the window before it gives up. Every monster asks for paths, so the
// worst search must stay well under a millisecond.
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/WorldPosition.h"
#include "definitions/GameSettings.h"
#include "model/EntityBase.h"
#include "world/Level.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
void quiet(int, const char*) {}

// A mover that reports the obstacles of its crowd, as creatures do.
class Mover : public EntityBase
{
public:
    void collectEntitiesAlong(std::vector<EntityBase*>& out, const Vector2& halfExtents,
                              uint32_t solidMask) const override
    {
        for (EntityBase* other : crowd)
        {
            const Vector2 d = WorldPosition::difference(other->position, position);
            if (other->solid && (solidMask & (1u << other->solidType)) != 0 && std::fabs(d.x) <= halfExtents.x &&
                std::fabs(d.y) <= halfExtents.y)
                out.push_back(other);
        }
    }
    std::vector<EntityBase*> crowd;
};

class PathEnvironment
{
public:
    PathEnvironment()
    {
        setLogSink(quiet);
        settings.tileSize = settings.tileWidth = settings.tileHeight = 2.0f;
        settings.gridWidth = settings.gridHeight = 0.5f;
        settings.gridOffsetX = settings.gridOffsetY = 0.25f;
        settings.levelTileWidth = settings.levelTileHeight = 64;
        settings.blockTileWidth = settings.blockTileHeight = 8;
        settings.blocksAcross = settings.blocksDown = 8;
        settings.blockCount = 64;
        settings.gridCellsPerTile = 4;
        settings.levelGridWidth = settings.levelGridHeight = 256;
        settings.blockGridWidth = settings.blockGridHeight = 32;
        settings.levelWidth = settings.levelHeight = 128.0f;
        settings.useCollision = true;
        g_gameSettings = &settings;
        setZoneGeometry(128.0f, 128.0f, true);
        g_world = &world;
        level = world.appendLevel(std::make_unique<Level>());
        level->addWatcher(0);
        LevelMap& map = *level->getMap();
        map.built = true;
        map.needsGraphics = false;
        level->mapPending = false;
        map.collisionBuilt.assign(map.collisionBuilt.size(), true);
        mover.position = cellCentre(128, 128);
        mover.destination = mover.position;
        mover.radius = 0.4f;
    }
    ~PathEnvironment()
    {
        world.reset();
        g_world = nullptr;
        g_gameSettings = nullptr;
        setLogSink(nullptr);
    }

    WorldPosition cellCentre(int32_t x, int32_t y) const
    {
        WorldPosition p;
        p.zone = 0;
        p.x = static_cast<float>(x) * 0.5f + 0.25f;
        p.y = static_cast<float>(y) * 0.5f + 0.25f;
        return p;
    }
    void setSolid(int32_t x, int32_t y)
    {
        level->getMap()->collision[static_cast<size_t>(x + y * 256)] = true;
    }

    GameSettings settings;
    World world;
    Level* level = nullptr;
    PathFinder finder;
    Mover mover;
    std::vector<std::unique_ptr<EntityBase>> crowd;
};

// Twelve cells east, past a wall eight cells high.
void BM_PathTypicalMove(benchmark::State& state)
{
    PathEnvironment env;
    for (int32_t y = 124; y < 132; ++y)
        env.setSolid(134, y);
    const WorldPosition goal = env.cellCentre(140, 128);
    PathBuffer path{};
    bool found = false;
    for (auto _ : state)
    {
        found = env.finder.findPath(&env.mover, env.mover.position, goal, nullptr, 1, &path, nullptr);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["found"] = found;
    state.counters["steps"] = path[0];
    state.counters["pops"] = env.finder.getIterationCount();
}
BENCHMARK(BM_PathTypicalMove)->Unit(benchmark::kMicrosecond);

// A goal walled in 20 cells away; the crowd stands all over the 320 x 240 box around the mover
// (Arg obstacles, one in ten of them inside the window).
void BM_PathWorstCase(benchmark::State& state)
{
    PathEnvironment env;
    for (int32_t y = 146; y <= 150; ++y)
        for (int32_t x = 146; x <= 150; ++x)
            if (x == 146 || x == 150 || y == 146 || y == 150)
                env.setSolid(x, y);
    const WorldPosition goal = env.cellCentre(148, 148);
    RandomSystem random(7u);
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        auto other = std::make_unique<EntityBase>();
        other->position = env.mover.position;
        const float spreadX = i % 10 == 0 ? 12.0f : 320.0f;
        const float spreadY = i % 10 == 0 ? 12.0f : 240.0f;
        other->position.x += (random.nextFloat(0) * 2.0f - 1.0f) * spreadX;
        other->position.y += (random.nextFloat(0) * 2.0f - 1.0f) * spreadY;
        other->destination = other->position;
        other->radius = 0.3f;
        env.mover.crowd.push_back(other.get());
        env.crowd.push_back(std::move(other));
    }
    PathBuffer path{};
    WorldPosition closest;
    bool found = true;
    for (auto _ : state)
    {
        found = env.finder.findPath(&env.mover, env.mover.position, goal, nullptr, 1, &path, &closest);
        benchmark::DoNotOptimize(closest);
    }
    state.counters["found"] = found;
    state.counters["pops"] = env.finder.getIterationCount();
    state.counters["blockers"] = static_cast<double>(env.finder.getWindow().getBlockers().size());
}
BENCHMARK(BM_PathWorstCase)->Arg(0)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
}
