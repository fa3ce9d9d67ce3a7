// The computer covenant's relation changes: scaled by both sides' diplomacy and booked by cause,
// and its reactions to what happens between covenants: wars, raids, peace, broken treaties and
// routes, trades, kills, shared adventures, rumours and covert operations.
#include "server/covenants/ActorCovenant.h"

#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
// Why a relation changed (RelationCause).
constexpr int32_t CauseTrade = 1;
// Booked when someone makes a demand of a covenant this one has an agreement with.
constexpr int32_t CauseFriends = 2;
// Used in both directions: for killing members of a covenant this one is at war with, and for
// trading with such a covenant.
constexpr int32_t CauseEnemies = 3;
// Covers more than broken treaties and routes: war starts are booked here too, as are demands that
// leave a negative result for the side giving in.
constexpr int32_t CauseTreaties = 4;
// Shared by all the covert operations below: rumours, propaganda, espionage and sabotage.
constexpr int32_t CauseEspionage = 5;
// Booked against the player's covenant when a ship summoned to the beacon is lost, whoever
// destroyed it.
constexpr int32_t CauseHelperLoss = 6;
// Collects the rest: raids, lost members, quest monsters and shared adventures.
constexpr int32_t CauseGeneral = 9;
// Offer kinds (TradeOffer::offerKind) with reactions of their own.
constexpr int32_t OfferDemand = 1;
constexpr int32_t OfferGift = 2;
// The ShipMission of ships summoned to an allied player's beacon, and how near the beacon a kill
// counts as defending it.
constexpr int32_t ShipMissionBeaconFleet = 10;
constexpr float BeaconRange = 500.0f;
// The relation above which a covenant minds its friends being killed.
constexpr float FriendRelation = 55.0f;

bool chance(float p)
{
    // Without a random system every chance fails, so the optional statements and effects are
    // skipped.
    return g_randomSystem && g_randomSystem->chance(p, 0);
}

// A kill's relation change is shared among the victim covenant's members.
float perMember(const Covenant* victimCovenant, float amount)
{
    // A draw of 12 for a victim covenant with 4 members gives 3 per kill. The lower bound of 1
    // prevents a division by zero, and a missing covenant counts as one member.
    return amount / static_cast<float>(std::max(1, victimCovenant ? victimCovenant->countMembers() : 1));
}
}

// Scales a raw amount and applies it to the relation with the covenant at index. The flag positive
// only selects which multipliers are used; the sign of the change comes from amount itself, so
// callers have to pass a matching pair.
void ActorCovenant::changeRelationBy(int32_t index, float amount, bool positive, Entity* responsible, int32_t cause)
{
    Covenant* other = g_game ? g_game->getCovenant(index) : nullptr;
    // A player covenant this one doesn't know yet can't gain or lose relation with it, and a
    // covenant has no relation change toward itself.
    if (!other || other == this || (other->isPlayerCovenant() && !knowsCovenant(index)))
        return;
    const CovenantDefinition* definition = other->getDefinition();
    // The table belongs to the other covenant's definition but is indexed by this covenant's
    // difficulty. A missing definition or a difficulty out of range leaves the neutral 1, and the
    // range check also guards the array access.
    float sensitivity = 1.0f;
    if (definition && difficulty >= 0 && difficulty < CovenantDifficultyLevel::Count)
        sensitivity = positive ? definition->PositiveRelationMult[static_cast<size_t>(difficulty)]
                               : definition->NegativeRelationMult[static_cast<size_t>(difficulty)];
    const int32_t factor = positive ? CovenantMultiplier::DiplomacyPositive : CovenantMultiplier::DiplomacyNegative;
    // Both sides' diplomacy counts: an amount of 10 with factors 1.2 and 1.5 and a sensitivity of
    // 0.5 becomes 9.
    const float change = amount * getFactor(factor) * other->getFactor(factor) * sensitivity;
    changeRelation(other, change);
    // Comes after the relation change, so that the factors are updated with the new relation in
    // place.
    updateTradeAndDemandFactors(index);
    // The responsible entity hears the scaled change, not the amount the caller passed in.
    if (responsible)
        responsible->onRelationChangeCaused(this, change);
    // Totals by cause are kept only for relations with player covenants.
    if (other->isPlayerCovenant())
        addRelationCauseTotal(cause, change);
}

