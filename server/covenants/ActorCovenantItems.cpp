// A computer covenant's items: a new item goes to the member who gains most from it, else into
// its stash, else it is sold; the stash feeds its trades and gifts and stays consistent with the
// offers that name its places; items are rated as equipment and as trade goods.
#include "server/covenants/ActorCovenant.h"

#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Moves loot through a covenant that plays itself. Items enter through storeItem, which teaches
// technology, equips a member, fills a relic or stash place, or falls back on sellItem, so an item
// handed in is either kept or freed there. Stash places are shared with pending trade offers,
// which name them by number, so code that empties or refills a place also withdraws the offers
// naming it. rateItem puts a price on items for trading, and offerToBuyFromPlayer walks the
// player's bags over successive calls, remembering where it stopped.
constexpr int32_t KindGold = TradeOfferKind::Gold;
constexpr int32_t KindStashItem = TradeOfferKind::Item;
// The buying scan steps from the first bag to the last by adding one, so these group numbers have
// to stay consecutive.
constexpr int32_t FirstBag = InventoryGroupIndex::Bag1;
constexpr int32_t LastBag = InventoryGroupIndex::Bag4;

// A position packs the place into the upper 16 bits and the group into the lower 16: place 3 in
// group 5 is 196613, which gives back 3. Going through unsigned keeps a negative position from
// spreading its sign bit.
int32_t stashPlaceOf(int32_t position)
{
    return static_cast<int32_t>((static_cast<uint32_t>(position) >> 16) & 0xFFFFu);
}

int64_t itemsWorth(const ItemBase* item)
{
    return Game::itemWorth(item);
}

bool isMoneyItem(const ItemBase* item)
{
    return item && item->getEntry() && item->getEntry()->getType() == DatabaseEntryType::Money;
}
}

// ---- The stash

Item* ActorCovenant::getStashItem(int32_t position) const
{
    // Takes a packed position, not a bare place: a plain 3 would read place 0. The group in the
    // lower half is ignored, since the lookup is made in the stash whatever it says.
    return dynamic_cast<Item*>(inventory->getItem(StashGroup, stashPlaceOf(position)));
}

// Hands the item over without deleting it, so the caller has to store or delete it. Returns null,
// with nothing changed, when the place holds no Item.
Item* ActorCovenant::removeStashItem(int32_t position, Player* /*player*/)
{
    const int32_t place = stashPlaceOf(position);
    Item* item = dynamic_cast<Item*>(inventory->getItem(StashGroup, place));
    if (!item)
        return nullptr;
    inventory->removeItem(place, StashGroup);
    inventory->resizeContainerGroups();
    // Offers refer to the place and not to the item, so one left pending would promise something
    // that is gone.
    withdrawOffersOfStashPlace(place);
    return item;
}

void ActorCovenant::withdrawOffersOfStashPlace(int32_t place)
{
    for (int32_t index = 0; index < MaxCovenants; ++index)
    {
        const PendingOffer& pending = pendingOffers[static_cast<size_t>(index)];
        const bool names = std::any_of(pending.items.begin(), pending.items.end(), [&](const TradeOfferItem& item) {
            // Side 0 is this covenant's half of a trade, as in offerToBuyFromPlayer, where its
            // gold is on side 0 and the player's item on side 1. For an item entry, amount holds
            // the packed position.
            return item.side == 0 && item.kind == KindStashItem && stashPlaceOf(item.amount) == place;
        });
        if (names)
            expirePendingOffer(index, false);
    }
}

// Gathers the occupied places first, so that one draw is enough and gaps in the stash are never
// picked. The result is a bare place, or -1 for none; it must be shifted into the upper half
// before it is given to getStashItem.
int32_t ActorCovenant::chooseStashItem() const
{
    std::vector<int32_t> occupied;
    const int32_t size = inventory->getGroupSize(StashGroup);
    for (int32_t place = 0; place < size; ++place)
        if (inventory->getItem(StashGroup, place))
            occupied.push_back(place);
    if (occupied.empty() || !g_randomSystem)
        return -1;
    return occupied[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(occupied.size()), 0))];
}

int32_t ActorCovenant::mostValuableStashItemUpTo(float value) const
{
    int32_t best = -1;
    float bestValue = 0.0f;
    const int32_t size = inventory->getGroupSize(StashGroup);
    for (int32_t place = 0; place < size; ++place)
    {
        const ItemBase* item = inventory->getItem(StashGroup, place);
        if (!item)
            continue;
        const float v = rateGold(static_cast<int64_t>(std::ceil(rateItem(item, true))), false);
        // The test for best < 0 lets the first affordable item in even if it rates 0. On a tie the
        // lower place stays.
        if (v <= value && (best < 0 || v > bestValue))
        {
            best = place;
            bestValue = v;
        }
    }
    return best;
}

// ---- Storing and selling

