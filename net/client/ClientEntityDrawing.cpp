// The client game's entities in the renderer's frame: one walk of the entity table queues every
// entity's model passes, and one more in the 2-D pass draws their overlays. Main thread only,
// inside the frame.
#include "net/ClientSystem.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"

void ClientSystem::drawEntities()
{
    if (!g_gameClient)
        return;
    for (const std::unique_ptr<EntityClient>& entity : g_gameClient->entities)
        if (entity)
            entity->draw();
    // The local player's own object is no table entry: its mark under the target comes last.
    if (localPlayer)
        localPlayer->drawSelectionIcon();
}

void ClientSystem::drawEntityOverlays()
{
    if (!g_gameClient || !g_gameClient->gameRunning)
        return;
    for (const std::unique_ptr<EntityClient>& entity : g_gameClient->entities)
        if (entity)
            entity->drawOverlay();
    // The local player's own overlay: the use hints beside its ship.
    if (localPlayer && !g_gameClient->backgroundGame && !g_gameClient->openingScreen)
        localPlayer->drawUseHints();
}
