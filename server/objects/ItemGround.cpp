/*
 * Carries an item from its drop to its removal while keeping two links in step: the ground
 * object's pointer to the item and the item's pointer back. dropItem finds a spot, sets both
 * links, schedules the deletion and enters the object in the Game. takeItem clears both, so the
 * destructor finds nothing left to delete; otherwise itemNotOwned and pickedUp decide there
 * whether the item dies too. The save and network methods reach the item through getItem and allow
 * for its absence, readSave by making a new one.
 */
#include "server/objects/ItemGround.h"

#include "core/BitStream.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"

namespace
{
// Facing of an item that does not lie in a random direction: south.
constexpr float SouthDegrees = -90.0f;
constexpr int32_t DirectionCount = 8;
}

ItemGround::ItemGround()
{
    solid = false;
}

ItemGround::~ItemGround()
{
    Item* own = getItem();
    if (!own)
        return;
    // A picked-up item belongs to its taker by now, and a shown one to its owner.
    if (itemNotOwned || pickedUp)
    {
        // The item outlives this object, so its link back must be cleared or it would point at
        // freed memory.
        own->ground = nullptr;
        return;
    }
    if (groundTime > 0.0f)
        playSound(own->disappearSoundName, DisappearSoundRange, 0.0f);
    delete own;
}

ItemGround* ItemGround::dropItem(const WorldPosition& position, bool wide, Item* item, bool noExpiry, bool fall,
                                 bool keepOnFailure)
{
    if (!item || position.zone == -1 || !g_game)
        return nullptr;
    WorldPosition spot;
    const int32_t rings = wide ? (g_gameSettings ? g_gameSettings->levelTileWidth : 0) : NarrowRings;
    // The item test: free of walls, of other items and of chests; other zones allowed.
    if (!g_game->findFreeSpot(position, spot, rings, nullptr, true, true, wide, 0))
        return nullptr;

    auto* ground = new ItemGround();
    ground->item = item;
    item->ground = ground;
    ground->setPosition(spot);
    ground->setDestination(spot);
    if (item->randomDirection && g_randomSystem)
    {
        // A draw of 0.99 gives 7.92, cut to direction 7; the upper bound keeps a draw of 1 from
        // giving an eighth index.
        const int32_t direction =
            std::min(static_cast<int32_t>(g_randomSystem->nextFloat(0) * DirectionCount), DirectionCount - 1);
        ground->facing = directionToAngle(direction);
    }
    else
        ground->facing = SouthDegrees;
    if (!noExpiry)
    {
        ground->groundTime = item->getTimeOnGround();
        // An item whose time is zero or less gets no deletion event and stays.
        if (ground->groundTime > 0.0f)
            ground->postEvent(EntityEvent::Delete, ground->groundTime);
    }
    ground->setEntry(item->getEntry());

    if (g_game->addEntity(ground, 0, false) < 0)
    {
        if (keepOnFailure)
            return ground;
        // The caller keeps the item: the object lets go of it before it goes.
        ground->takeItem();
        // The deletion event was posted before the object had a place in the Game, so it must be
        // cancelled before the object is freed.
        g_game->cancelEventsFor(ground);
        delete ground;
        return nullptr;
    }
    if (fall)
        ground->startFall();
    return ground;
}

void ItemGround::startFall()
{
    playAnimation(FallAnimation, FallPriority, PlayOnce, false);
}

bool ItemGround::isSettled() const
{
    return !pickedUp && !isPlayingAnimation(FallAnimation);
}

Item* ItemGround::getItem() const
{
    return item.getAs<Item>();
}

Item* ItemGround::takeItem()
{
    Item* own = getItem();
    item = nullptr;
    if (own)
        own->ground = nullptr;
    return own;
}

// Sets the link in one direction: the shown item's own ground pointer is left alone.
void ItemGround::showItem(Item* shown)
{
    item = shown;
    itemNotOwned = true;
}

void ItemGround::update(float seconds)
{
    Entity::update(seconds);
    playAnimation(IdleAnimation, IdlePriority, Loop, false);
}

void ItemGround::writeKindState(BitStream& stream, const Entity* /*receiver*/) const
{
    const Item* own = getItem();
    // The three known types write two 32-bit values, padded with 0 where they have one, so the
    // flag that follows sits at the same offset for them. Other types write the flag alone.
    switch (entry ? entry->getType() : DatabaseEntryType::None)
    {
    case DatabaseEntryType::Item:
        stream.writeInt(32, own ? own->rarity : 0, true);
        stream.writeInt(32, own ? own->getPrice(true) : 0, true);
        break;
    case DatabaseEntryType::Money:
        stream.writeInt(32, own ? own->stackCount : 0, true);
        stream.writeInt(32, 0);
        break;
    case DatabaseEntryType::QuestItem:
        if (own && own->archetypeEntry)
            stream.writeInt(32, own->archetypeEntry->id(), true);
        else
            stream.writeInt(32, -1);
        stream.writeInt(32, 0);
        break;
    default:
        break;
    }
    stream.writeBool(own && own->isIdentified());
}

void ItemGround::writeSave(BitStream& stream) const
{
    if (const Item* own = getItem())
        own->write(stream, true);
}

void ItemGround::readSave(int32_t version, BitStream& stream)
{
    Item* own = getItem();
    if (!own)
    {
        own = new Item();
        item = own;
        own->ground = this;
        itemNotOwned = false;
    }
    if (!own->read(stream, true, version, false))
        stream.markFailed();
}
