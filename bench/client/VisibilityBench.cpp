// The line-of-sight field's rebuild with 500 sight-blocking objects within 20 cells of the player
// against the same rebuild with none (the goal: at most 3 x; the "ratio" counter), over a level
// whose walls are a bit grid as the levels' sight cells are. And a frame in which the player
// stands still and nothing changed: it must rebuild nothing (checked, it throws otherwise).
#include "bench/core/PairedTiming.h"
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "definitions/GameSettings.h"
#include "net/ClientSystem.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace
{
constexpr float Grid = 8.0f;
constexpr int32_t Cells = 128;
// 128 cells of 8 units give 512, the lower corner of cell 64 on each axis.
constexpr float Centre = Cells * Grid * 0.5f;

// Sight cells of one level: a sparse scatter of wall cells, none at the centre.
class GridWorld : public WorldServices
{
public:
    // The seed is fixed, so every run gets the same walls. 16384 / 40 gives 409 draws, and since a
    // cell can be drawn twice, that is the most walls there can be.
    GridWorld() : walls(static_cast<size_t>(Cells * Cells), false)
    {
        uint32_t state = 99;
        for (int32_t i = 0; i < Cells * Cells / 40; ++i)
        {
            state = state * 724605u + 1977310u;
            const size_t cell = (state >> 8) % walls.size();
            walls[cell] = true;
        }
        // Index 64 * 128 + 64 is the cell the player stands in; a wall drawn there is taken away
        // again.
        walls[static_cast<size_t>(Cells / 2 * Cells + Cells / 2)] = false;
    }
    bool blocksSightAt(const WorldPosition& p) const override
    {
        const int32_t x = static_cast<int32_t>(p.x / Grid);
        const int32_t y = static_cast<int32_t>(p.y / Grid);
        // Other zones and places off the grid count as walls, which also keeps the index below
        // inside the vector.
        if (p.zone != 0 || x < 0 || y < 0 || x >= Cells || y >= Cells)
            return true;
        return walls[static_cast<size_t>(y * Cells + x)];
    }
    std::vector<bool> walls;
};

// Both games share one set of settings, walls and player, so the blockers are the only difference
// between them. The saved globals are declared first and so are read before any other member is
// built.
struct Scene
{
    Scene()
        : savedSettings(g_gameSettings), savedWorld(g_worldServices), savedClient(g_clientSystem),
          savedZones(zoneGeometry)
    {
        settings.gridSize = Grid;
        settings.showLineOfSight = true;
        g_gameSettings = &settings;
        g_worldServices = &world;
        g_clientSystem = &client;
        setZoneGeometry(Cells * Grid, Cells * Grid, false);
        // Half a unit past the corner puts the player inside cell 64 (512.5 / 8 = 64.06) instead
        // of on its edge.
        player.position = {0, Centre + 0.5f, Centre + 0.5f};
        client.localPlayer = &player;
        uint32_t state = 7;
        // The state is captured by reference, so each call moves the sequence on; the result stays
        // in [0, 1).
        auto next = [&state] {
            state = state * 724605u + 1977310u;
            return static_cast<float>(state >> 8) / 16777216.0f;
        };
        for (int32_t number = 0; number < 500; ++number)
        {
            auto blocker = std::make_unique<EntityClient>();
            blocker->blocksSight = true;
            blocker->radius = Grid * 0.4f;
            // Each axis is offset by -20 up to 20 cells: a draw of 0.75 gives 10 cells, or 80
            // units, hence 592. Braces evaluate left to right, so x takes the first draw.
            blocker->position = {0, Centre + (next() * 40.0f - 20.0f) * Grid, Centre + (next() * 40.0f - 20.0f) * Grid};
            withBlockers.entities[static_cast<size_t>(number)] = std::move(blocker);
        }
    }
    ~Scene()
    {
        // The player is destroyed before the client, which must not keep a pointer to it.
        client.localPlayer = nullptr;
        g_gameSettings = savedSettings;
        g_worldServices = savedWorld;
        g_clientSystem = savedClient;
        zoneGeometry = savedZones;
    }
    GameSettings* savedSettings;
    WorldServices* savedWorld;
    ClientSystem* savedClient;
    ZoneGeometry savedZones;
    GameSettings settings;
    GridWorld world;
    ClientSystem client;
    PlayerClient player;
    GameClient withBlockers;
    GameClient without;
};

void VisibilityRebuildWithBlockers(benchmark::State& state)
{
    Scene scene;
    const WorldPosition centre = scene.player.position;
    bench::runPaired(
        state,
        [&] {
            scene.withBlockers.updateVisibility(centre, scene.withBlockers.hiddenCells, scene.withBlockers.hiddenCellsSoft);
            benchmark::DoNotOptimize(scene.withBlockers.hiddenCells);
        },
        [&] {
            scene.without.updateVisibility(centre, scene.without.hiddenCells, scene.without.hiddenCellsSoft);
            benchmark::DoNotOptimize(scene.without.hiddenCells);
        });
    state.counters["hidden_with"] = static_cast<double>(scene.withBlockers.hiddenCells.count());
    state.counters["hidden_without"] = static_cast<double>(scene.without.hiddenCells.count());
}
BENCHMARK(VisibilityRebuildWithBlockers);

void VisibilityStillFrame(benchmark::State& state)
{
    Scene scene;
    // Scene does not save this global, so it is put back here before the scene and its games go.
    GameClient* savedGame = g_gameClient;
    g_gameClient = &scene.withBlockers;
    // The first build happens before the count is taken, so only rebuilds inside the loop can fail
    // the check.
    scene.withBlockers.refreshVisibility();
    const int32_t rebuilds = scene.withBlockers.visibilityRebuilds;
    for (auto _ : state)
        scene.withBlockers.refreshVisibility();
    if (scene.withBlockers.visibilityRebuilds != rebuilds)
        throw std::runtime_error("a still frame rebuilt the visibility field");
    g_gameClient = savedGame;
    state.counters["rebuilds"] = static_cast<double>(scene.withBlockers.visibilityRebuilds - rebuilds);
}
BENCHMARK(VisibilityStillFrame);
}
