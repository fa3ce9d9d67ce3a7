/*
 * Decides when a creature fights, closes in, backs off or leaps, and carries it out tick by tick.
 * Melee and Approach share one chase tracker, which compares the enemy's position with that of the
 * previous tick, so both must store the new position after asking it. A chase that lasts too long
 * sets a flag that makes the behaviour unwilling to continue, and its stop then plays the sound
 * and drops the opponents concerned. Retreat and Jump instead end through their finished flag, and
 * timers space out shots, blows, retreats and jump attempts.
 */
#include "server/behaviors/BehaviorCombat.h"

#include "core/DatabaseEntry.h"
#include "core/Event.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "model/DamageList.h"
#include "net/server/ServerSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Projectile.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sounds of a given-up chase are heard this far.
constexpr float GiveUpSoundRange = 400.0f;
// An enemy that has not fled for this long ends the chase.
constexpr float FlightMemory = 2.0f;
// Jump's landing search, and Retreat's free-spot mask.
constexpr int32_t LandingRings = 3;
constexpr int32_t RetreatSpotMask = 23;

bool isDeadTarget(const Entity* entity)
{
    // An entity without maximum health is not counted as dead, so Melee still strikes at a target
    // that has no health at all.
    return entity->getMaxHealth() > 0 && entity->getHealth() < 1;
}

float distanceToTarget(const Actor* owner)
{
    return EntityBase::distanceTo(owner, owner ? owner->getTarget() : nullptr, false);
}

TimeSpan gameTime()
{
    return g_game ? g_game->clock : TimeSpan();
}

float tickSeconds()
{
    return g_game ? g_game->lastFrameTime : 0.0f;
}

// Sets an exact duration and leaves the timer's minTime and maxTime alone, unlike the start call
// that Retreat uses for its cooldown.
void restart(RandomTimer& timer, float seconds)
{
    timer.active = true;
    timer.duration = seconds;
    timer.remaining = seconds;
}

bool running(const RandomTimer& timer)
{
    // An active timer with no time left counts as not running, so nobody has to switch it off.
    return timer.active && timer.remaining > 0.0f;
}

void playGiveUpSound(const Actor& owner, const std::string& sound)
{
    if (!sound.empty() && g_serverSystem)
        g_serverSystem->playSoundAt(sound, owner.entityNumber, owner.position, GiveUpSoundRange, 0.0f, false);
}

// The first free spot on rings 0 .. last around the point, the point itself when none.
WorldPosition freeSpotNear(const WorldPosition& point, int32_t last, const Actor& owner, int32_t mask)
{
    // The search writes into spot, so point stays intact as the centre of the rings and as the
    // answer when nothing is free.
    WorldPosition spot = point;
    for (int32_t ring = 0; ring <= last && g_game; ++ring)
        if (g_game->findFreeSpotOnRing(point, ring, spot, &owner, false, false, mask))
            return spot;
    return point;
}

void snapToGrid(WorldPosition& point)
{
    if (g_gameSettings && g_gameSettings->useCollision)
        point.snapAndWrap();
}
}

void setSprinting(Actor& owner, bool on)
{
    // Stats are recalculated only on a real change, which makes repeated calls cheap. Code that
    // sets the field directly, as Melee does, must call updateStats itself.
    if (owner.sprinting == on)
        return;
    owner.sprinting = on;
    owner.updateStats(false);
}

// ---------------------------------------------------------------------------------------------
// The chase

bool ChaseState::refresh(Actor& owner)
{
    // Returns true only if a chase was running when the target changed; a first target or a change
    // without a chase gives false.
    Entity* target = owner.getTarget();
    if (target == enemy.get())
        return false;
    enemy = target;
    // Starts the comparison afresh. With the old enemy's position left here, track would take the
    // gap between the two enemies for movement.
    if (target)
        lastEnemyPosition = target->position;
    const bool ended = chasing;
    chasing = false;
    return ended;
}

