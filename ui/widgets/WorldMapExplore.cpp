// Map exploration: the per-frame step that fills in the explored images around the view, the
// explored-amount queries the views and the minimap read, and the memory of gates and objects.
#include "ui/widgets/WorldMap.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/DatabaseEntry.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "model/CovenantBase.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/render/TextureResource.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// The player's action code while it chooses a teleport destination.
constexpr int32_t exploreTeleportChoiceAction = 14;
// The PlayerFlags bit that stops exploration.
constexpr int32_t noExplorationFlag = 75;
// Fully explored within this distance, nothing from the outer one on.
constexpr float fullyExploredDistance = 240.0f;
constexpr float exploreReach = 400.0f;
// The alpha of a tile outside the level disc, and of a fully explored tile an entity coloured.
constexpr uint8_t specialAlpha = 254;
// The same value as fileBlipTextureKind in WorldMapFile.cpp, so an icon loads alike whether its
// object was met in the game or read from a file. Change both together.
constexpr int32_t blipTextureKind = 6;

// Falls back to 1 without settings or with a width of zero or less, because callers divide
// positions by the result.
float tileSize()
{
    return g_gameSettings && g_gameSettings->tileWidth > 0.0f ? g_gameSettings->tileWidth : 1.0f;
}

// Caps the image side at the number of tile rows a level has. exploreAround uses it to reject rows
// that lie inside the square image but below the level's last row.
int32_t levelRows(int32_t side)
{
    return g_gameSettings ? std::min(g_gameSettings->levelTileHeight, side) : side;
}
}

// ---------------------------------------------------------------------------------------------
// Images

const std::vector<uint8_t>& WorldMap::getUnexploredTemplate()
{
    // Once filled, the template is returned as it stands, with the two grey values that were in
    // the settings when it was built.
    if (!unexploredTemplate.empty())
        return unexploredTemplate;
    const uint8_t unexplored = g_gameSettings ? g_gameSettings->unexploredMapColor : 0;
    const uint8_t outside = g_gameSettings ? g_gameSettings->outOfLevelMapColor : 0;
    const size_t side = static_cast<size_t>(mapSide);
    unexploredTemplate.resize(side * side * 4);
    // Half of the last index serves both as the centre and as the radius of the level disc. With a
    // side of 5, r is 2: the middle pixel of an edge has d = 2 and, since the test is strict,
    // counts as outside, while its inner neighbour has d = 1 and is inside.
    const float r = static_cast<float>(mapSide - 1) * 0.5f;
    for (size_t row = 0; row < side; ++row)
        for (size_t column = 0; column < side; ++column)
        {
            const float d = std::hypot(static_cast<float>(row) - r, static_cast<float>(column) - r);
            uint8_t* pixel = &unexploredTemplate[(column + row * side) * 4];
            const bool inside = d < r;
            pixel[0] = pixel[1] = pixel[2] = inside ? unexplored : outside;
            // Alpha holds the explored amount, so tiles in the disc start at 0. Tiles outside get
            // 254, which draws them almost opaque yet keeps them apart from a plain, fully
            // explored 255.
            pixel[3] = inside ? 0 : specialAlpha;
        }
    return unexploredTemplate;
}

// Copying the template also gives the image its full size of mapSide * mapSide * 4 bytes, which
// the pixel indexing elsewhere relies on.
void WorldMap::fillUnexplored(std::vector<uint8_t>& image)
{
    image = getUnexploredTemplate();
}

// Finds the colour of a tile as the smallest mip, a single pixel, of the texture that stands for
// it. An entity's map texture takes precedence over the level's own tile shader. On false rgb is
// left as the caller set it, but fromEntity may already be true.
bool WorldMap::sampleTileColor(int32_t level, int32_t column, int32_t row, uint8_t rgb[3], bool& fromEntity) const
{
    fromEntity = false;
    if (!g_world)
        return false;
    // Coordinates past the edge are turned into the level and tile they lead to, so the lookups
    // below must use tile and not the arguments.
    const LevelCoordinates tile = g_world->wrapTileCoordinates(level, column, row);
    ResourceHandle shader;
    if (g_gameClient)
        shader = g_gameClient->getEntityMapTextureAt(tile.level, tile.x, tile.y);
    // Must be taken before the fallback below, which can set shader from the level and would make
    // the tile look entity coloured.
    fromEntity = shader.isSet();
    Level* found = g_world->getLevel(tile.level);
    if (!fromEntity && found)
        shader = found->getMapTileShader(tile.x, tile.y);
    const TextureResource* texture =
        shader.isSet() && g_graphicsSystem ? g_graphicsSystem->getShaderTexture(shader) : nullptr;
    if (!texture || !texture->level1x1)
        return false;
    std::copy_n(texture->level1x1.get(), 3, rgb);
    return true;
}

