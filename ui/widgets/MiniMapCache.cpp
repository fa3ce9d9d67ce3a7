// The minimap's painted tiles kept per level. Painting a tile asks for its texture, its explored
// amount smoothed over its eight neighbours and the entities standing on it; a repaint instead
// copies the kept texels of each level the window shows, row run by row run, and paints again
// only the tiles whose inputs changed since they were kept. Main thread only.
#include "ui/widgets/MiniMap.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "ui/widgets/WorldMap.h"
#include "world/AreaResource.h"
#include "world/Level.h"
#include "world/World.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
// The directions of World::getNeighborLevel, by the side of the level each lies past.
constexpr bool westward[8] = {true, false, false, false, false, false, true, true};
constexpr bool eastward[8] = {false, false, true, true, true, false, false, false};
constexpr bool northward[8] = {true, true, true, false, false, false, false, false};
constexpr bool southward[8] = {false, false, false, false, true, true, true, false};
// An entity's map texture colours the tile whose corner point lies closer than this.
constexpr float entityReach = 4.0f;

// Where a coordinate lies against a level of side units: two levels before (0), one before (1),
// inside (2), one after (3), two after (4); and the first coordinate past that region.
int32_t regionOf(int32_t v, int32_t side)
{
    return v < -side ? 0 : (v < 0 ? 1 : (v < side ? 2 : (v < 2 * side ? 3 : 4)));
}

int64_t regionEnd(int32_t region, int32_t side)
{
    static constexpr int32_t ends[4] = {-1, 0, 1, 2};
    return region < 4 ? int64_t(ends[region]) * side : INT64_MAX;
}
}

void MiniMap::clearTileCache()
{
    levelTiles.clear();
    explorationSeen = g_worldMap ? g_worldMap->getExplorationChangeCount() : 0;
}

bool MiniMap::currentCacheKey(TileCacheKey& key) const
{
    const GameSettings* s = g_gameSettings;
    if (!g_world || !s || s->levelTileWidth <= 0 || s->levelTileHeight <= 0)
        return false;
    // The explored amounts wrap by the map's side, the tiles by the level's: they must agree.
    if (g_worldMap &&
        (g_worldMap->getMapSide() != s->levelTileWidth || g_worldMap->getMapSide() != s->levelTileHeight))
        return false;
    // With tiles this small an entity would reach more corner points than the one beside it.
    if (g_gameClient && !(s->tileSize > 2.0f * entityReach))
        return false;
    key.texelsPerTile = texelsPerTile;
    key.levelWidth = s->levelTileWidth;
    key.levelHeight = s->levelTileHeight;
    key.unexplored = s->unexploredMapColor;
    key.outside = s->outOfLevelMapColor;
    key.world = g_world;
    key.worldMap = g_worldMap;
    key.gameClient = g_gameClient;
    key.graphics = g_graphicsSystem;
    key.groundChanges = AreaResource::groundChanges();
    return true;
}

void MiniMap::markStale(LevelTiles& tiles, int32_t column, int32_t row)
{
    const int32_t width = tileCacheKey.levelWidth;
    if (column < 0 || row < 0 || column >= width || row >= tileCacheKey.levelHeight)
        return;
    uint8_t& stale = tiles.stale[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
    if (stale)
        return;
    stale = 1;
    ++tiles.staleInRow[static_cast<size_t>(row)];
}

void MiniMap::markAllStale(LevelTiles& tiles)
{
    std::fill(tiles.stale.begin(), tiles.stale.end(), uint8_t{1});
    std::fill(tiles.staleInRow.begin(), tiles.staleInRow.end(), tileCacheKey.levelWidth);
}

void MiniMap::markLevelEdgeChanged(int32_t changedLevel, int32_t column, int32_t row)
{
    // A tile's smoothing reads its neighbours past the level's edge in the neighbouring level, so
    // an edge tile's change reaches the tiles beside it there; a whole level's, whole levels.
    const int32_t width = tileCacheKey.levelWidth;
    const int32_t height = tileCacheKey.levelHeight;
    for (auto& [level, tiles] : levelTiles)
        for (int32_t direction = 0; direction < 8; ++direction)
        {
            if (g_world->getNeighborLevel(level, direction) != changedLevel)
                continue;
            if (column == -1)
            {
                markAllStale(tiles);
                break;
            }
            const int32_t x = column + (westward[direction] ? -width : (eastward[direction] ? width : 0));
            const int32_t y = row + (southward[direction] ? -height : (northward[direction] ? height : 0));
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    markStale(tiles, x + dx, y + dy);
        }
}

void MiniMap::applyExplorationChanges()
{
    if (!g_worldMap)
        return;
    const ExploredTileChange* change = nullptr;
    size_t count = 0;
    if (!g_worldMap->getExplorationChangesSince(explorationSeen, change, count))
        for (auto& entry : levelTiles)
            markAllStale(entry.second);
    const int32_t width = tileCacheKey.levelWidth;
    const int32_t height = tileCacheKey.levelHeight;
    for (; count > 0; --count, ++change)
    {
        const auto found = levelTiles.find(change->level);
        const bool wholeLevel = change->column == -1;
        if (found != levelTiles.end())
        {
            if (wholeLevel)
                markAllStale(found->second);
            else
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx)
                        markStale(found->second, change->column + dx, change->row + dy);
        }
        if (wholeLevel || change->column == 0 || change->row == 0 || change->column == width - 1 ||
            change->row == height - 1)
            markLevelEdgeChanged(change->level, change->column, change->row);
    }
    explorationSeen = g_worldMap->getExplorationChangeCount();
}