// Returns Started or Continued on ticks with visible flight and Ended once when the chase lapses.
// None also covers the short pause in which a chase is still on.
ChaseState::Change ChaseState::track(const Actor& owner, float limit)
{
    const Entity* fought = enemy.getAs<Entity>();
    if (!fought)
        return None;
    const Vector2 movement = WorldPosition::difference(lastEnemyPosition, fought->position);
    const Vector2 away = WorldPosition::difference(owner.position, lastEnemyPosition);
    // The enemy flees when it moves within 90 degrees of the line leading away from the owner.
    // Movement at 350 and away at 10 differ by 340, which normalizes to -20 and counts as flight;
    // without that step it would not. Movement of less than 1 since the last tick is ignored.
    const float angle = normalizeAngle180(movement.angleDegrees() - away.angleDegrees());
    const bool fleeing = movement.length() >= 1.0f && angle >= -90.0f && angle <= 90.0f;
    Change change = None;
    if (fleeing)
    {
        // Must be read before chasing is set below, or a new chase would report Continued and keep
        // the time of the last one.
        change = chasing ? Continued : Started;
        if (!chasing)
            chaseTime = 0.0f;
        chasing = true;
        lastFlightSeen = gameTime();
    }
    else if (TimeSpan::isLess(lastFlightSeen.addSeconds(FlightMemory), gameTime()))
    {
        // Two seconds without flight end the chase; a shorter pause leaves it running, so an enemy
        // that stops for a moment does not reset the clock.
        const bool ended = chasing;
        chasing = false;
        return ended ? Ended : None;
    }
    if (chasing)
    {
        chaseTime += tickSeconds();
        // A limit of 0 or less means the chase may last forever. Pauses inside a chase count too,
        // so with a limit of 10 the flag goes up once more than 10 seconds have added up.
        if (limit > 0.0f && chaseTime > limit)
            gaveUp = true;
    }
    return change;
}

// ---------------------------------------------------------------------------------------------
// Melee

BehaviorMelee::BehaviorMelee()
{
    // The base list is how the timer gets counted down. It holds the address of a member, which
    // stays valid because behaviours cannot be copied.
    timers.push_back(&attackTimer);
}

int32_t BehaviorMelee::getType() const
{
    return ActorBehavior::Melee;
}

void BehaviorMelee::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorMelee*>(&prototype))
    {
        chaseTime = same->chaseTime;
        chaseGiveUpSound = same->chaseGiveUpSound;
        sprintChance = same->sprintChance;
    }
}

void BehaviorMelee::loadOwnerSettings(const DatabaseEntry& entry)
{
    // These come from the archetype's own entry; Approach reads its chase settings from its
    // BehaviorData entry instead.
    chaseTime = entry.getFloat("ChaseTime", 0.0f);
    chaseGiveUpSound = entry.getString("ChaseGiveUpSound");
    sprintChance = entry.getFloat("SprintChance", 0.0f);
}

bool BehaviorMelee::wantsToStart()
{
    // Being hidden prevents a start but not a continuation: wantsToContinue does not look at the
    // flag.
    return owner && owner->getTarget() && !(owner->flags & EntityFlags::Hidden);
}

bool BehaviorMelee::wantsToContinue()
{
    return owner && !chase.gaveUp && owner->getTarget();
}

void BehaviorMelee::start()
{
    // With the enemy cleared, the first update sees the current target as new and takes its
    // position. An old position from the last fight would look like flight.
    chase.enemy = nullptr;
    chase.chasing = false;
    chase.chaseTime = 0.0f;
    chase.gaveUp = false;
}

void BehaviorMelee::stop()
{
    if (!owner)
        return;
    // Giving up forgets all opponents, where Approach removes just the one it chased.
    if (chase.gaveUp)
    {
        playGiveUpSound(*owner, chaseGiveUpSound);
        owner->clearOpponents();
        owner->blind = true;
    }
    setSprinting(*owner, false);
}

