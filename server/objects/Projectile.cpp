// The projectile: its definition, its launch (Entity::spawnProjectile and the preparation), its
// flight by kind, hits, splash, explosions, chains and beams, its death when shot down, and its
// network part.
#include "server/objects/Projectile.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/EnumTable.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "net/server/ServerSystem.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// The texts among the keys, turned into values after reading.
struct ProjectileTexts
{
    std::string projectileType;
    std::string beam;
};

using P = Projectile;
// Each row ties a key of the entry to the member it fills. The StatusEffect row also carries an
// entry type, because its value is a reference to another entry and not a plain number or text.
const MixedKeyRow<P> projectileKeys[] = {
    {"Speed", &P::speed},
    {"Life", &P::life},
    {"ArmTime", &P::armTime},
    {"RemoveIfNoEnemy", &P::removeIfNoEnemy},
    {"ChainTime", &P::chainTime},
    {"Explosion", &P::explosionModel},
    {"ConstantDamageExplosion", &P::constantDamageExplosion},
    {"MaxChains", &P::maxChains},
    {"ChainDistance", &P::chainDistance},
    {"ConeDegrees", &P::coneDegrees},
    {"RandomForwardMinDistance", &P::randomForwardMinDistance},
    {"RandomForwardMaxDistance", &P::randomForwardMaxDistance},
    {"StartDistance", &P::startDistance},
    {"ConstantDamage", &P::constantDamage},
    {"DamageTime", &P::damageTime},
    {"DamagePause", &P::damagePause},
    {"StartsAtTarget", &P::startsAtTarget},
    {"BeamAttack", &P::beamAttack},
    {"LightIntensity", &P::lightIntensity},
    {"SourceTag", &P::sourceTag},
    {"DestTag", &P::destTag},
    {"HitsEverything", &P::hitsEverything},
    {"CanHitTorches", &P::canHitTorches},
    {"LobSpeed", &P::lobSpeed},
    {"LobVerticalAccel", &P::lobVerticalAccel},
    {"ExplosionProjectile", &P::explosionProjectile},
    {"NumExplosionProjectiles", &P::numExplosionProjectiles},
    {"ExplosionSpawn", &P::explosionSpawn},
    {"ExplosionSpawnTime", &P::explosionSpawnTime},
    {"UseOriginalPositions", &P::useOriginalPositions},
    {"UsePreviousProjectilePosition", &P::usePreviousProjectilePosition},
    {"DirectionChangeChance", &P::directionChangeChance},
    {"RandomEnemyTarget", &P::randomEnemyTarget},
    {"RandomStartDirection", &P::randomStartDirection},
    {"TurnSpeed", &P::turnSpeed},
    {"NoDamage", &P::noDamage},
    {"AlwaysHit", &P::alwaysHit},
    {"TouchDistance", &P::touchDistance},
    {"HazardObject", &P::hazardObject},
    {"HazardExplosionObject", &P::hazardExplosionObject},
    {"HazardChance", &P::hazardChance},
    {"HazardLifeTime", &P::hazardLifeTime},
    {"UseDirectionToTarget", &P::useDirectionToTarget},
    {"UseParentDirection", &P::useParentDirection},
    {"CompensateForVelocity", &P::compensateForVelocity},
    {"DontExpireInView", &P::dontExpireInView},
    {"FadeOut", &P::fadeOut},
    {"DontFindVictims", &P::dontFindVictims},
    {"MaxStack", &P::maxStack},
    {"ExplodeAtEndOfLife", &P::explodeAtEndOfLife},
    {"SteppedOnEffect", &P::steppedOnEffect},
    {"TeleportDestroys", &P::teleportDestroys},
    {"UseSelfAsAttacker", &P::useSelfAsAttacker},
    {"OnDeathSpawnProj", &P::onDeathSpawnProj},
    {"OnDeathSpawnMinCount", &P::onDeathSpawnMinCount},
    {"OnDeathSpawnMaxCount", &P::onDeathSpawnMaxCount},
    {"ContinueIfVictimDestroyed", &P::continueIfVictimDestroyed},
    {"DestroyIfVictimNotDestroyed", &P::destroyIfVictimNotDestroyed},
    {"Earthquake", &P::earthquake},
    {"ItemChance", &P::itemChance},
    {"StatusEffect", TypedEntryField<P>{&P::statusEffect, DatabaseEntryType::StatusEffect}},
    {"FullDamageRange", &P::fullDamageRange},
    {"MaxRangeDamageMult", &P::maxRangeDamageMult},
    {"RequiredLevelObject", &P::requiredLevelObject},
};

const KeyRow<ProjectileTexts, std::string> projectileTextKeys[] = {
    {"ProjectileType", &ProjectileTexts::projectileType},
    {"Beam", &ProjectileTexts::beam},
};

// The spread of the projectiles a death spawns, by their count; other counts fly straight.
constexpr float ThreeWaySpread[] = {-45.0f, 0.0f, 45.0f};
constexpr float TwoWaySpread[] = {-30.0f, 0.0f, 30.0f};

// The model a hacked missile shows, where and how long.
const char* const HackedModel = "Models/Effects/hackedMissile.mdl";
constexpr float HackedSeconds = 5.0f;
// The tag a beam end falls back to.
const char* const OriginTag = "origin";

bool isDeadEntity(const Entity* entity)
{
    return entity && entity->isDead();
}

// The difference runs from a to b, which the aiming code relies on for its angles; for a length
// the order makes no difference.
float projectileDistanceBetween(const WorldPosition& a, const WorldPosition& b)
{
    return WorldPosition::difference(a, b).length();
}
}

// The list takes the addresses of this object's own members, so a projectile must stay where it
// was created: a copied list would still point at the timers of the first one.
Projectile::Projectile()
{
    for (RandomTimer* timer : {&lifeTimer, &damageTimer, &chainTimer, &armTimer})
        timers.push_back(timer);
}

Projectile::~Projectile() = default;

void Projectile::setChainRoot(Projectile* root, Projectile* projectile)
{
    if (projectile)
        projectile->chainRoot = root;
}

void Projectile::setTargetPoint(const WorldPosition& point, Projectile* projectile)
{
    if (projectile)
        projectile->targetPoint = point;
}

// Minimum and maximum get the same value, so the random timer runs for exactly the given seconds.
// Calling it on a running timer starts it afresh.
void Projectile::startTimer(RandomTimer& timer, float seconds)
{
    timer.active = true;
    timer.minTime = timer.maxTime = timer.duration = timer.remaining = seconds;
}

bool Projectile::isRing() const
{
    return projectileType == ProjectileType::Ring || projectileType == ProjectileType::MovingRing;
}

