// The player's item commands: moving between places (vendor offers, loot, the bookshelf, chips
// into sockets), using, trading with the vendor it deals with, taking items it is given, and
// repairs at a vendor. Group and place numbers come from the client; the inventory checks them,
// and a refusal changes nothing.
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "model/InventoryBase.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"

#include <cmath>

namespace
{
constexpr const char* RepairSound = "Sounds/Items/itemRepair.ogg";

std::string itemsDisplayNameOf(const ItemBase& item)
{
    std::string text;
    item.getDisplayName(text, true, false);
    return text;
}
}

void Player::tellRefusal(const std::string& text) const
{
    sendCommand(Game::buildMessageLine(MessageType::Refusal, text, 1, 0, -1, -1));
}

// Selling, buying, gambling and repairing all get their vendor here. The result is null when the
// action target is no vendor or is one the player may attack, and those commands then do nothing.
Vendor* Player::getServingVendor() const
{
    Vendor* vendor = actionTarget.getAs<Vendor>();
    return vendor && !canAttack(vendor) ? vendor : nullptr;
}

// The rules for loot, bookshelf and sockets come first, then the swap itself, and last the updates
// for whoever the move touched. Each early return lies before the swap or replaces it, so the
// updates below run only after a successful one.
void Player::moveItem(int32_t oldGroup, int32_t oldSlot, int32_t newGroup, int32_t newSlot)
{
    constexpr int32_t Loot = InventoryGroupIndex::Loot;
    constexpr int32_t Bookshelf = InventoryGroupIndex::Bookshelf;
    Vendor* vendor = actionTarget.getAs<Vendor>();
    if (vendor && oldGroup == Loot && newGroup == Loot)
    {
        // Within a vendor's stock an item cannot be moved to place 0, and the vendor has the last
        // word on the other places.
        if (newSlot < 1 || !vendor->canMoveStockItem(Loot, oldSlot, newSlot))
            return;
    }
    else if (!vendor && (oldGroup == Loot || newGroup == Loot))
    {
        // With no vendor involved, the loot group belongs to the sentient the player is dealing
        // with. If that is an actor it may refuse the exchange; for other targets this check does
        // not apply.
        if (const Actor* source = actionTargetSentient.getAs<Actor>())
            if (!source->canSwapEquipment(this, oldGroup, oldSlot, newGroup, newSlot, true))
                return;
    }
    InventoryBase& items = getItems();
    // A move is a swap, so taking something off the bookshelf onto an occupied place would put the
    // occupant on the shelf. The target place must therefore be empty.
    if (oldGroup == Bookshelf && newGroup != Bookshelf && items.getItem(newGroup, newSlot))
        return;
    // A chip that was handled as a socketing is finished at this point, and the ordinary swap must
    // not run after it.
    if (trySocketChip(oldGroup, oldSlot, newGroup, newSlot))
        return;
    // The pointer is fetched before the swap because the refusal and the bookshelf message below
    // need the item itself, not its old place.
    ItemBase* moved = items.getItem(oldGroup, oldSlot);
    if (!moved)
        return;
    if (oldGroup == newGroup && oldSlot == newSlot)
        return;
    // The argument order is new place, old group, old place, new group, which is easy to mix up as
    // all four are integers.
    if (!items.swapItems(newSlot, oldGroup, oldSlot, newGroup))
    {
        tellRefusal(moved->isDuplicateEquipped(newGroup, &items) ? "$$AlreadyUsingExclusiveItemGroup$$"
                                                                 : "$$CantMoveItemHere$$");
        return;
    }
    onEquipmentChanged();
    // An exchange with loot changes what the other sentient holds, so its stats are worked out
    // again too.
    if (oldGroup == Loot || newGroup == Loot)
        if (Sentient* source = actionTargetSentient.getAs<Sentient>())
            source->updateStats(false);
    if (oldGroup == InventoryGroupIndex::House || newGroup == InventoryGroupIndex::House)
        if (Covenant* own = getCovenant())
            own->restatMembers(nullptr);
    if (newGroup == Bookshelf && oldGroup != Bookshelf)
        sendCommand(Game::buildMessageLine(MessageType::Personal, itemsDisplayNameOf(*moved) + " $$AddedToBookshelf$$", 1,
                                           0, -1, -1));
    if (g_game)
        g_game->donateWarmasterItem();
}

