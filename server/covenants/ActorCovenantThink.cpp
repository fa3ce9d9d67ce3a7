// A computer covenant's turn: its timers, and every few seconds of game time the strategy think —
// relations drift, fear, trade and demand factors follow, grievances fade, and each covenant it
// knows goes once through the cascade of dropped treaties, cancelled routes, ended ceasefires and
// declared wars.
#include "server/covenants/ActorCovenant.h"

#include "definitions/CovenantDefinition.h"
#include "definitions/CovenantTrait.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"

#include <algorithm>
#include <cmath>

namespace
{
// Why a relation changed (RelationCause): its own mood, third covenants, and the rest.
constexpr int32_t CauseMood = 0;
constexpr int32_t ThinkCauseFriends = 2;
constexpr int32_t ThinkCauseEnemies = 3;
constexpr int32_t ThinkCauseStrength = 9;

float lifestoneFraction(const Covenant& covenant)
{
    return covenant.getLifestoneFraction();
}
}

// Writes threshold for the three pacts and returns true; for any other treaty it returns false and
// leaves the caller's variable as it was. wantsToDropTreaty depends on that answer to leave wars,
// peace and ceasefires alone.
bool ActorCovenant::pactThreshold(const CovenantDefinition& definition, int32_t treaty, float& threshold)
{
    if (treaty == CovenantTreaty::NonAggressionPact)
        threshold = definition.RelationForNonAggresionPact;
    else if (treaty == CovenantTreaty::MutualProtectionPact)
        threshold = definition.RelationForMutualProtectionPact;
    else if (treaty == CovenantTreaty::Alliance)
        threshold = definition.RelationForAlliance;
    else
        return false;
    return true;
}

// Reads the given covenant's own record, so the two sides of a pair are asked separately. The
// range tests stand before getTreaty because the chain stops at the first false one and the treaty
// is then not read. An eliminated covenant is at war with nobody.
bool ActorCovenant::atWarWith(Covenant& covenant, int32_t index)
{
    return !covenant.eliminated && index != covenant.covenantIndex && index >= 0 &&
           index < covenant.getRelationCount() && isWarTreaty(covenant.getTreaty(index));
}

// Traits stack by multiplication on the relic factor that Covenant::getFactor returns. With a
// relic factor of 1.2 and two traits of 1.5 and 0.5 the result is 1.2 * 1.5 * 0.5 = 0.9.
float ActorCovenant::getFactor(int32_t multiplier) const
{
    float factor = Covenant::getFactor(multiplier);
    for (const CovenantTrait* trait : traits)
        if (trait)
            factor *= trait->getMultiplier(multiplier);
    return factor;
}

// War starts once the relation falls below this value, so fear holds war back. A base threshold of
// 30, a StartWar factor of 1.5 and a fear of 10 give 35. The fear is the one updateFear last
// stored; an index outside the opinions counts as no fear.
float ActorCovenant::getWarThreshold(int32_t index) const
{
    const CovenantOpinion* opinion = index >= 0 && index < MaxCovenants ? &opinions[static_cast<size_t>(index)] : nullptr;
    return Covenant::getWarThreshold(index) * getFactor(CovenantMultiplier::StartWar) - (opinion ? opinion->fear : 0.0f);
}

// What cancelling this treaty does to relations, scaled by the Honor factor. wantsToDropTreaty
// adds it to the pact's threshold, so a negative value lets a pact outlive a somewhat worse
// relation.
float ActorCovenant::getDefinitionValue(int32_t treaty) const
{
    const CovenantDefinition* definition = getDefinition();
    return definition ? getFactor(CovenantMultiplier::Honor) * definition->cancelledTreatyRelationChange(treaty) : 0.0f;
}