void BehaviorMelee::update(float /*dt*/)
{
    if (!owner)
        return;
    Actor& actor = *owner;
    // The wait ends when the attack animation finishes or when another one has started since,
    // which shows in a changed start count.
    if (waitingOnAnimation && (actor.animationFinished || actor.animationStartCount != animationSerial))
        waitingOnAnimation = false;
    // True means a chase broke off through a change of target, so the stats are refreshed to
    // match.
    if (chase.refresh(actor))
        actor.updateStats(false);
    Entity* enemy = chase.enemy.getAs<Entity>();
    if (!enemy)
        return;
    switch (chase.track(actor, chaseTime))
    {
    case ChaseState::Started:
        // The sprint is rolled once, when the chase starts. Later ticks of the same chase keep the
        // result, and stop switches it off.
        actor.sprinting = g_randomSystem && g_randomSystem->chance(sprintChance, 0);
        actor.updateStats(false);
        break;
    case ChaseState::Continued:
    case ChaseState::Ended:
        actor.updateStats(false);
        break;
    case ChaseState::None:
        break;
    }
    actor.moveToEntity(enemy);
    const float grid = g_gameSettings ? g_gameSettings->getGridSize() : 0.0f;
    // Striking distance is two grid cells, so below 32 with a cell of 16. The owner keeps moving
    // toward the enemy whether or not it can strike.
    if (!isDeadTarget(enemy) && EntityBase::distanceTo(&actor, enemy, true) < 2.0f * grid && !running(attackTimer))
    {
        actor.playAttackAnimation();
        // AttackSpeed is in milliseconds and the timer in seconds: 1500 gives 1.5 + 0.05 = 1.55
        // seconds between blows.
        restart(attackTimer, static_cast<float>(actor.getStat(CharacterStat::AttackSpeed)) / 1000.0f + 0.05f);
        // The call above may not have put an attack animation on, so the wait begins only if one
        // is really playing.
        if (actor.animation >= 0 && actor.animationPriority == AnimationPriority::Attack)
        {
            waitingOnAnimation = true;
            animationSerial = actor.animationStartCount;
        }
    }
    // Must follow track, which measures the movement since this position was stored.
    chase.lastEnemyPosition = enemy->position;
}

void BehaviorMelee::printDebug() const
{
    BehaviorBase::printDebug();
    if (const Entity* enemy = chase.enemy.getAs<Entity>())
        logPrint(LogNormal, "  Current enemy: %d\n", enemy->entityNumber);
    else
        logPrint(LogNormal, "  Current enemy: none\n");
    if (chase.chasing)
        logPrint(LogNormal, "  Chasing\n");
    if (waitingOnAnimation)
        logPrint(LogNormal, "  WaitingOnAnimation\n");
}

// ---------------------------------------------------------------------------------------------
// Ranged

BehaviorRanged::BehaviorRanged()
{
    timers.push_back(&fireTimer);
}

int32_t BehaviorRanged::getType() const
{
    return ActorBehavior::Ranged;
}

void BehaviorRanged::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorRanged*>(&prototype))
    {
        minFireRange = same->minFireRange;
        maxFireRange = same->maxFireRange;
        projName = same->projName;
        projAnim = same->projAnim;
        projDamage = same->projDamage;
        projAttackSpeed = same->projAttackSpeed;
    }
}

void BehaviorRanged::loadOwnerSettings(const DatabaseEntry& entry)
{
    minFireRange = entry.getFloat("MinFireRange", 0.0f);
    maxFireRange = entry.getFloat("MaxFireRange", 0.0f);
    projName = entry.getString("ProjName");
    projAnim = entry.getString("ProjAnim");
    projDamage = entry.getInt("ProjDamage");
    projAttackSpeed = entry.getFloat("ProjAttackSpeed", 0.0f);
}

bool BehaviorRanged::inBand() const
{
    if (!owner || !owner->getTarget())
        return false;
    const float distance = distanceToTarget(owner);
    // Both ends belong to the band: with 50 and 300, a target at exactly 50 or 300 is shot at.
    return minFireRange <= distance && distance <= maxFireRange;
}

