// The layout of a level's map from the blocks of its area file: the Normal generator fills every
// block cell in row order; the Cave and Dungeon generator grows the level from a start cell in
// the bottom row through open connections, falls back to closed blocks, retries dead ends and
// restarts until enough cells are reachable. Everything draws from random stream 2, seeded with
// the level's seed, so every peer lays out the same level.
#include "world/Level.h"

#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "world/AreaDefinition.h"
#include "world/AreaResource.h"
#include "world/RandomGenerator.h"

#include <algorithm>
#include <cstddef>

namespace
{
constexpr int32_t layoutLayoutStream = 2;
// Runs of the random generator before a level that never reaches its MinBlocks keeps its last
// layout; the data decides whether the minimum is reachable, so the bound is the same everywhere.
constexpr int32_t maxLayoutRuns = 8;

// Block cells of the level grid.
int32_t blocksAcross()
{
    return g_gameSettings ? std::max(g_gameSettings->blocksAcross, 0) : 0;
}

int32_t blocksDown()
{
    return g_gameSettings ? std::max(g_gameSettings->blocksDown, 0) : 0;
}

// The neighbour cell of a side: top is the row above, bottom the row below.
constexpr int32_t sideSteps[4][2] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
}

void Level::clearCells()
{
    if (map)
        std::fill(map->cells.begin(), map->cells.end(), -1);
}

int32_t Level::getCellBlock(int32_t cell) const
{
    if (!map || cell < 0 || static_cast<size_t>(cell) >= map->cells.size())
        return -1;
    return map->cells[static_cast<size_t>(cell)];
}

bool Level::isCellReachable(int32_t cell) const
{
    return map && cell >= 0 && static_cast<size_t>(cell) < map->reachable.size() &&
           map->reachable[static_cast<size_t>(cell)];
}

void Level::buildLayout()
{
    if (!map)
        return;
    mapPending = false;
    map->built = true;

    const size_t blockCount = static_cast<size_t>(blocksAcross()) * static_cast<size_t>(blocksDown());
    map->cells.resize(blockCount, 0);
    map->reachable.resize(blockCount, true);
    const int64_t tiles = g_gameSettings ? static_cast<int64_t>(g_gameSettings->levelTileWidth) *
                                               g_gameSettings->levelTileHeight
                                         : 0;
    map->tileMapObjects.resize(tiles > 0 ? static_cast<size_t>(tiles) : 0, -1);
    clearCells();

    if (g_randomSystem)
        g_randomSystem->setState(layoutLayoutStream, static_cast<uint32_t>(seed));

    // The editor's area is laid out even for a level that has no area file of its own.
    if (const AreaResource* resource = getAreaResource())
    {
        const int32_t generator = area ? area->randomLevelGenerator : RandomGenerator::Normal;
        if (map->fixedArea || (generator != RandomGenerator::Cave && generator != RandomGenerator::Dungeon))
            layOutBlocksInOrder(*resource);
        else
            layOutBlocksRandomly(0);
    }

    if (!area)
    {
        daySunColor = nightSunColor = Color{1.0f, 1.0f, 1.0f};
        return;
    }
    daySunColor = area->randomDaySunColor();
    nightSunColor = area->dayAndNightSameColor ? daySunColor : area->randomNightSunColor();
}

std::array<int32_t, 4> Level::requiredConnections(const AreaResource& resource, int32_t column, int32_t row) const
{
    const int32_t maxWidth = area ? area->maxBlockWidth : 0;
    const int32_t maxHeight = area ? area->maxBlockHeight : 0;
    const int32_t lastColumn = maxWidth != 0 ? maxWidth - 1 : blocksAcross() - 1;
    const int32_t lastRow = maxHeight != 0 ? maxHeight - 1 : blocksDown() - 1;

    std::array<int32_t, 4> required{};
    required[sideBottom] =
        row > 0 ? cellConnection(resource, column, row - 1, sideTop) : borderConnection(sideBottom, column);
    required[sideLeft] =
        column > 0 ? cellConnection(resource, column - 1, row, sideRight) : borderConnection(sideLeft, row);
    required[sideRight] =
        column < lastColumn ? cellConnection(resource, column + 1, row, sideLeft) : borderConnection(sideRight, row);
    required[sideTop] =
        row < lastRow ? cellConnection(resource, column, row + 1, sideBottom) : borderConnection(sideTop, column);
    return required;
}