// The base update runs even before the game has started, while the strategy below it waits for
// gameStarted. An eliminated covenant does nothing here but end a raid it was still leading.
void ActorCovenant::update(float dt)
{
    if (eliminated)
    {
        if (raidTarget >= 0)
            endRaid();
        return;
    }
    Covenant::update(dt);
    if (!g_game || !g_game->gameStarted)
        return;
    updateRandomTimers(timers, dt);
    militaryStationCached = false;
    if (raidTarget >= 0)
    {
        // A leader that came back from the dead rejoins the raid.
        const Sentient* leader = getLeader();
        if (leader && !isRaidEnemy(leader))
            startRaidAgainst(raidTarget);
        // The target is tested again, not assumed, because startRaidAgainst may have run in
        // between.
        if (raidTarget >= 0 && wantsToStopRaid())
            endRaid();
    }
    countDownOffers(dt);
    runAdventures(dt);
    think();
    // A quest that is set but no longer open still reaches tryRecruit, with null in place of its
    // entity.
    if (adventureQuest.questType != 0 && adventureQuest.definition)
        tryRecruit(adventureQuest.isOpen() ? adventureQuest.getPrimaryEntity() : nullptr, true, true);
    changeGuards();
    updateResearch(dt);
    countDownStatements(dt);
    updateBeacon(dt);
    expireSideTreaties();
}

// Sets other even when the answer is false, so callers may use it only after true. The index is
// compared with this covenant's relation count before getTreaty is asked, and a relation still
// marked Unknown is left out of the think.
bool ActorCovenant::isThinkable(int32_t index, Covenant*& other)
{
    other = g_game ? g_game->getCovenant(index) : nullptr;
    return other && other != this && !other->eliminated && index < getRelationCount() &&
           getTreaty(index) != CovenantTreaty::Unknown;
}

// Above zero means war is wanted. With a threshold of 30, a relation of 20 and neutral factors the
// result is 10; a DiplomacyNegative of 2 on one side makes it 5. Positive factors change the size
// but not the sign, and think tests just the sign.
float ActorCovenant::relationDesireForWar(Covenant& other)
{
    const float relation = other.covenantIndex < getRelationCount() ? getRelation(other.covenantIndex) : 0.0f;
    return (getWarThreshold(other.covenantIndex) - relation) /
           (getFactor(CovenantMultiplier::DiplomacyNegative) * other.getFactor(CovenantMultiplier::DiplomacyNegative)) *
           getFactor(CovenantMultiplier::DiplomacyPositive) * other.getFactor(CovenantMultiplier::DiplomacyPositive);
}

// Relations drift for the whole table first, so that the decisions taken per covenant afterwards
// see this think's values and not those of the last one.
void ActorCovenant::think()
{
    // The first call merely starts the timer, and the test below then decides whether any time is
    // left to wait. A timer that stays inactive keeps the think from running.
    if (!thinkTimer.active)
        thinkTimer.start();
    if (!thinkTimer.active || thinkTimer.remaining > 0.0f)
        return;
    thinkTimer.start();
    driftRelations();

    const int32_t count = g_game->getCovenantCount();
    for (int32_t index = 0; index < count; ++index)
    {
        Covenant* other = nullptr;
        if (!isThinkable(index, other))
            continue;
        // Fear has to come first: the trade and demand factors and getWarThreshold read the value
        // stored here.
        updateFear(other);
        updateTradeAndDemandFactors(index);
        decayGrievance(other);
        // The treaty is read again further down, so a pact dropped to peace here can turn into war
        // in the same pass if the relation is low enough.
        if (wantsToDropTreaty(*other))
            g_game->setCovenantRelation(covenantIndex, index, CovenantTreaty::Peace, false, nullptr);
        if (wantsToCancelTradeRoute(*other))
            g_game->setTradeRoute(this, other, TradeRoute::None, false);

        const int32_t treaty = getTreaty(index);
        if (treaty == CovenantTreaty::Ceasefire)
        {
            // A running ceasefire skips offers, spying and raids too, not just the war test. One
            // begun at second 100 with a ceasefireTime of 300 ends at 400: at 350 the loop moves
            // on, at 410 war is declared. Without settings the length is 0.
            const TimeSpan ends = getTreatyStart(index).addSeconds(g_gameSettings ? g_gameSettings->ceasefireTime : 0.0f);
            if (TimeSpan::isGreater(ends, g_game->clock))
                continue;
            g_game->setCovenantRelation(covenantIndex, index, CovenantTreaty::War, false, nullptr);
        }
        // Asks for the treaty anew, since the ceasefire branch may just have set war and a second
        // declaration must not follow.
        if (!isWarTreaty(getTreaty(index)) && relationDesireForWar(*other) > 0.0f)
        {
            // The pending offer lapses with the peace.
            expirePendingOffer(index, false);
            g_game->setCovenantRelation(covenantIndex, index, CovenantTreaty::War, false, nullptr);
            if (adventurePartner == index)
                stopAdventuringWith(other);
        }
        if (wantsToMakeOffer(other))
        {
            // A player covenant gets a random player as the one addressed; for a computer covenant
            // the argument is null.
            const int32_t kind = chooseOfferKind(other);
            makeOffer(kind, other, other->isPlayerCovenant() ? g_game->getRandomPlayer() : nullptr);
        }
        // The break limits this to one operation against a covenant per think. The lowest-numbered
        // one that is wanted wins.
        for (int32_t operation = 0; operation < SpyOperationCount; ++operation)
            if (wantsSpyOperation(operation, other))
            {
                startSpyOperation(operation, other);
                break;
            }
        if (wantsToRaid(index, false, 0.0f))
            startRaidAgainst(index);
    }

    // The loop above hands decayGrievance real covenants, so the grievance against monsters is
    // faded here by the same amount, once per think and not once per covenant.
    const CovenantDefinition* definition = getDefinition();
    if (definition)
        monsterGrievance =
            std::max(0.0f, monsterGrievance - definition->DamageForgetPerSec * definition->TimeBetweenRandomRelationChanges);
    createCovenantQuests();
    updateCorruption();
}

