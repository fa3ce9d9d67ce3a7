// Movement and sight in a level: two bits per grid cell, filled one block cell at a time the first
// time a query touches it, from the level's border walls, the footprints of the objects its block
// places and the ground shaders of its tiles. Also the level's random places (spawning, gates,
// stairs) and the per-block facts spawning asks.
#include "world/Level.h"

#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsServices.h"
#include "world/AreaBlock.h"
#include "world/AreaDefinition.h"
#include "world/AreaResource.h"

#include <algorithm>
#include <cstddef>

namespace
{
// Stream 0 serves randomPositionInBlock, while randomPosition and chooseGatePosition draw from
// stream 1, so a place drawn inside a block does not shift the sequence the other two read.
constexpr int32_t collisionPlayStream = 0;
constexpr int32_t collisionGenerationStream = 1;
// Draws of a random position before a level with no acceptable place at all gives its centre;
// the same bound on every peer, so both stop at the same draw.
constexpr int32_t maxPositionTries = 1000;

const GameSettings* settings()
{
    return g_gameSettings;
}

float nextFloat(int32_t stream)
{
    return g_randomSystem ? g_randomSystem->nextFloat(stream) : 0.0f;
}

// An index outside the vector is dropped, so callers may pass one computed in 64 bits without
// checking it against the size. This does not catch a column past the end of a row, which gives a
// valid index in the next row; callers have to check columns themselves.
void setBit(std::vector<bool>& bits, int64_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < bits.size())
        bits[static_cast<size_t>(index)] = true;
}
}

// ---------------------------------------------------------------------------------------------
// Collision and sight

AreaBlock* Level::blockOfCell(int32_t cell) const
{
    // Reads areaResource alone, not fixedArea. The result is null when the cell holds no block (a
    // negative index) or when the resource is not an AreaResource, so callers test it before use.
    if (!map || !map->areaResource.isSet() || !g_resourceSystem)
        return nullptr;
    const int32_t block = getCellBlock(cell);
    auto* resource = dynamic_cast<AreaResource*>(g_resourceSystem->getResource(map->areaResource));
    return resource && block >= 0 ? resource->getBlock(block) : nullptr;
}

// Not const, because the first query in a block fills that block's bits.
bool Level::isSolidAtCell(int32_t gridX, int32_t gridY)
{
    return queryCell(gridX, gridY, false);
}

bool Level::blocksSightAtCell(int32_t gridX, int32_t gridY)
{
    return queryCell(gridX, gridY, true);
}

// Answers for movement or sight from the same checks. Whatever fails a check (no built map,
// outside the grid, outside the used area, an unreachable block) counts as blocked, so movement
// and sight end there.
bool Level::queryCell(int32_t gridX, int32_t gridY, bool sight)
{
    const GameSettings* s = settings();
    if (!map || !map->built || !s || s->blockGridWidth <= 0 || s->blockGridHeight <= 0)
        return true;
    // Has to come before the divisions below: integer division truncates toward zero, so a gridX
    // of -1 with blocks 40 wide would give column 0 and be answered from a real block.
    if (gridX < 0 || gridY < 0 || gridX >= s->levelGridWidth || gridY >= s->levelGridHeight)
        return true;
    const int32_t blockColumn = gridX / s->blockGridWidth;
    const int32_t blockRow = gridY / s->blockGridHeight;
    // A maximum of 0 in the area means no limit of its own, and the grid's full block count
    // applies.
    const int32_t columnLimit = area && area->maxBlockWidth != 0 ? area->maxBlockWidth : s->blocksAcross;
    const int32_t rowLimit = area && area->maxBlockHeight != 0 ? area->maxBlockHeight : s->blocksDown;
    if (blockColumn >= columnLimit || blockRow >= rowLimit || !isCellInUsedArea(blockColumn, blockRow))
        return true;
    // Cells are numbered along full grid rows, even when the area uses fewer columns. With 4
    // blocks across, column 1 of row 2 is cell 1 + 2 * 4 = 9.
    const int32_t cell = blockColumn + blockRow * s->blocksAcross;
    // An empty reachable list means there is nothing to check against, so the test is skipped. An
    // unreachable block is refused here, before its bits would be built.
    if (!map->reachable.empty() && !isCellReachable(cell))
        return true;
    if (static_cast<size_t>(cell) < map->collisionBuilt.size() && !map->collisionBuilt[static_cast<size_t>(cell)])
        buildBlockCollision(cell, blockColumn, blockRow);
    // Both factors are widened before multiplying, so the index is not computed in 32-bit int.
    const size_t bit = static_cast<size_t>(gridX) + static_cast<size_t>(gridY) * static_cast<size_t>(s->levelGridWidth);
    const std::vector<bool>& bits = sight ? map->sight : map->collision;
    return bit < bits.size() && bits[bit];
}

