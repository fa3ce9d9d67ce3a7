// The local ship flies itself: the position it reaches here is the one every client input message
// reports. "UsePathfinding" chooses the steering: grid paths walked at the move speed, or a ship
// that accelerates, turns at a limited rate and banks, steered by a clicked point, the thruster
// keys, the cursor while the thruster is on, or the game pad's left stick.
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "core/input/InputSystem.h"
#include "core/UserVarSystem.h"
#include "core/VectorMath.h"
#include "core/VirtualKeySystem.h"
#include "definitions/GameSettings.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "net/ClientSystem.h"
#include "world/PathFinder.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Solid types Normal, Transparent and Web: gates, liquids and pets never block the player.
constexpr uint32_t PlayerSolidMask = 21;
// With this bit set in flags, canMoveTo accepts any point, before the world or the mirrors are
// asked.
constexpr uint32_t IgnoresObstaclesFlag = 0x80;
// A stalled frame moves the ship no farther than a quarter of a second would.
constexpr float MaxStepSeconds = 0.25f;
// Headings closer than this count as reached, both when aiming at a point and when a follower
// decides whether to brake for its turn.
constexpr float MinTurnDegrees = 0.1f;
constexpr int32_t CraftingGroup = InventoryGroupIndex::Crafting;
constexpr int32_t WalkPriority = 8;
// The ship's first heavy place carries its main weapon.
constexpr int32_t MovementMainWeaponPlace = EquipedLocation::Heavy1;

bool keyHeld(const char* name)
{
    return g_clientSystem && g_clientSystem->isVirtualKeyDown(name, false);
}

// The thruster keys steer only while no text field or the debug console has the keyboard.
bool thrusterKeyHeld(const char* name)
{
    return keyHeld(name) && !(g_clientSystem && g_clientSystem->isTextInputActive());
}

// The left stick steers unless it is driving the pointer.
bool stickSteers()
{
    return g_inputSystem && g_inputSystem->isLeftStickActive() && !keyHeld("VirtualJoystickMouseMove");
}

// Degrees counted from the positive x axis toward positive y: (0, 1) gives 90. A zero vector gives
// 0, so callers that must keep their heading have to avoid passing one.
float headingOf(const Vector2& v)
{
    return normalizeAngle180(radiansToDegrees(std::atan2(v.y, v.x)));
}

// Turns from the current yaw toward the wanted one by at most step degrees, the short way.
float turnToward(float yaw, float wanted, float step)
{
    return normalizeAngle180(approachAngle(yaw, wanted, step));
}
}

// Tests the snapped and wrapped copy of the point, so the caller's value stays as it was. The
// world's solids are asked first, then the mirrored entities; solidMask applies to the entities
// alone.
bool PlayerClient::canMoveTo(const WorldPosition& point, uint32_t solidMask) const
{
    if (flags & IgnoresObstaclesFlag)
        return true;
    WorldPosition spot = point;
    spot.snapAndWrap();
    if (g_worldServices && g_worldServices->isSolidWithin(spot, radius))
        return false;
    return !isBlockedByMirror(spot, solidMask);
}

