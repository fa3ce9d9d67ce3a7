// The services on one item of the player: paying a crew member, the vendors' power-load
// reduction, enhancement, durability and custom orders, and splitting a stack. Refusals are
// silent here; what the player hears comes from the item's and the vendor's own rules. Money is
// taken only once every check has passed.
#include "definitions/GameSettings.h"
#include "model/CovenantBase.h"
#include "model/InventoryBase.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Vendor.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"

namespace
{
// The services a vendor's covenant offers on an item, each with its flag and price, and whether
// the price is taken only when the service worked.
enum class VendorService
{
    ReducePowerLoad,
    Enhance,
    IncreaseDurability,
    CustomOrder,
};

bool offers(const CovenantBase& covenant, VendorService service)
{
    switch (service)
    {
    case VendorService::ReducePowerLoad:
        return covenant.canReducePowerLoad();
    case VendorService::Enhance:
        return covenant.canEnhanceItem();
    case VendorService::IncreaseDurability:
        return covenant.canIncreaseDurability();
    case VendorService::CustomOrder:
        return covenant.canCustomOrder();
    }
    return false;
}

// One vendor service on the item at (group, place): checks in order, the price, the service, the
// payment.
void runVendorService(Player& player, VendorService service, int32_t group, int32_t place)
{
    Vendor* vendor = player.actionTarget.getAs<Vendor>();
    const Covenant* covenant = vendor ? vendor->getCovenant() : nullptr;
    if (!covenant || !offers(*covenant, service) || player.canAttack(vendor) || !player.isAliveForItems())
        return;
    auto* item = dynamic_cast<Item*>(player.getItems().getItem(group, place));
    if (!item)
        return;
    int32_t price = 0;
    switch (service)
    {
    case VendorService::ReducePowerLoad:
        price = item->getReducePowerLoadCost();
        break;
    case VendorService::Enhance:
        price = item->getEnhanceCost();
        break;
    case VendorService::IncreaseDurability:
        price = item->getIncreaseDurabilityCost();
        break;
    case VendorService::CustomOrder:
        price = g_gameSettings ? g_gameSettings->customOrderCost(player.getLevel(), vendor->getLevel()) : 0;
        break;
    }
    if (price <= 0 || player.getStat(CharacterStat::Money) < price)
        return;
    bool paid = true;
    switch (service)
    {
    case VendorService::ReducePowerLoad:
        paid = item->reducePowerLoad(&player);
        break;
    case VendorService::Enhance:
        item->enhance(&player);
        break;
    case VendorService::IncreaseDurability:
        item->increaseDurability(&player);
        break;
    case VendorService::CustomOrder:
        paid = vendor->customOrder(item, &player);
        break;
    }
    if (!paid)
        return;
    player.spendMoney(price);
    vendor->addMoney(price);
}
}

void Player::payCrew(int32_t group, int32_t slot)
{
    if (!isAliveForItems())
        return;
    auto* item = dynamic_cast<Item*>(getInventoryItem(group, slot));
    if (!item || !item->crew)
        return;
    const int32_t cost = item->getCrewPayCost();
    if (cost == 0 || stats.get(CharacterStat::Money) < cost)
        return;
    item->payCrew(this);
    spendMoney(cost);
}

void Player::reducePowerLoad(int32_t group, int32_t slot)
{
    runVendorService(*this, VendorService::ReducePowerLoad, group, slot);
}

void Player::enhanceItem(int32_t group, int32_t slot)
{
    runVendorService(*this, VendorService::Enhance, group, slot);
}

void Player::increaseDurability(int32_t group, int32_t slot)
{
    runVendorService(*this, VendorService::IncreaseDurability, group, slot);
}

void Player::customOrder(int32_t group, int32_t slot)
{
    runVendorService(*this, VendorService::CustomOrder, group, slot);
}

void Player::splitItem(int32_t group, int32_t slot)
{
    if (actionTarget.getAs<Vendor>() && group == InventoryGroupIndex::Loot)
        return;
    auto* item = dynamic_cast<Item*>(getInventoryItem(group, slot));
    if (!item || item->maxStack < 2 || item->stackCount < 2)
        return;
    auto* split = new Item();
    split->setEntry(item->getEntry());
    split->validate();
    if (getItems().addToBackpack(split, InventoryGroupIndex::Bag1, 0, 0, 1) != 0)
    {
        delete split;
        return;
    }
    split->setStackCount(1);
    item->setStackCount(item->stackCount - 1);
}