// Adds one block's walls, models and ground to the shared bit arrays. It only sets bits and never
// clears them, since a footprint with an offset can reach into a neighbouring block. Building a
// block afresh therefore needs clearTileFlags first, or the old bits remain.
void Level::buildBlockCollision(int32_t cell, int32_t blockColumn, int32_t blockRow)
{
    const GameSettings* s = settings();
    if (!map || !s)
        return;
    const int32_t cellsPerTile = s->gridCellsPerTile;
    const int32_t gridWidth = s->levelGridWidth;
    const int32_t gridHeight = s->levelGridHeight;
    // The block's first grid cell; the positions below are counted from it. With blocks 40 cells
    // wide, column 2 starts at x 80.
    const int32_t x0 = blockColumn * s->blockGridWidth;
    const int32_t y0 = blockRow * s->blockGridHeight;
    // Border walls stop both movement and sight. The column has to be checked before the index is
    // formed: in a grid 160 wide, gx 160 at gy 3 would give bit 640, which is column 0 of row 4.
    auto wall = [&](int32_t gx, int32_t gy) {
        if (gx < 0 || gy < 0 || gx >= gridWidth || gy >= gridHeight)
            return;
        const int64_t bit = gx + static_cast<int64_t>(gy) * gridWidth;
        setBit(map->collision, bit);
        setBit(map->sight, bit);
    };

    // The area and block shown: the editor's layout, the editor's single block, or the file's.
    const AreaResource* resource = nullptr;
    int32_t block = -1;
    // The layout case is tested first because it reads fixedArea too, and the second test would
    // otherwise take it. There each cell has its own block, while the single-block case shows
    // fixedBlock whatever the cell.
    if (map->showsFixedLayout)
    {
        resource = map->fixedArea;
        block = getCellBlock(cell);
    }
    else if (map->fixedArea)
    {
        resource = map->fixedArea;
        block = map->fixedBlock;
    }
    else
    {
        resource = map->areaResource.isSet() && g_resourceSystem
                       ? dynamic_cast<AreaResource*>(g_resourceSystem->getResource(map->areaResource))
                       : nullptr;
        block = getCellBlock(cell);
    }

    // Border walls follow the whole grid, not the area's used part.
    if (!map->fixedArea)
    {
        // Each wall is one grid cell thick, on the outermost cells of the block. borderOpenings
        // holds a block row for the left and right sides and a block column for the bottom and
        // top; the block it names gets no wall along that whole side. With 4 blocks of 40 cells
        // across, the right wall is at 3 * 40 + 39 = 159.
        if (blockColumn == 0)
        {
            if (borderKinds[sideLeft] != borderNoWall && blockRow != borderOpenings[sideLeft])
                for (int32_t gy = y0; gy < y0 + s->blockGridHeight; ++gy)
                    wall(x0, gy);
        }
        else if (blockColumn == s->blocksAcross - 1)
        {
            if (borderKinds[sideRight] != borderNoWall && blockRow != borderOpenings[sideRight])
                for (int32_t gy = y0; gy < y0 + s->blockGridHeight; ++gy)
                    wall(x0 + s->blockGridWidth - 1, gy);
        }
        // Tested apart from the columns, so a corner block can get a wall on both of its outer
        // sides.
        if (blockRow == 0)
        {
            if (borderKinds[sideBottom] != borderNoWall && blockColumn != borderOpenings[sideBottom])
                for (int32_t gx = x0; gx < x0 + s->blockGridWidth; ++gx)
                    wall(gx, y0);
        }
        else if (blockRow == s->blocksDown - 1)
        {
            if (borderKinds[sideTop] != borderNoWall && blockColumn != borderOpenings[sideTop])
                for (int32_t gx = x0; gx < x0 + s->blockGridWidth; ++gx)
                    wall(gx, y0 + s->blockGridHeight - 1);
        }
    }

    const GraphicsServices& facts = graphicsServices();
    ResourceHandle model;
    // Without a resource the loop does not run, and the block keeps just its border walls.
    for (int32_t ty = 0; resource && ty < s->blockTileHeight; ++ty)
    {
        for (int32_t tx = 0; tx < s->blockTileWidth; ++tx)
        {
            int32_t facing = 0;
            const int32_t objectIndex = resource->getObjectAt(block, tx, ty, model, facing);
            if (model.isSet())
            {
                const int32_t modelIndex = model.index();
                // A model that makes a world object of its own collides as that object.
                if (!facts.getObjectType(modelIndex).empty())
                    continue;
                const ModelFootprint footprint = facts.getFootprint(modelIndex);
                // Facings 2 and 6 turn the model on its side, so width and height change places,
                // as do the two offsets: a footprint of 6 by 2 covers 2 by 6 cells. Other facings
                // keep the footprint as it is.
                const bool quarterTurn = facing == 2 || facing == 6;
                int32_t w = quarterTurn ? footprint.height : footprint.width;
                int32_t h = quarterTurn ? footprint.width : footprint.height;
                const int32_t ox = quarterTurn ? footprint.offsetY : footprint.offsetX;
                const int32_t oy = quarterTurn ? footprint.offsetX : footprint.offsetY;
                // A model that gives no size in a direction fills one tile in that direction.
                if (w < 1)
                    w = cellsPerTile;
                if (h < 1)
                    h = cellsPerTile;
                const bool blocksSight = facts.modelBlocksSight(modelIndex);
                // Objects are noted for the map only in a real level, not for an editor area, and
                // only if the model has a map shader or uses the default one.
                const bool onMap = !map->fixedArea &&
                                   (facts.getMapShader(modelIndex) >= 0 || facts.usesDefaultMapShader(modelIndex));
                for (int32_t fy = 0; fy < h; ++fy)
                {
                    for (int32_t fx = 0; fx < w; ++fx)
                    {
                        // The model decides cell by cell, with its facing, so a footprint may have
                        // gaps that block neither movement nor sight.
                        if (!facts.isCollisionCell(modelIndex, facing, fx, fy, cellsPerTile))
                            continue;
                        // Block start, tile, cell in the footprint and offset add up. With x0 80,
                        // tile 3, 4 cells per tile, fx 1 and offset -2, gx is 80 + 12 + 1 - 2 =
                        // 91. A negative offset at the level's edge can make the sum negative,
                        // hence the lower bound in the next test.
                        const int64_t gx = int64_t(x0) + int64_t(tx) * cellsPerTile + fx + ox;
                        const int64_t gy = int64_t(y0) + int64_t(ty) * cellsPerTile + fy + oy;
                        if (gx < 0 || gy < 0 || gx >= gridWidth || gy >= gridHeight)
                            continue;
                        const int64_t bit = gx + gy * gridWidth;
                        setBit(map->collision, bit);
                        // A model's cell always stops movement and stops sight only if the model
                        // says so. Ground shaders, further down, may block either one alone.
                        if (blocksSight)
                            setBit(map->sight, bit);
                        if (onMap && cellsPerTile > 0)
                        {
                            // Turns the grid cell back into a level tile: with 4 cells per tile
                            // and 100 tiles across, cell (91, 10) is tile 22 + 2 * 100 = 222. A
                            // tile that several objects touch keeps the one written last.
                            const int64_t tile = gx / cellsPerTile + (gy / cellsPerTile) * s->levelTileWidth;
                            if (tile >= 0 && static_cast<size_t>(tile) < map->tileMapObjects.size())
                                map->tileMapObjects[static_cast<size_t>(tile)] = static_cast<int8_t>(objectIndex);
                        }
                    }
                }
            }

            // The ground is tested after the object on the same tile, and the bits of both add up.
            const ResourceHandle shader = resource->getTileShader(block, tx, ty);
            if (!shader.isSet())
                continue;
            const bool blocksMovement = facts.shaderBlocksCollision(shader.index());
            const bool blocksSight = facts.shaderBlocksSight(shader.index());
            if (!blocksMovement && !blocksSight)
                continue;
            // A blocking shader fills its whole tile, whatever its picture shows.
            for (int32_t fy = 0; fy < cellsPerTile; ++fy)
            {
                for (int32_t fx = 0; fx < cellsPerTile; ++fx)
                {
                    const int64_t gx = int64_t(x0) + int64_t(tx) * cellsPerTile + fx;
                    const int64_t gy = int64_t(y0) + int64_t(ty) * cellsPerTile + fy;
                    if (gx >= gridWidth || gy >= gridHeight)
                        continue;
                    const int64_t bit = gx + gy * gridWidth;
                    if (blocksMovement)
                        setBit(map->collision, bit);
                    if (blocksSight)
                        setBit(map->sight, bit);
                }
            }
        }
    }
    // Marked once the bits are in place; queryCell then reads them without building again until
    // clearTileFlags.
    setBit(map->collisionBuilt, cell);
}

