// What the items of an offer are worth to a covenant, in relation points: treaties, peace, trade
// routes and shared adventures against its relation thresholds, influence and crystals with
// diminishing returns, gold and goods on a linear scale, promises about third covenants,
// contacts, gates and knowledge converted to gold. Also the searches for the amount of a currency
// that pays a given value.
#include "server/covenants/Covenant.h"

#include "server/covenants/ActorCovenant.h"

#include "core/DatabaseEntry.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/quests/Quest.h"
#include "core/RandomSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The covenants that know covenant t, for contact valuations. Inside a round of offers the count
// over all of them (live, not t itself) is kept per t while no treaty changes and the list stays
// as it is; the two sides of the valuation are then taken off it when they are counted in it.
struct ContactRound
{
    // Counts are kept only while this is set; outside a round each valuation counts afresh.
    bool open = false;
    // The treaty change count at which the kept counts were taken; a different number now makes
    // them stale.
    uint64_t treatyChanges = 0;
    // Compared by address only, never followed.
    const std::vector<Covenant*>* list = nullptr;
    size_t listSize = 0;
    std::vector<int32_t> knowers; // by covenant index; -1 until counted
};
ContactRound contactRound;

// The one test behind both the total and the later subtractions; if the two differed, a covenant
// could be taken off a total that never held it.
bool knowsAsCounted(const Covenant* c, int32_t t)
{
    return c && c->covenantIndex != t && !c->eliminated && c->knowsCovenant(t);
}

// Whether the covenant is the one at its own index of the list (the list holds each covenant once,
// at its index): then the count over the list holds it.
bool listedOnce(const std::vector<Covenant*>& list, const Covenant* c)
{
    return c && c->covenantIndex >= 0 && static_cast<size_t>(c->covenantIndex) < list.size() &&
           list[static_cast<size_t>(c->covenantIndex)] == c;
}

int32_t countContactKnowers(const Covenant* self, const Covenant* other, int32_t t)
{
    const std::vector<Covenant*>& list = g_game->getCovenants();
    ContactRound& round = contactRound;
    if (round.open && static_cast<size_t>(t) < list.size())
    {
        // Any difference here throws away all the kept counts and resizes the table, so one treaty
        // change costs a fresh count for each t asked about afterwards.
        if (round.treatyChanges != CovenantBase::treatyChangeCount || round.list != &list ||
            round.listSize != list.size())
        {
            round.treatyChanges = CovenantBase::treatyChangeCount;
            round.list = &list;
            round.listSize = list.size();
            round.knowers.assign(list.size(), -1);
        }
        // A reference into the table, so the count made below is stored for the rest of the round.
        // Only -1 means uncounted; 0 is a valid result.
        int32_t& all = round.knowers[static_cast<size_t>(t)];
        if (all < 0)
        {
            all = 0;
            for (const Covenant* c : list)
                all += knowsAsCounted(c, t) ? 1 : 0;
        }
        // The two sides may be subtracted only if the total could hold each of them once. With 5
        // knowers, self among them and other not, the result is 4. When other is self it is taken
        // off once.
        if (listedOnce(list, self) && (!other || other == self || listedOnce(list, other)))
            return all - (knowsAsCounted(self, t) ? 1 : 0) -
                   (other && other != self && knowsAsCounted(other, t) ? 1 : 0);
    }
    // The direct count, for calls outside a round or with a side that is not at its own place in
    // the list. It gives the same answer by leaving both sides out from the start.
    int32_t knowers = 0;
    for (const Covenant* c : list)
        if (c && c != self && c != other && knowsAsCounted(c, t))
            ++knowers;
    return knowers;
}

// The lower half of a packed promise: the action. An amount of 0x00030002 holds action 2 about
// covenant 3.
int32_t low16(int32_t amount)
{
    return amount & 0xFFFF;
}

// The upper half: the third covenant's index. Shifting as unsigned keeps a negative amount from
// spreading its sign, so the result is within 0..65535.
int32_t high16(int32_t amount)
{
    return static_cast<int32_t>((static_cast<uint32_t>(amount) >> 16) & 0xFFFFu);
}

// Gives low when there is no random system. Ratings that use it are drawn, so two ratings of the
// same offer need not agree.
float offerValuationDrawBetween(float low, float high)
{
    return low + (g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f) * (high - low);
}