namespace
{
// The side of an obstacle cell. A mirror is filed under every cell its disc, widened by the
// player's radius, touches; one larger than MaxFiledRadius (or outside its zone's grid) is asked
// by every query instead.
constexpr float MirrorCellSize = 4.0f;
// The edge margin in isBlockedByMirror is built from this same value. It must cover the largest
// filed mirror, or one across a zone border could be missed.
constexpr float MaxFiledRadius = 8.0f;
// Caps a side at 4096 cells, or 16384 units. Cell numbers then stay below 16,777,216, which fits
// an int32_t and the low half of a cell key.
constexpr int32_t MaxGridSide = 4096;

bool blocksWithMask(const EntityClient& other, uint32_t solidMask)
{
    // The range test must come before the shift, since shifting by a negative amount or by 32 and
    // more is undefined. Mask 21 has bits 0, 2 and 4 set and so matches those three solid types.
    return other.solid && other.solidType >= 0 && other.solidType < 32 && (solidMask & (1u << other.solidType));
}

bool overlaps(const EntityClient& other, const WorldPosition& spot, float radius)
{
    // Measured to the other's destination, not to where it is drawn on the way there. Touching
    // counts as overlap: radii 1 and 0.5 block at a distance of exactly 1.5.
    return positionDistance(other.destination, spot) - other.radius - radius <= 0.0f;
}

// Rounds up, so a length of 10 takes 3 cells, and an empty or negative length still gets one.
int32_t gridSide(float length)
{
    return std::clamp(static_cast<int32_t>(std::ceil(std::max(0.0f, length) / MirrorCellSize)), 1, MaxGridSide);
}

// The cell of a coordinate on a side of count cells, -1 outside.
int32_t cellOf(float coordinate, int32_t count)
{
    // Written as negated comparisons so that a NaN coordinate also ends up outside instead of
    // being cast to an integer.
    if (!(coordinate >= 0.0f) || !(coordinate < static_cast<float>(count) * MirrorCellSize))
        return -1;
    return std::min(count - 1, static_cast<int32_t>(coordinate / MirrorCellSize));
}
}

// Files each solid mirror under the cells it can touch, sorts the filings by zone and cell, then
// builds a table of where each cell begins, so that a query reads one short run. Expects
// g_gameClient to be set, which isBlockedByMirror checks before calling. The results are caches,
// which is why a const method may replace them.
void PlayerClient::rebuildMirrorCells() const
{
    mirrorCells.clear();
    largeMirrors.clear();
    mirrorZoneGrids.clear();
    mirrorCellStarts.clear();
    const int32_t columns = gridSide(zoneGeometry.width);
    const int32_t rows = gridSide(zoneGeometry.height);
    const float own = std::max(0.0f, radius);
    for (int32_t number = 0; number < GameClient::mirroredEntityCount; ++number)
    {
        const EntityClient* other = g_gameClient->getEntityClient(number);
        if (!other || number == entityNumber || !other->solid || other->destination.zone < 0)
            continue;
        const WorldPosition& at = other->destination;
        const float reach = std::max(0.0f, other->radius) + own;
        // The box is widened by the player's radius, so a query needs just the cell of its own
        // centre. A mirror at x 9 with radius 1 and a player of radius 1 spans 7 to 11, which is
        // cells 1 and 2.
        const int32_t left = cellOf(at.x - reach, columns);
        const int32_t right = cellOf(at.x + reach, columns);
        const int32_t bottom = cellOf(at.y - reach, rows);
        const int32_t top = cellOf(at.y + reach, rows);
        // A mirror that reaches past the grid goes to the list too, as it has no complete set of
        // cells. The negated comparison sends a NaN radius the same way.
        if (!(other->radius <= MaxFiledRadius) || left < 0 || right < 0 || bottom < 0 || top < 0)
        {
            largeMirrors.push_back(number);
            continue;
        }
        // A solid type outside 0 to 31 gets no bit and so matches no mask, in line with
        // blocksWithMask.
        const uint32_t bit = other->solidType >= 0 && other->solidType < 32 ? 1u << other->solidType : 0u;
        for (int32_t y = bottom; y <= top; ++y)
            for (int32_t x = left; x <= right; ++x)
                mirrorCells.push_back({(static_cast<int64_t>(at.zone) << 32) | (y * columns + x), number, bit, at,
                                       other->radius});
    }
    // The table below is built in one pass over ascending keys, so filings of the same zone and
    // cell must lie side by side.
    std::sort(mirrorCells.begin(), mirrorCells.end());
    mirrorDiscs.clear();
    for (const MirrorCellEntry& filed : mirrorCells)
    {
        // The squared reach is made slightly too large, 4.0005 for a reach of 2, so that rounding
        // here does not drop a mirror that the exact test would accept. Discs keep the order of
        // mirrorCells, because the start table indexes both.
        const float reach = std::max(0.0f, filed.radius + own);
        mirrorDiscs.push_back({filed.destination.x, filed.destination.y, reach * reach * 1.0001f + 1e-4f, filed.number,
                               filed.solidBit});
    }
    // Each zone's cells in turn: where each cell's filings begin.
    for (size_t i = 0; i < mirrorCells.size();)
    {
        const int32_t zone = static_cast<int32_t>(mirrorCells[i].key >> 32);
        const int32_t offset = static_cast<int32_t>(mirrorCellStarts.size());
        mirrorZoneGrids.push_back({zone, columns, rows, offset});
        for (int32_t cell = 0; cell < columns * rows; ++cell)
        {
            mirrorCellStarts.push_back(static_cast<int32_t>(i));
            while (i < mirrorCells.size() && mirrorCells[i].key == ((static_cast<int64_t>(zone) << 32) | cell))
                ++i;
        }
        // One closing entry per zone gives its last cell an end as well: a grid of 25 by 20 cells
        // takes 501 entries, and reading cell + 1 stays within them.
        mirrorCellStarts.push_back(static_cast<int32_t>(i));
    }
    // The cells hold while the layout stamp, the game client and the player's radius are the same.
    // A change to a mirror that leaves the stamp alone is not seen here.
    mirrorCellsStamp = EntityClient::layoutStamp;
    mirrorCellsTable = g_gameClient;
    mirrorCellsRadius = radius;
}

