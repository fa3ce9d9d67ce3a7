// A computer covenant's raids: the raid decision by a multiplied value, the raid party through a
// raid gate beside the target's lifestone, the decision to stop, and the raids other covenants
// ask of it, settled by the damage each side did.
#include "server/covenants/ActorCovenant.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Gate.h"

#include <algorithm>

namespace
{
constexpr int32_t CauseStrength = 9;
constexpr int32_t RaidGateRings = 5;

// Takes an index such as raidTarget unchecked: -1 for no target, an eliminated covenant and a game
// not yet there all give null, so callers need one null check.
Covenant* livingCovenant(int32_t index)
{
    Covenant* covenant = g_game && index >= 0 ? g_game->getCovenant(index) : nullptr;
    return covenant && !covenant->eliminated ? covenant : nullptr;
}

// The lifestone band's entry: danger, threatened, damaged or none.
template <typename T>
T byLifestone(const CovenantDefinition& d, float fraction, T danger, T threatened, T damaged, T none)
{
    // The bands are tested from the worst up, so the levels in the definition must ascend. The
    // comparisons are strict: a fraction equal to a level belongs to the milder band above it.
    if (fraction < d.LifeStoneDangerLevel)
        return danger;
    if (fraction < d.LifeStoneThreatenedLevel)
        return threatened;
    if (fraction < d.LifeStoneDamagedLevel)
        return damaged;
    return none;
}

// What the holder's members have suffered from the other's; a player's side keeps no count.
float grievanceOf(const Covenant* holder, const Covenant* other)
{
    const auto* computer = dynamic_cast<const ActorCovenant*>(holder);
    return computer ? computer->getGrievance(other) : 0.0f;
}

// Whatever is not one of the three named treaties gets the trade value, even no treaty at all, so
// callers ask hasAgreement first.
float byAgreement(int32_t treaty, float alliance, float protection, float nonAggression, float trade)
{
    if (treaty == CovenantTreaty::Alliance)
        return alliance;
    if (treaty == CovenantTreaty::MutualProtectionPact)
        return protection;
    if (treaty == CovenantTreaty::NonAggressionPact)
        return nonAggression;
    return trade;
}
}

// Nothing is drawn here: factors are multiplied onto a start value and the raid is wanted once the
// product reaches 1. The flag forced lifts only the slow start, and an extraMult of zero or less
// means no extra factor.
bool ActorCovenant::wantsToRaid(int32_t t, bool forced, float extraMult)
{
    const CovenantDefinition* d = getDefinition();
    Covenant* target = livingCovenant(t);
    // A covenant runs one raid at a time, so a raid under way answers no before anything is
    // weighed.
    if (!d || !target || target == this || raidTarget >= 0 || !target->canBeRaided() || !d->CanRaid)
        return false;
    Covenant* asCovenant = target;
    // A desire for war of 50 with a multiplier of 2 gives 50 / 100 * 2 + 1 = 2, while a desire of
    // -50 gives 0 and ends the test, since no later factor could lift zero to 1.
    float v = relationDesireForWar(*asCovenant) / 100.0f * d->RaidChanceMultBadRelations + 1.0f;
    if (v <= 0.0f)
        return false;
    if (extraMult > 0.0f)
        v *= extraMult;
    const float seconds = g_game->clock.totalSeconds();
    // Early in the game the value grows linearly with the clock: 300 seconds into a slow start of
    // 600 halves it.
    if (!forced && seconds < d->SlowStartTime && d->SlowStartTime > 0.0f)
        v *= seconds / d->SlowStartTime;

    const int32_t count = g_game->getCovenantCount();
    bool enemyOfAlly = false;
    // The search stops at the first partner at war with the target, so this factor counts once
    // however many partners there are.
    for (int32_t k = 0; k < count && !enemyOfAlly; ++k)
        enemyOfAlly = k != t && k != covenantIndex && livingCovenant(k) && hasAgreement(k) && atWarWith(*target, k);
    if (enemyOfAlly)
        v *= d->RaidChanceMultEnemyOfAlly;
    const int32_t raided = target->raidTarget;
    if (raided >= 0)
    {
        v *= d->RaidChanceMultEnemyRaiding;
        // When the target is raiding this very covenant, only the general factor above applies,
        // not the one for a raided friend.
        if (raided != covenantIndex && hasAgreement(raided))
            v *= byAgreement(getTreaty(raided), d->RaidChanceMultEnemyRaidingFriendAlliance,
                             d->RaidChanceMultEnemyRaidingFriendMutualProtectionPact,
                             d->RaidChanceMultEnemyRaidingFriendNonAggressionPact, d->RaidChanceMultEnemyRaidingFriendTrade);
    }
    if (target->isBeingRaided(-1))
    {
        v *= d->RaidChanceMultEnemyBeingRaided;
        // Unlike the ally check above, this multiplies once per friendly raider: two trade
        // partners raiding the target at 1.5 each give 2.25.
        for (int32_t k = 0; k < count; ++k)
        {
            const Covenant* friendly = livingCovenant(k);
            if (friendly && k != covenantIndex && friendly->raidTarget == t && hasAgreement(k))
                v *= byAgreement(getTreaty(k), d->RaidChanceMultEnemyBeingRaidedByFriendAlliance,
                                 d->RaidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact,
                                 d->RaidChanceMultEnemyBeingRaidedByFriendNonAggressionPact,
                                 d->RaidChanceMultEnemyBeingRaidedByFriendTrade);
        }
    }
    if (isBeingRaided(-1))
        v *= d->RaidChanceMultBeingRaided;
    if (lastRaidEnd.difference(g_game->clock).totalSeconds() < d->MinimumTimeBetweenRaids.totalSeconds())
        v *= d->RaidChanceMultRaidedLately;
    v *= byLifestone(*d, getLifestoneFraction(), d->RaidChanceMultLifeStoneDanger, d->RaidChanceMultLifeStoneThreatened,
                     d->RaidChanceMultLifeStoneDamaged, 1.0f);
    return v >= 1.0f;
}

