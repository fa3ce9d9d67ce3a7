// The player's equipment choices, the status effects its equipped items give through the
// item-effect table, the upkeep of its inventory between worlds, and the small services other
// rules ask of it: messages and its facing for its client, announcements of its finds, its ship's
// model, the projectiles it touches.
#include "server/player/Player.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/Projectile.h"

#include <algorithm>

namespace
{
// The equipment places a bag item may go to when a new character is put in order.
constexpr int32_t FirstSinglePlace = EquipedLocation::Engine;
constexpr int32_t LastSinglePlace = EquipedLocation::Computer;
// Projectiles lying this close are touched by a ship moving over them.
constexpr float PickupRange = 16.0f;

// The armour kinds from the lightest up, and a Cape, which is never suitable.
constexpr int32_t armorKinds[] = {ItemRequirement::ArmorCloth, ItemRequirement::ArmorLeather,
                                  ItemRequirement::ArmorMail, ItemRequirement::ArmorPlate};

// The "ItemLevel" of the item's first modifier of the definition (or one based on it); -1 when it
// has none.
int32_t modifierItemLevel(const ItemBase* item, const DatabaseEntry* modifier)
{
    // A null item or modifier gives the same -1 as an item without the modifier, so
    // applyItemEffects can pass in the content of an empty equipment place directly.
    if (!item || !modifier)
        return -1;
    // The search ends at the first roll that matches. If an item carries two such rolls, the level
    // of the later one has no influence.
    for (const MagicModifierRoll& roll : item->magicModifiers)
        if (roll.entry && (roll.entry == modifier || roll.entry->inheritsFrom(modifier)))
            return roll.entry->getInt("ItemLevel");
    return -1;
}
}

// ---------------------------------------------------------------------------------------------
// Equipment places

int32_t Player::findEquipSlot(const ItemBase* item) const
{
    // Hold is the answer for "no place" in this method, both for a null item and when nothing
    // fits.
    if (!item)
        return EquipedLocation::Hold;
    const CharacterClass* characterClass = getCharacterClass();
    const Hull* own = getHull();
    int32_t candidate = EquipedLocation::Hold;
    // A free place that fits ends the search at once, even if an occupied one was already noted.
    // Only when no free place turns up is an occupied one returned.
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
    {
        if (!item->fitsCategory(slotTypeOfEquipedLocation(place)))
            continue;
        if ((own && !own->hasEquipSlot(place)) || (characterClass && !characterClass->canEquipInSlot(place, item)))
            continue;
        const ItemBase* current = getInventoryItem(InventoryGroupIndex::Equipment, place);
        if (!current)
            return place;
        // An occupied place is offered only if its item belongs to the same family as the new one.
        if (!g_database || !g_database->sameSubDatabaseFamily(item->getEntry(), current->getEntry()))
            continue;
        // The candidate moves on whenever its item is better than the one lying here, so the
        // weakest item of the family ends up as the one to replace. With worn items ranked 7, 3
        // and 5, the candidate goes from the first place to the second and stays there.
        const ItemBase* held = getInventoryItem(InventoryGroupIndex::Equipment, candidate);
        if (candidate == EquipedLocation::Hold || (held && held->isBetterThan(current, preferBetterItem)))
            candidate = place;
    }
    return candidate;
}

// Looks for a place by slot type without knowing the item. Unlike findEquipSlot it never offers an
// occupied place, and it answers -1 instead of Hold when none is left.
int32_t Player::findFreeEquipPlace(int32_t slotType) const
{
    const CharacterClass* characterClass = getCharacterClass();
    const Hull* own = getHull();
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
    {
        if (slotTypeOfEquipedLocation(place) != slotType || (own && !own->hasEquipSlot(place)))
            continue;
        if (getInventoryItem(InventoryGroupIndex::Equipment, place))
            continue;
        // A class's own list of places closes some and keeps others for one item kind; places
        // beyond its list are open.
        if (characterClass && place < characterClass->raceSlotCount() &&
            (!characterClass->isRaceSlotAllowed(place) || characterClass->raceSlotType(place)))
            continue;
        return place;
    }
    return -1;
}

