// A computer covenant's offers: whether and what it offers at its think (a demand, a trade or a
// gift), how it balances a trade with payments until the values match, how it answers the offers
// it receives, and how its own pending offers are answered, sent again and expire.
//
// An answer that comes back from a player arrives from a peer: it counts only when it equals the
// pending offer item by item, and only the stored pending offer is ever carried out.
#include "server/covenants/ActorCovenant.h"

#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace Kind = TradeOfferKind;

constexpr int32_t OfferTrade = TradeOffer::Trade;
constexpr int32_t OffersOfferDemand = TradeOffer::Demand;
constexpr int32_t OffersOfferGift = TradeOffer::Gift;
constexpr int32_t OfferCounterRequest = TradeOffer::CounterRequest;
// Sides are read from the covenant that sends the offer: it gives the SideOffering items and asks
// for the SideOther ones, while pacts and trade routes bind both.
constexpr int32_t SideOffering = 0;
constexpr int32_t SideOther = 1;
constexpr int32_t SideBoth = 2;
constexpr int32_t OffersCauseTreaties = 4;
constexpr int32_t RepeatsWhenSent = 4;

float offersDraw()
{
    // Without a random system the draw is 0, so a weighted pick falls to its first entry with a
    // positive weight.
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

bool offersChance(float p)
{
    return g_randomSystem && g_randomSystem->chance(p, 0);
}

// Packs a promise about a third covenant into one amount: its index in the high 16 bits, the
// action in the low 16. Index 3 with action 2 gives (3 << 16) \| 2 = 196610. The unsigned casts
// keep the shift well defined, and the mask keeps a negative action from overwriting the index.
int32_t packPromise(int32_t third, int32_t action)
{
    return static_cast<int32_t>((static_cast<uint32_t>(third) << 16) | (static_cast<uint32_t>(action) & 0xFFFFu));
}

bool useCrystals()
{
    return g_gameSettings && g_gameSettings->useCrystals;
}

bool useInfluence()
{
    return g_gameSettings && g_gameSettings->useInfluence;
}

bool sameItems(const std::vector<TradeOfferItem>& a, const std::vector<TradeOfferItem>& b)
{
    // The order of the items counts, so the same items in another order are a different offer. The
    // sizes are compared first because std::equal takes its length from a alone and would read
    // past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const TradeOfferItem& x, const TradeOfferItem& y) {
               return x.side == y.side && x.kind == y.kind && x.amount == y.amount;
           });
}

// Builds a separate offer with its own copy of the items, so it stays usable after the pending
// entry is withdrawn or cleared while an answer is handled.
TradeOffer offerOf(const PendingOffer& pending)
{
    TradeOffer offer;
    offer.getItems() = pending.items;
    offer.offerKind = pending.kind;
    offer.goodsOnly = pending.goodsOnly;
    offer.peaceRequest = pending.value == 1;
    return offer;
}

// An offer of one item of that kind.
TradeOffer offerOfOne(int32_t kind, const TradeOfferItem& item)
{
    TradeOffer offer;
    offer.offerKind = kind;
    offer.getItems().push_back(item);
    offer.goodsOnly = Game::isOfferGoodsOnly(offer);
    return offer;
}
}

// ---- Deciding to offer

bool ActorCovenant::wantsToMakeOffer(Covenant* other)
{
    // An entry with items in it is an offer still waiting for its answer; one with an empty list
    // is free. A second offer to the same covenant has to wait until the first is answered or
    // expires.
    const CovenantDefinition* d = getDefinition();
    if (!d || !other || !g_game || g_game->isTalkingToPlayer(this))
        return false;
    const PendingOffer* pending = pendingOfferAt(other->covenantIndex);
    if (pending && !pending->items.empty())
        return false;
    return offersChance(d->TotalTradeChance * getFactor(CovenantMultiplier::Trading));
}

