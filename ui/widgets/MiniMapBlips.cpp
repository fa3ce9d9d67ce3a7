// The minimap's blips: the frame's list of icons around the view (the player, entities, level
// connections, gates, other players, way points), pinned to the picture's edge or left out by
// their distance, the one under the cursor enlarged with its tooltip, and their drawing through
// the mask.
#include "ui/widgets/MiniMap.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "model/KnownGateTable.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/WorldMap.h"
#include "world/Level.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t paletteWhite = 0;
constexpr int32_t palettePlayer = 2;
// The cursor must come closer than this (virtual units) to a blip to hover it.
constexpr float hoverDistance = 10.0f;
// Sizes 4 and 8 grow to 16 and 32; size 16 would reach 64 and is held at 32.
constexpr float hoverGrowth = 4.0f;
constexpr float hoverMaxSize = 32.0f;
// Ends the texts of jump gates and link gates. A gate of a pinned kind beyond pinRadius is shown
// nearer than it stands.
constexpr const char* fartherThanAppears = "\n\n$$FartherThanAppears$$";

// Drops the colour's alpha; drawBlips draws every icon at full opacity.
Vector3 paletteColor(int32_t index)
{
    const Color color = ColorSystem::getColor(index);
    return {color.r, color.g, color.b};
}

bool gameSettingSet(const char* key)
{
    return g_gameSettings && toInt(g_gameSettings->getSettingText(key)) != 0;
}

// The kind of the first link of a level that leads to target; -1 without one.
int32_t linkTypeTo(int32_t level, int32_t target)
{
    // found is part of the loop condition, so a missing world or level skips the loop and gives
    // -1. With several links to the same target the first one decides.
    const Level* found = g_world ? g_world->getLevel(level) : nullptr;
    for (int32_t i = 0; found && i < found->getLinkCount(); ++i)
        if (const LevelLink* link = found->getLink(i); link && link->target == target)
            return link->kind;
    return -1;
}

// Fills what all blips share. The icon and the anchor keep their defaults, so callers that need
// them set them before addBlip.
MapBlip makeBlip(const WorldPosition& position, int32_t kind, const Vector3& color, float size, std::string text)
{
    MapBlip blip;
    blip.position = position;
    blip.position.wraps = true;
    blip.kind = kind;
    blip.color = color;
    blip.size = size;
    blip.text = std::move(text);
    return blip;
}
}

// A kind listed here is never left out while it lies in the view's level, however far away it is.
// In another level addBlip puts it through the same distance test as the rest.
bool MiniMap::isPinnedKind(int32_t kind)
{
    switch (kind)
    {
    case MapBlipGate:
    case MapBlipOtherPlayer:
    case MapBlipStarLane:
    case MapBlipWormhole:
    case MapBlipWayPoint: return true;
    default: return false;
    }
}

bool MiniMap::addBlip(MapBlip blip, const WorldPosition& view)
{
    const float m = static_cast<float>(acceptZoom(zoom));
    // Distances are measured in units of the zoom, so both radii cover more of the world as the
    // zoom number grows: at 16, pinRadius is 720 world units and dropRadius 1200.
    const Vector2 v = WorldPosition::difference(view, blip.position) * (1.0f / m);
    if (isPinnedKind(blip.kind) && blip.position.zone == view.zone)
    {
        const float length = v.length();
        if (length > pinRadius)
        {
            blip.position = view;
            blip.position.wraps = true;
            // Keeps the direction and shortens the distance to pinRadius x zoom. At zoom 16 a blip
            // 1000 units away has length 62.5; the factor 45 x 16 / 62.5 = 11.52 brings it to 720
            // units. The length is above 45 here, so the division is sound.
            WorldPosition::offsetBy(blip.position, v * (pinRadius * m / length));
        }
        blips.push_back(std::move(blip));
        return true;
    }
    // A square test on each axis, not a circle: a blip at 74 on both axes stays although it is
    // over 104 away.
    if (v.x < -dropRadius || v.x > dropRadius || v.y < -dropRadius || v.y > dropRadius)
        return false;
    blips.push_back(std::move(blip));
    return true;
}

const ResourceHandle& MiniMap::entryIcon(const DatabaseEntry* entry)
{
    return entryBlipTexture(entryIcons, entry);
}