// Writes colour and explored amount of one tile; note that row comes before column. A tile whose
// colour can't be found turns black but still gets its alpha, so exploration is counted even
// without a texture.
void WorldMap::setTile(int32_t row, int32_t column, int32_t level, int32_t alpha, std::vector<uint8_t>& image)
{
    if (column < 0 || row < 0 || column >= mapSide || row >= mapSide)
        return;
    uint8_t rgb[3] = {0, 0, 0};
    bool fromEntity = false;
    // sampleTileColor may have found an entity shader whose texture has no usable pixel. The black
    // fallback must not be marked as an entity's colour.
    if (!sampleTileColor(level, column, row, rgb, fromEntity))
        fromEntity = false;
    uint8_t* pixel = &image[(static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(mapSide)) * 4];
    std::copy_n(rgb, 3, pixel);
    // A full 255 becomes 254 for an entity's colour, which is what isEntityColoredTile looks for.
    // Lower values are stored unchanged.
    pixel[3] = static_cast<uint8_t>(fromEntity && alpha == 255 ? specialAlpha : std::clamp(alpha, 0, 255));
    // The change is noted if the image is the one held by this level's record. A caller that
    // passes some other buffer gets the pixels written without touching the record's change
    // tracking.
    if (ExploredLevel* record = getExploredLevel(level, false); record && &record->image == &image)
    {
        record->imageChanged = true;
        noteTileChanged(level, column, row);
    }
}

// Blackens bright specks: a pixel with at least one channel at 255 whose neighbours are all pure
// black or pure white. A red (255, 0, 0) pixel amid black ones goes black, while two red ones side
// by side keep each other. Alpha is not touched, so the tile stays as explored as it was.
void WorldMap::removeIsolatedPixels(std::vector<uint8_t>& image) const
{
    const int32_t side = mapSide;
    const auto at = [&](int32_t column, int32_t row) {
        return &image[(static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(side)) * 4];
    };
    const auto blackOrWhite = [](const uint8_t* p) {
        return (p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 255 && p[1] == 255 && p[2] == 255);
    };
    // The image is changed in place, so results depend on scan order. A red speck blackened first
    // no longer protects a white pixel to its right, whereas a white pixel scanned before the red
    // one is kept.
    for (int32_t row = 0; row < side; ++row)
        for (int32_t column = 0; column < side; ++column)
        {
            uint8_t* pixel = at(column, row);
            if (pixel[0] != 255 && pixel[1] != 255 && pixel[2] != 255)
                continue;
            bool isolated = true;
            for (int32_t dy = -1; dy <= 1 && isolated; ++dy)
                for (int32_t dx = -1; dx <= 1 && isolated; ++dx)
                {
                    const int32_t c = column + dx;
                    const int32_t r = row + dy;
                    // The pixel itself is left out, as are positions beyond the image, so an edge
                    // pixel is judged by fewer neighbours.
                    if ((dx || dy) && c >= 0 && r >= 0 && c < side && r < side && !blackOrWhite(at(c, r)))
                        isolated = false;
                }
            if (isolated)
                pixel[0] = pixel[1] = pixel[2] = 0;
        }
}

// ---------------------------------------------------------------------------------------------
// Queries

float WorldMap::exploredFraction(int32_t level, int32_t column, int32_t row, bool alreadyWrapped) const
{
    // Tiles beyond the image are followed into the level they wrap to, unless the caller says that
    // was already done. Coordinates inside the square are taken as they are, even those outside
    // the disc.
    if (!alreadyWrapped && (column < 0 || row < 0 || column >= mapSide || row >= mapSide) && g_world)
    {
        const LevelCoordinates tile = g_world->wrapTileCoordinates(level, column, row);
        level = tile.level;
        column = tile.x;
        row = tile.y;
    }
    // Checked again after wrapping, since there may be no World to wrap with or the result may
    // name a level without a record. Such tiles count as unexplored.
    if (level < 0 || level >= exploredLevelCount() || column < 0 || row < 0 || column >= mapSide || row >= mapSide)
        return 0.0f;
    const ExploredLevel* record = explored[static_cast<size_t>(level)].get();
    if (!record || record->image.empty())
        return 0.0f;
    const uint8_t alpha =
        record->image[(static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(mapSide)) * 4 + 3];
    if (alpha == 255)
        return 1.0f;
    return static_cast<float>(alpha) / 255.0f;
}

