// The groups of an inventory and the moves between them: placing with the owner's notices, the
// backpack fallback through the bags, stacking, the placement test, swapping and moving, the
// sizes that bags in container places give the groups they open, and copying.
#include "model/InventoryBase.h"

#include "definitions/Hull.h"
#include "model/EntityBase.h"
#include "model/ItemBase.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Places of a container group whose items size the groups they open.
constexpr int32_t MainContainerPlaces = 4;
constexpr int32_t ContainerPlaces = 8;

// Bag4 is left out because the loops that use this step to the next bag before trying it. Starting
// from Bag1 they try Bag2, Bag3 and Bag4, then stop.
bool isBackpackBagBeforeLast(int32_t group)
{
    return group >= InventoryGroupIndex::Bag1 && group < InventoryGroupIndex::Bag4;
}

// Groups a boarding, undroppable or unstashable item may lie in.
bool keepsBoundItems(int32_t group)
{
    return group == InventoryGroupIndex::Main || group == InventoryGroupIndex::Equipment ||
           (group >= InventoryGroupIndex::Bag1 && group <= InventoryGroupIndex::Bag4) ||
           group == InventoryGroupIndex::House;
}
}

// Spreads the item's count over the group's unfilled stacks with the same entry. True means the
// count reached 0; the emptied item is neither deleted nor taken out of its place here, so that
// stays with the caller. False can still mean that part of the count has moved.
bool InventoryGroup::mergeStack(ItemBase* item)
{
    if (!item || !item->getEntry())
        return false;
    for (int32_t i = 0; i < getSize(); ++i)
    {
        ItemBase* stack = getItem(i);
        if (!stack || stack == item || stack->getEntry() != item->getEntry() || stack->maxStack <= 1 ||
            stack->stackCount >= stack->maxStack)
            continue;
        // Added in 64 bits so that two large counts cannot overflow. With 15 of 20 in the stack
        // and 8 in the item, the total is 23: the stack becomes 20, the item keeps 3, and the loop
        // looks for another stack.
        const int64_t total = int64_t(stack->stackCount) + item->stackCount;
        const int32_t filled = static_cast<int32_t>(std::min<int64_t>(stack->maxStack, total));
        stack->setStackCount(filled);
        item->setStackCount(static_cast<int32_t>(total - filled));
        if (item->stackCount == 0)
            return true;
    }
    return false;
}

InventoryBase::InventoryBase()
{
    for (int32_t g = 0; g < GroupCount; ++g)
    {
        groups[static_cast<size_t>(g)].index = g;
        groups[static_cast<size_t>(g)].inventory = this;
    }
}

// Groups marked as foreign only show items that belong elsewhere, so their items are left alone;
// the items in the other groups are owned here and die with the inventory.
InventoryBase::~InventoryBase()
{
    for (InventoryGroup& group : groups)
    {
        if (group.foreignItems)
            continue;
        // Deleting an item clears every place that still names it, so none is deleted twice.
        for (SafePointer& place : group.places)
            delete static_cast<ItemBase*>(place.get());
    }
}

InventoryGroup* InventoryBase::getGroup(int32_t index)
{
    return index >= 0 && index < GroupCount ? &groups[static_cast<size_t>(index)] : nullptr;
}

// ---- containers ----

int32_t InventoryBase::groupOfContainerPlace(int32_t group, int32_t place)
{
    // The place is the offset from the first group of the matching bag range: place 2 of Main
    // opens Bag1 + 2. The place is range-checked here for Loot alone, so for the other groups the
    // result has meaning only for a place that really opens a group.
    switch (group)
    {
    case InventoryGroupIndex::Main:
        return place + InventoryGroupIndex::Bag1;
    case InventoryGroupIndex::Stash:
        return place + InventoryGroupIndex::StashBag1;
    case InventoryGroupIndex::Loot:
        return place >= 0 && place < ContainerPlaces ? place + InventoryGroupIndex::LootBag1 : NoGroup;
    case SharedStashGroup::Container:
        return place + SharedStashGroup::FirstBag;
    default:
        return NoGroup;
    }
}