void BehaviorRanged::update(float /*dt*/)
{
    if (!owner)
        return;
    Actor& actor = *owner;
    // Refreshed every tick, before the test, so it follows the owner's target even while no shot
    // is fired.
    target = actor.getTarget();
    Entity* aimed = target.getAs<Entity>();
    if (!inBand() || running(fireTimer))
        return;
    ProjectileLaunch launch;
    launch.definitionName = projName;
    launch.damage.add(DamageType::Physical, projDamage, projDamage);
    launch.owner = &actor;
    launch.target = aimed;
    launch.secondSource = &actor;
    Entity::spawnProjectile(launch);
    // The projectile is already on its way, so a missing model or animation name costs the gesture
    // but not the shot.
    if (actor.model.isSet() && !projAnim.empty())
    {
        // An animation already running is not restarted; its priority is raised to Attack if it
        // was lower and kept if it was higher. A different one gives way only if it ranks below
        // Attack or is ServerControlled.
        if (actor.isPlayingAnimation(projAnim))
            actor.animationPriority = std::max(actor.animationPriority, static_cast<int32_t>(AnimationPriority::Attack));
        else if (actor.animation < 0 || actor.animationPriority < AnimationPriority::Attack ||
                 actor.animationPriority == AnimationPriority::ServerControlled)
            actor.playAnimation(projAnim, AnimationPriority::Attack, EntityBase::PlayOnce, true);
    }
    // ProjAttackSpeed is used as seconds directly, while Melee divides its AttackSpeed by 1000.
    restart(fireTimer, projAttackSpeed);
    if (aimed && aimed != &actor && g_gameSettings && g_gameSettings->canEverChangeDirectionInstantly)
        actor.faceTowards(aimed->position, false);
}

// ---------------------------------------------------------------------------------------------
// Approach

int32_t BehaviorApproach::getType() const
{
    return ActorBehavior::Approach;
}

void BehaviorApproach::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorApproach*>(&prototype))
    {
        maxOptimalRange = same->maxOptimalRange;
        maxRange = same->maxRange;
        maxChaseTime = same->maxChaseTime;
        chaseGiveUpSound = same->chaseGiveUpSound;
        sprint = same->sprint;
        strafe = same->strafe;
    }
}

void BehaviorApproach::loadData(const DatabaseEntry& entry)
{
    maxOptimalRange = entry.getFloat("MaxOptimalRange", 0.0f);
    maxRange = entry.getFloat("MaxRange", 0.0f);
    maxChaseTime = entry.getFloat("MaxChaseTime", 0.0f);
    chaseGiveUpSound = entry.getString("ChaseGiveUpSound");
    sprint = entry.getBool("Sprint");
    strafe = entry.getBool("Strafe");
}

bool BehaviorApproach::wantsToStart()
{
    if (!owner || !owner->getTarget())
        return false;
    switch (owner->shipMission)
    {
    // These missions keep the actor from starting an approach. They are not tested again in
    // wantsToContinue, so one set later does not end a running approach.
    case 1: case 2: case 5: case 6: case 7: case 8: case 9:
        return false;
    default:
        return distanceToTarget(owner) > maxRange;
    }
}

bool BehaviorApproach::wantsToContinue()
{
    // Starting needs more than maxRange, going on only maxOptimalRange. With 300 and 200 the owner
    // sets off at 301 and walks until it is nearer than 200, so it does not start and stop around
    // one border.
    return owner && !chase.gaveUp && owner->getTarget() && distanceToTarget(owner) >= maxOptimalRange;
}

WorldPosition BehaviorApproach::approachPoint()
{
    // Chosen once per approach, since start sets it back to zero, and then kept so that the point
    // does not jump about between ticks. Each axis lies between -10 and 10: a draw of 0.75 gives
    // 5.
    if (approachOffset.x == 0.0f && approachOffset.y == 0.0f && g_randomSystem)
    {
        approachOffset.x = 20.0f * g_randomSystem->nextFloat(0) - 10.0f;
        approachOffset.y = 20.0f * g_randomSystem->nextFloat(0) - 10.0f;
    }
    const Entity* aimed = owner ? owner->getTarget() : nullptr;
    if (!aimed)
        return owner ? owner->position : WorldPosition();
    if (!strafe)
        return WorldPosition::offsetCopy(aimed->position, approachOffset);
    Vector2 d = WorldPosition::difference(owner->position, aimed->position);
    d.normalize();
    Vector2 left = d;
    left.rotate(90.0f);
    Vector2 right = d;
    right.rotate(-90.0f);
    // Two candidate points lie beside the target, at right angles to the line of approach and half
    // of maxOptimalRange away: 100 to either side for 200.
    const WorldPosition l = WorldPosition::offsetCopy(aimed->position, left * (0.5f * maxOptimalRange));
    const WorldPosition r = WorldPosition::offsetCopy(aimed->position, right * (0.5f * maxOptimalRange));
    const float toLeft = angleDistance(WorldPosition::difference(owner->position, l).angleDegrees(), owner->facing);
    const float toRight = angleDistance(WorldPosition::difference(owner->position, r).angleDegrees(), owner->facing);
    // Takes the side that needs the smaller turn from the present facing; on a tie it is the right
    // one.
    return WorldPosition::offsetCopy(toLeft < toRight ? l : r, approachOffset);
}