// Draws demand, trade or gift by weights that depend on how the other covenant stands with this
// one. Fear, scaled by its multiplier, is added to the relation, and the definition turns that sum
// into the three weights. The results 0, 1 and 2 are what makeOffer branches on.
int32_t ActorCovenant::chooseOfferKind(Covenant* other)
{
    const CovenantDefinition* d = getDefinition();
    const CovenantOpinion* opinion = other ? opinionOf(other->covenantIndex) : nullptr;
    if (!d || !opinion)
        return OfferTrade;
    const float x = opinion->fear * d->TradeRelationFearMult + relationToward(other->covenantIndex);
    const float demand = d->demandChance(x) * getFactor(CovenantMultiplier::Demands);
    const float trade = d->tradeChance(x);
    // The gift weight grows by "SharedDesiredWarGiftMult" with a shared leading enemy, which the
    // diplomatic reactions' rules name; none is shared until then.
    const float gift = d->giftChance(x) * getFactor(CovenantMultiplier::Gifts);
    // The weights need not add up to 1, because the draw is scaled by their sum. With demand 1,
    // trade 2 and gift 1, a draw of 0.5 gives r = 2: not below 1, but below 3, so a trade is
    // chosen.
    const float r = offersDraw() * (gift + demand + trade);
    if (r < demand)
        return 0;
    return r < demand + trade ? 1 : 2;
}

void ActorCovenant::makeOffer(int32_t kind, Covenant* other, Player* addressee)
{
    if (kind == 0)
        makeDemand(other, addressee);
    else if (kind == 1)
        makeTradeOffer(other, addressee);
    else
        makeGift(other, addressee);
}

// Sends at most one trade, trying in turn the next treaty, a larger trade route, and finally an
// item or promise picked by weight. Each try starts from a single item, and balanceOffer adds
// payments to it; a try that can't be balanced falls through to the next one.
void ActorCovenant::makeTradeOffer(Covenant* other, Player* player)
{
    const CovenantDefinition* d = getDefinition();
    // The extra chance is drawn only against the player covenant; between computer covenants
    // wantsToMakeOffer's draw is enough.
    if (!d || !other || (other->isPlayerCovenant() && !offersChance(d->TradeChanceWithPlayer)))
        return;
    const int32_t index = other->covenantIndex;
    const int32_t treaty = treatyToward(index);
    if (isWarTreaty(treaty))
        return;
    auto proposeAlone = [&](const TradeOfferItem& item) {
        TradeOffer offer = offerOfOne(OfferTrade, item);
        if (balanceOffer(other, player, offer, 1.0f, false) != CovenantResponse::OfferGood)
            return false;
        // Balancing may have added crystals, influence, money or a stored item, so the goods-only
        // mark set by offerOfOne has to be worked out again before sending.
        offer.goodsOnly = Game::isOfferGoodsOnly(offer);
        sendOffer(other, offer, player);
        return true;
    };

    // The next step of treaties, when the relation is close enough to it.
    int32_t next = -1;
    if (treaty == CovenantTreaty::Peace)
        next = CovenantTreaty::NonAggressionPact;
    else if (treaty == CovenantTreaty::NonAggressionPact)
        next = CovenantTreaty::MutualProtectionPact;
    else if (treaty == CovenantTreaty::MutualProtectionPact)
        next = CovenantTreaty::Alliance;
    float threshold = 0.0f;
    if (next >= 0 && pactThreshold(*d, next, threshold))
    {
        const float relation = relationToward(index);
        float v = 0.0f;
        // Below the threshold the gap is negative. The positive diplomacy factors of both
        // covenants shrink it and the negative ones widen it. With relation 10, threshold 20 and
        // all factors 1, v is -10: a CloseToWantingTreaty of 15 lets the pact be proposed, one of
        // 5 does not. At or above the threshold v stays 0.
        if (relation < threshold)
            v = (relation - threshold) / getFactor(CovenantMultiplier::DiplomacyPositive) /
                other->getFactor(CovenantMultiplier::DiplomacyPositive) * getFactor(CovenantMultiplier::DiplomacyNegative) *
                other->getFactor(CovenantMultiplier::DiplomacyNegative);
        // Maps the treaty to its offer kind by its distance from the non-aggression pact, so both
        // sets of constants must keep the same order and spacing from there on.
        const int32_t kind = Kind::NonAggressionPact + (next - CovenantTreaty::NonAggressionPact);
        if (v > -d->CloseToWantingTreaty && proposeAlone({SideBoth, kind, 0}))
            return;
    }

    // Trade routes, the largest first, above the current size.
    const int32_t current = getTradeRoute(index);
    for (int32_t size = TradeRoute::Huge; size > current; --size)
        if (rateTradeRoute(size, other, 0) > -d->CloseToWantingTradeRoute && proposeAlone({SideBoth, Kind::TradeRoute, size}))
            return;

    TradeOfferItem item;
    if (chooseOfferItem(other, false, false, item))
        proposeAlone(item);
}

