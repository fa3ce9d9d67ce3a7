#include "server/quests/Quest.h"

#include "server/game/Game.h"
#include "server/objects/Entity.h"

GameBase* Quest::getGame() const
{
    return g_game;
}

Entity* Quest::getPrimaryEntity() const
{
    return primaryEntity.getAs<Entity>();
}

Entity* Quest::getSecondaryEntity() const
{
    return secondaryEntity.getAs<Entity>();
}

Entity* Quest::getChest() const
{
    return chest.getAs<Entity>();
}
