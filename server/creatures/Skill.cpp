// The skill operations that objects and traps call before the creatures' own rules arrive: only a
// trap's projectile flies.
#include "server/creatures/Skill.h"

#include "definitions/SkillDefinition.h"
#include "server/objects/Projectile.h"

Projectile* Skill::fireProjectile(Entity* owner, Entity* victim, const WorldPosition& position)
{
    if (!definition || definition->getValues().projectile.empty())
        return nullptr;
    const SkillDefinitionValues& values = definition->getValues();
    const int32_t level = getLevel();
    ProjectileLaunch launch;
    launch.definitionName = values.projectile;
    const int32_t minDamage = definition->getProjMinDamage(level, nullptr);
    const int32_t maxDamage = definition->getProjMaxDamage(level, nullptr);
    if (minDamage > 0 || maxDamage > 0)
        launch.damage.add(values.projDamageType, minDamage, maxDamage);
    launch.owner = owner;
    launch.target = victim;
    launch.targetPoint = victim ? victim->position : position;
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
    // A projectile fired from a point other than the owner's starts there.
    if (projectile && (!owner || owner->position.zone != position.zone || owner->position.x != position.x ||
                       owner->position.y != position.y))
    {
        projectile->setPosition(position);
        projectile->setDestination(position);
    }
    return projectile;
}
