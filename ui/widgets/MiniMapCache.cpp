// The minimap's painted tiles kept per level. Painting a tile asks for its texture, its explored
// amount smoothed over its eight neighbours and the entities standing on it; a repaint instead
// moves the picture with the window, copies the tiles that came into it from the kept texels of
// their level, block by block (a block: the tiles of the window that lie in one level), and
// paints again only the tiles whose inputs changed since they were kept. Main thread only.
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
#include <bit>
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

// A run of texels (a multiple of 4 bytes, at most a level's row): short enough that 16-byte moves
// inline beat a call, the last one overlapping the one before.
inline void copyTexels(uint8_t* to, const uint8_t* from, size_t bytes)
{
    if (bytes < 16)
    {
        std::memcpy(to, from, bytes);
        return;
    }
    for (size_t i = 0; i + 16 <= bytes; i += 16)
        std::memcpy(to + i, from + i, 16);
    std::memcpy(to + bytes - 16, from + bytes - 16, 16);
}
}

void MiniMap::clearTileCache()
{
    levelTiles.clear();
    shown.valid = false;
    staleWords = (tileCacheKey.levelWidth + 63) / 64;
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
    if (column < 0 || row < 0 || column >= tileCacheKey.levelWidth || row >= tileCacheKey.levelHeight)
        return;
    tiles.stale[static_cast<size_t>(row) * static_cast<size_t>(staleWords) + static_cast<size_t>(column) / 64] |=
        uint64_t{1} << (column % 64);
}

void MiniMap::markAllStale(LevelTiles& tiles)
{
    // Bits past the row's last tile are set as well: no run reaches them.
    std::fill(tiles.stale.begin(), tiles.stale.end(), ~uint64_t{0});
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
        {
            const WorldPosition& at = entity->position;
            // A texture reaches the corner points of the tiles within a tile and the reach of it.
            const float margin = g_gameSettings->tileSize + std::fabs(g_gameSettings->getGridSize()) + entityReach + 1.0f;
            const bool deep = at.x >= margin && at.y >= margin && at.x <= zoneGeometry.width - margin &&
                              at.y <= zoneGeometry.height - margin;
            mapShadedEntities.push_back({at, entity->mapShader.index(), entity->useDefaultMapShader, deep,
                                         deep ? gridPlaceOf(at.zone) : -1});
        }
}

int64_t MiniMap::gridPlaceOf(int32_t level)
{
    const LevelGridPosition place = g_world->getLevelGridPosition(level);
    if (place.column == -1 || place.row == -1)
        return -1;
    return (int64_t(place.depth) * 65536 + place.row) * 65536 + place.column;
}

