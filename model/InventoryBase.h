// InventoryBase is the item store shared by the server's Inventory (of a creature, a covenant or a
// container) and the client's InventoryClient: 37 groups of item places, one per
// InventoryGroupIndex (the equipment worn, the backpack and its bags, the stash and its bags, the
// loot window, a covenant's house, the shared stash). Bags lying in container places size the
// groups they open. It places, stacks, swaps and moves items, and travels as one block in network
// messages and save files (InventoryBaseStream.cpp). The derived classes name the owner, make items
// of their side and reach their game. Owns the items of every group that does not show another
// object's items; main thread only.
#pragma once

#include "definitions/Enumerations.h"
#include "model/InventoryGroup.h"

#include <array>
#include <cstdint>

class BitStream;
class DeltaMessage;
class EntityBase;
class GameBase;
class ItemBase;

// A place of an inventory: a group and a place in it.
struct InventoryPlace
{
    int32_t group = 0;
    int32_t place = -1; // -1: nowhere
};

class InventoryBase
{
public:
    static constexpr int32_t GroupCount = InventoryGroupIndex::Count; // 37
    static constexpr int32_t NoGroup = InventoryGroupIndex::Count;    // what opens no group
    // Place entries of a group on the network: places keep their position in delta coding.
    static constexpr int32_t WirePlaceCount = 34;
    // Beyond these a block is damaged: no container opens that many places, no writer sends
    // that many groups.
    static constexpr int32_t MaxGroupSize = 1024;
    static constexpr int32_t MaxBlockGroups = 256;

    // The 37 groups, empty, each knowing its index and this inventory.
    InventoryBase();
    // Deletes the items of every group that owns its items.
    virtual ~InventoryBase();
    InventoryBase(const InventoryBase&) = delete;
    InventoryBase& operator=(const InventoryBase&) = delete;

    // ---- the side's answers, in the order every inventory gives them ----
    // The group of an index 0..36; null for any other.
    virtual InventoryGroup* getGroup(int32_t index);
    virtual void setOwner(EntityBase* owner) = 0;
    virtual EntityBase* getOwner() const = 0;
    // A new empty item of the side's item class.
    virtual ItemBase* createItem() = 0;
    virtual GameBase* getGame() const = 0;

    // The group of an index for readers; null outside 0..36.
    const InventoryGroup* findGroup(int32_t index) const
    {
        return index >= 0 && index < GroupCount ? &groups[static_cast<size_t>(index)] : nullptr;
    }

    // ---- containers ----
    // The group a bag in a container place opens: Main p gives p + 2, Stash p + 7, Loot 0..7 give
    // 16..23, the shared stash's p gives p + 29; NoGroup for other Loot places and other groups.
    static int32_t groupOfContainerPlace(int32_t group, int32_t place);
    // The container place that opens a group; (NoGroup, -1) for a group no container opens.
    static InventoryPlace containerPlaceOfGroup(int32_t group);
    // The item in the container place that opens the group; null when none.
    ItemBase* getContainerOfGroup(int32_t group) const;
    // Every group opened by a container place takes the size of the item there (0 when empty);
    // the loot bags only while the loot window shows another object's items.
    void resizeContainerGroups();
    // The player's loot window and its bags show the items of the container the player opened.
    void setLootShowsForeignItems(bool foreign);

    // ---- places ----
    int32_t getGroupSize(int32_t group) const;
    // Sets a group's number of places; a group opened by a bag keeps the bag's size. A group never
    // shrinks below an item it holds.
    void setGroupSize(int32_t group, int32_t count);
    // Null for a missing group or a place outside it.
    ItemBase* getItem(int32_t group, int32_t place) const;
    int32_t countItems(int32_t group) const;
    // The first place holding the item, or an item of the definition, groups in index order;
    // (0, -1) when none.
    InventoryPlace findItem(const ItemBase* item) const;
    InventoryPlace findItemByDefinition(const DatabaseEntry* definition) const;
    // Puts an item (or null) at a place and, unless silent, tells the owner what left and what
    // came and gives the new item its group, place and owner. Nothing for a place outside the
    // group or one that already holds this item.
    void placeItem(int32_t place, int32_t group, ItemBase* item, int32_t notify, bool silent);
    // placeItem, then the container groups follow; always 0.
    int32_t addItem(int32_t group, int32_t place, ItemBase* item, int32_t notify, bool silent);
    // Empties a place, telling the owner; the item is the caller's.
    void removeItem(int32_t place, int32_t group);
    // Deletes the item at a place (only empties it where the group shows another object's items);
    // the owner is not told.
    void deleteItemAt(int32_t group, int32_t place);