void MiniMap::collectMapShadedEntities()
{
    mapShadedEntities.clear();
    if (!g_gameClient)
        return;
    // Asking about a tile lists the map-shaded entities afresh once the game clock moved on, as
    // the painting's own questions would.
    g_gameClient->getMapShaderAt(viewCentre.zone, windowLeft, windowTop);
    for (const int32_t number : g_gameClient->mapShaderEntities)
        if (const EntityClient* entity = g_gameClient->getEntityClient(number))
            mapShadedEntities.push_back({entity->position, entity->mapShader.index(), entity->useDefaultMapShader});
}

void MiniMap::markEntityTiles(int32_t level, LevelTiles& tiles)
{
    // Where the entities near the level stand (in its coordinates) and what they show, in the
    // game's order: the first within reach of a tile colours it.
    std::vector<float> seen;
    std::vector<int32_t> reached;
    const float tileSize = g_gameSettings ? g_gameSettings->tileSize : 0.0f;
    const float corner = g_gameSettings ? g_gameSettings->getGridSize() : 0.0f;
    for (const MapShadedEntity& entity : mapShadedEntities)
    {
        WorldPosition position = entity.position;
        position.convertToZone(level);
        const float column = std::floor((position.x - corner) / tileSize + 0.5f);
        const float row = std::floor((position.y - corner) / tileSize + 0.5f);
        if (!(column >= -2.0f && row >= -2.0f && column <= static_cast<float>(tileCacheKey.levelWidth) + 1.0f &&
              row <= static_cast<float>(tileCacheKey.levelHeight) + 1.0f))
            continue;
        seen.insert(seen.end(), {position.x, position.y, static_cast<float>(entity.texture),
                                 entity.levelTexture ? 1.0f : 0.0f});
        // The tile whose corner point lies nearest, with its neighbours.
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                reached.insert(reached.end(), {static_cast<int32_t>(column) + dx, static_cast<int32_t>(row) + dy});
    }
    if (seen == tiles.entitiesSeen)
        return;
    // The tiles the entities coloured when the level was last shown are painted again, and so are
    // those they may colour now.
    for (size_t i = 0; i + 1 < tiles.entityTiles.size(); i += 2)
        markStale(tiles, tiles.entityTiles[i], tiles.entityTiles[i + 1]);
    for (size_t i = 0; i + 1 < reached.size(); i += 2)
        markStale(tiles, reached[i], reached[i + 1]);
    tiles.entityTiles = std::move(reached);
    tiles.entitiesSeen = std::move(seen);
}

MiniMap::LevelTiles* MiniMap::levelTilesFor(int32_t level)
{
    LevelTiles& tiles = levelTiles[level];
    const Level* found = g_world->getLevel(level);
    const void* map = found ? found->getMap() : nullptr;
    const size_t width = static_cast<size_t>(tileCacheKey.levelWidth);
    const size_t height = static_cast<size_t>(tileCacheKey.levelHeight);
    const size_t t = static_cast<size_t>(texelsPerTile);
    // Another level object or map (a level built or released) starts the level afresh.
    if (tiles.stale.size() != width * height || tiles.level != found || tiles.map != map)
    {
        tiles.level = found;
        tiles.map = map;
        tiles.texels.assign(width * height * t * t * 4, 0);
        tiles.stale.assign(width * height, 1);
        tiles.staleInRow.assign(height, static_cast<int32_t>(width));
        tiles.entityTiles.clear();
        tiles.entitiesSeen.clear();
    }
    if (tiles.lastUsed != repaints)
    {
        tiles.lastUsed = repaints;
        markEntityTiles(level, tiles);
    }
    return &tiles;
}

