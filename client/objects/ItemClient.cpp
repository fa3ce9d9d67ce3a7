#include "client/objects/ItemClient.h"

#include "client/game/GameClient.h"
#include "client/objects/InventoryClient.h"
#include "client/objects/PlayerClient.h"
#include "core/StringUtil.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"

namespace
{
// One item-work sender: the cost the player pays, the refusal when the money does not cover it,
// and the command.
struct ItemWork
{
    int32_t (ItemBase::*cost)() const; // null: the server prices it
    const char* tooPoor;
    const char* command;
};
constexpr ItemWork repairWork{&ItemBase::getRepairCost, "$$DontHaveEnoughMoneyToRepairItem$$", "repairItem"};
constexpr ItemWork payCrewWork{&ItemBase::getCrewPayCost, "$$DontHaveEnoughMoneyToPayCrew$$", "payCrew"};
constexpr ItemWork reduceWork{&ItemBase::getReducePowerLoadCost, "$$DontHaveEnoughMoneyToReducePowerLoad$$",
                              "tryToReducePowerLoad"};
constexpr ItemWork enhanceWork{&ItemBase::getEnhanceCost, "$$DontHaveEnoughMoneyToEnhanceItem$$",
                               "tryToEnhanceItem"};
constexpr ItemWork durabilityWork{&ItemBase::getIncreaseDurabilityCost,
                                  "$$DontHaveEnoughMoneyToIncreaseDurability$$", "tryToIncreaseDurability"};
constexpr ItemWork customOrderWork{nullptr, "$$DontHaveEnoughMoneyForCustomOrder$$", "tryToCustomOrder"};

// The player's money (CharacterStat 98); 0 without a player.
int32_t playerMoney()
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    return player ? player->getStat(CharacterStat::Money) : 0;
}

void message(const char* text)
{
    if (g_gameClient)
        g_gameClient->addMessageLine(text, false);
}

void send(const ItemBase& item, const ItemWork& work, int32_t group, int32_t place)
{
    if (work.cost && playerMoney() < (item.*work.cost)())
    {
        message(work.tooPoor);
        return;
    }
    if (g_clientSystem)
        g_clientSystem->queueServerCommand(formatString("%s %d %d", work.command, group, place));
}
}

void ItemClient::playDropSound() const
{
    if (g_soundServices)
        g_soundServices->playAtLocalPlayer(dropSoundName);
}

void ItemClient::tryRepair(int32_t group, int32_t place) const
{
    if (getRepairCost() <= 0)
    {
        message(crew ? "$$ItemDoesntNeedRepairCrew$$" : "$$ItemDoesntNeedRepair$$");
        return;
    }
    send(*this, repairWork, group, place);
}

void ItemClient::tryPayCrew(int32_t group, int32_t place) const
{
    send(*this, payCrewWork, group, place);
}

void ItemClient::tryReducePowerLoad(int32_t group, int32_t place) const
{
    send(*this, reduceWork, group, place);
}

void ItemClient::tryEnhance(int32_t group, int32_t place) const
{
    send(*this, enhanceWork, group, place);
}

void ItemClient::tryIncreaseDurability(int32_t group, int32_t place) const
{
    send(*this, durabilityWork, group, place);
}

void ItemClient::tryCustomOrder(int32_t group, int32_t place) const
{
    send(*this, customOrderWork, group, place);
}

GameBase* InventoryClient::getGame() const
{
    return g_gameClient;
}
