// The sector view's icons, rebuilt every frame: the local player, the client's entities, the
// covenants' locations, the gates of every kind, the level connections, the town's NPC areas, the
// other players, the stored objects and the way points.
#include "ui/widgets/WorldMap.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/ShaderSystem.h"
#include "model/CovenantBase.h"
#include "model/KnownGateTable.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

namespace
{
// Palette entries (ColorType) of the icons.
constexpr int32_t iconsPaletteWhite = 0;
constexpr int32_t iconsPalettePlayer = 2;
constexpr int32_t paletteNpcArea = 3;
constexpr int32_t paletteConnection = 7;
constexpr int32_t paletteGate = 8;
// The NPC types of the town's vendors (their areas take the gate colour), and the type of plain
// townsfolk, which have no area on the map.
constexpr int32_t firstVendorNpcType = 6;
constexpr int32_t lastVendorNpcType = 9;
constexpr int32_t plainNpcType = 13;
constexpr int32_t iconsBlipTextureKind = 6;

// Only red, green and blue are taken; the alpha is dropped, as drawIcon draws icons at full
// opacity anyway.
Vector3 iconsPaletteColor(int32_t index)
{
    const Color color = ColorSystem::getColor(index);
    return {color.r, color.g, color.b};
}

// Common start of the icons built here. The texture is left unset, so drawIcon falls back to the
// picture of the kind unless the caller fills it in. The index is what a click acts on, and -1
// means there is nothing to act on.
MapBlip iconsMakeBlip(const WorldPosition& position, int32_t kind, int32_t palette, float size, std::string text,
                 int32_t index)
{
    MapBlip blip;
    blip.position = position;
    // Set whatever flag the source position carried, so that all icon positions are treated alike.
    blip.position.wraps = true;
    blip.kind = kind;
    blip.color = iconsPaletteColor(palette);
    blip.size = size;
    blip.text = std::move(text);
    blip.index = index;
    return blip;
}

// Null counts as not alive, which isEntityOnMap relies on for owners that have no shared entity.
bool isAlive(const EntityBase* entity)
{
    return entity && !entity->isDead();
}
}

bool WorldMap::isGameSettingSet(const char* key)
{
    // Missing settings, an empty text and a text that converts to zero all count as not set: ""
    // and "0" give false, "1" gives true.
    return g_gameSettings && g_gameSettings->getSettingText(key) != "" && toInt(g_gameSettings->getSettingText(key)) != 0;
}

// Looks an entry's texture up once and keeps the result under the entry's address. An entry that
// names no texture is remembered too, as an unset handle, so callers must test isSet before using
// the result.
const ResourceHandle& entryBlipTexture(EntryIconCache& cache, const DatabaseEntry* entry)
{
    // The function returns a reference, so the null case needs an object that outlives the call.
    static const ResourceHandle none;
    if (!entry)
        return none;
    // The empty handle goes into the cache first and is then filled in place; later calls find the
    // entry present and skip the lookup by name.
    auto [at, added] = cache.try_emplace(entry);
    if (added)
    {
        const std::string name = entry->getString("BlipTexture");
        if (!name.empty())
            assignShader(name, at->second, iconsBlipTextureKind);
    }
    return at->second;
}

std::string wayPointBlipText(const std::string& name, int32_t number)
{
    // A named way point keeps its name uncoloured. An unnamed one gets the generic title between
    // colour codes; the colour is padded to three digits, so 7 becomes ^c007, the same width as
    // the closing ^c145.
    std::string text = name.empty() ? formatString("^c%03d$$WayPointName$$^c145\n",
                                                   g_uiSystem ? g_uiSystem->getWayPointColor(number) : 0)
                                    : name + "\n";
    text += "$$WayPointDesc$$";
    return text;
}

const ResourceHandle& WorldMap::blipTextureOf(const DatabaseEntry* entry) const
{
    return entryBlipTexture(blipTextures, entry);
}

// A link touching a dungeon at either end is a stair, and the level numbers give its direction:
// from 5 to 8 leads down, from 5 to 3 leads up. Other links are star lanes or wormholes, the two
// kinds that handleButton follows on a click.
int32_t WorldMap::linkGateKind(const Level& level, const LevelLink& link)
{
    const bool dungeon = g_world && (g_world->isDungeonLevel(level.index) || g_world->isDungeonLevel(link.target));
    if (dungeon)
        return link.target > level.index ? MapBlipStairsDown : MapBlipStairsUp;
    return link.kind == 2 ? MapBlipStarLane : MapBlipWormhole;
}