// Suitable means the heaviest armour the entity may wear or the tier directly below it. For an
// entity that can wear up to mail, mail and leather pass, while cloth fails although it may be
// worn.
bool Player::isSuitableArmor(const EntityBase* entity, const ItemBase* item)
{
    if (!entity || !item || !entity->meetsItemRequirement(item->itemRequirement))
        return false;
    // A cape the entity may wear is suitable: no armour tier stands above it.
    const int32_t requirement = item->itemRequirement;
    // This needs the armour requirements to be numbered without a break from cloth to plate.
    // Whatever lies outside that range passes once the entity meets it, so items that are no
    // armour pass too.
    if (requirement < ItemRequirement::ArmorCloth || requirement > ItemRequirement::ArmorPlate)
        return true;
    // The heaviest kind the entity may wear and the one just below it.
    for (int32_t i = static_cast<int32_t>(std::size(armorKinds)) - 1; i > 0; --i)
        if (entity->meetsItemRequirement(armorKinds[i]))
            return requirement == armorKinds[i] || requirement == armorKinds[i - 1];
    // The loop stops above cloth because cloth has no lower neighbour. Getting here means the
    // entity can wear none of the heavier kinds.
    return requirement == ItemRequirement::ArmorCloth;
}

// Overwrites the base attributes with the class's values, so points already spent on them through
// increaseAttribute no longer show there.
void Player::setClassBaseAttributes()
{
    const CharacterClass* characterClass = getCharacterClass();
    if (!characterClass)
        return;
    // Class index and stat number run in parallel: index 2 is written to BaseStrength + 2. The
    // base stats must therefore keep the order of the class's attributes.
    for (int32_t attribute = 0; attribute < CharacterClass::AttributeCount; ++attribute)
        setStat(CharacterStat::BaseStrength + attribute, characterClass->getBaseAttribute(attribute));
}

void Player::onEquipmentChanged()
{
    bool changed = false;
    // The call stands to the left of the || so that it runs for each equipped item. With the
    // operands exchanged, the first change would skip the remaining items.
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
        if (Item* item = getItems().getItemAt(InventoryGroupIndex::Equipment, place))
            changed = item->applySetBonuses(this) || changed;
    // Set bonuses enter the stats before the table's effects are laid, and the second update below
    // takes in those effects.
    if (changed)
        updateStats(false);
    applyItemEffects();
    updateStats(false);
}

void Player::applyItemEffects()
{
    if (!g_game)
        return;
    const GameTunables& table = g_game->getTunables();
    // The table is kept as four parallel lists. The shortest one sets the number of rows, so a row
    // that lacks one of its values is not read.
    const size_t rows = std::min({table.itemEffectSlots.size(), table.itemEffectModifiers.size(),
                                  table.itemEffectStatusEffects.size(), table.itemEffectBatches.size()});
    int32_t best = -1;
    for (size_t row = 0; row < rows; ++row)
    {
        // A batch is recognised only by the change from the row above, so its rows must stand
        // together. If another batch came between them, the comparison would start again from -1.
        if (row > 0 && table.itemEffectBatches[row] != table.itemEffectBatches[row - 1])
            best = -1;
        const ItemBase* item = getInventoryItem(InventoryGroupIndex::Equipment, table.itemEffectSlots[row]);
        const int32_t level = modifierItemLevel(item, table.itemEffectModifiers[row]);
        auto* effect = const_cast<DatabaseEntry*>(table.itemEffectStatusEffects[row]);
        // A row is judged against the rows above it in its batch, which makes their order matter.
        // Levels 5, 3, 5 add the first effect, end the second and add the third. A missing
        // modifier counts as -1 and ends the row's effect, which is how an effect goes when its
        // item is taken off.
        if (level >= 0 && level >= best)
        {
            addStatusEffect(effect, this, 1, 0);
            best = level;
        }
        else
            endStatusEffect(effect, true);
    }
}

// ---------------------------------------------------------------------------------------------
// The inventory between worlds

void Player::removeLinkedBagItems()
{
    // Only the bag groups are searched. An item with an archetype that lies in the main group or
    // is worn stays.
    Inventory& items = getItems();
    for (int32_t group = InventoryGroupIndex::Bag1; group <= InventoryGroupIndex::Bag4; ++group)
        for (int32_t place = 0; place < items.getGroupSize(group); ++place)
            if (const ItemBase* item = items.getItem(group, place); item && item->hasArchetype())
                items.deleteItemAt(group, place);
}

// One key name is enough for an item to be deleted. The bags and the equipment are not searched.
void Player::removeKeyItems()
{
    Inventory& items = getItems();
    for (int32_t place = 0; place < items.getGroupSize(InventoryGroupIndex::Main); ++place)
        if (const ItemBase* item = items.getItem(InventoryGroupIndex::Main, place); item && !item->keyNames.empty())
            items.deleteItemAt(InventoryGroupIndex::Main, place);
}