void BehaviorApproach::start()
{
    if (!owner)
        return;
    // Must come before approachPoint, which draws a new offset only when both axes are zero.
    approachOffset = Vector2{};
    owner->moveTo(approachPoint());
    chase.chaseTime = 0.0f;
    chase.chasing = false;
    chase.gaveUp = false;
    if (sprint)
        setSprinting(*owner, true);
}

void BehaviorApproach::update(float /*dt*/)
{
    if (!owner)
        return;
    chase.refresh(*owner);
    const Entity* enemy = chase.enemy.getAs<Entity>();
    if (!enemy)
        return;
    // Both results are ignored, because sprinting here depends on the setting and not on the
    // chase. What counts is gaveUp, which wantsToContinue reads.
    chase.track(*owner, maxChaseTime);
    owner->moveTo(approachPoint());
    chase.lastEnemyPosition = enemy->position;
}

void BehaviorApproach::stop()
{
    if (!owner)
        return;
    if (chase.gaveUp)
    {
        playGiveUpSound(*owner, chaseGiveUpSound);
        // The tracked enemy is removed, not the current target, which may have changed by now.
        owner->removeOpponent(chase.enemy.getAs<Entity>());
    }
    owner->stopMoving(false);
    if (sprint)
        setSprinting(*owner, false);
}

// ---------------------------------------------------------------------------------------------
// Retreat

BehaviorRetreat::BehaviorRetreat()
{
    timers.push_back(&coolDown);
}

int32_t BehaviorRetreat::getType() const
{
    return ActorBehavior::Retreat;
}

void BehaviorRetreat::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorRetreat*>(&prototype))
    {
        minRange = same->minRange;
        retreatTime = same->retreatTime;
        onHit = same->onHit;
        whenHidden = same->whenHidden;
        dontRunWhenTargeted = same->dontRunWhenTargeted;
        dontRunWhenHateEnemy = same->dontRunWhenHateEnemy;
        retreatDistance = same->retreatDistance;
        lowHealth = same->lowHealth;
        useMorale = same->useMorale;
        sprint = same->sprint;
        // Only the limits of the cooldown are copied; its running time belongs to the one
        // behaviour.
        coolDown.minTime = same->coolDown.minTime;
        coolDown.maxTime = same->coolDown.maxTime;
    }
}

void BehaviorRetreat::loadData(const DatabaseEntry& entry)
{
    minRange = entry.getFloat("MinRange", 0.0f);
    retreatTime = entry.getFloat("RetreatTime", 0.0f);
    onHit = entry.getBool("OnHit");
    whenHidden = entry.getBool("WhenHidden");
    dontRunWhenTargeted = entry.getBool("DontRunWhenTargeted");
    dontRunWhenHateEnemy = entry.getBool("DontRunWhenHateEnemy");
    retreatDistance = entry.getFloat("RetreatDistance", 0.0f);
    lowHealth = entry.getFloat("LowHealth", 0.0f);
    useMorale = entry.getBool("UseMorale");
    sprint = entry.getBool("Sprint");
    // The cooldown is derived from RetreatTime: 10 gives a pause of 10 to 11 seconds.
    coolDown.minTime = retreatTime;
    coolDown.maxTime = 1.1f * retreatTime;
}

bool BehaviorRetreat::targetTargetsOwner() const
{
    const Entity* aimed = owner ? owner->getTarget() : nullptr;
    return aimed && aimed->getTarget() == owner;
}