std::string WorldMap::questMarkedLevelName(int32_t level)
{
    const std::string name = g_world ? g_world->getLevelDisplayName(level) : std::string();
    // The covenant colouring is applied to the bare name, before a quest title is put in front.
    // The player's own quests are tested first, so a level with both kinds shows only that title.
    const std::string coloured = g_gameClient ? g_gameClient->colorByCovenants(name, level) : name;
    // A level of one of the player's quests, else of an open quest the player could take.
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (player && player->hasQuestInLevel(level, false))
        return "$$QuestTitlePlayerInQuestLevel$$" + coloured;
    if (g_gameClient && g_gameClient->hasQuestInLevel(level))
        return "$$QuestTitlePlayerInQuestLevelDontHave$$" + coloured;
    return coloured;
}

std::string WorldMap::linkGateText(const LevelLink& link) const
{
    const std::string type = link.kind == 2 ? "$$GateTypeDungeon$$" : "$$GateTypeDungeon2$$";
    // The question mark stays for a level that is not known yet, so the text does not give its
    // name away. Level 0 gets its own phrase, but both phrases are passed the same two arguments.
    std::string target = "?";
    if (isLevelKnown(link.target) && g_world)
        target = questMarkedLevelName(link.target);
    return makeLocKey(link.target == 0 ? "GateToHome" : "WorldMapTo", "%s %s", type.c_str(), target.c_str());
}

void WorldMap::addLocalPlayerIcon(std::vector<MapBlip>& out) const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player)
        return;
    // The position is overwritten through out.back(), which is right only because addEntityIcon
    // adds exactly one icon on each call. An early return there would make this change another
    // icon, or read from an empty list.
    addEntityIcon(out, *player, MapBlipLocalPlayer, true);
    out.back().position = player->getPosition();
    out.back().position.wraps = true;
}

// Adds the icon without asking whether the entity may be shown; addEntityIcons asks isEntityOnMap
// first, while the local player is added unconditionally.
void WorldMap::addEntityIcon(std::vector<MapBlip>& out, const EntityClient& entity, int32_t kind, bool onTop) const
{
    const DatabaseEntry* entry = entity.getEntry();
    const ResourceHandle& texture = blipTextureOf(entry);
    MapBlip blip = iconsMakeBlip(entity.position, kind, iconsPaletteWhite, 8.0f, entity.getTooltipText(true, true, true, false),
                            entity.entityNumber);
    // A set texture implies an entry, since blipTextureOf gives an unset handle for null, so the
    // entry can be read here without a test of its own.
    if (texture.isSet())
    {
        blip.texture = texture;
        blip.size = entry->getFloat("BlipTextureSize", 0.0f);
    }
    else
    {
        // The result of getMapColor is ignored here, so the colour starts as black to be defined
        // even if the call writes nothing.
        Vector3 color{0.0f, 0.0f, 0.0f};
        entity.getMapColor(color);
        blip.color = color;
    }
    blip.onTop = onTop;
    out.push_back(std::move(blip));
}

// The order of the tests is the rule: the hide settings beat everything, then player slots, life,
// the always-shown mark and party membership each decide in turn. What is left must have a map
// colour, no owner and nothing that conceals it, and must usually lie in a visible cell.
bool WorldMap::isEntityOnMap(EntityClient& entity)
{
    if (entity.getBool("HideFromMiniMap") || entity.getBool("HideFromWorldMap"))
        return false;
    // Tested before the life check, so a dead player keeps its icon.
    if (g_clientSystem && g_clientSystem->findPlayerSlot(&entity) != -1)
        return true;
    RenderedEntity* owner = entity.getOwnerEntity();
    const EntityBase* ownerEntity = owner ? owner->getSharedEntity() : nullptr;
    // An owned entity goes with its owner: if the owner is dead or has no shared entity, neither
    // is shown.
    if (!isAlive(&entity) || (owner && !isAlive(ownerEntity)))
        return false;
    if (entity.isAlwaysOnMap())
        return true;
    // The local player's four party members.
    for (int32_t i = 0; g_clientSystem && i < 4; ++i)
        if (g_clientSystem->getPartyMemberEntity(i) == &entity)
            return true;
    // Only a place for getMapColor to write to; what counts here is whether the call reports a
    // colour at all.
    Vector3 color;
    if (owner || !entity.getMapColor(color) || (entity.flags & EntityFlags::Hidden) != 0 || entity.getBool("Secret") ||
        entity.carriesHidingItem())
        return false;
    const Level* level = g_world ? g_world->getLevel(entity.position.zone) : nullptr;
    // In an auto-mapped area the visibility of the cell does not matter. A level that is missing
    // or has no area counts as not auto-mapped.
    const bool autoMap = level && level->area && level->area->autoMap;
    return autoMap || !g_gameClient || g_gameClient->isCellVisible(entity.position);
}