// Answers from the cells when the spot is well inside the zone and from a full scan near its edge.
// In both cases the live mirror has the last word through the same test; the cells merely reduce
// how many are asked.
bool PlayerClient::isBlockedByMirror(const WorldPosition& spot, uint32_t solidMask) const
{
    if (!g_gameClient)
        return false;
    const auto blocks = [&](int32_t number) {
        const EntityClient* other = g_gameClient->getEntityClient(number);
        // The player also has a mirror of its own in the table, a separate object with the same
        // entity number. Without the number test the ship would block itself.
        return other && other != this && number != entityNumber && blocksWithMask(*other, solidMask) &&
               overlaps(*other, spot, radius);
    };
    // Near a zone's edge a mirror across the border may reach the spot: every mirror is asked.
    const float reach = radius + MaxFiledRadius;
    // With a player radius of 1 the margin is 9, so in a zone 100 wide the cells serve x from 9 to
    // 91. A NaN coordinate fails these comparisons and takes the full scan.
    const bool nearEdge = !(spot.x >= reach) || !(spot.y >= reach) || !(spot.x <= zoneGeometry.width - reach) ||
                          !(spot.y <= zoneGeometry.height - reach) || spot.zone < 0;
    if (nearEdge)
    {
        for (int32_t number = 0; number < GameClient::mirroredEntityCount; ++number)
            if (blocks(number))
                return true;
        return false;
    }
    if (mirrorCellsStamp != EntityClient::layoutStamp || mirrorCellsTable != g_gameClient || mirrorCellsRadius != radius)
        rebuildMirrorCells();
    for (const int32_t number : largeMirrors)
        if (blocks(number))
            return true;
    for (const std::array<int32_t, 4>& grid : mirrorZoneGrids)
    {
        if (grid[0] != spot.zone)
            continue;
        const int32_t x = cellOf(spot.x, grid[1]);
        const int32_t y = cellOf(spot.y, grid[2]);
        // Nothing filed can reach a spot outside the grid: mirrors extending past it are in
        // largeMirrors and have been asked already.
        if (x < 0 || y < 0)
            return false;
        const size_t cell = static_cast<size_t>(grid[3] + y * grid[1] + x);
        for (int32_t i = mirrorCellStarts[cell]; i < mirrorCellStarts[cell + 1]; ++i)
        {
            // The filed disc sorts out the far ones (away from the zone's edge no wrap applies); the
            // mirror itself decides for one that may reach the spot.
            const MirrorDisc& filed = mirrorDiscs[static_cast<size_t>(i)];
            const float dx = filed.x - spot.x;
            const float dy = filed.y - spot.y;
            // Cheapest tests first: the mask, then the widened disc, and the entity lookup only
            // for what is left.
            if ((solidMask & filed.solidBit) && dx * dx + dy * dy <= filed.reachSquared && blocks(filed.number))
                return true;
        }
        break;
    }
    return false;
}