// Makes each block build again at its next query. The marks and both bit arrays have to be cleared
// together: clearing the marks alone would keep old obstacles, because building only adds bits.
// The arrays keep their sizes.
void Level::clearTileFlags()
{
    if (!map)
        return;
    std::fill(map->collisionBuilt.begin(), map->collisionBuilt.end(), false);
    std::fill(map->collision.begin(), map->collision.end(), false);
    std::fill(map->sight.begin(), map->sight.end(), false);
}

// ---------------------------------------------------------------------------------------------
// Block cells

bool Level::isCellInUsedArea(int32_t column, int32_t row) const
{
    // Checks the area's own limits only, where 0 means none, and an editor's area has no limits.
    // Negative cells and the grid's edge are left to the caller.
    if (!map)
        return false;
    if (map->fixedArea)
        return true;
    if (area && area->maxBlockWidth > 0 && column >= area->maxBlockWidth)
        return false;
    if (area && area->maxBlockHeight > 0 && row >= area->maxBlockHeight)
        return false;
    return true;
}

// A cell outside the grid is not empty but simply no cell, so the answer is false; inside, a block
// index of -1 marks an empty one.
bool Level::isCellEmpty(int32_t column, int32_t row) const
{
    const GameSettings* s = settings();
    if (!s || column < 0 || row < 0 || column >= s->blocksAcross || row >= s->blocksDown)
        return false;
    return map && map->built && map->areaResource.isSet() && getCellBlock(column + row * s->blocksAcross) == -1;
}

