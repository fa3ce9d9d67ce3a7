// The vendor's trade with the player whose NPC partner it is: buying from a place, selling
// through the buyback queue or into the donation place, gambling on unidentified goods, custom
// orders, the trade reputation, and where the money goes: the vendor's covenant (else the vendor
// itself) when "VendorsUseRealMoney" is on, its covenant's market money for goods it sells off.
// Places and groups come from a player's command, so each entry point checks the customer and
// the ranges first and does nothing on a bad one.
#include "server/creatures/Vendor.h"

#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "model/InventoryBase.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
const char* const VendorTradeMoneySound = "Sounds/Items/money.wav";
constexpr float TradeSoundRange = 100.0f;
// Both ends are inclusive. customOrder walks this span and uses each number as a stat and as an
// index into characterStatNames.
constexpr int32_t FirstAttribute = CharacterStat::Strength;
constexpr int32_t LastAttribute = CharacterStat::Captain;

const GameSettings* settings()
{
    return g_gameSettings;
}

bool realMoney()
{
    // Without settings the answer is no, so the vendor's funds are neither checked nor changed.
    return settings() && settings()->vendorsUseRealMoney;
}

int32_t maxMoney()
{
    return settings() ? settings()->maxMoney : -1;
}

// A fresh item of the same definition, validated.
Item* freshCopyOf(const Item& item)
{
    // The copy stands for one unit and belongs to the caller. The count of the original is left
    // alone, so taking a unit from a stack also needs a decrement.
    auto* copy = new Item();
    copy->copyFrom(item);
    copy->stackCount = 1;
    copy->validate();
    return copy;
}

// The item to the customer: a player takes it as it takes anything (its backpack, then the place
// it asked for, and a refusal when there is no room); anyone else at (group, place) when that
// place is free and takes it, else into its backpack. False when refused (the item stays the
// caller's); on success it may have joined a stack and be gone.
bool handOver(Sentient& customer, Item* item, int32_t group, int32_t place)
{
    // A target in the vendor's own stock group is not a place for the customer's goods, so a
    // player's request is passed on as -1 for both values.
    const bool ownPlace = group >= 0 && group < InventoryGroupIndex::Count && group != Vendor::StockGroup;
    if (auto* player = dynamic_cast<Player*>(&customer))
        return player->takeItem(item, ownPlace ? group : -1, ownPlace ? place : -1);
    InventoryBase& inventory = customer.getItems();
    // The target is tested in full before placeItem, and an occupied or unsuitable one leads to
    // the backpack instead of a refusal.
    if (group >= 0 && group < InventoryGroupIndex::Count && group != Vendor::StockGroup && place >= 0 &&
        place < inventory.getGroupSize(group) && !inventory.getItem(group, place) && customer.acceptsItem(item) &&
        inventory.canPlace(place, item, group))
    {
        inventory.placeItem(place, group, item, 1, false);
        return true;
    }
    // A return value of 1 is treated as the refusal, and any other value means that the item has
    // left the caller's hands.
    return customer.receiveItem(item, InventoryGroupIndex::Bag1, true) != 1;
}

int32_t covenantMoney(const Covenant* covenant)
{
    return covenant ? covenant->stats.get(CovenantStat::Money) : 0;
}
}

// ---------------------------------------------------------------------------------------------
// Checks and money

bool Vendor::isCustomer(const Sentient* customer) const
{
    return customer && customer->isNpcPartner(this);
}

bool Vendor::isConsumablePlace(int32_t place) const
{
    const int32_t kind = getPlaceKind(place);
    return kind >= VendorPlaceKind::BasePotionHealth && kind <= VendorPlaceKind::BaseConsumableEnergyBoost;
}

bool Vendor::isBuybackPlace(int32_t place) const
{
    return getPlaceKind(place) == VendorPlaceKind::Buyback;
}

int32_t Vendor::newestBuybackPlace() const
{
    // The higher of the two Buyback places: stockSize - 2 for most vendors, the last for guards.
    for (int32_t place = stockSize - 1; place >= 0; --place)
        if (isBuybackPlace(place))
            return place;
    return -1;
}

