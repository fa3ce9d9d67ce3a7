// What lies on a level's tiles: the ground shader each block gives them. Every answer comes from
// the built map and the area file (or the area the editor shows in its place).
#include "world/Level.h"

#include "core/ResourceSystem.h"
#include "definitions/GameSettings.h"
#include "world/AreaResource.h"

ResourceHandle Level::getTileShader(int32_t tileX, int32_t tileY)
{
    if (needsBuild())
        build();
    const GameSettings* s = g_gameSettings;
    if (!map || !s || tileX < 0 || tileY < 0 || tileX >= s->levelTileWidth || tileY >= s->levelTileHeight)
        return {};
    int32_t localX = 0;
    int32_t localY = 0;
    const int32_t cell = tileToBlock(tileX, tileY, localX, localY);
    // The editor's single block stands in every cell; otherwise the block laid into the cell.
    const AreaResource* resource = getAreaResource();
    const int32_t block = map->fixedArea && !map->showsFixedLayout ? map->fixedBlock : getCellBlock(cell);
    if (!resource || block == -1)
        return {};
    return resource->getTileShader(block, localX, localY);
}
