// What the player buys at a vendor NPC besides items: identifying and repairing everything, the
// ship's structure, orders for the vendor's stock, crew, bomb deliveries and spy missions, all
// paid from its money to the vendor. An order the vendor's covenant cannot
// carry out is refused before anything is charged.
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/SettingsEnumerations.h"
#include "net/server/ServerSystem.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <cmath>
#include <vector>

namespace
{
constexpr const char* OrdersRepairSound = "Sounds/Items/itemRepair.ogg";
constexpr const char* OrdersMoneySound = "Sounds/Items/money.wav";
constexpr float ServiceSoundRange = 100.0f;
// Inclusive: repairAllItems runs from place 0 to this one, which makes 35 places.
constexpr int32_t LastEquipmentPlace = 34;
constexpr int32_t SpyReason = 5;
// Handed to each of the mission calls in hireSpy, so a hired spy's success is fixed here and not
// rolled for.
constexpr int32_t SpySuccessLevel = 2;

// The pool orderBomb draws from. A name that the database does not know as a quest, or whose
// minimum level is too high, is left out of that draw.
const char* const bombQuestNames[] = {
    "QuestDeliveryNuclearBombUpFrontBought", "QuestDeliveryChemicalBombUpFrontBought",
    "QuestDeliveryBiologicalBombUpFrontBought", "QuestDeliveryWeaponsUpFrontBought",
    "QuestDeliveryZombiesUpFrontBought",
};

// The five spy missions by their kind: the cost rule and which covenant prices it.
enum SpyKind : int32_t
{
    // The values run from 0 in this order and travel as plain integers through hireSpy into
    // spyCost, so both places must follow a change here.
    SpyPropaganda,
    SpyEspionage,
    SpySabotage,
    SpyPositiveRumor,
    SpyNegativeRumor,
};

// The level and relation are those of the covenant that prices the mission, which hireSpy chooses.
// The negative rumor has no case of its own and is served by the default.
int32_t spyCost(const GameSettings& settings, int32_t kind, int32_t level, float relation)
{
    switch (kind)
    {
    case SpyPropaganda:
        return settings.hireSpyPropagandaCost(level, relation);
    case SpyEspionage:
        return settings.hireSpyEspionageCost(level, relation);
    case SpySabotage:
        return settings.hireSpySabotageCost(level, relation);
    case SpyPositiveRumor:
        return settings.hireSpyPositiveRumorCost(level, relation);
    default:
        return settings.hireSpyNegativeRumorCost(level, relation);
    }
}

// Used for repair prices, where a fraction counts as a full unit: 10.25 becomes 11, while 10 stays
// 10.
int32_t roundUp(float value)
{
    return static_cast<int32_t>(std::ceil(value));
}

// The vendor serving the player: one that repairs items and that the player may not attack.
Vendor* serviceVendor(const Player& player)
{
    // The vendor must first pass getServingVendor, then have an archetype that allows repairs. The
    // orders and spy missions use this as well, so a vendor that cannot repair offers none of
    // them.
    Vendor* vendor = player.getServingVendor();
    return vendor && vendor->archetype && vendor->archetype->canRepairItems ? vendor : nullptr;
}

Covenant* vendorCovenant(const Vendor* vendor)
{
    // A null vendor passes through as a null covenant. Callers can therefore test the covenant
    // alone and know that the vendor exists too.
    return vendor ? vendor->getCovenant() : nullptr;
}

bool hasEnough(const Player& player, int32_t cost)
{
    // A player with exactly the price can pay it.
    return player.getStat(CharacterStat::Money) >= cost;
}

// The player pays the vendor.
void pay(Player& player, Vendor* vendor, int32_t cost)
{
    player.spendMoney(cost);
    // Free services come through here with no vendor and a cost of 0, so the vendor may be null.
    if (vendor)
        vendor->addMoney(cost);
}

void paidOrder(Player& player, Vendor* vendor, int32_t cost)
{
    pay(player, vendor, cost);
    player.playSound(OrdersMoneySound, ServiceSoundRange, 0.0f);
}

// Decides whether an item may be repaired at all, not whether it needs it. In the hardcore modes
// an item with maximum durability 20 and durability 0 is refused, while durability 5 is accepted.
// Unbreakable items, those tied to armor plating and those with a maximum below 1 always pass.
bool isRepairable(const Player& player, const ItemBase& item)
{
    return item.unbreakable || item.durabilityTiedToStat == CharacterStat::ArmorPlating ||
           (item.maxDurability < 1 || item.durability > 0) ||
           (!player.isHardcoreMode() && !player.isSemiHardcore());
}

void playRepairSound(const Player& player)
{
    if (g_serverSystem)
        g_serverSystem->playSoundAt(OrdersRepairSound, player.entityNumber, player.position, ServiceSoundRange, 0.0f, false);
}

// A new item (or goods item) for the vendor's stock: refused before it is charged when the
// vendor's covenant could not stock anything.
void orderStockFor(Player& player, bool goods)
{
    Vendor* vendor = serviceVendor(player);
    const Covenant* covenant = vendorCovenant(vendor);
    // Testing the covenant covers the vendor as well, which is used below without a check of its
    // own. The kind of order selects which permission is asked for.
    if (!covenant || !(goods ? covenant->canOrderNewGoodsItem() : covenant->canOrderNewItem()) || !g_gameSettings)
        return;
    const int32_t level = vendor->getLevel();
    const int32_t cost =
        goods ? g_gameSettings->orderNewGoodsItemCost(level) : g_gameSettings->orderNewItemCost(level);
    if (!hasEnough(player, cost))
    {
        player.tellRefusal(goods ? "$$CantAffordOrderNewGoodsItem$$" : "$$CantAffordOrderNewItem$$");
        return;
    }
    // By this point the permission and the money have been checked, so the charge and the stocking
    // follow each other directly.
    paidOrder(player, vendor, cost);
    if (goods)
        vendor->stockCovenantTechGood();
    else
        vendor->stockCovenantGood();
}

}

