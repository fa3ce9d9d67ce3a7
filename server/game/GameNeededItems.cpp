// NeededItem quests: an NPC asks for an item of a definition and at least the quest's level.
// Vendors hand such items in and ask whether one they are shown is wanted; item searches ask
// whether an NPC still wants one.
#include "server/game/Game.h"

#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Entity.h"
#include "server/objects/Item.h"
#include "server/quests/Quest.h"

namespace
{
// Set up (level not -1) and of a definition.
bool isActive(const Quest* quest)
{
    return quest && quest->level != -1 && quest->definition;
}

bool isOpenNeededItemQuest(const Quest& quest)
{
    return !quest.failed && !quest.completed && quest.questType == QuestType::NeededItem;
}

// The item offered at a place of the NPC's Loot group, when it is a server item.
Item* offeredItem(const Entity* npc, int32_t place)
{
    const InventoryBase* inventory = npc ? npc->getInventory() : nullptr;
    return inventory ? dynamic_cast<Item*>(inventory->getItem(InventoryGroupIndex::Loot, place)) : nullptr;
}

bool wantsOfferedItem(const Quest& quest, const Entity* npc, const Item* item)
{
    return item && quest.getPrimaryEntity() == npc && quest.isNeededItem(item);
}
}

void Game::handInNeededItem(Entity* npc, int32_t place)
{
    if (!npc)
        return;
    bool completed = false;
    for (size_t id = 0; id < quests.size(); ++id)
    {
        const Quest* quest = quests[id];
        if (!isActive(quest) || !wantsOfferedItem(*quest, npc, offeredItem(npc, place)))
            continue;
        // One item may satisfy several quests of the same NPC.
        completeQuest(static_cast<int32_t>(id));
        completed = true;
    }
    if (completed)
        if (InventoryBase* inventory = npc->getInventory())
            inventory->deleteItemAt(InventoryGroupIndex::Loot, place);
}

void Game::handInNeededItemForCovenant(Entity* npc, int32_t place)
{
    if (!npc)
        return;
    // By index: a solved quest may start its next quest.
    for (size_t i = 0; i < quests.size(); ++i)
    {
        Quest* quest = quests[i];
        if (!isActive(quest) || !wantsOfferedItem(*quest, npc, offeredItem(npc, place)))
            continue;
        // The item goes at once, so no later quest finds it.
        npc->getInventory()->deleteItemAt(InventoryGroupIndex::Loot, place);
        quest->solveByCovenant(dynamic_cast<Actor*>(npc), npc->getCovenant());
    }
}

bool Game::doesNpcNeedItemOf(const Entity* npc, const DatabaseEntry* itemEntry, int32_t itemLevel) const
{
    if (!npc)
        return false;
    for (const Quest* quest : quests)
        if (isActive(quest) && isOpenNeededItemQuest(*quest) && quest->getPrimaryEntity() == npc &&
            quest->level <= itemLevel && quest->definition->defaultItem == itemEntry)
            return true;
    return false;
}

bool Game::doesNpcNeedItem(const Entity* npc, const ItemBase* item) const
{
    if (!npc || !item)
        return false;
    for (const Quest* quest : quests)
        if (isActive(quest) && quest->getPrimaryEntity() == npc && quest->isNeededItem(item))
            return true;
    return false;
}

bool Game::isItemNeededByAnyQuest(const ItemBase* item) const
{
    if (!item)
        return false;
    for (const Quest* quest : quests)
        if (isActive(quest) && isOpenNeededItemQuest(*quest) && quest->level <= item->egoLevel &&
            quest->definition->defaultItem == item->getEntry())
            return true;
    return false;
}
