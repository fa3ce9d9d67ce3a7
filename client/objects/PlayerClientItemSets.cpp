// The local player's helpers for item tooltips and first encounters: the text that compares an
// item with what the player, a recruit, a guard slot or a relic slot holds; the steps through
// those subjects; the switch between the two item sets; and the help topics a new kind of entity
// brings. Main thread only; only the item-set switch reaches the server (through its command).
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "client/objects/ItemClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "client/objects/RecruitClient.h"
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "model/ItemBase.h"
#include "net/ClientSystem.h"

namespace
{
// Doubles as the answer "no place": findComparisonPlace returns it when nothing worn compares, and
// getItemComparisonText then leaves its text unchanged.
constexpr int32_t NoPlace = 34;
constexpr int32_t ItemSetsEquipmentPlaces = 35;
// Guards and relics have four slots each and share the covenant's House group: guards lie at
// places 0 to 3, relics at 4 to 7.
constexpr int32_t GuardRelicSlots = 4;
// The weapon place the item-set switch sounds when the backup places are empty.
constexpr int32_t MainWeaponPlace = EquipedLocation::Heavy1;

PlayerCovenantClient* itemSetsPlayerCovenant()
{
    return g_clientSystem ? g_clientSystem->playerCovenant.get() : nullptr;
}

// Whether two items compare: the same "CompareBase", or one sub-database family and tight group.
bool comparable(const ItemBase& a, const ItemBase& b)
{
    // An unset compareBase must not count as a match, or two items that both lack one would
    // compare on that alone.
    if (a.compareBase && a.compareBase == b.compareBase)
        return true;
    // Without a database or an entry on both sides the family cannot be asked, so the items do not
    // compare.
    return g_database && a.getEntry() && b.getEntry() && g_database->sameSubDatabaseFamily(a.getEntry(), b.getEntry()) &&
           a.tightGroupIndex == b.tightGroupIndex;
}

// The description options of a comparison: the tooltip's flags and the four item modes.
ItemDescriptionOptions comparisonOptions(bool repurchase, bool atVendor, bool flag)
{
    ItemDescriptionOptions options;
    options.repurchaseOffer = repurchase;
    options.tradingWithVendor = atVendor;
    options.showHints = flag;
    // Without a game client the four cost options keep the defaults of ItemDescriptionOptions.
    if (g_gameClient)
    {
        options.showReducePowerLoadCost = g_gameClient->isItemMode(ItemMode::ReducePowerLoad);
        options.showIncreaseDurabilityCost = g_gameClient->isItemMode(ItemMode::IncreaseDurability);
        options.showCustomOrderCost = g_gameClient->isItemMode(ItemMode::CustomOrder);
        options.showEnhanceCost = g_gameClient->isItemMode(ItemMode::Enhance);
    }
    return options;
}

bool byPrice()
{
    return PlayerClient::userFlag("ui_compareItemPriceForBetterThan");
}
}

// Tries the fixed place of the item's type first and returns it even when nothing is worn there.
// Otherwise it searches the player's own equipment for a worn, comparable item in a place that
// could also take this one.
int32_t PlayerClient::findComparisonPlace(const ItemBase* item) const
{
    if (!item)
        return NoPlace;
    if (item->itemType <= 16)
    {
        const int32_t fixed = fixedEquipedLocationOfItemType(item->itemType);
        if (fixed != NoPlace)
            return fixed;
    }
    // Of several comparable items worn, the worse one is compared with.
    int32_t chosen = NoPlace;
    const ItemBase* chosenItem = nullptr;
    for (int32_t place = 0; place < ItemSetsEquipmentPlaces; ++place)
    {
        const ItemBase* worn = getInventoryItem(InventoryGroupIndex::Equipment, place);
        if (!worn || !comparable(*worn, *item) || !canEquipAt(InventoryGroupIndex::Equipment, place, item))
            continue;
        // The choice moves on only when the item held so far is better than the next one, so the
        // first comparable place stays chosen unless a later place holds something worse.
        if (!chosenItem || chosenItem->isBetterThan(worn, byPrice()))
        {
            chosen = place;
            chosenItem = worn;
        }
    }
    return chosen;
}

