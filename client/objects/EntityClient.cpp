/*
 * Answers questions about a mirrored entity from its own fields, and for two of the quest tests
 * also from the client game's quest table, changing nothing.
 */
#include "client/objects/EntityClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "definitions/MonsterArchetype.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"

#include <algorithm>

int32_t EntityClient::getNpcType() const
{
    return archetype ? archetype->npcType : 0;
}

bool EntityClient::offersNewQuest() const
{
    if (!g_gameClient)
        return false;
    // Without a local player no quest counts as held, so an open quest still makes the entity
    // offer one.
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    return std::any_of(questIndices.begin(), questIndices.end(), [&](int32_t index) {
        const QuestBase* quest = g_gameClient->getQuest(index);
        return quest && quest->isValid() && !quest->failed && !quest->completed &&
               !(player && player->findQuest(index));
    });
}

bool EntityClient::hasSolvedQuest() const
{
    // The index -1 means no solved quest was found.
    return g_gameClient && g_gameClient->findSolvedQuest(questIndices) != -1;
}

bool EntityClient::hasQuest(int32_t questIndex) const
{
    return std::find(questIndices.begin(), questIndices.end(), questIndex) != questIndices.end();
}

std::string EntityClient::getQuestAnswer(int32_t n) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index; with four
    // answers, 0 to 3 return a copy and 4 gives "".
    return n >= 0 && n < static_cast<int32_t>(questAnswers.size()) ? questAnswers[static_cast<size_t>(n)] : std::string();
}