// A missing covenant weighs 1, which leaves both the products and the quotients below unchanged.
float factor(const Covenant* covenant, int32_t multiplier)
{
    return covenant ? covenant->getFactor(multiplier) : 1.0f;
}

// v / F+(a) / F+(b) x F-(a) x F-(b): a shortfall weighed by both sides' diplomacy.
float shortfall(float v, const Covenant* a, const Covenant* b)
{
    // Positive diplomacy shrinks a cost and negative diplomacy enlarges it. With -10, a positive
    // factor of 1.25 on one side and 1 elsewhere, the result is -8.
    return v / factor(a, CovenantMultiplier::DiplomacyPositive) / factor(b, CovenantMultiplier::DiplomacyPositive) *
           factor(a, CovenantMultiplier::DiplomacyNegative) * factor(b, CovenantMultiplier::DiplomacyNegative);
}

// v / F-(a) / F-(b) x F+(a) x F+(b): a surplus weighed the other way.
float surplus(float v, const Covenant* a, const Covenant* b)
{
    // The same factors in swapped roles: 10 with one positive factor of 1.25 becomes 12.5.
    return v / factor(a, CovenantMultiplier::DiplomacyNegative) / factor(b, CovenantMultiplier::DiplomacyNegative) *
           factor(a, CovenantMultiplier::DiplomacyPositive) * factor(b, CovenantMultiplier::DiplomacyPositive);
}

// A computer covenant's side treaty: a promise of the first covenant about the second.
bool promised(const Covenant* holder, int32_t kind, int32_t first, int32_t second)
{
    // Only computer covenants hold side treaties, so for any other holder the answer is false.
    const auto* computer = dynamic_cast<const ActorCovenant*>(holder);
    return computer && computer->hasSideTreaty(kind, first, second);
}

Covenant* covenantAt(int32_t index)
{
    return g_game && index >= 0 ? g_game->getCovenant(index) : nullptr;
}

int64_t sumOfSide(const TradeOffer& offer, int32_t kind, int32_t side)
{
    // Summed in 64 bits, since several 32-bit amounts together may exceed 32 bits.
    int64_t sum = 0;
    for (const TradeOfferItem& item : offer.getItems())
        if (item.kind == kind && item.side == side)
            sum += item.amount;
    return sum;
}

// The searches' bisection: the least amount in 0..available worth at least x, as the rules
// step it (crystals round the midpoint up).
template <typename Value>
int32_t searchAmount(int64_t available, float x, bool roundUp, Value value)
{
    // -1 means that the value cannot be paid: the offer already promises more than there is, or
    // even the whole amount is worth less than x. The latter includes any x above a currency's
    // cap. The search relies on value never falling as the amount grows.
    if (available < 0 || x > value(available))
        return -1;
    int64_t lo = 0;
    int64_t hi = available;
    int64_t found = -1;
    do
    {
        // For lo + hi = 5 the rounded-up midpoint is 3 and the plain one 2.
        const int64_t mid = roundUp ? static_cast<int64_t>(std::floor(static_cast<double>(lo + hi) * 0.5 + 0.5)) : (lo + hi) / 2;
        if (x > value(mid))
            lo = mid + 1;
        else
        {
            // This amount pays; it is remembered while the search goes on below it.
            found = mid;
            hi = mid - 1;
        }
    } while (lo < hi);
    // The bisection may stop before it tries an amount that pays; the whole of it does.
    if (found < 0)
        found = available;
    // The search runs in 64 bits but the answer goes into a 32-bit item amount, so it is held to
    // the largest one.
    return static_cast<int32_t>(std::min<int64_t>(found, std::numeric_limits<int32_t>::max()));
}
}

// ---- Relations as valuation reads them

float Covenant::relationToward(int32_t index) const
{
    // An index outside the table gives 0, while a valid one without a record gives 50: a covenant
    // never dealt with counts as neutral, not as disliked.
    if (index < 0 || index >= MaxCovenants)
        return 0.0f;
    const CovenantRelation* relation = existingRelation(index);
    return relation ? relation->relation : 50.0f;
}

int32_t Covenant::treatyToward(int32_t index) const
{
    // Without a record the treaty is Peace, so promises about such a covenant are rated as about
    // one at peace.
    const CovenantRelation* relation = index >= 0 && index < MaxCovenants ? existingRelation(index) : nullptr;
    return relation ? relation->treaty : static_cast<int32_t>(CovenantTreaty::Peace);
}

