/*
 * Moves actors by instant jumps, ends them by suicide, or flies a guard ship to a planet that
 * needs it. The suicide and jump behaviours decide in wantsToStart and do all their work in start,
 * which relies on the owner having been checked there. Transfer works over many updates instead:
 * it tests for a stall and for arrival, chooses a destination and orders the move. Its underWay
 * and newDestination flags are shared by update, the path-finding events and stop.
 */
#include "server/behaviors/BehaviorTeleport.h"

#include "core/Database.h"
#include "core/Event.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "server/behaviors/BehaviorIdle.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

namespace
{
// Teleports keep nothing moving.
void teleport(Actor& actor, const WorldPosition& target)
{
    actor.warp(target, 1);
}

Covenant* raidedCovenant(const Covenant& raider)
{
    // A negative raidTarget means that no raid target is set, so it must not be used as an index.
    return raider.raidTarget >= 0 && g_game ? g_game->getCovenant(raider.raidTarget) : nullptr;
}
}

// ---------------------------------------------------------------------------------------------
// Suicide

int32_t BehaviorSuicide::getType() const
{
    return ActorBehavior::Suicide;
}

void BehaviorSuicide::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorSuicide*>(&prototype))
        maxSuicideRange = same->maxSuicideRange;
}

void BehaviorSuicide::loadOwnerSettings(const DatabaseEntry& entry)
{
    maxSuicideRange = entry.getFloat("MaxSuicideRange", 0.0f);
}

bool BehaviorSuicide::wantsToStart()
{
    const Entity* enemy = owner ? owner->getTarget() : nullptr;
    // Strictly closer: with a range of 100, an enemy at 99 sets it off and one at exactly 100 does
    // not.
    return enemy && EntityBase::distanceTo(enemy, owner, false) < maxSuicideRange;
}

void BehaviorSuicide::start()
{
    // No damage and no attacker: the next update finds the actor dead and runs its death branch.
    owner->health = 0;
    finished = true;
}

// ---------------------------------------------------------------------------------------------
// Teleport

BehaviorTeleport::BehaviorTeleport()
{
    // The list holds a pointer to this object's own timer. copySettings therefore copies the
    // timer's limits and leaves the list alone; a copied pointer would lead to the prototype's
    // timer.
    timers.push_back(&teleportTimer);
}

int32_t BehaviorTeleport::getType() const
{
    return ActorBehavior::Teleport;
}

void BehaviorTeleport::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorTeleport*>(&prototype))
    {
        minRange = same->minRange;
        teleportTime = same->teleportTime;
        teleportTimer.minTime = same->teleportTimer.minTime;
        teleportTimer.maxTime = same->teleportTimer.maxTime;
    }
}

void BehaviorTeleport::loadOwnerSettings(const DatabaseEntry& entry)
{
    minRange = entry.getFloat("MinRange", 0.0f);
    teleportTime = entry.getFloat("TeleportTime", 0.0f);
    teleportTimer.minTime = teleportTime;
    // The spread of a tenth keeps actors of one kind from jumping in step: a TeleportTime of 10
    // gives limits of 10 and 11.
    teleportTimer.maxTime = 1.1f * teleportTime;
}

bool BehaviorTeleport::wantsToStart()
{
    return enemyCloserThan(owner, teleportTimer, minRange);
}

void BehaviorTeleport::start()
{
    WorldPosition destination = owner->position;
    if (const Entity* enemy = owner->getTarget())
    {
        Vector2 away = WorldPosition::difference(enemy->position, owner->position);
        // Reduced to length 1 so that the jump is JumpDistance long however near the enemy is: (3,
        // 4) becomes (0.6, 0.8).
        away.normalize();
        destination.x += JumpDistance * away.x;
        destination.y += JumpDistance * away.y;
        // The shift may carry the point over the edge of the zone, so it is wrapped before the
        // warp.
        destination.wrapToZone();
    }
    teleport(*owner, destination);
}

void BehaviorTeleport::stop()
{
    // The wait starts when the behaviour ends, so the next jump is timed from here.
    teleportTimer.start();
}

// ---------------------------------------------------------------------------------------------
// TeleportToLeader

int32_t BehaviorTeleportToLeader::getType() const
{
    return ActorBehavior::TeleportToLeader;
}

void BehaviorTeleportToLeader::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorTeleportToLeader*>(&prototype))
    {
        maxOptimalRange = same->maxOptimalRange;
        maxRange = same->maxRange;
    }
}

void BehaviorTeleportToLeader::loadData(const DatabaseEntry& entry)
{
    BehaviorFollowLeader::readRanges(entry, maxOptimalRange, maxRange);
}

