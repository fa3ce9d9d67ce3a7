/*
 * Handles the parts of a Level that outlive its map and the counting that makes and drops that
 * map. Adding a watcher creates the map and marks it pending, build lays it out and then loads
 * graphics, and removing the last watcher tears it down. Area graphics are taken and given back in
 * pairs, with graphicsLoaded recording which side of the pair the map is on. The editor entry
 * points bypass the area file by planting a map already marked as built. The remaining methods
 * keep links, neighbours, borders, the capped monster level and the display name.
 */
#include "world/Level.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/NameGenerator.h"
#include "core/NumericUtil.h"
#include "core/ResourceSystem.h"
#include "definitions/BackgroundElement.h"
#include "definitions/GameSettings.h"
#include "world/AreaDefinition.h"
#include "world/AreaResource.h"
#include "world/LevelDirections.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cstddef>

namespace
{
// A negative count cast straight to size_t would become an enormous size, so it ends as 0 and the
// grids stay empty.
size_t nonNegative(int64_t count)
{
    return count > 0 ? static_cast<size_t>(count) : 0;
}
}

LevelMap::LevelMap() = default;
LevelMap::~LevelMap() = default;

Level::Level()
{
    // The three arrays have no initialisers in the class, so they hold indeterminate values until
    // filled here.
    neighbors.fill(-1);
    borderKinds.fill(borderClosed);
    borderOpenings.fill(-1);
}

Level::~Level()
{
    // Forcing the count to 1 makes the single removeWatcher(-1) reach 0 and take the graphics
    // release path, however many views remained. It lowers watcherCount by one only, so with 3
    // watchers the map survives with 2 and the check below destroys it.
    if (map && map->graphicsLoaded)
    {
        map->graphicsWatcherCount = 1;
        removeWatcher(-1);
    }
    if (map)
        destroyMap();
}

// ---------------------------------------------------------------------------------------------
// Watchers and the map's life

void Level::createMap()
{
    map = std::make_unique<LevelMap>();
    const GameSettings* settings = g_gameSettings;
    // Widened to 64 bits before multiplying, so two large 32-bit sizes cannot overflow.
    const size_t gridCells =
        settings ? nonNegative(static_cast<int64_t>(settings->levelGridWidth) * settings->levelGridHeight) : 0;
    const size_t blockCount = settings ? nonNegative(settings->blockCount) : 0;
    map->collision.assign(gridCells, false);
    map->sight.assign(gridCells, false);
    map->collisionBuilt.assign(blockCount, false);
}

void Level::destroyMap()
{
    // Needs an existing map. The world hears of the release while the map is still there; false
    // stands for the whole map, true in removeWatcher for its graphics alone.
    if (g_world)
        g_world->notifyLevelReleased(index, false);
    mapPending = false;
    // Graphics still held (a level only ever watched by entities loads them too) are given back,
    // so the area's count of users stays matched.
    if (map->graphicsLoaded)
        releaseGraphics();
    // Must come after releaseGraphics, which finds the area through this handle to undo its
    // acquire.
    map->areaResource.release();
    map.reset();
}

void Level::addWatcher(int32_t watcherId)
{
    if (!map)
        createMap();
    ++map->watcherCount;
    // Later watchers find the handle set or the map built and request nothing again. An editor map
    // counts as built from the start, so it never asks for the file here.
    if (!map->areaResource.isSet() && !map->built)
    {
        if (area && g_resourceSystem)
            g_resourceSystem->request(area->areaFileName, map->areaResource);
        // Set even when no file could be requested, so that build still runs the layout.
        mapPending = true;
    }
    // A view counts in both totals, so removeWatcher must be given an id of the same sign as the
    // one added.
    if (watcherId < 0)
    {
        ++map->graphicsWatcherCount;
        map->needsGraphics = true;
    }
}

void Level::removeWatcher(int32_t watcherId)
{
    if (!map)
        return;
    --map->watcherCount;
    if (watcherId < 0)
    {
        --map->graphicsWatcherCount;
        // Entities may keep watching after the last view leaves: the layout stays and only the
        // graphics go. Clearing needsGraphics keeps needsBuild from asking for them again until
        // another view arrives.
        if (map->graphicsLoaded && map->graphicsWatcherCount < 1)
        {
            releaseGraphics();
            map->needsGraphics = false;
            if (g_world)
                g_world->notifyLevelReleased(index, true);
        }
    }
    // Runs after the graphics branch, so destroyMap sees graphicsLoaded already false and does not
    // release a second time.
    if (map->watcherCount <= 0)
        destroyMap();
}

bool Level::needsBuild() const
{
    return mapPending || (map && map->needsGraphics && !map->graphicsLoaded);
}

