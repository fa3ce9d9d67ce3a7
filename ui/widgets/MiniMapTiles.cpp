// The minimap's picture: the window of level tiles around the view and the painting of each tile
// from its texture's reduced texels, dimmed by how far the world map has explored it.
#include "ui/widgets/MiniMap.h"

#include "client/game/GameClient.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/TextureResource.h"
#include "ui/widgets/WorldMap.h"
#include "world/Level.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

int32_t MiniMap::acceptZoom(int32_t value)
{
    // Any other value, including the 0 used while the setting is not ready, falls back to 8, so
    // tilesAcross is 32, 64 or 128 and never a zero divisor.
    return value == 8 || value == 16 || value == 32 ? value : 8;
}

void MiniMap::scrollTiles(const WorldPosition& view)
{
    const int32_t wanted = miniMapZoom.isReady(false) ? miniMapZoom.getInt() : 0;
    // The texel size is worked out again only on a change of zoom. A pictureSide of 128 would give
    // 4, 2 or 1 texels per tile, the sizes tileTexels can serve.
    if (zoom == 0 || zoom != wanted)
    {
        zoom = acceptZoom(wanted);
        tilesAcross = zoom * 4;
        texelsPerTile = pictureSide / tilesAcross;
    }
    valid = false;
    viewCentre = view;
    if (!miniMapOn.isReady(false) || !miniMapOn.getBool())
        return;
    // Reached only with the map on; otherwise valid stays false and the window keeps its former
    // place.
    valid = true;
    const LevelCoordinates tile = World::tileOfPosition(view);
    // With 32 tiles across and the view on tile 100, the window starts at 83 and ends at 114. It
    // may start below 0 or run past the level; wrapping is left to the painting.
    windowLeft = tile.x - tilesAcross / 2 - 1;
    windowTop = tile.y - tilesAcross / 2 - 1;
}

bool MiniMap::hasViewTileChanged(const WorldPosition& view) const
{
    // Tile coordinates count within a level, so equal numbers in two levels are different tiles.
    if (view.zone != viewCentre.zone)
        return true;
    const LevelCoordinates now = World::tileOfPosition(view);
    const LevelCoordinates then = World::tileOfPosition(viewCentre);
    return now.x != then.x || now.y != then.y;
}

void MiniMap::refreshTiles(const WorldPosition& view)
{
    size = miniMapSize.isReady(false) ? miniMapSize.getFloat() : 0.0f;
    // Must come before any painting, which reads the window, tilesAcross and texelsPerTile set
    // here.
    scrollTiles(view);
    if (paintFromCache())
        return;
    // Without a usable cache the whole window is painted straight into the picture.
    for (int32_t r = 0; r < tilesAcross; ++r)
        for (int32_t c = 0; c < tilesAcross; ++c)
            paintTile(c, r);
    paintedTiles = tilesAcross * tilesAcross;
}

const uint8_t* MiniMap::tileTexels(int32_t level, int32_t column, int32_t row, int32_t side)
{
    if (!g_graphicsSystem)
        return nullptr;
    // An entity's map texture wins over the level's own tile shader, which is asked only when no
    // entity gives one.
    ResourceHandle shader = g_gameClient ? g_gameClient->getEntityMapTextureAt(level, column, row) : ResourceHandle();
    if (!shader.isSet() && g_world)
        if (Level* found = g_world->getLevel(level))
            shader = found->getTileShader(column, row);
    if (!shader.isSet())
        return nullptr;
    // Runs of tiles of one texture look it up once.
    if (shader.index() != cachedTileTexture.index())
    {
        // A failed lookup is remembered too: the null image stands until a tile with another
        // texture index is asked for.
        cachedTileTexture = shader;
        cachedTileImage = g_graphicsSystem->getShaderTexture(shader);
    }
    if (!cachedTileImage)
        return nullptr;
    // The result points into the image's own reduced copy, side by side texels of 4 bytes; null
    // makes the caller paint plain grey.
    switch (side)
    {
    case 4: return cachedTileImage->level4x4.get();
    case 2: return cachedTileImage->level2x2.get();
    case 1: return cachedTileImage->level1x1.get();
    default: return nullptr;
    }
}

void MiniMap::paintTile(int32_t c, int32_t r)
{
    const int32_t n = tilesAcross;
    const int32_t t = texelsPerTile;
    if (pixels.size() != static_cast<size_t>(pictureSide * pictureSide * 4) || t <= 0)
        return;
    // Picture rows run down while tile rows run up: with n 32 and windowTop 10, r 0 shows row 41
    // and r 31 shows row 10.
    LevelCoordinates tile{viewCentre.zone, windowLeft + c, windowTop + n - 1 - r};
    if (g_world)
        tile = g_world->wrapTileCoordinates(tile.level, tile.x, tile.y);
    paintTileTexels(tile.level, tile.x, tile.y,
                    &pixels[(static_cast<size_t>(r * t) * pictureSide + static_cast<size_t>(c * t)) * 4],
                    static_cast<size_t>(pictureSide) * 4);
}

// Writes one tile of t by t texels at out, stepping rowBytes between rows, so the same code fills
// the picture and the wider per-level store of the cache. Level -1, or a tile without texels, gets
// the outside grey.
void MiniMap::paintTileTexels(int32_t level, int32_t column, int32_t row, uint8_t* out, size_t rowBytes)
{
    const int32_t t = texelsPerTile;
    const uint8_t outside = g_gameSettings ? g_gameSettings->outOfLevelMapColor : 0;
    const uint8_t unexplored = g_gameSettings ? g_gameSettings->unexploredMapColor : 0;
    const uint8_t* texels = level == -1 ? nullptr : tileTexels(level, column, row, t);
    bool plainGrey = texels == nullptr;
    float explored = 1.0f;
    if (!plainGrey && g_worldMap)
    {
        // A tile the world map filled from an entity (or one outside the level disc) is not shown.
        plainGrey = g_worldMap->isEntityColoredTile(level, column, row);
        // Takes the level last, unlike the calls around it. Without a world map explored stays 1
        // and tiles show in full colour.
        explored = g_worldMap->smoothedExplored(column, row, level);
    }
    for (int32_t j = 0; j < t; ++j, out += rowBytes)
        for (int32_t i = 0; i < t; ++i)
        {
            uint8_t* texel = out + static_cast<size_t>(i) * 4;
            if (plainGrey)
            {
                texel[0] = texel[1] = texel[2] = outside;
                texel[3] = 255;
                continue;
            }
            const uint8_t* in = texels + (j * t + i) * 4;
            // Fully explored texels keep the source's alpha; the other branches write 255.
            if (explored >= 1.0f)
                std::copy_n(in, 4, texel);
            else if (explored <= 0.0f)
            {
                texel[0] = texel[1] = texel[2] = unexplored;
                texel[3] = 255;
            }
            else
            {
                // A linear mix: a channel of 200 with unexplored 40 and explored 0.25 gives 50 +
                // 30 = 80.
                for (int32_t k = 0; k < 3; ++k)
                    texel[k] = static_cast<uint8_t>(
                        std::lround(static_cast<float>(in[k]) * explored + static_cast<float>(unexplored) * (1.0f - explored)));
                texel[3] = 255;
            }
        }
}