// ---- Offers and items

void Covenant::rateOffer(const TradeOffer& offer, const Covenant* other, int32_t side, int32_t view, float& gain,
                         float& cost) const
{
    // Both totals come out at 0 or above, whatever the caller passed in. Items rated 12, -5 and -3
    // give gain 12 and cost 8; they are not netted here.
    gain = 0.0f;
    cost = 0.0f;
    for (const TradeOfferItem& item : offer.getItems())
    {
        const float value = rateOfferItem(side, item, other, view);
        if (value >= 0.0f)
            gain += value;
        else
            cost -= value;
    }
}

float Covenant::rateOfferItem(int32_t side, const TradeOfferItem& item, const Covenant* other, int32_t view) const
{
    // Decides the sign for currencies, goods and knowledge: what this side gives is negative, what
    // it receives positive. Treaties, routes and adventures ignore it and go by view alone.
    const bool giving = item.side == side;
    switch (item.kind)
    {
    case TradeOfferKind::Influence:
        return rateInfluence(item.amount, giving);
    case TradeOfferKind::Peace:
        return ratePeace(other, view);
    case TradeOfferKind::NonAggressionPact:
        return rateTreaty(CovenantTreaty::NonAggressionPact, other, view);
    case TradeOfferKind::MutualProtectionPact:
        return rateTreaty(CovenantTreaty::MutualProtectionPact, other, view);
    case TradeOfferKind::Alliance:
        return rateTreaty(CovenantTreaty::Alliance, other, view);
    case TradeOfferKind::Gold:
        return rateGold(item.amount, giving);
    case TradeOfferKind::Item:
    {
        // The amount is a place in the stash of whoever gives the item, so the same number means
        // different items on the two sides.
        const Covenant* holder = giving ? this : other;
        const ::Item* stored = holder ? holder->getStashItem(item.amount) : nullptr;
        // Rounded up to whole gold, so an item worth a fraction still counts as 1. An empty place
        // is worth 0.
        return stored ? rateGold(static_cast<int64_t>(std::ceil(rateItem(stored, giving))), giving) : 0.0f;
    }
    case TradeOfferKind::Crystals:
        return rateCrystals(item.amount, giving);
    case TradeOfferKind::TradeRoute:
        return rateTradeRoute(item.amount, other, view);
    case TradeOfferKind::SharedAdventure:
        return rateSharedAdventure(other, view);
    case TradeOfferKind::CovenantAction:
        return ratePromise(side, item, other, view);
    case TradeOfferKind::Contact:
    {
        const int32_t t = item.amount;
        const CovenantDefinition* d = getDefinition();
        // A contact this covenant already has is worth nothing to receive, but giving one away
        // still has its price.
        if (!d || !g_game || t < 0 || !covenantAt(t) || (!giving && knowsCovenant(t)))
            return 0.0f;
        const int32_t knowers = countContactKnowers(this, other, t);
        // Level 1 pays the base alone. With base 1000, 200 per level, level 4, a multiplier of 0.5
        // and 2 other knowers: 1000 + 3 x 200 = 1600, times 0.25 = 400 gold.
        const float v = d->ContactValueBase + static_cast<float>(std::max(0, getLevel() - 1)) * d->ContactValuePerLevel;
        return rateGold(static_cast<int64_t>(std::floor(std::pow(d->ContactValueNumCovenantAlreadyKnowMult, static_cast<float>(knowers)) * v + 0.5f)),
                        giving);
    }
    case TradeOfferKind::JumpGate:
    {
        const CovenantDefinition* d = getDefinition();
        // The game is asked for the price with the two covenants as they stand, so both must
        // exist.
        if (!d || !g_game || !other)
            return 0.0f;
        // The price the player's side pays for that gate with this covenant as its owner.
        const float p = static_cast<float>(g_game->getJumpGatePrice(item.amount, const_cast<Covenant*>(other),
                                                                    const_cast<Covenant*>(this)));
        // The Game keeps no discovery bits or quest areas of the gates yet: no covenant counts as
        // having the gate, and no quest raises its price.
        const float f = d->JumpGateActivateValueMult * p;
        // Adding 0.5 before the floor rounds to the nearest whole gold.
        return rateGold(static_cast<int64_t>(std::floor(f + 0.5f)), giving);
    }
    case TradeOfferKind::PlanetKnowledge:
    case TradeOfferKind::TechnologyKnowledge:
    {
        // For both kinds of knowledge the amount is a quest's number, and the quest's type must
        // match the kind, or the item is worth 0.
        const Quest* quest = g_game ? g_game->getQuest(item.amount) : nullptr;
        if (!quest)
            return 0.0f;
        if (item.kind == TradeOfferKind::PlanetKnowledge)
        {
            const Entity* planet = quest->questType == QuestType::PlanetKnowledge ? quest->getSecondaryEntity() : nullptr;
            if (!planet || !planet->isPlanet())
                return 0.0f;
            return rateGold(static_cast<int64_t>(std::floor(ratePlanet(planet, true, getFirstPlanet(), true))), giving);
        }
        if (quest->questType != QuestType::TechnologyKnowledge)
            return 0.0f;
        return rateGold(static_cast<int64_t>(std::floor(rateTechnology(quest->questItem) + 0.5f)), giving);
    }
    default:
        return 0.0f;
    }
}