void Level::build()
{
    if (mapPending && map)
    {
        // The resource manager's wait lends the graphics context to the loader meanwhile.
        if (map->areaResource.isSet() && g_resourceSystem)
            g_resourceSystem->getResource(map->areaResource);
        buildLayout();
    }
    if (!map)
        return;
    // Graphics wait for a finished layout; a map whose layout did not get built is left without
    // them.
    if (map->built && map->needsGraphics && !map->graphicsLoaded)
        loadGraphics();
    if (g_world)
        g_world->notifyLevelBuilt(*this, map->needsGraphics);
}

// Answers whether there is anything left to wait for, so no map, no requested file or no resource
// system all count as loaded.
bool Level::isAreaResourceLoaded() const
{
    if (!map || !map->areaResource.isSet() || !g_resourceSystem)
        return true;
    return g_resourceSystem->isLoaded(map->areaResource.index());
}

// The editor's area takes precedence over the file. The result is also null when the handle's
// resource is not an AreaResource.
AreaResource* Level::getAreaResource() const
{
    if (!map)
        return nullptr;
    if (map->fixedArea)
        return map->fixedArea;
    if (!map->areaResource.isSet() || !g_resourceSystem)
        return nullptr;
    return dynamic_cast<AreaResource*>(g_resourceSystem->getResource(map->areaResource));
}

// Does not check graphicsLoaded itself; a second call without releaseGraphics between would
// acquire the area twice. Only the area file's resource is acquired, not the editor's fixedArea.
void Level::loadGraphics()
{
    if (!map)
        return;
    if (map->areaResource.isSet() && g_resourceSystem)
        if (auto* resource = dynamic_cast<AreaResource*>(g_resourceSystem->getResource(map->areaResource)))
            resource->acquire();
    buildBackgrounds();
    map->graphicsLoaded = true;
}

void Level::releaseGraphics()
{
    if (!map)
        return;
    if (map->areaResource.isSet() && g_resourceSystem)
        if (auto* resource = dynamic_cast<AreaResource*>(g_resourceSystem->getResource(map->areaResource)))
            resource->release();
    releaseBackgrounds();
    map->graphicsLoaded = false;
}

void Level::showAreaBlock(AreaResource* shownArea, int32_t block)
{
    // The flags leave build nothing to load, and the counts of 1 let a single removeWatcher(-1)
    // take the map down again.
    if (!map)
    {
        createMap();
        map->built = true;
        map->graphicsLoaded = true;
        map->needsGraphics = true;
        map->watcherCount = 1;
        map->graphicsWatcherCount = 1;
    }
    // Blends made from another area or block would show its ground.
    if (map->fixedArea != shownArea || map->fixedBlock != block)
        map->tileBlends.clear();
    map->fixedArea = shownArea;
    map->fixedBlock = block;
    map->showsFixedLayout = false;
}

void Level::showArea(AreaResource* shownArea)
{
    // The whole area is laid out again, so only another area makes the blends stale.
    const bool sameArea = map && map->fixedArea == shownArea;
    std::vector<TileBlend> kept;
    // showAreaBlock clears the blends when the block index changes, for example from 2 to -1, so
    // they are moved out during the call and back afterwards.
    if (sameArea)
        kept.swap(map->tileBlends);
    showAreaBlock(shownArea, -1);
    if (sameArea)
        map->tileBlends.swap(kept);
    // Set after showAreaBlock, which resets it, and before the layout is built.
    map->showsFixedLayout = true;
    buildLayout();
}

// ---------------------------------------------------------------------------------------------
// Links and neighbours

void Level::addLink(const WorldPosition& position, int32_t target, int32_t reciprocalIndex, bool isDownLink,
                    int32_t kind)
{
    links.push_back({position, target, reciprocalIndex, isDownLink, kind});
}

// The pointer goes into the links vector, so a later addLink may invalidate it; keep the index
// instead.
const LevelLink* Level::getLink(int32_t linkIndex) const
{
    return linkIndex >= 0 && linkIndex < getLinkCount() ? &links[static_cast<size_t>(linkIndex)] : nullptr;
}

bool Level::hasLinkTo(int32_t levelIndex) const
{
    return std::any_of(links.begin(), links.end(), [levelIndex](const LevelLink& link) {
        return link.target == levelIndex;
    });
}

int32_t Level::getDownLevel() const
{
    for (const LevelLink& link : links)
        if (link.isDownLink)
            return link.target;
    return -1;
}

// Writes this level's side only; the other level's entry is left as it is. Null clears the slot.
void Level::setNeighbor(int32_t direction, const Level* level)
{
    if (direction >= 0 && direction < 8)
        neighbors[static_cast<size_t>(direction)] = level ? level->index : -1;
}

int32_t Level::getNeighbor(int32_t direction) const
{
    return direction >= 0 && direction < 8 ? neighbors[static_cast<size_t>(direction)] : -1;
}