bool Level::isCellReachable(int32_t column, int32_t row) const
{
    const GameSettings* s = settings();
    if (!s || column < 0 || row < 0 || column >= s->blocksAcross || row >= s->blocksDown)
        return false;
    return map && map->built && isCellReachable(column + row * s->blocksAcross);
}

// Rounds down instead of truncating, so x -5 with blocks 100 wide gives column -1, not 0. The
// returned cell is not checked: with 4 blocks across, column -1 of row 1 gives cell 3, which
// belongs to row 0. Callers should check column and row, as randomPosition does through
// isCellReachable.
int32_t Level::blockCellOfPosition(float x, float y, int32_t& column, int32_t& row) const
{
    const GameSettings* s = settings();
    if (!s || !(s->blockWidth > 0.0f) || !(s->blockHeight > 0.0f))
    {
        column = row = 0;
        return 0;
    }
    column = floorToInt(x / s->blockWidth);
    row = floorToInt(y / s->blockHeight);
    return row * s->blocksAcross + column;
}

// With 16 tiles per block, tile 37 is local tile 5 of block column 2. Expects tiles from 0 up:
// tile -1 would give block column 0 with local tile -1.
int32_t Level::tileToBlock(int32_t tileX, int32_t tileY, int32_t& localX, int32_t& localY) const
{
    const GameSettings* s = settings();
    if (!s || s->blockTileWidth <= 0 || s->blockTileHeight <= 0)
    {
        localX = localY = 0;
        return 0;
    }
    localX = tileX % s->blockTileWidth;
    localY = tileY % s->blockTileHeight;
    return (tileY / s->blockTileHeight) * s->blocksAcross + tileX / s->blockTileWidth;
}

