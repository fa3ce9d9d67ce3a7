#include "server/objects/Inventory.h"

#include "model/DamageList.h"
#include "server/creatures/Sentient.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"

// ---- The side's answers

InventoryGroup* Inventory::getGroup(int32_t index)
{
    // A negative index is a huge one read as unsigned: no group.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(GroupCount))
        return nullptr;
    if (redirected.test(static_cast<size_t>(index)))
        if (Sentient* sentient = getSentient())
            return sentient->getItemGroup(index);
    return InventoryBase::getGroup(index);
}

void Inventory::setOwner(EntityBase* entity)
{
    owner = dynamic_cast<Sentient*>(entity);
}

EntityBase* Inventory::getOwner() const
{
    return getSentient();
}

Sentient* Inventory::getSentient() const
{
    return owner.getAs<Sentient>();
}

ItemBase* Inventory::createItem()
{
    return new Item();
}

GameBase* Inventory::getGame() const
{
    return g_game;
}

// ---- Redirected groups

void Inventory::setRedirected(int32_t group, bool value)
{
    if (group >= 0 && group < GroupCount)
        redirected.set(static_cast<size_t>(group), value);
}

bool Inventory::isRedirected(int32_t group) const
{
    return group >= 0 && group < GroupCount && redirected.test(static_cast<size_t>(group));
}

Item* Inventory::getItemAt(int32_t group, int32_t place) const
{
    return dynamic_cast<Item*>(getItem(group, place));
}

// ---- Use

bool Inventory::useItemAt(int32_t place, int32_t group, Sentient* holder, Player* player, Entity* target,
                          const WorldPosition* position)
{
    Item* item = getItemAt(group, place);
    if (!item || !holder)
        return false;
    const bool usedUp = position ? item->use(holder, player, target, *position) : item->use(holder, player, target);
    if (!usedUp)
        return false;
    // The use may have moved it; only the place that still holds it is emptied. A used-up item
    // is gone for good: the place leaving it would otherwise leak it.
    const InventoryPlace at = findItem(item);
    if (at.place >= 0)
        removeItem(at.place, at.group);
    delete item;
    return true;
}

// ---- Stat sums

// The stat sums run for every stat at every update of a creature's stats: each group is found
// once and its places walked directly.
void Inventory::sumStat(int32_t stat, int32_t pass, const Sentient* holder, float& sum) const
{
    for (const int32_t group : SummedGroups)
        if (const InventoryGroup* found = findGroup(group))
            for (int32_t place = 0; place < found->getSize(); ++place)
                if (const Item* item = dynamic_cast<const Item*>(found->getItem(place)))
                    item->addStatContribution(stat, pass, holder, sum);
}

float Inventory::sumPercent(int32_t stat, const Sentient* holder) const
{
    float sum = 0.0f;
    for (const int32_t group : SummedGroups)
        if (const InventoryGroup* found = findGroup(group))
            for (int32_t place = 0; place < found->getSize(); ++place)
                if (const Item* item = dynamic_cast<const Item*>(found->getItem(place)))
                    sum += item->getPercentContribution(stat, holder);
    return sum;
}

void Inventory::addEquipmentDamage(DamageList& damage, int32_t pass) const
{
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
        if (const Item* item = getItemAt(InventoryGroupIndex::Equipment, place))
            item->addDamageContribution(damage, pass);
}