// ---- Wars, raids and peace

void ActorCovenant::onTreatyChanged(int32_t index)
{
    const CovenantDefinition* d = getDefinition();
    if (d && getTreaty(index) == CovenantTreaty::War)
        changeRelationBy(index, d->drawRelationChangeWarStart(), false, nullptr, CauseTreaties);
}

// The relation change goes through the diplomacy factors, unlike the one in onWarDeclared, and an
// offer still pending with the raider is expired.
void ActorCovenant::onRaided(int32_t raider)
{
    const CovenantDefinition* d = getDefinition();
    if (!d)
        return;
    changeRelationBy(raider, d->drawRelationChangeRaidStart(), false, nullptr, CauseGeneral);
    expirePendingOffer(raider, false);
}

// Caps the relation instead of lowering it by a fixed amount. With a maximum of 30 and a draw of
// -10, being declared war on gives a ceiling of 20: a relation of 45 drops by 25, while one of 15
// stays as it is. The covenant that declared the war itself uses the plain maximum.
void ActorCovenant::onWarDeclared(Covenant* other, bool byThisCovenant)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !other || other == this)
        return;
    const int32_t index = other->covenantIndex;
    float ceiling = d->AgreementWarMaxRelation;
    if (!byThisCovenant)
        ceiling += d->drawRelationChangeWarStart();
    // Straight to the ceiling: no diplomacy factors, no cause.
    if (getRelation(index) > ceiling)
        changeRelation(other, ceiling - getRelation(index));
    expirePendingOffer(index, false);
    // A shared adventure can't go on with a covenant that is now an enemy.
    if (adventurePartner == index)
        stopAdventuringWith(other);
}

void ActorCovenant::onRaidEnded(Covenant* other, int32_t oldTreaty)
{
    Covenant::onRaidEnded(other, oldTreaty);
    const CovenantDefinition* d = getDefinition();
    if (!other || !d)
        return;
    const int32_t index = other->covenantIndex;
    // Only when this covenant was the raider and the other was its current target does the game
    // have to end the raid as well.
    if (raidTarget == index && g_game)
        g_game->endRaid(covenantIndex, index);
    // Treaties without a threshold of their own leave the relation alone.
    float threshold = 0.0f;
    if (!pactThreshold(*d, oldTreaty, threshold))
        return;
    // Pushes the relation to one point below what the old treaty needs. With a threshold of 60, a
    // relation of 75 changes by -16 to 59, while one of 59 or less is kept. The diplomacy factors
    // are bypassed, so the result is exact.
    if (getRelation(index) > threshold - 1.0f)
        changeRelation(other, threshold - 1.0f - getRelation(index));
}

// ---- Broken treaties and routes

void ActorCovenant::onTreatyBroken(int32_t breaker, int32_t victim, int32_t treaty, Entity* responsible)
{
    const CovenantDefinition* d = getDefinition();
    Covenant* culprit = g_game ? g_game->getCovenant(breaker) : nullptr;
    if (!d || !culprit || breaker == covenantIndex)
        return;
    const float amount = d->cancelledTreatyRelationChange(treaty);
    // A bystander resents the breaker too, but by a share: an amount of -20 with a multiplier of
    // 0.25 gives -5. It names no responsible entity, prints nothing and leaves the natural hate
    // alone.
    if (victim != covenantIndex)
    {
        changeRelationBy(breaker, amount * d->CancelledTreatyMultiplierNotMe, false, nullptr, CauseTreaties);
        return;
    }
    changeRelationBy(breaker, amount, false, responsible, CauseTreaties);
    // The text gets the amount before changeRelationBy scales it, so it can differ from the change
    // really made. The other printRelationChange calls here work the same way.
    culprit->printRelationChange(this, amount, "$$RelationChangeBrokeTreaty$$");
    // Multiplied, not added, so repeated breaches compound: with a factor of 1.5, a hate of 2
    // becomes 3 and then 4.5, while a hate of 0 stays 0.
    if (CovenantOpinion* opinion = opinionOf(breaker))
        opinion->naturalHate *= d->NaturalHateMultCancelledTreaty;
}

