// The world's answers about levels and places. Levels are asked by index and places by world
// position; coordinates past a level's edge are carried into the neighbouring level, and an
// index outside the level list gets a fixed answer, so callers may ask about any index. Also the
// world's time ratings and the per-level attributes read from the level's area.
#include "world/World.h"

#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/TimeSpan.h"
#include "core/Vector2.h"
#include "definitions/GameSettings.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Link kinds with gate objects of their own.
constexpr int32_t gateLinkKind = 1;
constexpr int32_t wormholeLinkKind = 3;
constexpr int32_t secretGateLinkKind = 4;

// Colours of the time tooltip: green for a time goal beaten, white otherwise, then back.
constexpr int32_t colorBeaten = 2;
constexpr int32_t colorNotBeaten = 1;
constexpr int32_t colorPop = 145;
// Times are shown in clock style with their seconds.
constexpr float clockTolerance = 0.05f;

// Gives a caret, the letter c and three digits: 2 becomes ^c002 and 145 becomes ^c145. With the
// terminator that is 6 characters, which fits the buffer.
std::string colorCode(int32_t color)
{
    char text[8];
    std::snprintf(text, sizeof text, "%c%c%03d", '^', 'c', color);
    return text;
}

// Carries (x, y) of a level of width x height units across at most one edge of it.
LevelCoordinates wrapCoordinates(const World& world, int32_t level, int32_t x, int32_t y, int32_t width,
                                 int32_t height)
{
    // Directions run clockwise from 0 at the north-west: 1 north, 2 north-east, 3 east, 4
    // south-east, 5 south, 6 south-west, 7 west. North is the side of large y.
    const bool west = x < 0;
    const bool east = x >= width;
    const bool south = y < 0;
    const bool north = y >= height;
    int32_t direction = -1;
    if (west)
        direction = north ? 0 : (south ? 6 : 7);
    else if (east)
        direction = north ? 2 : (south ? 4 : 3);
    else if (north)
        direction = 1;
    else if (south)
        direction = 5;
    if (direction == -1)
        return {level, x, y};
    // The shift is done in 64 bits so that it cannot overflow. In a 64 x 64 level (-3, 70) goes in
    // direction 0 and becomes (61, 6). Only one level is crossed: x = -70 becomes -6 and is still
    // outside.
    const int64_t shiftedX = west ? int64_t(x) + width : (east ? int64_t(x) - width : x);
    const int64_t shiftedY = south ? int64_t(y) + height : (north ? int64_t(y) - height : y);
    return {world.getNeighborLevel(level, direction), static_cast<int32_t>(shiftedX),
            static_cast<int32_t>(shiftedY)};
}
}

// ---------------------------------------------------------------------------------------------
// Coordinates

LevelCoordinates World::tileOfPosition(const WorldPosition& position)
{
    // The division is floored, not cut, so a position just left of the level is in tile -1 rather
    // than 0. Nothing is carried into a neighbour here; wrapTileCoordinates does that.
    const float tile = g_gameSettings ? g_gameSettings->tileWidth : 0.0f;
    if (!(tile > 0.0f))
        return {position.zone, 0, 0};
    return {position.zone, floorToInt(position.x / tile), floorToInt(position.y / tile)};
}

LevelBlockCell World::blockIndexOfPosition(const WorldPosition& position)
{
    const GameSettings* s = g_gameSettings;
    if (!s || !(s->blockWidth > 0.0f) || !(s->blockHeight > 0.0f))
        return {position.zone, 0};
    // The cell number is row times blocks across plus column, computed in 64 bits and clamped to
    // the 32-bit range. Neither part is checked against the level's size; blockCellOfPosition is
    // the variant that answers -1 outside it.
    const int64_t cell = int64_t(floorToInt(position.y / s->blockHeight)) * s->blocksAcross +
                         floorToInt(position.x / s->blockWidth);
    return {position.zone, static_cast<int32_t>(std::clamp<int64_t>(cell, INT32_MIN, INT32_MAX))};
}

int32_t World::blockCellOfPosition(const WorldPosition& position) const
{
    const GameSettings* s = g_gameSettings;
    if (!s || !(s->blockWidth > 0.0f) || !(s->blockHeight > 0.0f) || !getLevel(position.zone))
        return -1;
    // Column and row stay floating point until they have passed the range test, because converting
    // a huge value or NaN to an integer is undefined. The negated test rejects NaN as well.
    const float column = std::floor(position.x / s->blockWidth);
    const float row = std::floor(position.y / s->blockHeight);
    if (!(column >= 0.0f && column < static_cast<float>(s->blocksAcross) && row >= 0.0f &&
          row < static_cast<float>(s->blocksDown)))
        return -1;
    // Cells count row by row: with 8 blocks across, row 2 and column 3 give 19.
    return static_cast<int32_t>(row) * s->blocksAcross + static_cast<int32_t>(column);
}

