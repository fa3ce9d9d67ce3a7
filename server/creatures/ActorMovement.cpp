// How an actor gets where its behaviours send it, one step a tick. With path finding it walks a
// grid path of compass steps; without, it flies like a ship: it turns at a limited rate, speeds
// up, brakes, slows down for turns and changes zones through gates. Also the entry points the
// behaviours use (go to a position, follow an entity, stop), the position setter with its home
// rule, and warping.
#include "server/creatures/Actor.h"

#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "server/game/Game.h"
#include "server/objects/Gate.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// The walking animations and how they are played.
constexpr int32_t WalkPriority = 5;
constexpr int32_t WalkLoopMode = 1;
// Plane position equality for setPosition.
constexpr float SamePlace = 0.01f;

// The comparison is exact, so the slightest difference counts as a new goal. The zone is part of
// it, since the same coordinates in another zone are another place.
bool sameSpot(const WorldPosition& a, const WorldPosition& b)
{
    return a.zone == b.zone && a.x == b.x && a.y == b.y;
}

// Points are put on the grid only when collision is in use; otherwise they stay as given.
void snapToGrid(WorldPosition& point)
{
    if (g_gameSettings && g_gameSettings->useCollision)
        point.snapAndWrap();
}
}

// ---------------------------------------------------------------------------------------------
// What behaviours ask for

void Actor::moveTo(const WorldPosition& goal)
{
    // Asking again for the stored goal while on the way keeps the current path. Otherwise a
    // behaviour that repeats its request each tick would cause a new search each time.
    if (moving && sameSpot(moveDestination, goal))
        return;
    moveDestination = goal;
    snapToGrid(moveDestination);
    moving = true;
    // The goal is only marked as new here. updateMovement works out the way, and on the grid it
    // waits until the actor stands on a waypoint.
    destinationChanged = true;
    followed = nullptr;
}

void Actor::moveToEntity(Entity* entity)
{
    if (!entity)
        return;
    // The goal is where the entity is heading, not where it stands. moveTo clears followed, so
    // that is set afterwards.
    moveTo(entity->destination);
    followed = entity;
}

// Without resetStep an actor between two grid points still finishes its step to the next waypoint
// and ends on the grid. With it, the step is dropped and the actor stays where it is.
void Actor::stopMoving(bool resetStep)
{
    moving = false;
    destinationChanged = false;
    // path[0] holds the number of steps, so 0 empties the path.
    path[0] = 0;
    followed = nullptr;
    if (resetStep)
    {
        steppingToWaypoint = false;
        atWaypoint = true;
    }
}

void Actor::setPosition(const WorldPosition& newPosition)
{
    // A change within 0.01 in the same zone is dropped whole: no Move event and no new position.
    if (WorldPosition::isWithinSquare(position, newPosition, SamePlace) && position.zone == newPosition.zone)
        return;
    // The event goes out before the position changes, so its handlers still see the old one.
    handleSimpleEvent(SimpleEvent::Move, nullptr);
    Entity::setPosition(newPosition);
    // While no home is set, the first position given becomes the home.
    if (!homeSet)
        setHome(newPosition);
}

void Actor::warp(const WorldPosition& goal, int32_t flag)
{
    // This has to come before the base class warps, while position still holds the old zone to
    // compare with.
    if (goal.zone != position.zone)
        clearOpponents();
    const bool wasMoving = moving;
    Sentient::warp(goal, flag);
    // A plain warp breaks off a walk, which the behaviour is told as a failure. Free flight passes
    // 1 when it changes zones, so its journey goes on without that event.
    if (flag == 0 && wasMoving)
        handleSimpleEvent(SimpleEvent::PathFindingFailed, nullptr);
    // The old path is a list of compass steps from the old place and means nothing here. The actor
    // starts at rest and on a waypoint, so a new search can begin at once.
    moving = false;
    destinationChanged = false;
    path[0] = 0;
    followed = nullptr;
    currentSpeed = 0.0f;
    steppingToWaypoint = false;
    atWaypoint = true;
}

bool Actor::canStandAt(const WorldPosition& spot) const
{
    // Without a game no spot counts as free, so the grid walk starts no step.
    return g_game && g_game->isSpotFree(spot, this, 0, false);
}

// ---------------------------------------------------------------------------------------------
// The step

WorldPosition Actor::nextPathStep(const WorldPosition& from, int32_t& direction)
{
    // path[0] is the number of steps, path[1] the cursor, and the steps begin at path[2]. With 2,
    // 0, 3, 4 the first call returns direction 3 and the second 4, after which path[0] becomes 0.
    // The step is added to the given point, so that has to be the waypoint just reached.
    const int32_t cursor = path[1];
    direction = cursor >= 0 && cursor < path[0] ? path[2 + cursor] : -1;
    WorldPosition point = WorldPosition::offsetCopy(from, directionToTileOffset(direction));
    path[1] = cursor + 1;
    if (path[1] >= path[0])
        path[0] = 0;
    return point;
}

