// What the player picks up from the ground: items used at once, money, the soul stones that pay
// off its experience debt, quest items, powerups, keys and everything else into its bags. The
// entity number comes from the client, so the item must lie next to the player and be nobody
// else's.
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"

namespace
{
constexpr float PickupFadeSeconds = 2.0f;
constexpr int32_t CreditsColour = 6;

// Accepts a null entry and answers false, so callers can pass a ground or archetype entry without
// testing it first.
bool isOfType(const DatabaseEntry* entry, DatabaseEntryType type)
{
    return entry && entry->getType() == type;
}

// The first empty Main place of a run of places; -1 when all are taken or the run is empty.
int32_t firstFreeMainPlace(const InventoryBase& items, int32_t start, int32_t count)
{
    // The run covers start up to start + count - 1, so start 10 and count 3 try places 10, 11 and
    // 12. Places outside the Main group are skipped, so a run set too long in the settings never
    // indexes past the group.
    for (int32_t place = start; place < start + count; ++place)
        if (place >= 0 && place < items.getGroupSize(InventoryGroupIndex::Main) &&
            !items.getItem(InventoryGroupIndex::Main, place))
            return place;
    return -1;
}
}

// All checks come before any change, so a rejected request leaves both player and item as they
// were. After them the item takes one of two paths: used at once from the temporary place, or
// handed out by kind, with the taken flag deciding whether the ground entity is removed or falls
// again.
void Player::pickUpEntity(int32_t number)
{
    const GameSettings* settings = g_gameSettings;
    if (!isAliveForItems() || !g_game || !settings || number < 0 || number >= Game::EntityTableSize)
        return;
    // The cast turns a number that names another kind of entity into null, which ends the request
    // below.
    auto* ground = dynamic_cast<ItemGround*>(g_game->getEntity(number));
    Item* item = ground ? ground->getItem() : nullptr;
    if (!item || !ground->isSettled())
        return;
    const Entity* owner = ground->getOwner();
    // An item without an owner is open to everyone. Both radii widen the reach: with a setting of
    // 2 and radii of 1 and 0.5, a distance of 3.5 still passes.
    if ((owner && owner != this) ||
        EntityBase::distanceTo(this, ground, false) > settings->nextToDistanceForItems + radius + ground->radius)
        return;

    InventoryBase& items = getItems();
    const DatabaseEntry* entry = ground->getEntry();
    bool taken = true;
    if (item->useOnPickup)
    {
        // The item is used from its temporary place; without one it stays on the ground.
        const InventoryGroup* main = items.findGroup(InventoryGroupIndex::Main);
        if (!main || !main->isPlace(settings->inventoryTempSlot) ||
            items.getItem(InventoryGroupIndex::Main, settings->inventoryTempSlot))
            return;
        if (item->gem)
            addFunStat(CharacterFunStat::GemsFound, 1);
        // The text is sent while the item is still in the ground entity, before it is moved and
        // used.
        item->sendPickupText(this);
        const int32_t tempSlot = settings->inventoryTempSlot;
        items.addItem(InventoryGroupIndex::Main, tempSlot, ground->takeItem(), 1, false);
        useItem(InventoryGroupIndex::Main, tempSlot, nullptr, WorldPosition());
        g_game->deleteEntity(ground, true);
        onEquipmentChanged();
        return;
    }
    if (isOfType(entry, DatabaseEntryType::Money))
    {
        // GoldFound counts the whole stack, while the Money stat is given maxMoney as its limit.
        const int32_t count = item->stackCount;
        stats.addClamped(CharacterStat::Money, count, settings->maxMoney);
        addFunStat(CharacterFunStat::GoldFound, count);
        // The inner format builds the colour prefix "^f006", so a stack of 25 is sent with
        // "^f006+25$$CreditsPickup$$" after the entity number.
        sendCommand(formatString("dmg %d %s+%s$$CreditsPickup$$", entityNumber,
                                 formatString("%c%c%03d", '^', 'f', CreditsColour).c_str(),
                                 formatIntWithSeparators(count).c_str()));
    }
    else if (isOfType(item->archetypeEntry, DatabaseEntryType::Class))
        stats.subtractClamped(CharacterStat::XpDebt, item->stackCount, 0);
    else if (isOfType(entry, DatabaseEntryType::QuestItem))
        taken = g_game->collectQuestItem(this, item);
    else
    {
        // Result codes: 0 is placed, 1 is refused, 2 is taken but the item pointer must not be
        // used afterwards. Starting at 1 makes a powerup or key without a free place count as
        // refused.
        int32_t result = 1;
        const bool powerup = item->fitsCategory(ItemSlotType::Powerup);
        if (powerup || item->isKey())
        {
            // An item that is both powerup and key goes to the powerup places, because that test
            // wins here and below.
            const int32_t start = powerup ? settings->inventoryPowerupsStart : settings->inventoryKeysStart;
            const int32_t count = powerup ? settings->inventoryNumPowerups : settings->inventoryNumKeys;
            if (const int32_t place = count >= 1 ? firstFreeMainPlace(items, start, count) : -1; place >= 0)
            {
                items.addItem(InventoryGroupIndex::Main, place, item, 1, false);
                result = 0;
                // Keys are shared only once this player's own has found a place; powerups never
                // are.
                if (!powerup && settings->shouldShareKeys)
                    g_game->shareKeyWithPlayers(this, item);
            }
        }
        else
            result = receiveItem(item, InventoryGroupIndex::Bag1, true);
        if (result == 1)
            taken = false;
        else
        {
            if (result == 0)
            {
                if (!item->needToIdentify)
                    item->identified = true;
                item->sendPickupText(this);
            }
            // The ground entity gives up the item only after it was placed, so a refused item is
            // still in it when it falls again.
            ground->takeItem();
            // Clearing the pointer for result 2 keeps the fade test below from reading the item.
            item = result == 2 ? nullptr : item;
            onEquipmentChanged();
        }
    }
    if (!taken)
    {
        // The entity stays in the world and the item can be tried again later.
        ground->startFall();
        tellRefusal(isOfType(entry, DatabaseEntryType::QuestItem) ? "$$AlreadyHaveAllWeNeed$$"
                                                                  : "$$NoRoomInInventory$$");
        return;
    }
    if (item && item->fadeOnPickup)
    {
        // A fading entity outlives the pickup for PickupFadeSeconds, so it is marked as picked up
        // instead of being deleted here.
        ground->pickedUp = true;
        ground->fadeRemove(PickupFadeSeconds);
        return;
    }
    g_game->deleteEntity(ground, true);
}
