// The vendor's stock: its keys, the kinds of its places, the first fill when a player opens it,
// the restock on its timer, the generators of consumables, random goods, guards and pets, crew
// for hire and covenant goods, and its part of the actor record. Draws are on stream 0.
#include "server/creatures/Vendor.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "model/InventoryBase.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using V = Vendor;
// The keys of a vendor's entry in reading order ("ItemChangeTime", the item counts and the
// enumeration lists are read on their own around them).
const MixedKeyRow<V> vendorKeys[] = {
    {"GuardVendor", &V::isGuardVendor},
    {"Gambler", &V::isGambler},
    {"MagicChance", &V::magicChance},
    {"MinSpread", &V::minSpread},
    {"MaxSpread", &V::maxSpread},
    {"AboveLevelChance", &V::aboveLevelChance},
    {"AboveLevelSpread", &V::aboveLevelSpread},
    {"ClassSkewChance", &V::classSkewChance},
    {"VendorRaceSkewChance", &V::vendorRaceSkewChance},
    {"VendorRaceTechSkewChance", &V::vendorRaceTechSkewChance},
    {"UseVendorLevel", &V::useVendorLevel},
    {"MaxItemGenerationTries", &V::maxItemGenerationTries},
    {"AllowWeapons", &V::allowWeapons},
    {"AllowArmor", &V::allowArmor},
    {"AllowMisc", &V::allowMisc},
    {"AllowPets", &V::allowPets},
    {"AllowCrew", &V::allowCrew},
    {"AllowItemType", EnumListField<V>{&V::allowedItemTypes, itemTypeFromName}},
    {"AllowItemRequirement", EnumListField<V>{&V::allowedItemRequirements, itemRequirementFromName}},
    {"MinGambleSucessChance", &V::minGambleSuccessChance},
    {"MaxGambleSucessChance", &V::maxGambleSuccessChance},
};
const MixedKeyRow<V> vendorTailKeys[] = {
    {"ReputationChange", &V::reputationChange},
    {"PotentialItem", &V::potentialItems},
    {"CanRestock", &V::canRestock},
    {"SkipEmptySlotChance", &V::skipEmptySlotChance},
};

// The consumable entry of each consumable place kind.
const char* const consumableEntries[] = {
    "", "BasePotionHealth", "BaseFood", "BasePotionMana", "BaseDrink", "BaseConsumableHealthBoost",
    "BaseConsumableThrustBoost", "BaseConsumableShieldBoost", "BaseConsumableEnergyBoost",
};

// Marketing money came with this save version.
constexpr int32_t MarketMoneyVersion = 133;
// Monster items never run out.
constexpr int32_t EndlessStack = 1000000000;
// The grade of a rarity climbs at most to this.
constexpr int32_t TopGrade = ItemRarity::Legendary;

// Without a random system each roll fails, so the optional stock branches are skipped rather than
// taken.
bool vendorRoll(float chance)
{
    return g_randomSystem && g_randomSystem->chance(chance, 0);
}

// Callers pass size - 1 as the upper bound, so both ends count as possible results. Without a
// random system the answer is always low, which keeps indices built from it valid.
int32_t uniformInt(int32_t low, int32_t high)
{
    return g_randomSystem ? g_randomSystem->randomIntRange(low, high, 0) : low;
}

// Starts from level 1, which is also the answer when there is no Game.
int32_t lowestPlayerLevel()
{
    int minimum = 1;
    int average = 1;
    int maximum = 1;
    if (g_game)
        g_game->getPlayerLevelRange(minimum, average, maximum, nullptr);
    return minimum;
}