int32_t Level::rollMonstersForCell(int32_t cell, bool force, float multiplier) const
{
    if (!map || !area)
        return 0;
    // The block can only turn force on; a caller that already forces monsters keeps that choice.
    if (const AreaBlock* block = blockOfCell(cell); block && block->alwaysHasMonsters)
        force = true;
    return area->rollMonstersPerBlock(force, multiplier);
}

int32_t Level::rollChestsForCell(int32_t cell, float multiplier) const
{
    if (!map || !area)
        return 0;
    bool force = false;
    if (const AreaBlock* block = blockOfCell(cell); block && block->alwaysHasChest)
        force = true;
    return area->rollChestsPerBlock(force, multiplier);
}

bool Level::isSpecialRoomCell(int32_t cell) const
{
    const AreaBlock* block = blockOfCell(cell);
    return block && block->isSpecialRoom;
}

// Builds a pending map first, since blockOfCell finds nothing before the area resource is set;
// that is why this method is not const.
bool Level::isHouseCell(int32_t cell)
{
    if (mapPending)
        build();
    const GameSettings* s = settings();
    if (!s || cell < 0 || cell >= s->blockCount)
        return false;
    const AreaBlock* block = blockOfCell(cell);
    return block && block->hasHouse;
}

// ---------------------------------------------------------------------------------------------
// Random places

WorldPosition Level::randomPosition()
{
    // Draws points from stream 1 until one lies in this level's zone and, once the map is built,
    // in a reachable block. The number of draws thus depends on how many points are refused, and
    // later users of the stream depend on it.
    const GameSettings* s = settings();
    WorldPosition position;
    position.zone = index;
    position.wraps = true;
    if (!s || !g_randomSystem)
        return position;
    for (int32_t attempt = 0; attempt < maxPositionTries; ++attempt)
    {
        Vector2 point;
        const float outOfLevel = s->outOfLevelDistance;
        if (outOfLevel > 0.0f)
        {
            // Picks a point in a ring round the centre, direction first and then radius; swapping
            // the two draws would change the places. With distances 200 and 1000, a draw of 0.25
            // gives radius 200 + 0.25 * 800 = 400.
            const Vector2 direction = g_randomSystem->randomUnitVector2(collisionGenerationStream);
            const float r = s->outOfStarDistance + nextFloat(collisionGenerationStream) * (outOfLevel - s->outOfStarDistance);
            point.x = s->levelCenterX + r * direction.x;
            point.y = s->levelCenterY + r * direction.y;
        }
        else
        {
            // Keeps the point within the area's used blocks: 3 blocks of width 100 give x a span
            // of 300, whatever the level's full width.
            const int32_t maxWidth = area ? area->maxBlockWidth : 0;
            const int32_t maxHeight = area ? area->maxBlockHeight : 0;
            const float width = maxWidth > 0 ? static_cast<float>(maxWidth) * s->blockWidth : s->levelWidth;
            const float height = maxHeight > 0 ? static_cast<float>(maxHeight) * s->blockHeight : s->levelHeight;
            point.x = nextFloat(collisionGenerationStream) * width;
            point.y = nextFloat(collisionGenerationStream) * height;
        }
        WorldPosition candidate;
        candidate.zone = index;
        candidate.wraps = true;
        if (s->useCollision)
        {
            snapToTileGrid(point);
            candidate.x = point.x;
            candidate.y = point.y;
            candidate.wrapToZone();
        }
        else
        {
            candidate.x = point.x;
            candidate.y = point.y;
        }
        // Wrapping may have moved the point into another zone; such a point is refused and drawn
        // again.
        if (candidate.zone != index)
            continue;
        // Skipped while the map is not built, because isCellReachable is then false for each cell
        // and all the tries would be used up.
        if (map && map->built)
        {
            int32_t column = 0;
            int32_t row = 0;
            blockCellOfPosition(candidate.x, candidate.y, column, row);
            if (!isCellReachable(column, row))
                continue;
        }
        return candidate;
    }
    // This fallback is not tested for reachability.
    position.x = s->levelCenterX;
    position.y = s->levelCenterY;
    return position;
}

