// What lies on a level's tiles: the ground shader each block gives them, the object placed on
// them with its turn and scale, what the sector map shows, and how a tile's ground blends into
// the eight tiles around it. Every answer comes from the built map and the area file (or the area
// the editor shows in its place); blends and object instances are made on demand and kept with
// the map.
#include "world/Level.h"

#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsServices.h"
#include "world/AreaDefinition.h"
#include "world/AreaResource.h"
#include "world/World.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr int32_t tilesPlayStream = 0;
// The renderer's common texture the map shows for open ground when tiles are not drawn.
constexpr int32_t mapGroundTexture = 1;
// The load parameter of a blended-tile shader: the renderer builds it from the listed layers.
constexpr int32_t blendedTileParameter = 2;

// The tiles around a tile, k = (dy + 1) x 3 + (dx + 1): k 4 is the tile, row dy -1 below it.
constexpr int32_t neighbourhood = 9;
constexpr int32_t ownTile = 4;
// The four tiles that meet at each corner, in corner order top-left, top-right, bottom-right,
// bottom-left.
constexpr std::array<std::array<int32_t, 4>, 4> cornerTiles = {{
    {3, 4, 6, 7}, // dx -1..0, dy 0..1
    {4, 5, 7, 8}, // dx 0..1, dy 0..1
    {1, 2, 4, 5}, // dx 0..1, dy -1..0
    {0, 1, 3, 4}, // dx -1..0, dy -1..0
}};

bool insideLevel(const GameSettings& s, int32_t tileX, int32_t tileY)
{
    return tileX >= 0 && tileY >= 0 && tileX < s.levelTileWidth && tileY < s.levelTileHeight;
}

size_t tileIndex(const GameSettings& s, int32_t tileX, int32_t tileY)
{
    return static_cast<size_t>(tileX) + static_cast<size_t>(tileY) * static_cast<size_t>(s.levelTileWidth);
}

size_t tileCount(const GameSettings& s)
{
    const int64_t count = static_cast<int64_t>(s.levelTileWidth) * s.levelTileHeight;
    return count > 0 ? static_cast<size_t>(count) : 0;
}


std::string resourceName(const ResourceHandle& handle)
{
    return g_resourceSystem && handle.isSet() ? g_resourceSystem->getName(handle.index()) : std::string();
}

// Two grounds blend into each other only when both have one, lie in different blend groups and
// neither is marked not to blend; otherwise the neighbour shows the tile's own ground.
bool blendsWith(const ResourceHandle& own, const ResourceHandle& other)
{
    // One shader is one group, whatever its name.
    if (!own.isSet() || !other.isSet() || own.index() == other.index())
        return false;
    const GraphicsServices& facts = graphicsServices();
    if (!facts.shaderBlends(own.index()) || !facts.shaderBlends(other.index()))
        return false;
    return facts.getBlendGroup(own.index(), resourceName(own)) != facts.getBlendGroup(other.index(), resourceName(other));
}

// Off until the renderer registers the variable (a server without one never draws tiles).
bool drawsTiles()
{
    const UserVar* drawTiles = g_userVarSystem ? g_userVarSystem->find("r_drawTiles") : nullptr;
    return drawTiles && drawTiles->getInt() != 0;
}
}

bool Level::tileSource(int32_t tileX, int32_t tileY, const AreaResource*& resource, int32_t& block, int32_t& localX,
                       int32_t& localY)
{
    if (needsBuild())
        build();
    const GameSettings* s = g_gameSettings;
    if (!map || !s || !insideLevel(*s, tileX, tileY))
        return false;
    const int32_t cell = tileToBlock(tileX, tileY, localX, localY);
    // The editor's single block stands in every cell; otherwise the block laid into the cell.
    resource = getAreaResource();
    block = map->fixedArea && !map->showsFixedLayout ? map->fixedBlock : getCellBlock(cell);
    return resource && block != -1;
}

ResourceHandle Level::getTileShader(int32_t tileX, int32_t tileY)
{
    const AreaResource* resource = nullptr;
    int32_t block = -1;
    int32_t localX = 0;
    int32_t localY = 0;
    if (!tileSource(tileX, tileY, resource, block, localX, localY))
        return {};
    return resource->getTileShader(block, localX, localY);
}