LevelCoordinates World::wrapTileCoordinates(int32_t level, int32_t x, int32_t y) const
{
    // The level in the result can be one that does not exist, when there is no neighbour on that
    // side, so callers look it up again before using it.
    const GameSettings* s = g_gameSettings;
    return s ? wrapCoordinates(*this, level, x, y, s->levelTileWidth, s->levelTileHeight)
             : LevelCoordinates{level, x, y};
}

LevelCoordinates World::wrapGridCoordinates(int32_t level, int32_t x, int32_t y) const
{
    const GameSettings* s = g_gameSettings;
    return s ? wrapCoordinates(*this, level, x, y, s->levelGridWidth, s->levelGridHeight)
             : LevelCoordinates{level, x, y};
}

WorldPosition World::blockCenterPosition(int32_t cell, int32_t level)
{
    WorldPosition position;
    position.zone = level;
    const GameSettings* s = g_gameSettings;
    // This also protects the remainder and the division by blocksAcross below.
    if (!s || s->blocksAcross <= 0)
        return position;
    // The block size is built from tiles here, while blockCellOfPosition uses blockWidth and
    // blockHeight. The settings must agree for a centre to fall back into its own cell.
    const float blockWidth = static_cast<float>(s->blockTileWidth) * s->tileWidth;
    const float blockHeight = static_cast<float>(s->blockTileHeight) * s->tileWidth;
    // With 8 blocks across, cell 19 is column 3 and row 2, so its centre lies 3.5 block widths and
    // 2.5 block heights from the origin.
    position.x = (static_cast<float>(cell % s->blocksAcross) + 0.5f) * blockWidth;
    position.y = (static_cast<float>(cell / s->blocksAcross) + 0.5f) * blockHeight;
    position.wrapToZone();
    return position;
}

// ---------------------------------------------------------------------------------------------
// Places

bool World::isSolidAt(const WorldPosition& position) const
{
    // The unknown level is tested before the collision setting, so places outside the world stay
    // solid even when collision is turned off.
    if (!getLevel(position.zone))
        return true;
    const GameSettings* s = g_gameSettings;
    if (!s || !s->useCollision)
        return false;
    // Rounding instead of flooring means that a grid cell is centred on its multiple of the cell
    // size. With offset 0 and width 0.5, x = 0.7 gives 1.4 and so cell 1, which covers 0.25 to
    // 0.75.
    const LevelCoordinates cell =
        wrapGridCoordinates(position.zone, roundToInt((position.x - s->gridOffsetX) / s->gridWidth),
                            roundToInt((position.y - s->gridOffsetY) / s->gridHeight));
    Level* level = getLevel(cell.level);
    // A position carried past the world's edge finds no level and counts as solid.
    return !level || level->isSolidAtCell(cell.x, cell.y);
}

bool World::blocksSightAt(const WorldPosition& position) const
{
    // Unlike isSolidAt this does not look at useCollision, and with no settings loaded sight is
    // blocked.
    const GameSettings* s = g_gameSettings;
    if (!getLevel(position.zone) || !s)
        return true;
    const LevelCoordinates cell =
        wrapGridCoordinates(position.zone, roundToInt((position.x - s->gridOffsetX) / s->gridWidth),
                            roundToInt((position.y - s->gridOffsetY) / s->gridHeight));
    Level* level = getLevel(cell.level);
    return !level || level->blocksSightAtCell(cell.x, cell.y);
}

bool World::isSolidWithin(const WorldPosition& position, float radius) const
{
    const GameSettings* s = g_gameSettings;
    const float cellWidth = s ? s->gridWidth : 0.0f;
    // Without a usable cell width the rings cannot be measured, so only the position itself is
    // tested.
    if (!(cellWidth > 0.0f))
        return isSolidAt(position);
    // The number of whole cells that fit in the radius: 1.2 with cells of 0.5 gives 2 rings. A
    // radius below one cell gives 0 and tests just the centre; a negative one reports nothing
    // solid.
    const int32_t n = floorToInt(radius / cellWidth);
    if (n < 0)
        return false;
    // The corners of the outer ring only count when they lie within the radius.
    const bool corners = static_cast<float>(n) * cellWidth * 1.41421356f <= radius;
    // Rings are tested from the centre outwards, and the first solid cell ends the search.
    for (int32_t ring = 0; ring <= n; ++ring)
    {
        for (int32_t j = -ring; j <= ring; ++j)
        {
            for (int32_t i = -ring; i <= ring; ++i)
            {
                // Only the outline of the ring is tested, as the cells inside it belonged to the
                // smaller rings.
                if (std::max(std::abs(i), std::abs(j)) != ring)
                    continue;
                // For radius 1.2 and cells of 0.5 the corners of ring 2 are 1.41 away and are left
                // out. With a radius of 1.5 they count.
                if (ring == n && ring > 0 && std::abs(i) == n && std::abs(j) == n && !corners)
                    continue;
                // Each cell starts from a copy of the given position, so offsets do not add up,
                // and it is wrapped so that the test continues in the neighbouring level.
                WorldPosition cell = position;
                cell.x += static_cast<float>(i) * cellWidth;
                cell.y += static_cast<float>(j) * s->gridHeight;
                cell.wrapToZone();
                if (isSolidAt(cell))
                    return true;
            }
        }
    }
    return false;
}

