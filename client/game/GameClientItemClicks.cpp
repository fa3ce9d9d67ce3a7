// The second step of a thrown or filled item: the slot that used it put the client game in its
// mode, and the next left click in the world says where it goes or what it fills.
#include "client/game/GameClient.h"

#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/StringUtil.h"
#include "net/ClientSystem.h"

void GameClient::throwObjectAt(const WorldPosition& where)
{
    if (g_clientSystem)
        g_clientSystem->queueServerCommand(formatString("ThrowObject %d %d %d %d %d", throwGroup, throwPlace, where.zone,
                                                        static_cast<int32_t>(where.x), static_cast<int32_t>(where.y)));
    throwItemMode = false;
}

void GameClient::fillObjectAt(int x, int y)
{
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player)
        return;
    // The player's own ship can be filled from only while it deals with a friend.
    const EntityClient* selected = player->getTarget();
    const bool selfAllowed = selected && ((selected->npc && !selected->isAttackable()) || selected->isFriendly());
    const EntityBase* excluded = selfAllowed ? nullptr : g_clientSystem->getLocalPlayerEntity();
    const EntityClient* filled =
        g_clientSystem->pickEntityAt(static_cast<float>(x), static_cast<float>(y), excluded, false);
    fillItemMode = false;
    if (filled)
        g_clientSystem->queueServerCommand(formatString("FillObject %d %d %d", fillGroup, fillPlace, filled->entityNumber));
}