int32_t Vendor::olderBuybackPlace() const
{
    // The pair must be adjacent: 22 and 23 for most vendors with 25 places, 23 and 24 for guards.
    // The test against 0 keeps newest - 1 from becoming negative.
    const int32_t newest = newestBuybackPlace();
    return newest > 0 && isBuybackPlace(newest - 1) ? newest - 1 : -1;
}

int32_t Vendor::moneyTarget() const
{
    const Covenant* covenant = getCovenant();
    // Must pick the same purse as changeMoneyTarget, or sell() would check one balance and charge
    // another.
    return covenant ? covenantMoney(covenant) : getStat(CharacterStat::Money);
}

void Vendor::changeMoneyTarget(int32_t amount)
{
    // The vendor's own purse is changed through the base class call by name. A plain addMoney
    // would come back to Vendor::addMoney and from there to this method without end.
    if (Covenant* covenant = getCovenant())
        covenant->stats.addClamped(CovenantStat::Money, amount, maxMoney());
    else
        Sentient::addMoney(amount);
}

void Vendor::addMoney(int32_t amount)
{
    // With real money off the amount is dropped, so neither the vendor nor its covenant gains or
    // loses anything.
    if (realMoney())
        changeMoneyTarget(amount);
}

void Vendor::tellCustomer(const Sentient* customer, const char* key) const
{
    if (g_game && customer)
        g_game->sendToClientOf(customer, formatString("msg %d \"%s\" %d %d %d %d", MessageType::Refusal,
                                                      makeLocKey(key).c_str(), 1, 0, -1, -1));
}