// The inverse of groupOfContainerPlace: Bag1 + 2 gives place 2 of Main. A group that no container
// place opens gives NoGroup and place -1.
InventoryPlace InventoryBase::containerPlaceOfGroup(int32_t group)
{
    if (group >= InventoryGroupIndex::Bag1 && group <= InventoryGroupIndex::Bag4)
        return {InventoryGroupIndex::Main, group - InventoryGroupIndex::Bag1};
    if (group >= InventoryGroupIndex::StashBag1 && group <= InventoryGroupIndex::StashBag8)
        return {InventoryGroupIndex::Stash, group - InventoryGroupIndex::StashBag1};
    if (group >= InventoryGroupIndex::LootBag1 && group <= InventoryGroupIndex::LootBag8)
        return {InventoryGroupIndex::Loot, group - InventoryGroupIndex::LootBag1};
    if (group >= SharedStashGroup::FirstBag && group <= SharedStashGroup::LastBag)
        return {SharedStashGroup::Container, group - SharedStashGroup::FirstBag};
    return {NoGroup, -1};
}

bool InventoryBase::isContainerGroup(int32_t group)
{
    return group == InventoryGroupIndex::Main || group == InventoryGroupIndex::Stash ||
           group == InventoryGroupIndex::Loot || group == SharedStashGroup::Container;
}

// Narrower than isContainerGroup: it asks about one place, not the whole group. Main counts with
// its first 4 places, the others with 8, and Loot only while it shows foreign items, the same
// condition resizeContainerGroups applies.
bool InventoryBase::isSizingContainerPlace(int32_t group, int32_t place) const
{
    if (place < 0)
        return false;
    switch (group)
    {
    case InventoryGroupIndex::Main:
        return place < MainContainerPlaces;
    case InventoryGroupIndex::Loot:
        return place < ContainerPlaces && groups[InventoryGroupIndex::Loot].foreignItems;
    case InventoryGroupIndex::Stash:
    case SharedStashGroup::Container:
        return place < ContainerPlaces;
    default:
        return false;
    }
}

ItemBase* InventoryBase::getContainerOfGroup(int32_t group) const
{
    const InventoryPlace container = containerPlaceOfGroup(group);
    return getItem(container.group, container.place);
}

// The count is a wish, not a promise. Asked for 8 places while place 11 is occupied, the group
// gets 12. The 0 in the list keeps a negative count from reaching the resize.
void InventoryBase::resizeGroup(InventoryGroup& group, int32_t count)
{
    // Items in places a shrinking group would drop stay: their group keeps them until they leave.
    const int32_t size = std::max({count, group.lastOccupiedPlace() + 1, 0});
    if (size != group.getSize())
        group.places.resize(static_cast<size_t>(size));
}

// Recomputes the opened groups from the items now lying in the container places, so it can be
// repeated without harm and needs no knowledge of what changed. An empty container place asks for
// size 0, which leaves the opened group just the places up to its last item.
void InventoryBase::resizeContainerGroups()
{
    struct Containers
    {
        int32_t group;
        int32_t places;
    };
    static constexpr Containers containers[] = {
        {InventoryGroupIndex::Main, MainContainerPlaces},
        {InventoryGroupIndex::Loot, ContainerPlaces},
        {InventoryGroupIndex::Stash, ContainerPlaces},
        {SharedStashGroup::Container, ContainerPlaces},
    };
    for (const Containers& container : containers)
    {
        if (container.group == InventoryGroupIndex::Loot && !groups[InventoryGroupIndex::Loot].foreignItems)
            continue;
        for (int32_t place = 0; place < container.places; ++place)
        {
            const ItemBase* item = getItem(container.group, place);
            resizeGroup(groups[static_cast<size_t>(groupOfContainerPlace(container.group, place))], item ? item->size : 0);
        }
    }
}