// Softens the edge of the explored area. The eight neighbours form four corner groups of three,
// and the best group is added to three times the centre, then divided by 6. An explored tile on a
// straight edge has one full group and stays at (3 + 3) / 6 = 1; a lone explored tile gets 3 / 6 =
// 0.5; an unexplored tile beside a straight edge gets 2 / 6, about 0.33.
float WorldMap::smoothedExplored(int32_t c, int32_t r, int32_t level) const
{
    const auto f = [&](int32_t column, int32_t row) { return exploredFraction(level, column, row, false); };
    const float centre = f(c, r);
    const float a = f(c - 1, r) + f(c - 1, r + 1) + f(c, r + 1);
    const float b = f(c, r + 1) + f(c + 1, r + 1) + f(c + 1, r);
    const float cc = f(c + 1, r) + f(c + 1, r - 1) + f(c, r - 1);
    const float d = f(c, r - 1) + f(c - 1, r - 1) + f(c - 1, r);
    const float value = (std::max({a, b, cc, d}) + 3.0f * centre) / 6.0f;
    // Rounds nearly full values up, so that tiles at alpha 254, about 0.996, still come out as
    // fully explored.
    return value >= 0.95f ? 1.0f : value;
}

// Gives the smoothed amount, so a position on an unexplored tile is already above zero when a
// neighbouring tile is explored.
float WorldMap::exploredAtPosition(const WorldPosition& position) const
{
    const float size = tileSize();
    return smoothedExplored(static_cast<int32_t>(position.x / size), static_cast<int32_t>(position.y / size),
                            position.zone);
}

// Reads the mark that setTile leaves in the alpha. Unlike exploredFraction it wraps the
// coordinates whenever there is a World, not just when they lie outside the image.
bool WorldMap::isEntityColoredTile(int32_t level, int32_t column, int32_t row) const
{
    if (g_world)
    {
        const LevelCoordinates tile = g_world->wrapTileCoordinates(level, column, row);
        level = tile.level;
        column = tile.x;
        row = tile.y;
    }
    // isLevelKnown has to hold before explored is indexed and its record dereferenced below.
    if (!isLevelKnown(level) || column < 0 || row < 0 || column >= mapSide || row >= mapSide)
        return false;
    const std::vector<uint8_t>& image = explored[static_cast<size_t>(level)]->image;
    return !image.empty() &&
           image[(static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(mapSide)) * 4 + 3] ==
               specialAlpha;
}

// ---------------------------------------------------------------------------------------------
// The per-frame step

int32_t WorldMap::explorationValue(float distance, bool visible)
{
    // The value falls in a straight line over the 160 units between the two distances. At 320 it
    // is (1 - 80 / 160) * 255 = 127.5, cut to 127; at 400 and beyond it is 0. The 160 is the
    // difference of the two constants and must follow them if they change.
    int32_t value = 0;
    if (distance <= fullyExploredDistance)
        value = 255;
    else if (distance < exploreReach)
        value = static_cast<int32_t>((1.0f - (distance - fullyExploredDistance) / 160.0f) * 255.0f);
    // An unseen tile yields 0, which exploreAround never finds greater than the current alpha, so
    // what was explored before is kept.
    return visible ? value : 0;
}

