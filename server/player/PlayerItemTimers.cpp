// The player's item hooks and the items it hands to others: its inventory tells it what arrives
// and leaves (House guards and relics, equipment that installs, reuse times for its client), it
// gives items, food and potions to creatures it may not attack, leaves a soul stone when it dies,
// switches weapon sets and uses the skills of its trees.
#include "core/Database.h"
#include "core/StringUtil.h"
#include "definitions/SkillDefinition.h"
#include "model/SkillBase.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"

#include <cmath>

namespace
{
// The two item entries are what forceFood and forcePotion look for in the bags. An item whose
// entry inherits from one of them counts as well, so these names stand for whole families of
// items.
constexpr const char* FoodEntry = "BaseFood";
constexpr const char* PotionEntry = "BasePotionHealth";
constexpr const char* SoulStoneEntry = "ObjectSoulStone";
// House places 0-3 hold guards; 4-7 relics.
constexpr int32_t FirstRelicPlace = 4;

// A sentient whose maximum health is below 1 never counts as dead here, whatever its health. With
// maximum 50 and health 0 the answer is true; with maximum 0 and health 0 it is false.
bool isDeadSentient(const Sentient& sentient)
{
    return sentient.getMaxHealth() >= 1 && sentient.getHealth() < 1;
}
}

void Player::onItemAdded(int32_t group, int32_t place, ItemBase* item, bool argument)
{
    if (!item)
        return;
    if (group == InventoryGroupIndex::House)
    {
        if (Covenant* covenant = getCovenant())
        {
            // A guard that is broken is not spawned, and a relic is shown from place 4 upwards.
            // onItemRemoved tests the same conditions, so a change to one belongs in the other
            // too.
            if (item->itemType == ItemType::Guard && !item->isBroken())
                covenant->spawnGuard(item, place);
            else if (item->itemType == ItemType::Relic && place >= FirstRelicPlace)
                covenant->showRelic(item, place);
        }
    }
    else if (group == InventoryGroupIndex::Equipment)
    {
        // The inventory tells before it records the new place: a different place means a move.
        const bool settled = item->groupIndex == group && item->slotIndex == place && !item->isInstalling();
        // Installation starts for an item that is new to this place or still installing; being
        // told again about a settled item does not restart it. An ItemBase that is not an Item is
        // passed over.
        if (auto* own = dynamic_cast<Item*>(item); own && !settled)
            own->startInstall(this, group, place, argument);
    }
    const SkillBase* skill = item->getUseSkill();
    // An item without a use skill, or whose skill has no definition, gets reuse time 0, and then
    // the client is sent nothing.
    const float reuse = skill && skill->definition ? skill->definition->getValues().reuseTime : 0.0f;
    if (reuse != 0.0f)
        sendCommand(formatString("itemReuseTime %d %d %.1f", group, place, static_cast<double>(reuse)));
}

void Player::onItemRemoved(int32_t group, int32_t place, ItemBase* item)
{
    if (!item)
        return;
    // The group is tested inside the initializer, so outside the House the pointer is null and the
    // covenant part is skipped.
    if (Covenant* covenant = group == InventoryGroupIndex::House ? getCovenant() : nullptr)
    {
        if (item->itemType == ItemType::Guard && !item->isBroken())
            covenant->removeGuard(place);
        else if (item->itemType == ItemType::Relic && place >= FirstRelicPlace)
            covenant->hideRelic(place);
    }
    // The game hears of the loss from any group, whether or not the player has a covenant.
    if (g_game)
        g_game->onPlayerLostItem(this, item);
}

// The position is stored before the skill runs. If the player is in the middle of using an entity,
// that use is toggled first, and then the skill is started.
void Player::useSkill(int32_t tree, int32_t skill, Entity* target, const WorldPosition& position)
{
    usePosition = position;
    if (actionCode == PlayerAction::UseEntity || actionCode == PlayerAction::UseEntityAlternate)
        if (Entity* used = actionTarget.getAs<Entity>())
            used->toggleUse(this);
    useSkillAt(tree, skill, target);
}

