/*
 * Gives an actor its peaceful behaviours: wandering and calling while idle, running after a
 * leader, stepping out of a leader's way, and walking back home. Each behaviour answers whether it
 * wants to start or go on, sets the actor moving in start(), and halts it in stop(). Movement is
 * only ordered through the actor; the outcome comes back later through onEvent() as a path finding
 * success or failure, which ends a leg, chooses another goal or finishes the behaviour. Settings
 * are read by loadData() and passed between behaviours of the same type by copySettings(), while
 * running state such as timers, patrol leg and failure count stays with each object.
 */
#include "server/behaviors/BehaviorIdle.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "server/behaviors/BehaviorCombat.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/PathFinder.h"
#include "world/WorldServices.h"

#include <cmath>

namespace
{
// Within this (square) of a patrol leg's end the leg is over.
constexpr float ArrivalSquare = 0.5f;
// The idle sound's animation kind, the events of a call and who hears them.
constexpr int32_t IdleSoundKind = 4;
// Written as the first integer of a call's payload in idleSoundStep() and tested first in
// onOwnerEvent(), so both ends must keep the same value.
constexpr int32_t CallEventKind = 0;
constexpr uint32_t CallListeners = 0x51;
// ReturnHome's free-spot search at home.
constexpr int32_t HomeRings = 4;

// Null when no game is running, so callers must test the result.
Player* nearestPlayer(const Actor& actor)
{
    return g_game ? g_game->findNearestPlayer(actor.position, false) : nullptr;
}

// Without collision the point keeps its exact position.
void idleSnapToGrid(WorldPosition& point)
{
    if (g_gameSettings && g_gameSettings->useCollision)
        point.snapAndWrap();
}

bool usesPathfinding()
{
    return g_gameSettings && g_gameSettings->usePathfinding;
}

// Null for an actor without an archetype; such an actor neither sends calls nor answers them.
const DatabaseEntry* callGroup(const Actor& actor)
{
    return actor.archetype ? actor.archetype->idleCallGroup : nullptr;
}

WorldPosition homeOf(const Actor& actor)
{
    WorldPosition home;
    actor.getHomePosition(home);
    return home;
}

// Stands for a ship mission that keeps a ship from patrolling: Colonize, the civilian missions
// (5 to 9) and Transfer.
bool missionForbidsPatrol(int32_t mission)
{
    return mission == 2 || (mission >= 5 && mission <= 9) || mission == 11;
}
}

// ---------------------------------------------------------------------------------------------
// Idle

BehaviorIdle::BehaviorIdle()
{
    // The list holds the addresses of this object's own members, so the entries are good only as
    // long as the object stays where it is.
    timers.push_back(&thinkTimer);
    timers.push_back(&soundTimer);
    timers.push_back(&stayStillTimer);
}

int32_t BehaviorIdle::getType() const
{
    return ActorBehavior::Idle;
}

void BehaviorIdle::copySettings(const BehaviorBase& prototype)
{
    // A prototype of another type leaves the settings as they are. A new setting has to be added
    // here as well as in the loading code, or a behaviour set up from a prototype keeps its
    // default.
    const auto* same = dynamic_cast<const BehaviorIdle*>(&prototype);
    if (!same)
        return;
    minIdleThinkTime = same->minIdleThinkTime;
    maxIdleThinkTime = same->maxIdleThinkTime;
    minIdleSoundTime = same->minIdleSoundTime;
    maxIdleSoundTime = same->maxIdleSoundTime;
    minStayStillTime = same->minStayStillTime;
    maxStayStillTime = same->maxStayStillTime;
    idleSoundChance = same->idleSoundChance;
    idleSoundAnswerChance = same->idleSoundAnswerChance;
    idleDistance = same->idleDistance;
    dontRunWhenTargeted = same->dontRunWhenTargeted;
    dontRunWhenHaveEnemy = same->dontRunWhenHaveEnemy;
    dontMove = same->dontMove;
    minSoundDistance = same->minSoundDistance;
    maxSoundDistance = same->maxSoundDistance;
    dontInterruptPatrol = same->dontInterruptPatrol;
    patrolRange = same->patrolRange;
    idleSoundAnimation = same->idleSoundAnimation;
    idleSound = same->idleSound;
}

