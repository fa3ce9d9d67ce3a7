// Directions between levels on the sections' generation grid and the border sides they cross.
// A NeighborDirection (0 NW, 1 N, 2 NE, 3 E, 4 SE, 5 S, 6 SW, 7 W) is one step of a column and a
// row; 9 stands for "not one step". A level's sides are 0 top, 1 left, 2 right, 3 bottom; 5 stands
// for "no side" (the diagonals). Pure functions; any thread.
#pragma once

#include <cstdint>

namespace LevelDirections
{
constexpr int32_t none = 9;   // two levels that are not one step apart
constexpr int32_t noSide = 5; // a diagonal direction crosses no side

// The (column, row) step of each direction; rows grow to the north.
inline constexpr int32_t steps[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};

// The direction of a step of (dx, dy), or none.
constexpr int32_t fromStep(int32_t dx, int32_t dy)
{
    for (int32_t d = 0; d < 8; ++d)
        if (steps[d][0] == dx && steps[d][1] == dy)
            return d;
    return none;
}

// The direction from the cell (fromColumn, fromRow) to (toColumn, toRow), none when they are not
// one step apart.
constexpr int32_t between(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow)
{
    const int64_t dx = static_cast<int64_t>(toColumn) - fromColumn;
    const int64_t dy = static_cast<int64_t>(toRow) - fromRow;
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1)
        return none;
    return fromStep(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

constexpr int32_t opposite(int32_t direction)
{
    return (direction + 4) % 8;
}

// The side a straight direction crosses: N top, W left, E right, S bottom; noSide otherwise.
constexpr int32_t toSide(int32_t direction)
{
    switch (direction)
    {
    case 1: return 0;
    case 7: return 1;
    case 3: return 2;
    case 5: return 3;
    default: return noSide;
    }
}

constexpr int32_t oppositeSide(int32_t side)
{
    return side >= 0 && side < 4 ? 3 - side : noSide;
}

// The direction of one step first followed by one step second, when the two add up to a single
// step; none otherwise (1 then 3 gives 2, 1 then 4 gives 3, 1 then 5 gives none).
constexpr int32_t combine(int32_t first, int32_t second)
{
    if (first < 0 || first > 7 || second < 0 || second > 7)
        return none;
    return fromStep(steps[first][0] + steps[second][0], steps[first][1] + steps[second][1]);
}
}