// Appends to out without clearing it. The rectangle is centred on the player's position and tested
// against the others' current positions, not their destinations as in the blocking test. The
// pointers still belong to the game client.
void PlayerClient::collectEntitiesAlong(std::vector<EntityBase*>& out, const Vector2& halfExtents,
                                        uint32_t solidMask) const
{
    if (!g_gameClient)
        return;
    for (int32_t number = 0; number < GameClient::mirroredEntityCount; ++number)
    {
        EntityClient* other = g_gameClient->getEntityClient(number);
        if (other && other != this && number != entityNumber && blocksWithMask(*other, solidMask) &&
            WorldPosition::isWithinRect(position, halfExtents, other->position))
            out.push_back(other);
    }
}

// Replaces any earlier order, a follow included, and leaves the old one alone when the player must
// stay still. The exact point serves the thruster steering, while the snapped pathGoal serves the
// grid search that movePath starts on seeing needsPath.
bool PlayerClient::setMoveDestination(const WorldPosition& point)
{
    if (isStayingStill())
        return false;
    moveDestination = point;
    isMoving = false;
    needsPath = false;
    path[0] = 0;
    followTarget = nullptr;
    isFollowing = false;
    pathGoal = point;
    pathGoal.snapAndWrap();
    destinationDirection = WorldPosition::difference(position, point);
    isMoving = true;
    needsPath = true;
    return true;
}

void PlayerClient::followEntity(EntityClient* entity)
{
    if (!entity)
        return;
    const float grid = g_gameSettings ? g_gameSettings->gridSize : 0.0f;
    // Close enough already: within one grid cell the follow ends instead of pressing into the
    // target.
    if (EntityBase::distanceTo(this, entity, true) < grid)
    {
        stopMoving();
        return;
    }
    setMoveDestination(entity->destination);
    // Must come after setMoveDestination, which clears the follow target as part of dropping the
    // old order.
    followTarget = static_cast<EntityBase*>(entity);
    isFollowing = true;
}

// Drops the order but keeps speed and a waypoint already taken: a thruster ship still coasts to a
// halt, and a walker finishes the cell it has begun.
void PlayerClient::stopMoving()
{
    isMoving = false;
    needsPath = false;
    path[0] = 0;
    followTarget = nullptr;
    isFollowing = false;
}

void PlayerClient::teleport(const WorldPosition& point)
{
    setPosition(point);
    setDestination(point);
    interpTarget = point;
    stopMoving();
    // stopMoving leaves the speed and the waypoint, which would carry the ship on from its new
    // place or pull it back toward the old one.
    speed = 0.0f;
    hasWaypoint = false;
    reachedWaypoint = true;
}

// Prefers the player's own cell and otherwise takes the nearest free neighbour; on equal distances
// the lower direction number wins. When all are blocked it returns false and leaves spot and
// stepCode untouched.
bool PlayerClient::findFreeSpotNear(WorldPosition& spot, int32_t& stepCode) const
{
    WorldPosition here = position;
    here.snapAndWrap();
    if (canMoveTo(here, PlayerSolidMask))
    {
        spot = here;
        const Vector2 offset = WorldPosition::difference(position, here);
        stepCode = angleToDirection(radiansToDegrees(std::atan2(offset.y, offset.x)));
        return true;
    }
    bool found = false;
    float best = 0.0f;
    for (int32_t direction = 0; direction < compassDirectionCount; ++direction)
    {
        WorldPosition candidate = WorldPosition::offsetCopy(position, directionToTileOffset(direction));
        candidate.snapAndWrap();
        if (!canMoveTo(candidate, PlayerSolidMask))
            continue;
        const float distance = positionDistance(position, candidate);
        if (!found || distance < best)
        {
            found = true;
            best = distance;
            spot = candidate;
            stepCode = direction;
        }
    }
    return found;
}

