/*
 * Links a quest slot to the global client game, null without one.
 */
#include "client/objects/PlayerQuestSlot.h"

#include "client/game/GameClient.h"

GameBase* PlayerQuestSlot::getGame() const
{
    return g_gameClient;
}