// Handles a cancelled trade route, whether this covenant was the victim or a bystander. The victim
// takes the full amount, the others a share of it.
void ActorCovenant::onThirdPartyTreaty(int32_t breaker, int32_t victim, int32_t route)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || breaker == covenantIndex)
        return;
    float amount = d->cancelledTradeRouteRelationChange(route);
    if (victim != covenantIndex)
        amount *= d->CancelledTradeRouteMultiplierNotMe;
    changeRelationBy(breaker, amount, false, nullptr, CauseTreaties);
}

// ---- Trades

void ActorCovenant::onTradeDone(const TradeOffer& offer, int32_t side, Covenant* other, Player* player)
{
    // Only side 0 counts the offer, so one trade isn't counted twice when both sides are told.
    // This runs before the checks below, so gifts are counted as well.
    if (side == 0 && offer.offerKind >= 0 && offer.offerKind < static_cast<int32_t>(activity.offersCarriedOut.size()))
        ++activity.offersCarriedOut[static_cast<size_t>(offer.offerKind)];
    const CovenantDefinition* d = getDefinition();
    // The giver of a gift doesn't like the receiver any better for it.
    if (!d || !other || (offer.offerKind == OfferGift && side == 0))
        return;
    float gain = 0.0f;
    float cost = 0.0f;
    // Fills in what this covenant gains and gives up. The same rating is then made from the other
    // side, as both views enter the result.
    rateOffer(offer, other, side, side, gain, cost);
    // The other's view, seen from its side of the offer.
    const int32_t otherView = side == 0 ? 1 : side == 1 ? 0 : 2;
    float theirGain = 0.0f;
    float theirCost = 0.0f;
    rateOffer(offer, other, otherView, otherView, theirGain, theirCost);

    const float equal = d->RelationChangeEqualTrade;
    const float theirs = theirGain - theirCost;
    // The other's surplus counts only when it is positive. With an equal-trade value of 2, a
    // surplus of 6 gives 8 and a loss of 3 gives just 2.
    const float e = theirs > 0.0f ? theirs + equal : equal;
    const CovenantOpinion* opinion = opinionOf(other->covenantIndex);
    // The trade factor weighs how much the other's benefit matters here; without an opinion it
    // counts for nothing. With a factor of 0.5, e at 8, a gain of 5 and a cost of 4, net is 5.
    const float net = (opinion ? opinion->tradeFactor : 0.0f) * e + gain - cost;

    float amount = 0.0f;
    bool positive = true;
    int32_t cause = CauseTrade;
    if (offer.offerKind == OfferDemand && side == 1)
    {
        // It gave in to the other's demand.
        amount = d->drawRelationChangeDemand() + net;
        // A good enough exchange can outweigh the demand: a draw of -8 with a net of 5 gives -3,
        // booked under treaties with the negative multipliers, while a net of 12 gives 4 and stays
        // a positive trade.
        if (amount < 0.0f)
        {
            positive = false;
            cause = CauseTreaties;
        }
    }
    else
    {
        // A poor trade doesn't go below the equal-trade value: with that value at 2, a net of 5
        // gives 7 and a net of -3 gives 2.
        amount = net > 0.0f ? net + equal : equal;
        // Side 0 made the demand and had it accepted, so its amount is scaled separately.
        if (offer.offerKind == OfferDemand && side == 0)
            amount *= d->RelationChangeDemandAcceptedMult;
    }
    changeRelationBy(other->covenantIndex, amount, positive, player, cause);
    other->printRelationChange(this, amount, "$$RelationChangeTrade$$");
}