void BehaviorIdle::loadData(const DatabaseEntry& entry)
{
    minIdleThinkTime = entry.getFloat("MinIdleThinkTime", 0.0f);
    maxIdleThinkTime = entry.getFloat("MaxIdleThinkTime", 0.0f);
    minIdleSoundTime = entry.getFloat("MinIdleSoundTime", 0.0f);
    maxIdleSoundTime = entry.getFloat("MaxIdleSoundTime", 0.0f);
    minStayStillTime = entry.getFloat("MinStayStillTime", 0.0f);
    maxStayStillTime = entry.getFloat("MaxStayStillTime", 0.0f);
    idleSoundChance = entry.getFloat("IdleSoundChance", 0.0f);
    idleSoundAnswerChance = entry.getFloat("IdleSoundAnswerChance", 0.0f);
    idleDistance = entry.getFloat("IdleDistance", 0.0f);
    dontRunWhenTargeted = entry.getBool("DontRunWhenTargeted");
    dontRunWhenHaveEnemy = entry.getBool("DontRunWhenHaveEnemy");
    dontMove = entry.getBool("DontMove");
    minSoundDistance = entry.getFloat("MinSoundDistance", 0.0f);
    maxSoundDistance = entry.getFloat("MaxSoundDistance", 0.0f);
    dontInterruptPatrol = entry.getBool("DontInterruptPatrol");
    patrolRange = entry.getFloat("PatrolRange", 0.0f);
}

// The two sound strings are not read by loadData(), so they need this second call with the entry
// that holds them; copySettings() carries them along with the rest.
void BehaviorIdle::loadOwnerSettings(const DatabaseEntry& entry)
{
    idleSoundAnimation = entry.getString("IdleSoundAnimation");
    idleSound = entry.getString("IdleSound");
}

bool BehaviorIdle::wantsToStart()
{
    // Idling begins only with a player within idleDistance. Hidden is tested here but not in
    // wantsToContinue(), so an actor hidden later does not leave the behaviour for that reason.
    return owner && !owner->isTradingWithPlayer() && owner->isNearestPlayerWithin(idleDistance) &&
           !(owner->flags & EntityFlags::Hidden);
}

bool BehaviorIdle::wantsToContinue()
{
    if (!owner || owner->isTradingWithPlayer())
        return false;
    // A patrol under way goes on even when the players have left. legGoesHome also covers the
    // pause at the far end, when patrolling is false, so that the actor still makes the way back
    // instead of being left out there.
    return patrolling || legGoesHome || owner->isNearestPlayerWithin(idleDistance);
}

bool BehaviorIdle::mustContinue()
{
    // An actor with a leader or in a trade can be taken off its patrol despite
    // dontInterruptPatrol, and between two legs nothing is held since patrolling is false.
    return owner && !owner->getLeader() && !owner->isTradingWithPlayer() && patrolling && dontInterruptPatrol;
}

void BehaviorIdle::start()
{
    // Each start forgets the earlier leg, so the first one leads to a newly chosen point.
    patrolling = false;
    patrolPointValid = false;
    legGoesHome = false;
    // The timers take their ranges here because loadData() and copySettings() change only the
    // settings; new values therefore count from the next start.
    thinkTimer.minTime = minIdleThinkTime;
    thinkTimer.maxTime = maxIdleThinkTime;
    soundTimer.minTime = minIdleSoundTime;
    soundTimer.maxTime = maxIdleSoundTime;
    stayStillTimer.minTime = minStayStillTime;
    stayStillTimer.maxTime = maxStayStillTime;
    thinkTimer.start();
    soundTimer.start();
    stayStillTimer.start();
}

void BehaviorIdle::stop()
{
    thinkTimer.active = false;
    soundTimer.active = false;
    stayStillTimer.active = false;
    if (patrolling)
    {
        patrolling = false;
        if (owner)
            owner->stopMoving(false);
    }
    playingIdleAnimation = false;
}

