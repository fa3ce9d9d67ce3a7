// The player's actions on single items besides moves and vendor services: throwing an item at a
// spot (the blow lands when the throw's animation reaches its release), filling an item at a world
// object, crafting two equal items into a better one and fitting a chip into a socket.
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/ListenerType.h"
#include "core/RandomSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "model/DamageList.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/objects/Projectile.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <cmath>
#include <vector>

namespace
{
constexpr const char* ThrowAnimation = "throwItem";
constexpr int32_t ThrowAnimationPriority = 11;
constexpr const char* FillSound = "Sounds/Items/drinkUse.wav";
constexpr float FillSoundRange = 300.0f;
constexpr float FillFadeSeconds = 1.0f;
constexpr const char* ChipSound = "Sounds/Items/chipInSocket.ogg";
constexpr int32_t ActionsHighestGrade = 8;

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
int32_t roundHalfUp(float value)
{
    return static_cast<int32_t>(std::floor(value + 0.5f));
}
}

// ---------------------------------------------------------------------------------------------
// Throwing

void Player::throwItem(int32_t group, int32_t item, const WorldPosition& target)
{
    // The item is only checked here, not used up. The event carries its group and place rather
    // than a pointer, and onThrowItem looks the item up again when the delay is over.
    const ItemBase* thrown = getInventoryItem(group, item);
    if (!thrown || !thrown->canBeThrown)
        return;
    faceTowards(target, false);
    sendFacing();
    playAnimation(ThrowAnimation, ThrowAnimationPriority, 0, true);
    // The models carry no markers: the release lies at the end of the animation.
    const float delay = getAnimationDuration(ThrowAnimation);
    const Event* type = g_eventSystem ? g_eventSystem->findEvent("ThrowItem") : nullptr;
    if (!type || !g_game)
        return;
    std::unique_ptr<Event> event = g_eventSystem->createEvent(type);
    if (!event)
        return;
    // onThrowItem reads these values back in the same order and widths: group, place, zone, x, y.
    // Change both sides together.
    event->payload.writeInt(32, group);
    event->payload.writeInt(32, item);
    event->payload.writeInt(32, target.zone);
    event->payload.writeFloat(target.x);
    event->payload.writeFloat(target.y);
    g_game->postDelayedEvent(std::move(event), this, delay);
}

// Each bound is a base value plus a part that grows with the monster level, rounded at the end. A
// base of 10 with 1.5 for each level gives 14.5 at level 3, so 15.
void Player::thrownDamage(const DatabaseEntry& entry, int32_t monsterLevel, int32_t& minDamage, int32_t& maxDamage)
{
    const auto level = static_cast<float>(monsterLevel);
    minDamage = roundHalfUp(entry.getFloat("ThrownMinDamage", 0.0f) +
                            entry.getFloat("ThrownMinDamagePerMonsterLevel", 0.0f) * level);
    maxDamage = roundHalfUp(entry.getFloat("ThrownMaxDamage", 0.0f) +
                            entry.getFloat("ThrownMaxDamagePerMonsterLevel", 0.0f) * level);
}

void Player::onThrowItemEvent(Event& event)
{
    // Reading must begin at the first value that throwItem wrote.
    event.payload.rewind();
    onThrowItem(event.payload);
}