// The untyped pointer must point to a TradeOffer, since it is cast without a check. Here first and
// second are the covenant indices of the two traders.
void ActorCovenant::onTradeWithEnemy(const void* trade, int32_t first, int32_t second, int32_t /*amount*/)
{
    const CovenantDefinition* d = getDefinition();
    const auto* offer = static_cast<const TradeOffer*>(trade);
    if (!d || !offer || !g_game)
        return;
    if (offer->offerKind == OfferDemand)
    {
        // Only first, the one demanding, is blamed. The range check has to come before
        // hasAgreement, and a demand skips the enemy checks below whether or not a friend was
        // involved.
        if (second >= 0 && second < getRelationCount() && hasAgreement(second))
            changeRelationBy(first, d->drawRelationChangeDemandOfFriend(), false, nullptr, CauseFriends);
        return;
    }
    // Trading with an enemy of this covenant helps that enemy.
    auto resent = [&](int32_t trader, int32_t enemy) {
        // The relation change happens each time; the chance below only decides whether a complaint
        // is sent with it.
        changeRelationBy(trader, d->drawRelationChangeTradeWithEnemy(), false, nullptr, CauseEnemies);
        if (chance(d->ComplainStatementChance))
            sendDiplomacyText(g_game->getCovenant(trader), "DiplomacyTextTradeWithEnemy", g_game->getCovenant(enemy),
                              nullptr);
    };
    // Both traders are checked separately, so when this covenant is at war with both, each is
    // resented for helping the other.
    if (atWarWith(*this, first))
        resent(second, first);
    if (atWarWith(*this, second))
        resent(first, second);
}

// ---- Kills

