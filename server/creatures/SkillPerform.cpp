// A skill's performance once its use was allowed: the target, standing still, the casting and the
// animation marker that delay it (a pending "UseSkill" of the user completes it), the success
// chance, the effects in their fixed order, the costs, and the world effects a skill has at a
// position (the area model, the gust, the doors).
#include "server/creatures/Skill.h"

#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/game/Game.h"
#include "server/objects/Door.h"
#include "server/objects/Projectile.h"

#include <cmath>
#include <vector>

namespace
{
// A stand-still of n twentieths of a second per second of casting.
constexpr float StandStillStepsPerSecond = 20.0f;
// The skill's sound is heard this far; a turn moves the facing this much.
constexpr float SkillSoundRange = 200.0f;
constexpr float TurnDegrees = 45.0f;
// "TryToDisappear" works while no attacker is this near.
constexpr float DisappearRange = 300.0f;
// A planet the skill destroyed leaves after this long.
constexpr float PlanetDeleteDelay = 2.0f;

// With no random system the answer is false, so a skill that rolls for success then fails the
// roll.
bool chanceOf(float p)
{
    return g_randomSystem && g_randomSystem->chance(p, 0);
}

// The models carry no markers yet: a skill's "skillMarker" lies at the end of its animation, as
// an attack lands at the end of its own.
float markerTime(const Entity& user, const std::string& animation)
{
    return animation.empty() ? 0.0f : user.getAnimationDuration(animation);
}
}

// ---------------------------------------------------------------------------------------------
// Casting

float Skill::getCastTime(const Entity* user) const
{
    if (!definition)
        return 0.0f;
    const float total = definition->getTotalTime(getLevel());
    const auto* sentient = dynamic_cast<const Sentient*>(user);
    if (definition->getValues().spell && sentient)
        return sentient->applyDynamicStat(DynamicCharacterStat::CastTime, this, 0, total);
    return total;
}

// The wait before the skill's own animation starts, which is the cast time less what that
// animation covers. A cast of 3 seconds with an animation of 2 seconds and a casting animation
// gives a delay of 1 second.
float Skill::getCastDelay(const Entity* user) const
{
    if (!definition || !user)
        return 0.0f;
    const std::string animation = animationName();
    const bool animationExists = !animation.empty() && user->pickAnimationIndex(animation) >= 0;
    // Without a separate casting animation the skill's animation stands for the whole cast, so
    // castPhase skips CastFirst and goes on to the marker.
    if (animationExists && definition->getValues().castingAnimation.empty())
        return 0.0f;
    const float covered = animationExists ? user->getAnimationDuration(animation) : 0.0f;
    return std::max(0.0f, getCastTime(user) - covered);
}

// A basic attack without an animation of its own falls back on "attack"; other skills get an empty
// name, which callers must take as no animation.
std::string Skill::animationName() const
{
    if (!definition)
        return std::string();
    const SkillDefinitionValues& values = definition->getValues();
    if (!values.animation.empty())
        return values.animation;
    return values.basicAttack ? std::string("attack") : std::string();
}

// Decides whether a use runs at once or is put off. TriggeredUse is performed immediately,
// NormalUse may have to cast first, and a mode that is neither passes over the cast but can still
// wait for the marker, so a use resumed after its cast does not cast twice.
int32_t Skill::castPhase(int32_t mode, Entity* user) const
{
    if (mode == TriggeredUse || !definition || !user)
        return PerformNow;
    if (mode == NormalUse && getCastDelay(user) > 0.0f)
        return CastFirst;
    // Asks for the definition's own animation, not animationName, so a basic attack that falls
    // back on "attack" is not held for a marker.
    if (markerTime(*user, definition->getValues().animation) > 0.0f)
        return WaitForMarker;
    return PerformNow;
}

// ---------------------------------------------------------------------------------------------
// The performance

