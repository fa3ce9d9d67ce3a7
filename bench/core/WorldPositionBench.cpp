/*
 * Times the difference of two world positions and the within-square test for pairs in one zone, in
 * adjoining zones and in zones further out. Each run builds a small grid of zones on its stack,
 * publishes it through g_worldServices and sets the zone geometry before the first measurement.
 * The pointer is cleared at the end of the run, before the grid is destroyed, so it never outlives
 * it.
 */
#include "core/WorldPosition.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

namespace
{
// A square sector of zones joined to their grid neighbours, rows growing north, as the generated
// world links them.
class SectorTopology : public WorldServices
{
public:
    explicit SectorTopology(int side, bool starLanes) : side_(side), starLanes_(starLanes) {}

    int32_t getNeighborLevel(int32_t level, int32_t direction) const override
    {
        // Column and row steps by direction, clockwise from the north-west: 1 is north (row + 1),
        // 4 is south-east.
        static const int steps[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
        if (level < 0 || level >= side_ * side_ || direction < 0 || direction >= 8)
            return -1;
        const int column = level % side_ + steps[direction][0];
        const int row = level / side_ + steps[direction][1];
        // Columns are checked on their own because the sum below would wrap: east of zone 7 is
        // column 8 of row 0, which would come out as zone 8, the start of the next row.
        if (column < 0 || column >= side_ || row < 0 || row >= side_)
            return -1;
        return row * side_ + column;
    }
    LevelGridPosition getLevelGridPosition(int32_t level) const override
    {
        return {level % side_, level / side_, 0};
    }
    bool usesStarLanes() const override { return starLanes_; }

private:
    int side_;       // zones across and down
    bool starLanes_; // non-neighbours are far apart when set
};

constexpr int sectorSide = 8;
// Zone 27, at column 3 and row 3: it has all eight neighbours, and the zone two columns and two
// rows on (45) is still inside the sector.
constexpr int32_t centre = 3 * sectorSide + 3;

// Distances from a position in the centre zone to one in `targetZone` (the neighbour in
// the direction searched first, last, or a zone further out).
void distanceAcrossZones(benchmark::State& state, int32_t targetZone, bool starLanes)
{
    SectorTopology topology(sectorSide, starLanes);
    g_worldServices = &topology;
    setZoneGeometry(200.0f, 200.0f, true);
    WorldPosition from;
    from.zone = centre;
    from.x = 190.0f;
    from.y = 12.0f;
    WorldPosition to;
    to.zone = targetZone;
    to.x = 5.0f;
    to.y = 180.0f;
    for (auto _ : state)
    {
        // Makes the compiler assume that the positions may have changed, so the difference can't
        // be worked out once and reused for every iteration.
        benchmark::DoNotOptimize(from);
        benchmark::DoNotOptimize(to);
        const Vector2 d = WorldPosition::difference(from, to);
        benchmark::DoNotOptimize(d.length());
    }
    g_worldServices = nullptr;
}

void BM_DistanceSameZone(benchmark::State& state)
{
    distanceAcrossZones(state, centre, true);
}
void BM_DistanceNorthNeighbour(benchmark::State& state)
{
    distanceAcrossZones(state, centre + sectorSide, true); // first direction tried
}
void BM_DistanceSouthEastNeighbour(benchmark::State& state)
{
    distanceAcrossZones(state, centre - sectorSide + 1, true); // last direction tried
}
void BM_DistanceGridPlaced(benchmark::State& state)
{
    // Zone 45 is no neighbour of 27. The far-apart run uses the same pair with star lanes on, so
    // the two differ only in that flag.
    distanceAcrossZones(state, centre + 2 * sectorSide + 2, false);
}
void BM_DistanceFarApart(benchmark::State& state)
{
    distanceAcrossZones(state, centre + 2 * sectorSide + 2, true);
}

void BM_IsWithinSquareAcrossBorder(benchmark::State& state)
{
    SectorTopology topology(sectorSide, true);
    g_worldServices = &topology;
    setZoneGeometry(200.0f, 200.0f, true);
    WorldPosition a;
    a.zone = centre;
    a.x = 195.0f;
    a.y = 100.0f;
    WorldPosition b;
    b.zone = centre + 1;
    b.x = 3.0f;
    b.y = 104.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        // With zones 200 wide, x runs from 195 over the border to 3, a gap of 8, and y differs by
        // 4: both are under the 10 asked for.
        benchmark::DoNotOptimize(WorldPosition::isWithinSquare(a, b, 10.0f));
    }
    g_worldServices = nullptr;
}
}

BENCHMARK(BM_DistanceSameZone);
BENCHMARK(BM_DistanceNorthNeighbour);
BENCHMARK(BM_DistanceSouthEastNeighbour);
BENCHMARK(BM_DistanceGridPlaced);
BENCHMARK(BM_DistanceFarApart);
BENCHMARK(BM_IsWithinSquareAcrossBorder);