// The order of the tests is the rule: the two vetoes win over everything, broken morale ignores
// the cooldown, and the remaining reasons wait until the cooldown is over.
bool BehaviorRetreat::wantsToStart()
{
    if (!owner || !owner->getTarget())
        return false;
    Actor& actor = *owner;
    if (dontRunWhenTargeted && targetTargetsOwner())
        return false;
    if (dontRunWhenHateEnemy)
        if (const OpponentRecord* record = actor.findOpponent(actor.getTarget()); record && record->hate > 0.0f)
            return false;
    if (useMorale && actor.morale < 0.0f)
        return true;
    if (running(coolDown))
        return false;
    // A hit that arrives during the cooldown is remembered and causes a retreat once the cooldown
    // ends, because only stop clears the flag.
    if (distanceToTarget(owner) < minRange || hit)
        return true;
    if (whenHidden && (actor.flags & EntityFlags::Hidden))
        return true;
    // A LowHealth of 0 switches this reason off, and the second test keeps the division below from
    // a zero maximum.
    if (lowHealth <= 0.0f || actor.getMaxHealth() <= 0)
        return false;
    // The casts are needed, as whole numbers would give 0 for any wounded actor. With 20 of 100
    // health and a limit of 0.25, 0.2 is below it and the actor retreats.
    return static_cast<float>(actor.getHealth()) / static_cast<float>(actor.getMaxHealth()) < lowHealth;
}

bool BehaviorRetreat::wantsToContinue()
{
    return owner && owner->getTarget() && !(dontRunWhenTargeted && targetTargetsOwner()) && !finished;
}

WorldPosition BehaviorRetreat::retreatPoint() const
{
    WorldPosition point = owner->position;
    const Entity* aimed = owner->getTarget();
    // Without a target any direction will do; without a random system the offset is zero and the
    // point is the owner's own position.
    if (!aimed || !g_randomSystem)
        return WorldPosition::offsetCopy(point, (g_randomSystem ? g_randomSystem->randomUnitVector2(0) : Vector2{}) *
                                                    retreatDistance);
    Vector2 d = WorldPosition::difference(aimed->position, owner->position);
    d.normalize();
    // The direction away from the target is turned by up to 90 degrees either way: a draw of 0
    // gives -90, 0.5 gives straight away, so the point does not lie on the target's side.
    d.rotate(180.0f * g_randomSystem->nextFloat(0) - 90.0f);
    point = WorldPosition::offsetCopy(point, d * retreatDistance);
    if (!g_worldServices || !g_worldServices->isLevelLoaded(point.zone))
        return point;
    snapToGrid(point);
    const int32_t rings = g_gameSettings ? g_gameSettings->freeSpotRingLimit() : 0;
    return freeSpotNear(point, rings, *owner, RetreatSpotMask);
}

void BehaviorRetreat::start()
{
    if (!owner)
        return;
    // The point is chosen once. The result of this walk comes back through onEvent, which ends the
    // retreat.
    owner->moveTo(retreatPoint());
    if (sprint)
        setSprinting(*owner, true);
}

void BehaviorRetreat::stop()
{
    if (!owner)
        return;
    owner->stopMoving(false);
    // Started here rather than in start, so the pause is counted from the end of the retreat.
    coolDown.start();
    hit = false;
    if (sprint)
        setSprinting(*owner, false);
}

void BehaviorRetreat::onEvent(int32_t simpleEvent, int32_t /*argument*/)
{
    // A failed path ends the retreat just as an arrival does; otherwise an actor with no way out
    // would stay in it.
    if (simpleEvent == SimpleEvent::PathFindingFailed || simpleEvent == SimpleEvent::PathFindingSuccess)
        finished = true;
}

void BehaviorRetreat::onOwnerEvent(Event& event)
{
    if (onHit && event.typeName == "SuccessfulHit")
        hit = true;
}

// ---------------------------------------------------------------------------------------------
// Jump

BehaviorJump::BehaviorJump()
{
    timers.push_back(&attemptTimer);
}

int32_t BehaviorJump::getType() const
{
    return ActorBehavior::Jump;
}

void BehaviorJump::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorJump*>(&prototype))
    {
        minRange = same->minRange;
        maxRange = same->maxRange;
        attemptTime = same->attemptTime;
        attemptChance = same->attemptChance;
    }
}