bool Vendor::refusesAsDead(Sentient* customer) const
{
    // Callers test this last, after the customer check, so only the vendor's actual partner is
    // sent the message.
    if (!isDead())
        return false;
    tellCustomer(customer, "VendorIsDead");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Buying

void Vendor::buy(Sentient* buyer, int32_t place, int32_t group, int32_t targetPlace)
{
    if (!isCustomer(buyer) || !isStockPlace(place) || refusesAsDead(buyer))
        return;
    Item* stocked = stockItem(place);
    if (!stocked)
        return;
    // Goods bought back from a gambler are sold normally, because the customer already knows them.
    if (isGambler && !isBuybackPlace(place))
    {
        gamble(buyer, place, stocked, group, targetPlace);
        return;
    }
    const int32_t fullPrice = stocked->getPrice(false);
    // A buyback place asks the sell percentage of the full price. At a full price of 200 and a
    // percentage of 0.25 the customer pays 50, rounded down.
    const float factor = isBuybackPlace(place) && settings() ? settings()->sellPercent(fullPrice) : 1.0f;
    int64_t price = static_cast<int64_t>(std::floor(static_cast<double>(fullPrice) * factor));
    // The level used is the vendor's, not the buyer's: 50 at vendor level 10 becomes 500. The
    // product is kept in 64 bits so that it can be clamped before it is narrowed.
    if (stocked->perLevelCost)
        price *= getStat(CharacterStat::Level);
    price = std::clamp<int64_t>(price, 0, INT32_MAX);
    const auto cost = static_cast<int32_t>(price);

    // Goods priced in crystals are paid from the money of the buyer's covenant, so a buyer without
    // one cannot buy them. This test also makes the covenant pointer valid for the payment later
    // on.
    Covenant* buyerCovenant = buyer->getCovenant();
    if (stocked->buyWithCrystals && !buyerCovenant)
        return;
    const int32_t funds = stocked->buyWithCrystals ? covenantMoney(buyerCovenant) : buyer->getStat(CharacterStat::Money);
    if (funds < cost)
        return;

    // What its covenant counts as money changing hands: a bought-back item was worth its sale.
    const int32_t exchanged = isBuybackPlace(place) ? -stocked->getSellValue() : cost;
    // There are three ways to deliver. A consumable place gives a copy and keeps its stock
    // untouched, a stack gives a copy and drops by one, and a single item leaves the stock and is
    // handed over itself. In the last case handed and stocked are the same object, which the
    // rollback relies on.
    Item* handed = stocked;
    bool lowered = false;
    if (isConsumablePlace(place))
        handed = freshCopyOf(*stocked);
    else if (stocked->isStacked())
    {
        handed = freshCopyOf(*stocked);
        --stocked->stackCount;
        lowered = true;
    }
    else
        getItems().removeItem(place, StockGroup);

    // A stack the buyer already holds may swallow the item: nothing of it is read afterwards.
    const bool crew = handed->crew;
    // Read before the hand-over, because a single item may be gone afterwards.
    const bool withCrystals = stocked->buyWithCrystals;
    if (!handOver(*buyer, handed, group, targetPlace))
    {
        // A refusal undoes exactly what was done: the single item returns to its place, or the
        // copy is deleted and a lowered stack gets its unit back. No money has moved at this
        // point.
        if (handed == stocked)
            getItems().placeItem(place, StockGroup, stocked, 0, true);
        else
            delete handed;
        if (lowered)
            ++stocked->stackCount;
        return;
    }
    // The lowered flag is tested first. Without it stocked may be the item just handed over, which
    // must not be read any more.
    if (lowered && stocked->stackCount <= 0)
    {
        getItems().deleteItemAt(StockGroup, place);
        getItems().resizeContainerGroups();
    }
    // Payment comes only after the hand-over has succeeded, so a refused item costs nothing.
    if (withCrystals)
        buyerCovenant->stats.subtractClamped(CovenantStat::Money, cost, 0);
    else
        buyer->addMoney(-cost);
    // The price of crew is taken from the buyer but not credited to the vendor's side.
    if (realMoney() && !crew)
        changeMoneyTarget(cost);
    applyTradeReputation(buyer);
    if (Covenant* covenant = getCovenant())
        covenant->onMoneyExchange(exchanged, false, buyer);
    buyer->playSound(VendorTradeMoneySound, TradeSoundRange, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Selling

void Vendor::sell(Sentient* seller, int32_t group, int32_t place, int32_t targetPlace)
{
    if (!isCustomer(seller) || group < 0 || group >= InventoryGroupIndex::Count || group == StockGroup ||
        refusesAsDead(seller))
        return;
    auto* item = dynamic_cast<Item*>(seller->getItems().getItem(group, place));
    if (!item || item->isBoarding() || item->noDrop)
        return;
    // Guard vendors take only items with an archetype, and the other vendors take only items
    // without one.
    if (item->hasArchetype() != isGuardVendor)
        return;
    // An item that the vendor needs earns its full price instead of the sell value. The flag also
    // keeps the sale out of the covenant's trade count at the end.
    const bool wanted = g_game && g_game->doesNpcNeedItem(this, item);
    const int32_t price = wanted ? item->getPrice(true) : item->getSellValue();
    const bool donation = getPlaceKind(targetPlace) == VendorPlaceKind::Donation;
    // A donation skips this whole block, so the seller is paid nothing and the vendor's funds do
    // not matter.
    if (!donation)
    {
        if (realMoney())
        {
            // The funds are checked before anything changes, so a vendor that cannot pay leaves
            // both the item and the money where they were.
            if (moneyTarget() < price)
            {
                tellCustomer(seller, "VendorNotEnoughMoney");
                return;
            }
            changeMoneyTarget(-price);
        }
        // The money for an item with an archetype goes to the seller's covenant and not to the
        // seller.
        if (item->hasArchetype())
        {
            if (Covenant* covenant = seller->getCovenant())
                covenant->addMoney(nullptr, price);
        }
        else
            seller->addMoney(price);
    }

    Item* sold = item;
    // One call sells one unit: a stack of 5 becomes 4 and a single copy goes to the vendor. An
    // unstacked item is detached from the seller first, so that only one inventory ever owns it.
    if (item->isStacked())
    {
        sold = freshCopyOf(*item);
        --item->stackCount;
    }
    else
        seller->getItems().removeItem(place, group);

    int32_t at = targetPlace;
    if (!donation)
    {
        // The requested place matters only for donations. Each other sale enters the buyback queue
        // at its newest place.
        at = newestBuybackPlace();
        const int32_t older = olderBuybackPlace();
        // With the newest place at 23 and the older at 22, selling B while A lies at 23 liquidates
        // 22, moves A to 22 and leaves 23 free for B. If 23 is empty nothing needs to move.
        if (at >= 0 && stockItem(at) && older >= 0)
        {
            liquidatePlace(older);
            Item* previous = stockItem(at);
            // The item is detached before it is placed again. Otherwise its old place would still
            // hold it, and putting the new sale there would delete it.
            getItems().removeItem(at, StockGroup);
            setStockItem(older, previous);
        }
    }
    if (at < 0)
    {
        // Without a buyback place no inventory takes the item, and since it has already left the
        // seller it must be deleted here.
        delete sold;
        return;
    }
    setStockItem(at, sold);
    // A gift is turned into market money at once. When liquidatePlace does not apply, the gift
    // stays in the donation place until the next one replaces it.
    if (donation)
        liquidatePlace(at);
    if (g_game)
        g_game->handInNeededItem(this, at);
    // Its covenant counts the goods it took in; a gift counts twice. A quest's price is no trade.
    if (Covenant* covenant = getCovenant(); covenant && !wanted)
        covenant->onMoneyExchange(donation ? static_cast<int32_t>(std::min<int64_t>(2 * int64_t{price}, INT32_MAX)) : price,
                                  donation, seller);
    seller->playSound(VendorTradeMoneySound, TradeSoundRange, 0.0f);
}

void Vendor::liquidatePlace(int32_t place)
{
    const Item* item = stockItem(place);
    // When one of these conditions fails the item stays where it is. In the buyback queue the
    // following shift then deletes it without any market money.
    if (!item || !realMoney() || !getCovenant() || !settings())
        return;
    const int32_t price = item->getPrice(false);
    // With a price of 200, a sell percentage of 0.25 and a market multiplier of 0.5 the value is
    // 25, rounded down. The price is read before the last step deletes the item.
    const double value =
        std::floor(static_cast<double>(settings()->sellPercent(price)) * price * settings()->vendorMarketValueMult);
    marketMoney = static_cast<int32_t>(std::clamp<double>(marketMoney + value, INT32_MIN, INT32_MAX));
    setStockItem(place, nullptr);
}

void Vendor::payOutMarketMoney()
{
    Covenant* covenant = getCovenant();
    if (marketMoney < 1 || !realMoney() || !covenant || !settings())
        return;
    // Rounding up lets small sums drain completely: at 0.25 a balance of 10 pays 3 and leaves 7,
    // and a balance of 1 pays 1. The clamp keeps the payout from exceeding the balance.
    const double share = std::ceil(static_cast<double>(marketMoney) * settings()->vendorMarketSellPercent);
    const auto amount = static_cast<int32_t>(std::clamp<double>(share, 0.0, marketMoney));
    // The share goes to the covenant's money when crystals serve as gold, else to its leader.
    // Without a leader the method returns before the deduction, so the money waits for a later
    // payout.
    if (settings()->useCrystalsAsGold)
        covenant->stats.addClamped(CovenantStat::Money, amount, maxMoney());
    else if (Sentient* leader = covenant->getLeader())
        leader->addMoney(amount);
    else
        return;
    marketMoney -= amount;
}

// ---------------------------------------------------------------------------------------------
// Gambling

void Vendor::gambleAt(int32_t place, Sentient* buyer, int32_t group, int32_t targetPlace)
{
    if (!isCustomer(buyer) || !isStockPlace(place) || refusesAsDead(buyer))
        return;
    Item* item = stockItem(place);
    // Buyback goods are excluded, so items that players sold can only be bought back at their set
    // price.
    if (!item || isBuybackPlace(place))
        return;
    // A gambler takes part without further conditions. Any other vendor needs a covenant whose
    // definition permits gambling.
    if (!isGambler)
    {
        const Covenant* covenant = getCovenant();
        const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
        if (!definition || !definition->CanGamble)
            return;
    }
    gamble(buyer, place, item, group, targetPlace);
}

void Vendor::gamble(Sentient* buyer, int32_t place, Item* item, int32_t group, int32_t targetPlace)
{
    if (!buyer || !item || !settings() || !g_randomSystem)
        return;
    // Rounded up, so a fraction is charged to the buyer: a price of 15 with a multiplier of 1.5
    // gives 22.5 and costs 23. The clamp makes the conversion to an integer valid for very large
    // prices.
    const double priced = std::ceil(static_cast<double>(settings()->gamblePriceMult) * item->getPrice(false));
    const auto price = static_cast<int32_t>(std::clamp<double>(priced, 0.0, INT32_MAX));
    if (buyer->getStat(CharacterStat::Money) < price)
        return;
    // Two draws are made: the first picks this gamble's odds between the vendor's two bounds, and
    // the second decides against those odds.
    const float odds = g_randomSystem->randomFloatRange(minGambleSuccessChance, maxGambleSuccessChance, 0);
    const char* sound = Item::GambleFailureSound;
    if (g_randomSystem->chance(odds, 0))
    {
        // A win makes a new item of the same entry and level, one rarity grade higher. Passing the
        // grade as both lower and upper limit fixes it, and an item at the top grade stays there.
        const int32_t grade = std::min(item->rarity + 1, static_cast<int32_t>(ItemRarity::Legendary));
        Item* upgraded = g_spawnSystem ? g_spawnSystem->createRandomItem(
                                             item->itemLevel, false, 0, effectiveMagicChance(), 0, 0, 0.0f, 0,
                                             item->getEntry(), grade, grade, false, true, -1)
                                       : nullptr;
        // An upgrade that cannot be made is no sale: the shown item stays and nothing is paid.
        if (!upgraded)
            return;
        // The win is revealed to the buyer, while on a loss the shown item is handed over with its
        // identified flag unchanged.
        upgraded->identified = true;
        if (!handOver(*buyer, upgraded, group, targetPlace))
        {
            delete upgraded;
            return;
        }
        if (item->rarity != ItemRarity::Normal)
            sound = Item::GambleSuccessSound;
        // The shown item is deleted in exchange for the upgrade. Its rarity had to be read before
        // this, as item is no longer valid from here on.
        setStockItem(place, nullptr);
    }
    else
    {
        // On a loss the buyer still receives the shown item itself. It is detached from the stock
        // before the hand-over, and on a refusal it goes back to the same place with nothing paid.
        getItems().removeItem(place, StockGroup);
        if (!handOver(*buyer, item, group, targetPlace))
        {
            getItems().placeItem(place, StockGroup, item, 0, true);
            return;
        }
    }
    // Both outcomes meet here and cost the same price. Neither item pointer may be used any more,
    // since the goods are with the buyer or deleted.
    buyer->playSound(sound, TradeSoundRange, 0.0f);
    buyer->addMoney(-price);
    if (realMoney())
        changeMoneyTarget(price);
    applyTradeReputation(buyer);
}

// ---------------------------------------------------------------------------------------------
// Reputation, custom orders and the rest

void Vendor::applyTradeReputation(Sentient* customer)
{
    if (!customer || reputationChange == 0)
        return;
    const int32_t level = customer->getStat(CharacterStat::Level);
    // Both calls are given a positive amount, and d carries the sign. With a reputationChange of
    // -5, a loss reported as 5 gives d = -5 and the text "-5".
    const int32_t d = reputationChange > 0 ? customer->awardReputation(reputationChange, level)
                                           : -customer->loseReputation(-reputationChange, level);
    // When the customer's reputation did not actually move, nothing is shown.
    if (d == 0 || !g_game)
        return;
    // The sign is written out: "+" for a gain, the number's own "-" for a loss.
    std::string amount = d > 0 ? "+" : "";
    amount += formatIntWithSeparators(d);
    g_game->sendToClientOf(customer, formatString("dmg %d %s$$rp$$", customer->entityNumber, amount.c_str()));
}

bool Vendor::customOrder(const ItemBase* item, Sentient* customer)
{
    if (!item || !customer || !isCustomer(customer))
        return false;
    // Crew is the one refusal that is explained to the customer. The later ones return false
    // without a message.
    if (item->crew)
    {
        tellCustomer(customer, "CantCustomOrderCrew");
        return false;
    }
    // Only what a vendor could stock may be ordered.
    if (item->itemType == ItemType::Technology || item->hasSpecialRarity() || !item->getEntry() ||
        item->getEntry()->getType() != DatabaseEntryType::Item || item->getEntry()->getInt("Unique") != 0 ||
        item->getEntry()->getInt("Artifact") != 0 || item->getEntry()->getInt("Legendary") != 0 ||
        (g_spawnSystem && item->getEntry() == g_spawnSystem->moneyDefinition))
        return false;
    const Covenant* covenant = getCovenant();
    const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
    if (!definition || !definition->CanCustomOrder || !settings() || !g_spawnSystem)
        return false;
    // With 25 places this draws from 4..19, the random stock. The order takes the place even when
    // it is occupied, and what lies there is deleted.
    const int32_t place = g_randomSystem ? g_randomSystem->randomIntRange(4, stockSize - 6, 0) : 4;
    DatabaseEntry* entry = item->getEntry();
    // The level starts at the game's maximum, and each rule below can only lower it.
    int32_t level = settings()->maxLevel;
    bool attributeRule = false;
    for (int32_t stat = FirstAttribute; stat <= LastAttribute; ++stat)
    {
        const float perLevel = entry->getFloat(std::string(characterStatNames[stat]) + "ReqPerLevel", 0.0f);
        if (perLevel > 0.0f)
        {
            // An attribute limits the level to what the customer can carry: 50 points at 2.0 per
            // level allow level 25. With several attributes the lowest result counts.
            level = std::min(level, static_cast<int32_t>(std::floor(customer->getStat(stat) / perLevel)));
            attributeRule = true;
        }
    }
    // The customer's own level is a limit when the entry asks for it, or when no attribute has set
    // one. Otherwise an item tied to attributes could be ordered above the customer's level.
    if (entry->findValue("LevelRequirement") || !attributeRule)
        level = std::min(level, customer->getStat(CharacterStat::Level));
    // The vendor's level sets the last limit. With a boost of 5 and a vendor of level 15, the
    // level 25 from above drops to 20.
    level = std::min(level, settings()->customOrderVendorLevelBoost + getStat(CharacterStat::Level));
    const int32_t grade = g_spawnSystem->rollItemGrade(effectiveMagicChance(), ItemRarity::Normal, ItemRarity::Legendary);
    Item* made = g_spawnSystem->createItem(entry, level, grade);
    if (!made)
        return false;
    // The finished item goes into the stock and no money moves here, so the customer still has to
    // buy it from its place.
    setStockItem(place, made);
    if (g_game)
        g_game->handInNeededItemForCovenant(this, place);
    return true;
}

int32_t Vendor::sellOffRandomStock(int32_t count, int32_t& total)
{
    total = 0;
    int32_t taken = 0;
    for (int32_t pass = 0; pass < count; ++pass)
    {
        // The list is rebuilt on each pass because the last sale emptied a place. This way an item
        // is never drawn twice, and each remaining one has the same chance.
        std::vector<int32_t> occupied;
        for (int32_t place = 0; place < stockSize; ++place)
            if (getPlaceKind(place) == VendorPlaceKind::RandomStock && stockItem(place))
                occupied.push_back(place);
        // With a count of 5 and three items in stock the last two passes do nothing, and the
        // method returns 3.
        if (occupied.empty())
            continue;
        const int32_t place = occupied[static_cast<size_t>(
            g_randomSystem ? g_randomSystem->randomInt(static_cast<int32_t>(occupied.size()), 0) : 0)];
        // The price is added before the item is deleted. The sum is only reported through total,
        // so crediting it to someone is up to the caller.
        total += stockItem(place)->getPrice(true);
        setStockItem(place, nullptr);
        ++taken;
    }
    return taken;
}

bool Vendor::canMoveStockItem(int32_t group, int32_t from, int32_t to) const
{
    // Nothing may be moved into a buyback place, since only sales fill that queue.
    if (group < 0 || group >= InventoryGroupIndex::Count || !isStockPlace(from) || !isStockPlace(to) ||
        isBuybackPlace(to))
        return false;
    // A buyback item may move only to an empty reserved place, for example from 23 to 20 in the
    // usual layout.
    if (isBuybackPlace(from) &&
        (getPlaceKind(to) != VendorPlaceKind::Reserved || getItems().getItem(group, to) != nullptr))
        return false;
    const auto fixed = [this](int32_t place) {
        // Consumable and donation places are closed in both directions, so their goods cannot be
        // moved out and nothing can be put in their stead.
        return isConsumablePlace(place) || getPlaceKind(place) == VendorPlaceKind::Donation;
    };
    return !fixed(from) && !fixed(to);
}
