// The quest registry's operations that items and the tutorial call, as a registry without quest
// rules answers them: no quest starts from an item, and a removed quest is deleted and its entry
// emptied. The quest registry's own rules replace them.
#include "server/game/Game.h"

#include "server/quests/Quest.h"

bool Game::startQuestFromItem(const ItemBase* /*item*/, Entity* /*user*/)
{
    return false;
}

void Game::removeQuest(int32_t id)
{
    if (id < 0 || static_cast<size_t>(id) >= quests.size())
        return;
    delete quests[static_cast<size_t>(id)];
    quests[static_cast<size_t>(id)] = nullptr;
}