// Beams are left out as well as rings. The end of hit() uses this to decide which kinds are used
// up by a hit.
bool Projectile::isMissile() const
{
    return projectileType == ProjectileType::Normal || projectileType == ProjectileType::Lob ||
           projectileType == ProjectileType::Straight || projectileType == ProjectileType::StraightLob;
}

// ---------------------------------------------------------------------------------------------
// Definition and launch

void Projectile::loadFromEntry(DatabaseEntry* definition)
{
    Entity::loadFromEntry(definition);
    if (!definition)
        return;
    KeyTable::readRows(*definition, *this, projectileKeys);
    ProjectileTexts texts;
    KeyTable::readRows(*definition, texts, projectileTextKeys);
    // A missing type text means Normal, so simple missiles need not name their kind.
    projectileType =
        texts.projectileType.empty() ? ProjectileType::Normal : projectileTypeTable().findValue(texts.projectileType);
    // Cleared first, so that a second load without a beam does not keep the beam of the earlier
    // definition.
    beamEntry = nullptr;
    if (!texts.beam.empty())
    {
        beamEntry = findEntryOfType(texts.beam, DatabaseEntryType::Projectile);
        if (!beamEntry)
            logPrint(LogError, "Unknown beam - %s!\n", texts.beam.c_str());
    }
    // This is the level for the effect of the definition itself; a launch that brings its own
    // effect replaces both effect and level later.
    statusLevel = projectileLevel;
    if (lightIntensity > 0.0f)
        lightFalloff = lightIntensity;
    playAnimation("idle", IdlePriority, Loop, false);
}

// Builds a projectile in a fixed order: definition, launch values, position, preparation, then
// entry into the world. Returns null when the definition is unknown, there is no game, or the game
// refuses the entity. The caller gets a pointer to use, not one to delete.
Projectile* Entity::spawnProjectile(const ProjectileLaunch& launch)
{
    DatabaseEntry* definition = findEntryOfType(launch.definitionName, DatabaseEntryType::Projectile);
    if (!definition || !g_game)
        return nullptr;
    auto* projectile = new Projectile();
    projectile->setLevel(launch.level);
    projectile->setEntry(definition);

    projectile->owner = launch.owner;
    // This test and the ones on the kind below read values of the definition, so the entry has to
    // be set before them.
    if (launch.owner && !projectile->hitsEverything)
        projectile->setCovenantIndex(launch.owner->getCovenantIndex());
    projectile->skill = launch.skill;
    // The skill pointer is trusted only while this holder is there, as liveSkill() checks. An
    // owner of the skill that is not an Entity gives null here, and the skill is then dropped at
    // its first use.
    projectile->skillHolder = launch.skill ? dynamic_cast<Entity*>(launch.skill->owner) : nullptr;
    projectile->secondSource = launch.secondSource;
    projectile->target = launch.target;
    // A beam never chains back to the entity it was launched at.
    if (projectile->projectileType == ProjectileType::Beam)
        projectile->addToHitList(launch.target);
    projectile->targetPoint = launch.targetPoint;
    projectile->damage.assign(launch.damage);

    // A beam launched by anything but a player starts at its target.
    const bool beamFromTarget = projectile->projectileType == ProjectileType::Beam && launch.target &&
                                !dynamic_cast<const Player*>(launch.owner);
    // The start is picked by precedence: the target for a beam that no player launched, else the
    // owner, else the target point for a launch without an owner.
    WorldPosition start = launch.targetPoint;
    if (beamFromTarget)
        start = launch.target->position;
    else if (launch.owner)
        start = launch.owner->position;
    // Position and destination are set as a pair wherever this code places a projectile, so the
    // destination does not lag behind at an old spot.
    projectile->setPosition(start);
    projectile->setDestination(start);

    // These flags choose how hit() deals damage: the weapon attack comes before the owner's
    // damage, and the damage list is used when neither is set.
    projectile->ownerWeaponAttack = launch.ownerWeaponAttack;
    projectile->ownerDamage = launch.ownerDamage;
    projectile->rollToHit = launch.rollToHit;
    // Without an effect in the launch, the one of the definition stays, together with its level.
    if (launch.statusEffect)
    {
        projectile->statusEffect = launch.statusEffect;
        projectile->statusLevel = launch.level;
    }
    projectile->splashRadius = launch.splashRadius;
    projectile->splashDamage.assign(launch.splashDamage);
    projectile->chainRoot = projectile;
    projectile->setLevel(launch.level);
    projectile->earthquake = launch.earthquake;
    projectile->combatFlag = launch.combatFlag;
    if (launch.previousProjectile && projectile->usePreviousProjectilePosition)
    {
        projectile->setPosition(launch.previousProjectile->position);
        projectile->setDestination(launch.previousProjectile->position);
    }
    // Must come before the preparation, which uses the speed to lead a moving target and to tell a
    // standing ring from a moving one.
    projectile->speed *= launch.speedMultiplier;

    // Everything the preparation reads has to be in place by now. A beam deals its damage in
    // there, before it has joined the world.
    projectile->prepare();
    // A negative result means the game did not take the entity, so it is still ours to delete. Its
    // events are cancelled first, or one could later reach freed memory.
    if (g_game->addEntity(projectile, 0, false) < 0)
    {
        g_game->cancelEventsFor(projectile);
        delete projectile;
        return nullptr;
    }
    return projectile;
}