void WorldMap::addEntityIcons(std::vector<MapBlip>& out) const
{
    if (!g_gameClient)
        return;
    for (int32_t number = 0; number < GameClient::mirroredEntityCount; ++number)
    {
        // Entity numbers without an entity give null and are passed over. MapPriority puts an icon
        // into the later of drawSector's two passes, above the ordinary ones.
        EntityClient* entity = g_gameClient->getEntityClient(number);
        if (entity && isEntityOnMap(*entity))
            addEntityIcon(out, *entity, MapBlipEntity, entity->getBool("MapPriority"));
    }
}

void WorldMap::addCovenantIcons(std::vector<MapBlip>& out) const
{
    if (!g_gameClient || !isGameSettingSet("ShowCovenantLocations"))
        return;
    for (int32_t index = 0; index < g_gameClient->getCovenantCount(); ++index)
    {
        CovenantBase* covenant = g_gameClient->getCovenantClient(index);
        // Skipped covenants leave a gap in the numbering instead of shifting it: the blip's index
        // stays the covenant's own number, which handleButton sends with gateToCovenant.
        if (!covenant || covenant->eliminated)
            continue;
        std::string name;
        g_gameClient->getCovenantName(name, index);
        // A colour outside 0 to 154 falls back to palette entry 0, so both -1 and 155 are drawn
        // with entry 0.
        const int32_t color = covenant->getColor();
        out.push_back(iconsMakeBlip(covenant->lifestonePosition, MapBlipCovenant, color >= 0 && color <= 154 ? color : 0,
                               8.0f, formatString("%s $$WorldMapCovenantLocation$$", name.c_str()), index));
    }
}

