// What a mirror does between two of the server's updates: it glides to the last position the
// server sent, turns to its facing, banks while it turns, spins when its definition spins it, and
// fades in. The server's world states come a few times a second; the picture moves every frame.
#include "client/objects/EntityClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Matrix3.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "net/ClientSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t MotionJumpGateType = 10;
constexpr int32_t DeathTimerKind = 8;
constexpr int32_t GateActivePriority = 7;
constexpr int32_t GateIdlePriority = 6;
constexpr float FadeInPerSecond = 2.0f;
// Owners of owners are followed this far; a damaged update may attach entities in a ring.
constexpr int32_t MaxOwnerDepth = 8;

// Game seconds between the last two world states: the time a glide or a turn is spread over.
float stateInterval()
{
    // Callers divide by this, so a missing game client gives one second rather than zero;
    // clockStep itself may still be zero, which both callers test for.
    return g_gameClient ? g_gameClient->clockStep : 1.0f;
}

// The null test matters: with no local player the pointer compared is null too, and a null entity
// would otherwise match it.
bool isLocalPlayerObject(const EntityClient* entity)
{
    return g_clientSystem && static_cast<const EntityClient*>(g_clientSystem->localPlayer) == entity &&
           entity != nullptr;
}
}

void EntityClient::update(float seconds)
{
    EntityBase::update(seconds);

    if (progressDuration > 0.0f)
    {
        progressElapsed += seconds;
        // A running progress ends when its time is up, and death cuts it short too, except for the
        // kind that has to keep counting on a dead entity.
        if (progressElapsed >= progressDuration || (isDead() && progressKind != DeathTimerKind))
        {
            progressElapsed = 0.0f;
            progressDuration = 0.0f;
            progressKind = 0;
        }
    }

    if (gate)
    {
        if (isGateActive())
            playAnimation("active", GateActivePriority, Loop, false);
        else
            playAnimation("idle", GateIdlePriority, Loop, false);
    }

    updateRotation(seconds, false);
    updateInterpolation(seconds, false);

    if (fadingIn)
    {
        // At 2 per second a fade from 0 to 1 takes half a second. It ends at alpha, not at 1, so a
        // half transparent entity stops at its own value.
        fadeAlpha += FadeInPerSecond * seconds;
        if (fadeAlpha > alpha)
        {
            fadeAlpha = alpha;
            fadingIn = false;
        }
    }
    lightFade = std::min(1.0f, lightFade + FadeInPerSecond * seconds);
}

void EntityClient::setNetworkTarget(const WorldPosition& target)
{
    // The glide is measured from the previous target, not from where the mirror stands now. The
    // first target is its own start: the distance is 0, and updateInterpolation then places the
    // mirror there at once.
    interpStart = hasTarget ? interpTarget : target;
    interpTarget = target;
    hasTarget = true;
    moving = true;
    const float interval = stateInterval();
    if (interval <= 0.0f)
    {
        // No time passed between the states, so there is nothing to divide by. With speed 0 the
        // mirror holds its place until another target or a snap moves it.
        moveSpeed = 0.0f;
        return;
    }
    const float distance = positionDistance(interpStart, target);
    const float tileSize = g_gameSettings ? g_gameSettings->tileSize : 0.0f;
    // More than one tile between two states counts as a jump. Without settings the tile size is 0,
    // so every real move is one.
    if (distance > tileSize)
    {
        // A gate or a warp: sliding across the level would show a path that was never flown.
        setPosition(target);
        moving = false;
        return;
    }
    // A move of 3 units over a 0.25 second interval gives 12 units per second.
    moveSpeed = distance / interval;
}

void EntityClient::setNetworkFacing(float angle)
{
    const float interval = stateInterval();
    // The short way round: 179 to -179 is a turn of 2 degrees, not 358.
    turnRate = interval > 0.0f ? angleDistance(facing, angle) / interval : 0.0f;
    // Stored after turnRate is worked out, because the rate is measured from the old facing to the
    // new one.
    facing = normalizeAngle180(angle);
}

void EntityClient::updateInterpolation(float seconds, bool snap)
{
    if (!moving)
        return;
    const float step = moveSpeed * seconds;
    const float distance = positionDistance(position, interpTarget);
    // Testing the distance first prevents an overshoot and also keeps the division below from
    // meeting a zero distance. Equal start and target mean there is no path to glide along, so the
    // position is taken directly.
    if (distance <= step || snap || WorldPosition::equals(interpStart, interpTarget))
    {
        setPosition(interpTarget);
        moving = false;
        return;
    }
    Vector2 direction = WorldPosition::difference(position, interpTarget);
    // Scales the whole remaining way down to this frame's step: at 12 units per second and 0.05
    // seconds the step is 0.6, so with 3 units left the factor is 0.2.
    direction = direction * (step / distance);
    setPosition(WorldPosition::offsetCopy(position, direction));
}