// Turns the launch values into the state of the flight, once per projectile; spawnProjectile and
// spawnChild both call it before adding the entity. The steps build on each other: the target is
// chosen before the beam strikes it, and the facing is settled before the start is moved.
void Projectile::prepare()
{
    Entity* launcher = getOwnerEntity();
    // 1. Health: a projectile with health can be shot down.
    const float levelsAbove = static_cast<float>(std::max(projectileLevel - 1, 0));
    // The first level adds nothing. With a base of 20 and 5 per level, a projectile of level 3
    // gets 20 + 5 * 2 = 30.
    const float healthValue = getFloat("HealthBase") + getFloat("HealthPerLevel") * levelsAbove;
    // Rounding up keeps a fraction such as 0.4 at one point of health. With none at all,
    // onAttackedBy() ignores the projectile and it cannot be shot down.
    if (healthValue > 0.0f)
        maxHealth = health = static_cast<int32_t>(std::ceil(healthValue));

    // 2. Damage of its own.
    if (getInt("DamageFromSelf") != 0 && g_randomSystem)
    {
        const float minimum = getFloat("MinDamageBase") + getFloat("MinDamagePerLevel") * levelsAbove;
        const float maximum = getFloat("MaxDamageBase") + getFloat("MaxDamagePerLevel") * levelsAbove;
        // When both bounds are zero the damage of the launch stays as it is.
        if (minimum > 0.0f || maximum > 0.0f)
        {
            const std::string typeName = entry ? entry->getString("DamageType") : std::string();
            const int32_t damageType = typeName.empty() ? DamageType::Physical : damageTypeFromName(typeName);
            const int32_t low = g_randomSystem->roundRandomly(minimum);
            const int32_t high = g_randomSystem->roundRandomly(maximum);
            // A fresh list replaces the damage of the launch; nothing is added to it.
            damage = DamageList();
            damage.add(damageType, low, high);
        }
    }

    // 3. A random enemy of the owner in sight.
    if (randomEnemyTarget && launcher && g_game && g_randomSystem)
    {
        std::vector<Entity*> enemies;
        // The search is centred on the owner, not on the projectile, and borrows chainDistance as
        // its radius.
        g_game->findEntities(launcher, chainDistance,
                             EntityQueryFlags::Alive | EntityQueryFlags::Enemies | EntityQueryFlags::LineOfSight,
                             launcher->position, false, enemies);
        // With no enemy in sight the target of the launch is kept.
        if (!enemies.empty())
        {
            Entity* chosen = enemies[static_cast<size_t>(
                g_randomSystem->randomInt(static_cast<int32_t>(enemies.size()), 0))];
            // The point is stored beside the target, so there is still something to aim at once
            // the target is gone.
            target = chosen;
            targetPoint = chosen->position;
        }
    }

    // 4. A beam with damage hurts its target at once.
    Entity* aimed = getTargetEntity();
    // A beam has no flight in update(), so its own damage lands here. Links of a chain and beams
    // of a beam attack pass through here too, since spawnChild() prepares them the same way.
    if (projectileType == ProjectileType::Beam && damage.hasDamage() && aimed && g_combatSystem)
    {
        totalDamage += g_combatSystem->dealDamage(launcher, aimed, damage, false, false, liveSkill(), combatFlag);
        if (launcher)
            launcher->reportDamageDealt(totalDamage);
    }

    // 5. Facing by kind.
    WorldPosition aimPoint = currentTargetPoint();
    const Vector2 toPoint = WorldPosition::difference(position, aimPoint);
    switch (projectileType)
    {
    case ProjectileType::Ring:
    case ProjectileType::MovingRing:
        // A standing ring that does not aim at its target looks where its owner looks. This
        // matters for a cone, whose axis is drawn from the facing.
        if (useDirectionToTarget || speed != 0.0f || !launcher)
            facing = toPoint.angleDegrees();
        else
            facing = launcher->facing;
        break;
    case ProjectileType::Lob:
    case ProjectileType::StraightLob:
        if (projectileType == ProjectileType::StraightLob)
        {
            // Setting either distance throws the lob to a random point straight ahead of the
            // owner; otherwise it goes to where the target stands now.
            if ((randomForwardMinDistance > 0.0f || randomForwardMaxDistance > 0.0f) && g_randomSystem)
            {
                const float forward =
                    g_randomSystem->randomFloatRange(randomForwardMinDistance, randomForwardMaxDistance, 0);
                const float heading = launcher ? launcher->facing : facing;
                targetPoint = WorldPosition::offsetCopy(position, Vector2::fromAngle(heading) * forward);
            }
            else if (aimed)
                targetPoint = aimed->position;
        }
        // Lob climbs while more than this distance remains and sinks after it: a throw over 100
        // units turns at 50.
        halfLaunchDistance = projectileDistanceBetween(position, currentTargetPoint()) * 0.5f;
        // The test also keeps the division from a zero speed. A half distance of 50 with a lob
        // speed of 10 and an acceleration of 2 gives 50 / 10 * 2 = 10.
        if (projectileType == ProjectileType::StraightLob && lobSpeed > 0.0f)
            verticalSpeed = halfLaunchDistance / lobSpeed * lobVerticalAccel;
        break;
    case ProjectileType::Straight:
        if (launcher)
            facing = launcher->facing;
        break;
    default:
        break;
    }

    // 6. Aim.
    if (useParentDirection && launcher)
        facing = launcher->facing;
    else if (useDirectionToTarget)
    {
        // Aims ahead of a moving target. At distance 100 and speed 20 the flight takes 5 seconds;
        // a target moving at 4 with a compensation of 0.5 is led by 4 * 0.5 * 5 = 10 units.
        if (compensateForVelocity > 0.0f && aimed)
        {
            const float distance = projectileDistanceBetween(position, aimed->position);
            // A projectile without speed gets no lead instead of a division by zero.
            const float travel = speed != 0.0f ? distance / speed : 0.0f;
            Vector2 lead;
            aimed->getFacingVector(lead);
            const WorldPosition led = WorldPosition::offsetCopy(
                aimed->position, lead * (aimed->getCurrentSpeed() * compensateForVelocity * travel));
            facing = WorldPosition::difference(position, led).angleDegrees();
            if (projectileType == ProjectileType::StraightLob)
                targetPoint = led;
        }
        else
            facing = WorldPosition::difference(position, currentTargetPoint()).angleDegrees();
    }

    // 7. Where it starts and what it keeps of the launch.
    if (projectileType == ProjectileType::StraightLob)
        target = nullptr;
    // Done after the aiming, so the facing still comes from the place of the launch and not from
    // the target point itself.
    if (startsAtTarget)
    {
        setPosition(targetPoint);
        setDestination(targetPoint);
    }
    // Fixes both ends of the line now. flyStraight() follows it from then on, however the owner or
    // the target move.
    if (useOriginalPositions || projectileType == ProjectileType::Beam)
    {
        if (Entity* stillAimed = getTargetEntity())
            targetPoint = stillAimed->position;
        launchPoint = position;
    }
    if (projectileType == ProjectileType::Beam)
    {
        // The source has to be set before the tags are bound, because the binding looks up the tag
        // on that entity. spawnChild() replaces it afterwards for links that start elsewhere.
        beamSource = launcher;
        bindBeamTags();
    }

    // 8. Constant damage spreads the list over the life; the other launch choices.
    if (constantDamage && life > 0.0f)
        damage.scale(1.0f / life);
    // Overrides whatever facing the steps above have chosen. A draw of 0.75 gives 270 degrees,
    // which is kept as -90.
    if (randomStartDirection && g_randomSystem)
        facing = normalizeAngle180(g_randomSystem->nextFloat(0) * 360.0f);
    // Comes after the steps that need the real launcher. Later hits, searches and reports then run
    // in the name of the projectile, and code that walks the owner has to allow for meeting the
    // projectile itself.
    if (useSelfAsAttacker)
        owner = this;

    // 9. The launch shakes the ground.
    if (earthquake != 0.0f && g_game)
    {
        // A ring shakes the ground where it stands and a beam where it strikes. Missiles shake it
        // on impact, in hit().
        if (projectileType == ProjectileType::Ring)
            g_game->earthquake(position, earthquake);
        else if (projectileType == ProjectileType::Beam)
            g_game->earthquake(targetPoint, earthquake);
    }

    // The radius begins here; a Ring grows from it, while a MovingRing keeps it.
    ringRadius = startDistance;
    // Timers are started only for positive times; a zero in the definition leaves the timer
    // inactive.
    if (life > 0.0f)
        startTimer(lifeTimer, life);
    if (armTime > 0.0f)
        startTimer(armTimer, armTime);
    // Just beams chain, so other kinds leave this timer alone even when the definition gives a
    // time.
    if (projectileType == ProjectileType::Beam && chainTime > 0.0f)
        startTimer(chainTimer, chainTime);
}