// Samples a square around the view's tile at steps of one tile and raises the alpha of each tile
// it can see. With a tile width of 50 that is 17 by 17 samples. The corners lie about 566 units
// away, where explorationValue gives 0, so the explored patch comes out round.
void WorldMap::exploreAround(const WorldPosition& view)
{
    if (!g_world)
        return;
    const float size = tileSize();
    const int32_t rows = levelRows(mapSide);
    const LevelCoordinates viewTile = World::tileOfPosition(view);
    const float centreX = static_cast<float>(viewTile.x) * size + size / 2.0f;
    const float centreY = static_cast<float>(viewTile.y) * size + size / 2.0f;
    for (float dy = -exploreReach; dy <= exploreReach; dy += size)
        for (float dx = -exploreReach; dx <= exploreReach; dx += size)
        {
            // Wrapping may move the sample into a neighbouring level, so everything below uses
            // position.zone and not view.zone. Exploring near an edge thus fills in the images of
            // both levels.
            WorldPosition position{view.zone, centreX + dx, centreY + dy, true};
            position.wrapToZone();
            if (g_gameSettings && g_gameSettings->isOutOfLevel(position))
                continue;
            // Rounding down rather than casting makes -0.5 tile -1, which the range test rejects;
            // a cast would turn it into tile 0.
            const int32_t column = static_cast<int32_t>(std::floor(position.x / size));
            const int32_t row = static_cast<int32_t>(std::floor(position.y / size));
            if (position.zone < 0 || column < 0 || column >= mapSide || row < 0 || row >= rows ||
                !g_world->isLevelLoaded(position.zone))
                continue;
            // Creates the record on first sight of a level. The tests above come first so that no
            // record is made for a level that isn't loaded or for a tile off the map.
            ExploredLevel* record = getExploredLevel(position.zone, true);
            const uint8_t current =
                record->image[(static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(mapSide)) * 4 + 3];
            // Skips finished tiles before the visibility test. Entity coloured tiles stop at 254
            // and pass, so a near, visible one is sampled afresh at each exploration step and
            // follows changes to the entity.
            if (current == 255)
                continue;
            // Measured from the exact view position, whereas the samples are laid out from the
            // centre of its tile.
            const float distance = WorldPosition::difference(view, position).length();
            const bool visible = !g_gameClient || g_gameClient->isCellVisible(position);
            const int32_t value = explorationValue(distance, visible);
            // Alpha may only rise, so moving away never fades a tile that was seen from closer by.
            if (value > current)
                setTile(row, column, position.zone, value, record->image);
        }
}

// Runs one frame of the map: identity check, stored objects, menu stack, drag, scrolling, then
// exploration. Stored objects go by the image as it was before this frame's exploration, so one on
// a newly uncovered tile is picked up a frame later.
void WorldMap::update()
{
    checkWorldIdentity();
    if (worldSizeId == -1 || !menu)
        return;
    updateStoredObjects();
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (g_uiSystem)
    {
        const bool onStack = menu->isActive();
        // The menu is pushed or popped when the shown state and the stack disagree, so a change of
        // state acts once and not on each frame.
        if (isShown() && !onStack)
            g_uiSystem->pushMenu(menu);
        else if (!isShown())
        {
            if (onStack)
                g_uiSystem->popMenu(menu);
            // Hiding the map while a teleport destination is being chosen clears the player's
            // target, as the choice can't be finished without the map.
            if (player && player->getActionCode() == exploreTeleportChoiceAction)
                player->setTarget(nullptr, true);
            // Repeated on each hidden frame, so the next opening starts centred and without a
            // level offset.
            recentre = true;
            levelOffset = 0;
        }
    }
    if (!g_gameClient || !g_gameClient->gameRunning || !g_clientSystem || g_clientSystem->getViewPosition().zone == -1)
        return;
    if (dragging)
    {
        // A drag follows the pointer even while it stands still between the client's events.
        if (isShown())
            handleButton(0, true, g_uiSystem ? g_uiSystem->mouseX() : dragX, g_uiSystem ? g_uiSystem->mouseY() : dragY);
        else
        {
            // The map was hidden in mid drag. The capture has to be released here along with the
            // flag, or button events would go on being directed to a hidden map.
            dragging = false;
            g_clientSystem->buttonCapture = nullptr;
        }
    }
    updateScrollOffsets();
    exploreStep();
}

// Repeats the tests that update makes, so it can also be called by itself.
void WorldMap::exploreStep()
{
    if (!g_gameClient || !g_gameClient->gameRunning || !g_clientSystem)
        return;
    const WorldPosition view = g_clientSystem->getViewPosition();
    if (view.zone == -1)
        return;
    const PlayerClient* player = g_clientSystem->localPlayer;
    // Returns before lastExploredCell is set, so once the flag is cleared the tile the player
    // stands on is explored at once.
    if (player && player->isPlayerFlagSet(noExplorationFlag))
        return;
    const LevelCoordinates tile = World::tileOfPosition(view);
    // Exploring is tied to entering a tile. Something that becomes visible while the view stays on
    // the same tile is not filled in until the view moves to another one.
    if (lastExploredCell == std::array<int32_t, 3>{view.zone, tile.x, tile.y})
        return;
    lastExploredCell = {view.zone, tile.x, tile.y};
    exploreAround(view);
}