int32_t Skill::perform(Entity* user, Entity* target, int32_t mode, bool keepTimedAction, ItemBase* item)
{
    if (!user || !definition)
        return Failed;
    const SkillDefinitionValues& values = definition->getValues();
    const GameSettings& s = currentSettings();

    // A target handed in counts only for skills that need an enemy, a dead body or a lockable
    // object. In other cases it is replaced by the projectile found or by the user's current
    // target, either of which may be null.
    if (!((values.needsEnemy || values.needsDeadBody || values.needsLockAbleObject) && target))
    {
        if (values.targetProjectileMaxSpeed > 0.0f)
            target = findProjectileTarget(user, values.targetProjectileEnemiesOnly);
        else
            target = user->getTarget();
    }
    if (canUse(user, target, mode, keepTimedAction, item) != SkillUseResult::Success)
        return Failed;
    if (!user->isActor() && user->getStat(CharacterStat::Power) < getPowerNeeded(user))
        return Failed;
    if (values.planetOnly && !(target && target->isPlanet()))
        return Failed;
    // Tied to NormalUse so that a use resumed in another mode does not add the effect a second
    // time.
    if (values.standStillToCast && mode == NormalUse && s.enforceSpellStandStill)
    {
        // A cast of 1.53 seconds gives floor(30.6) = 30 steps, and one shorter than 0.05 seconds
        // gives 0 and adds no effect.
        const int32_t steps = floorToInt(getCastTime(user) * StandStillStepsPerSecond);
        if (steps > 0)
            user->addStatusEffectByName("StatusEffectStandStill", user, steps, 0);
    }
    user->handleSimpleEvent(SimpleEvent::UseSkill, nullptr);

    const int32_t phase = castPhase(mode, user);
    auto* sentient = dynamic_cast<Sentient*>(user);
    // A user that is no Sentient cannot hold a pending use, so its skill is performed at once
    // whatever the phase says.
    if (phase != PerformNow && sentient)
    {
        std::string animation;
        float delay = 0.0f;
        bool showTimer = false;
        if (phase == CastFirst)
        {
            animation = values.castingAnimation;
            delay = getCastDelay(user);
            showTimer = delay >= s.minTimerBarTime;
        }
        else
        {
            if (!values.animation.empty() || values.basicAttack)
                animation = animationName();
            // The cast time less the delay is the share the animation has to fill, kept in
            // milliseconds and rounded up. A cast of 3 seconds with a delay of 1 stores 2000.
            const float animated = getCastTime(user) - getCastDelay(user);
            sentient->setStat(CharacterStat::SkillSpeed, ceilToInt(animated * 1000.0f));
            delay = markerTime(*user, values.animation);
        }
        // Started before the animation plays, so a refused start shows nothing and costs nothing.
        if (!sentient->startSkillUse(this, delay, target, showTimer, phase, true))
            return NotPerformed;
        if (!animation.empty())
            user->playAnimation(animation,
                                phase == CastFirst ? AnimationPriority::SpecialAttackStart
                                                   : AnimationPriority::SpecialAttack,
                                EntityBase::PlayOnce, false);
        return Scheduled;
    }
    // Reached when there was nothing to wait for. The check for NormalUse keeps a resumed use from
    // playing again the animation that was started while it waited.
    if (mode == NormalUse && !values.animation.empty())
        user->playAnimation(values.animation, AnimationPriority::SpecialAttack, EntityBase::PlayOnce, false);

    // Performed now.
    user->handleSimpleEvent(SimpleEvent::SkillFinished, nullptr);
    if (!values.dontLookAtTarget)
        EntityBase::faceEntity(target, user, false);
    const int32_t level = getLevel();
    bool success = true;
    // A chance of 0 means that no roll is made and the skill succeeds.
    if (const float chance = definition->getSuccessChance(level); chance > 0.0f)
        success = chanceOf(chance);
    // This second roll can take success away but not restore it. Without a target it is made
    // against level 0.
    if (values.useHitStrengthForBasicSuccess && values.hitStrength > 0.0f &&
        !chanceOf(definition->getHitStrengthChance(level, target ? target->getLevel() : 0)))
        success = false;
    // A failed roll skips the effects yet still pays the costs and returns Performed, while
    // effects that report failure leave here with nothing paid.
    if (success && !performEffects(user, target, item))
        return Failed;

    // Tested after the effects, so a target killed by this very use is removed as well.
    if (values.destroysBody && target && target->isDead())
        target->postEvent(EntityEvent::Delete, 0.0f);
    if (values.destroysPlanet && target && target->isDead() && target->isPlanet())
    {
        target->flags = 0;
        target->postEvent(EntityEvent::Delete, PlanetDeleteDelay);
    }
    payCosts(user);
    return Performed;
}