// ---- Treaties, peace, routes and adventures

float Covenant::ratePeace(const Covenant* other, int32_t view) const
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !other)
        return 0.0f;
    // Answered before the relation is read: in this view the value is drawn between the two
    // signing bounds and does not depend on how the sides stand.
    if (view == 1)
        return offerValuationDrawBetween(d->RelationChangeMinSignedPeaceTreaty, d->RelationChangeMaxSignedPeaceTreaty);
    // Positive when the relation is above the war threshold. With relation 30, threshold 45 and
    // all factors 1 it is -15: view 0 gives -15, view 2 gives 15, and any other view gives the
    // plain -15.
    const float difference = relationToward(other->covenantIndex) - getWarThreshold(other->covenantIndex);
    // Held to 0, so a good relation removes the cost of peace but never makes it a gain.
    if (view == 0)
        return std::min(0.0f, shortfall(difference, this, other));
    if (view == 2)
        return surplus(-difference, this, other);
    return difference;
}

float Covenant::rateTreaty(int32_t treaty, const Covenant* other, int32_t view) const
{
    const CovenantDefinition* d = getDefinition();
    // Peace is handled by ratePeace because it is measured against the war threshold, not against
    // one of the thresholds below.
    if (treaty == CovenantTreaty::Peace)
        return ratePeace(other, view);
    if (!d || !other)
        return 0.0f;
    float threshold = 0.0f;
    if (treaty == CovenantTreaty::NonAggressionPact)
        threshold = d->RelationForNonAggresionPact;
    else if (treaty == CovenantTreaty::MutualProtectionPact)
        threshold = d->RelationForMutualProtectionPact;
    else if (treaty == CovenantTreaty::Alliance)
        threshold = d->RelationForAlliance;
    else
        return 0.0f;
    const float relation = relationToward(other->covenantIndex);
    switch (view)
    {
    case 0:
        // Only the missing part costs: relation 50 against a threshold of 60 is -10 before
        // diplomacy; at or above the threshold it is 0.
        return relation < threshold ? shortfall(relation - threshold, this, other) : 0.0f;
    case 1:
        // A mutual protection pact draws from the same range as a non-aggression pact; an alliance
        // has its own.
        return treaty == CovenantTreaty::Alliance
                   ? offerValuationDrawBetween(d->RelationChangeMinSignedAlliance, d->RelationChangeMaxSignedAlliance)
                   : offerValuationDrawBetween(d->RelationChangeMinSignedNonAggressionPact, d->RelationChangeMaxSignedNonAggressionPact);
    case 2:
        // Can turn negative when the relation is far above the threshold: value 20, threshold 60
        // and relation 75 give 20 - 15 = 5, and relation 90 gives -10.
        return surplus(getDefinitionValue(treaty) + (threshold - relation), this, other);
    default:
        return 0.0f;
    }
}