// Asks for one item with nothing in return. Unlike a trade it isn't balanced, so the choice made
// by chooseOfferItem goes out as it is.
void ActorCovenant::makeDemand(Covenant* other, Player* player)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !other || (other->isPlayerCovenant() && !offersChance(d->DemandChanceWithPlayer)))
        return;
    TradeOfferItem item;
    if (!chooseOfferItem(other, true, false, item))
        return;
    sendOffer(other, offerOfOne(OffersOfferDemand, item), player);
}

void ActorCovenant::makeGift(Covenant* other, Player* player)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !other || (other->isPlayerCovenant() && !offersChance(d->GiftChanceWithPlayer)))
        return;
    // The covenant found to be leading gets no gifts.
    if (findLeadingCovenant(false) == other)
        return;
    TradeOfferItem item;
    if (!chooseOfferItem(other, false, true, item))
        return;
    if (player && other->isPlayerCovenant() && (item.kind == Kind::Gold || item.kind == Kind::Crystals))
    {
        // Caps a money gift by what the player already has, rounded up: with 50 and a percentage
        // of 0.25 the cap is 13. A player with nothing gets a cap of 0, and the gift is dropped.
        // Influence gifts aren't capped.
        const int32_t cap = static_cast<int32_t>(
            std::ceil(static_cast<float>(player->getStat(CharacterStat::Money)) * d->MaxGiftPercentWithPlayer));
        item.amount = std::min(item.amount, cap);
        if (item.amount < 1)
            return;
    }
    sendOffer(other, offerOfOne(OffersOfferGift, item), player);
}