int32_t Level::cellConnection(const AreaResource& resource, int32_t column, int32_t row, int32_t side) const
{
    // A cell beyond the grid (an area wider than the level) is as empty as an unfilled one.
    if (!map || column < 0 || row < 0 || column >= blocksAcross() || row >= blocksDown())
        return -1;
    const int32_t block = getCellBlock(column + row * blocksAcross());
    return block == -1 ? -1 : resource.getBlockConnection(block, side);
}

int32_t Level::borderConnection(int32_t side, int32_t position) const
{
    if (getBorderKind(side) != borderOpen)
        return RequiredConnection::levelEdgeClosed;
    return position == getBorderOpening(side) ? RequiredConnection::levelBottleneck
                                              : RequiredConnection::levelEdgeClosed;
}

// ---------------------------------------------------------------------------------------------
// The Normal generator

void Level::layOutBlocksInOrder(const AreaResource& resource)
{
    const int32_t across = blocksAcross();
    const int32_t down = blocksDown();
    const int32_t maxWidth = area ? area->maxBlockWidth : 0;
    const int32_t maxHeight = area ? area->maxBlockHeight : 0;
    if (map->cells.size() != static_cast<size_t>(across) * static_cast<size_t>(down))
        return;
    for (int32_t row = 0; row < down; ++row)
    {
        for (int32_t column = 0; column < across; ++column)
        {
            if (!map->fixedArea && ((maxWidth > 0 && column >= maxWidth) || (maxHeight > 0 && row >= maxHeight)))
                continue;
            // Cells above and to the right are still empty and ask for nothing.
            const std::array<int32_t, 4> required = requiredConnections(resource, column, row);
            const size_t cell = static_cast<size_t>(column + row * across);
            map->cells[cell] = resource.chooseBlock(required, map->blockUseCounts);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The Cave and Dungeon generator

void Level::layOutBlocksRandomly(int32_t pass)
{
    const AreaResource* resource = getAreaResource();
    if (!resource)
        return;
    const int32_t minBlocks = area ? area->minBlocks : 0;
    for (int32_t run = 0; run < maxLayoutRuns; ++run)
    {
        int32_t restarts = 0;
        int32_t reached = 0;
        if (!runRandomLayout(*resource, pass, restarts, reached) || reached >= minBlocks)
            return;
        // Each new run counts its own restarts again.
        pass = restarts;
    }
}

bool Level::runRandomLayout(const AreaResource& resource, int32_t pass, int32_t& restarts, int32_t& reached)
{
    const int32_t maxLevelFailures = area ? area->maxLevelFailures : 0;
    const int32_t maxBlockFailures = area ? area->maxBlockFailures : 0;
    const int32_t minBlocks = area ? area->minBlocks : 0;
    const int32_t maxWidth = area ? area->maxBlockWidth : 0;
    const int32_t maxHeight = area ? area->maxBlockHeight : 0;
    const int32_t across = blocksAcross();
    const int32_t down = blocksDown();

    if (pass > 0)
    {
        if (pass > maxLevelFailures)
            return false;
        clearCells();
    }
    restarts = 1;
    reached = 0;
    const size_t blockCount = static_cast<size_t>(across) * static_cast<size_t>(down);
    if (blockCount == 0 || map->cells.size() != blockCount || map->reachable.size() != blockCount || !g_randomSystem)
        return true;

    int32_t attempts = 0;
    int32_t placed = 0;
    bool seeded = false;
    int32_t startColumn = 0;
    Frontier frontier;
    for (;;)
    {
        int32_t column = 0;
        int32_t row = 0;
        if (!frontier.empty())
        {
            column = frontier.front().first;
            row = frontier.front().second;
            frontier.pop_front();
        }
        else if (!seeded)
        {
            // The draw uses the settings' block width in tiles, not the number of block columns; a
            // column it gives beyond the grid is taken as the last one.
            const int32_t tileWidth = g_gameSettings ? g_gameSettings->blockTileWidth : 0;
            startColumn = std::clamp(g_randomSystem->randomInt(tileWidth - 1, layoutLayoutStream) + 1, 0, across - 1);
            column = startColumn;
            row = 0;
            seeded = true;
        }
        else
            break;

        int32_t& cell = map->cells[static_cast<size_t>(column + row * across)];
        if (cell != -1)
            continue;
        std::array<int32_t, 4> required = requiredConnections(resource, column, row);
        if (!map->fixedArea && ((maxWidth > 0 && column >= maxWidth) || (maxHeight > 0 && row >= maxHeight)))
            continue;
        cell = resource.chooseBlock(required, map->blockUseCounts);
        if (cell == -1)
        {
            logPrint(LogDeveloper, "Added closed block: %d %d %d %d\n", required[sideTop], required[sideLeft],
                     required[sideRight], required[sideBottom]);
            required.fill(resource.closedConnection);
            cell = resource.chooseBlock(required, map->blockUseCounts);
        }
        if (cell == -1)
            continue;

        int32_t opened = 0;
        for (int32_t side = 0; side < 4; ++side)
            if (tryExpandFrontier(column, row, resource, side, false, frontier))
                ++opened;

        // A dead end before the level is big enough: try the cell again, then start over.
        if (opened == 0 && placed + 1 < minBlocks && frontier.empty())
        {
            if (attempts < maxBlockFailures)
            {
                cell = -1;
                frontier.emplace_front(column, row);
                ++attempts;
                continue;
            }
            if (restarts < maxLevelFailures)
            {
                clearCells();
                ++restarts;
                seeded = false;
                attempts = 0;
                placed = 0;
                continue;
            }
        }
        ++placed;
        attempts = 0;
    }

    reached = floodReachable(resource, startColumn, 0);
    return true;
}

int32_t Level::floodReachable(const AreaResource& resource, int32_t startColumn, int32_t startRow)
{
    std::fill(map->reachable.begin(), map->reachable.end(), false);
    const int32_t across = blocksAcross();
    Frontier frontier;
    int32_t reached = 0;
    bool seeded = false;
    for (;;)
    {
        int32_t column = startColumn;
        int32_t row = startRow;
        if (!frontier.empty())
        {
            column = frontier.front().first;
            row = frontier.front().second;
            frontier.pop_front();
        }
        else if (!seeded)
            seeded = true;
        else
            break;
        // A cell queued by two neighbours before it is taken counts twice.
        map->reachable[static_cast<size_t>(column + row * across)] = true;
        ++reached;
        for (int32_t side = 0; side < 4; ++side)
            tryExpandFrontier(column, row, resource, side, true, frontier);
    }
    return reached;
}

bool Level::tryExpandFrontier(int32_t column, int32_t row, const AreaResource& resource, int32_t side,
                              bool reachMode, Frontier& frontier) const
{
    if (!map || side < 0 || side > 3)
        return false;
    const int32_t connection = cellConnection(resource, column, row, side);
    if (connection == resource.levelEdgeClosedConnection || connection == resource.closedConnection)
        return false;
    const int32_t nextColumn = column + sideSteps[side][0];
    const int32_t nextRow = row + sideSteps[side][1];
    const int32_t across = blocksAcross();
    if (nextColumn < 0 || nextRow < 0 || nextColumn >= across || nextRow >= blocksDown())
        return false;
    const size_t next = static_cast<size_t>(nextColumn + nextRow * across);
    if (!reachMode)
    {
        if (map->cells[next] != -1)
            return false;
    }
    else
    {
        if (map->reachable[next])
            return false;
        const int32_t block = map->cells[static_cast<size_t>(column + row * across)];
        if (!resource.blockHasOpenEdge(block, side) || !resource.blockHasOpenEdge(map->cells[next], 3 - side))
            return false;
    }
    frontier.emplace_back(nextColumn, nextRow);
    return true;
}