float Covenant::rateTradeRoute(int32_t size, const Covenant* other, int32_t view) const
{
    const CovenantDefinition* d = getDefinition();
    // The size indexes the definition's arrays below, so it must be checked before any view is
    // handled.
    if (!d || !other || size < 0 || size >= TradeRoute::Count)
        return 0.0f;
    const size_t k = static_cast<size_t>(size);
    const float relation = relationToward(other->covenantIndex);
    switch (view)
    {
    case 0:
        // A route that cannot be paid for costs a flat 100 however good the relation is, which
        // normally outweighs the shortfall it replaces.
        if (!canAffordTradeRoute(other, size))
            return -100.0f;
        return d->RelationForTradeRoute[k] > relation ? relation - d->RelationForTradeRoute[k] : 0.0f;
    case 1:
    {
        const float c = d->RelationChangeTradeRouteStart[k];
        // The variance is a share of the starting change: 10 with a variance of 0.2 draws between
        // 8 and 12.
        const float v = c * d->RelationChangeTradeRouteVariance;
        return offerValuationDrawBetween(c - v, c + v);
    }
    case 2:
        // No diplomacy factors here, unlike the treaties: the cancelled route's change plus the
        // distance from the relation up to the threshold.
        return d->RelationChangeCancelledTradeRoute[k] + (d->RelationForTradeRoute[k] - relation);
    default:
        return 0.0f;
    }
}

bool Covenant::canAffordTradeRoute(const Covenant* partner, int32_t size) const
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !partner || !g_gameSettings)
        return false;
    const int32_t taxes = std::max(0, getTaxes());
    const int32_t now = getTradeIncome();
    const int32_t index = partner->covenantIndex;
    const CovenantRelation* record = index >= 0 && index < MaxCovenants ? existingRelation(index) : nullptr;
    // Income from the route already running with this partner is taken off, as the new route would
    // stand in its place. Without a route it is 0.
    int32_t current = 0;
    if (record && record->tradeRoute != TradeRoute::None)
        current = getTradeRouteIncome(taxes, index, record->tradeRoute, &record->tradeRouteSince);
    // Enough by itself when trade income stays above 0 with the new route at its starting value:
    // 40 new, 20 now and 30 from the old route leave 30.
    if (g_gameSettings->tradeRouteValue(TimeSpan(), size, taxes) + now - current > 0)
        return true;
    // Otherwise the stock must exceed the multiplied starting cost: a cost of 1000 with a
    // multiplier of 1.5 needs more than 1500.
    return static_cast<float>(g_gameSettings->tradeRouteStartCost(size)) * d->CrystalsPercentNeededForTradeRoute <
           static_cast<float>(stats.get(CovenantStat::Money));
}

float Covenant::rateSharedAdventure(const Covenant* other, int32_t view) const
{
    const CovenantDefinition* d = getDefinition();
    // Adventures have a value in view 0 only; every other view takes them as 0.
    if (view != 0 || !d || !other)
        return 0.0f;
    const float need = d->relationForAdventure(other->getLevel(), getLevel());
    const float relation = relationToward(other->covenantIndex);
    return relation < need ? relation - need : 0.0f;
}

float Covenant::agreementBonus(const Covenant* other) const
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !other)
        return 0.0f;
    const float relation = relationToward(other->covenantIndex);
    // Goodwill towards the covenant asking for a promise: with a minimum of 60, relation 80 and a
    // multiplier of 0.5 it is 10. ratePromise sets it against the cost of what is asked.
    return d->AgreementBonusMinRelation > relation ? 0.0f : (relation - d->AgreementBonusMinRelation) * d->AgreementBonusMult;
}