// In changeRelationBy the boolean argument says whether the relation rises or falls, so the value
// drawn and its boolean have to be chosen together.
void ActorCovenant::driftRelations()
{
    const CovenantDefinition* definition = getDefinition();
    const GameSettings* settings = g_gameSettings;
    if (!definition || !g_game)
        return;
    const int32_t count = g_game->getCovenantCount();
    bool atWarWithAnyone = false;
    for (int32_t index = 0; index < count; ++index)
        atWarWithAnyone = atWarWithAnyone || atWarWith(*this, index);
    // Gathered once before the loop, because collectPlanets walks the whole entity table.
    std::vector<Actor*> ownPlanets;
    collectPlanets(ownPlanets);

    for (int32_t i = 0; i < count; ++i)
    {
        Covenant* other = nullptr;
        if (!isThinkable(i, other))
            continue;
        const bool fullOther = !other->isPlayerCovenant() || !settings || settings->playerCovenantAFullCovenant;
        // While it fights somebody else, dealings with a bystander it likes less than 45 stand
        // still. At war with covenant 2 and with a relation of 40 to covenant 3, most of the drift
        // towards 3 is skipped; at 45 it goes on. The covenant it is fighting is not counted as
        // busy.
        const bool busy = atWarWithAnyone && !atWarWith(*this, i) && getRelation(i) < 45.0f && fullOther;
        if (!busy)
            changeRelationBy(i, -opinions[static_cast<size_t>(i)].naturalHate, false, nullptr, CauseMood);
        // Whoever findLeadingCovenant names loses favour even when the rest of the drift is
        // skipped.
        if (findLeadingCovenant(false) == other)
            changeRelationBy(i, definition->drawRelationChangeDesiredWar(), false, nullptr, ThinkCauseStrength);
        if (!busy)
        {
            // The three pacts pull the relation up; whatever else stands between the two, war and
            // ceasefire included, falls to the default and pulls it down.
            switch (getTreaty(i))
            {
            case CovenantTreaty::NonAggressionPact:
                changeRelationBy(i, definition->drawRelationChangeNonAggression(), true, nullptr, CauseMood);
                break;
            case CovenantTreaty::MutualProtectionPact:
                changeRelationBy(i, definition->drawRelationChangeMutualProtection(), true, nullptr, CauseMood);
                break;
            case CovenantTreaty::Alliance:
                changeRelationBy(i, definition->drawRelationChangeAlliance(), true, nullptr, CauseMood);
                break;
            default:
                changeRelationBy(i, definition->drawRelationChangeNormal(), false, nullptr, CauseMood);
                break;
            }
        }
        // A war that has outlasted MaxWarTime mends the relation a little per think, but no
        // further once it has reached MaxWarRelation.
        if (isWarTreaty(getTreaty(i)) &&
            getTreatyStart(i).difference(g_game->clock).totalSeconds() > definition->MaxWarTime.totalSeconds() &&
            getRelation(i) < definition->MaxWarRelation)
            changeRelationBy(i, definition->drawRelationChangeLongWar(), true, nullptr, ThinkCauseStrength);
        if (!busy)
        {
            // A player's side counts as a full covenant unless the players share one.
            const bool full = !other->isPlayerCovenant() || !settings || !settings->playersShareCovenant;
            if (lifestoneFraction(*other) < definition->MaxWeakLifeStone)
                changeRelationBy(i, definition->drawRelationChangeWeakLifeStone(), false, nullptr, ThinkCauseStrength);
            // With 1000 people of its own and a MaxWeakPeople of 0.5 the limit is 500: a covenant
            // of 400 is despised as weak, one of 600 is not.
            if (full && static_cast<float>(stats.get(CovenantStat::People)) * definition->MaxWeakPeople >
                            static_cast<float>(other->stats.get(CovenantStat::People)))
                changeRelationBy(i, definition->drawRelationChangeWeakPeople(), false, nullptr, ThinkCauseStrength);
            if (full && other->getLevel() != getLevel())
                changeRelationBy(i, definition->drawRelationChangeDifferentLevels(), false, nullptr, ThinkCauseStrength);
            // One pair of planets in the same zone is enough, and further shared zones add
            // nothing, as the change is made once.
            std::vector<Actor*> theirPlanets;
            other->collectPlanets(theirPlanets);
            const bool shared = std::any_of(ownPlanets.begin(), ownPlanets.end(), [&](const Actor* mine) {
                return std::any_of(theirPlanets.begin(), theirPlanets.end(),
                                   [&](const Actor* theirs) { return theirs->position.zone == mine->position.zone; });
            });
            if (shared)
                changeRelationBy(i, definition->drawRelationChangeShareTerritory(), false, nullptr, ThinkCauseStrength);
        }

        // What the other does with third covenants.
        for (int32_t j = 0; j < count; ++j)
        {
            if (j == covenantIndex || j == i)
                continue;
            const bool weAtWar = atWarWith(*this, j);
            const bool theyAtWar = atWarWith(*other, j);
            // A side treaty of peace between i and j counts as broken when i fights j, unless this
            // covenant fights j as well.
            if (!weAtWar && hasSideTreaty(CovenantTreaty::Peace, i, j) && theyAtWar)
                changeRelationBy(i, definition->drawRelationChangeViolatingThirdPartyTreaty(), false, nullptr,
                                 ThinkCauseFriends);
            // Suppose j is a friend: the other's war on j costs it favour. If j is an enemy
            // instead, a war on j earns favour and an agreement with j costs it. Several changes
            // can fall on the same j, for instance a broken side treaty together with an attack on
            // a friend.
            if (hasAgreement(j))
            {
                if (theyAtWar)
                    changeRelationBy(i, definition->drawRelationChangeEnemyOfFriend(), false, nullptr, ThinkCauseFriends);
            }
            else if (weAtWar)
            {
                if (hasSideTreaty(CovenantTreaty::War, i, j) && !theyAtWar)
                    changeRelationBy(i, definition->drawRelationChangeViolatingThirdPartyTreaty(), false, nullptr,
                                     ThinkCauseEnemies);
                if (theyAtWar)
                    changeRelationBy(i, definition->drawRelationChangeEnemyOfEnemy(), true, nullptr, ThinkCauseEnemies);
                if (other->hasAgreement(j))
                    changeRelationBy(i, definition->drawRelationChangeFriendOfEnemy(), false, nullptr, ThinkCauseEnemies);
            }
        }
    }
}