// Only a living player is followed this way. maxRange decides when to jump and maxOptimalRange how
// close to land, so the second should be the smaller one, or the actor could land far enough away
// to jump again.
bool BehaviorTeleportToLeader::wantsToStart()
{
    const Sentient* leader = owner ? owner->getLeader() : nullptr;
    if (!leader || leader->isDead() || !dynamic_cast<const Player*>(leader))
        return false;
    // While the covenant has a raid target, the actor follows its leader only into zone 0.
    if (const Covenant* covenant = owner->getCovenant(); covenant && covenant->raidTarget != -1 &&
                                                         leader->position.zone != 0)
        return false;
    if (owner->archetype && !owner->archetype->canMove)
        return false;
    // An actor that has reached the raid target's home isn't pulled back to a leader who has not.
    if (owner->isNearRaidTargetHome() && !leader->isNearRaidTargetHome())
        return false;
    return EntityBase::distanceTo(leader, owner, false) > maxRange;
}

// Draws up to Tries random spots around the leader and takes the first that is free. If none fits,
// the actor stays where it is and keeps its opponents.
void BehaviorTeleportToLeader::start()
{
    const Sentient* leader = owner->getLeader();
    if (!leader || !g_randomSystem || !g_game)
        return;
    const float r = maxOptimalRange;
    for (int32_t attempt = 0; attempt < Tries; ++attempt)
    {
        WorldPosition spot = leader->position;
        // Maps a draw from 0 to 1 onto -r to r: with r = 200, a draw of 0.75 gives -200 + 0.75 *
        // 400 = 100. The two axes are drawn separately, so the spots fill a square and a corner
        // lies about 1.4 r away.
        const float a = -r + g_randomSystem->nextFloat(0) * 2.0f * r;
        const float b = -r + g_randomSystem->nextFloat(0) * 2.0f * r;
        spot.x += b;
        spot.y += a;
        spot.wrapToZone();
        if (g_gameSettings && g_gameSettings->useCollision)
        {
            Vector2 point(spot.x, spot.y);
            snapToTileGrid(point);
            spot.x = point.x;
            spot.y = point.y;
            // Snapping to the grid can push a point near the edge out of the zone, so it is
            // wrapped again before the zone and the free space are tested.
            spot.wrapToZone();
        }
        if (spot.zone != leader->position.zone || !g_game->isSpotFree(spot, owner, 0, false))
            continue;
        teleport(*owner, spot);
        // The fight stays behind at the old place; old opponents could otherwise draw the actor
        // away from its leader.
        owner->clearOpponents();
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// TeleportRaid

int32_t BehaviorTeleportRaid::getType() const
{
    return ActorBehavior::TeleportRaid;
}

void BehaviorTeleportRaid::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorTeleportRaid*>(&prototype))
    {
        maxRange = same->maxRange;
        maxRangeWithEnemy = same->maxRangeWithEnemy;
    }
}

void BehaviorTeleportRaid::loadData(const DatabaseEntry& entry)
{
    maxRange = entry.getFloat("MaxRange", 0.0f);
    maxRangeWithEnemy = entry.getFloat("MaxRangeWithEnemy", 0.0f);
}

bool BehaviorTeleportRaid::wantsToStart()
{
    const Covenant* covenant = owner ? owner->getCovenant() : nullptr;
    if (!covenant || !covenant->isRaiding() || !covenant->isRaidEnemy(owner) || !covenant->raidHasArrived())
        return false;
    int32_t standing = 0;
    int32_t down = 0;
    covenant->countRaidForces(standing, down);
    // The jump is refused when more of the raid's forces are down than standing: 3 against 4
    // refuses, 4 against 4 still allows it.
    if (standing < down)
        return false;
    const Covenant* raided = raidedCovenant(*covenant);
    // An actor already within maxRange of the raided lifestone has no need to jump.
    if (!raided || positionDistance(raided->lifestonePosition, owner->position) < maxRange)
        return false;
    const Entity* enemy = owner->getTarget();
    // A target closer than maxRangeWithEnemy keeps the actor in its fight; one at exactly that
    // distance no longer does.
    return !enemy || positionDistance(enemy->position, owner->position) >= maxRangeWithEnemy;
}

void BehaviorTeleportRaid::start()
{
    const Covenant* covenant = owner->getCovenant();
    const Covenant* raided = covenant ? raidedCovenant(*covenant) : nullptr;
    if (!raided)
        return;
    teleport(*owner, raided->getPositionNearLifestone());
    owner->clearOpponents();
}

// ---------------------------------------------------------------------------------------------
// Transfer