// Collects the gates from separate sources: the player's bound gate, the activated jump gates, the
// links between levels, the town gates and the covenant gate. Without a world only the bound gate
// can appear.
void WorldMap::addGateIcons(std::vector<MapBlip>& out) const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (player)
    {
        const WorldPosition bound = player->getBoundGatePosition();
        // Zone -1 means that no gate is bound. The icon's own index of -1 makes handleButton
        // ignore it while a teleport destination is chosen.
        if (bound.zone != -1)
            out.push_back(iconsMakeBlip(bound, MapBlipGate, paletteGate, 12.0f, "$$WorldMapPlayersGate$$", -1));
    }
    if (!g_world)
        return;
    if (const KnownGateTable* gates = player ? player->getKnownGates() : nullptr)
        for (int32_t i = 0; i < gates->size(); ++i)
        {
            const KnownGate& gate = gates->entry(i);
            if (!gate.activated)
                continue;
            MapBlip blip = iconsMakeBlip(getJumpGatePosition(gate.levelIndex), MapBlipGate, iconsPaletteWhite, 16.0f,
                                    makeLocKey("JumpGate", "%s", g_world->getLevelDisplayName(gate.levelIndex).c_str()),
                                    i);
            // textureOfKind has no case for MapBlipGate and would give the circle, so the picture
            // is set on the blip. loadTextures stores name i in slot 3 + i, so slot 8 holds name 5
            // of mapIconTextureNames.
            blip.texture = kindTextures[8];
            out.push_back(std::move(blip));
        }
    // The loop ends at the smaller of the two counts, so an index is within both the exploration
    // records and the world's levels.
    if (isGameSettingSet("SpawnConnectingGates"))
        for (int32_t index = 0; index < std::min(exploredLevelCount(), g_world->getLevelCount()); ++index)
        {
            const Level* level = g_world->getLevel(index);
            for (int32_t i = 0; level && i < level->getLinkCount(); ++i)
            {
                const WorldPosition gate = getGatePosition(index, i);
                const LevelCoordinates tile = World::tileOfPosition(gate);
                // The zone is tested first, so smoothedExplored is not asked about level -1. A
                // gate appears once its surroundings are more than a quarter explored, earlier
                // than the half that connections need.
                if (gate.zone == -1 || smoothedExplored(tile.x, tile.y, gate.zone) <= 0.25f)
                    continue;
                const LevelLink& link = *level->getLink(i);
                out.push_back(iconsMakeBlip(gate, linkGateKind(*level, link), iconsPaletteWhite, 12.0f, linkGateText(link),
                                       isLevelKnown(link.target) ? link.target : -1));
            }
        }
    const std::vector<WorldPosition>& townGates = g_world->getTownLayout().townGatePositions;
    // The index is the gate's place in the layout's list and is the number sent with gateTown.
    for (size_t i = 0; i < townGates.size(); ++i)
        out.push_back(iconsMakeBlip(townGates[i], MapBlipTownGate, paletteGate, 8.0f, "$$WorldMapTownGate$$",
                               static_cast<int32_t>(i)));
    const WorldPosition& covenantGate = g_world->covenantGatePosition;
    // A negative x or y means there is no covenant gate to show.
    if (covenantGate.x >= 0.0f && covenantGate.y >= 0.0f)
        out.push_back(iconsMakeBlip(covenantGate, MapBlipTownGate, paletteGate, 8.0f, "$$CovenantGate$$", -1));
}

void WorldMap::addConnectionIcons(std::vector<MapBlip>& out) const
{
    if (!g_world || !g_gameSettings)
        return;
    const GameSettings& s = *g_gameSettings;
    const float size = s.tileWidth;
    // Sides N, W, E, S: the neighbour direction and the level's side.
    static constexpr int32_t directions[4] = {1, 7, 3, 5};
    // Read with the same k as the directions above, and the code below takes k 0 and 3 for the top
    // and bottom edges, so both tables must keep this order.
    static constexpr int32_t sides[4] = {Level::sideTop, Level::sideLeft, Level::sideRight, Level::sideBottom};
    for (int32_t index = 0; index < std::min(exploredLevelCount(), g_world->getLevelCount()); ++index)
    {
        const Level* level = g_world->getLevel(index);
        for (int32_t k = 0; k < 4; ++k)
        {
            const int32_t neighbour = level->getNeighbor(directions[k]);
            const int32_t side = sides[k];
            // The opening counts only if the border is of the open kind; -1 stands for any other
            // border and is skipped below.
            const int32_t block = level->borderKinds[static_cast<size_t>(side)] == Level::borderOpen
                                      ? level->borderOpenings[static_cast<size_t>(side)]
                                      : -1;
            if (neighbour == -1 || block < 0)
                continue;
            int32_t column = 0;
            int32_t row = 0;
            WorldPosition point{index, 0.0f, 0.0f, true};
            if (k == 0 || k == 3)
            {
                // The icon sits on the middle tile of the opening's block. With blocks of 8 tiles,
                // block 3 gives column 3 * 8 + 4 = 28, and with tiles 2 units wide x becomes 28 *
                // 2 + 1 = 57.
                column = block * s.blockTileWidth + s.blockTileWidth / 2;
                // The explored test needs a tile inside the level, so the top edge uses the last
                // row, while the icon itself lies exactly on the border at the full level height.
                row = k == 0 ? s.levelTileHeight - 1 : 0;
                point.x = static_cast<float>(column) * size + size / 2.0f;
                point.y = k == 0 ? s.levelHeight : 0.0f;
            }
            else
            {
                column = k == 1 ? 0 : s.levelTileWidth - 1;
                row = block * s.blockTileHeight + s.blockTileHeight / 2;
                point.x = k == 1 ? 0.0f : s.levelWidth;
                point.y = static_cast<float>(row) * size + size / 2.0f;
            }
            // Only this level's exploration is tested, so an opening between two levels can yield
            // an icon from each side, independently of the other.
            if (smoothedExplored(column, row, index) <= 0.5f)
                continue;
            out.push_back(iconsMakeBlip(point, MapBlipConnection, paletteConnection, 8.0f,
                                   makeLocKey("WorldMapConnectionFromXToY", "%s %s",
                                              g_world->getLevelDisplayName(index).c_str(),
                                              g_world->getLevelDisplayName(neighbour).c_str()),
                                   -1));
        }
    }
}

