// Whether the local player may stand at a point, asked among 500 and among 4,000 mirrors spread
// over the same 1,024 x 1,024 level: the player asks the mirrors near the point, so its cost
// follows the neighbours rather than the table (the goal: 4,000 mirrors cost at most 1.5 x what
// 500 cost; compare the two "ours_ns"). The baseline is the plain rule over the whole table, one
// test per entity number, checked to give the same answers.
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
    std::vector<WorldPosition> spots;
    for (int i = 0; i < 256; ++i)
        spots.push_back({0, 16.0f + places.next() * (LevelSide - 32.0f), 16.0f + places.next() * (LevelSide - 32.0f), true});
    for (const WorldPosition& spot : spots)
        if (player.canMoveTo(spot, PlayerMask) != ruleOverTable(table, player, spot))
            throw std::runtime_error("canMoveTo and the rule over the table disagree");

    size_t next = 0;
    int32_t free = 0;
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
BENCHMARK(CanMoveToAmongMirrors)->Arg(500)->Arg(4000);
}