void BehaviorIdle::update(float /*dt*/)
{
    if (!owner)
        return;
    Actor& actor = *owner;
    // Thinking waits while the sound animation runs, so no patrol sets off in the middle of it.
    // The timer is restarted after think(), which spaces the decisions by a new random interval.
    if (thinkTimer.isExpired() && !playingIdleAnimation)
    {
        think();
        thinkTimer.start();
    }
    if (!patrolling)
    {
        // Once the animation is over the flag falls, which lets both think() and the next sound go
        // ahead. Sounds are made only between legs, not while walking.
        if (playingIdleAnimation && !actor.isPlayingAnimation(idleSoundAnimation))
            playingIdleAnimation = false;
        if (!playingIdleAnimation)
            idleSoundStep();
    }
    // Only the turning follows, so leaving here skips nothing else.
    if (!g_gameSettings || !g_gameSettings->canEverChangeDirectionInstantly)
        return;
    // An actor that is walking, has no target or is not meant to turn does not face a target. What
    // remains is the partner case: the nearest player counts only if this actor is that player's
    // partner.
    if (patrolling || !actor.getTarget() || dontMove || actor.isCovenantGuard() || actor.permanentStatue)
    {
        Player* player = nearestPlayer(actor);
        if (actor.attacksOnlyMonsters && player && player->getNpcPartner() == &actor)
            EntityBase::faceEntity(player, &actor, false);
    }
    else
        EntityBase::faceEntity(actor.getTarget(), &actor, false);
}

// Takes one decision per call: give up a patrol because of a target, carry on with the current
// leg, or begin a new one. Needs a valid owner, which update() has checked.
void BehaviorIdle::think()
{
    Actor& actor = *owner;
    if (dontMove || actor.isCovenantGuard() || actor.attacksOnlyMonsters || missionForbidsPatrol(actor.shipMission))
        return;
    const Entity* aimed = actor.getTarget();
    // The first setting looks for a target that aims back at this actor; the second is satisfied
    // by having a target at all.
    if ((dontRunWhenTargeted && aimed && aimed->getTarget() == &actor) || (dontRunWhenHaveEnemy && aimed))
    {
        if (patrolling)
        {
            // Moving to its own position cancels the walk. patrolPointValid and legGoesHome are
            // kept, so a later patrol takes up the same leg.
            actor.moveTo(actor.position);
            patrolling = false;
        }
        return;
    }
    if (patrolling)
    {
        // The move is ordered again on every think until the end is reached, which also sends the
        // actor to a point that onEvent() has replaced in the meantime.
        const WorldPosition end = legGoesHome ? homeOf(actor) : patrolPoint;
        if (WorldPosition::isWithinSquare(actor.position, end, ArrivalSquare))
            arrive();
        else
            actor.moveTo(end);
        return;
    }
    // arrive() restarts this timer, so the pause applies at the patrol point and at home alike.
    if (!stayStillTimer.isExpired() || !actor.wandersWhenIdle())
        return;
    patrolling = true;
    // On the way home the point is still marked valid by arrive(), so none is chosen. If the
    // choice fails, patrolling is taken back below and a later think tries again.
    if (!patrolPointValid)
        choosePatrolPoint();
    if (patrolPointValid)
        actor.moveTo(legGoesHome ? homeOf(actor) : patrolPoint);
    else
        patrolling = false;
}

// Ends a leg and turns the direction round. After the way out legGoesHome becomes true and the
// point stays valid, so the next leg leads home; after the way home both are false, and think()
// has to choose a new point.
void BehaviorIdle::arrive()
{
    patrolling = false;
    stayStillTimer.start();
    legGoesHome = !legGoesHome;
    if (legGoesHome)
        patrolPointValid = true;
    else
        patrolPointValid = false;
    if (owner)
        owner->playIdleAnimation(1);
}