// Carries out the raid without asking wantsToRaid, so the decision is the caller's. The target and
// gate are set before the party is drawn, because the raiders are placed around the gate at the
// end.
void ActorCovenant::startRaidAgainst(int32_t t)
{
    Covenant* target = livingCovenant(t);
    if (!target || target == this)
        return;
    stopAdventuringWith(target);
    // Starting again on the same target renews the clock, gate and party but does not count as
    // another raid.
    if (raidTarget != t)
        ++activity.raids;
    raidTarget = t;
    raidStart = g_game->clock;

    if (Entity* old = raidGate.getAs<Entity>())
        old->postEvent(EntityEvent::Delete, 0.0f);
    raidGate.assign(nullptr);
    if (DatabaseEntry* entry = g_database ? g_database->findEntry("ObjectRaidGate") : nullptr)
    {
        auto* gate = new Gate();
        gate->setEntry(entry);
        const WorldPosition at = target->getPositionNearLifestone();
        gate->setPosition(at);
        gate->setDestination(at);
        gate->setCovenantIndex(covenantIndex);
        // A result of -1 means the game did not take the gate, so it is still owned here and must
        // be deleted. The raid goes on without one, and the raiders are then not moved.
        if (g_game->addEntity(gate, -1, true) == -1)
            delete gate;
        else
            raidGate.assign(gate);
    }
    g_game->startRaid(covenantIndex, t);
    expirePendingOffer(t, false);

    // The party: the leader and half the others, drawn by the highest of a draw each.
    for (const auto& member : members)
        if (member)
            member->away = false;
    Recruit* leaderRecord = getLeaderRecord();
    Sentient* leader = leaderRecord ? leaderRecord->actor.getAs<Sentient>() : nullptr;
    if (leaderRecord)
    {
        // Marked before the draw so that the leader cannot be picked again as a follower. Clearing
        // his own leader puts him at the head of the party.
        leaderRecord->away = true;
        if (leader)
            leader->setLeader(nullptr);
    }
    const int32_t n = countMembers();
    // With 7 members, (7 - 1) / 2 = 3 others join the leader; with 2 he goes alone. An empty
    // covenant gives -1 / 2, which truncates to 0.
    for (int32_t pick = 0; pick < (n - 1) / 2; ++pick)
    {
        Recruit* best = nullptr;
        // Starts below the 0 used when there is no random system, so a member is still found then:
        // the first one not yet away.
        float bestDraw = -1.0f;
        for (const auto& member : members)
        {
            if (!member || member->away)
                continue;
            const float draw = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
            if (draw > bestDraw)
            {
                best = member.get();
                bestDraw = draw;
            }
        }
        if (!best)
            break;
        best->away = true;
        Sentient* follower = best->actor.getAs<Sentient>();
        if (follower && leader && follower != leader)
            Sentient::addFollower(-1, follower, leader);
    }
    Gate* gate = raidGate.getAs<Gate>();
    Entity* stone = target->lifestone.getAs<Entity>();
    for (const auto& member : members)
    {
        auto* raider = member && member->away ? member->actor.getAs<Actor>() : nullptr;
        if (!raider)
            continue;
        // The lifestone becomes an opponent even for a raider who finds no free spot below and
        // stays where it stands.
        if (stone)
            raider->addOpponent(stone);
        WorldPosition spot;
        if (gate && g_game->findFreeSpot(gate->position, spot, RaidGateRings, raider, false, false, false, 0))
            raider->setPosition(spot);
        raider->updateStats(false);
    }
}