// Tries each pair of steps: first to a neighbour, then from there in a direction that maps to a
// side. If the two combine into one direction whose slot here is still empty, the level reached is
// joined to this one.
bool Level::linkDiagonalNeighbors(World& world)
{
    bool joined = false;
    for (int32_t first = 0; first < 8; ++first)
    {
        for (int32_t second = 0; second < 8; ++second)
        {
            const int32_t side = LevelDirections::toSide(second);
            const int32_t combined = LevelDirections::combine(first, second);
            if (side == LevelDirections::noSide || combined == LevelDirections::none ||
                neighbors[static_cast<size_t>(combined)] != -1)
                continue;
            const Level* across = world.getLevel(neighbors[static_cast<size_t>(first)]);
            Level* target = across ? world.getLevel(across->neighbors[static_cast<size_t>(second)]) : nullptr;
            if (!target)
                continue;
            // The join takes the border kind that the level in between has on its side towards the
            // target.
            world.connectLevels(this, target, across->borderKinds[static_cast<size_t>(side)]);
            // A join is counted once it took, so a caller repeating passes until nothing changes
            // always comes to an end.
            if (neighbors[static_cast<size_t>(combined)] != -1)
                joined = true;
        }
    }
    return joined;
}

// Returns the level itself when it has no parent. The parent chain must not form a loop, or this
// would not end.
Level* Level::getRootLevel()
{
    Level* level = this;
    while (level->parent)
        level = level->parent;
    return level;
}

int32_t Level::getBorderKind(int32_t side) const
{
    return side >= 0 && side < 4 ? borderKinds[static_cast<size_t>(side)] : borderClosed;
}

void Level::setBorderKind(int32_t side, int32_t kind)
{
    if (side >= 0 && side < 4)
        borderKinds[static_cast<size_t>(side)] = kind;
}

int32_t Level::getBorderOpening(int32_t side) const
{
    return side >= 0 && side < 4 ? borderOpenings[static_cast<size_t>(side)] : -1;
}

void Level::setBorderOpening(int32_t side, int32_t position)
{
    if (side >= 0 && side < 4)
        borderOpenings[static_cast<size_t>(side)] = position;
}

// ---------------------------------------------------------------------------------------------
// Monster level and name

void Level::setMonsterLevelExact(int32_t level)
{
    // The floor of 1 comes first, then the cap. With a cap of 50, level 60 becomes 50; a cap of 0
    // or less means no limit and leaves 60. The difficulty is checked because it indexes the cap
    // array.
    monsterLevel = std::max(level, 1);
    const int32_t difficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    if (!g_gameSettings || difficulty < 0 || difficulty >= WorldDifficultyLevel::Count)
        return;
    const int32_t cap = g_gameSettings->difficultyMonsterLevelEnd[static_cast<size_t>(difficulty)];
    if (cap > 0 && cap < monsterLevel)
        monsterLevel = cap;
}

void Level::setMonsterLevel(float level)
{
    // Halves round up: 7.4 gives 7 and 7.5 gives 8. This runs before the draw because the
    // candidates are collected for the capped level.
    setMonsterLevelExact(floorToInt(level + 0.5f));
    if (monsterTypesChosen)
        return;
    // The level's own monster types are drawn once, from the candidates of its first level.
    if (area)
    {
        area->collectMonsterTypes(monsterLevel, candidateMonsterTypes);
        // A draw that yields null is skipped, so the level can end with fewer types than the area
        // asks for.
        for (int32_t i = 0; i < area->numMonsterTypesToUse; ++i)
            if (MonsterType* type = drawCandidateMonsterType())
                addMonsterType(type);
    }
    // Also set when there is no area, so an area assigned later does not trigger the draw.
    monsterTypesChosen = true;
}

std::string Level::getDisplayName()
{
    if (!name.empty())
        return name;
    if (!area)
        return std::string();
    if (star)
    {
        // Kept in starName rather than name. If the archetype is not found it stays empty, and the
        // next call tries again.
        if (starName.empty() && g_database && g_nameGenerator)
        {
            const DatabaseEntry* archetype = g_database->findEntry(star->getString("Archetype"));
            if (archetype)
                starName = g_nameGenerator->generateName(archetype->getString("RandomNameFile"),
                                                         static_cast<uint32_t>(seed));
        }
        return starName;
    }
    std::string generated = area->randomName(static_cast<uint32_t>(seed));
    if (depth > 0 && !generated.empty())
        generated = makeLocKey("DungeonLevelName", "%s %d", generated.c_str(), depth);
    // From now on the first check returns this text, so later changes to depth, seed or area do
    // not alter it. An empty result is generated anew on the next call.
    name = generated;
    return name;
}
