// The texts of the client's quests that the player's quest slots and the interface show: a quest's
// title as seen from where the view is, and its description for the local player. Both read the
// game's quest table by quest index. Main thread only.
#include "client/game/GameClient.h"

#include "client/objects/PlayerClient.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"

std::string GameClient::getQuestTitle(int32_t questIndex, bool inList) const
{
    std::string text;
    const QuestBase* quest = getQuest(questIndex);
    if (!quest || !quest->isValid())
        return text;
    const int32_t viewLevel = g_clientSystem ? g_clientSystem->getViewPosition().zone : -1;
    quest->buildTitle(text, inList, viewLevel, false, false);
    return text;
}

std::string GameClient::getQuestDescription(int32_t questIndex) const
{
    std::string text;
    const QuestBase* quest = getQuest(questIndex);
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!quest || !quest->isValid() || !player)
        return text;
    quest->buildDescription(text, player->stats.get(CharacterStat::Level), gameTime);
    return text;
}
