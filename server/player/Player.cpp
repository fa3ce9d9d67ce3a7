#include "server/player/Player.h"

#include "server/game/Game.h"
#include "server/quests/Quest.h"

#include <algorithm>

int32_t Player::findQuestSlot(int32_t questId) const
{
    if (questId < 0)
        return -1;
    for (int32_t i = 0; i < QuestSlotCount; ++i)
    {
        const QuestBase& slot = questSlots[static_cast<size_t>(i)];
        if (slot.isValid() && slot.questId == questId)
            return i;
    }
    return -1;
}

bool Player::hasFreeQuestSlot() const
{
    for (const QuestBase& slot : questSlots)
        if (!slot.isValid())
            return true;
    return false;
}

bool Player::isQuestSlotCompleted(int32_t questId) const
{
    const int32_t slot = findQuestSlot(questId);
    return slot >= 0 && questSlots[static_cast<size_t>(slot)].isComplete(false);
}

bool Player::giveQuest(int32_t questId)
{
    const Quest* master = g_game ? g_game->getQuest(questId) : nullptr;
    if (!master || findQuestSlot(questId) >= 0)
        return false;
    for (QuestBase& slot : questSlots)
    {
        if (slot.isValid())
            continue;
        slot.copyFrom(master);
        return true;
    }
    g_game->sendMessageTo("$$FullQuestSlots$$", MessageType::Refusal, this, 0);
    return false;
}

bool Player::hasMetNpc(const Entity* npc) const
{
    return npc && std::any_of(metNpcs.begin(), metNpcs.end(), [npc](const SafePointer& met) { return met.get() == npc; });
}

void Player::setMetNpc(bool met, Entity* npc)
{
    if (!npc)
        return;
    if (met)
    {
        if (!hasMetNpc(npc))
            metNpcs.emplace_back(npc);
        return;
    }
    std::erase_if(metNpcs, [npc](const SafePointer& known) { return known.get() == npc || !known.get(); });
    lastChatLine.clear();
}
