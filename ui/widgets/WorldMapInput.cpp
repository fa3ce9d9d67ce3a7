// Mouse input on the shown map: the left button drags the view; the others jump through the
// hovered gate while a teleport destination is chosen, open a level's sector view from the galaxy,
// follow a link to the level behind it, or place and remove way points.
#include "ui/widgets/WorldMap.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/StringUtil.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIScrollBar.h"

namespace
{
constexpr int32_t inputTeleportChoiceAction = 14;
// Pointer pixels per scroll step of a drag.
constexpr float dragPixelsPerStep = 2.15f;

void showMessage(const std::string& text)
{
    if (g_gameClient)
        g_gameClient->addMessageLine(text, false);
}
}

// buttonCapture holds a plain function without an object, so the map is reached through
// g_worldMap; with no map the button is reported as not handled.
bool WorldMap::forwardCapturedButton(int button, bool down, int x, int y)
{
    return g_worldMap && g_worldMap->handleButton(button, down, x, y);
}

// Returns false only while the map is hidden. Otherwise the button is used up even if it had no
// effect, so it does not reach what lies behind the map.
bool WorldMap::handleButton(int32_t button, bool pressed, int32_t x, int32_t y)
{
    if (!isShown())
        return false;
    if (button == 0)
    {
        if (pressed && !dragging)
        {
            // While the drag lasts, the capture routes button calls to this map; the release below
            // clears it again.
            if (g_clientSystem)
                g_clientSystem->buttonCapture = &WorldMap::forwardCapturedButton;
            dragX = x;
            dragY = y;
            dragging = true;
        }
        else if (pressed)
        {
            // The view's pair of scroll bars moves against the pointer.
            const size_t first = isGalaxyView() ? 2 : 0;
            // Bars 0 and 1 belong to the sector view, 2 and 3 to the galaxy, the vertical one
            // first. Moving the pointer down by 43 pixels scrolls by -43 / 2.15 = -20 steps.
            if (UIScrollBar* vertical = scrollBars[first])
                vertical->scrollByPixels(static_cast<float>(dragY - y) / dragPixelsPerStep, true);
            if (UIScrollBar* horizontal = scrollBars[first + 1])
                horizontal->scrollByPixels(static_cast<float>(dragX - x) / dragPixelsPerStep, true);
            updateScrollOffsets();
            // The anchor follows the pointer, so the next call scrolls only by what was moved
            // since this one.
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
    // The index dates from the last drawn frame and the list may have changed since, hence the
    // range check.
    const MapBlip* hovered =
        hoveredIcon >= 0 && hoveredIcon < static_cast<int32_t>(icons.size()) ? &icons[static_cast<size_t>(hoveredIcon)]
                                                                              : nullptr;
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    const int32_t viewLevel = g_clientSystem ? g_clientSystem->getViewPosition().zone : -1;
    if (player && player->getActionCode() == inputTeleportChoiceAction)
    {
        if (!hovered || hovered->index == -1)
            return true;
        if (!g_gameClient || !g_gameClient->isLevelShownOnMap(hovered->index))
        {
            showMessage("$$CantJumpToThatLocation$$");
            return true;
        }
        // The kind of icon picks the command and its index fills in the number, such as
        // gateToCovenant 2. Other kinds send nothing, but the press is still used up.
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
            // The offset is relative to the level the player views: from level 4, picking level 9
            // stores 5.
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
        // No free slot is left for this level, so the player is told and nothing is added.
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
    // A direction of 0 zooms out, like a negative one.
    if (direction > 0)
        zoomIn();
    else
        zoomOut();
    return true;
}