// A computer covenant's goods slant its vendors' stock: a research base it favours (priority
// above 1; none when it favours none) and an entry of its "VendorItemSkew" list, each drawn
// uniformly and looked up in the database.
const DatabaseEntry* favouredResearchBase(const CovenantDefinition& definition)
{
    std::vector<const std::string*> favoured;
    // The two lists run in parallel, so the loop stops at the shorter one and a name without a
    // multiplier is ignored. With multipliers 1.0, 1.5 and 0.5 only the second name is kept,
    // because exactly 1 is not a preference.
    for (size_t i = 0; i < definition.ResearchTechName.size() && i < definition.ResearchTechPriorityMult.size(); ++i)
        if (definition.ResearchTechPriorityMult[i] > 1.0f)
            favoured.push_back(&definition.ResearchTechName[i]);
    if (favoured.empty() || !g_randomSystem || !g_database)
        return nullptr;
    // A name that the database does not know gives null as well, and the caller then goes on as if
    // nothing had been favoured.
    return g_database->findEntry(
        *favoured[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(favoured.size()), 0))]);
}

const DatabaseEntry* vendorSkewItem(const CovenantDefinition& definition)
{
    const std::vector<std::string>& names = definition.VendorItemSkew;
    if (names.empty() || !g_randomSystem || !g_database)
        return nullptr;
    return g_database->findEntry(
        names[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(names.size()), 0))]);
}

bool isConsumableKind(int32_t kind)
{
    // The test relies on the consumable kinds being contiguous, 1 to 8. The same numbers index
    // consumableEntries, so the enumeration and that table must change together.
    return kind >= VendorPlaceKind::BasePotionHealth && kind <= VendorPlaceKind::BaseConsumableEnergyBoost;
}

// Whether the customer could use the item: its requirement met, and of armour only the heaviest
// class it wears and the one below; a cape never counts.
bool customerCanUse(const Sentient* customer, const Item& item)
{
    // The cape test comes before the armour range test so that a cape is turned down whatever the
    // customer wears. A null customer can use nothing.
    if (!customer || item.itemRequirement == ItemRequirement::Cape ||
        !customer->meetsItemRequirement(item.itemRequirement))
        return false;
    if (item.itemRequirement >= ItemRequirement::ArmorCloth && item.itemRequirement <= ItemRequirement::ArmorPlate)
        return Player::isSuitableArmor(customer, &item);
    return true;
}
}

Vendor::Vendor()
{
    // The group needs its size before any place is filled. All places start as random stock until
    // loadFromEntry lays them out by the vendor's type.
    getItems().setGroupSize(StockGroup, StockPlaces);
    placeKinds.assign(StockPlaces, VendorPlaceKind::RandomStock);
    timers.push_back(&restockTimer);
    buybackPlaces = {stockSize - 5, stockSize - 4, stockSize - 3, stockSize - 2};
}

Vendor::~Vendor()
{
    clearStock();
}

void Vendor::loadFromEntry(DatabaseEntry* entry)
{
    if (!entry)
        return;
    // The base load runs first, then the rows, and the layout last, because layOutPlaces reads
    // isGuardVendor and isGambler, which the rows set.
    Actor::loadFromEntry(entry);
    KeyTable::readRows(*entry, *this, vendorKeys);
    float changeTime = 0.0f;
    KeyTable::readFloat(*entry, "ItemChangeTime", changeTime);
    // Equal bounds give the timer a fixed period instead of a random one.
    restockTimer.minTime = restockTimer.maxTime = changeTime;
    // The cap on generated random goods is drawn once per load. A draw of 0 means no cap, as
    // generateStockItem tests for it.
    randomItemsToGenerate =
        uniformInt(entry->getInt("MinRandomItemsToGenerate"), entry->getInt("MaxRandomItemsToGenerate"));
    KeyTable::readRows(*entry, *this, vendorTailKeys);
    layOutPlaces();
}