void Player::onThrowItem(BitStream& stream)
{
    const int32_t group = stream.readInt(32);
    const int32_t place = stream.readInt(32);
    WorldPosition target;
    target.zone = stream.readInt(32);
    target.x = stream.readFloat();
    target.y = stream.readFloat();
    // One check after all the reads covers the whole payload; a short or damaged one ends the
    // throw before the item is touched.
    if (stream.hasFailed())
        return;
    // It may have been moved or used while the animation ran.
    auto* item = dynamic_cast<Item*>(getInventoryItem(group, place));
    const DatabaseEntry* entry = item ? item->getEntry() : nullptr;
    if (!item || !item->canBeThrown || !entry)
        return;
    // Damage scales with the level of the zone aimed at. A negative zone or a missing world counts
    // as level 1.
    const int32_t monsterLevel = target.zone < 0 || !g_world ? 1 : g_world->getLevelMonsterLevel(target.zone);
    int32_t minDamage = 0;
    int32_t maxDamage = 0;
    thrownDamage(*entry, monsterLevel, minDamage, maxDamage);
    // A missing or unknown damage type name falls back to physical damage.
    int32_t damageType = damageTypeFromName(entry->getString("ThrownDamageType"));
    if (damageType < 0)
        damageType = DamageType::Physical;
    ProjectileLaunch launch;
    launch.definitionName = entry->getString("ThrownProj");
    launch.damage.add(damageType, minDamage, maxDamage);
    const std::string effectName = entry->getString("ThrownStatusEffect");
    // No effect name, or no database to look it up in, means a projectile without a status effect.
    launch.statusEffect = effectName.empty() || !g_database ? nullptr : g_database->findEntry(effectName);
    launch.splashRadius = entry->getFloat("ThrownDamageRadius", 0.0f);
    launch.owner = this;
    launch.targetPoint = target;
    launch.speedMultiplier = 1.0f;
    Entity::spawnProjectile(launch);
    // Used last, since the launch values above are read through the item. Note the argument order:
    // place comes before group here, the reverse of getInventoryItem.
    getItems().useItemAt(place, group, this, this, this, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Filling

void Player::fillItem(int32_t group, int32_t item, Entity* source)
{
    if (!source || source->isBeingRemoved() || !g_gameSettings)
        return;
    auto* filled = dynamic_cast<Item*>(getInventoryItem(group, item));
    if (!filled || !filled->canBeFilled)
        return;
    // findFillTarget sets this along with the product: it is the chance that the source disappears
    // after the filling.
    float removeChance = 0.0f;
    DatabaseEntry* product =
        g_gameSettings->findFillTarget(source->getEntry(), getStat(CharacterStat::Level), removeChance);
    // Without a product nothing has been consumed yet, so the item stays as it was.
    if (!product)
        return;
    // One item is used up for each filling: a stack of 3 becomes 2, while a single item is deleted
    // from its place. The filled pointer must not be used after that.
    if (filled->stackCount >= 2)
        filled->setStackCount(filled->stackCount - 1);
    else
        getItems().deleteItemAt(group, item);
    auto* made = new Item();
    made->setEntry(product);
    made->validate();
    // A result of 1 means the player did not get the item, so it is dropped at the player's
    // position. If that fails too, it still belongs to this method and is deleted.
    if (receiveItem(made, InventoryGroupIndex::Bag1, true) == 1 &&
        !ItemGround::dropItem(position, true, made, false, true, false))
        delete made;
    onEquipmentChanged();
    if (g_randomSystem && g_randomSystem->chance(removeChance))
        source->fadeRemove(FillFadeSeconds);
    playSound(FillSound, FillSoundRange, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Crafting

void Player::craft()
{
    // The ingredients are whatever lies in the crafting group; their places within it do not
    // matter.
    constexpr int32_t Crafting = InventoryGroupIndex::Crafting;
    InventoryBase& items = getItems();
    std::vector<Item*> ingredients;
    for (int32_t place = 0; place < items.getGroupSize(Crafting); ++place)
        if (auto* item = dynamic_cast<Item*>(items.getItem(Crafting, place)))
            ingredients.push_back(item);
    // The size is tested first because the later conditions index both elements. The two items
    // must share the same entry and the same level.
    const bool valid = ingredients.size() == 2 && ingredients[0]->getEntry() &&
                       ingredients[0]->getEntry() == ingredients[1]->getEntry() && ingredients[0]->canBeCombined &&
                       ingredients[0]->itemLevel == ingredients[1]->itemLevel;
    const int32_t level = valid ? ingredients[0]->itemLevel : 0;
    const int32_t cap = g_gameSettings ? g_gameSettings->maxItemLevel : 100;
    // Items at the cap cannot be raised further. With a cap of 100, two items of level 99 give one
    // of level 100, and two of level 100 are refused.
    Item* product = valid && level < cap && g_spawnSystem
                        ? g_spawnSystem->createRandomItem(level + 1, false, 0, 0, 0, 0, 0.0f, 0,
                                                          ingredients[0]->getEntry(), 0, ActionsHighestGrade, true, false, -1)
                        : nullptr;
    if (!product)
    {
        // The ingredients are still in their places at this point, so a refused recipe costs
        // nothing.
        tellRefusal("$$InvalidRecipe$$");
        return;
    }
    product->itemLevel = level + 1;
    // The product must have a place before the ingredients go: both of their places free up,
    // so it fits unless the player refuses it; a refused product lands at the player's feet.
    for (int32_t place = 0; place < items.getGroupSize(Crafting); ++place)
        items.deleteItemAt(Crafting, place);
    if (acceptsItem(product))
    {
        if (items.stackIntoBackpack(product, Crafting))
        {
            // The product was merged into an existing stack, so this separate object is no longer
            // needed.
            delete product;
            return;
        }
        // A return of 0 means the inventory has taken the product over. Any other outcome falls
        // through to the drop below.
        if (product->getEntry() && items.addToFreePlace(0, 0, Crafting, product, 1) == 0)
            return;
    }
    if (!ItemGround::dropItem(position, true, product, false, true, false))
        delete product;
}

// ---------------------------------------------------------------------------------------------
// Sockets

bool Player::trySocketChip(int32_t chipGroup, int32_t chipPlace, int32_t targetGroup, int32_t targetPlace)
{
    auto* chip = dynamic_cast<Item*>(getInventoryItem(chipGroup, chipPlace));
    auto* target = dynamic_cast<Item*>(getInventoryItem(targetGroup, targetPlace));
    if (!chip || !target || chip == target || !chip->fitsIntoSocket)
        return false;
    if (target->emptySockets <= 0)
    {
        tellRefusal("$$NoSocketsWarning$$");
        return true;
    }
    // A failed insertion leaves the chip in its place.
    if (!Item::insertChip(chip, target, this))
        return true;
    // The chip is removed only after the insertion succeeded, so it is neither lost on failure nor
    // kept as a duplicate.
    getItems().deleteItemAt(chipGroup, chipPlace);
    playSound(ChipSound, ItemSoundRange, 0.0f);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The player's own events