void MiniMap::markEntityTiles(int32_t level, LevelTiles& tiles)
{
    // Where the entities near the level stand (in its coordinates) and what they show, in the
    // game's order: the first within reach of a tile colours it.
    std::vector<float>& seen = entitiesSeenNow;
    std::vector<int32_t>& reached = entityTilesNow;
    seen.clear();
    reached.clear();
    const float tileSize = g_gameSettings ? g_gameSettings->tileSize : 0.0f;
    const float corner = g_gameSettings ? g_gameSettings->getGridSize() : 0.0f;
    // An entity deep inside another level stays out of reach of this one's tiles when carried
    // into its coordinates (by a neighbour's side, a grid offset or the far shift, each a level
    // or more), provided the levels are not on one grid place and a level is as wide as its tiles.
    const bool levelsCoverTiles =
        zoneGeometry.width >= static_cast<float>(tileCacheKey.levelWidth) * tileSize &&
        zoneGeometry.height >= static_cast<float>(tileCacheKey.levelHeight) * tileSize;
    const int64_t levelPlace = levelsCoverTiles && !mapShadedEntities.empty() ? gridPlaceOf(level) : -1;
    for (const MapShadedEntity& entity : mapShadedEntities)
    {
        WorldPosition position = entity.position;
        if (position.zone != level)
        {
            if (entity.deep && levelsCoverTiles && (entity.gridPlace == -1 || entity.gridPlace != levelPlace))
                continue;
            position.convertToZone(level);
        }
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
    tiles.entityTiles.swap(reached);
    tiles.entitiesSeen.swap(seen);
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
    const bool reset =
        tiles.stale.size() != static_cast<size_t>(staleWords) * height || tiles.level != found || tiles.map != map;
    if (reset)
    {
        tiles.level = found;
        tiles.map = map;
        tiles.texels.assign(width * height * t * t * 4, 0);
        tiles.stale.assign(static_cast<size_t>(staleWords) * height, ~uint64_t{0});
        tiles.entityTiles.clear();
        tiles.entitiesSeen.clear();
    }
    if (tiles.lastUsed != repaints)
    {
        // A level shown by the last repaint, the entities as they were then, marked what it marks.
        const bool markedAsNow = !reset && tiles.lastUsed + 1 == repaints && entitiesAsBefore;
        tiles.lastUsed = repaints;
        if (!markedAsNow)
            markEntityTiles(level, tiles);
    }
    return &tiles;
}

void MiniMap::copyBlock(LevelTiles& tiles, int32_t level, int32_t column, int32_t topRow, int32_t count,
                        int32_t pictureColumn, int32_t firstPictureRow, int32_t rows, const PictureArea& kept)
{
    const size_t t = static_cast<size_t>(texelsPerTile);
    const size_t width = static_cast<size_t>(tileCacheKey.levelWidth);
    const size_t keptRowBytes = width * t * 4;
    const size_t pictureRowBytes = static_cast<size_t>(pictureSide) * 4;
    const size_t words = static_cast<size_t>(staleWords);
    // The picture columns of the block that the moved picture already shows.
    const int32_t keptFirst = std::clamp(kept.firstColumn, pictureColumn, pictureColumn + count);
    const int32_t keptEnd = std::clamp(kept.endColumn, keptFirst, pictureColumn + count);
    const auto copy = [&](int32_t r, const uint8_t* keptRow, int32_t first, int32_t end) {
        if (first >= end)
            return;
        const uint8_t* from = keptRow + static_cast<size_t>(column + first - pictureColumn) * t * 4;
        uint8_t* to = &pixels[(static_cast<size_t>(r) * t * pictureSide + static_cast<size_t>(first) * t) * 4];
        const size_t bytes = static_cast<size_t>(end - first) * t * 4;
        for (size_t j = 0; j < t; ++j, from += keptRowBytes, to += pictureRowBytes)
            copyTexels(to, from, bytes);
    };
    // A row the moved picture shows whole, none of its tiles stale, needs nothing: the common
    // case is told by one word of stale bits when the run lies within one.
    const bool wholeKept = keptFirst == pictureColumn && keptEnd == pictureColumn + count && count > 0;
    const bool oneWord = count > 0 && column / 64 == (column + count - 1) / 64;
    const size_t runWord = static_cast<size_t>(column) / 64;
    const uint64_t runBits = oneWord ? (count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1) << (column % 64) : 0;
    // Picture rows go down as tile rows go up.
    for (int32_t i = 0; i < rows; ++i)
    {
        const int32_t row = topRow - i;
        const int32_t r = firstPictureRow + i;
        const bool noneStale = oneWord && (tiles.stale[static_cast<size_t>(row) * words + runWord] & runBits) == 0;
        if (noneStale && wholeKept && r >= kept.firstRow && r < kept.endRow)
            continue;
        const bool rowKept = r >= kept.firstRow && r < kept.endRow && keptFirst < keptEnd;
        uint8_t* keptRow = &tiles.texels[static_cast<size_t>(row) * t * keptRowBytes];
        // The run's stale tiles, a word of bits at a time; one the picture keeps goes there too.
        uint64_t* staleRow = &tiles.stale[static_cast<size_t>(row) * words];
        for (int32_t x = column; x < column + count && !noneStale;)
        {
            const int32_t inWord = std::min(64 - x % 64, column + count - x);
            const uint64_t range = (inWord == 64 ? ~uint64_t{0} : (uint64_t{1} << inWord) - 1) << (x % 64);
            uint64_t& word = staleRow[x / 64];
            if ((word & range) != 0) [[unlikely]]
            {
                for (uint64_t due = word & range; due != 0; due &= due - 1)
                {
                    const int32_t tile = x - x % 64 + std::countr_zero(due);
                    paintTileTexels(level, tile, row, keptRow + static_cast<size_t>(tile) * t * 4, keptRowBytes);
                    ++paintedTiles;
                    const int32_t c = pictureColumn + tile - column;
                    if (rowKept && c >= keptFirst && c < keptEnd)
                        copy(r, keptRow, c, c + 1);
                }
                word &= ~range;
            }
            x += inWord;
        }
        if (rowKept)
        {
            copy(r, keptRow, pictureColumn, keptFirst);
            copy(r, keptRow, keptEnd, pictureColumn + count);
        }
        else
            copy(r, keptRow, pictureColumn, pictureColumn + count);
    }
}

MiniMap::PictureArea MiniMap::movePicture()
{
    // The picture shown last, of the same level, zoom and texels, moved by less than its side:
    // what it shows again moves with the window, and only the rest is copied from the kept tiles.
    const int32_t n = tilesAcross;
    const int32_t dx = windowLeft - shown.windowLeft;
    const int32_t dy = windowTop - shown.windowTop;
    if (!shown.valid || shown.level != viewCentre.zone || shown.tilesAcross != n ||
        shown.texelsPerTile != texelsPerTile || std::abs(dx) >= n || std::abs(dy) >= n)
        return {};
    // Picture tile (r, c) now shows what (r - dy, c + dx) showed.
    const PictureArea area{std::max(0, dy), std::min(n, n + dy), std::max(0, -dx), std::min(n, n - dx)};
    const size_t t = static_cast<size_t>(texelsPerTile);
    const size_t rowBytes = static_cast<size_t>(pictureSide) * 4;
    const size_t bytes = static_cast<size_t>(area.endColumn - area.firstColumn) * t * 4;
    const auto moveRow = [&](int32_t texelRow) {
        const int32_t fromRow = texelRow - dy * texelsPerTile;
        std::memmove(&pixels[static_cast<size_t>(texelRow) * rowBytes + static_cast<size_t>(area.firstColumn) * t * 4],
                     &pixels[static_cast<size_t>(fromRow) * rowBytes + static_cast<size_t>(area.firstColumn + dx) * t * 4],
                     bytes);
    };
    const int32_t first = area.firstRow * texelsPerTile;
    const int32_t end = area.endRow * texelsPerTile;
    if (dy > 0)
        for (int32_t texelRow = end - 1; texelRow >= first; --texelRow)
            moveRow(texelRow);
    else
        for (int32_t texelRow = first; texelRow < end; ++texelRow)
            moveRow(texelRow);
    return area;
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
    previousEntities.swap(mapShadedEntities);
    collectMapShadedEntities();
    entitiesAsBefore = mapShadedEntities == previousEntities;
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
    // The window falls into at most five runs of columns and five bands of rows by region.
    struct Span
    {
        int32_t first;
        int32_t count;
        int32_t region;
    };
    const auto spans = [](int32_t start, int32_t n, int32_t side, int32_t step, std::array<Span, 5>& out) {
        size_t used = 0;
        for (int32_t i = 0; i < n && used < out.size();)
        {
            const int32_t v = start + step * i;
            const int32_t region = regionOf(v, side);
            // Columns run up to the region's end, rows (going down the tile rows) to its start.
            int64_t left = INT64_MAX;
            if (step > 0)
                left = regionEnd(region, side) - v;
            else if (region > 0)
                left = int64_t(v) - regionEnd(region - 1, side) + 1;
            const auto count = static_cast<int32_t>(std::min<int64_t>(n - i, left));
            out[used++] = {i, count, region};
            i += count;
        }
        return used;
    };
    const PictureArea kept = movePicture();
    std::array<Span, 5> columns{};
    std::array<Span, 5> bands{};
    const size_t columnCount = spans(windowLeft, n, width, 1, columns);
    const size_t bandCount = spans(windowTop + n - 1, n, height, -1, bands);
    for (size_t b = 0; b < bandCount; ++b)
    {
        const Span& band = bands[b];
        const int32_t topY = windowTop + n - 1 - band.first;
        for (size_t k = 0; k < columnCount; ++k)
        {
            const Span& run = columns[k];
            const int32_t x = windowLeft + run.first;
            if (run.region == 0 || run.region == 4 || band.region == 0 || band.region == 4)
            {
                for (int32_t r = band.first; r < band.first + band.count; ++r)
                    for (int32_t c = run.first; c < run.first + run.count; ++c)
                        paintTile(c, r);
                paintedTiles += run.count * band.count;
                continue;
            }
            Region& region = regions[static_cast<size_t>(band.region * 5 + run.region)];
            if (!region.resolved)
            {
                const LevelCoordinates first = g_world->wrapTileCoordinates(viewCentre.zone, x, topY);
                region = {true, first.level, first.x - x, first.y - topY,
                          first.level == -1 ? nullptr : levelTilesFor(first.level)};
            }
            if (region.tiles)
                copyBlock(*region.tiles, region.level, x + region.shiftX, topY + region.shiftY, run.count, run.first,
                          band.first, band.count, kept);
            else
                for (int32_t j = band.first * t; j < (band.first + band.count) * t; ++j)
                {
                    uint8_t* to = &pixels[(static_cast<size_t>(j) * pictureSide + static_cast<size_t>(run.first * t)) * 4];
                    for (int32_t i = 0; i < run.count * t; ++i)
                        std::memcpy(to + static_cast<size_t>(i) * 4, grey, 4);
                }
        }
    }
    evictOldLevels();
    shown = {true, viewCentre.zone, windowLeft, windowTop, n, t};
    return true;
}