// Not a plain getter: for a standing cone it also rewrites targetPoint. For other kinds a target
// that still exists wins over the stored point, which is what makes missiles follow it.
WorldPosition Projectile::currentTargetPoint()
{
    const Entity* aimed = getTargetEntity();
    if (projectileType == ProjectileType::Ring && speed == 0.0f && coneDegrees > 0.0f)
    {
        if (useDirectionToTarget && aimed)
            return aimed->position;
        // The point is laid out ahead along the facing on each call, so the cone turns with the
        // ring.
        targetPoint = WorldPosition::offsetCopy(position, Vector2::fromAngle(facing) * ConeAimDistance);
        return targetPoint;
    }
    return aimed ? aimed->position : targetPoint;
}

// Gives -1 without an entity, and also when the entity has neither the wanted tag nor the origin.
int32_t Projectile::findTagIndex(const Entity* end, const std::string& tagName)
{
    if (!end)
        return -1;
    const int32_t index = end->findAttachPoint(tagName);
    return index >= 0 ? index : end->findAttachPoint(OriginTag);
}

// The indexes belong to the entities at the two ends, so this must run again whenever the source,
// the owner or the target changes, as hack() and spawnChild() do.
void Projectile::bindBeamTags()
{
    const Entity* start = beamSource.getAs<Entity>();
    if (!start)
        start = getOwnerEntity();
    sourceTagIndex = findTagIndex(start, sourceTag);
    targetTagIndex = findTagIndex(getTargetEntity(), destTag);
}

// The skill belongs to its holder and may vanish with it. Once the holder is gone the pointer is
// cleared for good, so users get null and not a dangling address.
Skill* Projectile::liveSkill()
{
    if (skill && !skillHolder)
        skill = nullptr;
    return skill;
}

// Posts an event instead of deleting on the spot, so the method that asked for it can finish with
// the object still there. Callers return soon after.
void Projectile::postDelete()
{
    postEvent(EntityEvent::Delete, 0.0f);
}

// Accepts an empty name, so callers can pass optional models of the definition without testing
// them.
void Projectile::showEffect(const std::string& modelName, const WorldPosition& where)
{
    if (!modelName.empty() && g_game)
        g_game->spawnTemporaryModel(modelName, where, EffectSeconds, nullptr);
}

void Projectile::spawnTimedObject(const std::string& name, const WorldPosition& where, float lifetime)
{
    if (name.empty() || !g_spawnSystem)
        return;
    Entity* spawned = g_spawnSystem->spawnObject(name, where, true);
    // A lifetime of zero or less posts no removal, and the object stays.
    if (spawned && lifetime > 0.0f)
        spawned->postEvent(EntityEvent::Delete, lifetime);
}

// ---------------------------------------------------------------------------------------------
// Update

void Projectile::update(float seconds)
{
    Entity::update(seconds);
    // The stack is counted on the first update and not at the launch, because by then the
    // projectile is in the world and counts itself.
    if (firstUpdate)
    {
        firstUpdate = false;
        if (maxStack > 0 && isStackFull())
        {
            postDelete();
            return;
        }
    }
    // A Normal missile is bound to its target and vanishes quietly without it, with no explosion.
    // The lobs fly on to their stored point instead.
    if (projectileType == ProjectileType::Normal && !getTargetEntity())
    {
        postDelete();
        return;
    }
    if (projectileType == ProjectileType::Beam)
    {
        // The timer is not restarted here; the chained flag is what keeps a link from producing a
        // second one.
        if (chainTimer.isExpired())
            chain();
        // Refreshed while the target exists, so the beam keeps its last place as an end when the
        // target goes.
        if (const Entity* aimed = getTargetEntity())
            targetPoint = aimed->position;
    }
    // An unarmed projectile neither flies, hits nor ends by its life. The checks above, beam
    // chaining included, run regardless.
    if (armTimer.active && !armTimer.isExpired())
        return;

    // Grants one more second whenever life has run out with a player close enough to see it, and
    // repeats that until nobody is near.
    if (dontExpireInView && lifeTimer.isExpired() && g_game && g_gameSettings &&
        g_game->distanceToNearestPlayer(position) < g_gameSettings->onScreenDistance)
        startTimer(lifeTimer, 1.0f);
    if (lifeTimer.isExpired())
    {
        endOfLife();
        return;
    }
    // Unlike the loss of a Normal missile's target, this goes through endOfLife(), so it can still
    // explode or fade.
    if (removeIfNoEnemy)
    {
        const Entity* aimed = getTargetEntity();
        if (!aimed || aimed->isDead())
        {
            endOfLife();
            return;
        }
    }

    switch (projectileType)
    {
    case ProjectileType::Straight:
        flyStraight(seconds);
        break;
    case ProjectileType::MovingRing:
        // The ring moves first and then pulses around its new place. A collision does not end it,
        // so the pulse follows either way.
        flyStraight(seconds);
        pulseRing(seconds);
        break;
    case ProjectileType::Normal:
    case ProjectileType::Lob:
    case ProjectileType::StraightLob:
        flyMissile(seconds);
        break;
    case ProjectileType::Ring:
        pulseRing(seconds);
        break;
    default:
        break;
    }
}

bool Projectile::isStackFull()
{
    if (!g_game)
        return false;
    std::vector<Entity*> nearby;
    g_game->findEntitiesInRadius(position, StackRadius, false, nearby);
    int32_t count = 0;
    // Projectiles of the same definition count; those already on their way out do not, or they
    // would push out fresh ones.
    for (const Entity* other : nearby)
        if (other->getKind() == NetObjectKind::Projectile && other->getEntry() == entry && !other->isBeingRemoved())
            ++count;
    // The count includes this one. With a maximum of 3, the fourth finds 4 and is removed, while
    // the third finds 3 and stays.
    return count > maxStack;
}

uint32_t Projectile::victimFlags(bool withTorches) const
{
    // Takes anyone alive, friend or foe, and leaves withTorches unused.
    if (hitsEverything)
        return EntityQueryFlags::Alive | EntityQueryFlags::Any;
    uint32_t flags = EntityQueryFlags::Alive | EntityQueryFlags::Enemies;
    if (withTorches)
        flags |= EntityQueryFlags::Torches;
    return flags;
}

