#include "client/objects/QuestClient.h"

#include "client/game/GameClient.h"

GameBase* QuestClient::getGame() const
{
    return g_gameClient;
}

int32_t QuestClient::getTownNpcCount() const
{
    return g_gameClient ? static_cast<int32_t>(g_gameClient->townNpcTypes.size()) : 0;
}

void QuestClient::getTownNpcName(std::string& text, int32_t index) const
{
    text.clear();
    if (g_gameClient && index >= 0 && index < static_cast<int32_t>(g_gameClient->townNpcNames.size()))
        text = g_gameClient->townNpcNames[static_cast<size_t>(index)];
}

int32_t QuestClient::getTownNpcType(int32_t index) const
{
    if (!g_gameClient || index < 0 || index >= static_cast<int32_t>(g_gameClient->townNpcTypes.size()))
        return 0;
    return g_gameClient->townNpcTypes[static_cast<size_t>(index)];
}