void Vendor::layOutPlaces()
{
    // With 25 places a guard vendor gets monster items at 0..20, reserved 21 and 22, and buyback
    // 23 and 24. Other vendors get random stock up to 19, reserved 20 and 21, buyback 22 and 23,
    // and donation at 24. Places 0..3 hold consumables unless the vendor is a gambler, whose
    // random stock starts at 0.
    const int32_t n = stockSize;
    placeKinds.assign(static_cast<size_t>(n), VendorPlaceKind::RandomStock);
    const auto set = [this](int32_t place, int32_t kind) {
        // The range check lets the offsets from the end be written plainly, since a small
        // stockSize would make some of them negative.
        if (place >= 0 && place < stockSize)
            placeKinds[static_cast<size_t>(place)] = kind;
    };
    // Guard vendors return early, so they have no donation place and their buyback pair lies one
    // place higher than that of other vendors.
    if (isGuardVendor)
    {
        for (int32_t place = 0; place <= n - 5; ++place)
            set(place, VendorPlaceKind::MonsterItem);
        set(n - 4, VendorPlaceKind::Reserved);
        set(n - 3, VendorPlaceKind::Reserved);
        set(n - 2, VendorPlaceKind::Buyback);
        set(n - 1, VendorPlaceKind::Buyback);
        return;
    }
    if (!isGambler)
        for (int32_t place = 0; place < 4; ++place)
            set(place, VendorPlaceKind::BaseConsumableHealthBoost + place);
    set(n - 5, VendorPlaceKind::Reserved);
    set(n - 4, VendorPlaceKind::Reserved);
    set(n - 3, VendorPlaceKind::Buyback);
    set(n - 2, VendorPlaceKind::Buyback);
    set(n - 1, VendorPlaceKind::Donation);
}

int32_t Vendor::getPlaceKind(int32_t place) const
{
    // A place out of range reads as Reserved, a kind that generateStockItem leaves alone and that
    // no trade rule treats as consumable or buyback.
    return place >= 0 && static_cast<size_t>(place) < placeKinds.size() ? placeKinds[static_cast<size_t>(place)]
                                                                         : VendorPlaceKind::Reserved;
}

Item* Vendor::stockItem(int32_t place) const
{
    return dynamic_cast<Item*>(getItems().getItem(StockGroup, place));
}

int32_t Vendor::stockItemCount() const
{
    return getItems().countItems(StockGroup);
}

bool Vendor::acceptsItem(const ItemBase* item) const
{
    // The test looks at the group that the item itself names, not at a target place. A null item
    // passes.
    return !item || item->groupIndex != StockGroup;
}

// ---------------------------------------------------------------------------------------------
// Effective values

// A finished money starbase of its covenant among its followers makes it a trading post: more
// magic goods, and its empty places filled more often.
int32_t Vendor::effectiveMagicChance() const
{
    // The bonus is added to the chance, while the fill chance below is multiplied. With a
    // magicChance of 10 and an extra of 5 the result is 15.
    if (g_gameSettings && ActorCovenant::hasMoneyStarbase(this))
        return magicChance + g_gameSettings->tradingPostExtraMagicChance;
    return magicChance;
}

float Vendor::effectiveSkipEmptySlotChance() const
{
    // generateStockItem uses this value as the chance that an empty place does get filled on a
    // timed restock. At 0.2 about one try in five fills it, and a multiplier of 2 makes that two
    // in five.
    if (g_gameSettings && ActorCovenant::hasMoneyStarbase(this))
        return skipEmptySlotChance * g_gameSettings->tradingPostSkipEmptySlotMult;
    return skipEmptySlotChance;
}

float Vendor::repairCostMult() const
{
    const Covenant* covenant = getCovenant();
    const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
    // A vendor without a covenant, or whose covenant has no definition, charges the unchanged
    // repair cost.
    return definition ? definition->RepairCostMult : 1.0f;
}

// ---------------------------------------------------------------------------------------------
// Filling the places

void Vendor::prepareForCustomer(Sentient* customer)
{
    if (!customer)
        return;
    // A stockLevel of -1 marks a vendor that was never stocked. The level must be set before
    // restockAll, because the generators build their goods from it, and setting it also makes this
    // block run only once.
    if (stockLevel == -1)
    {
        stockLevel = useVendorLevel ? getStat(CharacterStat::Level) : customer->getStat(CharacterStat::Level);
        restockAll();
    }
    if (customer != this && g_gameSettings && g_gameSettings->canEverChangeDirectionInstantly)
        faceTowards(customer->position, false);
}