// Judges the item lying in the place at the moment of the call, which is why swapItems asks while
// its trial exchange is in place. A bag of size 8 over a group whose last item is in place 9 gives
// true, since 9 >= 8; an empty place counts as size 0.
bool InventoryBase::wouldDropItems(int32_t group, int32_t place) const
{
    if (!isSizingContainerPlace(group, place))
        return false;
    const InventoryGroup* opened = findGroup(groupOfContainerPlace(group, place));
    const ItemBase* item = getItem(group, place);
    return opened && opened->lastOccupiedPlace() >= (item ? item->size : 0);
}

// Relies on Loot and its bags having consecutive indices. The flag decides whether these groups
// delete their items, whether loot bags size groups, and whether copying takes the items or just
// the size; items already in the places are not touched here.
void InventoryBase::setLootShowsForeignItems(bool foreign)
{
    for (int32_t g = InventoryGroupIndex::Loot; g <= InventoryGroupIndex::LootBag8; ++g)
        groups[static_cast<size_t>(g)].foreignItems = foreign;
}

// ---- places ----

int32_t InventoryBase::getGroupSize(int32_t group) const
{
    const InventoryGroup* found = findGroup(group);
    return found ? found->getSize() : 0;
}

void InventoryBase::setGroupSize(int32_t group, int32_t count)
{
    InventoryGroup* found = getGroup(group);
    if (!found)
        return;
    // A bag in the container place that opens this group overrules the requested count: asking for
    // 20 under a bag of size 12 gives 12.
    if (const ItemBase* container = getContainerOfGroup(group))
        if (container->itemType == ItemType::Bag)
            count = container->size;
    resizeGroup(*found, count);
}

ItemBase* InventoryBase::getItem(int32_t group, int32_t place) const
{
    const InventoryGroup* found = findGroup(group);
    return found ? found->getItem(place) : nullptr;
}

int32_t InventoryBase::countItems(int32_t group) const
{
    const InventoryGroup* found = findGroup(group);
    return found ? found->countItems() : 0;
}

// Returns the first match in group order. While an item is being moved it can lie in two places at
// once, so a caller that needs the old place must look it up before adding.
InventoryPlace InventoryBase::findItem(const ItemBase* item) const
{
    if (item)
        for (const InventoryGroup& group : groups)
        {
            const int32_t place = group.indexOf(item);
            if (place >= 0)
                return {group.index, place};
        }
    return {};
}

InventoryPlace InventoryBase::findItemByDefinition(const DatabaseEntry* definition) const
{
    for (const InventoryGroup& group : groups)
    {
        const int32_t place = group.indexOfDefinition(definition);
        if (place >= 0)
            return {group.index, place};
    }
    return {};
}

// Changes one place without deleting the item it displaces, so the caller must still hold that
// item or have it placed elsewhere. A silent call changes the cell alone: the item's own group,
// slot and owner stay as they were, which lets swapItems try an exchange and undo it.
void InventoryBase::placeItem(int32_t place, int32_t group, ItemBase* item, int32_t notify, bool silent)
{
    InventoryGroup* found = getGroup(group);
    if (!found || !found->isPlace(place))
        return;
    SafePointer& cell = found->places[static_cast<size_t>(place)];
    ItemBase* old = static_cast<ItemBase*>(cell.get());
    if (old == item)
        return;
    EntityBase* owner = silent ? nullptr : getOwner();
    // Told before the cell changes, so the owner still finds the old item in its place. The old
    // item is null when the place was empty.
    if (owner)
        owner->onItemRemoved(group, place, old);
    cell.assign(item);
    if (silent)
        return;
    // Told after the cell changes but before the item's group and slot are updated, so during this
    // notice the item still carries its former indices. On a removal the item passed is null.
    if (owner)
        owner->onItemAdded(group, place, item, notify != 0);
    if (item)
    {
        item->groupIndex = group;
        item->slotIndex = place;
        item->setOwner(owner);
    }
}