void PlayerClient::findPath(const WorldPosition& from)
{
    const EntityBase* follow = followTarget.getAs<EntityBase>();
    bool found = false;
    if (g_pathFinder)
    {
        WorldPosition proposed{-1, 0.0f, 0.0f, true};
        found = g_pathFinder->findPath(this, from, pathGoal, follow, PlayerSolidMask, &path, &proposed);
        // Zone -1 means the path finder proposed nothing. Otherwise its substitute goal gets a
        // single second search, skipped when it equals the goal that just failed.
        if (!found && proposed.zone != -1 && !WorldPosition::equals(proposed, pathGoal))
        {
            pathGoal = proposed;
            found = g_pathFinder->findPath(this, from, pathGoal, follow, PlayerSolidMask, &path, &proposed);
        }
    }
    if (!found)
        path[0] = 0;
    if (found)
        isMoving = true;
    // Cleared after a failed search as well, so an unreachable goal is not searched again until an
    // order sets the flag anew.
    needsPath = false;
}

// path[0] holds the number of steps, path[1] the next one to take, and the direction codes start
// at path[2]. Taking the last step sets path[0] to 0, which marks the path as used up.
bool PlayerClient::takeNextPathStep(WorldPosition& waypoint)
{
    const int32_t count = path[0];
    const int32_t index = path[1];
    if (count < 1 || index < 0 || index >= count || index >= maxPathEntries)
    {
        path[0] = 0;
        return false;
    }
    const int32_t code = path[static_cast<size_t>(2 + index)];
    const int32_t step = code >= 0 && code < compassDirectionCount ? code : 0;
    // Counted from the current position, so a step may be taken only when the previous waypoint
    // has been reached; movePath sees to that.
    waypoint = WorldPosition::offsetCopy(position, directionToTileOffset(step));
    path[1] = index + 1;
    if (path[1] >= count)
        path[0] = 0;
    lastStepCode = step;
    return true;
}

// Returns true when the key was a thruster key, even if a repeat changed nothing. In hold mode a
// press switches the thruster on and move() switches it off once the key is up; in toggle mode
// each fresh press flips it.
bool PlayerClient::handleThrusterKey(int key, bool repeat)
{
    const VirtualKeySystem* keys = g_virtualKeySystem;
    // The debug console or a text field has the keyboard: its keys type, they do not fly.
    if (!keys || (g_clientSystem && g_clientSystem->isTextInputActive()))
        return false;
    const int on = keys->findAction("VirtualThrusterOn", true);
    const int off = keys->findAction("VirtualThrusterOff", true);
    if (on != -1 && keys->isBoundTo(on, key, KeyDeviceKeyboard))
    {
        if (!userFlag("ui_usingThrusterToggle"))
            thrusterOn = true;
        else if (!repeat)
            thrusterOn = !thrusterOn;
        return true;
    }
    if (off != -1 && keys->isBoundTo(off, key, KeyDeviceKeyboard))
    {
        thrusterOn = false;
        return true;
    }
    return false;
}