void Vendor::restockAll()
{
    // Only empty places are generated, so goods put there earlier survive. Passing restock as
    // false selects the first-fill rules: the cap on random goods applies, while the fill chance
    // and canRestock do not.
    for (int32_t place = 0; place < stockSize; ++place)
        if (!stockItem(place))
            generateStockItem(place, false, false, false);
    restockTimer.start();
}

void Vendor::update(float seconds)
{
    Actor::update(seconds);
    // After the base update the vendor goes on only while the Game's table still holds it under
    // its entity number.
    if (!g_game || g_game->getEntity(entityNumber) != this)
        return;
    if (stockLevel == -1)
    {
        // Only a vendor with a covenant and its own level is stocked before anyone opens it, and
        // then only once players exist. The others wait for prepareForCustomer, which needs the
        // customer's level.
        if (!getCovenant() || !useVendorLevel || !g_game->hasPlayers())
            return;
        stockLevel = getStat(CharacterStat::Level);
        restockAll();
    }
    // A vendor first stocked at its customer's level moves to the lowest player level here. With
    // players of levels 12 and 20, opening it as the level 20 player stocks it at 20, and the next
    // update sets stockLevel to 12.
    const int32_t wanted = useVendorLevel ? getStat(CharacterStat::Level) : lowestPlayerLevel();
    if (wanted != stockLevel)
    {
        stockLevel = wanted;
        // Only the first four places are made anew at once, which for most vendors are the
        // consumables. Goods elsewhere keep their old level until the timer or an order replaces
        // them. Guard vendors are left out, as their places 0..3 hold monster items.
        if (!isGuardVendor)
            for (int32_t place = 0; place < 4; ++place)
                generateStockItem(place, false, false, false);
    }
    if (restockTimer.isExpired())
    {
        // The timer is restarted before the work, and the payout runs on each expiry even while a
        // player trades and the stock is left alone.
        restockTimer.start();
        payOutMarketMoney();
        // One place is drawn from the whole stock, so a draw of a reserved, buyback or donation
        // place changes nothing. Skipping this during a trade keeps goods from changing under the
        // customer.
        if (!isTradingWithPlayer())
            generateStockItem(uniformInt(0, stockSize - 1), true, false, false);
    }
}

// The restock flag selects the rules for later refills over those of the first fill. The forced
// flag lifts the fill chance and the canRestock test, and covenantGoods asks the random generator
// for the covenant goods range. Whatever passes the checks replaces, and so deletes, the item at
// the place.
void Vendor::generateStockItem(int32_t place, bool restock, bool forced, bool covenantGoods)
{
    if (!isStockPlace(place))
        return;
    // An item that a quest still needs is kept even when the call is forced, since replacing it
    // would delete it.
    const Item* current = stockItem(place);
    if (current && current->itemType == ItemType::Other && current->setEgoLevel && g_game &&
        g_game->isItemNeededByAnyQuest(current))
        return;
    // The roll concerns only empty places. An occupied place goes on without it and has its goods
    // exchanged.
    if (restock && !forced && !current && !vendorRoll(effectiveSkipEmptySlotChance()))
        return;
    const int32_t kind = getPlaceKind(place);
    // Random places of a pet vendor hold monster items under the same cap and canRestock rules as
    // random goods. When those rules refuse, control falls through to the random stock checks
    // further down, which return for the same reason, so the place stays as it was.
    if (kind == VendorPlaceKind::MonsterItem || (kind == VendorPlaceKind::RandomStock && allowPets &&
                                                 (restock ? canRestock || forced
                                                          : randomItemsToGenerate == 0 ||
                                                                randomItemsGenerated < randomItemsToGenerate)))
    {
        // A null result empties the place, and for a random place it still counts towards the cap.
        setStockItem(place, createMonsterItem(stockLevel));
        if (kind == VendorPlaceKind::RandomStock)
            ++randomItemsGenerated;
        return;
    }
    if (isConsumableKind(kind))
    {
        // The kind is the index into consumableEntries. Consumables follow the lowest player
        // level, not stockLevel, and a missing entry or spawn system leaves the place empty.
        const DatabaseEntry* base = g_database ? g_database->findEntry(consumableEntries[kind]) : nullptr;
        setStockItem(place, base && g_spawnSystem
                                ? g_spawnSystem->createItem(base, lowestPlayerLevel(), ItemRarity::Normal)
                                : nullptr);
        return;
    }
    if (kind == VendorPlaceKind::Clear)
    {
        setStockItem(place, nullptr);
        return;
    }
    // Reserved, buyback and donation places end here, so neither the first fill nor the timer
    // touches what players put there.
    if (kind != VendorPlaceKind::RandomStock)
        return;

    // With a cap of 6, the seventh random place of a first fill is left empty. Restocks skip this
    // test but still raise the counter, so they use up the cap for later calls with restock false.
    if (!restock && randomItemsToGenerate != 0 && randomItemsGenerated >= randomItemsToGenerate)
        return;
    if (restock && !forced && !canRestock)
        return;
    // Two failures must be told apart: stop means that nothing could be tried and the place is
    // left alone, while a null item without stop means that the attempts failed and the place is
    // emptied.
    bool stop = false;
    Item* item = generateRandomStock(restock, covenantGoods, stop);
    if (stop)
        return;
    setStockItem(place, item);
    if (g_game)
        g_game->handInNeededItemForCovenant(this, place);
    // The item is fetched again because the hand-in just before may have taken it from the place,
    // and the old pointer must not be used after that.
    item = stockItem(place);
    // A gambler's goods are not announced, since they are not marked as identified and the message
    // would give away their name.
    if (!isGambler && item && item->rarity > ItemRarity::VeryRare && !(flags & EntityFlags::Hidden) && g_game)
    {
        std::string itemName;
        item->getDisplayName(itemName, false, false);
        g_game->queueNpcReactions("GoodItemForSale", makeLocParams("%s %s", itemName.c_str(), name.c_str()), 0,
                                  nullptr, nullptr);
    }
    ++randomItemsGenerated;
}