// The result is 0 even when placeItem refused the place, so it does not prove that the item was
// stored; addToFreePlace checks the place beforehand for that reason. Container groups are resized
// for silent calls too.
int32_t InventoryBase::addItem(int32_t group, int32_t place, ItemBase* item, int32_t notify, bool silent)
{
    placeItem(place, group, item, notify, silent);
    if (isContainerGroup(group))
        resizeContainerGroups();
    return 0;
}

// Takes the item out with the owner's notices but does not delete it; unless it lies elsewhere
// already, the caller must keep it. The place comes before the group here, the reverse of addItem.
void InventoryBase::removeItem(int32_t place, int32_t group)
{
    addItem(group, place, nullptr, 0, false);
}

// Deletes without telling the owner and without resizing the groups a bag opened. The cell is
// cleared before the delete so that it no longer names the item while that is destroyed. In a
// foreign group the cell is cleared and the item lives on.
void InventoryBase::deleteItemAt(int32_t group, int32_t place)
{
    InventoryGroup* found = getGroup(group);
    if (!found || !found->isPlace(place))
        return;
    SafePointer& cell = found->places[static_cast<size_t>(place)];
    ItemBase* item = static_cast<ItemBase*>(cell.get());
    cell.assign(nullptr);
    if (!found->foreignItems)
        delete item;
}

// ---- putting items away ----

bool InventoryBase::canPlace(int32_t place, const ItemBase* item, int32_t group) const
{
    // Nothing fits anywhere, which lets swapItems test an exchange with an empty place by the same
    // call. Whether the place is free is not tested here; addToFreePlace does that itself.
    if (!item)
        return true;
    if (!ItemBase::canPlaceItemAt(getOwner(), group, place, item))
        return false;
    if ((item->isBoarding() || item->noDrop || item->noStash) && !keepsBoundItems(group))
        return false;
    return !item->isDuplicateEquipped(group, this);
}

// Returns 0 when the item was placed and 1 when it was not. A count below 1 means up to the end of
// the group; otherwise start 2 with count 3 tries places 2, 3 and 4. The sum is 64-bit so a large
// start and count cannot overflow.
int32_t InventoryBase::addToFreePlace(int32_t count, int32_t start, int32_t group, ItemBase* item, int32_t notify)
{
    const InventoryGroup* found = findGroup(group);
    if (!found)
        return 1;
    const int64_t last = count < 1 ? found->getSize() - 1 : int64_t(start) + count - 1;
    // Only places that exist are tried: "placing" an item where there is no place would lose it.
    for (int64_t p = std::max<int64_t>(start, 0); p <= last && p < found->getSize(); ++p)
    {
        const int32_t place = static_cast<int32_t>(p);
        if (found->getItem(place) || !canPlace(place, item, group))
            continue;
        addItem(group, place, item, notify, false);
        return 0;
    }
    return 1;
}

// Start, count and notify apply to the first group only; the later bags are tried whole and with
// notify 0. That fallback happens only when the group is Bag1, Bag2 or Bag3. The item is not
// removed from where it lay before, which moveToGroup does afterwards.
int32_t InventoryBase::addToBackpackExcept(ItemBase* item, int32_t group, int32_t start, int32_t count,
                                           int32_t notify, int32_t excludedGroup)
{
    if (!item || !item->getEntry() || !findGroup(group))
        return 1;
    if (group != excludedGroup && addToFreePlace(count, start, group, item, notify) == 0)
        return 0;
    for (int32_t bag = group; isBackpackBagBeforeLast(bag);)
    {
        ++bag;
        if (bag != excludedGroup && addToFreePlace(0, 0, bag, item, 0) == 0)
            return 0;
    }
    return 1;
}

int32_t InventoryBase::addToBackpack(ItemBase* item, int32_t group, int32_t start, int32_t count, int32_t notify)
{
    return addToBackpackExcept(item, group, start, count, notify, NoGroup);
}

