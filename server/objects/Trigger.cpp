// A trigger's firing, its run-time link to a nameless target and its save record.
#include "server/objects/Trigger.h"

#include "core/BitStream.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Sentient.h"
#include "server/game/Game.h"
#include "server/objects/TrapGround.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

namespace
{
struct TriggerValues
{
    std::string triggerName;
    float triggerDistance = 0.0f;
    float randomTriggerDistance = 0.0f;
    bool superSecret = false;
    std::string unlockName;
    float fadeTime = 0.0f;
    std::string spawnObjectName;
    float spawnObjectDistance = 0.0f;
    bool canMonsterUse = false;
    int32_t unlockGateMinOffset = 0;
    int32_t unlockGateMaxOffset = 0;
    bool beacon = false;
};

const MixedKeyRow<TriggerValues> triggerKeys[] = {
    {"TriggerName", &TriggerValues::triggerName},
    {"TriggerDistance", &TriggerValues::triggerDistance},
    {"RandomTriggerDistance", &TriggerValues::randomTriggerDistance},
    {"SuperSecret", &TriggerValues::superSecret},
    {"UnlockName", &TriggerValues::unlockName},
    {"FadeTime", &TriggerValues::fadeTime},
    {"SpawnObjectName", &TriggerValues::spawnObjectName},
    {"SpawnObjectDistance", &TriggerValues::spawnObjectDistance},
    {"CanMonsterUse", &TriggerValues::canMonsterUse},
    {"UnlockGateMinOffset", &TriggerValues::unlockGateMinOffset},
    {"UnlockGateMaxOffset", &TriggerValues::unlockGateMaxOffset},
    {"Beacon", &TriggerValues::beacon},
};

float triggerDrawFloat()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}
}

void Trigger::loadFromEntry(DatabaseEntry* definition)
{
    if (!definition)
        return;
    Entity::loadFromEntry(definition);
    TriggerValues values;
    KeyTable::readRows(*definition, values, triggerKeys);
    triggerName = values.triggerName;
    triggerDistance = values.triggerDistance;
    randomTriggerDistance = values.randomTriggerDistance;
    superSecret = values.superSecret;
    unlockName = values.unlockName;
    fadeTime = values.fadeTime;
    spawnObjectName = values.spawnObjectName;
    spawnObjectDistance = values.spawnObjectDistance;
    canMonsterUse = values.canMonsterUse;
    unlockGateMinOffset = values.unlockGateMinOffset;
    unlockGateMaxOffset = values.unlockGateMaxOffset;
    beacon = values.beacon;
}

std::string Trigger::generatedName() const
{
    return formatString("random%d", entityNumber);
}

void Trigger::update(float seconds)
{
    Entity::update(seconds);
    Player* nearest = g_game ? g_game->findNearestPlayer(position, false) : nullptr;

    if (randomTriggerDistance > 0.0f && triggerName.empty() && nearest &&
        EntityBase::distanceTo(nearest, this, false) < randomTriggerDistance)
        linkRandomTarget();

    if (spawnObjectDistance > 0.0f && triggerName.empty())
    {
        const Vector2 direction = g_randomSystem ? g_randomSystem->randomUnitVector2(0) : Vector2{};
        const WorldPosition spot = WorldPosition::offsetCopy(position, direction * spawnObjectDistance);
        if (Entity* made = g_spawnSystem ? g_spawnSystem->spawnObject(spawnObjectName, spot, true) : nullptr)
        {
            triggerName = generatedName();
            made->setTriggerName(triggerName);
        }
        spawnObjectDistance = 0.0f;
    }

    playAnimation(triggered ? IdleOnAnimation : IdleOffAnimation, IdlePriority, 1, false);

    // Firing may remove players' worlds; ask for the nearest again.
    nearest = g_game ? g_game->findNearestPlayer(position, false) : nullptr;
    if (triggerDistance > 0.0f && nearest &&
        WorldPosition::difference(nearest->position, position).length() < triggerDistance)
        fire(nearest);
}

bool Trigger::canReach(const Entity* user) const
{
    if (!dynamic_cast<const Player*>(user))
        return true;
    if (user->position.zone != position.zone)
        return false;
    const float range = g_gameSettings ? g_gameSettings->onScreenDistance : 0.0f;
    return WorldPosition::difference(user->position, position).length() <= range;
}

void Trigger::activate(Entity* user)
{
    // A player clicks only what it sees: a use command naming a trigger elsewhere in the world
    // must not fire it.
    if (!canReach(user))
        return;
    fire(user);
}

void Trigger::fire(Entity* user)
{
    if (triggered)
        return;
    playAnimation(FiredAnimation, FiredPriority, 0, true);
    triggered = true;
    if (!g_game)
        return;
    g_game->fireTrigger(triggerName, this, user);
    if (superSecret)
        g_game->superSecretFound(user);
    if (!unlockName.empty())
        if (Sentient* creature = dynamic_cast<Sentient*>(user))
            creature->onTriggerFired(unlockName);
    if (unlockGateMinOffset >= 1 || unlockGateMaxOffset >= 1)
    {
        const int32_t span = unlockGateMaxOffset - unlockGateMinOffset + 1;
        int32_t k = static_cast<int32_t>(triggerDrawFloat() * static_cast<float>(span));
        if (unlockGateMinOffset + k == unlockGateMaxOffset + 1)
            k = span - 1;
        int32_t target = unlockGateMinOffset + k + position.zone;
        const int32_t count = g_worldServices ? g_worldServices->getLevelCount() : 0;
        if (target >= count)
            target = count - 1;
        g_game->activateGateForPlayers(target, dynamic_cast<Player*>(user));
    }
    if (beacon)
        g_game->removeBeacon(this);
    if (fadeTime > 0.0f)
        fadeRemove(fadeTime);
}

void Trigger::linkRandomTarget()
{
    triggerName = generatedName();
    if (!g_game)
        return;
    std::vector<Entity*> found;
    g_game->findEntities(this, randomTriggerDistance, EntityQueryFlags::Any | EntityQueryFlags::NotSource, position,
                         true, found);
    std::vector<Entity*> candidates;
    for (Entity* entity : found)
        if (entity->canBeTriggered())
            candidates.push_back(entity);
    if (!candidates.empty())
    {
        const int32_t count = static_cast<int32_t>(candidates.size());
        const int32_t pick = std::min(static_cast<int32_t>(triggerDrawFloat() * static_cast<float>(count)), count - 1);
        candidates[static_cast<size_t>(pick)]->setTriggerName(triggerName);
        randomTriggerDistance = 0.0f;
        return;
    }
    Vector2 direction;
    direction.x = 2.0f * triggerDrawFloat() - 1.0f;
    direction.y = 2.0f * triggerDrawFloat() - 1.0f;
    direction.normalize();
    const WorldPosition spot = WorldPosition::offsetCopy(position, direction * (randomTriggerDistance * 0.5f));
    const int32_t monsterLevel = g_worldServices ? g_worldServices->getLevelMonsterLevel(spot.zone) : 1;
    if (Entity* trap = g_spawnSystem ? g_spawnSystem->spawnRandomTrap(monsterLevel, spot) : nullptr)
    {
        trap->setTriggerName(triggerName);
        randomTriggerDistance = 0.0f;
    }
}

void Trigger::writeSave(BitStream& stream) const
{
    stream.writeBool(triggered);
    stream.writeString(triggerName);
}

void Trigger::readSave(int32_t /*version*/, BitStream& stream)
{
    if (stream.readBool())
    {
        playAnimation(FiredAnimation, FiredPriority, 0, true);
        triggered = true;
    }
    triggerName = stream.readString();
}