float Covenant::ratePromise(int32_t side, const TradeOfferItem& item, const Covenant* other, int32_t view) const
{
    const CovenantDefinition* d = getDefinition();
    // The amount packs two numbers. Relations and treaties below are towards this third covenant;
    // other is the one the promise is exchanged with.
    const int32_t t = high16(item.amount);
    const int32_t action = low16(item.amount);
    const Covenant* third = covenantAt(t);
    if (!d || !other || !third || (view == 1 && (action == CovenantTreaty::War || action == CovenantTreaty::Raid)))
        return 0.0f;
    const bool giving = item.side == side;
    const bool player = other->isPlayerCovenant();
    const float relation = relationToward(t);
    switch (action)
    {
    case CovenantTreaty::Peace:
        // The bonus can cancel the cost but not turn it into a gain: -15 with a bonus of 10 is -5,
        // with 20 it is 0.
        if (giving)
            return std::min(0.0f, ratePeace(third, 0) + agreementBonus(other));
        // A promise of peace towards a covenant this one likes is worth the liking above the
        // threshold, and nothing if the same promise is already held.
        if (relation > d->RelationForAgreementPeace && !promised(this, CovenantTreaty::Peace, other->covenantIndex, t))
            return (relation - d->RelationForAgreementPeace) * (player ? d->AgreementPeaceMultPlayer : d->AgreementPeaceMult);
        return 0.0f;
    case CovenantTreaty::War:
    {
        const int32_t treaty = treatyToward(t);
        // Chosen by this covenant's own treaty with the third, not by which side gives. Attacking
        // a friend is what costs: relation 70 against a war threshold of 30 is -40 with factors of
        // 1, and a bonus of 10 leaves -30.
        if (eliminated || t == covenantIndex || (treaty != CovenantTreaty::War && treaty != CovenantTreaty::Raid))
            return std::min(0.0f, ratePeace(third, 2) + agreementBonus(other));
        // Once at war or raiding, another's help is worth more the lower the relation to the enemy
        // is.
        if (relation < d->RelationForAgreementWar && !promised(this, CovenantTreaty::War, other->covenantIndex, t))
            return (d->RelationForAgreementWar - relation) * (player ? d->AgreementWarMultPlayer : d->AgreementWarMult);
        return 0.0f;
    }
    case CovenantTreaty::Raid:
    {
        // A covenant that is a raid partner already adds nothing by joining.
        if (isRaidPartner(other->covenantIndex))
            return 0.0f;
        // Held to the array's range, since the difficulty picks the starting relation from it.
        const int32_t level = std::clamp<int32_t>(difficulty, 0, CovenantDifficultyLevel::Count - 1);
        return d->RelationStartRaid[static_cast<size_t>(level)] - relation;
    }
    case CovenantTreaty::BreakTreaty:
    {
        if (giving)
            return std::min(0.0f, rateTreaty(treatyToward(t), third, 2) + agreementBonus(other));
        const float b = d->RelationForAgreementBreakTreaty;
        // At 100 the division below would be by zero, so a threshold that high switches this value
        // off.
        if (relation >= b || b >= 100.0f)
            return 0.0f;
        // The treaty to be broken is the other covenant's with the third, not this one's.
        const int32_t g = other->treatyToward(t);
        // The dislike is scaled to the room above the threshold: threshold 40 and relation 10 give
        // 30 / 60 = 0.5. A cancelled change of -20 is then worth 10 before the last multiplier.
        return -d->cancelledTreatyRelationChange(g) * ((b - relation) / (100.0f - b)) * d->agreementBreakTreatyMult(g, player);
    }
    case CovenantTreaty::BreakTradeRoute:
    {
        if (giving)
        {
            const CovenantRelation* record = t < MaxCovenants ? existingRelation(t) : nullptr;
            return std::min(0.0f, rateTradeRoute(record ? record->tradeRoute : 0, third, 2) + agreementBonus(other));
        }
        const float b = d->RelationForAgreementBreakTrade;
        if (relation >= b || b >= 100.0f)
            return 0.0f;
        const CovenantRelation* theirs = other->existingRelation(t);
        const int32_t s = theirs ? theirs->tradeRoute : static_cast<int32_t>(TradeRoute::None);
        // Only a size that can index the two arrays below is priced.
        if (s < 0 || s >= TradeRoute::Count)
            return 0.0f;
        return -d->RelationChangeCancelledTradeRoute[static_cast<size_t>(s)] * ((b - relation) / (100.0f - b)) *
               d->AgreementBreakTradeMult[static_cast<size_t>(s)];
    }
    default:
        return 0.0f;
    }
}

// ---- Currencies

float Covenant::diminishingValue(int64_t minBase, int64_t base, int64_t amount, float mult, float cap, float step)
{
    // The minimum keeps a poor covenant from valuing small amounts enormously; if even that is not
    // above 0 there is nothing to compare with.
    int64_t b = std::max(base, minBase);
    if (b <= 0)
        return 0.0f;
    double sum = 0.0;
    int64_t remaining = amount;
    // Each chunk is a share of a base that grows by the chunks before it, so later units count for
    // less. Base 1000, step 0.1, multiplier 50 and amount 250: 100 gives 5, 110 gives 5, and the
    // last 40 gives 50 x 40 / 1210 = 1.65, together 11.65 where a linear scale would give 12.5.
    while (remaining > 0)
    {
        // A chunk that truncates to 0 would never end the loop.
        int64_t chunk = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(step) * static_cast<double>(b)));
        double fraction = step;
        if (chunk > remaining)
        {
            // The last, partial chunk counts by its real share of the base instead of a full step.
            fraction = static_cast<double>(remaining) / static_cast<double>(b);
            chunk = remaining;
        }
        remaining -= chunk;
        sum += static_cast<double>(mult) * fraction;
        b += chunk;
    }
    // The cap applies to the whole sum, so beyond some amount further units add nothing.
    return std::min(static_cast<float>(sum), cap);
}