int32_t Level::getTileObject(int32_t tileX, int32_t tileY, ResourceHandle& model, int32_t& facing)
{
    const AreaResource* resource = nullptr;
    int32_t block = -1;
    int32_t localX = 0;
    int32_t localY = 0;
    if (!tileSource(tileX, tileY, resource, block, localX, localY))
    {
        model.release();
        return -1;
    }
    return resource->getObjectAt(block, localX, localY, model, facing);
}

void Level::getTileObjectInstance(int32_t tileX, int32_t tileY, ResourceHandle& model, TileObjectInstance*& instance)
{
    instance = nullptr;
    int32_t facing = 0;
    getTileObject(tileX, tileY, model, facing);
    const GameSettings* s = g_gameSettings;
    if (!model.isSet() || !map || !s)
        return;
    if (map->tileObjectInstances.empty())
        map->tileObjectInstances.resize(tileCount(*s));
    const size_t index = tileIndex(*s, tileX, tileY);
    if (index >= map->tileObjectInstances.size())
        return;
    TileObjectInstance& record = map->tileObjectInstances[index];
    if (!record.initialised)
    {
        // Stream 0 is the whole client's, so the turn and scale depend on the order in which
        // tiles are first asked for; they stay as drawn for the life of the map.
        record.initialised = true;
        const ModelPlacementFacts placement = graphicsServices().getPlacementFacts(model.index());
        RandomSystem* random = g_randomSystem;
        if (placement.randomRotation && random)
            record.facing = std::min(static_cast<int32_t>(std::floor(random->nextFloat(tilesPlayStream) * 8.0f)), 7);
        else
            record.facing = facing;
        if (placement.randomScale && random)
            record.scale =
                placement.minScale + random->nextFloat(tilesPlayStream) * (placement.maxScale - placement.minScale);
        else
            record.scale = placement.scale;
        record.depthScale = 1.0f;
    }
    instance = &record;
}

ResourceHandle Level::getMapTileShader(int32_t tileX, int32_t tileY)
{
    if (needsBuild())
        build();
    const GameSettings* s = g_gameSettings;
    if (!map || !s)
        return {};
    const int32_t gridX = tileX * s->gridCellsPerTile + 1;
    const int32_t gridY = tileY * s->gridCellsPerTile + 1;
    if (isSolidAtCell(gridX, gridY))
    {
        const ResourceHandle defaultMapShader = area ? area->defaultMapShader : ResourceHandle();
        if (!map->reachable.empty() && s->blockGridWidth > 0 && s->blockGridHeight > 0)
        {
            const int32_t cell = gridX / s->blockGridWidth + (gridY / s->blockGridHeight) * s->blocksAcross;
            if (!isCellReachable(cell))
                return defaultMapShader;
        }
        const size_t index = insideLevel(*s, tileX, tileY) ? tileIndex(*s, tileX, tileY) : map->tileMapObjects.size();
        const int32_t object = index < map->tileMapObjects.size() ? map->tileMapObjects[index] : -1;
        const AreaResource* resource = getAreaResource();
        const ResourceHandle model = object != -1 && resource ? resource->getObjectResource(object) : ResourceHandle();
        if (model.isSet())
        {
            const GraphicsServices& facts = graphicsServices();
            const ResourceHandle shown = facts.usesDefaultMapShader(model.index())
                                             ? defaultMapShader
                                             : ResourceHandle::ofEntry(facts.getMapShader(model.index()));
            if (shown.isSet())
                return shown;
        }
    }
    if (drawsTiles())
        return getTileShader(tileX, tileY);
    return ResourceHandle::ofEntry(graphicsServices().getCommonTexture(mapGroundTexture));
}

TileBlend* Level::getTileBlend(int32_t tileX, int32_t tileY)
{
    if (needsBuild())
        build();
    const GameSettings* s = g_gameSettings;
    if (!map || !s || !insideLevel(*s, tileX, tileY))
        return nullptr;
    if (map->tileBlends.empty())
        map->tileBlends.resize(tileCount(*s));
    TileBlend& blend = map->tileBlends[tileIndex(*s, tileX, tileY)];
    if (!blend.ready)
        buildTileBlend(tileX, tileY, blend);
    return &blend;
}

