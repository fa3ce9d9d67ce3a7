// The use rules of a skill definition that server and client share: the level cap, the item
// kinds a skill allows, the ordered use check with its result codes, entity states, the range
// and firing-arc test and the windows for choosing a skill. Declared with SkillDefinition;
// defined here because they ask entities and items of the shared model. Main thread only.

#include "definitions/SkillDefinition.h"

#include "core/IntArray.h"
#include "core/Vector2.h"
#include "core/VectorMath.h"
#include "core/WorldPosition.h"
#include "definitions/GameSettings.h"
#include "definitions/RuleFormulas.h"
#include "model/EntityBase.h"
#include "model/ItemBase.h"
#include "model/SkillBase.h"

#include <algorithm>
#include <cmath>

namespace
{
// States that other rules keep: stealth ends by its own rules, and being under attack is rebuilt
// every tick.
constexpr uint32_t keptStates =
    (1u << EntityState::Stealthed) | (1u << EntityState::EnemyStealthed) | (1u << EntityState::HasEnemies);

// Ahead of the user, to take the facing across zones like any other position.
constexpr float facingProbeDistance = 32.0f;
}

// A basic skill is capped at 1 whatever maxSkillLevel holds. Other skills return the value raw,
// and the text code reads 0 as no cap, so test for 0 before comparing a level with it.
int32_t SkillDefinition::getMaxSkillLevel() const
{
    return values.basicSkill ? 1 : values.maxSkillLevel;
}

bool SkillDefinition::grantsItemRequirement(int32_t requirement) const
{
    return std::find(values.itemRequirement.begin(), values.itemRequirement.end(), requirement) !=
           values.itemRequirement.end();
}

// The first failing check decides the result, so the order settles what a user with several
// problems is told: costs, then target, then states, then range. Nothing is spent or consumed
// here.
SkillUseResult SkillDefinition::checkUse(const IntArray& stats, const EntityBase* user, const EntityBase* target,
                                         uint32_t entityStates, int32_t level, bool ignoreStates, bool skipEnemy,
                                         const ItemBase* item) const
{
    // Monsters and NPCs pay no power.
    if ((!user || !user->isActor()) && stats.get(CharacterStat::Power) < skillPowerCost(*this, level, item))
        return SkillUseResult::NotEnoughPower;
    if (stats.get(CharacterStat::Stamina) < getStamina(level))
        return SkillUseResult::NotEnoughStamina;
    // skipEnemy drops this check alone; isInRange still runs at the end and still fails on a null
    // target unless one of its exceptions applies.
    if (values.needsEnemy && !skipEnemy && !(target && user && user->canAttack(target) && !target->isDead()))
        return values.targetProjectileMaxSpeed > 0.0f ? SkillUseResult::NeedAValidTarget : SkillUseResult::NeedAnEnemy;
    if (values.needsDeadBody && !(target && target->isDeadBody()))
        return SkillUseResult::NeedsDeadBody;
    if (values.needsLockAbleObject && !(target && !target->isDead() && target->isLockable()))
        return SkillUseResult::NeedsLockableObject;
    if (values.combatOnly && !target)
        return SkillUseResult::CombatOnly;
    if (!ignoreStates && !meetsEntityStates(entityStates))
        return SkillUseResult::MissingEntityState;
    return isInRange(user, item, target) ? SkillUseResult::Success : SkillUseResult::OutOfRange;
}

bool SkillDefinition::meetsEntityStates(uint32_t mask) const
{
    // A zero mask asks for nothing. With 0110 as the any mask, a state mask of 0100 passes; with
    // 0110 as the all mask it fails, because both bits must be set.
    const bool one = requiredEntityStatesAny == 0 || (mask & requiredEntityStatesAny) != 0;
    const bool all = requiredEntityStatesAll == 0 || (mask & requiredEntityStatesAll) == requiredEntityStatesAll;
    return one && all;
}