// Collects everything that could be asked or given, each with a weight from the definition, and
// draws one. Gifts take only money or influence of this covenant. Demands take money or influence
// of the other one, or a promise from it. Trades take a stored item of this covenant or a promise
// from the other. Returns false and leaves out untouched when nothing can be picked.
bool ActorCovenant::chooseOfferItem(Covenant* other, bool demand, bool gift, TradeOfferItem& out)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !other || !g_game)
        return false;
    struct Candidate
    {
        TradeOfferItem item;
        float weight;
    };
    std::vector<Candidate> candidates;
    auto share = [](int64_t holdings, float low, float high) {
        // A random share between low and high, rounded up so that small holdings still yield 1.
        // Holdings of 1001 with low 0.25, high 0.75 and a draw of 0.5 give 500.5, so 501. Empty
        // holdings give 0, which the checks for at least 1 drop.
        return static_cast<int32_t>(std::ceil(static_cast<double>(holdings) * (low + offersDraw() * (high - low))));
    };
    const int32_t moneyKind = useCrystals() ? Kind::Crystals : Kind::Gold;
    if (gift || demand)
    {
        const Covenant& payer = gift ? static_cast<Covenant&>(*this) : *other;
        const int32_t side = gift ? SideOffering : SideOther;
        const float low = gift ? d->GiftMinPercent : d->DemandMinPercent;
        const float high = gift ? d->GiftMaxPercent : d->DemandMaxPercent;
        // Money is asked of what the Game checks and moves for its kind: the crystals of the Money
        // stat, or the gold the covenant's leader carries (the money shown).
        const int32_t money =
            share(moneyKind == Kind::Crystals ? payer.stats.get(CovenantStat::Money) : payer.getMoneyShown(), low, high);
        if (money >= 1)
            candidates.push_back({{side, moneyKind, money}, gift ? d->GiftChanceCrystals : d->DemandChanceCrystals});
        const int32_t influence = share(payer.getInfluence(), low, high);
        if (influence >= 1)
            candidates.push_back({{side, Kind::Influence, influence}, gift ? d->GiftChanceInfluence : d->DemandChanceInfluence});
    }
    else
    {
        const int32_t place = chooseStashItem();
        if (place >= 0)
            candidates.push_back({{SideOffering, Kind::Item, (place << 16) | StashGroupTag}, d->TradeChanceItem});
    }
    // Promises concern a third covenant that this one knows, and it is always the other covenant
    // that would act. Gifts skip them because they ask for nothing.
    if (!gift)
    {
        const int32_t count = g_game->getCovenantCount();
        for (int32_t i = 0; i < count; ++i)
        {
            Covenant* third = g_game->getCovenant(i);
            if (!third || third == this || third == other || !knowsCovenant(i))
                continue;
            auto consider = [&](int32_t action, bool wanted, float demandWeight, float tradeWeight) {
                if (!wanted)
                    return;
                const TradeOfferItem promise{SideOther, Kind::CovenantAction, packPromise(i, action)};
                // A promise rated at zero would add nothing to the offer, so it doesn't become a
                // candidate.
                if (rateOfferItem(SideOffering, promise, other, 0) != 0.0f)
                    candidates.push_back({promise, demand ? demandWeight : tradeWeight});
            };
            const bool agreement = hasAgreement(i);
            const bool theyAtWar = atWarWith(*other, i);
            // Peace is asked only on behalf of a covenant this one has an agreement with, and
            // never of the player covenant. The two breaking promises below are the reverse: they
            // are aimed only at covenants without such an agreement.
            consider(CovenantTreaty::Peace, agreement && theyAtWar && !other->isPlayerCovenant(), d->DemandChancePeace,
                     d->TradeChancePeace);
            consider(CovenantTreaty::War,
                     atWarWith(*this, i) && !theyAtWar && other->getTreaty(i) != CovenantTreaty::Ceasefire,
                     d->DemandChanceWar, d->TradeChanceWar);
            consider(CovenantTreaty::BreakTreaty, !agreement && other->hasPact(i), d->DemandChanceBreakTreaty,
                     d->TradeChanceBreakTreaty);
            consider(CovenantTreaty::BreakTradeRoute, !agreement && other->getTradeRoute(i) != TradeRoute::None,
                     d->DemandChanceBreakTradeRoute, d->TradeChanceBreakTradeRoute);
            // A raid promise weighs nothing, so it is never picked; its raid test draws nothing.
        }
    }
    float total = 0.0f;
    for (const Candidate& candidate : candidates)
        total += candidate.weight;
    // Candidates whose weights are all zero count as no candidates, since the draw below would
    // have nothing to land on.
    if (candidates.empty() || total <= 0.0f)
        return false;
    const float r = offersDraw() * total;
    float running = 0.0f;
    for (const Candidate& candidate : candidates)
    {
        running += candidate.weight;
        // The strict comparison keeps a candidate of weight 0 from being picked, even when r is 0.
        // With weights 0, 2 and 3 and r = 2, the running sums are 0, 2 and 5, so the third is
        // taken.
        if (running > r)
        {
            out = candidate.item;
            return true;
        }
    }
    return false;
}

// ---- Balancing