Item* Vendor::generateRandomStock(bool restock, bool covenantGoods, bool& stop)
{
    // A random player stands in for the customer whose abilities acceptsStockItem looks at.
    // Without players nothing is generated, not even from the vendor's own list.
    Player* customer = g_game ? g_game->getRandomPlayer() : nullptr;
    if (!customer || !g_spawnSystem || !g_database)
    {
        stop = true;
        return nullptr;
    }
    SpawnSystem& spawner = *g_spawnSystem;
    // A vendor with its own list draws from that alone. These goods skip acceptsStockItem and its
    // allow settings and get no magic chance or level spread.
    if (!potentialItems.empty())
    {
        const std::string& pick =
            potentialItems[static_cast<size_t>(uniformInt(0, static_cast<int32_t>(potentialItems.size()) - 1))];
        DatabaseEntry* definition = g_database->findEntry(pick);
        return definition ? spawner.createRandomItem(stockLevel, false, 0, 0, 0, 0, 0.0f, 0, definition,
                                                     ItemRarity::Normal, TopGrade, false, false, -1)
                          : nullptr;
    }
    const Covenant* covenant = getCovenant();
    const auto* computer = dynamic_cast<const ActorCovenant*>(covenant);
    const CovenantDefinition* covenantDefinition = computer ? computer->getDefinition() : nullptr;
    // A restock gets a single attempt, so it fails more easily than a first fill, and it never
    // reaches the second pass that a crew request needs.
    const int32_t attempts = restock ? 1 : maxItemGenerationTries;
    bool wantsCrew = false;
    for (int32_t attempt = 0; attempt < attempts; ++attempt)
    {
        Item* item = nullptr;
        if (wantsCrew)
            item = createCrewForHire();
        else if (covenantGoods || (covenantDefinition && vendorRoll(covenantDefinition->VendorGoodsChance)))
        {
            // The two entries mark the ends of a range of database ids, so the goods in question
            // must lie between them in id order. If an end is missing or the order is reversed,
            // the generic item further down is used.
            const DatabaseEntry* first = g_database->findEntry("GoodNonLethalWeaponsMild");
            const DatabaseEntry* last = g_database->findEntry("GoodHerbicide");
            if (first && last && first->id() <= last->id())
            {
                DatabaseEntry* good = g_database->getEntryById(uniformInt(first->id(), last->id()));
                // The drawn id may be a gap, an entry of another type or an item that is not meant
                // to spawn. Each of these leaves item null and leads to the generic fallback.
                if (good && good->getType() == DatabaseEntryType::Item && good->getFloat("SpawnChance", 0.0f) > 0.0f)
                    item = spawner.createRandomItem(stockLevel, false, 0, effectiveMagicChance(), minSpread,
                                                    maxSpread, aboveLevelChance, aboveLevelSpread, good,
                                                    ItemRarity::Normal, TopGrade, false, false, -1);
            }
        }
        else if (covenantDefinition)
        {
            // Its covenant's technology, else its race's own goods, at a grade of the vendor's.
            const DatabaseEntry* offered = nullptr;
            // The technology roll goes first, and the race roll is made only when it gave nothing,
            // so a successful technology draw takes precedence over the race's goods.
            if (vendorRoll(vendorRaceTechSkewChance))
                offered = favouredResearchBase(*covenantDefinition);
            if (!offered && vendorRoll(vendorRaceSkewChance))
                offered = vendorSkewItem(*covenantDefinition);
            if (offered)
                item = spawner.createItem(offered, stockLevel,
                                          spawner.rollItemGrade(effectiveMagicChance(), ItemRarity::Normal, TopGrade));
        }
        // The request holds for one attempt only. It is cleared before acceptsStockItem, which may
        // set it again for the next one.
        wantsCrew = false;
        // Each branch above may come back empty. This fallback passes no definition, so an attempt
        // is not wasted on a missing entry.
        if (!item)
            item = spawner.createRandomItem(stockLevel, false, 0, effectiveMagicChance(), minSpread, maxSpread,
                                            aboveLevelChance, aboveLevelSpread, nullptr, ItemRarity::Normal,
                                            TopGrade, false, false, -1);
        if (!item)
            continue;
        if (!acceptsStockItem(*item, customer, wantsCrew))
        {
            // The item belongs to no inventory yet, so a rejected one must be deleted here.
            delete item;
            continue;
        }
        // A stackable item comes in a random amount: with a maxStack of 20 the place holds 1 to 20
        // of it.
        if (item->maxStack > 1)
            item->stackCount = uniformInt(1, item->maxStack);
        return item;
    }
    return nullptr;
}