void Player::packPowerups()
{
    // With no powerup places configured, the first three places of the main group are left as they
    // are.
    if (!g_gameSettings || g_gameSettings->inventoryNumPowerups == 0)
        return;
    const auto empty = [this](int32_t place) { return !getInventoryItem(InventoryGroupIndex::Main, place); };
    if (empty(0))
        moveItem(InventoryGroupIndex::Main, 1, InventoryGroupIndex::Main, 0);
    if (empty(1))
        moveItem(InventoryGroupIndex::Main, 2, InventoryGroupIndex::Main, 1);
    // The first step is repeated because the second may have just filled place 1. With an item
    // only in place 2, it goes to 1 and then to 0; without this step, a gap would stay in front of
    // it.
    if (empty(0))
        moveItem(InventoryGroupIndex::Main, 1, InventoryGroupIndex::Main, 0);
}

void Player::arrangeBagItems()
{
    Inventory& items = getItems();
    for (int32_t group = InventoryGroupIndex::Bag1; group <= InventoryGroupIndex::Bag4; ++group)
        for (int32_t place = 0; place < items.getGroupSize(group); ++place)
        {
            ItemBase* item = items.getItem(group, place);
            if (!item)
                continue;
            bool placed = false;
            // The swap changes the inventory, so it comes last in the chain, after the place is
            // known to be empty and of a fitting category. If the swap fails, the next place is
            // tried, and the first success ends the loop.
            for (int32_t target = FirstSinglePlace; target <= LastSinglePlace && !placed; ++target)
                placed = !items.getItem(InventoryGroupIndex::Equipment, target) &&
                         item->fitsCategory(slotTypeOfEquipedLocation(target)) &&
                         items.swapItems(target, group, place, InventoryGroupIndex::Equipment);
            // A bag leaves the bags for the main group; everything else stays where it was put.
            if (!placed && item->itemType == ItemType::Bag)
                items.moveToGroup(item, InventoryGroupIndex::Main, 1);
        }
}

// The entry must be the definition itself. An item based on it does not count, unlike in
// modifierItemLevel.
bool Player::hasItemOfDefinition(const DatabaseEntry* definition) const
{
    if (!definition)
        return false;
    for (int32_t group = InventoryGroupIndex::Main; group <= InventoryGroupIndex::Bag4; ++group)
        for (int32_t place = 0; place < getItems().getGroupSize(group); ++place)
            if (const ItemBase* item = getInventoryItem(group, place); item && item->getEntry() == definition)
                return true;
    return false;
}

void Player::touchPickupProjectiles()
{
    if (!g_game)
        return;
    // The search is complete before the first projectile reacts, so nothing that onSteppedOn does
    // can disturb it.
    std::vector<Entity*> touched;
    g_game->findEntities(this, PickupRange, EntityQueryFlags::Projectiles, position, false, touched);
    for (Entity* entity : touched)
        if (auto* projectile = dynamic_cast<Projectile*>(entity))
            projectile->onSteppedOn(this);
}

// ---------------------------------------------------------------------------------------------
// Small services

void Player::onItemFound(Item* item)
{
    // Ordinary finds end here without a word; only an item of special rarity is announced.
    if (!item || !item->hasSpecialRarity() || !g_game)
        return;
    std::string itemName;
    item->getDisplayName(itemName, false, false);
    const std::string playerName = g_game->getDisplayName(this, false, false);
    g_game->sendMessage(MessageType::Announcement,
                        makeLocKey("FoundUniqueItem", "%s %s", playerName.c_str(), itemName.c_str()), 1, 0, -1, -1);
}

void Player::showMessage(const std::string& text, int32_t messageType) const
{
    if (g_game)
        g_game->sendMessageTo(text, messageType, this, 1);
}

void Player::sendFacing() const
{
    // The angle is sent rounded to a whole number: 89.6 goes out as "warpDir 90".
    sendCommand(formatString("warpDir %.0f", static_cast<double>(facing)));
}

void Player::notifyCantEquipTwoHanded(bool first, bool second)
{
    // Both conditions must hold for the refusal to be sent; either one alone is no conflict.
    if (first && second)
        sendCommand(Game::buildMessageLine(MessageType::Refusal, "$$CantEquip2HandedWeaponAndShield$$", 1, 0, -1, -1));
}

void Player::updateShipModel()
{
    // With ship upgrades in use, the Captain stat decides, as it does after increaseAttribute.
    // Otherwise the model named in the player's own entry is set, and without an entry the model
    // stays unchanged.
    if (usesShipUpgrades())
        applyShipUpgrade(getStat(CharacterStat::Captain));
    else if (const DatabaseEntry* own = getEntry())
        setModel(own->getString("ModelName"));
}

void Player::destroySelf()
{
    if (isDead())
        return;
    // Shields and armour plating are added to the health: with 80 health, 50 shields and 20
    // plating the ship deals itself 150, not 80.
    const int32_t total = health + getStat(CharacterStat::Shields) + getStat(CharacterStat::ArmorPlating);
    applyDamage(total, this, false, false, false, false, false, false, false, false);
}
