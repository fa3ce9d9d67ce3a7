// The sector view's icons, rebuilt every frame: the local player, the gates of every kind, the
// level connections, the stored objects and the way points.
#include "ui/widgets/WorldMap.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"
#include "world/Level.h"
#include "world/World.h"

namespace
{
// Palette entries (ColorType) of the icons.
constexpr int32_t paletteWhite = 0;
constexpr int32_t paletteConnection = 7;
constexpr int32_t paletteGate = 8;

Vector3 paletteColor(int32_t index)
{
    const Color color = ColorSystem::getColor(index);
    return {color.r, color.g, color.b};
}

MapBlip makeBlip(const WorldPosition& position, int32_t kind, int32_t palette, float size, std::string text,
                 int32_t index)
{
    MapBlip blip;
    blip.position = position;
    blip.position.wraps = true;
    blip.kind = kind;
    blip.color = paletteColor(palette);
    blip.size = size;
    blip.text = std::move(text);
    blip.index = index;
    return blip;
}

bool isSpawningConnectingGates()
{
    return g_gameSettings && g_gameSettings->getSettingText("SpawnConnectingGates") != "" &&
           toInt(g_gameSettings->getSettingText("SpawnConnectingGates")) != 0;
}
}

int32_t WorldMap::linkGateKind(const Level& level, const LevelLink& link)
{
    const bool dungeon = g_world && (g_world->isDungeonLevel(level.index) || g_world->isDungeonLevel(link.target));
    if (dungeon)
        return link.target > level.index ? MapBlipStairsDown : MapBlipStairsUp;
    return link.kind == 2 ? MapBlipStarLane : MapBlipWormhole;
}

std::string WorldMap::linkGateText(const LevelLink& link) const
{
    const std::string type = link.kind == 2 ? "$$GateTypeDungeon$$" : "$$GateTypeDungeon2$$";
    std::string target = "?";
    if (isLevelKnown(link.target) && g_world)
        target = g_world->getLevelDisplayName(link.target);
    return makeLocKey(link.target == 0 ? "GateToHome" : "WorldMapTo", "%s %s", type.c_str(), target.c_str());
}

void WorldMap::addLocalPlayerIcon(std::vector<MapBlip>& out) const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player)
        return;
    MapBlip blip = makeBlip(player->getPosition(), MapBlipLocalPlayer, paletteWhite, 8.0f, player->getName(), -1);
    blip.onTop = true;
    out.push_back(std::move(blip));
}

void WorldMap::addGateIcons(std::vector<MapBlip>& out) const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (player)
    {
        const WorldPosition bound = player->getBoundGatePosition();
        if (bound.zone != -1)
            out.push_back(makeBlip(bound, MapBlipGate, paletteGate, 12.0f, "$$WorldMapPlayersGate$$", -1));
    }
    if (!g_world)
        return;
    if (isSpawningConnectingGates())
        for (int32_t index = 0; index < std::min(exploredLevelCount(), g_world->getLevelCount()); ++index)
        {
            const Level* level = g_world->getLevel(index);
            for (int32_t i = 0; level && i < level->getLinkCount(); ++i)
            {
                const WorldPosition gate = getGatePosition(index, i);
                const LevelCoordinates tile = World::tileOfPosition(gate);
                if (gate.zone == -1 || smoothedExplored(tile.x, tile.y, gate.zone) <= 0.25f)
                    continue;
                const LevelLink& link = *level->getLink(i);
                out.push_back(makeBlip(gate, linkGateKind(*level, link), paletteWhite, 12.0f, linkGateText(link),
                                       isLevelKnown(link.target) ? link.target : -1));
            }
        }
    const std::vector<WorldPosition>& townGates = g_world->getTownLayout().townGatePositions;
    for (size_t i = 0; i < townGates.size(); ++i)
        out.push_back(makeBlip(townGates[i], MapBlipTownGate, paletteGate, 8.0f, "$$WorldMapTownGate$$",
                               static_cast<int32_t>(i)));
}

void WorldMap::addConnectionIcons(std::vector<MapBlip>& out) const
{
    if (!g_world || !g_gameSettings)
        return;
    const GameSettings& s = *g_gameSettings;
    const float size = s.tileWidth;
    // Sides N, W, E, S: the neighbour direction and the level's side.
    static constexpr int32_t directions[4] = {1, 7, 3, 5};
    static constexpr int32_t sides[4] = {Level::sideTop, Level::sideLeft, Level::sideRight, Level::sideBottom};
    for (int32_t index = 0; index < std::min(exploredLevelCount(), g_world->getLevelCount()); ++index)
    {
        const Level* level = g_world->getLevel(index);
        for (int32_t k = 0; k < 4; ++k)
        {
            const int32_t neighbour = level->getNeighbor(directions[k]);
            const int32_t side = sides[k];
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
                column = block * s.blockTileWidth + s.blockTileWidth / 2;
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
            if (smoothedExplored(column, row, index) <= 0.5f)
                continue;
            out.push_back(makeBlip(point, MapBlipConnection, paletteConnection, 8.0f,
                                   makeLocKey("WorldMapConnectionFromXToY", "%s %s",
                                              g_world->getLevelDisplayName(index).c_str(),
                                              g_world->getLevelDisplayName(neighbour).c_str()),
                                   -1));
        }
    }
}

void WorldMap::addStoredObjectIcons(std::vector<MapBlip>& out) const
{
    const int32_t shown = getShownLevel();
    if (!isLevelKnown(shown))
        return;
    for (const StoredMapObject& object : explored[static_cast<size_t>(shown)]->storedObjects)
    {
        MapBlip blip = makeBlip(object.position, MapBlipStoredObject, paletteWhite,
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
        if (wayPoint.position.zone == -1)
            continue;
        const int32_t color = g_uiSystem ? g_uiSystem->getWayPointColor(wayPoint.colorSlot) : 0;
        std::string text = wayPoint.name.empty()
                               ? formatString("^c%03d$$WayPointName$$^c145\n",
                                              g_uiSystem ? g_uiSystem->getWayPointColor(static_cast<int32_t>(i)) : 0)
                               : wayPoint.name + "\n";
        text += "$$WayPointDesc$$";
        out.push_back(makeBlip(wayPoint.position, MapBlipWayPoint, color, 16.0f, std::move(text), -1));
    }
}

void WorldMap::buildIcons()
{
    icons.clear();
    addLocalPlayerIcon(icons);
    addGateIcons(icons);
    addConnectionIcons(icons);
    addStoredObjectIcons(icons);
    addWayPointIcons(icons);
}