bool Vendor::acceptsStockItem(const Item& item, const Sentient* customer, bool& wantsCrew) const
{
    const bool weapon = item.isWeaponBasicType();
    const bool armor = item.isArmorRequirement();
    const bool shield = item.itemRequirement == ItemRequirement::Shield;
    // The allow settings are alternatives, and one match is enough. Misc covers what is neither
    // weapon, armour, shield nor crew, so a vendor with only allowMisc sells none of those.
    bool accepted = (allowWeapons && weapon) || (allowArmor && (armor || shield)) || (allowCrew && item.crew) ||
                    (allowMisc && !weapon && !armor && !shield && !item.crew);
    // The two lists can only widen what the settings allow. A listed Potion type also lets in
    // items of type Other that can be filled.
    for (int32_t type : allowedItemTypes)
        if (type == item.itemType ||
            (type == ItemType::Potion && item.itemType == ItemType::Other && item.canBeFilled))
            accepted = true;
    if (std::find(allowedItemRequirements.begin(), allowedItemRequirements.end(), item.itemRequirement) !=
        allowedItemRequirements.end())
        accepted = true;
    if ((customerCanUse(customer, item) && vendorRoll(classSkewChance)) || !item.canSpawnOnVendor)
        accepted = false;
    // This comes before the crew test, so crew that cannot be bought is refused without asking for
    // other crew.
    if (item.getPrice(true) < 1 || item.noBuy)
        return false;
    const Covenant* covenant = getCovenant();
    if (covenant && item.crew)
    {
        // Crew bound to another covenant is refused, and wantsCrew tells the next attempt to call
        // createCrewForHire. Crew without a covenant entry can be hired from anyone.
        if (item.covenantEntry && item.covenantEntry != covenant->getDefinitionEntry())
        {
            wantsCrew = true;
            return false;
        }
    }
    return accepted;
}

