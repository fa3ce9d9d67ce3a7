// Ambient projectiles: the level's table of passing objects gives a random player the chance to
// see one fly by, launched from some distance away straight across the player's position.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "model/DamageList.h"
#include "server/objects/Projectile.h"
#include "server/player/Player.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

namespace
{
// How far past the start the flight is aimed, how far both ends scatter, and how far apart the
// members of a group fly in units of the previous member's touch distance.
constexpr float FlightLength = 1000.0f;
constexpr float EndScatter = 100.0f;
constexpr float GroupSpacing = 5.0f;

Projectile* launchAmbient(const AmbientObjectRoll& roll, Player* player, const WorldPosition& start,
                          const WorldPosition& target, int32_t monsterLevel)
{
    ProjectileLaunch launch;
    launch.definitionName = roll.name;
    launch.damage.add(DamageType::Physical, roll.damage, roll.damage);
    launch.owner = player;
    launch.targetPoint = target;
    launch.level = monsterLevel;
    Projectile* projectile = Entity::spawnProjectile(launch);
    if (!projectile)
        return nullptr;
    projectile->setPosition(start);
    projectile->scale = g_randomSystem->varyByFraction(projectile->getScale(), roll.scalePercent);
    return projectile;
}
}

void Game::spawnAmbientProjectiles()
{
    Player* player = getRandomPlayer();
    if (!player || !g_randomSystem || !g_world || !g_gameSettings)
        return;
    const WorldPosition here = player->position;
    const int32_t level = here.zone;
    const Level* record = level >= 0 ? g_world->getLevel(level) : nullptr;
    if (!record || !record->area)
        return;

    // With the town as the first level only the town's chance passes through the world modifiers.
    float multiplier = 1.0f;
    if (level == 0 || !g_gameSettings->townIsFirstLevel)
        multiplier = getModifiedValue(level, 1.0f, ModifiedChanceType::AmbientObjectChance);
    struct Modifiers : AmbientChanceAdjuster
    {
        explicit Modifiers(Game& game) : game(game) {}
        void adjustAmbientChance(DatabaseEntry* object, int32_t levelIndex, float& chance) override
        {
            game.applyWorldModifiers(object, levelIndex, chance);
        }
        Game& game;
    } modifiers(*this);
    const int32_t monsterLevel = g_world->getLevelMonsterLevel(level);
    AmbientObjectRoll roll;
    if (!record->area->rollAmbientObject(multiplier, monsterLevel, &modifiers, level, roll) || roll.name.empty())
        return;

    // Nothing flies near a jump gate somebody calls home.
    const WorldPosition gate = getJumpGatePosition(level);
    if (gate.zone >= 0 && WorldPosition::difference(gate, here).length() < roll.maxDist && isAnyPlayerBoundTo(level))
        return;

    const float distance = g_randomSystem->randomFloatRange(roll.minDist, roll.maxDist);
    WorldPosition start = WorldPosition::offsetCopy(here, g_randomSystem->randomUnitVector2() * distance);
    Vector2 flight = WorldPosition::difference(start, here);
    flight.normalize();
    WorldPosition target = WorldPosition::offsetCopy(start, flight * FlightLength);
    start = WorldPosition::offsetCopy(start, g_randomSystem->randomUnitVector2() * EndScatter);
    target = WorldPosition::offsetCopy(target, g_randomSystem->randomUnitVector2() * EndScatter);

    Projectile* previous = launchAmbient(roll, player, start, target, monsterLevel);
    for (int32_t i = 1; previous && i < roll.count; ++i)
    {
        const Vector2 offset = g_randomSystem->randomUnitVector2() * (previous->touchDistance * GroupSpacing);
        previous = launchAmbient(roll, player, WorldPosition::offsetCopy(start, offset),
                                 WorldPosition::offsetCopy(target, offset), monsterLevel);
    }
}