float BehaviorTransfer::readSuccessDistance(const DatabaseEntry& entry)
{
    return entry.getFloat("SuccessDistance", 0.0f);
}

int32_t BehaviorTransfer::getType() const
{
    return ActorBehavior::Transfer;
}

void BehaviorTransfer::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorTransfer*>(&prototype))
        successDistance = same->successDistance;
}

void BehaviorTransfer::loadData(const DatabaseEntry& entry)
{
    successDistance = readSuccessDistance(entry);
}

bool BehaviorTransfer::wantsToStart()
{
    return owner && owner->getCovenant() && owner->shipMission == ShipMission::Transfer;
}

// Tells whether the ship is leaving the game: its deletion is queued and is either due now or
// accompanied by a fade. A deletion set for later without a fade doesn't count, so such a ship
// goes on working.
bool BehaviorTransfer::isGoing() const
{
    if (!g_game)
        return false;
    const Event* deletion = g_game->findDelayedEvent(Entity::deleteEvent(), owner);
    if (!deletion)
        return false;
    return deletion->delay <= 0.0f || g_game->findDelayedEvent(Entity::eventType(EntityEvent::FadeTo), owner);
}

void BehaviorTransfer::update(float /*dt*/)
{
    if (!owner || isGoing())
        return;
    if (!WorldPosition::isWithinSquare(owner->position, lastPosition, ProgressRange))
    {
        // Leaving the small square around the last noted position counts as progress and restarts
        // the stall count.
        lastPosition = owner->position;
        stuckTicks = 0;
    }
    else if (!owner->moving || !(g_worldServices && g_worldServices->isLevelLoaded(owner->destination.zone)))
    {
        if (++stuckTicks > MaxStuckTicks)
        {
            // Dropping underWay makes the code below choose a destination again in this same
            // update.
            underWay = false;
            stuckTicks = 0;
        }
    }
    testArrival();
    if (!underWay)
    {
        chooseDestination();
        // The covenant had no planet to offer, so the behaviour ends instead of asking on each
        // update.
        if (!underWay)
            finished = true;
    }
    if (newDestination)
    {
        owner->moveTo(destination);
        newDestination = false;
    }
}

bool BehaviorTransfer::hasArrived(const WorldPosition& position, const WorldPosition& destination,
                                  float successDistance)
{
    return WorldPosition::isWithinSquare(destination, position, successDistance);
}

void BehaviorTransfer::testArrival()
{
    if (!underWay || !hasArrived(owner->position, destination, successDistance))
        return;
    owner->stopMoving(false);
    // Cleared whether or not the ship can join: if the planet is gone, lost or full, the ship has
    // to look for another.
    underWay = false;
    Covenant* covenant = owner->getCovenant();
    Actor* planet = covenant && g_game ? g_game->findPlanetAt(destination) : nullptr;
    if (!planet || planet->getCovenant() != covenant)
        return;
    // The guards are counted again on arrival because others may have joined during the flight.
    // With a limit of 4, a planet that has 4 guards takes no more.
    if (g_game->countGroupMembersOfType(planet, ShipMission::Guard) >= ActorCovenant::guardLimitOf(covenant->fleetSize, false))
        return;
    // Joining changes three things together: the ship becomes a guard, follows the planet and has
    // its home there.
    owner->shipMission = ShipMission::Guard;
    Sentient::addFollower(-1, owner, planet);
    owner->setHome(planet->position);
}

void BehaviorTransfer::chooseDestination()
{
    Covenant* covenant = owner->getCovenant();
    if (!covenant)
        return;
    destination = covenant->guardGoal(owner, nullptr);
    // Zone -1 means no planet was found; underWay stays false, which update reads as the end of
    // the transfer.
    if (destination.zone == -1)
        return;
    underWay = true;
    newDestination = true;
    // Leaving the group also clears the leader reference.
    if (Sentient* leader = owner->getLeader())
        Sentient::removeFollower(owner, leader);
}

void BehaviorTransfer::onEvent(int32_t simpleEvent, int32_t /*argument*/)
{
    if (!owner || isGoing())
        return;
    if (simpleEvent == SimpleEvent::PathFindingFailed)
        underWay = false;
    else if (simpleEvent == SimpleEvent::PathFindingSuccess)
    {
        // Must come before underWay is cleared, since testArrival does nothing for a ship that
        // isn't under way. A path that ends outside the success distance also clears the flag, and
        // the next update chooses anew.
        testArrival();
        underWay = false;
    }
}

void BehaviorTransfer::stop()
{
    if (owner)
        owner->stopMoving(false);
    underWay = false;
    // Without this, a move order not yet given could be sent to an old destination when the
    // behaviour runs again.
    newDestination = false;
}
