/*
 * Holds the map's state: one record per explored level, a bounded log of changes to them, and what
 * the player is looking at (level offset, galaxy flag, zooms). Start-up goes through
 * registerCommands(), which binds the variables, finds the widgets, sets the side of the images
 * and registers console commands that act on g_worldMap. Records are made on demand by
 * getExploredLevel(). Whatever alters or drops images must report it to the change log, because
 * pictures painted from them are refreshed from that log alone. checkWorldIdentity() empties
 * everything when the generated world is another one.
 */
#include "ui/widgets/WorldMap.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "net/ClientSystem.h"
#include "tools/EditorServices.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIScrollBar.h"
#include "world/World.h"

#include <algorithm>

WorldMap* g_worldMap = nullptr;

namespace
{
// The player's action code while it chooses a teleport destination.
constexpr int32_t teleportChoiceAction = 14;

// The order is that of the scrollBars array: findWidgets() pairs the two by index.
constexpr const char* scrollBarPaths[] = {
    "WorldMap::VerticalScrollBarLevel",
    "WorldMap::HorizontalScrollBarLevel",
    "WorldMap::VerticalScrollBarArea",
    "WorldMap::HorizontalScrollBarArea",
};

struct MapCommand
{
    const char* name;
    const char* help;
    void (*run)(WorldMap& map);
};
}

// ---------------------------------------------------------------------------------------------
// ExploredLevel

ExploredLevel::ExploredLevel(const std::vector<uint8_t>& unexplored) : image(unexplored) {}

ExploredLevel::~ExploredLevel()
{
    // At shutdown the graphics system may be gone before the map; then there is nothing left to
    // release the name from.
    if (texture != -1 && g_graphicsSystem)
        g_graphicsSystem->releaseTextureName(texture);
}

void ExploredLevel::setLinkGatePosition(int32_t index, const WorldPosition& position)
{
    // An index outside the list is ignored; the list does not grow here.
    if (index >= 0 && index < linkGateCount())
        linkGatePositions[static_cast<size_t>(index)] = position;
}

WorldPosition ExploredLevel::getLinkGatePosition(int32_t index) const
{
    WorldPosition position;
    if (index >= 0 && index < linkGateCount())
        position = linkGatePositions[static_cast<size_t>(index)];
    // Set on the result for every index, so a stored position that lacks the flag still comes back
    // wrapping. An unknown index gives a default position.
    position.wraps = true;
    return position;
}

// ---------------------------------------------------------------------------------------------
// WorldMap

WorldMap::WorldMap()
{
    g_worldMapServices = this;
    // This also leaves the change count at 1, so a reader that starts from 0 is told to take
    // everything as changed.
    clear();
}

WorldMap::~WorldMap()
{
    // Another map may have registered itself since; its registration must stay.
    if (g_worldMapServices == this)
        g_worldMapServices = nullptr;
}

void WorldMap::registerVariables()
{
    if (!g_userVarSystem)
        return;
    drawWorldMap = UserVarRef(g_userVarSystem->findOrCreate("drawWorldMap", "0", true));
    showZoneNames = UserVarRef(g_userVarSystem->findOrCreate("wm_showZoneNames", "1", true));
    showStoredNames = UserVarRef(g_userVarSystem->findOrCreate("wm_showStoredNames", "1", true));
}