bool World::isHouseBlockAt(const WorldPosition& position) const
{
    const LevelBlockCell block = blockIndexOfPosition(position);
    Level* level = getLevel(block.level);
    return level && level->isHouseCell(block.cell);
}

ResourceHandle World::getTileShader(int32_t level, int32_t tileX, int32_t tileY) const
{
    // A tile past the edge is read from the neighbour. If there is none, the default shader of the
    // area that was asked about fills in, so the ground continues beyond the world's edge.
    const LevelCoordinates tile = wrapTileCoordinates(level, tileX, tileY);
    if (Level* found = getLevel(tile.level))
        return found->getTileShader(tile.x, tile.y);
    const Level* asked = getLevel(level);
    return asked && asked->area ? asked->area->defaultShader : ResourceHandle();
}

// ---------------------------------------------------------------------------------------------
// Levels

int32_t World::getLevelMonsterLevel(int32_t level) const
{
    const Level* found = getLevel(level);
    // An unknown level answers 1, not 0.
    return found ? found->monsterLevel : 1;
}

float World::getLevelWeatherIntensityMult(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->area ? found->area->weatherIntensityMult : 0.0f;
}

MonsterType* World::pickMonsterTypeForLevel(int32_t level, int32_t& monsterLevel) const
{
    Level* found = getLevel(level);
    if (!found)
        return nullptr;
    // The caller's monster level is written whenever the level exists, before the type is picked.
    // For an unknown level it keeps its old value.
    monsterLevel = found->monsterLevel;
    return found->pickMonsterType();
}

DatabaseEntry* World::randomChestForLevel(int32_t level) const
{
    Level* found = getLevel(level);
    return found ? found->pickChest() : nullptr;
}

bool World::levelHasGate(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->hasGate;
}

WorldPosition World::getLevelGatePosition(int32_t level) const
{
    const Level* found = getLevel(level);
    return found ? found->gatePosition : WorldPosition();
}

int32_t World::rollMonstersForCell(int32_t level, int32_t cell, bool force, float multiplier) const
{
    const Level* found = getLevel(level);
    return found ? found->rollMonstersForCell(cell, force, multiplier) : 0;
}

int32_t World::rollChestsForCell(int32_t level, int32_t cell, float multiplier) const
{
    const Level* found = getLevel(level);
    return found ? found->rollChestsForCell(cell, multiplier) : 0;
}

bool World::isSpecialRoomCell(int32_t level, int32_t cell) const
{
    const Level* found = getLevel(level);
    return found && found->isSpecialRoomCell(cell);
}

bool World::isCellInUsedArea(int32_t level, int32_t column, int32_t row) const
{
    const Level* found = getLevel(level);
    return found && found->isCellInUsedArea(column, row);
}

bool World::isCellEmpty(int32_t level, int32_t column, int32_t row) const
{
    const Level* found = getLevel(level);
    // An unknown level counts as empty, while isCellInUsedArea and isCellReachable answer false
    // for it. Callers that look for a free cell need more than this test.
    return !found || found->isCellEmpty(column, row);
}

bool World::isCellReachable(int32_t level, int32_t column, int32_t row) const
{
    const Level* found = getLevel(level);
    return found && found->isCellReachable(column, row);
}

int32_t World::rollTrapsForBlock(int32_t level, float multiplier) const
{
    const Level* found = getLevel(level);
    return found && found->area ? found->area->rollTrapsPerBlock(multiplier) : 0;
}

int32_t World::rollObjectsForBlock(int32_t level, float multiplier) const
{
    const Level* found = getLevel(level);
    return found && found->area ? found->area->rollObjectsPerBlock(multiplier) : 0;
}