bool PlayerClient::move(float seconds)
{
    movedThisFrame = false;
    const GameSettings* settings = g_gameSettings;
    const WorldPosition before = position;

    // Tested only while an order runs. stopMoving ends that order, so the message appears once for
    // each attempt and not on every frame.
    if (isMoving && inventory && inventory->countItems(CraftingGroup) > 0)
    {
        releaseButton(0);
        if (g_gameClient)
            g_gameClient->addMessageLine("$$CantMoveWhileCrafting$$", false);
        stopMoving();
    }
    if (const EntityClient* mirror = getEntityMirror(); mirror && mirror->isDead())
    {
        stopMoving();
        reachedWaypoint = true;
        hasWaypoint = false;
        return false;
    }
    if (seconds <= 0.0f)
        return false;

    if (isStayingStill())
        actionCode = 0;
    else
    {
        EntityClient* selected = getTarget();
        // Repeated on each frame, so the order keeps up with a moving target. The entity number is
        // compared too, since the player's own mirror is a different object from this one.
        if (selected && !(selected->flags & EntityFlags::Hidden) && !selected->isDead() && selected != this &&
            selected->entityNumber != entityNumber &&
            (actionCode == ActionWalkTo || actionCode == ActionAttack || isFollowing))
            followEntity(selected);
    }
    if (isFollowing && !followTarget)
        stopMoving();

    const float step = std::min(seconds, MaxStepSeconds);
    const float moveSpeed = getMoveSpeed();
    if (moveSpeed <= 0.0f)
        stopMoving();

    bool decelerating = false;
    // Without settings the grid walk is used, which lets moveThrusters dereference g_gameSettings
    // unchecked.
    if (!settings || settings->usePathfinding)
        movePath(step, moveSpeed);
    else
        decelerating = moveThrusters(step, moveSpeed);

    // The steering moved the position in place; the slot stores it and tells the World.
    const WorldPosition reached = position;
    // Put back first, so that setPosition sees the whole change from the old place to the new one.
    position = before;
    setPosition(reached);

    // A ship that is merely coasting to a halt shows no walking animation, though it still moves.
    if (!movedThisFrame || (decelerating && !isMoving))
    {
        stopAnimationNamed("walk");
        stopAnimationNamed("walkBow");
    }
    else
    {
        playAnimation(hasBowEquipped() ? "walkBow" : "walk", WalkPriority, Loop, false);
    }

    // Hold mode has no release event here, so the key is polled. This comes after the steering:
    // the frame in which the key is let go still thrusts.
    if (thrusterOn && !userFlag("ui_usingThrusterToggle") && !keyHeld("VirtualThrusterOn"))
        thrusterOn = false;
    return movedThisFrame;
}

void PlayerClient::movePath(float step, float moveSpeed)
{
    const bool collision = g_gameSettings && g_gameSettings->useCollision;
    // When the cell being stood on or entered has become blocked, the nearest free one becomes the
    // next waypoint, ahead of any path.
    if (!canMoveTo(destination, PlayerSolidMask))
    {
        WorldPosition spot;
        int32_t code = 0;
        if (findFreeSpotNear(spot, code))
        {
            nextWaypoint = spot;
            lastStepCode = code;
            setDestination(spot);
            hasWaypoint = true;
        }
    }
    // Waits for the current waypoint, so that a new path starts from a cell and not from between
    // two.
    if (reachedWaypoint && needsPath)
        findPath(position);

    // The frame's travel is a budget spent across waypoints: at speed 4 and a step of 0.25 it is
    // 1.0, and a waypoint 0.4 away leaves 0.6 for the next one.
    float distance = moveSpeed * step;
    // Each pass takes a waypoint, a path search or a step: a path holds at most 250 steps, so the
    // loop ends even when the path finder answers with empty paths.
    for (int32_t pass = 0; distance > 0.0f && pass < 4 * maxPathEntries; ++pass)
    {
        if (hasWaypoint)
        {
            Vector2 v = WorldPosition::difference(position, nextWaypoint);
            const float d = v.length();
            if (d > 0.0f)
                v = v * (1.0f / d);
            if (distance < d)
            {
                reachedWaypoint = false;
                WorldPosition::offsetBy(position, v * distance);
                distance = 0.0f;
            }
            else
            {
                hasWaypoint = false;
                reachedWaypoint = true;
                WorldPosition::offsetBy(position, v * d);
                distance -= d;
                if (collision)
                    position.snapAndWrap();
            }
            position.wrapToZone();
            movedThisFrame = true;
        }
        else if (path[0] < 1)
        {
            if (!needsPath)
            {
                stopMoving();
                break;
            }
            if (!reachedWaypoint)
                break;
            findPath(position);
            if (path[0] < 1)
                break; // no path this frame: the next one searches again only for a new order
        }
        else if (reachedWaypoint)
        {
            WorldPosition waypoint;
            if (!takeNextPathStep(waypoint))
                break;
            if (canMoveTo(waypoint, PlayerSolidMask))
            {
                nextWaypoint = waypoint;
                // The destination names the cell being entered while the position is still gliding
                // toward it.
                setDestination(waypoint);
                hasWaypoint = true;
                facing = normalizeAngle180(directionToAngle(lastStepCode));
            }
            else
            {
                isMoving = false;
                break;
            }
        }
        else
            break;
    }
}

