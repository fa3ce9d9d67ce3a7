#include "server/quests/Quest.h"

#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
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

int32_t Quest::getTownNpcCount() const
{
    return g_game ? g_game->getTownNpcCount() : 0;
}

void Quest::getTownNpcName(std::string& text, int32_t index) const
{
    const Actor* npc = g_game ? g_game->getTownNpc(index) : nullptr;
    text = npc ? npc->name : std::string();
}

int32_t Quest::getTownNpcType(int32_t index) const
{
    return g_game ? g_game->getTownNpcSlotType(index) : 0;
}

bool Quest::isFromCovenant(const Covenant* covenant) const
{
    return covenant && covenantIndex == covenant->covenantIndex;
}
