// The vendor's services ordered from the client: repairs, new items, goods, crew and a bomb against
// a covenant. Each order is priced by the server's own rule before it is sent, so that a refusal
// for money is shown at once instead of after a round trip; money equal to the cost suffices. The
// server prices and charges again. Main thread only.
#include "client/game/ClientDealCommands.h"
#include "client/game/GameClient.h"

#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "model/CovenantBase.h"
#include "model/ItemBase.h"
#include "net/ClientSystem.h"

namespace
{
// Places of the Equipment group that hold the fitted items.
constexpr int32_t OrdersEquipmentPlaces = 35;

// The player's target (the entity under the pointer without one) when it is a vendor.
EntityClient* targetVendor()
{
    EntityBase* target = g_clientSystem ? g_clientSystem->getTargetEntity(true) : nullptr;
    auto* entity = dynamic_cast<EntityClient*>(target);
    return entity && entity->vendor ? entity : nullptr;
}

// A vendor prices repairs by its covenant (as the server does); without a covenant mirror the
// price stays as it is.
int32_t vendorRepairPrice(int32_t cost)
{
    const EntityClient* vendor = targetVendor();
    if (!vendor || !g_gameClient)
        return cost;
    const CovenantBase* covenant = g_gameClient->getCovenantClient(vendor->getCovenantIndex());
    return covenant ? ceilToInt(static_cast<float>(cost) * covenant->getRepairCostMult()) : cost;
}

bool canAfford(const PlayerClient& player, int32_t cost, const char* refusal)
{
    if (player.getStat(CharacterStat::Money) >= cost)
        return true;
    if (g_gameClient)
        g_gameClient->addMessageLine(refusal, false);
    return false;
}

using CostRule = int32_t (GameSettings::*)(int32_t) const;

void orderFromVendor(CostRule rule, const char* refusal, const char* line)
{
    const PlayerClient* player = ClientDealCommands::localPlayer();
    const EntityClient* vendor = targetVendor();
    if (!player || !vendor || !g_gameSettings)
        return;
    const int32_t cost = (g_gameSettings->*rule)(vendor->getLevel());
    if (cost == 0 || !canAfford(*player, cost, refusal))
        return;
    ClientDealCommands::queue(line);
}
}

int32_t GameClient::repairAllCost()
{
    const PlayerClient* player = ClientDealCommands::localPlayer();
    if (!player)
        return 0;
    int32_t cost = 0;
    for (int32_t place = 0; place < OrdersEquipmentPlaces; ++place)
        if (const ItemBase* item = player->getInventoryItem(InventoryGroupIndex::Equipment, place))
            cost += item->getRepairCost();
    if (g_gameSettings)
        cost += g_gameSettings->repairCost(player->getMaxHealth(), player->getHealth());
    return vendorRepairPrice(cost);
}

void GameClient::throwObjectAt(const WorldPosition& position)
{
    ClientDealCommands::queue(formatString("ThrowObject %d %d %d %d %d", throwGroup, throwPlace, position.zone,
                                           static_cast<int32_t>(position.x), static_cast<int32_t>(position.y)));
    throwItemMode = false;
}

void GameClient::fillObjectAt(float x, float y)
{
    PlayerClient* player = ClientDealCommands::localPlayer();
    if (!player || !g_clientSystem)
        return;
    fillItemMode = false;
    // The player's own ship is left out unless the target is a friend or an NPC that cannot be
    // attacked (filling something of one's own then stays possible).
    const EntityClient* target = player->getTarget();
    const bool keepSelf = target && ((target->npc && !target->isAttackable()) || target->isFriendly());
    const EntityBase* excluded = keepSelf ? nullptr : g_clientSystem->getLocalPlayerEntity();
    if (const EntityClient* entity = g_clientSystem->pickEntityAt(x, y, excluded, false))
        ClientDealCommands::queue(formatString("FillObject %d %d %d", fillGroup, fillPlace, entity->entityNumber));
}

namespace ClientDealCommands
{
void clientRepairAll(const CommandArguments&)
{
    const PlayerClient* player = localPlayer();
    if (!player || !g_gameClient)
        return;
    const int32_t cost = g_gameClient->repairAllCost();
    if (cost < 1)
        g_gameClient->addMessageLine("$$NothingNeedsRepaired$$", false);
    else if (canAfford(*player, cost, "$$DontHaveEnoughMoneyToRepairEverything$$"))
        queue("RepairAll");
}

void clientRepairStructure(const CommandArguments&)
{
    const PlayerClient* player = localPlayer();
    if (!player || !g_gameSettings)
        return;
    const int32_t raw = g_gameSettings->repairCost(player->getMaxHealth(), player->getHealth());
    if (raw == 0)
        return;
    if (canAfford(*player, vendorRepairPrice(raw), "$$CantAffordRepair$$"))
        queue("RepairStructure");
}

void clientOrderNewItem(const CommandArguments&)
{
    orderFromVendor(&GameSettings::orderNewItemCost, "$$CantAffordOrderNewItem$$", "OrderNewItem");
}

void clientOrderNewGoodsItem(const CommandArguments&)
{
    orderFromVendor(&GameSettings::orderNewGoodsItemCost, "$$CantAffordOrderNewGoodsItem$$", "OrderNewGoodsItem");
}

void clientOrderNewCrew(const CommandArguments&)
{
    orderFromVendor(&GameSettings::orderNewCrewCost, "$$CantAffordOrderNewCrew$$", "OrderNewCrew");
}

void clientOrderBomb(const CommandArguments&)
{
    const PlayerClient* player = localPlayer();
    EntityBase* target = nullptr;
    CovenantBase* vendorCovenant = targetCovenant(target);
    if (!player || !vendorCovenant || !g_gameSettings)
        return;
    const int32_t vendorCovenantIndex = target->getCovenantIndex();
    const int32_t bombCovenant = intVariable("bombCovenant");
    if (bombCovenant < 0 || bombCovenant >= g_gameClient->getCovenantCount())
    {
        g_gameClient->addMessageLine("$$MustSelectCovenant$$", false);
        return;
    }
    const EntityClient* vendor = targetVendor();
    if (!vendor)
        return;
    const int32_t cost = g_gameSettings->orderBombCost(vendor->getLevel(), vendorCovenant->getRelation(bombCovenant));
    if (cost == 0)
        return;
    if (canAfford(*player, cost, "$$CantAffordOrderBomb$$"))
        queue(formatString("OrderBomb %d %d", vendorCovenantIndex, bombCovenant));
    runLine("hideMenu OrderBomb", true);
    runLine("hideMenu VendorMenuWithQuests", true);
}
}