bool World::isLevelLoaded(int32_t level) const
{
    const Level* found = getLevel(level);
    // Loaded means that the map exists and is built; its graphics are not considered. A built map
    // that still waits for graphics is therefore loaded and loading at the same time.
    return found && found->getMap() && found->getMap()->built;
}

bool World::isLevelLoading(int32_t level) const
{
    const Level* found = getLevel(level);
    if (!found)
        return false;
    const LevelMap* map = found->getMap();
    // A map that does not need graphics is never loading on their account, only while the map
    // itself is pending.
    return found->mapPending || (map && map->needsGraphics && !map->graphicsLoaded);
}

void World::boostMonsterType(int32_t level, MonsterType* type, float multiplier, int32_t key) const
{
    Level* found = getLevel(level);
    // An unknown level or a null type is ignored without any sign to the caller.
    if (found && type)
        found->boostMonsterType(type, multiplier, key);
}

bool World::levelHasMonsterType(int32_t level, const MonsterType* type) const
{
    const Level* found = getLevel(level);
    return found && type && found->hasMonsterType(type);
}

std::string World::getLevelSoundFileName(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->area ? found->area->soundFileName : std::string();
}

bool World::isDungeonLevel(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->isDungeon;
}

int32_t World::getRootLevel(int32_t level) const
{
    Level* found = getLevel(level);
    // The level's own getRootLevel supplies the answer; -1 is returned only for an unknown index.
    return found ? found->getRootLevel()->index : -1;
}

Color World::getLevelSunColor(int32_t level, float hour) const
{
    const Level* found = getLevel(level);
    // The blend needs the settings as well as the level, so a missing one of either gives the
    // default colour.
    if (!found || !g_gameSettings)
        return Color{};
    return g_gameSettings->dayNightBlend(found->nightSunColor, found->daySunColor, hour);
}

float World::getLevelColorTransitionTime(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->area ? found->area->colorTransitionTime : 0.0f;
}

float World::getMonsterChance(int32_t level, int32_t rarity, bool night) const
{
    const Level* found = getLevel(level);
    return found && found->area ? found->area->getMonsterChance(rarity, night) : 0.0f;
}

std::string World::getLevelTreasureMapChestName(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->area ? found->area->treasureMapChestName : std::string();
}

bool World::areUniqueMonstersAllowed(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->area && found->area->uniqueMonstersAllowed;
}

std::string World::getLevelTextFile(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->area ? found->area->textFile : std::string();
}

WorldPosition World::randomPositionInLevel(int32_t level) const
{
    Level* found = getLevel(level);
    return found ? found->randomPosition() : WorldPosition();
}

WorldPosition World::randomPositionInBlock(int32_t level, int32_t column, int32_t row) const
{
    Level* found = getLevel(level);
    return found ? found->randomPositionInBlock(column, row) : WorldPosition();
}

int32_t World::getDownLevel(int32_t level) const
{
    const Level* found = getLevel(level);
    return found ? found->getDownLevel() : -1;
}

bool World::canLevelBePurged(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->area && found->area->canBePurged;
}

DatabaseEntry* World::randomQuestItemForLevel(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->area ? found->area->randomQuestItem() : nullptr;
}

int32_t World::findLevelByAreaEntry(const DatabaseEntry* areaEntry) const
{
    // Without this test a null entry would match the first area that has no entry.
    if (!areaEntry)
        return -1;
    // Several levels can share an area; the one earliest in the list is returned.
    for (const auto& level : levels)
        if (level->area && level->area->entry == areaEntry)
            return level->index;
    return -1;
}

namespace
{
std::string listEntry(const std::vector<std::string>& list, int32_t i)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. Positions outside
    // the list give an empty string.
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : std::string();
}
}

std::string World::getBeginningQuest(int32_t i) const
{
    return listEntry(beginningQuests, i);
}

std::string World::getBeginningQuestCovenant(int32_t i) const
{
    return listEntry(beginningQuestCovenants, i);
}

std::string World::getPlayerStatusEffect(int32_t i) const
{
    return listEntry(playerStatusEffects, i);
}

std::string World::getGateObjectName(int32_t linkKind, int32_t gateIndex, int32_t level, bool downward) const
{
    // Gates, secret gates and wormholes have one fixed object name each and ignore the level.
    // Other kinds, such as the lanes and dungeon links of kind 2, take the name from the level's
    // area, by gate index and direction.
    switch (linkKind)
    {
    case gateLinkKind: return "ObjectGate";
    case secretGateLinkKind: return "ObjectSecretGate";
    case wormholeLinkKind: return "ObjectWormhole";
    default: break;
    }
    const Level* found = getLevel(level);
    return found && found->area ? found->area->getGateName(gateIndex, downward) : std::string();
}