// Fear is a product: it starts at BaseFear, each circumstance multiplies it, and the result is
// capped at MaxFear. Multipliers above 1 frighten and those below 1 reassure, while a BaseFear of
// 0 stays 0.
void ActorCovenant::updateFear(Covenant* other)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !other || !g_game)
        return;
    float fear = d->BaseFear;
    const float own = lifestoneFraction(*this);
    // The levels are tested from the gravest up and the first match ends the chain. With levels of
    // 0.25, 0.5 and 0.75, a stone at 0.4 takes the threatened multiplier alone.
    if (own < d->LifeStoneDangerLevel)
        fear *= d->FearMultLifeStoneDanger;
    else if (own < d->LifeStoneThreatenedLevel)
        fear *= d->FearMultLifeStoneThreatened;
    else if (own < d->LifeStoneDamagedLevel)
        fear *= d->FearMultLifeStoneDamaged;

    const int32_t index = other->covenantIndex;
    const float difference = own - lifestoneFraction(*other);
    // A positive difference means this covenant's stone is in better shape. With limits of 0.3 and
    // 0.1, stones at 0.9 against 0.5 differ by 0.4 and use wellMult; 0.5 against 0.7 gives -0.2
    // and uses loseMult. Closer than 0.1, nothing changes.
    auto comparison = [&](float wellMult, float winMult, float badlyMult, float loseMult) {
        if (difference > d->WinningRaidWellLifeStoneDifference)
            fear *= wellMult;
        else if (difference > d->WinningRaidLifeStoneDifference)
            fear *= winMult;
        if (difference < -d->WinningRaidWellLifeStoneDifference)
            fear *= badlyMult;
        else if (difference < -d->WinningRaidLifeStoneDifference)
            fear *= loseMult;
    };
    const int32_t count = g_game->getCovenantCount();
    // Counts the partners a side could call on. One that is also allied with the opposing side is
    // left out, as are eliminated covenants.
    auto countTreaties = [&](Covenant& side, Covenant& against, int32_t treaty) {
        int32_t n = 0;
        for (int32_t k = 0; k < count; ++k)
        {
            Covenant* third = g_game->getCovenant(k);
            if (third && !third->eliminated && third != &side && k < side.getRelationCount() &&
                side.getTreaty(k) == treaty && !(k < against.getRelationCount() && against.getTreaty(k) == CovenantTreaty::Alliance))
                ++n;
        }
        return n;
    };
    // The cases exclude one another, a raid before a war, and pacts weigh in just when the two are
    // neither raiding nor at war. The count is the exponent: two alliances at 0.8 give 0.64, and
    // none gives 1.
    if (raidTarget == index || other->raidTarget == covenantIndex)
        comparison(d->FearMultWinningRaidWell, d->FearMultWinningRaid, d->FearMultLosingRaidBadly, d->FearMultLosingRaid);
    else if ((index < getRelationCount() ? getTreaty(index) : CovenantTreaty::Peace) == CovenantTreaty::War)
        comparison(d->FearMultWinningWarWell, d->FearMultWinningWar, d->FearMultLosingWarBadly, d->FearMultLosingWar);
    else
    {
        fear *= std::pow(d->FearMultProtectionPacts, static_cast<float>(countTreaties(*this, *other, CovenantTreaty::MutualProtectionPact)));
        fear *= std::pow(d->FearMultEnemyProtectionPacts, static_cast<float>(countTreaties(*other, *this, CovenantTreaty::MutualProtectionPact)));
        fear *= std::pow(d->FearMultAlliances, static_cast<float>(countTreaties(*this, *other, CovenantTreaty::Alliance)));
        fear *= std::pow(d->FearMultEnemyAlliances, static_cast<float>(countTreaties(*other, *this, CovenantTreaty::Alliance)));
    }
    if (raidTarget >= 0 && raidTarget != index)
        fear *= d->FearMultAlreadyRaidingSomeone;
    if (other->raidTarget >= 0 && other->raidTarget != covenantIndex)
        fear *= d->FearMultEnemyAlreadyRaidingSomeone;
    int32_t raidingUs = 0;
    int32_t raidingThem = 0;
    int32_t ourWars = 0;
    int32_t theirWars = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        Covenant* third = g_game->getCovenant(k);
        if (!third || third->eliminated)
            continue;
        // The covenant being judged is left out, because a raid between the two was already
        // weighed above; the counts are about third parties.
        raidingUs += third != other && third->raidTarget == covenantIndex ? 1 : 0;
        raidingThem += third != this && third->raidTarget == index ? 1 : 0;
        ourWars += third != other && third != this && k < getRelationCount() && getTreaty(k) == CovenantTreaty::War ? 1 : 0;
        theirWars += third != this && third != other && k < other->getRelationCount() &&
                             other->getTreaty(k) == CovenantTreaty::War
                         ? 1
                         : 0;
    }
    fear *= std::pow(d->FearMultBeingRaided, static_cast<float>(raidingUs));
    fear *= std::pow(d->FearMultEnemyBeingRaided, static_cast<float>(raidingThem));
    fear *= std::pow(d->FearMultOtherWars, static_cast<float>(ourWars));
    fear *= std::pow(d->FearMultEnemyOtherWars, static_cast<float>(theirWars));
    const int32_t power = getPower();
    // Their power over ours, kept within limits: 250 against 100 is 2.5 and becomes 2 if
    // MaxPowerDiff is 2. Without any power of its own the step is skipped, which avoids a division
    // by zero.
    if (power > 0)
        fear *= std::clamp(static_cast<float>(other->getPower()) / static_cast<float>(power), d->MinPowerDiff, d->MaxPowerDiff);
    if (CovenantOpinion* opinion = opinionOf(index))
        opinion->fear = std::min(fear, d->MaxFear);
}