// Walks the bags as addToBackpackExcept does. The remainder left by one group goes on to the next,
// so after false the item may hold a smaller count than before.
bool InventoryBase::stackIntoBackpack(ItemBase* item, int32_t group)
{
    InventoryGroup* found = getGroup(group);
    if (!found || !item)
        return false;
    if (found->mergeStack(item))
        return true;
    for (int32_t bag = group; isBackpackBagBeforeLast(bag);)
    {
        ++bag;
        if (groups[static_cast<size_t>(bag)].mergeStack(item))
            return true;
    }
    return false;
}

// Does not compare the entries, so the caller must know that both items are of one kind. With
// target 18 of 20 and source 5, the target becomes 20 and the source keeps 3. A source that
// reaches 0 is deleted when its place is given, and the pointer must not be used after that.
void InventoryBase::mergeStacks(ItemBase* target, ItemBase* source, int32_t sourceGroup, int32_t sourcePlace)
{
    if (!target || !source || target == source)
        return;
    const int64_t total = int64_t(target->stackCount) + source->stackCount;
    const int32_t filled = static_cast<int32_t>(std::min<int64_t>(target->maxStack, total));
    target->setStackCount(filled);
    source->setStackCount(static_cast<int32_t>(total - filled));
    if (source->stackCount == 0 && sourceGroup >= 0 && sourcePlace >= 0)
        deleteItemAt(sourceGroup, sourcePlace);
}

// Tries stacking first, then putting the source into a bag lying in the target place, and last a
// true exchange. An empty target place makes the exchange a plain move.
bool InventoryBase::swapItems(int32_t targetPlace, int32_t sourceGroup, int32_t sourcePlace, int32_t targetGroup)
{
    if (targetGroup == sourceGroup && targetPlace == sourcePlace)
        return true;
    ItemBase* target = getItem(targetGroup, targetPlace);
    ItemBase* source = getItem(sourceGroup, sourcePlace);

    // A full target stack fails this test and goes on to be exchanged like different items.
    if (target && source && target != source && target->getEntry() && target->getEntry() == source->getEntry() &&
        target->maxStack > 1 && target->stackCount < target->maxStack)
    {
        mergeStacks(target, source, sourceGroup, sourcePlace);
        return true;
    }

    const bool containerPlace = isContainerGroup(targetGroup) &&
                                (targetGroup != InventoryGroupIndex::Loot || (targetPlace >= 0 && targetPlace < ContainerPlaces));
    if (containerPlace && target && target->itemType == ItemType::Bag)
    {
        const int32_t bagGroup = groupOfContainerPlace(targetGroup, targetPlace);
        const InventoryGroup* bag = findGroup(bagGroup);
        // moveToGroup may also carry the source into a later backpack bag if this one refuses it.
        // Its result is not passed on: with a bag in the target place the answer is true even when
        // nothing moved.
        if (bag && bag->hasFreePlace())
            moveToGroup(source, bagGroup, 1);
        return true;
    }

    // The exchange test. Places are emptied and filled silently, so nothing is told and no
    // container group changes size while the two moves are tried.
    const InventoryGroup* targets = findGroup(targetGroup);
    const InventoryGroup* sources = findGroup(sourceGroup);
    if (!targets || !sources || !targets->isPlace(targetPlace) || !sources->isPlace(sourcePlace))
        return false;
    // Both places are emptied before either is tested, because canPlace hands this inventory to
    // the duplicate check as it stands at that moment.
    placeItem(targetPlace, targetGroup, nullptr, 0, true);
    placeItem(sourcePlace, sourceGroup, nullptr, 0, true);
    bool fits = canPlace(targetPlace, source, targetGroup) && canPlace(sourcePlace, target, sourceGroup);
    placeItem(targetPlace, targetGroup, source, 0, true);
    placeItem(sourcePlace, sourceGroup, target, 0, true);
    // Asked only now, with the items exchanged, because wouldDropItems reads the size of the item
    // it finds in the place.
    fits = fits && !wouldDropItems(targetGroup, targetPlace) && !wouldDropItems(sourceGroup, sourcePlace);
    // The original state is put back whatever the outcome, so that the real exchange below starts
    // from it and its notices name the right old items.
    placeItem(targetPlace, targetGroup, target, 0, true);
    placeItem(sourcePlace, sourceGroup, source, 0, true);
    if (!fits)
        return false;

    // Between these two calls the source lies in both places and the target in neither, so the
    // owner's notices must not count on each item having exactly one place.
    placeItem(targetPlace, targetGroup, source, 1, false);
    placeItem(sourcePlace, sourceGroup, target, 1, false);
    // A bag exchanged in a container place resizes the group it opens, as adding it would.
    if (isContainerGroup(targetGroup) || isContainerGroup(sourceGroup))
        resizeContainerGroups();
    return true;
}

