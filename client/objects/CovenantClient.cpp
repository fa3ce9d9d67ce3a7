#include "client/objects/CovenantClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "definitions/CovenantTrait.h"
#include "definitions/QuestDefinition.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"

#include <algorithm>

bool CovenantClient::isAvailable(int32_t questIndex, int32_t levelIndex) const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    const QuestBase* quest = g_gameClient ? g_gameClient->getQuest(questIndex) : nullptr;
    if (!player || !quest || quest->failed || quest->completed || !quest->definition || quest->definition->stayHidden)
        return false;
    if (player->findQuest(questIndex))
        return false;
    return levelIndex < 0 || quest->involvesLevel(levelIndex);
}

bool CovenantClient::hasAvailableQuest() const
{
    return std::any_of(offeredQuests.begin(), offeredQuests.end(),
                       [this](int32_t index) { return isAvailable(index, -1); });
}

bool CovenantClient::hasAvailableQuestInLevel(int32_t levelIndex) const
{
    if (levelIndex < 0)
        return false;
    return std::any_of(offeredQuests.begin(), offeredQuests.end(),
                       [&](int32_t index) { return isAvailable(index, levelIndex); });
}

bool CovenantClient::hasSolvedQuest() const
{
    return g_gameClient && g_gameClient->findSolvedQuest(offeredQuests) != -1;
}

bool CovenantClient::hasQuest(int32_t questIndex) const
{
    return std::find(offeredQuests.begin(), offeredQuests.end(), questIndex) != offeredQuests.end();
}

const CovenantTrait* CovenantClient::getTexturedTrait(int32_t slot) const
{
    for (const CovenantTrait* trait : traits)
        if (trait && !trait->TextureName.empty() && slot-- == 0)
            return trait;
    return nullptr;
}