bool Player::useItem(int32_t group, int32_t slot, Entity* target, const WorldPosition& position)
{
    if (!isAliveForItems() || group == InventoryGroupIndex::Loot)
        return false;
    usePosition = position;
    // The use is counted before it happens, because afterwards the item may no longer be in its
    // place.
    if (const ItemBase* item = getInventoryItem(group, slot); item && item->isManuallyUsable())
        addFunStat(CharacterFunStat::PowerupsUsed, 1);
    const bool usedUp = Sentient::useItem(group, slot, target, position);
    if (g_gameSettings && g_gameSettings->inventoryNumPowerups != 0)
    {
        InventoryBase& items = getItems();
        constexpr int32_t Main = InventoryGroupIndex::Main;
        // Moves an item one place down when the lower place is empty. Three calls close the gaps
        // in places 0 to 2: with an item in place 2 alone, the first call does nothing, the second
        // moves it to 1 and the third to 0.
        const auto closeUp = [&items](int32_t empty, int32_t next) {
            if (!items.getItem(Main, empty) && items.getItem(Main, next))
                items.swapItems(empty, Main, next, Main);
        };
        closeUp(0, 1);
        closeUp(1, 2);
        closeUp(0, 1);
    }
    onEquipmentChanged();
    return usedUp;
}

void Player::sellItem(int32_t group, int32_t slot, int32_t newSlot)
{
    if (Vendor* vendor = getServingVendor())
    {
        vendor->sell(this, group, slot, newSlot);
        onEquipmentChanged();
    }
}

void Player::buyItem(int32_t slot, int32_t newGroup, int32_t newSlot)
{
    if (Vendor* vendor = getServingVendor())
        vendor->buy(this, slot, newGroup, newSlot);
}

void Player::gambleItem(int32_t slot, int32_t newGroup, int32_t newSlot)
{
    if (Vendor* vendor = getServingVendor())
        vendor->gambleAt(slot, this, newGroup, newSlot);
}

// True means the item has been dealt with: used up, merged into a stack or placed, and the caller
// must not delete it. False leaves it with the caller, after the player was told why.
bool Player::takeItem(Item* item, int32_t preferredGroup, int32_t preferredSlot)
{
    if (!item)
        return false;
    // An item used on pickup never reaches the inventory. Its sound name is read before the
    // delete.
    if (item->useOnPickup)
    {
        item->use(this, this, this);
        playSound(item->useSoundName, ItemSoundRange, 0.0f);
        delete item;
        onEquipmentChanged();
        return true;
    }
    InventoryBase& items = getItems();
    if (acceptsItem(item))
    {
        Item* found = item;
        bool placed = false;
        // When the item merges into an existing stack its own object is no longer needed, so it is
        // deleted and onItemFound is called with null.
        if (items.stackIntoBackpack(item, InventoryGroupIndex::Bag1))
        {
            delete item;
            found = nullptr;
            placed = true;
        }
        else if (items.addToBackpack(item, InventoryGroupIndex::Bag1, 0, 0, 1) == 0)
        {
            placed = true;
            // A negative slot means no preference. The item is already in the backpack here, so if
            // the move is refused it stays there and still counts as taken.
            if (preferredGroup <= 36 && preferredSlot >= 0)
            {
                const InventoryPlace at = items.findItem(item);
                moveItem(at.group, at.place, preferredGroup, preferredSlot);
            }
        }
        if (placed)
        {
            onItemFound(found);
            onEquipmentChanged();
            return true;
        }
    }
    const bool food = item->itemType == ItemType::Food;
    tellRefusal(food ? "$$AlreadyHaveAllWeNeed$$" : "$$NoRoomInInventory$$");
    return false;
}

void Player::repairItem(int32_t group, int32_t slot)
{
    Vendor* vendor = getServingVendor();
    if (!vendor || !vendor->archetype || !vendor->archetype->canRepairItems || !isAliveForItems())
        return;
    if (g_game && g_game->countVisibleEnemies(this, RepairSafeRange))
    {
        tellRefusal(makeLocKey("RepairNotSafe"));
        return;
    }
    auto* item = dynamic_cast<Item*>(getItems().getItem(group, slot));
    if (!item)
        return;
    // In both hardcore modes a broken item stays broken; a damaged one that still works passes
    // this check.
    if (item->isBroken() && (isHardcoreMode() || isSemiHardcore()))
    {
        tellRefusal(item->crew ? "$$CantRepairBrokenCrewInHardcore$$" : "$$CantRepairBrokenItemsInHardcore$$");
        return;
    }
    // The vendor's factor is applied before rounding up, so a cost of 15 at a factor of 1.25 is
    // 18.75 and the player pays 19.
    const int32_t price =
        static_cast<int32_t>(std::ceil(static_cast<float>(item->getRepairCost()) * vendor->repairCostMult()));
    if (price <= 0 || stats.get(CharacterStat::Money) < price)
        return;
    // The price was worked out from the damage, so it has to be fixed before the repair removes
    // that damage.
    item->repairFully(this);
    spendMoney(price);
    vendor->addMoney(price);
    playSound(RepairSound, ItemSoundRange, 0.0f);
}