void BehaviorIdle::choosePatrolPoint()
{
    if (!g_randomSystem || !owner)
        return;
    Vector2 v;
    // Draws of 0.8 and 0.9 give (0.6, 0.8), already of length 1; with a patrolRange of 10 the
    // point lies at (6, 8) from home. The normalizing puts points on the circle of that radius
    // rather than somewhere inside it.
    v.x = 2.0f * g_randomSystem->nextFloat(0) - 1.0f;
    v.y = 2.0f * g_randomSystem->nextFloat(0) - 1.0f;
    v.normalize();
    const WorldPosition home = homeOf(*owner);
    WorldPosition point = WorldPosition::offsetCopy(home, v * patrolRange);
    idleSnapToGrid(point);
    // The path is tested from home, not from where the actor stands, since the patrol runs between
    // home and the point. With pathfinding on, a missing path finder counts as no path.
    if (usesPathfinding() &&
        (!g_pathFinder || !g_pathFinder->findPath(owner, home, point, nullptr,
                                                  static_cast<uint32_t>(owner->collisionMask), nullptr, nullptr)))
    {
        patrolPointValid = false;
        return;
    }
    patrolPoint = point;
    patrolPointValid = true;
}

// Uses up a pending answer: the answer chance holds for one roll and then the normal one returns.
// The zone's modifier comes first, then the factors for guard and rarity. If 0.2 is left after the
// modifier, a Rare covenant guard gets 0.2 * 0.5 * 1.25 = 0.125.
float BehaviorIdle::soundChance()
{
    const Actor& actor = *owner;
    float chance = answerPending ? idleSoundAnswerChance : idleSoundChance;
    answerPending = false;
    if (g_game)
        chance = g_game->getModifiedValue(actor.position.zone, chance, ModifiedChanceType::MonsterIdleSound);
    if (actor.isCovenantGuard())
        chance *= 0.5f;
    switch (actor.rarity)
    {
    case MonsterRarity::Common:
    case MonsterRarity::Uncommon:
        return chance * 1.1f;
    case MonsterRarity::Rare:
    case MonsterRarity::VeryRare:
        return chance * 1.25f;
    case MonsterRarity::Unique:
    case MonsterRarity::Legend:
        return chance * 1.5f;
    default:
        return chance;
    }
}

void BehaviorIdle::idleSoundStep()
{
    if (!soundTimer.isExpired())
        return;
    // Restarted before the roll, so a failed roll also waits a full interval instead of being
    // repeated on the next update.
    soundTimer.start();
    Actor& actor = *owner;
    const float chance = soundChance();
    if (chance <= 0.0f || !g_randomSystem || !(g_randomSystem->nextFloat(0) < chance))
        return;
    if (!actor.isNearestPlayerWithin(maxSoundDistance) || actor.isBeingRemoved())
        return;
    actor.playSound(idleSound, maxSoundDistance, 1.0f);
    if (actor.model.isSet() && !idleSoundAnimation.empty())
    {
        // A running sound animation is not started again, only raised to this priority. Another
        // animation gives way if its priority is lower or server controlled. The flag is set only
        // when playAnimation() succeeds, as otherwise update() would have nothing to wait for.
        if (actor.isPlayingAnimation(idleSoundAnimation))
            actor.animationPriority = std::max(actor.animationPriority, IdleSoundKind);
        else if ((actor.animation < 0 || actor.animationPriority < IdleSoundKind ||
                  actor.animationPriority == AnimationPriority::ServerControlled) &&
                 actor.playAnimation(idleSoundAnimation, IdleSoundKind, EntityBase::PlayOnce, true))
            playingIdleAnimation = true;
    }
    const DatabaseEntry* group = callGroup(actor);
    if (!group || !g_game || !g_eventSystem)
        return;
    if (std::unique_ptr<Event> call = g_eventSystem->createEvent(Actor::passToBehaviorEvent()))
    {
        // onOwnerEvent() reads these two integers in the same order and width. The call reaches as
        // far as idleDistance, while the sound itself carries to maxSoundDistance.
        call->payload.writeInt(32, CallEventKind);
        call->payload.writeInt(32, group->id());
        g_game->broadcastEventInRange(std::move(call), &actor, idleDistance, CallListeners);
    }
}