// Turns, then sets the speed, then advances, then banks, so the ship moves along its new heading
// in the same frame. Returns whether it braked, which move() needs for the animation.
bool PlayerClient::moveThrusters(float step, float baseSpeed)
{
    const GameSettings& settings = *g_gameSettings;
    const int32_t thrust = stats.get(CharacterStat::Thrust);
    const int32_t weight = stats.get(CharacterStat::Weight);
    // Acceleration, braking and turning scale with this value, while maxSpeed below caps the speed
    // itself. Thrust 50, weight 100 and a multiplier of 20 give 10; requiring a weight of at least
    // 1 also rules out dividing by zero.
    const float topSpeed = thrust >= 1 && weight >= 1
                               ? static_cast<float>(thrust) / static_cast<float>(weight) * settings.thrustMaxSpeedMult
                               : baseSpeed;
    const float acceleration = settings.maxSpeedAccelMult * topSpeed;
    const float deceleration = settings.maxSpeedDecelMult * topSpeed;
    const float turnRate = std::min(settings.maxSpeedTurnMult * topSpeed, settings.maxTurnSpeed);
    const float maxSpeed = thrust >= 1 ? settings.speedFromThrust(thrust, weight, baseSpeed, 100.0f, true) : baseSpeed;
    float rollFactor = 1.0f;
    // Slow ships bank more slowly, but at no less than a quarter of the rate: half the top speed
    // gives 0.5, a fifth gives 0.25.
    if (settings.maxSpeed > 0.0f && maxSpeed < settings.maxSpeed)
        rollFactor = std::max(0.25f, maxSpeed / settings.maxSpeed);
    const float rollRate = settings.shipRollSpeed * rollFactor;
    const float startYaw = facing;

    const bool stick = stickSteers();
    const bool left = thrusterKeyHeld("VirtualThrusterLeft");
    const bool right = thrusterKeyHeld("VirtualThrusterRight");
    if (stick || left || right)
    {
        stopMoving();
        // Left in place, the walk action would make move() follow the selected target again on the
        // next frame and undo the manual steering.
        if (actionCode == ActionWalkTo)
            actionCode = 0;
    }

    // The wanted heading.
    const bool demonstration = g_gameClient && g_gameClient->backgroundGame;
    float wanted = facing;
    bool aimed = false;
    if (thrusterOn && userFlag("ui_thrusterCursor") && g_clientSystem && g_inputSystem)
    {
        const WorldPosition cursor = g_clientSystem->screenToWorld(static_cast<float>(g_inputSystem->getMouseX()),
                                                                   static_cast<float>(g_inputSystem->getMouseY()), false);
        // A cursor that hits no zone leaves aimed false, so the stick or the keys steer for this
        // frame.
        if (cursor.zone != -1)
        {
            wanted = headingOf(WorldPosition::difference(position, cursor));
            aimed = true;
        }
    }
    else if (isMoving)
    {
        // An order keeps aiming at its point from where the ship is now: a heading fixed when the
        // order began would pass the point by as far as the first turn carried the ship aside.
        const Vector2 bearing = WorldPosition::difference(position, moveDestination);
        // Exactly on the point there is no bearing. The last one is kept, since a zero vector
        // would turn the ship to 0 degrees.
        if (bearing.length() > 0.0f)
            destinationDirection = bearing;
        wanted = headingOf(destinationDirection);
        aimed = true;
    }
    if (aimed)
    {
        if (angleDistance(facing, wanted) >= MinTurnDegrees)
            facing = demonstration ? normalizeAngle180(wanted) : turnToward(facing, wanted, turnRate * step);
    }
    else
    {
        if (stick)
        {
            Vector2 direction;
            g_inputSystem->getLeftStick(direction);
            wanted = headingOf(direction);
        }
        else
            wanted = facing + (left ? 90.0f : 0.0f) - (right ? 90.0f : 0.0f);
        wanted = normalizeAngle180(wanted);
        if (angleDistance(facing, wanted) > 0.0f)
            facing = turnToward(facing, wanted, turnRate * step);
    }
    facing = normalizeAngle180(facing);

    // Speed: thrust while an order, the thruster or the stick drives the ship; a follower that
    // would overshoot its turn brakes instead.
    bool decelerate = !(thrusterOn || stick || isMoving);
    if (isMoving && followTarget && angleDistance(facing, wanted) > MinTurnDegrees && speed > 0.0f && turnRate > 0.0f)
    {
        // Half the time needed to reach the target is set against the time needed to turn. At
        // distance 10 and speed 5 that is 1 second; a turn of 90 degrees at 60 a second takes 1.5,
        // so the ship brakes.
        const float arrive = positionDistance(position, moveDestination) / speed * 0.5f;
        const float turn = angleDistance(facing, wanted) / turnRate;
        if (arrive < turn)
            decelerate = true;
    }
    if (decelerate)
        speed = std::max(0.0f, speed - deceleration * step);
    else
        speed = std::min(maxSpeed, speed + acceleration * step);

    const float advance = speed * step;
    if (advance > 0.0f)
    {
        // Measured before the ship moves, because the test below compares this frame's advance
        // with the distance that was left. A follower already stops within half a second's travel
        // of its target.
        const float left = positionDistance(position, moveDestination);
        WorldPosition::offsetBy(position, Vector2::fromAngle(facing) * advance);
        if (advance >= left || (isFollowing && left < speed * 0.5f))
            stopMoving();
        position.wrapToZone();
        setDestination(position);
        movedThisFrame = true;
    }

    // Bank into the turn; level out when the ship flies straight or stands.
    const float turned = angleDifference(startYaw, facing);
    // The bank grows with this frame's turn but is at least shipRollMin in size: a multiplier of 2
    // and a turn of 3 degrees want 6, raised to 10 if that is the minimum. The sign gives the
    // side.
    float wantedRoll = settings.shipRollMult * turned;
    if (wantedRoll != 0.0f && std::fabs(wantedRoll) < std::fabs(settings.shipRollMin))
        wantedRoll = wantedRoll > 0.0f ? std::fabs(settings.shipRollMin) : -std::fabs(settings.shipRollMin);
    const float rollStep = rollRate * step;
    if (turned == 0.0f || speed == 0.0f || !(isMoving || thrusterOn))
        roll = roll > 0.0f ? std::max(0.0f, roll - rollStep) : std::min(0.0f, roll + rollStep);
    else
    {
        roll = roll < wantedRoll ? std::min(wantedRoll, roll + rollStep) : std::max(wantedRoll, roll - rollStep);
        const float most = std::fabs(settings.shipRollMax);
        roll = std::clamp(roll, -most, most);
    }
    return decelerate;
}

bool PlayerClient::hasBowEquipped() const
{
    // The main weapon's place decides, not the place -1 that never holds an item.
    const ItemBase* weapon = inventory ? inventory->getItem(InventoryGroupIndex::Equipment, MovementMainWeaponPlace) : nullptr;
    // With no inventory or an empty place the answer is false, and move() plays the plain walk.
    return weapon && weapon->itemRequirement == ItemRequirement::WeaponBow;
}
