// ItemGround is an Item lying in a level: dropped loot, items thrown by players, items left by
// creatures and chests. It is an Entity with the item's definition, so clients see the item's model
// on the ground; it falls into place with a "fall" animation, then idles, and disappears after the
// item's time on the ground unless a player picks it up first. ItemGround::dropItem is the one way
// to put an item on the ground.
//
// It owns its item, unless it only shows an item that belongs to someone else (itemNotOwned).
// Whoever takes the item away (a player's pick-up, a chest collecting it) takes it out with
// takeItem before the object goes, so the item is never deleted twice. Owned by the Game's entity
// table; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "server/objects/Entity.h"

#include <cstdint>

class Item;

class ItemGround : public Entity
{
public:
    // The animations of an item on the ground and their priorities.
    static constexpr const char* FallAnimation = "fall";
    static constexpr const char* IdleAnimation = "idle";
    static constexpr int32_t FallPriority = 9;
    static constexpr int32_t IdlePriority = 2;
    // Rings around the position a narrow drop looks at.
    static constexpr int32_t NarrowRings = 4;
    // The range of the disappearing sound.
    static constexpr float DisappearSoundRange = 300.0f;

    // Not solid: things walk over items.
    ItemGround();
    // Deletes its own item (with the disappearing sound when it expired on the ground).
    ~ItemGround() override;

    // Puts the item on the ground near the position: on the first free spot of the rings around
    // it (wide: as many rings as the level is tiles wide, then the position itself; else four rings
    // and no fallback), facing a random direction or south, expiring after the item's time on the
    // ground unless noExpiry, added to the Game and, when asked, falling. None when there is no
    // zone, no spot, or (unless keepOnFailure) no table slot: the caller then keeps the item. With
    // keepOnFailure a full table still gives the object, outside the Game.
    static ItemGround* dropItem(const WorldPosition& position, bool wide, Item* item, bool noExpiry, bool startFall,
                                bool keepOnFailure);

    // Plays the model's "fall" animation once (nothing when the model has none).
    void startFall();
    // Not picked up, and not falling any more: a player may take it.
    bool isSettled() const;
    // The item lying here; none once taken.
    Item* getItem() const;
    // Takes the item out: the object no longer refers to it or deletes it, and the item no longer
    // lies on the ground. The caller owns it (unless the object only showed it).
    Item* takeItem();
    // The object shows the item without owning it; it never deletes it.
    void showItem(Item* shown);

    // ---- Entity slots.
    // The Entity's update, then the idle animation asked for (a running fall outranks it).
    void update(float seconds) override;
    // Quality and price of an item, the amount of a gold pile, the archetype of a quest item,
    // then whether the item is identified.
    void writeKindState(BitStream& stream, const Entity* receiver) const override;
    // The Game's purges never take items on the ground.
    bool canBePurged() const override { return false; }
    bool isSaved() const override { return !dontSave; }
    // The item in its save form; read back into the object's item (made when it has none). A
    // record that cannot be read fails the stream, so the loader drops the object.
    void writeSave(BitStream& stream) const override;
    void readSave(int32_t version, BitStream& stream) override;
    int32_t getKind() const override { return NetObjectKind::ItemGround; }
    void setOwner(Entity* newOwner) override { owner = newOwner; }
    Entity* getOwner() const override { return owner.getAs<Entity>(); }

    // ---- State.
    bool itemNotOwned = false; // the item belongs to someone else; never deleted here
    bool pickedUp = false;     // a player took the item
    float groundTime = 0.0f;   // seconds it stays on the ground; 0: for ever

private:
    SafePointer item;  // the item lying here (weak: a shown item may die elsewhere)
    SafePointer owner; // who dropped or owns it
};