void Vendor::setStockItem(int32_t place, Item* item)
{
    if (!isStockPlace(place))
    {
        // The method takes ownership of the item in each case, so one for a place outside the
        // stock is deleted instead of leaked.
        delete item;
        return;
    }
    // The old item is deleted before the new one goes in. An item that already lies in the stock
    // must therefore be removed from its place before it is passed here, as sell() does when it
    // shifts the buyback queue.
    getItems().deleteItemAt(StockGroup, place);
    if (!item)
        return;
    getItems().placeItem(place, StockGroup, item, 0, true);
    if (!isGambler)
        item->identified = true;
}

void Vendor::clearStock()
{
    // The loop follows the real size of the group and not stockSize, so items beyond the stock
    // places would be deleted too.
    for (int32_t place = 0; place < getItems().getGroupSize(StockGroup); ++place)
        getItems().deleteItemAt(StockGroup, place);
}

Item* Vendor::createMonsterItem(int32_t level)
{
    const int32_t lowest = g_worldServices ? g_worldServices->getLowestMonsterLevel() : 1;
    // The range runs from ten levels below to five above, with the lower end raised to the lowest
    // monster level. Level 20 with a lowest of 1 gives 10..25 and level 3 gives 1..8. With a
    // lowest of 15, level 3 gives 15..15, as the upper end may not fall below the lower one.
    const int32_t low = std::max(level - 10, lowest);
    const MonsterType* type =
        g_spawnSystem ? g_spawnSystem->randomMonsterTypeInRange(low, std::max(level + 5, low)) : nullptr;
    DatabaseEntry* definition = type && type->getArchetype() ? type->getArchetype()->guardItem : nullptr;
    if (!definition)
        return nullptr;
    // The entry says what kind of good it is and the archetype says which monster type it brings.
    // validate() comes last so that it sees the finished item, which the caller then owns.
    auto* item = new Item();
    item->setEntry(definition);
    item->setArchetype(type->getEntry());
    item->stackCount = EndlessStack;
    item->validate();
    return item;
}

Item* Vendor::createCrewForHire()
{
    const Covenant* covenant = getCovenant();
    if (!covenant || !g_database || !g_spawnSystem || !g_gameSettings)
        return nullptr;
    const auto definitions = static_cast<int32_t>(g_gameSettings->covenantDefinitions().size());
    // Crew entries are numbered from Crew0, with at most one for each covenant definition. The
    // first missing number ends the search, so the entries must be numbered without gaps.
    for (int32_t a = 0; a < definitions; ++a)
    {
        DatabaseEntry* crew = g_database->findEntry("Crew" + std::to_string(a));
        if (!crew)
            return nullptr;
        // The owner is compared by entry name. An entry with an empty owner never matches, and a
        // vendor whose covenant has no entry finds no crew.
        if (const std::string owner = crew->getString("Covenant");
            !owner.empty() && covenant->getDefinitionEntry() && owner == covenant->getDefinitionEntry()->name())
            return g_spawnSystem->createRandomItem(stockLevel, false, 0, effectiveMagicChance(), minSpread, maxSpread,
                                                   aboveLevelChance, aboveLevelSpread, crew, ItemRarity::Normal,
                                                   TopGrade, false, false, -1);
    }
    return nullptr;
}

bool Vendor::stockNewItem(const DatabaseEntry* definition, int32_t level, bool setLevel)
{
    if (!definition || !g_spawnSystem)
        return false;
    if (level == -1)
        level = stockLevel;
    Item* item = g_spawnSystem->createRandomItem(level, false, 0, 0, 0, 0, 0.0f, 0,
                                                 const_cast<DatabaseEntry*>(definition), ItemRarity::Normal, TopGrade,
                                                 false, false, -1);
    if (!item)
        return false;
    // The durability is set to its effective maximum, so the item goes on sale in full repair.
    item->durability = item->getEffectiveMaxDurability();
    if (setLevel)
        item->egoLevel = level;
    int32_t place = firstEmptyRandomPlace();
    // With no empty random place, one of 4..15 is taken and setStockItem deletes what lies there.
    // These places are random stock in each layout except a guard vendor's.
    if (place < 0)
        place = uniformInt(4, 15);
    setStockItem(place, item);
    return true;
}