// Undoes startRaidAgainst. The shared raid must be settled first, because settleRaidRequest still
// reads raidTarget to measure the damage done.
void ActorCovenant::endRaid()
{
    settleRaidRequest(raidPartner);
    if (g_game && raidTarget >= 0)
        g_game->endRaid(covenantIndex, raidTarget);
    raidTarget = -1;
    if (g_game)
        lastRaidEnd = g_game->clock;
    if (Entity* gate = raidGate.getAs<Entity>())
        gate->postEvent(EntityEvent::Delete, 0.0f);
    raidGate.assign(nullptr);
    for (const auto& member : members)
    {
        // The away flag is the mark of the party, so members who stayed at home keep their place
        // and their opponents.
        if (!member || !member->away)
            continue;
        member->away = false;
        if (auto* raider = member->actor.getAs<Actor>())
        {
            raider->setPosition(homeSpotFor(raider));
            raider->clearOpponents();
            raider->updateStats(false);
        }
    }
}

bool ActorCovenant::wantsToStopRaid()
{
    const CovenantDefinition* d = getDefinition();
    Covenant* target = livingCovenant(raidTarget);
    if (eliminated || !d || !target || !target->canBeRaided())
        return true;
    // The first call only starts the timer and answers no. If the timer does not become active
    // even then, the raid is never weighed here and runs on until one of the checks above ends it.
    if (!stopRaidTimer.active)
    {
        stopRaidTimer.start();
        if (!stopRaidTimer.active)
            return false;
    }
    if (stopRaidTimer.remaining > 0.0f)
        return false;
    // Restarted before the weighing, so whatever the answer, the next one comes a full interval
    // later.
    stopRaidTimer.start();

    if (!atWarWith(*this, raidTarget))
        return true;
    const float own = getLifestoneFraction();
    // Here changes are added, not multiplied: the sum starts at 1 and the raid stops once it has
    // fallen to about 0. Two changes of -0.5 end it, one alone does not.
    float c = 1.0f + byLifestone(*d, own, d->StopRaidChanceChangeLifeStoneDanger, d->StopRaidChanceChangeLifeStoneThreatened,
                                 d->StopRaidChanceChangeLifeStoneDamaged, 0.0f);
    const float difference = own - target->getLifestoneFraction();
    // The wider margin is tested first, since a large lead passes both tests and only one change
    // may count. With own 0.9 and target 0.4 the difference is 0.5 in our favour.
    if (difference > d->WinningRaidWellLifeStoneDifference)
        c += d->StopRaidChanceChangeWinningRaidWell;
    else if (difference > d->WinningRaidLifeStoneDifference)
        c += d->StopRaidChanceChangeWinningRaid;
    if (difference < -d->WinningRaidWellLifeStoneDifference)
        c += d->StopRaidChanceChangeLosingRaidBadly;
    else if (difference < -d->WinningRaidLifeStoneDifference)
        c += d->StopRaidChanceChangeLosingRaid;
    if (isBeingRaided(raidTarget))
        c += d->StopRaidChanceChangeBeingRaided;
    const float raidSeconds = raidStart.difference(g_game->clock).totalSeconds();
    if (raidSeconds > d->LongRaidTime.totalSeconds())
        c += d->StopRaidChanceChangeLongRaid;
    else if (raidSeconds > d->MediumRaidTime.totalSeconds())
        c += d->StopRaidChanceChangeMediumRaid;
    // The small margin above zero absorbs rounding from adding the float changes.
    return c <= 0.01f;
}