void MiniMap::copyRun(LevelTiles& tiles, int32_t level, int32_t column, int32_t row, int32_t count,
                      int32_t pictureColumn, int32_t pictureRow)
{
    const size_t t = static_cast<size_t>(texelsPerTile);
    const size_t width = static_cast<size_t>(tileCacheKey.levelWidth);
    const size_t keptRowBytes = width * t * 4;
    uint8_t* keptRow = &tiles.texels[static_cast<size_t>(row) * t * keptRowBytes];
    if (tiles.staleInRow[static_cast<size_t>(row)] > 0)
        for (int32_t x = column; x < column + count; ++x)
        {
            uint8_t& stale = tiles.stale[static_cast<size_t>(row) * width + static_cast<size_t>(x)];
            if (!stale)
                continue;
            paintTileTexels(level, x, row, keptRow + static_cast<size_t>(x) * t * 4, keptRowBytes);
            stale = 0;
            --tiles.staleInRow[static_cast<size_t>(row)];
            ++paintedTiles;
        }
    const uint8_t* from = keptRow + static_cast<size_t>(column) * t * 4;
    uint8_t* to = &pixels[(static_cast<size_t>(pictureRow) * t * pictureSide + static_cast<size_t>(pictureColumn) * t) * 4];
    const size_t bytes = static_cast<size_t>(count) * t * 4;
    for (size_t j = 0; j < t; ++j, from += keptRowBytes, to += static_cast<size_t>(pictureSide) * 4)
        std::memcpy(to, from, bytes);
}

void MiniMap::evictOldLevels()
{
    while (levelTiles.size() > maxKeptLevels)
    {
        auto oldest = levelTiles.begin();
        for (auto it = levelTiles.begin(); it != levelTiles.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed)
                oldest = it;
        levelTiles.erase(oldest);
    }
}

bool MiniMap::paintFromCache()
{
    const int32_t n = tilesAcross;
    const int32_t t = texelsPerTile;
    TileCacheKey key;
    if (pixels.size() != static_cast<size_t>(pictureSide * pictureSide * 4) || t <= 0 || !currentCacheKey(key))
    {
        clearTileCache();
        return false;
    }
    if (!(key == tileCacheKey))
    {
        tileCacheKey = key;
        clearTileCache();
    }
    applyExplorationChanges();
    ++repaints;
    paintedTiles = 0;
    collectMapShadedEntities();
    const int32_t width = key.levelWidth;
    const int32_t height = key.levelHeight;
    const uint8_t grey[4] = {key.outside, key.outside, key.outside, 255};
    // Every tile of a region (which side of the view level it lies past, on each axis) lies in
    // one level, shifted by the same amount; tiles two levels away are painted as they come.
    struct Region
    {
        bool resolved = false;
        int32_t level = -1;
        int32_t shiftX = 0;
        int32_t shiftY = 0;
        LevelTiles* tiles = nullptr;
    };
    std::array<Region, 25> regions{};
    for (int32_t r = 0; r < n; ++r)
    {
        const int32_t y = windowTop + n - 1 - r;
        const int32_t regionY = regionOf(y, height);
        for (int32_t c = 0; c < n;)
        {
            const int32_t x = windowLeft + c;
            const int32_t regionX = regionOf(x, width);
            const auto count = static_cast<int32_t>(std::min<int64_t>(n - c, regionEnd(regionX, width) - x));
            if (regionX == 0 || regionX == 4 || regionY == 0 || regionY == 4)
            {
                for (int32_t i = 0; i < count; ++i)
                    paintTile(c + i, r);
                paintedTiles += count;
                c += count;
                continue;
            }
            Region& region = regions[static_cast<size_t>(regionY * 5 + regionX)];
            if (!region.resolved)
            {
                const LevelCoordinates first = g_world->wrapTileCoordinates(viewCentre.zone, x, y);
                region = {true, first.level, first.x - x, first.y - y,
                          first.level == -1 ? nullptr : levelTilesFor(first.level)};
            }
            if (region.tiles)
                copyRun(*region.tiles, region.level, x + region.shiftX, y + region.shiftY, count, c, r);
            else
                for (int32_t j = 0; j < t; ++j)
                {
                    uint8_t* to = &pixels[(static_cast<size_t>(r * t + j) * pictureSide + static_cast<size_t>(c * t)) * 4];
                    for (int32_t i = 0; i < count * t; ++i)
                        std::memcpy(to + static_cast<size_t>(i) * 4, grey, 4);
                }
            c += count;
        }
    }
    evictOldLevels();
    return true;
}
