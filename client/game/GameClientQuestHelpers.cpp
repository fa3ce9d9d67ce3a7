// The texts of the client's quests that the player's quest slots and the interface show: a quest's
// title as seen from where the view is, and its description for the local player. Both read the
// game's quest table by quest index. Main thread only.
#include "client/game/GameClient.h"

#include "client/objects/PlayerClient.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/SettingsEnumerations.h"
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
    if (quest->questType != QuestType::Recruit)
        return text;
    const CovenantBase* leader = findLeadingKillCovenant();
    if (!leader || leader->killCount <= 0)
        return text;
    std::string name;
    const_cast<GameClient*>(this)->getCovenantName(name, leader->covenantIndex);
    const bool plural = !g_localizationSystem || g_localizationSystem->addsPluralEnding();
    text += formatString("Leading enemy covenant: %s with %d kill%s\n", name.c_str(), leader->killCount,
                         plural ? pluralSuffix(leader->killCount).c_str() : "");
    return text;
}

const CovenantBase* GameClient::findLeadingKillCovenant() const
{
    const CovenantBase* best = nullptr;
    for (const std::unique_ptr<CovenantBase>& covenant : covenants)
        if (covenant && (!best || covenant->killCount > best->killCount))
            best = covenant.get();
    return best;
}