void Projectile::flyStraight(float seconds)
{
    // At speed 20 with a factor of 1, an update of 0.05 seconds moves it 1 unit.
    const float step = speed * speedFactor * seconds;
    Vector2 direction;
    if (useOriginalPositions)
    {
        // Flies along the line stored at the launch and pays no heed to the facing.
        direction = WorldPosition::difference(launchPoint, targetPoint);
        direction.normalize();
    }
    else
    {
        // Rolled on every update, so the chance is per update and not per second. A success turns
        // the shot by 45 degrees to either side.
        if (directionChangeChance > 0.0f && g_randomSystem && g_randomSystem->chance(directionChangeChance))
            facing = normalizeAngle180(facing + (g_randomSystem->nextFloat(0) < 0.5f ? -45.0f : 45.0f));
        direction = Vector2::fromAngle(facing);
    }
    const WorldPosition next = WorldPosition::offsetCopy(position, direction * step);
    Entity* collided = nullptr;
    // The way is tested before the move. On a collision the projectile stays at its last free
    // position, and the hit happens there.
    if (!findPathCollision(position, next, collided))
    {
        setPosition(next);
        setDestination(next);
        return;
    }
    // A wall is a collision without an entity: the shot ends on it as a missile on its point.
    hit(collided);
    // Asked for after the hit, which may have removed the owner.
    Entity* launcher = getOwnerEntity();
    if (statusEffect && splashRadius > 0.0f && g_game)
    {
        // Without an owner nobody counts as an enemy, so the search takes anyone alive.
        const uint32_t flags = EntityQueryFlags::Alive | (launcher ? EntityQueryFlags::Enemies : EntityQueryFlags::Any);
        g_game->findEntities(launcher, splashRadius, flags, position, false, splashVictims);
        for (size_t i = 0; i < splashVictims.size(); ++i)
            splashVictims[i]->addStatusEffect(statusEffect, launcher, statusLevel, 0);
    }
    // A ring outlives the collision, so it takes a new random heading to get away from what it ran
    // into.
    if (projectileType == ProjectileType::MovingRing && directionChangeChance > 0.0f && g_randomSystem)
        facing = directionToAngle(g_randomSystem->randomDirection());
}

// True with an empty collided means a wall. The blocked line is tested first, then the
// surroundings of the end point, so a wall ends the step before anybody beyond it is looked for.
bool Projectile::findPathCollision(const WorldPosition& from, const WorldPosition& to, Entity*& collided)
{
    collided = nullptr;
    // This switch lets the projectile pass through walls as well as victims.
    if (dontFindVictims || !g_game)
        return false;
    if (g_game->isLineBlocked(from, to, collisionMask, this, getOwnerEntity(), &collided))
        return true;
    if (touchDistance <= 0.0f)
        return false;
    // Looks around the end of the step, not along the way; what lies between is left to the line
    // test above. Torches are not sought here.
    g_game->findEntities(getOwnerEntity(), touchDistance, victimFlags(false), to, false, victims);
    Entity* nearest = nullptr;
    float best = 0.0f;
    for (Entity* candidate : victims)
    {
        // A search for anyone alive may return the projectile itself, at the shortest distance of
        // all.
        if (candidate == this)
            continue;
        const float distance = projectileDistanceBetween(candidate->position, to);
        if (!nearest || distance < best)
        {
            nearest = candidate;
            best = distance;
        }
    }
    collided = nearest;
    return nearest != nullptr;
}

// Flies toward the current aim with no collision test on the way: these kinds hit on arrival,
// whatever stands between.
void Projectile::flyMissile(float seconds)
{
    const float step = speed * speedFactor * seconds;
    const WorldPosition aim = currentTargetPoint();
    Vector2 toAim = WorldPosition::difference(position, aim);
    const float remaining = toAim.length();
    Vector2 heading;
    // With a turn speed the missile curves: at 90 degrees per second, an update of 0.05 seconds
    // turns it by at most 4.5. Without one it heads straight for the aim at once.
    if (turnSpeed > 0.0f)
    {
        facing = normalizeAngle180(approachAngle(facing, toAim.angleDegrees(), turnSpeed * seconds));
        heading = Vector2::fromAngle(facing);
    }
    else
    {
        heading = toAim;
        heading.normalize();
    }
    // Arrival is judged before moving, so a fast missile does not jump past its aim. The target
    // may be gone by now; hit() then gets null and strikes the point alone.
    if (remaining < step)
    {
        hit(getTargetEntity());
        return;
    }
    const WorldPosition next = WorldPosition::offsetCopy(position, heading * step);
    setPosition(next);
    setDestination(next);
    facing = heading.angleDegrees();
    // The height changes at a steady rate, up in the first half of the distance and down in the
    // second.
    if (projectileType == ProjectileType::Lob)
        height += (remaining > halfLaunchDistance ? lobSpeed : -lobSpeed) * seconds;
    else if (projectileType == ProjectileType::StraightLob)
    {
        // The vertical speed falls with each update, so the height rises at first, levels out and
        // then drops.
        height += verticalSpeed;
        verticalSpeed -= lobVerticalAccel * seconds;
    }
}

bool Projectile::isInCone(const Entity& victim)
{
    // No angle means a full circle.
    if (coneDegrees <= 0.0f)
        return true;
    Vector2 toPoint = WorldPosition::difference(position, currentTargetPoint());
    Vector2 toVictim = WorldPosition::difference(position, victim.position);
    toPoint.normalize();
    toVictim.normalize();
    // The dot product of unit vectors is the cosine of the angle between them. For a cone of 90
    // degrees the limit is about 0.71: a victim 30 degrees off the axis gives 0.87 and is inside,
    // one 60 degrees off gives 0.5 and is outside.
    return toPoint.dot(toVictim) > std::cos(degreesToRadians(coneDegrees * 0.5f));
}

// Must not be asked about null, which would match a cell whose entity has gone; addToHitList()
// tests for null before calling it.
bool Projectile::hasHit(const Entity* entity) const
{
    return std::any_of(hitList.begin(), hitList.end(),
                       [entity](const SafePointer& hit) { return hit.get() == entity; });
}

void Projectile::addToHitList(Entity* entity)
{
    if (!entity || hasHit(entity))
        return;
    // A dead entity's cell reads null; it is reused before the list grows.
    for (SafePointer& cell : hitList)
        if (!cell)
        {
            cell = entity;
            return;
        }
    hitList.emplace_back(entity);
}