// A request is turned down only while another raid runs or when it comes from this covenant
// itself. Otherwise the raid starts even if the test still fails once the relation is used up.
void ActorCovenant::onRaidRequest(Covenant* requester, Covenant* target)
{
    if (!requester || !target || requester == this || raidTarget >= 0)
        return;
    // No raid is under way at this point, so this merely clears a partner left over from before.
    settleRaidRequest(raidPartner);
    const int32_t t = target->covenantIndex;
    float r = relationToward(t);
    // The relation falls step by step until the raid test passes or nothing is left of it.
    while (!wantsToRaid(t, true, 0.0f) && r > 0.0f)
    {
        r -= 1.0f;
        setRelation(t, r);
    }
    raidPartner = requester->covenantIndex;
    // Grievances are running totals, so their present values are kept and settleRaidRequest counts
    // only what was added during this raid.
    raidBaselineOwn = grievanceOf(target, this);
    raidBaselinePartner = grievanceOf(target, requester);
    startRaidAgainst(t);
}

void ActorCovenant::settleRaidRequest(int32_t p)
{
    if (p < 0 || p != raidPartner)
        return;
    // Cleared before the checks, so a request is settled at most once, even when one of them
    // returns early.
    raidPartner = -1;
    const CovenantDefinition* d = getDefinition();
    Covenant* target = livingCovenant(raidTarget);
    Covenant* partner = livingCovenant(p);
    const float m = static_cast<float>(getLifestoneMaxHealth());
    if (!d || !target || !partner || m <= 0.0f)
        return;
    const float h = grievanceOf(target, this) - raidBaselineOwn;
    const float e = grievanceOf(target, partner) - raidBaselinePartner;
    if (!(e / m + h > d->SharedRaidMinTotalDamagePercent))
        return;
    // The partner succeeds by doing more damage than this covenant, or a large enough share of it:
    // 40 against 100 is 0.4, enough for a minimum of 0.3. The test on h also guards the division.
    const bool success = (e > 0.0f && e > h) || (h > 0.0f && e / h >= d->SharedRaidMinDamagePercent);
    // Clamped by sign, so a success cannot lower the relation and a failure cannot raise it,
    // whatever the definition draws.
    const float amount = success ? std::max(0.0f, d->drawSharedRaidSuccessRelation())
                                 : std::min(0.0f, d->drawSharedRaidFailureRelation());
    changeRelationBy(p, amount, success, nullptr, CauseStrength);
    partner->printRelationChange(this, amount,
                                 success ? "$$RelationChangeRaidTreatySuccess$$" : "$$RelationChangeRaidTreatyFailure$$");
}

// True for this covenant's own members out on the raid, and only while the treaty toward the
// target is a raid.
bool ActorCovenant::isRaidEnemy(const Sentient* creature) const
{
    if (raidTarget < 0 || !creature || treatyToward(raidTarget) != CovenantTreaty::Raid)
        return false;
    const Recruit* record = findMemberOfActor(creature);
    return record && record->away;
}

bool ActorCovenant::isHomeDefender(const Sentient* creature) const
{
    if (!creature || !isBeingRaided(-1))
        return false;
    const Recruit* record = findMemberOfActor(creature);
    // A creature without a member record counts as a defender too, and its covenant is not checked
    // here.
    return !record || !record->away;
}

void ActorCovenant::countRaidForces(int32_t& standing, int32_t& down) const
{
    standing = down = 0;
    if (raidTarget < 0 || treatyToward(raidTarget) != CovenantTreaty::Raid)
        return;
    for (const auto& member : members)
    {
        if (!member || !member->away)
            continue;
        const Sentient* body = member->actor.getAs<Sentient>();
        // A raider whose actor no longer exists counts as down, so the two counts add up to the
        // whole party.
        if (body && body->health >= 1 && body->maxHealth >= 1)
            ++standing;
        else
            ++down;
    }
}