int32_t ActorCovenant::balanceOffer(Covenant* other, Player* player, TradeOffer& offer, float margin, bool payExtra)
{
    if (offer.getItems().empty())
        return CovenantResponse::OfferBlank;
    if (!other)
        return CovenantResponse::NoTradePossible;
    float gain = 0.0f;
    float cost = 0.0f;
    auto value = [&] {
        // The margin works in this covenant's favour on either branch. With gain 110, cost 100 and
        // margin 1.2, the gain drops to about 91.7, so the other covenant owes about 8.3 although
        // the raw values favoured this one. A margin of 1 changes nothing.
        rateOffer(offer, other, SideOffering, 0, gain, cost);
        if (cost <= gain)
            gain /= margin;
        else
            cost *= margin;
    };
    value();
    if (gain == cost)
        return CovenantResponse::OfferGood;

    // The side that pays the difference d: first in crystals, then in influence (with crystals
    // in use, three quarters of its crystals go first), then in money.
    const bool otherPays = gain < cost;
    Covenant& payer = otherPays ? *other : static_cast<Covenant&>(*this);
    const int32_t side = otherPays ? SideOther : SideOffering;
    const bool giving = !otherPays;
    // The response names who fell short: NoTradePossible when the other covenant can't cover the
    // difference, CantAfford when this one can't.
    const int32_t shortfall = otherPays ? CovenantResponse::NoTradePossible : CovenantResponse::CantAfford;
    float d = otherPays ? cost - gain : gain - cost;
    if (useCrystals())
    {
        // Crystals alone settle the matter when they can cover the whole difference; a result
        // below 1 means they can't, and the next means is tried.
        const int32_t crystals = crystalsNeededFor(offer, &payer, giving, d, side);
        if (crystals >= 1)
        {
            offer.addItem(Kind::Crystals, crystals, side);
            return CovenantResponse::OfferGood;
        }
    }
    if (useInfluence())
    {
        int32_t crystals = 0;
        if (useCrystals())
        {
            // Only the value of these crystals is taken off d here. They join the offer further
            // down, once influence is known to cover the rest, so a failure here leaves the offer
            // unchanged. A payer with 100 crystals puts in 75.
            crystals = static_cast<int32_t>(std::floor(static_cast<float>(payer.stats.get(CovenantStat::Money)) * 0.75f));
            d -= std::fabs(rateCrystals(crystals, giving));
        }
        const int32_t influence = influenceNeededFor(offer, &payer, giving, d, side);
        if (influence < 1)
            return shortfall;
        if (crystals > 0)
            offer.addItem(Kind::Crystals, crystals, side);
        offer.addItem(Kind::Influence, influence, side);
        // With influence in use this branch returns either way, so the money payment below is
        // reached only in games without influence.
        return CovenantResponse::OfferGood;
    }

    // Only the other side can be paying from a player's purse; when this covenant pays, no paying
    // character is passed and the money is its own.
    const Sentient* payerSentient = otherPays ? static_cast<const Sentient*>(player) : nullptr;
    auto payMoney = [&] {
        // The search never asks for more than the payer holds beyond what it already gives.
        const int32_t gold = goldNeededFor(offer, payerSentient, &payer, d, side);
        if (gold < 1)
            return false;
        offer.addItem(Kind::Gold, gold, side);
        // A payment found covers the whole difference, so d falls to 0, and the checks below read
        // that as balanced.
        d = 0.0f;
        return true;
    };
    if (otherPays)
    {
        // Valued once more when the money falls short, then tried again.
        if (!payMoney())
        {
            value();
            d = cost - gain;
            if (d > 0.0f)
                payMoney();
        }
        return d > 0.0f ? shortfall : CovenantResponse::OfferGood;
    }
    if (!payMoney())
    {
        // The dearest stored item that the difference covers, the rest in money.
        const int32_t place = mostValuableStashItemUpTo(d);
        if (place >= 0)
        {
            const int32_t amount = (place << 16) | StashGroupTag;
            // Rated from the receiving side, so d falls by what the item is worth to the other
            // covenant. Any remainder is then tried in money.
            d -= rateOfferItem(SideOther, {SideOffering, Kind::Item, amount}, other, 0);
            offer.addItem(Kind::Item, amount, SideOffering);
            if (d > 0.0f)
                payMoney();
        }
    }
    if (payExtra && d > 0.0f)
        payMoney();
    return d > 0.0f ? shortfall : CovenantResponse::OfferGood;
}

// ---- Sending, receiving and answering

void ActorCovenant::sendOffer(Covenant* to, const TradeOffer& offer, Player* player)
{
    if (!to || offer.getItems().empty())
        return;
    // Must come before receiveOffer: a computer covenant answers within that call, and
    // onOfferAnswered finds nothing to carry out unless the offer is already stored. If the
    // receiver returns without answering, the stored offer stays until countDownOffers deals with
    // it.
    storePendingOffer(to->covenantIndex, offer, OfferAnswerTime, player);
    if (offer.offerKind >= 0 && offer.offerKind < static_cast<int32_t>(activity.offersSent.size()))
        ++activity.offersSent[static_cast<size_t>(offer.offerKind)];
    // Keeps a sliding window of the latest offers, dropping the oldest to make room.
    if (activity.recentOffers.size() >= ActivityCounts::RecentOfferLimit)
        activity.recentOffers.erase(activity.recentOffers.begin());
    activity.recentOffers.push_back({to->covenantIndex, offer.offerKind, offer.getItems()});
    to->receiveOffer(this, offer, player);
}