// Grows the ring, waits for the next pulse where damage is constant, then hits whoever is within
// the radius. The hit list decides who has had their turn.
void Projectile::pulseRing(float seconds)
{
    if (projectileType == ProjectileType::Ring)
        ringRadius += speed * speedFactor * seconds;
    if (constantDamage)
    {
        // On the first call the timer is not active, so the first pulse passes at once.
        if (damageTimer.active && !damageTimer.isExpired())
            return;
        startTimer(damageTimer, damageTime);
        // With damagePause the first pulse only starts the clock: at a damage time of 0.5 the
        // first damage comes half a second later.
        if (firstPulse)
        {
            firstPulse = false;
            if (damagePause)
                return;
        }
    }
    if (!hazardObject.empty() && g_randomSystem && g_randomSystem->chance(hazardChance))
    {
        const Vector2 direction = g_randomSystem->randomUnitVector2(0);
        // A standing ring drops its hazards anywhere inside, a moving one on its rim.
        const float reach = speed <= 0.0f ? g_randomSystem->nextFloat(0) * ringRadius : ringRadius;
        spawnTimedObject(hazardObject, WorldPosition::offsetCopy(position, direction * reach), hazardLifeTime);
    }
    Entity* launcher = getOwnerEntity();
    // Without an owner the ring hurts nobody, though the hazards above still appear.
    if (!launcher || !g_game)
        return;
    g_game->findEntities(launcher, ringRadius, victimFlags(canHitTorches), position, false, victims);
    if (constantDamage)
    {
        // Emptying the list lets the next pulse hit the same victims again. Without constant
        // damage the list stays and a growing ring hits each victim once. The cells are nulled,
        // not erased, so they can be reused.
        for (SafePointer& cell : hitList)
            cell = nullptr;
        showEffect(constantDamageExplosion, position);
    }
    // The list is this ring's own: what a hit asks of the Game runs on lists of its own. The
    // victims are walked by number, so one that an earlier hit took out of the world is passed
    // over without being touched.
    victimNumbers.clear();
    for (const Entity* victim : victims)
        victimNumbers.push_back(victim->entityNumber);
    for (size_t i = 0; i < victimNumbers.size(); ++i)
    {
        const int32_t number = victimNumbers[i];
        // The pointer is compared as well as the number, since a number alone could by now belong
        // to another entity.
        Entity* victim = number >= 0 ? g_game->getEntity(number) : nullptr;
        if (!victim || victim != victims[i])
            continue;
        // Someone outside the cone is not listed, so a later pulse may still reach them.
        if (!isInCone(*victim) || hasHit(victim))
            continue;
        if (g_game->isLineBlocked(position, victim->position, CollisionMask::Sight, nullptr, nullptr, nullptr))
        {
            // Cover counts as having been hit: stepping out from behind a wall later does not
            // expose the victim to this same wave. With constant damage it holds for the current
            // pulse alone.
            addToHitList(victim);
            continue;
        }
        hit(victim);
        // Both ends are looked up again, because the hit may have taken either out of the world.
        launcher = getOwnerEntity();
        if (projectileType == ProjectileType::Ring && statusEffect && g_game->getEntity(number) == victim &&
            (!launcher || launcher->isEnemy(victim)))
            victim->addStatusEffect(statusEffect, launcher, statusLevel, 0);
    }
}

void Projectile::endOfLife()
{
    // hit() explodes right away when this flag is off, so the two places do not both spawn the
    // explosion.
    if (explodeAtEndOfLife)
    {
        explode();
        showEffect(explosionModel, position);
        spawnTimedObject(explosionSpawn, position, 0.0f);
    }
    if (fadeOut)
    {
        fadeRemove(1.0f);
        // The life timer is set slightly longer than the fade, so its expiry does not lead back
        // here halfway through.
        startTimer(lifeTimer, 1.1f);
        return;
    }
    postDelete();
}

// ---------------------------------------------------------------------------------------------
// Hits

float Projectile::rangeFactor(const Entity& victim) const
{
    // Only rings weaken with distance, and only when the multiplier lowers the damage.
    if (projectileType != ProjectileType::Ring || life <= 0.0f || maxRangeDamageMult >= 1.0f)
        return 1.0f;
    const float reach = speed * life;
    // Also keeps the division below from a zero or negative span.
    if (reach <= fullDamageRange)
        return 1.0f;
    const float distance = projectileDistanceBetween(position, victim.position);
    // Falls evenly from full damage to the multiplier. With speed 10 and life 2 the reach is 20;
    // for a full range of 5, a multiplier of 0.4 and a victim at 12.5 it gives 1 - 0.6 * 7.5 / 15
    // = 0.7.
    const float factor =
        1.0f - (1.0f - maxRangeDamageMult) * (distance - fullDamageRange) / (reach - fullDamageRange);
    // Closer than the full range the formula exceeds 1, and far beyond the reach it may drop below
    // 0.
    return std::clamp(factor, 0.0f, 1.0f);
}

