// What the sector map asks of the local player beyond its way points: where the jump gate it is
// bound to stands. Main thread only.
#include "client/objects/PlayerClient.h"

#include "world/World.h"

WorldPosition PlayerClient::getBoundGatePosition() const
{
    // The server names the level only; its gate stands where the World placed that level's gate.
    if (boundLevel == -1 || !g_world)
        return WorldPosition{-1, 0.0f, 0.0f, true};
    return g_world->getLevelGatePosition(boundLevel);
}
