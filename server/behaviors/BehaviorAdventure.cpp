/*
 * Moves an actor by goals that survive from tick to tick and are dropped when pathfinding reports
 * back. For the long walk, update fills in whichever goal is missing and issues one move; the
 * events then clear the step or the final goal and ask for a new move, so the next update carries
 * on. The walk to the lifestone has no such goals: it looks the stone up afresh on each call,
 * heads for it every tick and uses it once in range.
 */
#include "server/behaviors/BehaviorAdventure.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/Enumerations.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <cmath>

namespace
{
constexpr int32_t AdventuringState = 3; // ActorCovenant::adventureState while the party is away
}

// ---- Adventure

int32_t BehaviorAdventure::getType() const
{
    return ActorBehavior::Adventure;
}

void BehaviorAdventure::copySettings(const BehaviorBase& prototype)
{
    if (const auto* other = dynamic_cast<const BehaviorAdventure*>(&prototype))
    {
        stepDistance = other->stepDistance;
        maxRandomOffset = other->maxRandomOffset;
        maxFailuresToChangeFinalGoal = other->maxFailuresToChangeFinalGoal;
    }
}

void BehaviorAdventure::loadData(const DatabaseEntry& entry)
{
    stepDistance = entry.getFloat("StepDistance", 0.0f);
    maxRandomOffset = entry.getFloat("MaxRandomOffset", 0.0f);
    maxFailuresToChangeFinalGoal = entry.getInt("MaxFailuresToChangeFinalGoal");
}

// Serves as wantsToContinue too, so the walk ends as soon as none of the three reasons holds: idle
// wandering, adventure mode for a mobile creature without a covenant, or leading a covenant party
// that is away.
bool BehaviorAdventure::wantsToStart()
{
    if (!owner)
        return false;
    if (owner->wandersWhenIdle())
        return true;
    Covenant* covenant = owner->getCovenant();
    if (g_game && g_game->isAdventureMode() && !covenant && !owner->isPlanet() && !owner->isStar() && owner->canMove())
        return true;
    const auto* computer = dynamic_cast<const ActorCovenant*>(covenant);
    // A covenant leader that follows a leader of its own does not set out.
    return computer && computer->getLeader() == owner && !owner->getLeader() &&
           computer->adventureState == AdventuringState;
}

void BehaviorAdventure::update(float /*dt*/)
{
    if (!owner)
        return;
    // 1. Stuck where it stands: both goals go after a while.
    if (WorldPosition::isWithinSquare(lastPosition, owner->position, StuckRange) &&
        lastPosition.zone == owner->position.zone)
    {
        // The limit is 20, so the 21st counted tick drops both goals. The next block then chooses
        // a new final goal within the same update.
        if (++stuckTicks > MaxStuckTicks)
        {
            hasFinalGoal = false;
            hasStep = false;
            stuckTicks = 0;
        }
    }
    else
        lastPosition = owner->position;

    // 2. The final goal: the covenant's target, else anywhere on the level.
    if (!hasFinalGoal || owner->position.zone != finalGoal.zone)
    {
        // A final goal in another zone is replaced, because the step below is measured from the
        // owner's position toward it.
        const auto* computer = dynamic_cast<const ActorCovenant*>(owner->getCovenant());
        if (computer && computer->hasAdventureTarget())
            finalGoal = computer->getTargetPosition();
        else if (g_worldServices)
            finalGoal = g_worldServices->randomPositionInLevel(owner->position.zone);
        // A negative zone means no goal was found; nothing is issued then, and the search repeats
        // on the next tick.
        hasFinalGoal = finalGoal.zone >= 0;
        hasStep = false;
        issueDestination = true;
    }

    // 3. The next step toward it, shifted at random and put on the grid.
    if (!hasStep && hasFinalGoal)
    {
        const Vector2 toGoal = WorldPosition::difference(owner->position, finalGoal);
        const float length = toGoal.length();
        if (length >= stepDistance && length > 0.0f && g_randomSystem)
        {
            // With a step distance of 100 and a goal 400 away, the step ends 100 along the line,
            // shifted in a random direction. A goal nearer than one step gets no step, and the
            // owner walks straight to it.
            const Vector2 shift = g_randomSystem->randomUnitVector2(0) * (maxRandomOffset * g_randomSystem->randomFloat(1.0f, 0));
            stepGoal = WorldPosition::offsetCopy(owner->position, toGoal * (stepDistance / length) + shift);
            stepGoal.snapAndWrap();
            hasStep = true;
            issueDestination = true;
        }
    }

    // 4. Off it goes.
    if (issueDestination && (hasStep || hasFinalGoal))
    {
        // Issued once per decision rather than every tick; the flag stays down until an event, a
        // new goal or a new step raises it.
        owner->moveTo(hasStep ? stepGoal : finalGoal);
        issueDestination = false;
    }
}