void WorldMap::registerCommands()
{
    // Variables, widgets and the map side are set up first, so they are ready even without a
    // command system.
    registerVariables();
    findWidgets();
    if (g_gameSettings)
    {
        // The map is square, LevelTileWidth a side: the rows of a taller level beyond it are not
        // mapped.
        if (g_gameSettings->levelTileHeight > g_gameSettings->levelTileWidth)
            logPrint(LogWarning, "LevelTileHeight %d is above LevelTileWidth %d: the sector map shows %d rows\n",
                     g_gameSettings->levelTileHeight, g_gameSettings->levelTileWidth, g_gameSettings->levelTileWidth);
        setMapSide(g_gameSettings->levelTileWidth);
    }
    if (!g_commandSystem)
        return;
    static constexpr MapCommand commands[] = {
        {"clearMap", "Clears the current map", [](WorldMap& map) { map.clearShownLevel(); }},
        {"showMapAbove", "Shows the map above the current show level", [](WorldMap& map) { map.showMapAbove(); }},
        {"showMapBelow", "Shows the map below the current show level", [](WorldMap& map) { map.showMapBelow(); }},
        {"showGalaxyMap", "Shows the galaxy map", [](WorldMap& map) { map.galaxy = true; }},
        {"hideGalaxyMap", "Hides the galaxy map", [](WorldMap& map) { map.galaxy = false; }},
        {"ZoomInMap", "Zooms the map in", [](WorldMap& map) { map.zoomIn(); }},
        {"ZoomOutMap", "Zooms the map out", [](WorldMap& map) { map.zoomOut(); }},
    };
    // The registry outlives the map at shutdown: a line run after it is gone does nothing.
    for (const MapCommand& command : commands)
        g_commandSystem->registerCommand(
            [run = command.run](const CommandArguments&) {
                // The map is looked up on each run instead of being captured, so the command never
                // holds a pointer to a destroyed one.
                if (g_worldMap)
                    run(*g_worldMap);
            },
            "", command.name, "", command.help);
}

void WorldMap::setMapSide(int32_t side)
{
    if (side <= 0 || side == mapSide)
        return;
    // The images are side x side: a record of the old side cannot be kept.
    explored.clear();
    // Emptied so that it is built again at the new side when next needed.
    unexploredTemplate.clear();
    mapSide = side;
    forgetChanges();
}

void WorldMap::findWidgets()
{
    verticalRange = 0;
    horizontalRange = 0;
    // Reloading the menus replaces the widgets, so all pointers are fetched again. A missing bar,
    // or a widget of another type, becomes null.
    menu = g_uiSystem ? g_uiSystem->findMenu("WorldMap") : nullptr;
    for (size_t i = 0; i < scrollBars.size(); ++i)
        scrollBars[i] = g_uiSystem ? dynamic_cast<UIScrollBar*>(g_uiSystem->findWidgetByPath(scrollBarPaths[i]))
                                   : nullptr;
}

bool WorldMap::isShown() const
{
    return drawWorldMap.isReady(false) && drawWorldMap.getBool();
}

int32_t WorldMap::getViewLevel() const
{
    // The level editor shows its own level: the map has no view level then.
    if (!g_gameClient || !g_gameClient->gameRunning || !g_clientSystem || !g_clientSystem->localPlayer ||
        (g_levelEditorServices && g_levelEditorServices->isActive()))
        return -1;
    return g_clientSystem->localPlayer->getPosition().zone;
}

int32_t WorldMap::getShownLevel() const
{
    // For example, view level 3 with offset -1 shows level 2. Without a view level and with offset
    // 0 the result is -1, which isLevelKnown() rejects.
    return getViewLevel() + levelOffset;
}

bool WorldMap::isLevelKnown(int32_t level) const
{
    // The list is indexed by level and has null gaps for levels never explored.
    return level >= 0 && level < exploredLevelCount() && explored[static_cast<size_t>(level)];
}

ExploredLevel* WorldMap::getExploredLevel(int32_t level, bool create)
{
    if (level < 0)
        return nullptr;
    if (level < exploredLevelCount() && explored[static_cast<size_t>(level)])
        return explored[static_cast<size_t>(level)].get();
    if (!create)
        return nullptr;
    // Asking for level 5 with two entries grows the list to six and leaves 2 to 4 null. Records
    // are held by pointer, so those handed out earlier stay valid.
    if (level >= exploredLevelCount())
        explored.resize(static_cast<size_t>(level) + 1);
    explored[static_cast<size_t>(level)] = std::make_unique<ExploredLevel>(getUnexploredTemplate());
    // The level outside the disc is no longer unexplored but out of the level.
    noteLevelChanged(level);
    return explored[static_cast<size_t>(level)].get();
}

// Each call that finds a record logs the whole level as changed, even if the caller only reads.
// Null when there is no record or its image is empty.
uint8_t* WorldMap::getLevelImage(int32_t level, bool create)
{
    ExploredLevel* record = getExploredLevel(level, create);
    // The caller may write through the pointer.
    if (record)
        noteLevelChanged(level);
    return record && !record->image.empty() ? record->image.data() : nullptr;
}