    // ---- putting items away ----
    // Whether the item may lie at the place (an empty place may always be left).
    bool canPlace(int32_t place, const ItemBase* item, int32_t group) const;
    // The first empty place from start (count places, or to the end when count < 1) that takes
    // the item: 0 when it was put there, 1 when none did.
    int32_t addToFreePlace(int32_t count, int32_t start, int32_t group, ItemBase* item, int32_t notify);
    // addToFreePlace in the group, then on through the later backpack bags (Bag1 to Bag4);
    // 0 when placed, 1 when not.
    int32_t addToBackpack(ItemBase* item, int32_t group, int32_t start, int32_t count, int32_t notify);
    // Adds the item's stack onto stacks in the group and the later backpack bags; true when the
    // item's stack is used up.
    bool stackIntoBackpack(ItemBase* item, int32_t group);
    // Moves as much of the source's stack onto the target as fits; a used-up source is deleted
    // from its place when one is given.
    void mergeStacks(ItemBase* target, ItemBase* source, int32_t sourceGroup, int32_t sourcePlace);
    // Exchanges the items of two places (merging stacks, or dropping an item into a bag lying in a
    // container place); true when done. Both places and items stay as they were, and the owner
    // hears nothing, when either item may not go to the other place, either place does not exist,
    // or a bag would leave a container place with items in a place its replacement does not open.
    bool swapItems(int32_t targetPlace, int32_t sourceGroup, int32_t sourcePlace, int32_t targetGroup);
    // Puts the item into the first place of the group (or the later backpack bags) that takes it
    // and empties its old place; into Equipment through the item type's fixed place or, for a type
    // without one, the owner's choice (no choice, no move). A bag whose group holds items stays
    // where it is. True when moved.
    bool moveToGroup(ItemBase* item, int32_t targetGroup, int32_t notify);

    // ---- copying ----
    // Every group takes the sizes and copies of the items of the other inventory; places that
    // show another object's items are left alone.
    void copyFrom(const InventoryBase& other);
    void copyGroupFrom(int32_t group, const InventoryBase& other);

    // ---- stream block (InventoryBaseStream.cpp) ----
    // The 37 groups with their sizes and items: saves by name with as many entries as places, the
    // network with WirePlaceCount entries a group (in a delta message each entry a nested message
    // against the item baseline).
    void writeAll(BitStream& stream, bool byName) const;
    void writeGroup(BitStream& stream, int32_t group, bool byName) const;
    // Reads a block: false when it is not sound (a count out of range, a short stream, an item
    // whose definition does not exist); the groups read before the fault keep what they read, so
    // the caller must reject the message or refuse the save. Without acceptAll the groups that
    // show another object's items keep theirs.
    bool readAll(BitStream& stream, bool acceptAll, bool byName, int32_t saveVersion);
    bool readGroup(BitStream& stream, int32_t group, bool acceptAll, bool byName, int32_t saveVersion);
    // Makes an item of the side, reads it and puts it at the place.
    bool readNewItem(int32_t group, int32_t place, BitStream& stream, bool byName, int32_t saveVersion);

private:
    // The groups that hold container places.
    static bool isContainerGroup(int32_t group);
    // A place whose item sizes the group it opens (resizeContainerGroups).
    bool isSizingContainerPlace(int32_t group, int32_t place) const;
    // Whether the group opened from this place holds an item beyond what the item now there opens.
    bool wouldDropItems(int32_t group, int32_t place) const;
    // The new size, never below the last item held.
    static void resizeGroup(InventoryGroup& group, int32_t count);
    // addToBackpack that never lands in one group (the one a moving bag opens).
    int32_t addToBackpackExcept(ItemBase* item, int32_t group, int32_t start, int32_t count, int32_t notify,
                                int32_t excludedGroup);
    // The delta-message reference of a place entry: the game's item baseline, or none.
    DeltaMessage* itemBaseline() const;

    std::array<InventoryGroup, GroupCount> groups; // in InventoryGroupIndex order
};