// Values an offer from the receiving side and answers the sender through its onOfferAnswered.
// Nothing is carried out here: even an accepted offer is executed by the sender, from its own
// stored copy.
void ActorCovenant::receiveOffer(Covenant* from, const TradeOffer& offer, Player* player)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !from || !g_game || offer.getItems().empty() || g_game->gameWon || g_game->gameLost)
        return;
    // While this covenant is talking to a player, offers from computer covenants are dropped
    // without an answer; those from the player covenant still come through.
    if (!from->isPlayerCovenant() && g_game->isTalkingToPlayer(this))
        return;
    auto answer = [&](bool accepted, int32_t response, const TradeOffer& answered) {
        from->onOfferAnswered(this, answered, accepted, response, player);
        // Called for each answered peace request, accepted or not; the flag tells which.
        if (offer.peaceRequest)
            g_game->announcePeaceRejected(from, this, accepted);
    };
    const int32_t kind = offer.offerKind;
    if (!g_game->validateOffer(offer, from, this, player))
    {
        answer(false, kind >= OfferTrade && kind <= OffersOfferGift ? CovenantResponse::TradeRejected : CovenantResponse::OfferBad,
               offer);
        return;
    }
    float gain = 0.0f;
    float cost = 0.0f;
    rateOffer(offer, from, SideOther, 0, gain, cost);
    const CovenantOpinion* opinion = opinionOf(from->covenantIndex);
    // Opinion shifts the limit: a positive trade factor lets this covenant accept an offer
    // somewhat below its cost, a negative one asks for more than an even trade.
    gain += (opinion ? opinion->tradeFactor : 0.0f) * d->RelationChangeEqualTrade;
    // A demand brings no gain of its own, so a random amount scaled by the demand factor stands in
    // for the willingness to give way, and the same demand can be met one time and refused the
    // next.
    if (kind == OffersOfferDemand)
        gain += offersDraw() * (opinion ? opinion->demandFactor : 0.0f) * d->BaseDemandValue;

    bool accepted = false;
    int32_t response = CovenantResponse::OfferBad;
    // Stays an exact copy except for a counter request, because the sender matches the answer item
    // by item against what it stored.
    TradeOffer counter = offer;
    switch (kind)
    {
    case OfferTrade:
        accepted = cost <= gain;
        response = accepted ? CovenantResponse::TradeAccepted : CovenantResponse::TradeRejected;
        break;
    case OffersOfferGift:
        accepted = cost <= gain;
        response = accepted ? CovenantResponse::GiftAccepted : CovenantResponse::TradeRejected;
        break;
    case OffersOfferDemand:
        accepted = cost <= gain;
        response = accepted ? CovenantResponse::DemandAccepted : CovenantResponse::DemandRejected;
        break;
    case OfferCounterRequest:
    {
        // The answer is the balancing, never an acceptance.
        counter.swapSides();
        response = balanceOffer(from, player, counter, 1.2f, true);
        counter.swapSides();
        break;
    }
    default:
        // Rates the offer without accepting it. With a gain of 100, a cost of 90 is good, 110 is
        // close and 130 is bad.
        response = cost <= gain ? CovenantResponse::OfferGood
                                : (cost < gain * 1.2f ? CovenantResponse::OfferClose : CovenantResponse::OfferBad);
        break;
    }
    if (kind == OffersOfferDemand && !accepted)
    {
        // The upper bound of 0 keeps a drawn change from improving the relation. This is the
        // receiver's resentment at being asked; the sender takes its own for the refusal in
        // onOfferAnswered.
        const float amount = std::min(0.0f, d->drawRelationChangeDemand());
        changeRelationBy(from->covenantIndex, amount, false, player, OffersCauseTreaties);
        from->printRelationChange(this, amount, "$$RelationChangeDemand$$");
    }
    answer(accepted, response, counter);
}

