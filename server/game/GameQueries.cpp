// Questions about the Game's quests and planets that other rules ask, and the quests a covert
// operation starts, escalates or completes.
#include "server/game/Game.h"

#include "core/Database.h"
#include "definitions/QuestDefinition.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

namespace
{
// The escalation kind of an unrest quest that propaganda stirs.
constexpr int32_t EscalatesUnrest = 1;

bool isOpen(const Quest* quest)
{
    return quest && quest->isValid() && quest->definition;
}
}

bool Game::escalateQuests(Entity* entity, int32_t amount)
{
    if (!entity)
        return false;
    for (Quest* quest : quests)
    {
        if (!isOpen(quest) || quest->failed)
            continue;
        if (quest->completed && !quest->definition->spawnEventsWhenCompleted)
            continue;
        if (quest->getPrimaryEntity() != entity || quest->definition->escalateOtherQuestTypeIndex != EscalatesUnrest)
            continue;
        quest->escalate(amount);
        return true;
    }
    return false;
}

Quest* Game::createOperationQuest(const char* entryName, Entity* planet)
{
    const DatabaseEntry* entry =
        g_database ? g_database->findEntry(entryName, "", DatabaseEntryType::Quest) : nullptr;
    if (!entry)
        return nullptr;
    bool eventRan = false;
    return createQuestFromDefinition(entry, planet, nullptr, 0, false, eventRan);
}

void Game::completePropagandaQuests(Entity* planet, Entity* actor)
{
    if (!dynamic_cast<Player*>(actor))
        return;
    for (Quest* quest : quests)
        if (isOpen(quest) && !quest->failed && !quest->completed && quest->questType == QuestType::Propaganda &&
            quest->getSecondaryEntity() == planet)
            completeQuest(quest->questId);
}

void Game::completeSabotageQuests(Entity* planet, Entity* actor)
{
    if (!dynamic_cast<Player*>(actor))
        return;
    for (Quest* quest : quests)
        if (isOpen(quest) && !quest->failed && !quest->completed && quest->questType == QuestType::Sabotage &&
            quest->getSecondaryEntity() == planet)
            completeQuest(quest->questId);
}