void ActorCovenant::updateTradeAndDemandFactors(int32_t index)
{
    const CovenantDefinition* d = getDefinition();
    CovenantOpinion* opinion = opinionOf(index);
    if (!d || !opinion)
        return;
    const float relation = index < getRelationCount() ? getRelation(index) : 0.0f;
    opinion->tradeFactor = d->TradeFactorFear * opinion->fear + d->TradeFactorRelation * relation;
    opinion->demandFactor =
        std::max(0.0f, d->DemandFactorFear * opinion->fear + d->DemandFactorRelation * (relation - d->DemandFactorRelationCutoff));
}

// Takes off the loss per second times the definition's interval: 0.5 over 10 seconds is 5, so a
// grievance of 12 becomes 7 and one of 3 becomes 0. Null means the monsters' grievance; any other
// covenant must have a valid index, as none is tested here.
void ActorCovenant::decayGrievance(Covenant* other)
{
    const CovenantDefinition* d = getDefinition();
    if (!d)
        return;
    const float forgotten = d->DamageForgetPerSec * d->TimeBetweenRandomRelationChanges;
    float& grievance = other ? opinions[static_cast<size_t>(other->covenantIndex)].grievance : monsterGrievance;
    grievance = std::max(0.0f, grievance - forgotten);
}