void WorldMap::addNpcAreaIcons(std::vector<MapBlip>& out) const
{
    if (!g_world)
        return;
    for (int32_t type = 1; type < NpcType::Count; ++type)
    {
        if (type == plainNpcType || !g_world->hasNpcSlot(type))
            continue;
        // Types 6 to 9 take the gate colour: type 7 uses palette entry 8, type 10 uses entry 3.
        const int32_t palette = type >= firstVendorNpcType && type <= lastVendorNpcType ? paletteGate : paletteNpcArea;
        out.push_back(iconsMakeBlip(g_world->getNpcPosition(type), MapBlipEntity, palette, 8.0f,
                               formatString("$$NpcType%s$$ $$WorldMapArea$$", npcTypeTable.valueName(type).c_str()),
                               -1));
    }
}

void WorldMap::addPlayerIcons(std::vector<MapBlip>& out) const
{
    if (!g_clientSystem || !g_clientSystem->isMultiplayerSession())
        return;
    // Every slot: a player who left empties its slot, and those who joined later keep theirs.
    for (int32_t place = 0; place < g_clientSystem->getSessionSlotCount(); ++place)
    {
        const int32_t number = g_clientSystem->getSessionEntityNumber(place);
        // A player whose entity is mirrored on this client is left to addEntityIcons; adding it
        // here as well would show it twice.
        if (number == -1 || (g_gameClient && g_gameClient->getEntityClient(number)))
            continue;
        MapBlip blip = iconsMakeBlip(g_clientSystem->getPlayerPosition(place), MapBlipEntity, iconsPalettePlayer, 8.0f,
                                g_clientSystem->getPlayerName(place), -1);
        blip.onTop = true;
        out.push_back(std::move(blip));
    }
}

void WorldMap::addStoredObjectIcons(std::vector<MapBlip>& out) const
{
    const int32_t shown = getShownLevel();
    // Besides an unexplored level this rules out a shown level without a record, which the index
    // into explored below depends on. Only the shown level's objects are listed, not those of its
    // neighbours on the same depth.
    if (!isLevelKnown(shown))
        return;
    for (const StoredMapObject& object : explored[static_cast<size_t>(shown)]->storedObjects)
    {
        MapBlip blip = iconsMakeBlip(object.position, MapBlipStoredObject, iconsPaletteWhite,
                                object.blipSize != 0.0f ? object.blipSize : 8.0f, object.name, -1);
        blip.texture = object.blipTexture;
        out.push_back(std::move(blip));
    }
}

void WorldMap::addWayPointIcons(std::vector<MapBlip>& out) const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player)
        return;
    for (size_t i = 0; i < player->wayPoints.size(); ++i)
    {
        const PlayerClient::WayPoint& wayPoint = player->wayPoints[i];
        // Zone -1 marks an unused way point slot.
        if (wayPoint.position.zone == -1)
            continue;
        const int32_t color = g_uiSystem ? g_uiSystem->getWayPointColor(wayPoint.colorSlot) : 0;
        out.push_back(iconsMakeBlip(wayPoint.position, MapBlipWayPoint, color, 16.0f,
                               wayPointBlipText(wayPoint.name, static_cast<int32_t>(i)), -1));
    }
}

// The order here is the drawing order within each of drawSector's passes, so later groups cover
// earlier ones. hoveredIcon is an index into this list and is stale until updateHover runs again.
void WorldMap::buildIcons()
{
    icons.clear();
    addLocalPlayerIcon(icons);
    addEntityIcons(icons);
    addCovenantIcons(icons);
    addGateIcons(icons);
    addConnectionIcons(icons);
    addNpcAreaIcons(icons);
    addPlayerIcons(icons);
    addStoredObjectIcons(icons);
    addWayPointIcons(icons);
}