void Actor::updateMovement()
{
    if (flags & EntityFlags::Hidden)
        return;
    const GameSettings* settings = g_gameSettings;
    if (!settings)
        return;
    const float frameDt = g_game ? g_game->lastFrameTime : 0.0f;
    WorldPosition newPos = position;
    bool moved = false;
    bool braking = false;

    // The search is done with the destination before a failure is told, so that a behaviour
    // that answers it with a new destination keeps that one.
    const auto searchPath = [this](const WorldPosition& from) {
        path[0] = 0;
        path[1] = 0;
        destinationChanged = false;
        if (!g_pathFinder || !g_pathFinder->findPath(this, from, moveDestination, followed.getAs<Entity>(),
                                                     static_cast<uint32_t>(collisionMask), &path, nullptr))
        {
            // The search was handed the path itself, so it is emptied again in case steps were
            // written before the failure.
            path[0] = 0;
            moving = false;
            handleSimpleEvent(SimpleEvent::PathFindingFailed, nullptr);
        }
    };

    if (settings->usePathfinding)
    {
        // The grid walk.
        if (atWaypoint && destinationChanged)
            searchPath(newPos);
        // The budget is the distance for this tick and may span several waypoints. At 300 per
        // second and 0.1 seconds it is 30: with 10 left to the waypoint, 20 remain for the next
        // step.
        float budget = frameDt * getMoveSpeed();
        while (budget > 0.0f)
        {
            if (steppingToWaypoint)
            {
                Vector2 v = WorldPosition::difference(newPos, nextWaypoint);
                const float length = v.normalize();
                if (length <= budget)
                {
                    steppingToWaypoint = false;
                    atWaypoint = true;
                    newPos.x += v.x * length;
                    newPos.y += v.y * length;
                    budget -= length;
                }
                else
                {
                    atWaypoint = false;
                    newPos.x += v.x * budget;
                    newPos.y += v.y * budget;
                    budget = 0.0f;
                }
                newPos.wrapToZone();
                if (atWaypoint)
                {
                    // Each step is an offset from the point reached, so small rounding errors
                    // would add up along the path if the point were not put back on the grid.
                    snapToGrid(newPos);
                    // A goal changed in mid-step is taken up here, because a search has to start
                    // from a grid point.
                    if (destinationChanged)
                        searchPath(newPos);
                }
                facing = lastStepDirection >= 0 && lastStepDirection < 8 ? directionToAngle(lastStepDirection) : 0.0f;
                moved = true;
            }
            else if (path[0] <= 0)
            {
                // A used-up path counts as arrival only while moving. Clearing moving makes sure
                // it is told once; an idle actor just leaves the loop.
                if (moving)
                {
                    handleSimpleEvent(SimpleEvent::PathFindingSuccess, nullptr);
                    moving = false;
                    destinationChanged = false;
                    path[0] = 0;
                    followed = nullptr;
                }
                break;
            }
            else if (atWaypoint)
            {
                nextWaypoint = nextPathStep(newPos, lastStepDirection);
                // The path was found earlier and something may have moved onto the spot since, so
                // it is tested again just before the step.
                if (!canStandAt(nextWaypoint))
                {
                    moving = false;
                    handleSimpleEvent(SimpleEvent::PathFindingFailed, nullptr);
                    continue;
                }
                setDestination(nextWaypoint);
                steppingToWaypoint = true;
            }
            else
                break;
        }
    }
    else
    {
        // Free flight.
        if (destinationChanged)
        {
            nextWaypoint = WorldPosition();
            exitPoint = WorldPosition();
            if (g_world)
                g_world->getRouteGates(moveDestination, position.zone, nextWaypoint, exitPoint);
            // A zone below 0 marks that there is no route, and the actor then brakes to a halt.
            if (nextWaypoint.zone < 0)
                moving = false;
            destinationChanged = false;
        }
        if (moving && isBeingRemoved())
            moving = false;
        const float s = getMoveSpeed();
        const int32_t weight = getStat(CharacterStat::Weight);
        const int32_t thrust = getStat(CharacterStat::Thrust);
        // Acceleration, braking and turning all scale with this base. Thrust 50, weight 100 and a
        // multiplier of 400 give 200; without thrust or weight the move speed stands in.
        const float base = thrust > 0 && weight > 0
                               ? static_cast<float>(thrust) / static_cast<float>(weight) * settings->thrustMaxSpeedMult
                               : s;
        // Without an archetype the actor can neither speed up nor turn, but braking takes no
        // archetype factor and still works.
        const float accel = base * settings->maxSpeedAccelMult * (archetype ? archetype->accelerationMult : 0.0f);
        const float decel = base * settings->maxSpeedDecelMult;
        const float turnRate = base * settings->maxSpeedTurnMult * (archetype ? archetype->turnSpeedMult : 0.0f);
        float maxSpeed = s;
        if (thrust > 0)
            maxSpeed = weight > 0 ? settings->speedFromThrust(thrust, weight, s, 100.0f, true)
                                  : settings->speedFromThrust(thrust, weight, s, s, false);
        const Vector2 toWaypoint = nextWaypoint.zone >= 0 ? WorldPosition::difference(position, nextWaypoint) : Vector2{};
        const float wantedYaw = toWaypoint.angleDegrees();
        // At 90 degrees a second and a tick of 0.1 the actor turns at most 9 degrees. Differences
        // below 0.1 are left, so it does not keep correcting its course.
        if (moving && angleDistance(facing, wantedYaw) >= 0.1f)
            facing = normalizeAngle180(approachAngle(facing, wantedYaw, frameDt * turnRate));
        if (moving)
            currentSpeed = std::min(currentSpeed + frameDt * accel, maxSpeed);
        else if (currentSpeed > 0.0f)
        {
            braking = true;
            currentSpeed = std::max(0.0f, currentSpeed - frameDt * decel);
        }
        // The turn should be finished within half the way to the waypoint. With 90 degrees left at
        // 45 a second it takes 2 seconds, so at a distance of 200 the speed limit is 100 / 2 = 50.
        const float difference = angleDistance(facing, wantedYaw);
        const float turnSpeed =
            turnRate == 0.0f || difference == 0.0f ? 0.0f : (0.5f * toWaypoint.length()) / (difference / turnRate);
        // Slowing for a turn is twice as strong as plain braking, but does not go below the turn
        // speed.
        if (turnSpeed > 0.0f && currentSpeed > turnSpeed && !braking)
            currentSpeed = std::max(turnSpeed, currentSpeed - 2.0f * frameDt * decel);
        const float step = frameDt * currentSpeed;
        if (step > 0.0f)
        {
            Vector2 move = Vector2::fromAngle(facing) * step;
            const float distance = toWaypoint.length();
            // A step longer than the remaining distance also counts as arrival; otherwise a fast
            // actor would fly past the waypoint and circle back.
            if (moving && nextWaypoint.zone >= 0 && (distance < step || distance < settings->closeEnoughDistance))
            {
                if (nextWaypoint.zone == moveDestination.zone)
                {
                    handleSimpleEvent(SimpleEvent::PathFindingSuccess, nullptr);
                    // Only the order to move ends here; the speed remains, and the following ticks
                    // brake it down.
                    stopMoving(false);
                }
                else
                {
                    // Through the gate of the next zone, or straight to where the route enters it.
                    const Gate* gate = g_game ? g_game->findLevelGate(exitPoint.zone) : nullptr;
                    // The warp ends the movement, so the goal is given anew afterwards and the
                    // next tick works out a route from the new zone.
                    const WorldPosition goal = moveDestination;
                    warp(gate ? gate->position : exitPoint, 1);
                    // Without this, the setPosition at the end would put the actor back at its
                    // place before the warp. The step is dropped too, as it belonged to the old
                    // zone.
                    newPos = position;
                    move = Vector2{};
                    moveTo(goal);
                }
            }
            newPos.x += move.x;
            newPos.y += move.y;
            newPos.wrapToZone();
            setDestination(newPos);
            moved = true;
        }
    }

    // Both ways of moving work on a copy, so the position is set, and its event sent, once per
    // tick.
    setPosition(newPos);
    if (moved && !braking)
    {
        const bool slow = settings->usePathfinding && isNpc() && currentBehavior &&
                          (currentBehavior->getType() == ActorBehavior::Activity ||
                           currentBehavior->getType() == ActorBehavior::ReturnHome);
        const char* walk = slow ? "walkSlow" : "walk";
        // Walking does not interrupt a running animation of priority 5 or higher, except one at
        // the server-controlled priority.
        const int32_t running = animationPriority;
        if (animation < 0 || running < WalkPriority || running == ServerControlledPriority || isPlayingAnimation(walk))
            playAnimation(walk, WalkPriority, WalkLoopMode, false);
    }
    else
    {
        stopAnimationNamed("walk");
        stopAnimationNamed("walkSlow");
    }
}