void BehaviorIdle::onOwnerEvent(Event& event)
{
    if (!owner || event.typeName != "PassToBehavior")
        return;
    // The payload may have been read before, so reading begins again at the front. Other kinds of
    // this event type are ignored.
    event.payload.rewind();
    if (event.payload.readInt(32) != CallEventKind)
        return;
    const int32_t id = event.payload.readInt(32);
    const DatabaseEntry* group = callGroup(*owner);
    // An answer is not given at once: the flag only changes the chance of the next roll in
    // soundChance(). Calls from another group are ignored, and covenant guards do not answer.
    if (!owner->isCovenantGuard() && group && g_database && g_database->getEntryById(id) == group)
        answerPending = true;
}

void BehaviorIdle::onEvent(int32_t simpleEvent, int32_t /*argument*/)
{
    // A failed leg gets a new point but no move order here; patrolling stays set, and the next
    // think() sends the actor off. Success is taken as arrival, so a leg can end here as well as
    // by the distance test in think().
    if (simpleEvent == SimpleEvent::PathFindingFailed && patrolling)
    {
        patrolPointValid = false;
        choosePatrolPoint();
    }
    else if (simpleEvent == SimpleEvent::PathFindingSuccess)
        arrive();
}

// ---------------------------------------------------------------------------------------------
// FollowLeader

int32_t BehaviorFollowLeader::getType() const
{
    return ActorBehavior::FollowLeader;
}

void BehaviorFollowLeader::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorFollowLeader*>(&prototype))
    {
        maxOptimalRange = same->maxOptimalRange;
        maxRange = same->maxRange;
    }
}

void BehaviorFollowLeader::readRanges(const DatabaseEntry& entry, float& optimal, float& range)
{
    optimal = entry.getFloat("MaxOptimalRange", 0.0f);
    range = entry.getFloat("MaxRange", 0.0f);
}

void BehaviorFollowLeader::loadData(const DatabaseEntry& entry)
{
    readRanges(entry, maxOptimalRange, maxRange);
}

// Decides both starting and continuing, with two distances so that the follower does not switch on
// and off at one border. With maxRange 8 and maxOptimalRange 3 it sets off beyond 8 and runs until
// it is closer than 3.
bool BehaviorFollowLeader::wants(bool starting) const
{
    const Sentient* leader = owner ? owner->getLeader() : nullptr;
    if (!leader)
        return false;
    const Covenant* covenant = owner->getCovenant();
    // During a covenant's raid the members do not follow a leader who is outside zone 0.
    if (covenant && covenant->raidTarget != -1 && leader->position.zone != 0)
        return false;
    if (starting && owner->archetype && !owner->archetype->canMove)
        return false;
    // Group formations come with the formation rules; until then a follower keeps its distance.
    const float distance = EntityBase::distanceTo(leader, owner, false);
    return starting ? distance > maxRange : distance >= maxOptimalRange;
}

void BehaviorFollowLeader::start()
{
    if (!owner)
        return;
    owner->moveToEntity(owner->getLeader());
    setSprinting(*owner, true);
}

void BehaviorFollowLeader::update(float /*dt*/)
{
    // The order is renewed on every update because the leader may have moved on.
    if (owner)
        owner->moveToEntity(owner->getLeader());
}

void BehaviorFollowLeader::stop()
{
    if (!owner)
        return;
    owner->stopMoving(false);
    // Takes back the sprint from start(), which would otherwise last into the next behaviour.
    setSprinting(*owner, false);
}

// ---------------------------------------------------------------------------------------------
// AvoidLeader

int32_t BehaviorAvoidLeader::getType() const
{
    return ActorBehavior::AvoidLeader;
}

void BehaviorAvoidLeader::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorAvoidLeader*>(&prototype))
        minRange = same->minRange;
}

void BehaviorAvoidLeader::loadData(const DatabaseEntry& entry)
{
    minRange = entry.getFloat("MinRange", 0.0f);
}