// Both giver and receiver must be alive, and the receiver must be one the player may not attack.
// The commands for food, potions and forced use all end here, so these checks hold for them as
// well.
void Player::giveItem(Entity* target, int32_t group, int32_t place)
{
    auto* receiver = dynamic_cast<Sentient*>(target);
    if (!target || isDeadSentient(*this) || !receiver || isDeadSentient(*receiver))
        return;
    if (canAttack(receiver))
    {
        const auto* actor = dynamic_cast<const Actor*>(receiver);
        // An actor that is not an NPC gets the monster wording; any other attackable receiver gets
        // the one for enemies.
        tellRefusal(actor && !actor->isNpc() ? "$$InvalidCantGiveItemsMonsters$$" : "$$InvalidCantGiveItemsEnemies$$");
        return;
    }
    auto* item = dynamic_cast<Item*>(getInventoryItem(group, place));
    if (!item)
        return;
    // Price and stack size are read before the use, because the use may consume the item and leave
    // nothing to ask afterwards.
    const int32_t price = item->getPrice(false);
    const int32_t stack = item->stackCount;
    playSound(item->useSoundName, ItemSoundRange, 0.0f);
    getItems().useItemAt(place, group, receiver, this, receiver, nullptr);
    // A gift that was taken (the item gone, or one fewer in its stack) pleases the receiver's
    // covenant by twice its price.
    const ItemBase* left = getInventoryItem(group, place);
    // The order of this test matters: the item is read again only if its place still holds the
    // same pointer, since a used-up item may be gone. A stack going from 3 to 2 counts as taken,
    // and at price 40 the covenant is told of 80.
    const bool taken = left != item || item->stackCount < stack;
    if (Covenant* covenant = receiver->getCovenant(); covenant && price >= 1 && taken)
        covenant->onMoneyExchange(2 * price, true, this);
}

// Searches the four bags for the entry or one that inherits from it and returns the place with the
// highest price. Prices 10, 25, 25 give the second item, as a tie keeps the earlier one. Without a
// match the result keeps its negative place, which callers test for.
InventoryPlace Player::findBestItemOfEntry(const DatabaseEntry* entry) const
{
    InventoryPlace best;
    if (!entry)
        return best;
    int32_t bestValue = 0;
    const Inventory& items = getItems();
    for (int32_t group = InventoryGroupIndex::Bag1; group <= InventoryGroupIndex::Bag4; ++group)
        for (int32_t place = 0; place < items.getGroupSize(group); ++place)
        {
            const Item* item = items.getItemAt(group, place);
            const DatabaseEntry* own = item ? item->getEntry() : nullptr;
            if (!own || (own != entry && !own->inheritsFrom(entry)))
                continue;
            const int32_t value = item->getPrice(false);
            // The first match is accepted whatever its price, so an item worth 0 can still be
            // found.
            if (best.place < 0 || value > bestValue)
            {
                best = {group, place};
                bestValue = value;
            }
        }
    return best;
}

void Player::giveItemOfEntry(Entity* target, const std::string& entryName)
{
    // A missing database or an unknown name gives a null entry; the search then finds no place and
    // nothing is given.
    const DatabaseEntry* entry = g_database ? g_database->findEntry(entryName) : nullptr;
    if (const InventoryPlace found = findBestItemOfEntry(entry); found.place >= 0)
        giveItem(target, found.group, found.place);
}

void Player::forceUseItem(Entity* entity, int32_t group, int32_t slot)
{
    giveItem(entity, group, slot);
}

void Player::forceFood(Entity* entity)
{
    giveItemOfEntry(entity, FoodEntry);
}

void Player::forcePotion(Entity* entity)
{
    giveItemOfEntry(entity, PotionEntry);
}

void Player::dropSoulStone(int32_t debt)
{
    DatabaseEntry* entry = g_database ? g_database->findEntry(SoulStoneEntry) : nullptr;
    const CharacterClass* characterClass = getCharacterClass();
    if (!entry || !characterClass || !g_game)
        return;
    auto* stone = new Item();
    stone->setEntry(entry);
    // The class's entry is set as archetype before validate runs, so validation sees the stone
    // with both its entries in place.
    stone->setArchetype(characterClass->getEntry());
    stone->validate();
    // The stack count carries the size of the reduction, rounded down: a factor of 0.5 and a debt
    // of 7 give 3.
    const int32_t count = static_cast<int32_t>(std::floor(g_game->getTunables().soulStoneXpReduction *
                                                          static_cast<float>(debt)));
    // The value and tax cost cached on the item belong to the old count, so both are reset
    // whenever the count changes.
    if (count != stone->stackCount)
    {
        stone->stackCount = count;
        stone->cachedValue = -1;
        stone->cachedTaxCost = -1;
    }
    // When the drop fails no ground object has taken the stone, so it still belongs to this method
    // and is deleted here.
    ItemGround* ground = ItemGround::dropItem(position, true, stone, false, true, false);
    if (!ground)
    {
        delete stone;
        return;
    }
    ground->dontSave = true;
    ground->setOwner(this);
}

void Player::switchItemSet()
{
    InventoryBase& items = getItems();
    constexpr int32_t Backup = InventoryGroupIndex::Backup;
    // An empty backup place is skipped and leaves its counterpart alone. The equipment change is
    // reported once, after both moves.
    for (int32_t place = 0; place < 2; ++place)
        if (ItemBase* item = items.getItem(Backup, place))
            items.moveToGroup(item, InventoryGroupIndex::Equipment, 1);
    onEquipmentChanged();
}