void Level::buildTileBlend(int32_t tileX, int32_t tileY, TileBlend& blend)
{
    const GameSettings* s = g_gameSettings;
    if (!map || !s)
        return;

    // The ground of the neighbourhood: the editor's layout or single block shows nothing beyond
    // its edge; in play the world looks across the border into the neighbouring level.
    std::array<ResourceHandle, neighbourhood> handles;
    int32_t localX = 0;
    int32_t localY = 0;
    tileToBlock(tileX, tileY, localX, localY);
    for (int32_t dy = -1; dy <= 1; ++dy)
    {
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
            ResourceHandle& handle = handles[static_cast<size_t>((dy + 1) * 3 + dx + 1)];
            const int32_t x = tileX + dx;
            const int32_t y = tileY + dy;
            if (map->fixedArea && map->showsFixedLayout)
            {
                if (insideLevel(*s, x, y))
                    handle = getTileShader(x, y);
            }
            else if (map->fixedArea)
            {
                const int32_t bx = localX + dx;
                const int32_t by = localY + dy;
                if (bx >= 0 && by >= 0 && bx < s->blockTileWidth && by < s->blockTileHeight)
                    handle = map->fixedArea->getTileShader(map->fixedBlock, bx, by);
            }
            else if (g_world)
            {
                handle = g_world->getTileShader(index, x, y);
            }
            else if (insideLevel(*s, x, y))
            {
                handle = getTileShader(x, y);
            }
        }
    }
    const ResourceHandle own = handles[ownTile];
    for (int32_t k = 0; k < neighbourhood; ++k)
        if (k != ownTile && !blendsWith(own, handles[static_cast<size_t>(k)]))
            handles[static_cast<size_t>(k)] = own;

    // The layers, in ascending handle order with the tile's own ground first: a placeholder of
    // -1 sorts to the front and is then overwritten by it.
    std::vector<int32_t> list;
    for (int32_t k = 0; k < neighbourhood; ++k)
    {
        const int32_t wanted = k == ownTile ? -1 : handles[static_cast<size_t>(k)].index();
        if (std::find(list.begin(), list.end(), wanted) == list.end())
            list.push_back(wanted);
    }
    std::sort(list.begin(), list.end());
    list.front() = own.index();
    std::array<size_t, neighbourhood> layerOf{};
    for (int32_t k = 0; k < neighbourhood; ++k)
        layerOf[static_cast<size_t>(k)] = static_cast<size_t>(
            std::find(list.begin(), list.end(), handles[static_cast<size_t>(k)].index()) - list.begin());

    if (list.size() == 1 && list.front() == -1)
    {
        blend.shader.release();
    }
    else
    {
        std::string name = "BT";
        for (int32_t layer : list)
            appendFormat(name, " %d", layer);
        name += ".sdr";
        if (g_resourceSystem)
            g_resourceSystem->request(name, blend.shader, blendedTileParameter);
    }

    for (size_t corner = 0; corner < cornerTiles.size(); ++corner)
    {
        std::vector<uint8_t>& opacity = blend.layers[corner];
        std::vector<int32_t> counts(list.size(), 0);
        for (int32_t k : cornerTiles[corner])
            ++counts[layerOf[static_cast<size_t>(k)]];
        // The own ground is opaque; each further layer covers its share of what lies below.
        opacity.assign(list.size(), 0);
        if (counts[0] != 0)
            opacity[0] = 255;
        int32_t sum = counts[0];
        for (size_t i = 1; i < counts.size(); ++i)
        {
            const int32_t count = counts[i];
            if (count <= 0)
                continue;
            sum += count;
            const float share = std::floor(static_cast<float>(count) / static_cast<float>(sum) * 255.0f + 0.5f);
            opacity[i] = static_cast<uint8_t>(std::clamp(share, 0.0f, 255.0f));
        }
    }
    blend.ready = true;
}

void Level::invalidateTileBlends(int32_t tileX, int32_t tileY)
{
    const GameSettings* s = g_gameSettings;
    if (!map || !s || map->tileBlends.empty())
        return;
    for (int32_t dy = -1; dy <= 1; ++dy)
    {
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
            if (!insideLevel(*s, tileX + dx, tileY + dy))
                continue;
            const size_t at = tileIndex(*s, tileX + dx, tileY + dy);
            if (at >= map->tileBlends.size())
                continue;
            TileBlend& blend = map->tileBlends[at];
            blend.ready = false;
            for (std::vector<uint8_t>& corner : blend.layers)
                corner.clear();
            blend.shader.release();
        }
    }
}

void Level::resetTileBlends()
{
    if (!map)
        return;
    map->tileBlends.clear();
    if (AreaResource* resource = getAreaResource())
        resource->applyGroundDetail();
}