// ---------------------------------------------------------------------------------------------
// Identifying and repairing

void Player::identifyAllItems(bool free)
{
    // In the free case these starting values stay as they are: no vendor and a cost of 0. The
    // payment below then moves no money, and both cases can share the rest of the method.
    Vendor* vendor = nullptr;
    int32_t cost = 0;
    if (!free)
    {
        vendor = serviceVendor(*this);
        if (!vendor || !g_gameSettings)
            return;
        cost = g_gameSettings->identifyAllCost(&getItems());
    }
    if (!hasEnough(*this, cost))
    {
        tellRefusal("$$DontHaveEnoughMoneyToIdentifyEverything$$");
        return;
    }
    pay(*this, vendor, cost);
    Inventory& items = getItems();
    // Walks the groups from Main to Bag4 by number, so it covers whatever groups have numbers
    // between the two.
    for (int32_t group = InventoryGroupIndex::Main; group <= InventoryGroupIndex::Bag4; ++group)
        for (int32_t place = 0; place < items.getGroupSize(group); ++place)
        {
            Item* item = items.getItemAt(group, place);
            if (!item || !item->needsIdentify())
                continue;
            // The item is marked before onItemFound is told, so the hook meets it already
            // identified. Items that needed no identifying are skipped and are not reported again.
            item->identified = true;
            onItemFound(item);
        }
}

// Repairs the equipment and the structure for one combined price. The items are gathered first,
// the price is built from that list, and after payment the same list is repaired, so what is
// charged and what is mended agree.
void Player::repairAllItems(bool free)
{
    Vendor* vendor = free ? nullptr : serviceVendor(*this);
    if (!free && !vendor)
        return;
    // A free repair has no vendor and passes over this check here.
    if (vendor && g_game && g_game->countVisibleEnemies(this, RepairSafeRange))
    {
        tellRefusal(makeLocKey("RepairNotSafe"));
        return;
    }
    Inventory& items = getItems();
    std::vector<Item*> repairable;
    for (int32_t place = 0; place <= LastEquipmentPlace; ++place)
        if (Item* item = items.getItemAt(InventoryGroupIndex::Equipment, place); item && isRepairable(*this, *item))
            repairable.push_back(item);
    int32_t cost = 0;
    if (!free)
    {
        for (const Item* item : repairable)
            cost += item->getRepairCost();
        // The structure's share is added to the items' costs, which is why the structure is
        // repaired further down as free.
        if (g_gameSettings)
            cost += g_gameSettings->repairCost(getMaxHealth(), getHealth());
        // With nothing to mend the method ends silently, before any payment or sound.
        if (cost == 0)
            return;
        const Covenant* covenant = vendorCovenant(vendor);
        // The covenant's factor is applied to the total and rounded once, not item by item. Items
        // for 42 and a structure for 9 make 51; at a factor of 1.5 that is 76.5, so the price is
        // 77.
        cost = roundUp(static_cast<float>(cost) * (covenant ? covenant->getRepairCostMult() : 1.0f));
    }
    if (!hasEnough(*this, cost))
    {
        tellRefusal("$$DontHaveEnoughMoneyToRepairEverything$$");
        return;
    }
    pay(*this, vendor, cost);
    for (Item* item : repairable)
        item->repairFully(this);
    // Free, because its cost is already part of the total, and quiet, because the single sound for
    // the whole repair follows on the next line.
    repairStructure(true, true);
    playRepairSound(*this);
}