void EntityClient::updateRotation(float seconds, bool reset)
{
    // turnSpeed only decides whether the entity turns at all; the rate used further down comes
    // from the game settings or from turnRate. An entity with none of these rates keeps its matrix
    // untouched.
    if (turnSpeed <= 0.0f && randomYawRate <= 0.0f && randomPitchRate <= 0.0f && randomRollRate <= 0.0f)
        return;
    const bool localPlayer = isLocalPlayerObject(this);
    if (reset)
    {
        yaw = facing;
        pitch = 0.0f;
        roll = localPlayer ? roll : 0.0f;
    }
    else
    {
        if (randomYawRate > 0.0f)
        {
            // A spinning entity ignores its facing, and with turnDirection at 0 it does not bank
            // into the spin either.
            yaw = normalizeAngle360(yaw + randomYawRate * seconds);
            turnDirection = 0;
        }
        else
        {
            const GameSettings* settings = g_gameSettings;
            const float threshold = settings ? settings->clientTurnSpeedThreshold : 0.0f;
            // Small corrections use the slower setting and wide turns the fast one. Without
            // settings the speed is 0 and the branches below take over.
            const float speed = angleDistance(yaw, facing) < threshold
                                    ? (settings ? settings->clientTurnSpeed : 0.0f)
                                    : (settings ? settings->clientFastTurnSpeed : 0.0f);
            const float keptRoll = roll;
            if (speed > 0.0f)
            {
                EulerAngles angles{yaw, pitch, roll};
                approachYaw(angles, EulerAngles{facing, 0.0f, 0.0f}, speed * seconds);
                yaw = angles.yaw;
                pitch = angles.pitch;
                roll = angles.roll;
            }
            else if (turnRate == 0.0f)
            {
                // Neither the settings nor the last facing update gives a rate, so the turn is
                // made in one frame.
                yaw = facing;
                pitch = 0.0f;
                roll = 0.0f;
            }
            else
                yaw = approachAngle(yaw, facing, turnRate * seconds);
            if (localPlayer)
                roll = keptRoll; // the local ship banks by its own steering
            // Taken after this frame's turn, so the bank starts to level out as soon as yaw has
            // reached the facing.
            const float left = angleDifference(yaw, facing);
            turnDirection = left > 0.0f ? 1 : (left < 0.0f ? -1 : 0);
        }

        if (!localPlayer)
        {
            if (randomRollRate > 0.0f)
                roll = normalizeAngle360(roll + randomRollRate * seconds);
            else if (const GameSettings* settings = g_gameSettings)
            {
                const float rate = settings->shipRollRate(moveSpeed) * seconds;
                // Both the banking rate and its limit depend on the speed of the last glide, and
                // the limit holds for either side.
                const float most = settings->shipRollAngle(moveSpeed);
                if (turnDirection < 0)
                    roll = std::max(roll - rate, -most);
                else if (turnDirection > 0)
                    roll = std::min(roll + rate, most);
                else
                {
                    // Levelling has its own rate, asked for with a speed of -1. The clamp at 0
                    // stops the roll from swinging over: a roll of 3 with a step of 5 becomes 0,
                    // not -2.
                    const float back = settings->shipRollRate(-1.0f) * seconds;
                    roll = roll > 0.0f ? std::max(0.0f, roll - back) : std::min(0.0f, roll + back);
                }
            }
        }
        if (randomPitchRate > 0.0f)
            pitch = normalizeAngle360(pitch + randomPitchRate * seconds);
    }
    setRotationMatrix(Matrix3::fromEulerDegrees(yaw, pitch, roll));
    hasOrientation = true;
}

float EntityClient::getAlpha() const
{
    // Starts with the entity's own value, so the loop multiplies only from depth 1 on. An item at
    // 0.5 on an owner at 0.8 comes out at 0.4 before visibility counts.
    float result = fadingIn ? fadeAlpha : alpha;
    const EntityClient* entity = this;
    for (int32_t depth = 0; entity && depth < MaxOwnerDepth; ++depth)
    {
        if (depth > 0)
            result *= entity->fadingIn ? entity->fadeAlpha : entity->alpha;
        // An entity without an entry is dimmed by visibility just like one that hides out of
        // sight, and this is applied for each owner on the way up as well.
        if ((entity->hideWhenOutOfSight || !entity->getEntry()) && g_gameClient)
            result *= g_gameClient->getVisibility(entity->position);
        if (entity->attachedTo < 0 || !g_gameClient)
            break;
        const EntityClient* owner = g_gameClient->getEntityClient(entity->attachedTo);
        entity = owner != entity ? owner : nullptr;
    }
    return result;
}

bool EntityClient::isGateActive() const
{
    if (!gate)
        return false;
    // Gates of other types are open in zone 0 or when their destination zone is set. The jump gate
    // type skips this and depends on what the local player has activated, as does a gate with no
    // destination outside zone 0.
    if (gateType != MotionJumpGateType && (position.zone == 0 || gateDestination.zone != -1))
        return true;
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    return player && player->hasActivatedGate(position.zone);
}