// Adds the item to the new group before clearing the old place, so a failure leaves it where it
// was. An item not found in this inventory is simply added. For Equipment, a failed search for a
// free place falls back to exchanging with what is worn.
bool InventoryBase::moveToGroup(ItemBase* item, int32_t targetGroup, int32_t notify)
{
    if (!item)
        return false;
    const InventoryPlace from = findItem(item);
    int32_t opened = NoGroup;
    if (isSizingContainerPlace(from.group, from.place))
    {
        opened = groupOfContainerPlace(from.group, from.place);
        // A bag may not leave its container place while the group it opens holds items. An empty
        // one may, but that group is excluded below so that the bag is not put into itself.
        if (countItems(opened) > 0)
            return false;
    }
    if (addToBackpackExcept(item, targetGroup, 0, 0, notify, opened) == 0)
    {
        if (from.place >= 0)
            removeItem(from.place, from.group);
        return true;
    }
    if (targetGroup != InventoryGroupIndex::Equipment)
        return false;
    // Relies on the order of ItemType: types up to Ranged are looked up for a fixed slot, and the
    // rest, or those without one, ask the owner.
    if (item->itemType <= ItemType::Ranged)
    {
        const int32_t fixed = fixedEquipedLocationOfItemType(item->itemType);
        if (isFixedEquipedLocation(fixed))
            return swapItems(fixed, from.group, from.place, InventoryGroupIndex::Equipment);
    }
    const EntityBase* owner = getOwner();
    // Hold stands for no slot found, and is also the answer when there is no owner.
    const int32_t chosen = owner ? owner->findEquipSlot(item) : static_cast<int32_t>(EquipedLocation::Hold);
    if (chosen != EquipedLocation::Hold)
        return swapItems(chosen, from.group, from.place, InventoryGroupIndex::Equipment);
    return false;
}

// ---- copying ----

void InventoryBase::copyFrom(const InventoryBase& other)
{
    for (int32_t g = 0; g < GroupCount; ++g)
        copyGroupFrom(g, other);
}

// Replaces the group's items with new copies. Copying from itself is refused, since the old items
// are deleted along the way. A foreign group takes over just the size, because its items are not
// its own.
void InventoryBase::copyGroupFrom(int32_t group, const InventoryBase& other)
{
    InventoryGroup* own = getGroup(group);
    if (!own || &other == this)
        return;
    const int32_t count = other.getGroupSize(group);
    // Items past the copied size are replaced by nothing, as the places within it are.
    if (!own->foreignItems)
        for (int32_t place = count; place < own->getSize(); ++place)
            deleteItemAt(group, place);
    // Must follow the deletion above: resizeGroup keeps occupied places, so leftover items would
    // stop the group from shrinking.
    resizeGroup(*own, count);
    if (own->foreignItems)
        return;
    for (int32_t place = 0; place < count; ++place)
    {
        deleteItemAt(group, place);
        const ItemBase* original = other.getItem(group, place);
        if (!original)
            continue;
        ItemBase* copy = createItem();
        if (!copy)
            continue;
        copy->copyFrom(*original);
        // A copy that ended up without an entry is deleted before it enters the group, and the
        // place stays empty.
        if (!copy->getEntry())
        {
            delete copy;
            continue;
        }
        // Not silent, so the owner hears of each copy, and a copied bag sizes the group it opens.
        // The deletion of the old item was not told.
        addItem(group, place, copy, 0, false);
    }
}