void ActorCovenant::onEntityKilled(Entity* victim, Entity* killer)
{
    Covenant::onEntityKilled(victim, killer);
    const CovenantDefinition* d = getDefinition();
    if (!d || !victim || !g_game)
        return;
    Covenant* victimCovenant = victim->getCovenant();
    Covenant* killerCovenant = killer ? killer->getCovenant() : nullptr;
    if (!victimCovenant && !killerCovenant)
        return;
    const bool planet = victim->isPlanet();
    const Entity* beacon = allyBeacon.getAs<Entity>();
    const bool nearBeacon = beacon && WorldPosition::isWithinSquare(beacon->position, victim->position, BeaconRange);
    // Drawn only in the branches that need it, with planets using their own range.
    auto killDraw = [&] { return planet ? d->drawRelationChangeKilledPlanet() : d->drawRelationChangeKilledEnemy(); };
    Covenant* player = g_game->getFirstPlayerCovenant();

    // The order of the cases matters, as each one returns. A kill by a member of this covenant
    // ends here, even when the victim was one of its own.
    if (killerCovenant == this)
    {
        exploreAround(killer->position);
        if (planet)
            notePlanet(victim, true);
        if (victimCovenant && chance(d->ReverseEngineeringChance))
            reverseEngineer();
        const auto* ship = dynamic_cast<const Actor*>(killer);
        // The player's covenant gains for kills its summoned ships make near the beacon: a draw of
        // 12 shared by 4 members with a multiplier of 2 gives 6.
        if (nearBeacon && ship && ship->shipMission == ShipMissionBeaconFleet && player)
            changeRelationBy(player->covenantIndex,
                             d->RelationMultRaceKillNearBeacon * perMember(victimCovenant, killDraw()), true, nullptr,
                             CauseEnemies);
        return;
    }
    // Someone else killed a member of a covenant this one is at war with, which earns the killer's
    // covenant relation. Only a player covenant gets the beacon multiplier, and only near the
    // beacon.
    if (victimCovenant && killerCovenant && atWarWith(*this, victimCovenant->covenantIndex))
    {
        float amount = perMember(victimCovenant, killDraw());
        if (killerCovenant->isPlayerCovenant() && nearBeacon)
            amount *= d->RelationMultRaceKillNearBeacon;
        if (amount > 0.0f)
        {
            changeRelationBy(killerCovenant->covenantIndex, amount, true, killer, CauseEnemies);
            killerCovenant->printRelationChange(this, amount, "$$RelationChangeEnemyKill$$");
            if (chance(d->PraiseStatementChance))
                sendDiplomacyText(killerCovenant, "DiplomacyTextKillingEnemy", victimCovenant, nullptr);
        }
        return;
    }
    if (Covenant* partner = adventurePartner >= 0 ? g_game->getCovenant(adventurePartner) : nullptr)
    {
        // Returning here means the handling of own losses further down doesn't run for the
        // leader's death during a shared adventure.
        if (victim == getLeader())
        {
            changeRelationBy(adventurePartner, d->RelationChangeSharedAdventureDeath, false, nullptr, CauseGeneral);
            partner->printRelationChange(this, d->RelationChangeSharedAdventureDeath,
                                         "$$RelationChangeSharedAdventureDeath$$");
            return;
        }
        if (victim == partner->getLeader())
        {
            changeRelationBy(adventurePartner, d->RelationChangeSharedAdventurePartnerDeath, true, nullptr,
                             CauseGeneral);
            partner->printRelationChange(this, d->RelationChangeSharedAdventurePartnerDeath,
                                         "$$RelationChangeSharedAdventurePartnerDeath$$");
            return;
        }
    }
    // Victims without a covenant leave here too, so everything below deals with members of this
    // covenant.
    if (victimCovenant != this)
    {
        // A friend's death brings at most a complaint, with no relation change. The relation must
        // be above 55, so exactly 55 is not enough.
        if (victimCovenant && killerCovenant && killerCovenant != victimCovenant &&
            getRelation(victimCovenant->covenantIndex) > FriendRelation && chance(d->ComplainStatementChance))
            sendDiplomacyText(killerCovenant, "DiplomacyTextKillingFriend", victimCovenant, nullptr);
        return;
    }

    // One of its own was lost.
    exploreAround(victim->position);
    auto* lost = dynamic_cast<Actor*>(victim);
    if (planet)
        notePlanet(victim, true);
    else if (lost)
        onShipLost(lost);
    const float amount = planet ? d->drawRelationChangeKilledOurPlanet() : d->drawRelationChangeKilledOurMember();
    // The full draw applies, not shared among members as for enemy kills. Only player covenants
    // lose relation for it, but any other killer's covenant can still receive the complaint.
    if (killerCovenant && killerCovenant != this)
    {
        if (killerCovenant->isPlayerCovenant())
            changeRelationBy(killerCovenant->covenantIndex, amount, false, killer, CauseGeneral);
        if (chance(d->ComplainStatementChance))
            sendDiplomacyText(killerCovenant, "DiplomacyTextKillingUs", this, nullptr);
    }
    // Comes on top of any change for the killer, and applies even when the killer has no covenant.
    if (lost && lost->shipMission == ShipMissionBeaconFleet && player)
        changeRelationBy(player->covenantIndex, d->drawRelationChangeBeaconOurDeath(), false, nullptr, CauseHelperLoss);
}