int32_t Vendor::firstEmptyRandomPlace() const
{
    for (int32_t place = 0; place < stockSize; ++place)
        if (getPlaceKind(place) == VendorPlaceKind::RandomStock && !stockItem(place))
            return place;
    return -1;
}

void Vendor::stockCovenantGood()
{
    const Covenant* covenant = getCovenant();
    const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
    // With 25 places the draw is 4..19, the random stock behind the consumables. Being forced, the
    // order also works for a vendor that cannot restock, and it replaces the goods at the drawn
    // place.
    if (definition && definition->CanOrderNewItem)
        generateStockItem(uniformInt(4, stockSize - 6), true, true, false);
}

void Vendor::stockCovenantTechGood()
{
    const Covenant* covenant = getCovenant();
    const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
    // Differs from stockCovenantGood in its permission flag and in the last argument, which sends
    // generateRandomStock to the covenant goods range without a roll.
    if (definition && definition->CanOrderNewGoodsItem)
        generateStockItem(uniformInt(4, stockSize - 6), true, true, true);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool Vendor::sellsItem(const DatabaseEntry* definition, int32_t minLevel) const
{
    // Definitions are compared by pointer, so the caller must pass the entry object that the stock
    // items themselves refer to.
    for (int32_t place = 0; place < stockSize; ++place)
        if (const Item* item = stockItem(place); item && item->getEntry() == definition && item->itemLevel >= minLevel)
            return true;
    return false;
}

bool Vendor::isTradingWithPlayer() const
{
    if (!g_game)
        return false;
    for (int32_t slot = 0; slot < g_game->getPlayerSlotCount(); ++slot)
        if (const Player* player = g_game->getPlayer(slot); player && player->isNpcPartner(this))
            return true;
    return false;
}

bool Vendor::hasRandomStock()
{
    // The question may trigger the first fill, which is why this query is not const. Without a
    // Game or players the customer is null and the vendor stays unstocked.
    if (stockLevel == -1)
        prepareForCustomer(g_game ? g_game->getRandomPlayer() : nullptr);
    if (isDeadActor() || allowPets)
        return false;
    for (int32_t place = 0; place < stockSize; ++place)
        if (getPlaceKind(place) == VendorPlaceKind::RandomStock && stockItem(place))
            return true;
    return false;
}

ItemBase* Vendor::firstConsumable() const
{
    // Only the first place of this kind is looked at, so the result is null when that place is
    // empty. Guard vendors and gamblers have no such place.
    for (int32_t place = 0; place < stockSize; ++place)
        if (getPlaceKind(place) == VendorPlaceKind::BaseConsumableHealthBoost)
            return stockItem(place);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The record

void Vendor::writeActorState(BitStream& stream) const
{
    // The order of the fields is the format: readActorState must read them in the same sequence
    // and width.
    Actor::writeActorState(stream);
    stream.writeInt(32, stockLevel);
    getItems().writeAll(stream, true);
    stream.writeInt(32, marketMoney);
}

void Vendor::readActorState(BitStream& stream, int32_t version)
{
    Actor::readActorState(stream, version);
    if (stream.hasFailed())
        return;
    stockLevel = stream.readInt(32);
    // A failed inventory read marks the whole stream as failed, since the position after it can no
    // longer be relied on for the fields that follow.
    if (!getItems().readAll(stream, true, true, version))
    {
        stream.markFailed();
        return;
    }
    // A record of version 132 ends before this field. Reading it anyway would consume bits that
    // belong to whatever comes next, so marketMoney keeps its present value.
    if (version >= MarketMoneyVersion)
        marketMoney = stream.readInt(32);
    // The timer is not part of the record, so a loaded vendor waits a full period before its next
    // restock.
    restockTimer.start();
}