void BehaviorAdventure::onEvent(int32_t simpleEvent, int32_t /*argument*/)
{
    if (simpleEvent == SimpleEvent::PathFindingFailed)
    {
        // A failure first tries another randomly shifted step. With a limit of 3, the fourth
        // failure without a success between them gives up the final goal; update drops the old
        // step when it picks the new goal.
        if (++failures > maxFailuresToChangeFinalGoal)
        {
            failures = 0;
            hasFinalGoal = false;
        }
        else
            hasStep = false;
        issueDestination = true;
    }
    else if (simpleEvent == SimpleEvent::PathFindingSuccess)
    {
        failures = 0;
        // Success means the point last issued was reached: the step if there was one, otherwise
        // the final goal itself.
        if (hasStep)
            hasStep = false;
        else
            hasFinalGoal = false;
        issueDestination = true;
    }
}

void BehaviorAdventure::stop()
{
    if (owner)
        owner->stopMoving(true);
    hasStep = false;
    // Makes the next run issue a move at once. A random final goal is kept for it, while a
    // covenant's target is dropped and read anew, since it may have changed meanwhile.
    issueDestination = true;
    const auto* computer = owner ? dynamic_cast<const ActorCovenant*>(owner->getCovenant()) : nullptr;
    if (computer && computer->hasAdventureTarget())
        hasFinalGoal = false;
}

// ---- LifestoneRegen

int32_t BehaviorLifestoneRegen::getType() const
{
    return ActorBehavior::LifestoneRegen;
}

void BehaviorLifestoneRegen::copySettings(const BehaviorBase& prototype)
{
    if (const auto* other = dynamic_cast<const BehaviorLifestoneRegen*>(&prototype))
        maxDistance = other->maxDistance;
}

void BehaviorLifestoneRegen::loadData(const DatabaseEntry& entry)
{
    maxDistance = entry.getFloat("MaxDistance", 0.0f);
}

Entity* BehaviorLifestoneRegen::lifestone() const
{
    const Covenant* covenant = owner ? owner->getCovenant() : nullptr;
    // Null without an owner, a covenant or a living reference to the stone, so a stone found here
    // also proves that the owner exists.
    return covenant ? covenant->lifestone.getAs<Entity>() : nullptr;
}

bool BehaviorLifestoneRegen::wantsToStart()
{
    const Entity* stone = lifestone();
    // Distance counts for starting only; a member already on its way goes on however far it is.
    return stone && positionDistance(stone->position, owner->position) <= maxDistance && wantsToContinue();
}

bool BehaviorLifestoneRegen::wantsToContinue()
{
    if (!owner)
        return false;
    if (owner->health < owner->maxHealth)
        return true;
    const CharacterClass* characterClass = owner->getCharacterClass();
    // Missing power counts only for a class that can regenerate it. Otherwise such a member would
    // wait at the stone for power it cannot regain.
    return characterClass && characterClass->getValues().canRegenPower &&
           owner->getStat(CharacterStat::Power) < owner->getStat(CharacterStat::MaxPower);
}

void BehaviorLifestoneRegen::update(float /*dt*/)
{
    Entity* stone = lifestone();
    if (!stone)
        return;
    owner->moveToEntity(stone);
    // The flag limits this to one use per visit, though update runs every tick.
    if (!usingLifestone && positionDistance(stone->position, owner->position) < UseRange)
    {
        stone->use(owner);
        usingLifestone = true;
    }
}

void BehaviorLifestoneRegen::stop()
{
    Entity* stone = lifestone();
    if (!stone)
        return;
    stone->toggleUse(owner);
    usingLifestone = false;
}

bool BehaviorLifestoneRegen::isUsingObject(const Entity* object) const
{
    // The null test matters: without it a null object would match a missing lifestone.
    return object && object == lifestone();
}