float Covenant::diminishingValue(int64_t minBase, int64_t base, int64_t amount, float mult, float cap) const
{
    // Without the game settings the step is a tenth of the base.
    return diminishingValue(minBase, base, amount, mult, cap, g_gameSettings ? g_gameSettings->genericValueChunkPercent : 0.1f);
}

float Covenant::rateInfluence(int64_t amount, bool giving) const
{
    const CovenantDefinition* d = getDefinition();
    if (!d)
        return 0.0f;
    const int64_t minBase = d->minComparisonInfluence(getLevel());
    // The base is this covenant's own influence in both directions. Giving has only the wide limit
    // of 10000, while receiving stops at the definition's maximum for one trade.
    if (giving)
        return -diminishingValue(minBase, getInfluence(), amount, d->RelationChangeMultMyInfluence, 10000.0f);
    return diminishingValue(minBase, getInfluence(), amount, d->RelationChangeMultTheirInfluence,
                            d->RelationChangeInfluenceMaxPerTrade);
}

float Covenant::rateCrystals(int64_t amount, bool giving) const
{
    const CovenantDefinition* d = getDefinition();
    if (!d)
        return 0.0f;
    // The base is the stock of money plus the worth of what stands in the house's guard places, so
    // a covenant with valuable guards is less impressed by the same crystals.
    int64_t base = stats.get(CovenantStat::Money);
    for (int32_t place = 0; place < GuardPlaces; ++place)
        base += Game::itemWorth(inventory->getItem(InventoryGroupIndex::House, place));
    if (giving)
        return -diminishingValue(d->MinComparisionCrystals, base, amount, d->RelationChangeMultMyCrystals, 10000.0f);
    return diminishingValue(d->MinComparisionCrystals, base, amount, d->RelationChangeMultTheirCrystals,
                            d->RelationChangeCrystalsMaxPerTrade);
}

std::pair<int32_t, int32_t> Covenant::goldComparisonBase() const
{
    const CovenantDefinition* d = getDefinition();
    if (!d)
        return {0, 0};
    // Rounded up to whole gold, then raised to the minimum: a multiplier of 0.5 on 5001 gives
    // 2501, and a minimum of 3000 makes it 3000.
    const int32_t start = static_cast<int32_t>(std::ceil(d->ComparisionStartGoldMult * static_cast<float>(d->startingMoney(getLevel()))));
    return {std::max(start, d->MinComparisionGold), d->MinComparisionGold};
}

int64_t Covenant::goldComparisonWealth(int64_t payingOut) const
{
    int64_t holdings = getMoneyShown();
    // The Items stat counts only while the covenant has a member or a leader.
    if (countMembers() > 0 || getLeader())
        holdings += stats.get(CovenantStat::Items);
    // Never below the comparison base, even if the payment takes more than is held: 9000 less 7000
    // with a base of 3000 is 3000.
    return std::max<int64_t>(holdings - payingOut, goldComparisonBase().first);
}

float Covenant::rateGold(int64_t amount, bool giving) const
{
    const CovenantDefinition* d = getDefinition();
    if (!d)
        return 0.0f;
    const int64_t scale = goldComparisonWealth();
    if (scale <= 0)
        return 0.0f;
    // Linear, unlike influence and crystals. With a multiplier of 100 and a wealth of 10000, 500
    // gold is worth 5; to a covenant twice as rich it is worth 2.5.
    const float value = d->RelationChangePersistentTradeMult * static_cast<float>(amount) / static_cast<float>(scale);
    return giving ? -value : value;
}

float Covenant::rateItem(const ItemBase* item, bool /*asTradeGood*/) const
{
    if (!item || !g_gameSettings)
        return 0.0f;
    // Limited to the 32-bit range that sellPercent is called with; the share may depend on the
    // worth itself.
    const int32_t worth = static_cast<int32_t>(std::min<int64_t>(Game::itemWorth(item), std::numeric_limits<int32_t>::max()));
    return static_cast<float>(worth) * g_gameSettings->sellPercent(worth);
}