void ActorCovenant::onQuestEntityKilled(Entity* victim, Entity* killer)
{
    const CovenantDefinition* d = getDefinition();
    Covenant* thanked = killer ? killer->getCovenant() : nullptr;
    if (!d || !victim || !thanked || thanked == this || !g_gameSettings)
        return;
    // A destroyed planet only clears it as a target, and only if its owner is known to this
    // covenant. No thanks are given for it.
    if (victim->isPlanet())
    {
        const Covenant* owner = victim->getCovenant();
        if (owner && knowsCovenant(owner->covenantIndex))
            forgetPlanetTarget(victim);
        return;
    }
    const auto* monster = dynamic_cast<const Sentient*>(victim);
    // The zone is compared first, because a distance only means something within the same zone. A
    // monster at exactly the maximum distance no longer counts as threatening.
    if (!monster || victim->position.zone != lifestonePosition.zone ||
        positionDistance(victim->position, lifestonePosition) >= g_gameSettings->maxDistanceThreateningMonster)
        return;
    // Stronger monsters earn more thanks: a draw of 0.01 and an XP value of 300 give 3. A result
    // of 0 skips both the change and the text.
    const float amount = d->drawRelationChangeKilledThreateningQuestMonster() * monster->getXpValue();
    if (amount == 0.0f)
        return;
    changeRelationBy(thanked->covenantIndex, amount, true, nullptr, CauseGeneral);
    thanked->printRelationChange(this, amount, "$$RelationChangeNearbyQuestEntity$$");
}

// ---- Shared adventures

void ActorCovenant::recordAdventureXp(Sentient* member, int32_t xp)
{
    const CovenantDefinition* d = getDefinition();
    Covenant* partner = adventurePartner >= 0 && g_game ? g_game->getCovenant(adventurePartner) : nullptr;
    CovenantOpinion* opinion = opinionOf(adventurePartner);
    // Only XP earned by this covenant's leader counts toward the shared adventure.
    if (!d || !partner || !opinion || !member || member != getLeader())
        return;
    opinion->sharedAdventureXp += xp;
    // A threshold of 0 or less turns the reward off, though the XP is still added up.
    if (d->SharedAdventureXp <= 0 || opinion->sharedAdventureXp < d->SharedAdventureXp)
        return;
    // The surplus is carried over: with a threshold of 1000, 950 plus 120 leaves 70. One call
    // gives at most one reward, so a larger surplus waits for the next call.
    opinion->sharedAdventureXp -= d->SharedAdventureXp;
    changeRelationBy(adventurePartner, d->RelationChangeSharedAdventureXp, true, nullptr, CauseGeneral);
    partner->printRelationChange(this, d->RelationChangeSharedAdventureXp, "$$RelationChangeSharedAdventureXP$$");
    // By index: a covenant may leave the list while it hears.
    for (int32_t index = 0; index < g_game->getCovenantCount(); ++index)
        if (Covenant* covenant = g_game->getCovenant(index))
            covenant->onSharedAdventureSuccess(partner, this);
}

// Heard by every covenant after a reward, but the two partners themselves ignore it.
void ActorCovenant::onSharedAdventureSuccess(Covenant* first, Covenant* second)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !first || !second || first == this || second == this)
        return;
    const float least = d->SharedAdventureJealousMinRelation;
    auto jealous = [&](Covenant* liked, Covenant* resented) {
        const float relation = getRelation(liked->covenantIndex);
        // Jealousy needs a relation below the minimum. Testing for a minimum of 0 or less first
        // also keeps the division below from dividing by zero.
        if (least <= 0.0f || relation >= least)
            return;
        // The lower the relation to one partner, the more is held against the other. With a
        // minimum of 40, a relation of 10 gives three quarters of the full amount, so -8 becomes
        // -6.
        const float amount = (1.0f - relation / least) * d->RelationChangeSharedAdventureJealous;
        changeRelationBy(resented->covenantIndex, amount, false, nullptr, CauseGeneral);
        resented->printRelationChange(this, amount, "$$RelationChangeSharedAdventureSuccess$$");
    };
    // This call may change the relation to second, which the next call then reads, so swapping the
    // two can give different results.
    jealous(first, second);
    jealous(second, first);
}

// ---- Covert operations caught

void ActorCovenant::resentCovertOperation(Covenant* culprit, float (CovenantDefinition::*draw)() const, bool positive,
                                          const char* text)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !culprit)
        return;
    // The member pointer selects the draw for the operation. It is drawn once and kept, so that
    // the relation and the text use the same number.
    const float amount = (d->*draw)();
    changeRelationBy(culprit->covenantIndex, amount, positive, nullptr, CauseEspionage);
    culprit->printRelationChange(this, amount, text);
}