void ActorCovenant::storeItem(Item* item, Player* /*player*/)
{
    // The result is dropped, so the caller can't learn whether the item was kept and must not
    // touch it afterwards.
    storeItem(item);
}

// Takes ownership of the item. True means it now lies in an inventory; false means it was null, or
// was learned or sold and has been deleted, so the pointer is dead.
bool ActorCovenant::storeItem(Item* item)
{
    if (!item)
        return false;
    if (item->itemType == ItemType::Technology)
    {
        takeTechItem(item->getEntry());
        delete item;
        return false;
    }
    item->identified = true;
    const int64_t value = itemsWorth(item);

    // A relic takes a relic place when it is worth more than what lies there.
    if (item->itemType == ItemType::Relic)
    {
        const int32_t place = cheapestRelicPlace();
        if (place >= 0 && itemsWorth(inventory->getItem(InventoryGroupIndex::House, place)) < value && placeRelic(item))
        {
            recountItems();
            return true;
        }
    }
    else
    {
        // The member whose item at the item's place is worth least, below the new one.
        for (const auto& member : members)
        {
            Sentient* body = member ? member->actor.getAs<Sentient>() : nullptr;
            InventoryBase* items = body ? body->getInventory() : (member ? member->inventory.get() : nullptr);
            if (!items)
                continue;
            const int32_t slot = body ? body->findEquipSlot(item) : -1;
            if (slot < 0 || slot >= items->getGroupSize(InventoryGroupIndex::Equipment))
                continue;
            ItemBase* old = member->getEquippedItem(slot);
            if (old && itemsWorth(old) >= value)
                continue;
            // sellItem only pays, so the old item has to leave its slot first and be deleted here,
            // after its worth has been read.
            if (old)
            {
                items->removeItem(slot, InventoryGroupIndex::Equipment);
                sellItem(dynamic_cast<Item*>(old));
                delete old;
            }
            items->addItem(InventoryGroupIndex::Equipment, slot, item, 0, true);
            recountItems();
            return true;
        }
        // Else the stash place worth least below it, unless the item may not change hands.
        if (!item->isBoarding() && !item->noDrop && !item->noTrade)
        {
            int32_t best = -1;
            // Starting at the new item's own worth means only a strictly cheaper place qualifies.
            // With a new item worth 50 and places worth 80, 30 and 10, the third is taken; with 80
            // and 60, none is and the item is sold.
            int64_t bestWorth = value;
            const int32_t size = inventory->getGroupSize(StashGroup);
            for (int32_t place = 0; place < size; ++place)
            {
                const int64_t there = itemsWorth(inventory->getItem(StashGroup, place));
                if (there < bestWorth)
                {
                    best = place;
                    bestWorth = there;
                    if (there == 0)
                        break;
                }
            }
            if (best >= 0)
            {
                if (ItemBase* old = inventory->getItem(StashGroup, best))
                {
                    inventory->removeItem(best, StashGroup);
                    sellItem(dynamic_cast<Item*>(old));
                    delete old;
                    // Pending offers for this place meant the item just sold, and would otherwise
                    // silently hand over its replacement.
                    withdrawOffersOfStashPlace(best);
                }
                inventory->addItem(StashGroup, best, item, 0, true);
                recountItems();
                return true;
            }
        }
    }
    // Reached by relics that got no relic place, as they never go to the stash, and by other items
    // that found no slot or place.
    sellItem(item);
    delete item;
    return false;
}

// Credits the price but neither removes nor deletes the item; that stays with the caller. Money
// counts at its stack size. With a worth of 1000, SellPercent 0.5 and a settings share of 0.25,
// other items bring 125.
void ActorCovenant::sellItem(Item* item)
{
    const CovenantDefinition* d = getDefinition();
    if (!item || !d || !g_gameSettings)
        return;
    int64_t amount = item->stackCount;
    if (!isMoneyItem(item))
    {
        // Worth is 64-bit while sellPercent and the purse work in 32, so it is capped rather than
        // wrapped.
        const int32_t value = static_cast<int32_t>(std::min<int64_t>(itemsWorth(item), std::numeric_limits<int32_t>::max()));
        amount = static_cast<int64_t>(std::floor(d->SellPercent * static_cast<float>(value) * g_gameSettings->sellPercent(value)));
    }
    const int32_t sum = static_cast<int32_t>(std::min<int64_t>(amount, std::numeric_limits<int32_t>::max()));
    gainMoneyKeptWithoutLeader(sum, g_gameSettings->maxMoney);
}

// ---- Rating