void SkillDefinition::consumeEntityStates(EntityBase* entity) const
{
    if (!entity || (requiredEntityStatesAny == 0 && requiredEntityStatesAll == 0))
        return;
    // Every named state is cleared, also those of the any list that were not needed to pass,
    // except the ones in keptStates.
    const uint32_t used = (requiredEntityStatesAny | requiredEntityStatesAll) & ~keptStates;
    entity->entityStates &= ~used;
}

bool SkillDefinition::isInRange(const EntityBase* user, const ItemBase* item, const EntityBase* target) const
{
    // A projectile skill may be used without a target, and then there is no distance to test.
    if (values.alwaysWorks || values.self || (values.targetProjectileMaxSpeed != 0.0f && !target))
        return true;
    if (!user || !target)
        return false;
    float maxRange = values.maxRange;
    // Only the far limit is scaled by the item; minRange stays as defined.
    if (item)
        maxRange = maxRange * signedMultiplier(item->rangeMult, false);
    if (values.minRange > 0.0f || maxRange > 0.0f)
    {
        const float distance = EntityBase::distanceTo(target, user, true);
        if (values.minRange > 0.0f && distance < values.minRange)
            return false;
        if (maxRange > 0.0f && distance > maxRange)
            return false;
    }
    if (values.lineOfSightDegrees <= 0.0f)
        return true;

    Vector2 facing;
    user->getFacingVector(facing);
    const WorldPosition ahead =
        WorldPosition::offsetCopy(user->position, Vector2{facing.x * facingProbeDistance, facing.y * facingProbeDistance});
    Vector2 forward = WorldPosition::difference(user->position, ahead);
    Vector2 toTarget = WorldPosition::difference(user->position, target->position);
    forward.normalize();
    toTarget.normalize();
    // Both vectors are normalized, so the dot product is the cosine of the angle between them and
    // grows as the angle shrinks. The arc counts both sides: 90 degrees allows 45 either way, a
    // dot of about 0.707 or more.
    return forward.dot(toTarget) >= std::cos(degreesToRadians(values.lineOfSightDegrees * 0.5f));
}

bool SkillDefinition::isInPreferredRange(const EntityBase* target, const EntityBase* user) const
{
    if (!target || !user)
        return false;
    if (values.minRange <= 0.0f && values.maxRange <= 0.0f)
        return true;
    const float distance = EntityBase::distanceTo(target, user, true);
    const float twoCells = 2.0f * (g_gameSettings ? g_gameSettings->getGridSize() : 0.0f);
    const float threeQuarters = 0.75f * values.maxRange;
    // Two grid cells win when they lie between three quarters of maxRange and maxRange itself.
    // With maxRange 100, cells of 40 give 80, while cells of 30 or of 60 give 75. With maxRange 0
    // the result is 0, which sets no far limit.
    const float far = threeQuarters < twoCells && twoCells <= values.maxRange ? twoCells : threeQuarters;
    const float near = 1.25f * values.minRange;
    if (near > 0.0f && distance < near)
        return false;
    if (far > 0.0f && distance > far)
        return false;
    return true;
}

// A limit of 0 leaves its side open, and a value equal to a limit passes.
bool SkillDefinition::isMoraleInWindow(float morale) const
{
    if (values.minMorale > 0.0f && morale < values.minMorale)
        return false;
    if (values.maxMorale > 0.0f && morale > values.maxMorale)
        return false;
    return true;
}

bool SkillDefinition::isHealthInWindow(int32_t health, int32_t maxHealth) const
{
    if (maxHealth <= 0)
        return false;
    // The limits are compared as fractions: 30 of 120 health is 0.25. Without the casts, integer
    // division would give 0 for anything below full health.
    const float fraction = static_cast<float>(health) / static_cast<float>(maxHealth);
    if (values.minHealthPercent > 0.0f && fraction < values.minHealthPercent)
        return false;
    if (values.maxHealthPercent > 0.0f && fraction > values.maxHealthPercent)
        return false;
    return true;
}