void ActorCovenant::onRumor(Covenant* culprit, bool positive)
{
    resentCovertOperation(culprit,
                          positive ? &CovenantDefinition::drawRelationChangeStartedPositiveRumor
                                   : &CovenantDefinition::drawRelationChangeStartedNegativeRumor,
                          positive, "$$RelationChangeStartedRumor$$");
}

void ActorCovenant::onPropaganda(Covenant* culprit)
{
    resentCovertOperation(culprit, &CovenantDefinition::drawRelationChangeStartedPropaganda, false,
                          "$$RelationChangeStartedPropaganda$$");
}

void ActorCovenant::onEspionage(Covenant* culprit)
{
    resentCovertOperation(culprit, &CovenantDefinition::drawRelationChangeStartedEspionage, false,
                          "$$RelationChangeEspionage$$");
}

void ActorCovenant::onSabotage(Covenant* culprit)
{
    resentCovertOperation(culprit, &CovenantDefinition::drawRelationChangeStartedSabotage, false,
                          "$$RelationChangeSabotage$$");
}

// ---- Grievances

void ActorCovenant::onMemberAttacked(Entity* member, Entity* attacker, int32_t amount, bool overTime)
{
    // Damage is added up as grievance against the attacker's covenant. Attackers without a
    // covenant, or with one this covenant holds no opinion of, add to the shared monster grievance
    // instead.
    if (member && member->covenantIndex == covenantIndex)
    {
        const Covenant* culprit = attacker ? attacker->getCovenant() : nullptr;
        CovenantOpinion* opinion = culprit ? opinionOf(culprit->covenantIndex) : nullptr;
        (opinion ? opinion->grievance : monsterGrievance) += static_cast<float>(amount);
    }
    Covenant::onMemberAttacked(member, attacker, amount, overTime);
}

namespace
{
// Grievance toward a covenant, weighted up while that covenant raids the one holding it.
float weightedGrievance(const ActorCovenant& holder, const Covenant& other)
{
    float grievance = holder.getGrievance(&other);
    const CovenantDefinition* d = other.getDefinition();
    // The bonus comes from the raider's definition, not the holder's: a grievance of 100 with a
    // bonus of 1.5 counts as 150 while the raid lasts.
    if (other.raidTarget == holder.covenantIndex && d)
        grievance *= d->DestroyBonusIfRaiding;
    return grievance;
}
}

void ActorCovenant::makeMainEnemy(int32_t index)
{
    CovenantOpinion* opinion = opinionOf(index);
    if (!opinion || !g_game)
        return;
    float largest = 0.0f;
    for (const Covenant* other : g_game->getCovenants())
        if (other && !other->eliminated)
            largest = std::max(largest, weightedGrievance(*this, *other));
    // Lifts the grievance above the largest weighted one: 200 becomes 221. The added 1 keeps it
    // above zero when no grievance exists yet. The stored value is replaced, not added to.
    opinion->grievance = 1.1f * largest + 1.0f;
}

Covenant* ActorCovenant::getMainEnemy() const
{
    if (!g_game)
        return nullptr;
    Covenant* best = nullptr;
    float bestGrievance = 0.0f;
    for (Covenant* other : g_game->getCovenants())
    {
        if (!other || other == this || other->eliminated)
            continue;
        const float grievance = weightedGrievance(*this, *other);
        // The first candidate is taken even with no grievance, and on a tie the earlier covenant
        // in the list stays.
        if (!best || grievance > bestGrievance)
        {
            best = other;
            bestGrievance = grievance;
        }
    }
    // Covenants must outweigh the monsters: with a monster grievance of 80, a best of 80 still
    // gives no main enemy. With no grievances at all the result is null too, so callers have to
    // check for it.
    return best && bestGrievance > monsterGrievance ? best : nullptr;
}