int32_t World::pickLevelForMonsterLevel(int32_t wanted, float fraction, bool excludeDungeons, int32_t fromLevel,
                                        int32_t maxJumps) const
{
    std::vector<int32_t> candidates;
    std::vector<int32_t> exact;
    for (const auto& level : levels)
    {
        const AreaDefinition* area = level->area;
        // Levels without an area, without monsters or marked secret are never picked. The negated
        // comparison also drops a NaN chance.
        if (!area || !(area->monsterChancePerBlock > 0.0f) || area->secretLevel)
            continue;
        if (excludeDungeons && level->isDungeon)
            continue;
        // The area's offsets span the accepted range: level 10 with offsets -2 and 3 accepts 8 to
        // 13. The 64-bit sum keeps extreme offsets from overflowing.
        const int64_t lowest = int64_t(level->monsterLevel) + area->minMonsterLevelOffset;
        const int64_t highest = int64_t(level->monsterLevel) + area->maxMonsterLevelOffset;
        if (wanted < lowest || wanted > highest)
            continue;
        // The limit applies only with a positive maxJumps and a non-negative start level;
        // otherwise distance does not matter.
        if (maxJumps > 0 && fromLevel >= 0 && jumpDistance(fromLevel, level->index) > maxJumps)
            continue;
        candidates.push_back(level->index);
        if (level->monsterLevel == wanted)
            exact.push_back(level->index);
    }
    // Levels that match the wanted level exactly push out those that merely have it in range. The
    // wider list is used only when there is no exact match.
    const std::vector<int32_t>& list = exact.empty() ? candidates : exact;
    if (list.empty())
        return -1;
    const int32_t count = static_cast<int32_t>(list.size());
    // The fraction chooses the place in the list, so no draw is made here. Of 5 levels, 0.5 gives
    // 2.5 and so index 2; 1.0 gives 5, which the clamp brings down to 4.
    const int32_t k = std::clamp(floorToInt(static_cast<float>(count) * fraction), 0, count - 1);
    return list[static_cast<size_t>(k)];
}

// ---------------------------------------------------------------------------------------------
// Time ratings and level attributes

bool World::isGreatTime(const TimeSpan& time) const
{
    // The goal must be beaten: a time equal to it does not count. The same holds for isGoodTime.
    return time.totalSeconds() < static_cast<float>(greatTimeInSeconds);
}

bool World::isGoodTime(const TimeSpan& time) const
{
    return time.totalSeconds() < static_cast<float>(goodTimeInSeconds);
}

float World::timeScoreMultiplier(const TimeSpan& time) const
{
    // The great goal is tested first because a time that beats it normally beats the good one too.
    // With goals of 300 and 600 seconds, 299 earns the great multiplier, 300 the good one and 600
    // gives 1.
    if (isGreatTime(time))
        return greatTimeScoreMult;
    if (isGoodTime(time))
        return goodTimeScoreMult;
    return 1.0f;
}

std::string World::formatTimeTooltip(const TimeSpan& time) const
{
    // The goals go through TimeSpan so that they are formatted exactly like the current time above
    // them.
    TimeSpan great;
    great.setSeconds(static_cast<float>(greatTimeInSeconds));
    TimeSpan good;
    good.setSeconds(static_cast<float>(goodTimeInSeconds));
    std::string text = makeLocKey("CurrentTime", "%s", time.format(true, clockTolerance, 0.0f).c_str());
    text += "\n\n";
    // Each line tests its own goal, so a great time normally turns both lines green. The pop code
    // after each line ends its colour before the next text.
    text += colorCode(isGreatTime(time) ? colorBeaten : colorNotBeaten);
    text += makeLocKey("GreatTime", "%s", great.format(true, clockTolerance, 0.0f).c_str());
    text += colorCode(colorPop);
    text += "\n";
    text += colorCode(isGoodTime(time) ? colorBeaten : colorNotBeaten);
    text += makeLocKey("GoodTime", "%s", good.format(true, clockTolerance, 0.0f).c_str());
    text += colorCode(colorPop);
    return text;
}

bool World::areTrapsAllowed(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->area && found->area->trapsAllowed;
}

ResourceHandle World::getLevelMapShader(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->area ? found->area->defaultMapShader : ResourceHandle();
}

std::string World::getLevelMusicName(int32_t level) const
{
    const Level* found = getLevel(level);
    // An area without music of its own falls through to the world's music, and so does an unknown
    // level.
    if (found && found->area && !found->area->musicName.empty())
        return found->area->musicName;
    return musicName;
}