void BehaviorJump::loadData(const DatabaseEntry& entry)
{
    minRange = entry.getFloat("MinRange", 0.0f);
    maxRange = entry.getFloat("MaxRange", 0.0f);
    attemptTime = entry.getFloat("AttemptTime", 0.0f);
    attemptChance = entry.getFloat("AttemptChance", 0.0f);
}

bool BehaviorJump::wantsToStart()
{
    if (!owner || !owner->getTarget() || running(attemptTimer) || owner->getStat(CharacterStat::Movement) < 1)
        return false;
    const float distance = distanceToTarget(owner);
    if (distance < minRange || distance > maxRange)
        return false;
    // Asking has a side effect: once the target is in range the timer restarts, before the ability
    // to act and the chance are tested. A failed roll therefore costs a full attemptTime, while a
    // target out of range costs nothing.
    restart(attemptTimer, attemptTime);
    if (!owner->canAct(false, false))
        return false;
    return g_randomSystem && g_randomSystem->chance(attemptChance, 0);
}

// Every way out before the end sets finished and leaves jumping false. Expects an owner, which
// wantsToStart has checked.
void BehaviorJump::start()
{
    jumping = false;
    Actor& actor = *owner;
    const Entity* aimed = actor.getTarget();
    if (!aimed)
    {
        finished = true;
        return;
    }
    Vector2 d = WorldPosition::difference(actor.position, aimed->position);
    const float length = d.normalize();
    // Measured from edge to edge: at a distance of 100 with radii of 10 and 15 the leap covers 75,
    // so the two bodies touch but do not overlap.
    const float reach = length - aimed->radius - actor.radius;
    WorldPosition point = WorldPosition::offsetCopy(actor.position, d * reach);
    snapToGrid(point);
    if (!g_worldServices || !g_worldServices->isLevelLoaded(point.zone) || !g_game)
    {
        finished = true;
        return;
    }
    bool found = false;
    for (int32_t ring = 0; ring <= LandingRings && !found; ++ring)
        found = g_game->findFreeSpotOnRing(point, ring, landing, &actor, false, false, actor.collisionMask);
    // The free spot may lie up to three rings from the point aimed at, so the path is tested to
    // the spot found, not to the point.
    if (!found || !actor.hasClearPathTo(landing))
    {
        finished = true;
        return;
    }
    ModelAnimationFacts facts;
    // Starting the animation comes last in the chain, since it changes the actor; it is tried only
    // when all the other conditions hold.
    if (!actor.model.isSet() || actor.isPlayingAnimation("jump") || !actor.getAnimation("jump", facts) ||
        facts.frameCount < 1 ||
        (actor.animationPriority >= AnimationPriority::SpecialAttack &&
         actor.animationPriority != AnimationPriority::ServerControlled) ||
        !actor.playAnimation("jump", AnimationPriority::SpecialAttack, EntityBase::PlayOnce, true))
    {
        finished = true;
        return;
    }
    // The models' animations carry no markers: both frames read 0 and the jump ends here.
    startFrame = 0;
    endFrame = 0;
    animationSerial = actor.animationStartCount;
    // Equal frames would make the divisor of the velocity zero, so the attempt ends before it is
    // worked out.
    if (startFrame == endFrame || facts.framesPerSecond <= 0.0f)
    {
        finished = true;
        return;
    }
    actor.setDestination(landing);
    actor.faceTowards(landing, false);
    velocity = WorldPosition::difference(actor.position, landing) *
               (facts.framesPerSecond / static_cast<float>(endFrame - startFrame));
    actor.stopMoving(true);
    jumping = true;
}

void BehaviorJump::update(float dt)
{
    if (!owner)
        return;
    Actor& actor = *owner;
    // A changed start count means that another animation has replaced the one begun in start.
    if (actor.animationStartCount != animationSerial)
    {
        finished = true;
        return;
    }
    const float frame = actor.animationTime * actor.animationFps;
    if (frame >= static_cast<float>(startFrame) && frame < static_cast<float>(endFrame))
        actor.setPosition(WorldPosition::offsetCopy(actor.position, velocity * dt));
    else if (frame >= static_cast<float>(endFrame))
        actor.setPosition(landing);
}

void BehaviorJump::stop()
{
    // An attempt that ended within start has jumping false and leaves the actor where it stands.
    if (owner && jumping)
        owner->setPosition(landing);
}