// Goes through the mirrored entities and remembers those that ask for it through StoreInWorldMap
// and are either known by treaty or on explored ground.
void WorldMap::updateStoredObjects()
{
    if (!g_gameClient)
        return;
    const int32_t playerCovenant = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    for (int32_t number = 0; number < GameClient::mirroredEntityCount; ++number)
    {
        EntityClient* entity = g_gameClient->getEntityClient(number);
        // Records are made only for levels the World has, whatever level a mirror names.
        if (!entity || !entity->getEntry() || !entity->getBool("StoreInWorldMap") || !g_world ||
            !g_world->getLevel(entity->position.zone))
            continue;
        ExploredLevel* record = getExploredLevel(entity->position.zone, true);
        bool store = false;
        if (entity->isPlanet())
        {
            // A planet of a covenant at peace with the player's shows before it is seen.
            CovenantBase* covenant = g_gameClient->getCovenantClient(entity->getCovenantIndex());
            store = covenant && covenant->getTreaty(playerCovenant) >= CovenantTreaty::NonAggressionPact;
        }
        // Above zero is enough, and the amount is smoothed, so an object one tile beyond the
        // explored area is stored too.
        if (!store)
            store = exploredAtPosition(entity->position) > 0.0f;
        if (store)
            storeObject(*record, entity->position, entity->getTooltipText(true, true, true, false),
                        entity->getEntry(), number);
    }
}

// ---------------------------------------------------------------------------------------------
// Commands and the client game's calls

void WorldMap::clearShownLevel()
{
    // Resets the image of the shown level to unexplored, but brings back the tiles of gates
    // already found. Recorded gate positions and stored objects are left alone.
    if (worldSizeId == -1 || !g_world)
        return;
    const int32_t level = getShownLevel();
    ExploredLevel* record = getExploredLevel(level, false);
    const Level* found = g_world->getLevel(level);
    if (!record || record->image.empty() || !found)
        return;
    std::vector<WorldPosition> keptGates;
    for (int32_t i = 0; i < found->getLinkCount(); ++i)
    {
        const WorldPosition gate = getGatePosition(level, i);
        // Gates must be picked before the image is refilled, since the refill wipes the alpha read
        // here. The limit of 0.25 keeps a gate beside a straight explored edge (0.33) and drops
        // one touched by a single explored corner tile (0.17).
        if (exploredAtPosition(gate) >= 0.25f)
            keptGates.push_back(gate);
    }
    fillUnexplored(record->image);
    record->imageChanged = true;
    noteLevelChanged(level);
    const float size = tileSize();
    // Each gate is drawn into the image of its own zone, with that zone passed as the level, so
    // that setTile recognises the record and notes the change.
    for (const WorldPosition& gate : keptGates)
        if (std::vector<uint8_t>* image = gate.zone >= 0 ? &getExploredLevel(gate.zone, true)->image : nullptr)
            setTile(static_cast<int32_t>(gate.y / size), static_cast<int32_t>(gate.x / size), gate.zone, 255, *image);
}

// Marks the whole of level 0 as explored by drawing each tile at full alpha.
void WorldMap::revealHomeLevel()
{
    checkWorldIdentity();
    if (worldSizeId == -1)
        return;
    ExploredLevel* record = getExploredLevel(0, true);
    for (int32_t row = 0; row < mapSide; ++row)
        for (int32_t column = 0; column < mapSide; ++column)
            setTile(row, column, 0, 255, record->image);
    // Has to wait until all tiles are drawn, as it compares each pixel with its neighbours.
    removeIsolatedPixels(record->image);
}

void WorldMap::rebuildExploredImage()
{
    const Level* home = g_world ? g_world->getLevel(0) : nullptr;
    if (home && home->area && home->area->autoMap)
        revealHomeLevel();
}