void Player::repairStructure()
{
    repairStructure(false, false);
}

// The version without arguments is the paid, audible one. A free repair needs no vendor and costs
// 0; quiet suppresses the sound but not the refusal messages.
void Player::repairStructure(bool free, bool quiet)
{
    Vendor* vendor = free ? nullptr : serviceVendor(*this);
    if (!free && !vendor)
        return;
    // This check also holds for a free repair: with enemies in range the health stays as it is.
    if (g_game && g_game->countVisibleEnemies(this, RepairSafeRange))
    {
        tellRefusal(makeLocKey("RepairNotSafe"));
        return;
    }
    int32_t cost = 0;
    if (!free)
    {
        cost = g_gameSettings ? g_gameSettings->repairCost(getMaxHealth(), getHealth()) : 0;
        if (cost == 0)
            return;
        const Covenant* covenant = vendorCovenant(vendor);
        cost = roundUp(static_cast<float>(cost) * (covenant ? covenant->getRepairCostMult() : 1.0f));
    }
    if (!hasEnough(*this, cost))
    {
        tellRefusal("$$DontHaveEnoughMoneyToRepairStructure$$");
        return;
    }
    pay(*this, vendor, cost);
    // The cost was taken from the missing health, so the health is filled up only after price and
    // payment are settled.
    health = getMaxHealth();
    if (!quiet)
        playRepairSound(*this);
}

// ---------------------------------------------------------------------------------------------
// Orders

void Player::orderNewItem()
{
    orderStockFor(*this, false);
}

void Player::orderNewGoodsItem()
{
    orderStockFor(*this, true);
}

void Player::orderNewCrew()
{
    Vendor* vendor = serviceVendor(*this);
    const Covenant* covenant = vendorCovenant(vendor);
    const DatabaseEntry* definition = covenant ? covenant->getDefinitionEntry() : nullptr;
    // Everything the steps below use without a check is tested here: game, database, settings and
    // the covenant's definition. A failure is silent and costs nothing.
    if (!covenant || !covenant->canOrderNewCrew() || !definition || !g_gameSettings || !g_game || !g_database)
        return;
    const int32_t cost = g_gameSettings->orderNewCrewCost(vendor->getLevel());
    if (!hasEnough(*this, cost))
    {
        tellRefusal("$$CantAffordOrderNewCrew$$");
        return;
    }
    // Drops the first four characters of the definition's name and builds the quest name from the
    // rest: "WxyzAbc" leads to "QuestRecruitAbcTimed". A name of four characters or fewer leaves
    // an empty middle, and substr is not called on it.
    const std::string race = definition->name().size() > 4 ? definition->name().substr(4) : std::string();
    const DatabaseEntry* questEntry =
        g_database->findEntry("QuestRecruit" + race + "Timed", "", DatabaseEntryType::Quest);
    if (!questEntry || questEntry->getType() != DatabaseEntryType::Quest)
        return;
    // The quest is created and accepted before the player pays, so a quest that cannot be created
    // costs nothing.
    Quest* quest = g_game->createRandomQuest(questEntry, vendor, getLevel(), false, false);
    if (!quest)
        return;
    acceptQuest(quest->questId);
    paidOrder(*this, vendor, cost);
}