float Covenant::rateTechnology(const DatabaseEntry* entry) const
{
    if (!entry || !wantsTechItem(entry) || !g_spawnSystem || !g_gameSettings || !g_game)
        return 0.0f;
    // A temporary item made only to read its selling value; this function owns it and must delete
    // it before returning.
    Item* item = g_spawnSystem->createItem(entry, entry->getInt("ItemLevel"), 0);
    if (!item)
        return 0.0f;
    // Set to full durability first, so the value is that of an undamaged piece.
    item->durability = item->maxDurability;
    const float worth = static_cast<float>(item->getSellValue());
    delete item;
    float d = 0.0f;
    // Adds one setting's worth for each other live covenant that does not want the item.
    for (const Covenant* c : g_game->getCovenants())
        if (c && c != this && !c->eliminated && !c->wantsTechItem(entry))
            d += g_gameSettings->technologyKnowledgeValueOtherCovenantKnowsMult;
    // Keeps the multiplier above 0 for either sign of the sum: 0.5 gives 1.5, while -0.5 gives 1 /
    // 1.5, about 0.67.
    return worth * g_gameSettings->techWorthMult * (d >= 0.0f ? d + 1.0f : 1.0f / (1.0f - d));
}

int32_t Covenant::moneyAvailable(const TradeOffer& offer) const
{
    // Gold that side 0 already has in the offer is spoken for; the remainder is not allowed to go
    // below 0.
    return static_cast<int32_t>(std::max<int64_t>(0, getMoneyShown() - sumOfSide(offer, TradeOfferKind::Gold, 0)));
}

// ---- Searches

int32_t Covenant::crystalsNeededFor(const TradeOffer& offer, const Covenant* payer, bool giving, float value,
                                    int32_t side) const
{
    if (!payer)
        return -1;
    // The payer's stock only limits the search. What each amount is worth is judged by this
    // covenant, which need not be the payer.
    const int64_t available = payer->stats.get(CovenantStat::Money) - sumOfSide(offer, TradeOfferKind::Crystals, side);
    // The absolute value lets one search serve both directions, as giving is rated negative.
    return searchAmount(available, value, true, [&](int64_t amount) { return std::fabs(rateCrystals(amount, giving)); });
}

int32_t Covenant::influenceNeededFor(const TradeOffer& offer, const Covenant* payer, bool giving, float value,
                                     int32_t side) const
{
    if (!payer)
        return -1;
    const int64_t available = payer->getInfluence() - sumOfSide(offer, TradeOfferKind::Influence, side);
    // The same search with the midpoint rounded down.
    return searchAmount(available, value, false, [&](int64_t amount) { return std::fabs(rateInfluence(amount, giving)); });
}

int32_t Covenant::goldNeededFor(const TradeOffer& offer, const Sentient* payerSentient, const Covenant* payer,
                               float value, int32_t side) const
{
    int64_t holdings = 0;
    // A person's own purse goes before the covenant's money when both are given.
    if (payerSentient)
        holdings = payerSentient->getStat(CharacterStat::Money);
    else if (payer)
        holdings = payer->getMoneyShown();
    else
        return -1;
    const int64_t available = holdings - sumOfSide(offer, TradeOfferKind::Gold, side);
    // Always rated as received, so the values rise with the amount as the search needs.
    return searchAmount(available, value, false, [&](int64_t amount) { return rateGold(amount, false); });
}

int32_t Covenant::findBalancingPayment(const TradeOffer& offer, const Covenant* /*other*/, float value) const
{
    if (value <= 0.0f)
        return 0;
    const int32_t gold = goldNeededFor(offer, nullptr, this, value, 1);
    // The failure -1 is passed on unchanged; adding 1 to it would look like a payment of 0, which
    // above means that nothing is owed.
    return gold < 0 ? -1 : gold + 1;
}

void Covenant::beginContactRound()
{
    // A flag and not a counter, so rounds do not nest: the first end closes them all.
    contactRound.open = true;
    // No real list has this address, so the first count of the round always starts the table anew.
    contactRound.list = nullptr;
}

void Covenant::endContactRound()
{
    contactRound.open = false;
    contactRound.list = nullptr;
    contactRound.knowers.clear();
}