// Settles one impact in order: damage, status effect, splash, explosion, then the fate of the
// projectile. The victim may be null, for a wall or a bare point; the later stages still run.
void Projectile::hit(Entity* victim)
{
    Skill* launchSkill = liveSkill();
    const bool isTorch = victim && victim->getKind() == NetObjectKind::Torch;
    // Returns before everything else, so the torch does not use up the projectile.
    if (isTorch && !canHitTorches)
        return;
    Entity* launcher = getOwnerEntity();
    if (victim && !noDamage &&
        (!launcher || launcher->canAttack(victim) || alwaysHit || hitsEverything || isTorch) && g_combatSystem)
    {
        // The first way that applies is taken: a beam to the victim, the owner's weapon attack,
        // the owner's damage, the projectile's own list. The beam gets no factor, as it deals its
        // damage in its own preparation.
        const float factor = rangeFactor(*victim);
        if (beamAttack)
            spawnChild(this, this, victim, false);
        else if (ownerWeaponAttack)
            totalDamage +=
                g_combatSystem->attackWithBonuses(launcher, victim, launchSkill, true, ownerDamageMult * factor);
        else if (ownerDamage)
            totalDamage +=
                g_combatSystem->dealDamageWithBonuses(launcher, victim, launchSkill, ownerDamageMult * factor, combatFlag);
        else if (damage.hasDamage())
        {
            // Scaled in a list of its own, kept between hits: a ring's pulses allocate nothing.
            scaledDamage.assign(damage);
            scaledDamage.scale(factor);
            // The missile has reached its victim: no range test, only the hit roll.
            totalDamage += rollToHit ? g_combatSystem->attack(launcher, victim, launchSkill, true, scaledDamage)
                                     : g_combatSystem->dealDamage(launcher, victim, scaledDamage, constantDamage,
                                                                  false, launchSkill, combatFlag);
        }
    }
    // The hit may have removed the victim or the owner from the world.
    launcher = getOwnerEntity();
    // From here on, a victim that has left the world is treated like a hit on a bare point.
    if (victim && (victim->entityNumber < 0 || !g_game || g_game->getEntity(victim->entityNumber) != victim))
        victim = nullptr;

    if (statusEffect && victim && (!launcher || launcher->isEnemy(victim) || hitsEverything))
        victim->addStatusEffect(statusEffect, launcher, statusLevel, 0);

    // A ring touches its victims far from its centre, so splash and explosion belong at the
    // victim. Other kinds are already at the place.
    const WorldPosition hitPoint = isRing() && victim ? victim->position : position;
    if (splashRadius > 0.0f && splashDamage.hasDamage() && !noDamage && g_game && g_combatSystem)
    {
        const uint32_t flags = hitsEverything ? EntityQueryFlags::Alive | EntityQueryFlags::Any
                                              : EntityQueryFlags::Alive | EntityQueryFlags::Enemies |
                                                    EntityQueryFlags::Torches;
        // The splash uses lists separate from victims, which pulseRing() may be walking while it
        // calls this method.
        g_game->findEntities(launcher, splashRadius, flags, hitPoint, false, splashVictims);
        splashNumbers.clear();
        for (const Entity* splashed : splashVictims)
            splashNumbers.push_back(splashed->entityNumber);
        for (size_t i = 0; i < splashNumbers.size(); ++i)
        {
            const int32_t number = splashNumbers[i];
            Entity* splashed = number >= 0 ? g_game->getEntity(number) : nullptr;
            // The owner is spared by the splash. The direct victim is not, and can take both the
            // hit and the splash.
            if (!splashed || splashed != splashVictims[i] || splashed == launcher)
                continue;
            totalDamage +=
                g_combatSystem->dealDamage(launcher, splashed, splashDamage, false, false, launchSkill, combatFlag);
            launcher = getOwnerEntity();
        }
    }

    // A victim that takes no damage, or a dead one with a death effect of its own, shows no
    // explosion model. A hit without a victim shows it.
    const bool quietHit = victim && ((victim->flags & EntityFlags::TakeNoDamage) ||
                                     (victim->isDead() && g_game && g_game->hasDeathEffect(victim)));
    if (!quietHit)
        showEffect(explosionModel, hitPoint);
    if (!explodeAtEndOfLife)
    {
        explode();
        spawnTimedObject(explosionSpawn, position, explosionSpawnTime);
    }
    if (!hazardExplosionObject.empty() && g_randomSystem && g_randomSystem->chance(hazardChance))
        spawnTimedObject(hazardExplosionObject, position, hazardLifeTime);
    // The total covers the life of the projectile so far, not this hit alone.
    if (launcher)
        launcher->reportDamageDealt(totalDamage);

    if (isRing())
    {
        // A ring lives on after a hit; listing the victim keeps it from being struck again in the
        // same wave. Null is ignored by the list.
        addToHitList(victim);
        return;
    }
    if (!isMissile())
        return;
    if (earthquake != 0.0f && g_game)
        g_game->earthquake(position, earthquake);
    // The missile flies on through a victim it has killed. A wall is no dead entity, so it stops
    // the missile all the same.
    if (continueIfVictimDestroyed && isDeadEntity(victim))
        return;
    // A missile without health has no death rules to end it: it ends like any other.
    if (destroyIfVictimNotDestroyed && getMaxHealth() >= 1)
    {
        // Zero health sends the missile down the same path as being shot down, with its spawned
        // projectiles and item drop. That path also posts the removal.
        health = 0;
        onAttackedBy(nullptr);
        return;
    }
    postDelete();
}

// Launches the explosion projectiles in the owner's name, so nothing comes out once the owner is
// gone.
void Projectile::explode()
{
    Entity* launcher = getOwnerEntity();
    if (explosionProjectile.empty() || !launcher)
        return;
    ProjectileLaunch launch;
    launch.definitionName = explosionProjectile;
    launch.damage.assign(damage);
    launch.owner = launcher;
    launch.target = getTargetEntity();
    launch.targetPoint = position;
    launch.statusEffect = statusEffect;
    launch.level = projectileLevel;
    launch.splashRadius = splashRadius;
    launch.splashDamage.assign(splashDamage);
    launch.skill = liveSkill();
    launch.combatFlag = combatFlag;
    // Lets the new projectile start here if its definition asks for the previous position;
    // otherwise it starts where an ordinary launch would.
    launch.previousProjectile = this;
    // With no damage of either sort to pass on, the explosion falls back to the damage of its
    // owner.
    launch.ownerDamage = !damage.hasDamage() && !splashDamage.hasDamage();
    for (int32_t i = 0; i < numExplosionProjectiles; ++i)
        spawnProjectile(launch);
}

void Projectile::onAttackedBy(Entity* /*attacker*/)
{
    // Leaves for projectiles without health, for those that still have some, and for a death
    // already dealt with.
    if (getMaxHealth() < 1 || getHealth() > 0 || deathHandled)
        return;
    // Set before anything is spawned, so a further attack during the handling or before the
    // removal does not repeat it.
    deathHandled = true;
    showEffect(explosionModel, position);
    Entity* launcher = getOwnerEntity();
    if (!onDeathSpawnProj.empty() && g_randomSystem)
    {
        const int32_t count = g_randomSystem->randomIntRange(onDeathSpawnMinCount, onDeathSpawnMaxCount, 0);
        const WorldPosition aim = currentTargetPoint();
        Vector2 forward = WorldPosition::difference(position, aim);
        // The length from before the normalizing is kept, so turned children aim as far away as
        // this one did.
        const float reach = forward.normalize();
        for (int32_t i = 0; i < count; ++i)
        {
            float angle = 0.0f;
            if (count == 3)
                angle = ThreeWaySpread[i];
            else if (count == 2)
                angle = TwoWaySpread[i];
            Vector2 direction = forward;
            direction.rotate(angle);
            // The launch names no target. A child of the Normal kind would therefore end at its
            // first update, unless its definition picks an enemy itself.
            ProjectileLaunch launch;
            launch.definitionName = onDeathSpawnProj;
            launch.owner = launcher;
            launch.level = projectileLevel;
            launch.targetPoint = WorldPosition::offsetCopy(position, direction * reach);
            Projectile* child = spawnProjectile(launch);
            if (!child)
                continue;
            // spawnProjectile() has put the child at its owner, so it is moved to this projectile,
            // a touch distance out along its own direction.
            const WorldPosition placed = WorldPosition::offsetCopy(position, direction * touchDistance);
            child->setPosition(placed);
            child->setDestination(placed);
        }
    }
    if (g_spawnSystem)
        g_spawnSystem->dropSingleItemAt(this, itemChance);
    postDelete();
}