// Runs the effects in a fixed order in which later steps rely on earlier ones. A false result,
// possible from the attack, the support and the dead body steps, makes perform stop without costs;
// what was done before that stays done.
bool Skill::performEffects(Entity* user, Entity* target, ItemBase* item)
{
    const SkillDefinitionValues& values = definition->getValues();
    const int32_t level = getLevel();
    auto* sentient = dynamic_cast<Sentient*>(user);
    bool stealSuccess = false;
    bool soundSuccess = false;
    bool silent = false;

    if (values.boardEnemy && isBoarding())
    {
        stopBoarding(user, false);
    }
    else if (values.needsEnemy || values.allEnemies || values.targetProjectileMaxSpeed > 0.0f)
    {
        // The attack also sets stealSuccess, which the sound at the end depends on. With
        // alwaysWorks the remaining effects follow even when the attack fails.
        if (!attackTargets(target, user, item, stealSuccess) && !values.alwaysWorks)
            return false;
        if (target)
            target->onSkillUsedOn(user, this);
    }
    if ((values.self || values.needsFriend || values.allAllies || values.statusEffectOnSelf || values.allPets) &&
        !supportTargets(target, user))
        return false;
    if (values.needsDeadBody && !useOnDeadBody(user, target) && !values.alwaysWorks)
        return false;
    if (values.needsLockAbleObject && target)
        target->pickLock(user);
    if (!values.alertFaction.empty())
        alertFaction(user);
    if (values.moraleChange != 0.0f)
        applyMoraleChange(user);
    if ((values.monstersToSpawn > 0 || values.maxMonstersToSpawn > 0) && summonMonsters(user, target))
        soundSuccess = true;
    spawnSkillObject(user, target);
    if (values.detonatesLastProjectile)
    {
        if (auto* last = lastProjectile.getAs<Projectile>())
        {
            // The reference is cleared before the hit so that the next use cannot detonate the
            // same projectile again. The skill's own sound is then left out, but it is kept when
            // the projectile was already gone.
            lastProjectile = nullptr;
            last->hit(nullptr);
            silent = true;
        }
    }
    else if (!values.projectile.empty() && values.alwaysWorks)
    {
        // Fired at the aim point with no target, so it leaves even when there is nobody to hit.
        // With 2 extras the user sends out 3 projectiles.
        WorldPosition aim;
        user->getAimPosition(aim);
        fireProjectile(user, nullptr, aim, false);
        for (int32_t extra = definition->getProjExtras(level); extra > 0; --extra)
            fireProjectile(user, nullptr, aim, true);
        if (!values.dontLookAtTarget)
        {
            user->faceTowards(aim, false);
            if (sentient)
                sentient->sendFacing();
        }
    }
    if ((values.reverseProjectile || values.reverseProjectileDecoy) && reverseProjectiles(user))
        soundSuccess = true;
    if (values.explosion && g_combatSystem)
        g_combatSystem->areaDamage(definition->getExplosionDamage(level), user, user->position,
                                   definition->getExplosionRange(level), values.explosionDamageType, false);
    if (values.earthquake > 0.0f && g_game)
        g_game->earthquake(user->position, values.earthquake);
    // These four test their own distances and settings and do nothing when unset, so they are
    // called for every skill.
    showAreaEffect(user->position);
    gustOfWind(user->position);
    // Shutting has to come before locking: lockDoors gives doors a key and shutDoors passes over
    // doors that have one, so in the other order they would stay open.
    shutDoors(user->position);
    lockDoors(user->position);
    if (values.suicide && sentient)
        sentient->destroySelf();
    if (values.turnLeft)
        user->facing = normalizeAngle180(user->facing - TurnDegrees);
    if (values.turnRight)
        user->facing = normalizeAngle180(user->facing + TurnDegrees);
    if (values.changePowerupTries > 0)
        rerollPowerups(user, values.changePowerupTries);
    if (values.tryToDisappear && sentient && !sentient->isUnderAttack(false, false, true, DisappearRange, false))
        sentient->clearAttackers();
    // Hiding comes after unhiding, so a skill with both settings leaves the user hidden.
    if (values.unhide)
        user->flags &= ~static_cast<uint32_t>(EntityFlags::Hidden);
    if (values.hide)
        user->flags |= EntityFlags::Hidden;
    if (sentient)
    {
        // Names and times are read in pairs and the shorter list sets the end: three names with
        // two times start two skills. Names the user has no skill for are skipped, and
        // TriggeredUse lets the rest run without a cast once their time is up.
        const std::vector<std::string>& names = definition->getDelaySkillNames();
        const std::vector<float>& times = definition->getDelaySkillTimes();
        for (size_t i = 0; i < names.size() && i < times.size(); ++i)
            if (auto* delayed = static_cast<Skill*>(sentient->getSkills().findByName(names[i])))
                sentient->startSkillUse(delayed, times[i], target, false, TriggeredUse, true);
    }
    if (values.relationChange != 0.0f && g_game)
        if (Covenant* own = user->getCovenant())
            for (Covenant* other : g_game->getCovenants())
                if (other && other != own)
                    own->changeRelationBy(other->covenantIndex, std::fabs(values.relationChange),
                                          values.relationChange > 0.0f, user, 0);
    if (!silent && !values.soundName.empty() && (!values.soundOnlyOnSuccess || soundSuccess || stealSuccess))
        user->playSound(values.soundName, SkillSoundRange, 0.0f);
    // With no target given, the consumed events are forgotten by kind, whomever they were about.
    clearConsumedEvents(user, nullptr);
    return true;
}