// Starts from a plain entity blip and lets later cases replace its kind, colour and size: a gate
// with a destination comes before quest signs, and quest signs before the plain look. An entity's
// own icon survives all of them, because blipTexture prefers it to the kind's icon; only its size
// and colour change.
void MiniMap::addEntityBlip(const EntityClient& entity, const WorldPosition& view)
{
    MapBlip blip = makeBlip(entity.position, MapBlipEntity, {0.0f, 0.0f, 0.0f}, 4.0f, std::string());
    const DatabaseEntry* entry = entity.getEntry();
    blip.texture = entryIcon(entry);
    // Without an icon of its own a plain entity is drawn as the common circle, so the map colour
    // is what tells it apart. Icons are drawn in palette white instead.
    if (!blip.texture.isSet())
        entity.getMapColor(blip.color);
    else
    {
        blip.color = paletteColor(paletteWhite);
        // Relies on a set icon meaning that the entry is not null.
        blip.size = entry->getFloat("BlipTextureSize", 0.0f);
    }
    const int32_t destination = entity.gateDestination.zone;
    // An entity that hides its over-head signs hides its quest signs on the map too.
    const bool questSigns = entity.drawIcons;
    if (entity.gate && destination != -1)
    {
        const int32_t level = entity.position.zone;
        // When either end is a dungeon, the level numbers give the direction: from 3 to 5 shows
        // stairs down, from 5 to 3 stairs up. Otherwise the link's kind decides, and a level
        // without a matching link (-1) shows as a wormhole.
        if (g_world && (g_world->isDungeonLevel(level) || g_world->isDungeonLevel(destination)))
            blip.kind = level < destination ? MapBlipStairsDown : MapBlipStairsUp;
        else
            blip.kind = linkTypeTo(level, destination) == 2 ? MapBlipStarLane : MapBlipWormhole;
        blip.color = paletteColor(paletteWhite);
        blip.size = 8.0f;
    }
    else if (questSigns && (entity.hasSolvedQuest() || entity.offersNewQuest()))
    {
        // A quest to hand in wins when the entity also offers a new one.
        blip.kind = entity.hasSolvedQuest() ? MapBlipQuestToHandIn : MapBlipQuestAvailable;
        blip.color = paletteColor(paletteWhite);
        blip.size = 12.0f;
    }
    // The text is built only for a blip that stays on the map.
    if (addBlip(std::move(blip), view))
        blips.back().text = entity.getTooltipText(true, true, true, false);
}

void MiniMap::addConnectionBlips(const WorldPosition& view)
{
    // The sector map finds the explored openings between levels the same way.
    if (!g_worldMap)
        return;
    std::vector<MapBlip> found;
    g_worldMap->addConnectionIcons(found);
    for (MapBlip& blip : found)
    {
        // Replaces the size the world map gave the icon; its place, kind and text are kept.
        blip.size = 8.0f;
        addBlip(std::move(blip), view);
    }
}

// Lets addJumpGateBlips skip a gate that an entity blip already shows at the same place with the
// same icon. It looks only at blips added so far, so entities must be added first.
bool MiniMap::hasBlipWithTexture(const WorldPosition& position, const ResourceHandle& texture) const
{
    return std::any_of(blips.begin(), blips.end(), [&](const MapBlip& blip) {
        return WorldPosition::equals(blip.position, position) && blip.texture.index() == texture.index();
    });
}

// The same check by kind, for link gates: addEntityBlip has already given a gate entity its
// stairs, star lane or wormhole kind, whatever icon it carries.
bool MiniMap::hasBlipOfKind(const WorldPosition& position, int32_t kind) const
{
    return std::any_of(blips.begin(), blips.end(), [&](const MapBlip& blip) {
        return WorldPosition::equals(blip.position, position) && blip.kind == kind;
    });
}

void MiniMap::addJumpGateBlips(const WorldPosition& view)
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    const KnownGateTable* gates = player ? player->getKnownGates() : nullptr;
    if (!gates || !g_worldMap || !g_world)
        return;
    // The gate in this level gets an extra text in front of its name.
    const int32_t boundLevel = player->getBoundGatePosition().zone;
    for (int32_t i = 0; i < gates->size(); ++i)
    {
        const KnownGate& gate = gates->entry(i);
        if (!gate.activated)
            continue;
        std::string text = gate.levelIndex == boundLevel ? "$$BoundToJumpGateInLevel$$" : "";
        text += makeLocKey("JumpGate", "%s", g_world->getLevelDisplayName(gate.levelIndex).c_str());
        text += fartherThanAppears;
        MapBlip blip = makeBlip(g_worldMap->getJumpGatePosition(gate.levelIndex), MapBlipGate, paletteColor(paletteWhite),
                                16.0f, std::move(text));
        // Set on the blip because blipTexture has no case for MapBlipGate and would fall back to
        // the circle. The duplicate check below compares this icon too.
        blip.texture = handles[6];
        // Zone -1 means the world map has no place for this gate.
        if (blip.position.zone == -1 || hasBlipWithTexture(blip.position, blip.texture))
            continue;
        addBlip(std::move(blip), view);
    }
}