void PlayerClient::getItemComparisonText(const ItemBase* item, const EntityBase* /*player*/, bool repurchase,
                                         bool atVendor, bool flag, std::string& out) const
{
    if (!item)
        return;
    // Remembered for stepComparisonSubject, which decides by it whether a step moves the guard
    // slot, the relic slot or the recruit. It is set before the early returns, so a step goes by
    // the last item asked about even when no text came of it.
    comparedItemType = item->itemType;
    if (item->hasArchetype() || item->itemType == ItemType::Relic)
    {
        getGuardRelicComparisonText(item, repurchase, atVendor, flag, out);
        return;
    }
    const int32_t place = findComparisonPlace(item);
    if (place == NoPlace)
        return;
    PlayerCovenantClient* covenant = itemSetsPlayerCovenant();
    // A subject of -1 means the player; 0 and up index the covenant's recruits. If the chosen
    // recruit is gone, the subject falls back to the player here, so the heading and the inventory
    // below agree.
    const RecruitClient* recruit =
        comparisonSubject >= 0 && covenant ? covenant->getRecruit(comparisonSubject) : nullptr;
    if (!recruit)
        comparisonSubject = -1;
    const InventoryBase* inventory = recruit ? recruit->inventory.get() : getInventory();
    // The place was found in the player's equipment and is reused for a recruit, so both are
    // compared at the same equipment place.
    const ItemBase* equipped =
        inventory && place >= 0 ? inventory->getItem(InventoryGroupIndex::Equipment, place) : nullptr;

    // The tooltip's text goes on; the comparison is appended to it.
    out += recruit ? makeLocKey("EquippedBy", "%s", recruit->name.c_str()) : std::string("$$CurrentlyEquipped$$\n");
    out += "^c008$$EquippedComparisonInstructions$$^c145";
    if (equipped)
        equipped->buildDescription(this, covenant, comparisonOptions(repurchase, atVendor, flag), out);
    else if (recruit && place != -1)
        out += "  $$RecruitCantHold$$";
    else
        out += "  $$NoComparisonItem$$";
}

// Describes what the covenant's House group holds in the slot picked by stepComparisonSubject.
// Guards and relics keep separate slot numbers, so stepping through one leaves the other where it
// was.
void PlayerClient::getGuardRelicComparisonText(const ItemBase* item, bool f1, bool f2, bool f3,
                                               std::string& out) const
{
    PlayerCovenantClient* covenant = itemSetsPlayerCovenant();
    if (!item || !covenant)
        return;
    const bool guard = item->hasArchetype();
    const int32_t slot = guard ? guardCompareSlot : relicCompareSlot;
    // Relics lie behind the guards: relic slot 2 is House place 6, and the heading shows it as
    // slot 3.
    const int32_t place = guard ? slot : slot + GuardRelicSlots;
    out += makeLocKey(guard ? "InGuardSlotX" : "InRelicSlotX", "%d", slot + 1);
    out += guard ? "^c008$$GuardSlotCompareScroll$$^c145" : "^c008$$RelicSlotCompareScroll$$^c145";
    const ItemBase* held =
        covenant->inventory ? covenant->inventory->getItem(InventoryGroupIndex::House, place) : nullptr;
    if (held)
        held->buildDescription(this, covenant, comparisonOptions(f1, f2, f3), out);
    else
        out += "  $$GuardRelicCompareNone$$";
}

void PlayerClient::stepComparisonSubject(int32_t step)
{
    const PlayerCovenantClient* covenant = itemSetsPlayerCovenant();
    if (!covenant || step == 0)
        return;
    // Passing either end lands on the opposite end, whatever the size of the step: from slot 0 a
    // step of -1 gives 3, and from slot 3 a step of 1 or 2 gives 0.
    const auto wrapSlot = [step](int32_t& slot) {
        slot += step;
        if (slot < 0)
            slot = GuardRelicSlots - 1;
        else if (slot >= GuardRelicSlots)
            slot = 0;
    };
    if (comparedItemType == ItemType::Guard)
    {
        wrapSlot(guardCompareSlot);
        return;
    }
    if (comparedItemType == ItemType::Relic)
    {
        wrapSlot(relicCompareSlot);
        return;
    }
    // The walk runs over -1 to count - 1. With three recruits, a step of 1 from 2 gives 3 and
    // wraps to -1, while a step of -1 from -1 gives -2 and wraps to 2. Without recruits both
    // directions return to the player at once.
    const auto count = static_cast<int32_t>(covenant->recruits.size());
    // Empty slots are stepped over; the player (-1) ends the walk.
    for (int32_t tries = 0; tries <= count + 1; ++tries)
    {
        comparisonSubject += step;
        if (comparisonSubject >= count)
            comparisonSubject = -1;
        else if (comparisonSubject < -1)
            comparisonSubject = count - 1;
        if (comparisonSubject == -1 || covenant->getRecruit(comparisonSubject))
            return;
    }
    // The number of tries is bounded, so a step that keeps landing on empty slots still ends, with
    // the player as subject.
    comparisonSubject = -1;
}