void WorldMap::noteTileChanged(int32_t level, int32_t column, int32_t row)
{
    // A full log is dropped as a whole and the new change becomes its first entry. Readers that
    // were behind then repaint everything.
    if (changeLog.size() >= maxListedChanges)
        forgetChanges();
    changeLog.push_back({level, column, row});
}

void WorldMap::noteLevelChanged(int32_t level)
{
    noteTileChanged(level, -1, -1);
}

void WorldMap::forgetChanges()
{
    // One more than before, so that a reader that had caught up learns it too.
    forgottenChanges += changeLog.size() + 1;
    changeLog.clear();
}

bool WorldMap::getExplorationChangesSince(uint64_t count, const ExploredTileChange*& first, size_t& number) const
{
    first = nullptr;
    number = 0;
    if (count < forgottenChanges || count > getExplorationChangeCount())
        return false;
    // With 100 forgotten and 5 listed, a reader at 103 starts at entry 3 and gets two changes; at
    // 105 it gets none, and still true. The pointer leads into the log itself, so it holds only
    // until the next change is noted.
    const size_t start = static_cast<size_t>(count - forgottenChanges);
    first = changeLog.data() + start;
    number = changeLog.size() - start;
    return true;
}

bool WorldMap::isTeleportChoice() const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    return player && player->getActionCode() == teleportChoiceAction;
}

bool WorldMap::isGalaxyView() const
{
    // Choosing a teleport destination forces the galaxy view without touching the flag, so the
    // earlier view returns afterwards.
    return galaxy || isTeleportChoice();
}

void WorldMap::zoomIn()
{
    float& zoom = isGalaxyView() ? galaxyZoom : sectorZoom;
    // A smaller value is nearer. Both views stop at 0.5.
    zoom = std::max(zoom - 0.1f, 0.5f);
}

void WorldMap::zoomOut()
{
    const bool inGalaxy = isGalaxyView();
    float& zoom = inGalaxy ? galaxyZoom : sectorZoom;
    // The sector view stops at 1.0, the galaxy view at 3.0. From the starting 0.8 the sector view
    // therefore has two steps outwards.
    zoom = std::min(zoom + 0.1f, inGalaxy ? 3.0f : 1.0f);
}

void WorldMap::showMapAbove()
{
    const int32_t view = getViewLevel();
    levelOffset -= 1;
    // Above means a lower level number. With view level 2 and offset -2, another step would give
    // -1, so the offset goes back to -2 and level 0 stays shown.
    if (view + levelOffset < 0)
        levelOffset = -view;
}

void WorldMap::showMapBelow()
{
    const int32_t view = getViewLevel();
    levelOffset += 1;
    // The limit is the end of the explored list, not the depth of the world: with view level 2 and
    // four entries, offset 2 would show level 4 and is set back to 1. The unsigned comparison
    // sends a negative sum to the same limit.
    if (static_cast<uint32_t>(view + levelOffset) >= static_cast<uint32_t>(exploredLevelCount()))
        levelOffset = exploredLevelCount() - view - 1;
}

// Forgets the world but keeps what belongs to the program's setup: the map side, the unexplored
// template, the variables and the widgets.
void WorldMap::clear()
{
    worldSizeId = -1;
    firstSeed = 0;
    secondSeed = 0;
    explored.clear();
    forgetChanges();
    blipTextures.clear();
    galaxyZoom = 1.0f;
    sectorZoom = 0.8f;
    hoveredIcon = -1;
    // No real tile matches this, so the next exploration step takes the view's tile as newly
    // entered.
    lastExploredCell = {-1, -1, -1};
    verticalRange = 0;
    horizontalRange = 0;
    levelOffset = 0;
    galaxy = false;
    recentre = true;
}

void WorldMap::checkWorldIdentity()
{
    // Until a world is generated its identity means nothing, and the map is left alone.
    if (!g_world || !g_world->isGenerated())
        return;
    // The client's World holds the size id the server sent (what Game::getWorldSizeId answers).
    const int32_t sizeId = g_world->getWorldSizeId();
    const uint32_t seed = g_world->getSeed();
    const uint32_t second = g_world->getSecondSeed();
    // A difference in any one of the three values makes it another world. The new identity is
    // stored after this, because clear() resets those fields too.
    if (sizeId != worldSizeId || seed != firstSeed || second != secondSeed)
        clear();
    worldSizeId = sizeId;
    firstSeed = seed;
    secondSeed = second;
}