void MiniMap::addLinkGateBlips(const WorldPosition& view)
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!gameSettingSet("SpawnConnectingGates") || !player || !g_world || !g_worldMap || !g_gameSettings)
        return;
    // Both sizes are divisors below, so a missing or negative width becomes 1 and a missing height
    // takes the width.
    const float tileWidth = g_gameSettings->tileWidth > 0.0f ? g_gameSettings->tileWidth : 1.0f;
    const float tileHeight = g_gameSettings->tileHeight > 0.0f ? g_gameSettings->tileHeight : tileWidth;
    for (int32_t index = 0; index < g_world->getLevelCount(); ++index)
    {
        const Level* level = g_world->getLevel(index);
        for (int32_t j = 0; level && j < level->getLinkCount(); ++j)
        {
            // Zone -1 is tested first, so the explored amount is not asked for without a place.
            // The position is turned into a tile by dropping the fraction: x = 1000 with tiles 320
            // wide is column 3. An amount of exactly 0.25 still hides the gate.
            const WorldPosition gate = g_worldMap->getGatePosition(index, j);
            if (gate.zone == -1 ||
                g_worldMap->smoothedExplored(static_cast<int32_t>(gate.x / tileWidth),
                                             static_cast<int32_t>(gate.y / tileHeight), gate.zone) <= 0.25f)
                continue;
            const LevelLink& link = *level->getLink(j);
            MapBlip blip = makeBlip(gate, WorldMap::linkGateKind(*level, link), paletteColor(paletteWhite), 8.0f,
                                    g_worldMap->linkGateText(link) + fartherThanAppears);
            if (hasBlipOfKind(blip.position, blip.kind))
                continue;
            addBlip(std::move(blip), view);
        }
    }
}

void MiniMap::addPlayerBlips(const WorldPosition& view)
{
    if (!g_clientSystem || !g_clientSystem->isMultiplayerSession())
        return;
    // Every slot: a player who left empties its slot, and those who joined later keep theirs.
    for (int32_t place = 0; place < g_clientSystem->getSessionSlotCount(); ++place)
    {
        const int32_t number = g_clientSystem->getSessionEntityNumber(place);
        // Skips empty slots and players whose entity this client mirrors. Those are left to the
        // entity loop of buildBlips, so a player is not listed twice.
        if (number == -1 || (g_gameClient && g_gameClient->getEntityClient(number)))
            continue;
        // Another player chose the name: its mark-up shows as typed.
        addBlip(makeBlip(g_clientSystem->getPlayerPosition(place), MapBlipOtherPlayer, paletteColor(palettePlayer), 4.0f,
                         inertPeerText(g_clientSystem->getPlayerName(place))),
                view);
    }
}

void MiniMap::addWayPointBlips(const WorldPosition& view)
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player)
        return;
    for (size_t i = 0; i < player->wayPoints.size(); ++i)
    {
        const PlayerClient::WayPoint& wayPoint = player->wayPoints[i];
        // Unused places are skipped but still counted, so the text of the third way point gets
        // index 2 even when the first is empty.
        if (wayPoint.position.zone == -1)
            continue;
        const int32_t color = g_uiSystem ? g_uiSystem->getWayPointColor(wayPoint.colorSlot) : 0;
        MapBlip blip = makeBlip(wayPoint.position, MapBlipWayPoint, paletteColor(color), 16.0f,
                                wayPointBlipText(wayPoint.name, static_cast<int32_t>(i)));
        // Kept apart from the position, which addBlip may move to the edge; handleButton needs the
        // real place to remove the way point.
        blip.anchor = wayPoint.position;
        addBlip(std::move(blip), view);
    }
}

// Rebuilds the list from nothing each frame. The order matters twice: the gate functions look for
// duplicates among the entity blips, and drawBlips draws in list order, so way points come out on
// top.
void MiniMap::buildBlips(const WorldPosition& view)
{
    blips.clear();
    if (!g_clientSystem)
        return;
    if (auto* self = dynamic_cast<EntityClient*>(g_clientSystem->getLocalPlayerEntity()))
        addEntityBlip(*self, view);
    const PlayerClient* player = g_clientSystem->localPlayer;
    const bool radar = gameSettingSet("CheckRadar");
    for (int32_t number = 0; g_gameClient && number < GameClient::mirroredEntityCount; ++number)
    {
        EntityClient* entity = g_gameClient->getEntityClient(number);
        // With CheckRadar set, an entity must also be on the local player's radar; without a
        // player none passes.
        if (!entity || !entity->isShownOnMiniMap(false) || (radar && !(player && player->isOnRadar(entity))))
            continue;
        addEntityBlip(*entity, view);
    }
    addConnectionBlips(view);
    // Gates are left out while a background game runs, but not when there is no client game at
    // all.
    if (!(g_gameClient && g_gameClient->backgroundGame))
    {
        addJumpGateBlips(view);
        addLinkGateBlips(view);
    }
    addPlayerBlips(view);
    addWayPointBlips(view);
}