// Remembers where a gate was found. A target of -1 means the level's jump gate; otherwise the
// position is filed under each link of gateLevel that leads to targetLevel, so two links to the
// same target share it.
void WorldMap::recordGate(int32_t gateLevel, const WorldPosition& gatePosition, const DatabaseEntry* gateEntry,
                          int32_t targetLevel)
{
    if (targetLevel == -1)
    {
        // Level 0 gets no jump gate, nor does a gate whose entry has a TeleportLevelOffset other
        // than zero. A missing entry is accepted.
        if (gateLevel >= 1 && g_world && g_world->getLevel(gateLevel) &&
            (!gateEntry || gateEntry->getFloat("TeleportLevelOffset", 0.0f) == 0.0f))
            getExploredLevel(gateLevel, true)->jumpGatePosition = gatePosition;
        return;
    }
    const Level* found = g_world ? g_world->getLevel(gateLevel) : nullptr;
    if (!found)
        return;
    ExploredLevel* record = getExploredLevel(gateLevel, true);
    for (int32_t i = 0; i < found->getLinkCount(); ++i)
        if (found->getLink(i)->target == targetLevel)
        {
            // Slots skipped by the growth get zone -1, which getGatePosition reads as not
            // recorded. Recording link 2 into an empty list leaves links 0 and 1 that way.
            if (i >= record->linkGateCount())
                record->linkGatePositions.resize(static_cast<size_t>(i) + 1, WorldPosition{-1, 0.0f, 0.0f, true});
            record->setLinkGatePosition(i, gatePosition);
        }
}

// A recorded position takes precedence over the one in the level's link. A result with zone -1
// means that neither is known, so callers must test the zone.
WorldPosition WorldMap::getGatePosition(int32_t level, int32_t link) const
{
    if (isLevelKnown(level))
    {
        const WorldPosition recorded = explored[static_cast<size_t>(level)]->getLinkGatePosition(link);
        if (recorded.zone != -1)
            return recorded;
    }
    const Level* found = g_world ? g_world->getLevel(level) : nullptr;
    const LevelLink* linkRecord = found ? found->getLink(link) : nullptr;
    return linkRecord ? linkRecord->position : WorldPosition{-1, 0.0f, 0.0f, true};
}

// Follows the same order as getGatePosition: the recorded gate first, then the World's own
// position for the level.
WorldPosition WorldMap::getJumpGatePosition(int32_t level) const
{
    if (isLevelKnown(level) && explored[static_cast<size_t>(level)]->jumpGatePosition.zone != -1)
        return explored[static_cast<size_t>(level)]->jumpGatePosition;
    return g_world ? g_world->getLevelGatePosition(level) : WorldPosition{-1, 0.0f, 0.0f, true};
}

void WorldMap::storeObject(ExploredLevel& record, const WorldPosition& position, const std::string& name,
                           DatabaseEntry* entry, int32_t entityNumber)
{
    if (!entry)
        return;
    // A moving entity keeps the record it made (or took over) since the map was loaded; records
    // read from a file are matched by position, once.
    if (entityNumber >= 0 && static_cast<size_t>(entityNumber) < record.objectOfEntity.size())
        if (const int32_t known = record.objectOfEntity[static_cast<size_t>(entityNumber)]; known != -1)
        {
            // The index stays valid because records are appended here and never moved. Removing or
            // reordering storedObjects means updating objectOfEntity as well.
            StoredMapObject& object = record.storedObjects[static_cast<size_t>(known)];
            object.name = name;
            object.position = position;
            return;
        }
    int32_t index = -1;
    // Considers records no entity has claimed yet, within half a unit. Two entities on the same
    // spot therefore get a record each.
    for (size_t i = 0; i < record.storedObjects.size() && index == -1; ++i)
        if (record.storedObjects[i].entityNumber == -1 &&
            WorldPosition::isWithinSquare(record.storedObjects[i].position, position, 0.5f))
            index = static_cast<int32_t>(i);
    // A matched record takes the new name and keeps its position, entry and icon. From the next
    // call on, the claiming entity moves it through the branch above.
    if (index != -1)
        record.storedObjects[static_cast<size_t>(index)].name = name;
    else
    {
        StoredMapObject& object = record.storedObjects.emplace_back();
        object.position = position;
        object.name = name;
        object.entry = entry;
        const std::string texture = entry->getString("BlipTexture");
        if (!texture.empty())
            assignShader(texture, object.blipTexture, blipTextureKind);
        object.blipSize = entry->getFloat("BlipTextureSize", 0.0f);
        index = static_cast<int32_t>(record.storedObjects.size()) - 1;
    }
    if (entityNumber < 0)
        return;
    // Claims the record for the entity, in both directions: the number stops other entities from
    // matching it, and the table leads straight back to it.
    record.storedObjects[static_cast<size_t>(index)].entityNumber = entityNumber;
    if (static_cast<size_t>(entityNumber) >= record.objectOfEntity.size())
        record.objectOfEntity.resize(static_cast<size_t>(entityNumber) + 1, -1);
    record.objectOfEntity[static_cast<size_t>(entityNumber)] = index;
}
