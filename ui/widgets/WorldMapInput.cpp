// Mouse input on the shown map: the left button drags the view; the others jump through the
// hovered gate while a teleport destination is chosen, open a level's sector view from the galaxy,
// follow a link to the level behind it, or place and remove way points.
#include "ui/widgets/WorldMap.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/StringUtil.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"

namespace
{
constexpr int32_t teleportChoiceAction = 14;
// Pointer pixels per scroll step of a drag.
constexpr float dragPixelsPerStep = 2.15f;

void showMessage(const std::string& text)
{
    if (g_gameClient)
        g_gameClient->addMessageLine(text, false);
}
}

bool WorldMap::forwardCapturedButton(int button, bool down, int x, int y)
{
    return g_worldMap && g_worldMap->handleButton(button, down, x, y);
}

bool WorldMap::handleButton(int32_t button, bool pressed, int32_t x, int32_t y)
{
    if (!isShown())
        return false;
    if (button == 0)
    {
        if (pressed && !dragging)
        {
            if (g_clientSystem)
                g_clientSystem->buttonCapture = &WorldMap::forwardCapturedButton;
            dragX = x;
            dragY = y;
            dragging = true;
        }
        else if (pressed)
        {
            // The scroll bars' steps: their value rises to the south and east of the map.
            const int32_t vertical = static_cast<int32_t>(static_cast<float>(dragY - y) / dragPixelsPerStep);
            const int32_t horizontal = static_cast<int32_t>(static_cast<float>(dragX - x) / dragPixelsPerStep);
            int32_t& v = isGalaxyView() ? galaxyOffsetV : sectorOffsetV;
            int32_t& h = isGalaxyView() ? galaxyOffsetH : sectorOffsetH;
            v -= vertical;
            h += horizontal;
            dragX = x;
            dragY = y;
        }
        else if (dragging)
        {
            dragging = false;
            if (g_clientSystem)
                g_clientSystem->buttonCapture = nullptr;
        }
        return true;
    }
    if (!pressed)
        return true;
    const MapBlip* hovered =
        hoveredIcon >= 0 && hoveredIcon < static_cast<int32_t>(icons.size()) ? &icons[static_cast<size_t>(hoveredIcon)]
                                                                              : nullptr;
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    const int32_t viewLevel = g_clientSystem ? g_clientSystem->getViewPosition().zone : -1;
    if (player && player->getActionCode() == teleportChoiceAction)
    {
        if (!hovered || hovered->index == -1)
            return true;
        if (!g_gameClient || !g_gameClient->canJumpToLevel(hovered->index))
        {
            showMessage("$$CantJumpToThatLocation$$");
            return true;
        }
        const char* command = hovered->kind == MapBlipGate       ? "gate %d"
                              : hovered->kind == MapBlipCovenant ? "gateToCovenant %d"
                              : hovered->kind == MapBlipTownGate ? "gateTown %d"
                                                                 : nullptr;
        if (command && g_clientSystem)
        {
            g_clientSystem->queueServerCommand(formatString(command, hovered->index));
            drawWorldMap.setString("0");
        }
        return true;
    }
    if (isGalaxyView())
    {
        if (hovered && hovered->kind == MapBlipGate && hovered->index != -1)
        {
            galaxy = false;
            levelOffset = hovered->index - viewLevel;
        }
        return true;
    }
    if (!player)
        return true;
    if (!hovered)
    {
        int32_t colours = 0;
        if (g_uiSystem)
            colours = static_cast<int32_t>(g_uiSystem->getSettings().wayPointColors.size());
        const int32_t slot = player->findWayPointSlot(getShownLevel(), colours);
        if (slot == -1)
            showMessage("$$MaxWayPoints$$");
        else
            player->addWayPoint(slot, screenToWorld(static_cast<float>(x), static_cast<float>(y)), "", -1);
    }
    else if ((hovered->kind == MapBlipStarLane || hovered->kind == MapBlipWormhole) && hovered->index != -1)
        levelOffset = hovered->index - viewLevel;
    else if (hovered->kind == MapBlipWayPoint)
        player->removeWayPointAt(hovered->position);
    return true;
}

bool WorldMap::handleScroll(int32_t direction)
{
    if (!isShown())
        return false;
    if (direction > 0)
        zoomIn();
    else
        zoomOut();
    return true;
}