// Has to agree with the quad that draw places, or the blips would slide off the tiles they stand
// on.
Vector2 MiniMap::blipScreenPoint(const WorldPosition& position, const WorldPosition& view) const
{
    // The picture's centre lies a tile left of and below the mask's centre, and the view's tile
    // centre 1.5 tiles right of and above the picture's; a world unit is a tile's share of one.
    const float across = static_cast<float>(std::max(tilesAcross, 1));
    const float tile = size / across;
    const float tileWidth = g_gameSettings && g_gameSettings->tileWidth > 0.0f ? g_gameSettings->tileWidth : 1.0f;
    // With 4-unit tiles standing for 320 world units the scale is 0.0125. A place 640 right of and
    // 320 above the view then shows 2 + 8 = 10 right of and 2 + 4 = 6 above the mask's centre.
    // World y grows upwards and screen y downwards, hence the subtraction.
    const float scale = tile / tileWidth;
    const Vector2 d = WorldPosition::difference(view, position);
    const Vector2 centre = maskCentre();
    return {centre.x + 0.5f * tile + d.x * scale, centre.y - 0.5f * tile - d.y * scale};
}

void MiniMap::findHoveredBlip(const Vector2& cursor, const WorldPosition& view)
{
    hoveredBlip = -1;
    float nearest = 0.0f;
    Vector2 nearestPoint;
    for (size_t i = 0; i < blips.size(); ++i)
    {
        const Vector2 point = blipScreenPoint(blips[i].position, view);
        const float distance = (point - cursor).length();
        // The first blip is taken whatever its distance; later ones must be strictly nearer, so of
        // two at the same point the earlier stays hovered.
        if (hoveredBlip == -1 || distance < nearest)
        {
            hoveredBlip = static_cast<int32_t>(i);
            nearest = distance;
            nearestPoint = point;
        }
    }
    // Covers an empty list as well. A distance of exactly 10 does not hover.
    if (hoveredBlip == -1 || nearest >= hoverDistance)
    {
        hoveredBlip = -1;
        tooltip.clear();
        return;
    }
    MapBlip& blip = blips[static_cast<size_t>(hoveredBlip)];
    // Changes this frame's copy only. buildBlips makes the list anew, so the growth does not add
    // up from frame to frame.
    blip.size = std::min(blip.size * hoverGrowth, hoverMaxSize);
    tooltip = blip.text;
    // An 8 x 8 box around the blip's point as x, y, width and height; it does not follow the
    // icon's size.
    tooltipBox = {nearestPoint.x - 4.0f, nearestPoint.y - 4.0f, 8.0f, 8.0f};
}

const ResourceHandle* MiniMap::blipTexture(const MapBlip& blip)
{
    // The result points into the blip or into handles, so it holds only while that blip stays in
    // the list.
    if (blip.texture.isSet())
        return &blip.texture;
    switch (blip.kind)
    {
    // These indices depend on the order in which registerVars assigns the names; reordering a name
    // list there changes the icons here.
    case MapBlipStairsUp: return &handles[1];
    case MapBlipStairsDown: return &handles[2];
    case MapBlipStarLane: return &handles[3];
    case MapBlipWormhole: return &handles[4];
    case MapBlipWayPoint: return &handles[5];
    case MapBlipQuestAvailable: return &handles[7];
    case MapBlipQuestToHandIn: return &handles[8];
    default: return g_graphicsSystem ? g_graphicsSystem->getCommonTexture(CommonCircle) : nullptr;
    }
}

// Expects draw's stencil test to be on still, which is what cuts the icons to the mask. A blip
// without any icon is passed over.
void MiniMap::drawBlips(const WorldPosition& view)
{
    if (!g_graphicsSystem)
        return;
    for (const MapBlip& blip : blips)
    {
        const ResourceHandle* icon = blipTexture(blip);
        if (!icon)
            continue;
        const Vector2 point = blipScreenPoint(blip.position, view);
        const float half = blip.size * 0.5f;
        g_graphicsSystem->drawImage(*icon, point.x - half, point.y - half, point.x + half, point.y + half, blip.color,
                                    1.0f);
    }
}

bool MiniMap::getHighlightText(std::string& text, Vector2& position, Vector2& boxSize) const
{
    // The text dates from the last draw, so the settings are asked again in case the map was
    // turned off since. On false the outputs are left untouched.
    if (tooltip.empty() || !isShown())
        return false;
    text = tooltip;
    position = {tooltipBox[0], tooltipBox[1]};
    boxSize = {tooltipBox[2], tooltipBox[3]};
    return true;
}
