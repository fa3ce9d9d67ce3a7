// The quest log's searches: the server looks for the item a quest needs or the enemy it hunts and
// answers with a message line or a way point. Main thread only.
#include "client/game/ClientDealCommands.h"
#include "client/game/GameClient.h"

#include "client/objects/PlayerClient.h"
#include "core/StringUtil.h"
#include "model/QuestBase.h"

namespace
{
// The quest index of the valid quest in a quest slot; -1 for a slot outside 0..9 or without one.
int32_t slotQuest(const CommandArguments& arguments)
{
    const PlayerClient* player = ClientDealCommands::localPlayer();
    const int32_t slot = ClientDealCommands::intArgument(arguments, 0);
    if (!player || slot < 0 || slot >= PlayerClient::QuestSlotCount)
        return -1;
    const QuestBase* quest = player->quests[static_cast<size_t>(slot)].get();
    return quest && quest->isValid() ? quest->questId : -1;
}
}

namespace ClientDealCommands
{
void clientSearchForItem(const CommandArguments& arguments)
{
    if (const int32_t quest = slotQuest(arguments); quest != -1)
        queue(formatString("SearchForItem %d", quest));
}

void clientSearchForEnemy(const CommandArguments& arguments)
{
    const int32_t quest = slotQuest(arguments);
    if (quest != -1 && g_gameClient && g_gameClient->getQuest(quest))
        queue(formatString("SearchForEnemy %d", quest));
}
}
