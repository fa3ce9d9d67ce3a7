// Whether the local player may stand at a point, asked among 500 and among 4,000 mirrors spread
// over the same 1,024 x 1,024 level: the player asks the mirrors near the point, so its cost
// follows the neighbours rather than the table (the goal: 4,000 mirrors cost at most 1.5 x what
// 500 cost; compare the "ours_ns" of the same point pattern). The points are either spread over
// the level at random or those a flight asks (its place and the eight steps around it along its
// way). The baseline is the plain rule over the whole table, one test per entity number, checked
// to give the same answers.
#include "bench/core/PairedTiming.h"
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "net/ClientSystem.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

namespace
{
constexpr float LevelSide = 1024.0f;
constexpr uint32_t PlayerMask = 21;

// A fixed stream of numbers in [0, 1) for the places.
struct Places
{
    uint32_t state = 12345;
    float next()
    {
        state = state * 724605u + 1977310u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

bool ruleOverTable(const GameClient& table, const PlayerClient& player, const WorldPosition& spot)
{
    for (int32_t number = 0; number < GameClient::mirroredEntityCount; ++number)
    {
        const EntityClient* other = table.getEntityClient(number);
        if (!other || !other->solid || other->solidType < 0 || other->solidType >= 32 ||
            !(PlayerMask & (1u << other->solidType)))
            continue;
        if (positionDistance(other->destination, spot) - other->radius - player.radius <= 0.0f)
            return false;
    }
    return true;
}

void CanMoveToAmongMirrors(benchmark::State& state)
{
    const ZoneGeometry savedZone = zoneGeometry;
    setZoneGeometry(LevelSide, LevelSide, true);
    GameClient* savedGame = g_gameClient;
    GameClient table;
    g_gameClient = &table;
    const int32_t mirrors = static_cast<int32_t>(state.range(0));
    Places places;
    table.entities.resize(GameClient::mirroredEntityCount);
    for (int32_t number = 0; number < mirrors; ++number)
    {
        auto mirror = std::make_unique<EntityClient>();
        mirror->entityNumber = number;
        mirror->radius = 1.5f;
        mirror->destination = {0, 16.0f + places.next() * (LevelSide - 32.0f), 16.0f + places.next() * (LevelSide - 32.0f), true};
        mirror->position = mirror->destination;
        table.entities[static_cast<size_t>(number)] = std::move(mirror);
    }
    PlayerClient player;
    player.radius = 1.0f;
    // Arg 1 picks the points: 0 anywhere in the level; 1 what a flight asks, the ship's place and
    // the eight grid steps around it, every two units along a line across the level.
    std::vector<WorldPosition> spots;
    if (state.range(1) == 0)
        for (int i = 0; i < 256; ++i)
            spots.push_back(
                {0, 16.0f + places.next() * (LevelSide - 32.0f), 16.0f + places.next() * (LevelSide - 32.0f), true});
    else
        for (float along = 16.0f; along < LevelSide - 16.0f; along += 2.0f)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    spots.push_back({0, along + 2.0f * static_cast<float>(dx),
                                     LevelSide * 0.5f + 0.3f * (along - LevelSide * 0.5f) + 2.0f * static_cast<float>(dy),
                                     true});
    for (const WorldPosition& spot : spots)
        if (player.canMoveTo(spot, PlayerMask) != ruleOverTable(table, player, spot))
            throw std::runtime_error("canMoveTo and the rule over the table disagree");

    size_t next = 0;
    int32_t free = 0;
    // Alone: the baseline's walk over the whole table does not evict the cells between queries.
    if (state.range(2) != 0)
    {
        for (auto _ : state)
        {
            free += player.canMoveTo(spots[next], PlayerMask) ? 1 : 0;
            next = (next + 1) % spots.size();
        }
        benchmark::DoNotOptimize(free);
        table.entities.clear();
        g_gameClient = savedGame;
        zoneGeometry = savedZone;
        return;
    }
    bench::runPaired(
        state,
        [&] {
            free += player.canMoveTo(spots[next], PlayerMask) ? 1 : 0;
            next = (next + 1) % spots.size();
        },
        [&] {
            free += ruleOverTable(table, player, spots[next]) ? 1 : 0;
            next = (next + 1) % spots.size();
        },
        64);
    benchmark::DoNotOptimize(free);
    table.entities.clear();
    g_gameClient = savedGame;
    zoneGeometry = savedZone;
}
// Args: mirrors, point pattern, and 1 to time canMoveTo alone (its time per query is "Time").
BENCHMARK(CanMoveToAmongMirrors)
    ->Args({500, 0, 0})
    ->Args({4000, 0, 0})
    ->Args({500, 1, 0})
    ->Args({4000, 1, 0})
    ->Args({500, 0, 1})
    ->Args({4000, 0, 1})
    ->Args({500, 1, 1})
    ->Args({4000, 1, 1});
}