// Both costs stop at 0, so a Power of 10 with a cost of 25 ends at 0. A useAllRage skill empties
// the Power whatever its cost.
void Skill::payCosts(Entity* user)
{
    const SkillDefinitionValues& values = definition->getValues();
    if (values.useAllRage)
        user->setStat(CharacterStat::Power, 0);
    else
        user->setStat(CharacterStat::Power,
                      std::max(0, user->getStat(CharacterStat::Power) - getPowerNeeded(user)));
    user->setStat(CharacterStat::Stamina,
                  std::max(0, user->getStat(CharacterStat::Stamina) - definition->getStamina(getLevel())));
    definition->consumeEntityStates(user);
}

void Skill::clearConsumedEvents(Entity* user, Entity* target)
{
    auto* sentient = dynamic_cast<Sentient*>(user);
    if (!definition || !sentient)
        return;
    const uint32_t states = definition->getRequiredEntityStatesAny() | definition->getRequiredEntityStatesAll();
    auto* other = dynamic_cast<Sentient*>(target);
    for (int32_t state = 0; state < EntityState::Count; ++state)
    {
        if (!(states & (1u << state)))
            continue;
        if (target)
            sentient->forgetCombatEvent(state, target->entityNumber);
        else
            sentient->forgetCombatEventKind(state);
        // The enemy states follow the same order as the user's own, shifted by EnemyBlock, so the
        // target forgets its own side of the event. EnemyBlock itself maps to event 0.
        if (other && state >= EntityState::EnemyBlock && state <= EntityState::EnemyMajorDistraction)
            other->forgetCombatEvent(state - EntityState::EnemyBlock, user->entityNumber);
    }
}

// ---------------------------------------------------------------------------------------------
// Effects at a position

void Skill::showAreaEffect(const WorldPosition& position)
{
    if (definition && !definition->getValues().areaEffect.empty() && g_game)
        g_game->spawnTemporaryModel(definition->getValues().areaEffect, position, definition->getValues().effectTime,
                                    nullptr);
}

void Skill::gustOfWind(const WorldPosition& position)
{
    if (!definition || !g_game || !g_game->weather)
        return;
    const SkillDefinitionValues& values = definition->getValues();
    if (values.windDistance > 0.0f && values.windPower > 0.0f)
        g_game->weather->blowOutTorches(position, values.windDistance, values.windPower);
}

void Skill::shutDoors(const WorldPosition& position)
{
    if (!definition || definition->getValues().shutDoorDistance <= 0.0f || !g_game)
        return;
    std::vector<Entity*> nearby;
    g_game->findEntitiesInRadius(position, definition->getValues().shutDoorDistance, false, nearby);
    for (Entity* entity : nearby)
    {
        auto* door = dynamic_cast<Door*>(entity);
        // Doors that need a key or are broken stay as they are, and the test for Open keeps a
        // closed door from being activated.
        if (door && door->state == DoorState::Open && door->requiresKey.empty() && !door->broken)
            door->activate(nullptr);
    }
}

void Skill::lockDoors(const WorldPosition& position)
{
    if (!definition || definition->getValues().lockDoorDistance <= 0.0f || !g_game)
        return;
    std::vector<Entity*> nearby;
    g_game->findEntitiesInRadius(position, definition->getValues().lockDoorDistance, false, nearby);
    for (Entity* entity : nearby)
        if (auto* door = dynamic_cast<Door*>(entity); door && door->requiresKey.empty())
            door->requiresKey = "KeyBasic";
}

Projectile* Skill::fireProjectile(Entity* user, Entity* target, const WorldPosition& point, bool extraShot)
{
    if (!definition || definition->getValues().projectile.empty())
        return nullptr;
    const SkillDefinitionValues& values = definition->getValues();
    const int32_t level = getLevel();
    ProjectileLaunch launch;
    launch.definitionName =
        extraShot && !values.projectileExtra.empty() ? values.projectileExtra : values.projectile;
    const int32_t minDamage = definition->getProjMinDamage(level, nullptr);
    const int32_t maxDamage = definition->getProjMaxDamage(level, nullptr);
    if (minDamage > 0 || maxDamage > 0)
        launch.damage.add(values.projDamageType, minDamage, maxDamage);
    launch.owner = user;
    launch.target = target;
    launch.targetPoint = target ? target->position : point;
    launch.level = level;
    launch.splashRadius = definition->getProjRadius(level);
    const int32_t splashMin = definition->getProjRadiusMinDamage(level, nullptr);
    const int32_t splashMax = definition->getProjRadiusMaxDamage(level, nullptr);
    if (splashMin > 0 || splashMax > 0)
        launch.splashDamage.add(values.projDamageType, splashMin, splashMax);
    launch.skill = this;
    launch.earthquake = values.projEarthquake;
    launch.rollToHit = values.canMiss;
    Projectile* projectile = Entity::spawnProjectile(launch);
    // Each shot replaces the one before it, so a detonation reaches the newest projectile of this
    // skill and no other.
    lastProjectile = projectile;
    return projectile;
}