// Starts at a distance of minRange or less. A player's own partner stays put while that player's
// actionCode is 4.
bool BehaviorAvoidLeader::wantsToStart()
{
    const Sentient* leader = owner ? owner->getLeader() : nullptr;
    if (!leader || (owner->archetype && !owner->archetype->canMove) ||
        EntityBase::distanceTo(leader, owner, false) > minRange)
        return false;
    const auto* player = dynamic_cast<const Player*>(leader);
    return !(player && player->getNpcPartner() == owner && player->actionCode == 4);
}

// Without pathfinding the point lies 1.25 * minRange away in a random direction. With it, up to
// three neighbouring tiles around the direction given by leader and owner are tried, then a free
// spot near a point three tiles out. If nothing is found a default position is returned, which
// start() recognises by its zone below 0.
WorldPosition BehaviorAvoidLeader::flightPoint() const
{
    const Sentient* leader = owner->getLeader();
    if (!usesPathfinding())
        return WorldPosition::offsetCopy(owner->position, (g_randomSystem ? g_randomSystem->randomUnitVector2(0)
                                                                          : Vector2{}) *
                                                              (1.25f * minRange));
    const int32_t direct = angleToDirection(WorldPosition::difference(leader->position, owner->position).angleDegrees());
    std::vector<WorldPosition> candidates;
    for (int32_t i = -1; i <= 1; ++i)
    {
        // Adding 8 keeps the index from going negative: direction 0 with i = -1 gives 7, and
        // direction 7 with i = 1 wraps to 0.
        const int32_t direction = (direct + i + 8) % 8;
        const WorldPosition spot = WorldPosition::offsetCopy(owner->position, directionToTileOffset(direction));
        if (owner->canStandAt(spot))
            candidates.push_back(spot);
    }
    if (candidates.empty())
    {
        const WorldPosition far = WorldPosition::offsetCopy(owner->position, directionToTileOffset(direct) * 3.0f);
        WorldPosition spot;
        if (g_game && g_game->findFreeSpot(far, spot, 2, owner, false, false, false, 0))
            candidates.push_back(spot);
    }
    if (candidates.empty())
        return WorldPosition();
    // With three candidates a draw of 0.7 gives 2.1 and so index 2. The limit below keeps the
    // index in the list even if the draw were to reach 1.
    const auto pick = g_randomSystem
                          ? static_cast<size_t>(g_randomSystem->nextFloat(0) * static_cast<float>(candidates.size()))
                          : 0;
    return candidates[std::min(pick, candidates.size() - 1)];
}

void BehaviorAvoidLeader::start()
{
    if (!owner)
        return;
    const WorldPosition point = flightPoint();
    if (point.zone < 0)
        finished = true;
    else
        owner->moveTo(point);
}

void BehaviorAvoidLeader::stop()
{
    if (owner)
        owner->stopMoving(false);
}

void BehaviorAvoidLeader::onEvent(int32_t simpleEvent, int32_t /*argument*/)
{
    // Failure ends the behaviour just as success does, so the actor does not go on waiting for a
    // path it cannot get.
    if (simpleEvent == SimpleEvent::PathFindingFailed || simpleEvent == SimpleEvent::PathFindingSuccess)
        finished = true;
}

// ---------------------------------------------------------------------------------------------
// ReturnHome

int32_t BehaviorReturnHome::getType() const
{
    return ActorBehavior::ReturnHome;
}

void BehaviorReturnHome::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorReturnHome*>(&prototype))
    {
        startDistance = same->startDistance;
        endDistance = same->endDistance;
    }
}

void BehaviorReturnHome::loadData(const DatabaseEntry& entry)
{
    startDistance = entry.getFloat("StartDistance", 0.0f);
    endDistance = entry.getFloat("EndDistance", 0.0f);
}

bool BehaviorReturnHome::partnerNear() const
{
    return isPartnerPlayerNear(owner);
}