// ---------------------------------------------------------------------------------------------
// Chains and beams

void Projectile::chain()
{
    Projectile* root = getChainRoot();
    Entity* launcher = getOwnerEntity();
    // The limit counts the links with the first one included. With maxChains at 3, depths 0 and 1
    // may go on and depth 2 may not, which makes three beams.
    if (!root || !launcher || chained || chainDepth >= root->maxChains - 1 || !g_game)
        return;
    g_game->findEntities(launcher, chainDistance, EntityQueryFlags::Alive | EntityQueryFlags::Enemies, position,
                         false, victims);
    for (Entity* candidate : victims)
    {
        // All links share the hit list of the root, so the chain does not return to anyone it has
        // struck.
        if (root->hasHit(candidate) || candidate == this)
            continue;
        if (candidate->getKind() == NetObjectKind::Torch && !canHitTorches)
            continue;
        spawnChild(root, this, candidate, true);
        // One link spawns one successor. If no candidate fits, the flag stays off and a later call
        // may try again.
        chained = true;
        return;
    }
}

// Serves two cases: the next link of a chain, which repeats the root's definition, and the beam of
// a beam attack, which uses the root's beam entry. Values of the launch come from the root, so
// links do not drift from it.
Projectile* Projectile::spawnChild(Projectile* root, Projectile* source, Entity* victim, bool isChain)
{
    if (!root || !source || !victim || !g_game)
        return nullptr;
    DatabaseEntry* definition = isChain ? root->getEntry() : root->beamEntry;
    if (!definition)
        return nullptr;
    auto* child = new Projectile();
    child->setLevel(root->projectileLevel);
    child->setEntry(definition);
    child->owner = root->owner;
    if (!child->hitsEverything)
        child->setCovenantIndex(root->getCovenantIndex());
    child->skill = root->liveSkill();
    child->skillHolder = root->skillHolder;
    // A link starts at the entity its predecessor struck, a beam attack at the projectile itself.
    child->beamSource = isChain ? source->target : SafePointer(source);
    child->target = victim;
    // Damage and target have to be set before the preparation, because a beam strikes in there.
    child->damage.assign(root->damage);
    child->ownerWeaponAttack = root->ownerWeaponAttack;
    child->ownerDamage = root->ownerDamage;
    child->rollToHit = root->rollToHit;
    child->statusEffect = root->statusEffect;
    child->statusLevel = root->statusLevel;
    child->setLevel(root->projectileLevel);
    child->splashRadius = root->splashRadius;
    child->splashDamage.assign(root->splashDamage);
    child->combatFlag = root->combatFlag;
    // Standing at the victim makes it the centre of the search for the next link.
    child->setPosition(victim->position);
    child->setDestination(victim->position);
    if (isChain)
    {
        child->chainRoot = root;
        child->chainDepth = source->chainDepth + 1;
    }
    else
        child->chainRoot = child;
    // The preparation binds the beam to its owner; a chain's beam starts at the source's target.
    SafePointer start = child->beamSource;
    child->prepare();
    // If the intended start has vanished in the meantime, the beam keeps its owner as the source.
    if (start)
    {
        child->beamSource = start;
        child->bindBeamTags();
    }
    if (g_game->addEntity(child, 0, false) < 0)
    {
        g_game->cancelEventsFor(child);
        delete child;
        child = nullptr;
    }
    // Recorded even when the game refused the child: the preparation has already dealt with the
    // victim by then.
    root->addToHitList(victim);
    return child;
}

// Swaps owner and target, so the missile turns on whoever sent it. A missile without a target is
// left without an owner.
void Projectile::hack()
{
    SafePointer formerOwner = owner;
    owner = target;
    target = formerOwner;
    // The tag indexes belonged to the former ends, so the source and both tags are set anew.
    beamSource = owner;
    bindBeamTags();
    Entity::createTimedAttachment(HackedModel, OriginTag, this, HackedSeconds);
}

void Projectile::onSteppedOn(Entity* stepper)
{
    // A removal already waiting means the projectile is spent, so a second step in the meantime
    // has no effect.
    if (!g_game || g_game->findDelayedEvent(Entity::deleteEvent(), this))
        return;
    g_game->notifyQuestsOfSteppedOn(this, stepper);
    // Without an effect the step is reported to the quests, but the projectile stays.
    if (steppedOnEffect.empty())
        return;
    showEffect(steppedOnEffect, position);
    postDelete();
}

// ---------------------------------------------------------------------------------------------
// Clients

void Projectile::writeKindState(BitStream& stream, const Entity* /*receiver*/) const
{
    // The order and the widths are the format on the wire, so a reader has to match them. Other
    // kinds than beams send -1 in the beam fields, which keeps the layout the same for all.
    const bool beam = projectileType == ProjectileType::Beam;
    stream.writeBool(beam);
    const Entity* start = beamSource.getAs<Entity>();
    // The same fallback as in bindBeamTags(), so the tag index goes out with the entity it was
    // looked up on.
    if (!start)
        start = getOwnerEntity();
    const Entity* end = getTargetEntity();
    stream.writeInt(13, beam && start ? start->entityNumber : -1);
    stream.writeInt(32, beam ? sourceTagIndex : -1);
    stream.writeInt(13, beam && end ? end->entityNumber : -1);
    stream.writeInt(32, beam ? targetTagIndex : -1);
    // The live place of the target is preferred; the stored point serves when there is none.
    const WorldPosition point = end ? end->position : targetPoint;
    stream.writeInt(32, point.zone);
    stream.writeFloat(point.x);
    stream.writeFloat(point.y);
    stream.writeFloat(height);
}

bool Projectile::isRelevantTo(const ServerClient* client, const Entity* viewer) const
{
    // A beam spans two places, so a client needs it when either end concerns that client, wherever
    // the beam itself stands.
    if (projectileType != ProjectileType::Beam)
        return Entity::isRelevantTo(client, viewer);
    for (const Entity* end : {getTargetEntity(), getOwnerEntity()})
    {
        // A projectile that is its own attacker is skipped, as asking it again would recurse
        // without end.
        if (!end || end == this)
            continue;
        if ((client && g_serverSystem && g_serverSystem->isInView(*client, *end)) || end->isRelevantTo(client, viewer))
            return true;
    }
    return false;
}

void Projectile::addRelatedEntities(std::vector<Entity*>& out) const
{
    if (projectileType != ProjectileType::Beam)
        return;
    for (Entity* end : {getTargetEntity(), getOwnerEntity()})
    {
        // An entity already listed is passed over. As each end is added before its own relations
        // are followed, beams that refer to each other do not loop.
        if (!end || end == this || std::find(out.begin(), out.end(), end) != out.end())
            continue;
        out.push_back(end);
        end->addRelatedEntities(out);
    }
}