// Settles a pending offer once its answer is back. A matching answer executes the stored offer or,
// for a refused demand, lowers the relation; an answer that doesn't match is reported as expired.
// Either way the pending offer is withdrawn.
void ActorCovenant::onOfferAnswered(Covenant* from, const TradeOffer& offer, bool accepted, int32_t /*response*/,
                                    Player* player)
{
    const CovenantDefinition* d = getDefinition();
    PendingOffer* pending = from ? pendingOfferAt(from->covenantIndex) : nullptr;
    if (!pending || !g_game)
        return;
    if (!pending->items.empty() && sameItems(pending->items, offer.getItems()))
    {
        // The stored offer is carried out, not the answer's copy.
        TradeOffer stored = offerOf(*pending);
        const bool demand = stored.offerKind == OffersOfferDemand;
        if (accepted)
            g_game->executeOffer(stored, this, from, player);
        else if (demand && d)
        {
            const float amount = std::min(0.0f, d->drawRelationChangeDemandRejected());
            changeRelationBy(from->covenantIndex, amount, false, player, OffersCauseTreaties);
            from->printRelationChange(this, amount, "$$RelationChangeRefusedDemand$$");
        }
        withdrawPendingOffer(from, false, nullptr);
        int32_t result = CovenantResponse::TradeRejectedConfirmation;
        if (accepted)
            result = demand ? CovenantResponse::DemandAcceptedConfirmation : CovenantResponse::TradeAcceptedConfirmation;
        else if (demand)
            result = CovenantResponse::DemandRejectedConfirmation;
        from->notifyOfferResult(this, result);
    }
    else
        from->notifyOfferResult(this, CovenantResponse::OfferExpired);
    withdrawPendingOffer(from, false, player);
}

// ---- Pending offers

void ActorCovenant::countDownOffers(float dt)
{
    if (!g_game)
        return;
    for (int32_t index = 0; index < MaxCovenants; ++index)
    {
        PendingOffer& pending = pendingOffers[static_cast<size_t>(index)];
        Covenant* other = g_game->getCovenant(index);
        if (pending.items.empty() || !other || other->eliminated)
            continue;
        if (pending.timerRunning)
            pending.remaining = std::max(0.0f, pending.remaining - dt);
        TradeOffer offer = offerOf(pending);
        Player* addressee = pending.boundToEntity ? pending.entity.getAs<Player>() : nullptr;
        const bool valid = g_game->validateOffer(offer, this, other, addressee);
        if (!((pending.timerRunning && pending.remaining <= 0.0f) || !valid))
            continue;
        // An offer made to a particular player isn't repeated once that player's entity is gone.
        if (valid && pending.repeatsLeft > 0 && (!pending.boundToEntity || pending.entity.get()))
        {
            --pending.repeatsLeft;
            // The timer is set again before sending, because the receiver may answer inside
            // receiveOffer and so withdraw this very entry.
            pending.remaining = pending.lastDuration = pending.duration;
            pending.timerRunning = true;
            other->receiveOffer(this, offer, addressee);
        }
        else
            expirePendingOffer(index, true);
    }
}

// Drops an unanswered offer and lets the relation suffer. An ignored demand costs twice: once as a
// refusal and once as an ignored offer. An index with nothing pending does nothing, so a second
// call brings no second penalty.
void ActorCovenant::expirePendingOffer(int32_t index, bool ignored)
{
    PendingOffer* pending = pendingOfferAt(index);
    if (!pending || pending->items.empty())
        return;
    const CovenantDefinition* d = getDefinition();
    if (d && pending->kind == OffersOfferDemand)
        changeRelationBy(index, std::min(0.0f, d->drawRelationChangeDemandRejected()), false, nullptr, OffersCauseTreaties);
    if (d && ignored)
        changeRelationBy(index, std::min(0.0f, d->drawRelationChangeTradeIgnored()), false, nullptr, OffersCauseTreaties);
    // Emptying the list is what marks the entry free, and it happens before the other covenant
    // hears of the expiry.
    pending->items.clear();
    if (Covenant* other = g_game ? g_game->getCovenant(index) : nullptr)
        other->onOfferExpired(this);
}
