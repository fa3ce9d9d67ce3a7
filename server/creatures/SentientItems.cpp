// What a creature does with items and money beyond carrying them: new items given to its
// equipment, items dropped on the ground, the requirements and places its class and hull allow,
// and money stolen from another creature.
#include "server/creatures/Sentient.h"

#include "core/LocalizationText.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "model/MoneyText.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"

#include <algorithm>
#include <unordered_set>

namespace
{
constexpr const char* MoneySound = "Sounds/Items/money.wav";
constexpr float MoneySoundRange = 100.0f;
// The groups useFirstItemMatching searches: the backpack and its bags.
constexpr int32_t UsableGroupCount = 5;

// A plain item of the definition with its own modifiers, rolled; the caller owns it.
Item* makePlainItem(const DatabaseEntry* definition)
{
    auto* item = new Item();
    item->setEntry(const_cast<DatabaseEntry*>(definition));
    item->applyMagicModifiers();
    item->validate();
    return item;
}

// The place the item's type always goes to, when it has one; -1 otherwise.
int32_t fixedPlaceOf(const ItemBase& item)
{
    const int32_t place = fixedEquipedLocationOfItemType(item.itemType);
    return isFixedEquipedLocation(place) ? place : -1;
}
}

// ---------------------------------------------------------------------------------------------
// New items

void Sentient::giveItem(DatabaseEntry* definition, bool random, int32_t level, bool replace)
{
    if (!definition)
        return;
    if (random && level == 0)
        level = getStat(CharacterStat::Level);
    for (;;)
    {
        Item* item = random ? (g_spawnSystem ? g_spawnSystem->createItem(definition, level, ItemRarity::Normal) : nullptr)
                            : makePlainItem(definition);
        if (!item)
            return;
        const int32_t fixed = fixedPlaceOf(*item);
        if (fixed >= 0 && inventory->getItem(InventoryGroupIndex::Equipment, fixed))
        {
            if (!replace)
            {
                delete item;
                return;
            }
            inventory->deleteItemAt(InventoryGroupIndex::Equipment, fixed);
        }
        item->identified = true;
        if (item->getEntry() && inventory->addToFreePlace(0, 0, InventoryGroupIndex::Equipment, item, 0) == 0)
            return;
        const int32_t itemLevel = item->itemLevel;
        delete item;
        if (!random)
            return;
        // A random item that does not fit is tried again a step lower.
        level -= itemLevel > 2 ? 2 : 1;
        if (level <= 0)
            return;
    }
}

void Sentient::equipNewItem(const DatabaseEntry* definition)
{
    // The follow-up chain may come round again; each definition is tried once.
    std::unordered_set<const DatabaseEntry*> tried;
    while (definition && tried.insert(definition).second)
    {
        Item* item = makePlainItem(definition);
        const int32_t fixed = fixedPlaceOf(*item);
        if (fixed >= 0 && inventory->getItem(InventoryGroupIndex::Equipment, fixed))
        {
            definition = item->nextItemInCycle;
            delete item;
            continue;
        }
        if (inventory->addToFreePlace(0, 0, InventoryGroupIndex::Equipment, item, 0) != 0)
            delete item;
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Dropping

void Sentient::dropItem(Entity* asker, int32_t group, int32_t slot, Entity* /*selected*/)
{
    // Through the group the place shows: a player's Loot is the loot of what it loots.
    const InventoryGroup* shown = inventory->getGroup(group);
    auto* item = shown ? dynamic_cast<Item*>(shown->getItem(slot)) : nullptr;
    if (!item || item->isUndroppable())
        return;
    if (group == InventoryGroupIndex::Loot && (dynamic_cast<Vendor*>(asker) || dynamic_cast<Player*>(asker)))
    {
        if (g_game)
            g_game->sendMessageTo("$$CantDropItem$$", MessageType::Refusal, this, 1);
        return;
    }
    inventory->removeItem(slot, group);
    // The ground takes the item; when no spot takes it, it goes back where it was.
    if (!ItemGround::dropItem(position, true, item, false, true, false))
    {
        inventory->addItem(group, slot, item, 0, false);
        return;
    }
    updateStats(false);
    onEquipmentChanged();
}

void Sentient::dropAllEquipment()
{
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
        dropItem(nullptr, InventoryGroupIndex::Equipment, place, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Finding items and the rules of equipping

bool Sentient::hasItemMatching(const std::function<bool(const Item&)>& condition) const
{
    for (int32_t group = 0; group < InventoryGroupIndex::Count; ++group)
        for (int32_t place = 0; place < inventory->getGroupSize(group); ++place)
            if (const Item* item = inventory->getItemAt(group, place); item && condition(*item))
                return true;
    return false;
}

bool Sentient::useFirstItemMatching(const std::function<bool(const Item&)>& condition)
{
    for (int32_t group = 0; group < UsableGroupCount; ++group)
        for (int32_t place = 0; place < inventory->getGroupSize(group); ++place)
            if (const Item* item = inventory->getItemAt(group, place); item && condition(*item))
                return useItem(group, place, nullptr, WorldPosition());
    return false;
}

bool Sentient::meetsItemRequirement(int32_t requirement) const
{
    if (requirement == ItemRequirement::None)
        return true;
    if (characterClass && characterClass->hasItemRequirement(requirement))
        return true;
    return std::find(itemRequirements.begin(), itemRequirements.end(), requirement) != itemRequirements.end();
}

bool Sentient::canEquipAt(int32_t group, int32_t place, const ItemBase* item) const
{
    if (group != InventoryGroupIndex::Equipment)
        return true;
    if (hull && !hull->hasEquipSlot(place))
        return false;
    return !characterClass || characterClass->canEquipInSlot(place, item);
}

// ---------------------------------------------------------------------------------------------
// Theft

bool Sentient::stealGold(Sentient* victim, int32_t amount)
{
    if (!victim)
        return false;
    amount = std::min(amount, victim->getStat(CharacterStat::Money));
    if (amount < 1)
        return false;
    victim->changeMoney(-amount);
    changeMoney(amount);
    if (g_game)
        g_game->sendMessageTo(makeLocKey("GoldStolen", "%s", formatMoney(amount, false).c_str()),
                              MessageType::Personal, victim, 0);
    playSound(MoneySound, MoneySoundRange, 0.0f);
    return true;
}