// Works like randomPosition but in one given block, from stream 0, and without asking whether the
// block is reachable; the caller answers for that.
WorldPosition Level::randomPositionInBlock(int32_t column, int32_t row)
{
    const GameSettings* s = settings();
    WorldPosition position;
    position.zone = index;
    position.wraps = true;
    if (!s || !g_randomSystem)
        return position;
    const float tilesAcross = static_cast<float>(s->blockTileWidth);
    const float tilesDown = static_cast<float>(s->blockTileHeight);
    // With 16 tiles per block of size 1.5, column 2 starts at 48, and a draw of 0.5 gives x 60.
    const float left = static_cast<float>(column) * tilesAcross * s->tileSize;
    const float bottom = static_cast<float>(row) * tilesDown * s->tileSize;
    for (int32_t attempt = 0; attempt < maxPositionTries; ++attempt)
    {
        Vector2 point;
        point.x = nextFloat(collisionPlayStream) * tilesAcross * s->tileSize + left;
        point.y = nextFloat(collisionPlayStream) * tilesDown * s->tileSize + bottom;
        WorldPosition candidate;
        candidate.zone = index;
        candidate.wraps = true;
        if (s->useCollision)
            snapToTileGrid(point);
        candidate.x = point.x;
        candidate.y = point.y;
        if (s->useCollision)
            candidate.wrapToZone();
        if (candidate.zone == index)
            return candidate;
    }
    position.x = s->levelCenterX;
    position.y = s->levelCenterY;
    return position;
}

void Level::chooseGatePosition()
{
    const GameSettings* s = settings();
    if (s && s->outOfLevelDistance > 0.0f && g_randomSystem)
    {
        const float distance = s->outOfLevelDistance;
        const Vector2 direction = g_randomSystem->randomUnitVector2(collisionGenerationStream);
        // The gate lies between a tenth and eight tenths of the distance from the centre. For
        // 1000, a draw of 0.5 gives 100 + 0.5 * 700 = 450.
        const float low = 0.1f * distance;
        const float r = low + nextFloat(collisionGenerationStream) * (0.8f * distance - low);
        gatePosition.zone = index;
        gatePosition.x = s->levelCenterX + r * direction.x;
        gatePosition.y = s->levelCenterY + r * direction.y;
    }
    else
    {
        gatePosition = randomPosition();
    }
    hasGate = true;
}

// A fixed position of (0, 0) means the area sets none; one zero coordinate, as in (0, 40), still
// counts as fixed. Without a fixed position each call draws a new place and advances stream 1, so
// a caller that needs the same place again must keep the result.
WorldPosition Level::getDownGatePosition()
{
    const Vector2 fixed = area ? area->downPosition : Vector2{};
    if (fixed.x == 0.0f && fixed.y == 0.0f)
        return randomPosition();
    return WorldPosition{index, fixed.x, fixed.y, true};
}

// Follows the same rule as getDownGatePosition, with the area's upPosition.
WorldPosition Level::getUpGatePosition()
{
    const Vector2 fixed = area ? area->upPosition : Vector2{};
    if (fixed.x == 0.0f && fixed.y == 0.0f)
        return randomPosition();
    return WorldPosition{index, fixed.x, fixed.y, true};
}