bool ActorCovenant::wantsToDropTreaty(Covenant& other)
{
    const CovenantDefinition* d = getDefinition();
    const int32_t treaty = getTreaty(other.covenantIndex);
    if (!d)
        return false;
    float threshold = 0.0f;
    if (!pactThreshold(*d, treaty, threshold))
        return false;
    // With a threshold of 60, a cancelling value of -5 and neutral factors, a relation of 50 gives
    // 5 and the pact is dropped, while 56 gives -1 and it stays. The diplomacy factors scale the
    // result without turning its sign.
    const float x = (threshold - getRelation(other.covenantIndex) + getDefinitionValue(treaty)) /
                    getFactor(CovenantMultiplier::DiplomacyNegative) / other.getFactor(CovenantMultiplier::DiplomacyNegative) *
                    getFactor(CovenantMultiplier::DiplomacyPositive) * other.getFactor(CovenantMultiplier::DiplomacyPositive);
    return x > 0.0f;
}

bool ActorCovenant::wantsToCancelTradeRoute(Covenant& other)
{
    const CovenantDefinition* d = getDefinition();
    const int32_t route = getTradeRoute(other.covenantIndex);
    if (!d || route == TradeRoute::None)
        return false;
    // The cost of cancelling shifts the relation the route requires: with -5 and a requirement of
    // 50, a relation of 40 cancels and one of 46 keeps the route. Diplomacy factors play no part.
    return d->cancelledTradeRouteRelationChange(route) + d->relationForTradeRoute(route) - getRelation(other.covenantIndex) > 0.0f;
}

// Null asks for the grievance against monsters, as in decayGrievance. An index out of range
// answers 0.
float ActorCovenant::getGrievance(const Covenant* other) const
{
    if (!other)
        return monsterGrievance;
    const int32_t index = other->covenantIndex;
    return index >= 0 && index < MaxCovenants ? opinions[static_cast<size_t>(index)].grievance : 0.0f;
}