bool BehaviorReturnHome::wantsToStart()
{
    if (!owner || owner->shipMission != 0 || dynamic_cast<const Player*>(owner->getLeader()) ||
        (owner->flags & EntityFlags::QuestFlag2))
        return false;
    // stuckPosition is where an earlier attempt gave up. While the actor still stands there a new
    // attempt is not begun, which would fail from the same spot again.
    if (WorldPosition::isWithinSquare(owner->position, home, startDistance) ||
        WorldPosition::isWithinSquare(owner->position, stuckPosition, ArrivalSquare))
        return false;
    return !partnerNear();
}

bool BehaviorReturnHome::wantsToContinue()
{
    return owner && !finished && !WorldPosition::isWithinSquare(owner->position, home, endDistance) && !partnerNear();
}

void BehaviorReturnHome::start()
{
    home = homeOf(*owner);
    stuckPosition = WorldPosition();
    failures = 0;
    // The route is not ordered here but by the first update().
    needsRoute = true;
}

void BehaviorReturnHome::update(float /*dt*/)
{
    // needsRoute means a fresh leg, after start() or a completed one, so earlier failures no
    // longer count.
    if (owner && needsRoute)
    {
        route();
        failures = 0;
    }
}

// In zone 0 a distant home is approached in legs: from LegLength on, the goal is an intermediate
// point, and nearer than that it is home itself. Each completed leg makes onEvent() ask for the
// next through needsRoute.
void BehaviorReturnHome::route()
{
    Actor& actor = *owner;
    WorldPosition goal = home;
    if (actor.position.zone == 0 && positionDistance(actor.position, home) >= LegLength)
        goal = legTowards(actor, home, LegLength);
    actor.moveTo(goal);
    needsRoute = false;
}

// Tells whether an actor that finds no way may be moved home directly: covenant guards, covenant
// NPCs with neither leader nor followers, typed NPCs without a covenant or QuestFlag2, and
// archetypes open to rescue or delivery. Others stay where they got stuck.
bool BehaviorReturnHome::mayBePutHome() const
{
    const Actor& actor = *owner;
    if (actor.isCovenantGuard())
        return true;
    std::vector<Sentient*> followers;
    actor.getFollowers(followers);
    if (actor.isNpc() && actor.getCovenant() && !actor.getLeader() && followers.empty())
        return true;
    if (actor.isNpc() && !actor.getCovenant() && actor.getNpcType() != NpcType::None &&
        !(actor.flags & EntityFlags::QuestFlag2))
        return true;
    return actor.archetype && (actor.archetype->canBeRescued || actor.archetype->canReceiveDelivery);
}

void BehaviorReturnHome::onEvent(int32_t simpleEvent, int32_t /*argument*/)
{
    if (!owner)
        return;
    if (simpleEvent == SimpleEvent::PathFindingFailed)
    {
        ++failures;
        // Outside zone 0 the first failure is final; within it the leg is repeated until
        // MaxFailures is reached.
        if (owner->position.zone != 0 || failures >= MaxFailures)
            finished = true;
        // A failed leg is tried again without forgetting the failures, so that ten in a row end
        // the way home.
        if (!finished)
        {
            route();
            return;
        }
        if (mayBePutHome())
            warpPending = true;
        else
            stuckPosition = owner->position;
    }
    else if (simpleEvent == SimpleEvent::PathFindingSuccess)
    {
        // Success may mean only the end of an intermediate leg, so in zone 0 the distance to home
        // decides between another leg and the end.
        if (owner->position.zone == 0 && positionDistance(owner->position, home) >= endDistance)
            needsRoute = true;
        else
            finished = true;
    }
}

void BehaviorReturnHome::stop()
{
    if (!owner)
        return;
    // The warp asked for in onEvent() is carried out here, and not while the partner player is
    // near. If no free spot is found around home, the actor stays where it is and the request is
    // dropped.
    if (warpPending && !partnerNear())
    {
        warpPending = false;
        WorldPosition spot = home;
        if (g_game && g_game->findFreeSpot(home, spot, HomeRings, owner, false, false, true, 0))
            owner->warp(spot, 0);
    }
    owner->blind = false;
    owner->stopMoving(false);
}