void Player::orderBomb(int32_t targetCovenant)
{
    Vendor* vendor = serviceVendor(*this);
    Covenant* covenant = vendorCovenant(vendor);
    Covenant* target = g_game ? g_game->getCovenant(targetCovenant) : nullptr;
    if (!covenant || !covenant->canOrderBomb() || !target || !g_gameSettings || !g_database)
        return;
    // The price depends on the vendor's level and on how the vendor's covenant stands with the
    // target, not on the player's relations.
    const int32_t cost = g_gameSettings->orderBombCost(vendor->getLevel(), covenant->getRelation(targetCovenant));
    if (!hasEnough(*this, cost))
    {
        tellRefusal("$$CantAffordOrderBomb$$");
        return;
    }
    // Without the world services the limit falls back to 1, which leaves only quests whose minimum
    // level is 1 or lower.
    const int32_t limit = g_worldServices ? g_worldServices->getHighestMonsterLevel() : 1;
    std::vector<const DatabaseEntry*> candidates;
    // Keeps the quests that exist and are within the limit. With a limit of 10, minimum levels of
    // 5, 10 and 20 leave the first two. If none remains, the order ends before any payment.
    for (const char* name : bombQuestNames)
        if (const DatabaseEntry* entry = g_database->findEntry(name, "", DatabaseEntryType::Quest);
            entry && entry->getType() == DatabaseEntryType::Quest && Quest::getQuestMinLevel(entry) <= limit)
            candidates.push_back(entry);
    if (candidates.empty() || !g_randomSystem)
        return;
    const DatabaseEntry* chosen =
        candidates[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(candidates.size())))];
    bool eventRan = false;
    // The vendor gives the quest, and its goal is a random planet of the target covenant. A null
    // result ends the order unpaid.
    Quest* quest = g_game->tryCreateQuest(chosen, vendor, target->getRandomPlanet(nullptr), false, eventRan);
    if (!quest)
        return;
    acceptQuest(quest->questId);
    paidOrder(*this, vendor, cost);
}

// Shared by the five missions: it checks the covenants, prices the mission, resolves it at once,
// passes a loss of relation on to the player's own covenant, and takes the money last.
void Player::hireSpy(int32_t kind, int32_t targetCovenant, int32_t secondCovenant)
{
    const bool rumor = kind == SpyPositiveRumor || kind == SpyNegativeRumor;
    Vendor* vendor = serviceVendor(*this);
    Covenant* covenant = vendorCovenant(vendor);
    Covenant* target = g_game ? g_game->getCovenant(targetCovenant) : nullptr;
    // Looked up for the two rumors only. The other missions pass -1 for it, and that number is not
    // used for a lookup.
    Covenant* second = rumor && g_game ? g_game->getCovenant(secondCovenant) : nullptr;
    if (!covenant || !covenant->canHireSpy() || !target || (rumor && !second) || !g_gameSettings)
        return;
    // A rumor involves two covenants and is priced by the second one, with its level and its
    // relation to the vendor's covenant. The other missions are priced by the target.
    const Covenant* priced = rumor ? second : target;
    const int32_t cost = spyCost(*g_gameSettings, kind, priced->getLevel(), covenant->getRelation(priced->covenantIndex));
    if (!hasEnough(*this, cost))
    {
        tellRefusal("$$CantAffordOrderHireSpy$$");
        return;
    }
    // Must be read before the mission, because resolving it may change this very relation and the
    // difference is needed afterwards.
    const float before = covenant->getRelation(targetCovenant);
    Actor* planet = target->getRandomPlanet(nullptr);
    switch (kind)
    {
    case SpyPropaganda:
        g_game->resolvePropaganda(covenant, this, planet, SpySuccessLevel, false);
        break;
    case SpyEspionage:
        g_game->resolveEspionage(covenant, this, planet, SpySuccessLevel, false);
        break;
    case SpySabotage:
        g_game->resolveSabotage(covenant, this, planet, SpySuccessLevel, false);
        break;
    default:
        // Both rumors share this call, and the comparison with SpyPositiveRumor tells them apart.
        g_game->resolveRumor(planet, covenant, this, SpySuccessLevel, kind == SpyPositiveRumor, secondCovenant, false);
        break;
    }
    const float after = covenant->getRelation(targetCovenant);
    // If the mission cost the vendor's covenant standing with the target, its relation to the
    // player's covenant changes by the same amount. A fall from 20 to 12 passes on -8; an
    // unchanged or better relation passes on nothing, and neither does a player without a
    // covenant.
    if (after < before)
        if (const Covenant* own = getCovenant())
            covenant->changeRelationBy(own->covenantIndex, after - before, false, this, SpyReason);
    paidOrder(*this, vendor, cost);
}

void Player::hireSpyPropaganda(int32_t targetCovenant)
{
    hireSpy(SpyPropaganda, targetCovenant, -1);
}

void Player::hireSpyEspionage(int32_t targetCovenant)
{
    hireSpy(SpyEspionage, targetCovenant, -1);
}

void Player::hireSpySabotage(int32_t targetCovenant)
{
    hireSpy(SpySabotage, targetCovenant, -1);
}

void Player::hireSpyPositiveRumor(int32_t targetCovenant, int32_t secondCovenant)
{
    hireSpy(SpyPositiveRumor, targetCovenant, secondCovenant);
}

void Player::hireSpyNegativeRumor(int32_t targetCovenant, int32_t secondCovenant)
{
    hireSpy(SpyNegativeRumor, targetCovenant, secondCovenant);
}