float ActorCovenant::rateItem(const ItemBase* item, bool asTradeGood) const
{
    const GameSettings* settings = g_gameSettings;
    if (!item || !settings)
        return 0.0f;
    const int64_t v = itemsWorth(item);
    float b = 0.0f;
    if (asTradeGood)
    {
        const int32_t size = inventory->getGroupSize(StashGroup);
        int32_t lower = 0;
        for (int32_t place = 0; place < size; ++place)
        {
            const ItemBase* other = inventory->getItem(StashGroup, place);
            if (other && other != item && itemsWorth(other) < v)
                ++lower;
        }
        // Rank within the stash, measured against all its places, empty ones included: three
        // cheaper items in a stash of ten give 0.4.
        b = size > 0 ? static_cast<float>(lower + 1) / static_cast<float>(size) : 0.0f;
    }
    else if (item->itemType == ItemType::Technology)
        b = rateTechnology(item->getEntry());
    else
    {
        // The upgrade it would be for the member it suits best.
        for (const auto& member : members)
        {
            const Sentient* body = member ? member->actor.getAs<Sentient>() : nullptr;
            const int32_t slot = body ? body->findEquipSlot(item) : -1;
            if (!body || slot < 0 || !body->getInventory() || slot >= body->getInventory()->getGroupSize(InventoryGroupIndex::Equipment))
                continue;
            const ItemBase* old = body->getInventory()->getItem(InventoryGroupIndex::Equipment, slot);
            const int64_t oldWorth = itemsWorth(old);
            // An empty slot or a worthless old item counts as a full gain, which also avoids
            // dividing by zero. Replacing 200 with 300 gives 0.5, doubling or better gives 1, and
            // a cheaper item gives 0.
            const float gain = !old || oldWorth <= 0 ? 1.0f
                                                     : std::min(1.0f, static_cast<float>(v) / static_cast<float>(oldWorth) - 1.0f);
            b = std::max(b, std::max(0.0f, gain));
        }
    }
    const float s = settings->minSellPercent;
    const float high = settings->maxSellPercent;
    const float p = static_cast<float>(settings->minSellPercentPrice);
    // The base share slides from the maximum at worth 0 down to the minimum at the threshold
    // price. With shares 0.5 and 0.1 and a threshold of 1000, an item worth 500 gets 0.3; a bonus
    // b of 0.5 at an addition of 0.2 makes 0.4, so it rates 200.
    const float f = static_cast<float>(v) < p ? high - (high - s) * static_cast<float>(v) / p : s;
    return (f + b * settings->tradeAdditionPercent) * static_cast<float>(v);
}

// ---- Buying from the player

void ActorCovenant::offerToBuyFromPlayer(Covenant* playerCovenant, Player* player)
{
    const CovenantDefinition* d = getDefinition();
    const InventoryBase* bags = player ? player->getInventory() : nullptr;
    if (!d || !playerCovenant || !bags || !g_gameSettings || d->TradeAdvantage <= 0.0f)
        return;
    // Remembers whether this pass covers every bag. If it began midway and finds nothing, the scan
    // restarts once from the first bag; that second pass counts as from the start, so the
    // recursion ends.
    const bool fromStart = buyScanGroup < 0 || (buyScanGroup == FirstBag && buyScanPlace == 0);
    int32_t place = buyScanGroup < 0 ? 0 : buyScanPlace;
    for (int32_t group = buyScanGroup < 0 ? FirstBag : buyScanGroup; group <= LastBag; ++group, place = 0)
        for (; place < bags->getGroupSize(group); ++place)
        {
            const ItemBase* item = bags->getItem(group, place);
            if (!item || item->isBoarding() || item->noDrop || item->noTrade)
                continue;
            TradeOffer offer;
            offer.getItems().push_back({1, KindStashItem, (place << 16) | group});
            if (balanceOffer(playerCovenant, player, offer, d->TradeAdvantage, false) != CovenantResponse::OfferGood)
                continue;
            const std::vector<TradeOfferItem>& items = offer.getItems();
            const int32_t value = static_cast<int32_t>(std::min<int64_t>(itemsWorth(item), std::numeric_limits<int32_t>::max()));
            // The gold must beat this price for the offer to go out. Worth 1000 at a share of 0.25
            // and a TradeAdvantage of 1.25 gives 200, so 200 gold is skipped and 201 is offered.
            const float vendorPrice =
                std::ceil(static_cast<float>(value) * g_gameSettings->sellPercent(value) / d->TradeAdvantage);
            // Only a plain swap of one item for this covenant's gold is wanted; a balanced offer
            // of another shape is passed over.
            if (items.size() != 2 || items[1].kind != KindGold || items[1].side != 0 ||
                static_cast<float>(items[1].amount) <= vendorPrice)
                continue;
            buyScanGroup = group;
            // The next call resumes after this item. If that is past the bag's end, the inner loop
            // is skipped and the next bag starts at 0.
            buyScanPlace = place + 1;
            playerCovenant->onOfferAnswered(this, offer, false, CovenantResponse::OfferGood, player);
            return;
        }
    buyScanGroup = -1;
    buyScanPlace = 0;
    if (!fromStart)
        offerToBuyFromPlayer(playerCovenant, player);
}