void PlayerClient::switchItemSet()
{
    // Flips between 0 and 1. No item is moved in this method; the lookups below only choose which
    // item makes the sound: the first backup place, then the main weapon, then the second backup
    // place.
    activeItemSet = 1 - activeItemSet;
    const ItemBase* sounding = getInventoryItem(InventoryGroupIndex::Backup, 0);
    if (!sounding)
        sounding = getInventoryItem(InventoryGroupIndex::Equipment, MainWeaponPlace);
    if (!sounding)
        sounding = getInventoryItem(InventoryGroupIndex::Backup, 1);
    // The cast gives null for a null pointer too, so with all three places empty the switch is
    // silent.
    if (const auto* item = dynamic_cast<const ItemClient*>(sounding))
        item->playDropSound();
}

void PlayerClient::offerEntityHelpTopics(const EntityClient* entity)
{
    if (!entity || !entity->getEntry())
        return;
    const DatabaseEntryType type = entity->getEntryType();
    if (type == DatabaseEntryType::None)
        return;
    // An index of -1 is no covenant; the topic needs an entity of a covenant other than the
    // player's.
    if (entity->covenantIndex != -1 && entity->covenantIndex != covenantIndex)
        showHelpTopic("Relations");
    const std::string& name = entity->getEntry()->name();
    if (type == DatabaseEntryType::Item || type == DatabaseEntryType::Money || type == DatabaseEntryType::QuestItem)
    {
        showHelpTopic("Alt");
        // One topic at most comes from this chain, in this order: a bag with a nonzero rarity
        // brings up "ItemRarity", not "Bags". The slot topic below is tested separately and can
        // come in addition.
        if (type == DatabaseEntryType::Money)
            showHelpTopic("Money");
        else if (entity->itemRarity != 0)
            showHelpTopic("ItemRarity");
        else if (entity->itemType == ItemType::Bag)
            showHelpTopic("Bags");
        if (entity->itemType == ItemType::Heavy || entity->itemType == ItemType::Medium ||
            entity->itemType == ItemType::Light)
            showHelpTopic("SlotTypes");
    }
    else if (type == DatabaseEntryType::MonsterType && equalsNoCase(name, "MonsterCaveIn"))
        showHelpTopic("CaveIns");
    else if (type == DatabaseEntryType::Trap && equalsNoCase(name, "TrapAcid"))
        showHelpTopic("Acid");
    else if (type == DatabaseEntryType::Door && entity->secret)
        showHelpTopic("SecretDoors");
    else if (entity->gate && entity->gateType == 10)
        showHelpTopic("JumpGate");
    // This is the player's own zone, not the entity's. In zone 0 the topics above are still
    // offered, but not the one on using objects.
    if (position.zone == 0)
        return;
    // Being attackable does not count for a monster, though a monster that is also a usable object
    // still qualifies.
    if ((entity->isAttackable() && type != DatabaseEntryType::MonsterType) || entity->usableObject ||
        entity->toggleUsableObject)
        showHelpTopic("ObjectInteraction");
}

// ---------------------------------------------------------------------------------------------
// The player's class

void PlayerClient::setClass(int32_t index)
{
    // A negative or unknown index, or the class already set, changes nothing and shows no topic.
    const CharacterClass* chosen = index >= 0 && g_gameSettings ? g_gameSettings->getCharacterClass(index) : nullptr;
    if (!chosen || index == characterClassIndex)
        return;
    showHelpTopic(chosen->getDisplayName());
    // The base class must be named: an unqualified call would enter this method again without end.
    EntityClient::setClass(index);
    setEntry(chosen->getEntry());
}
