// Invasion waves and siege volleys: a TownAttack quest brings its monsters in waves that grow and
// come faster, five levels above the quest; a siege quest's monsters shell the town.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/QuestDefinition.h"
#include "model/DamageList.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/objects/Entity.h"
#include "server/objects/Projectile.h"
#include "server/game/Game.h"
#include "core/Database.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Wave monsters stand this many levels above the quest.
constexpr int32_t WaveLevelBonus = 5;
// The rarity range a wave monster's rarity is rolled in.
constexpr int32_t WaveMaxRarity = 7;
constexpr float SiegeAreaRadius = 300.0f;
}

// For the first wave townAttackPosition must already be set. Each later wave has startTownAttack
// choose a new place, without an announcement.
void Quest::startNextWave(bool first)
{
    if (!definition || !g_randomSystem)
        return;
    const QuestDefinition& d = *definition;
    const int32_t numWaves = d.numWaves;
    if (first)
        wavesLeft = numWaves >= 1 ? numWaves : 0;
    else
        startTownAttack(nullptr, false);
    // With 3 waves in all and 2 left, the message reads wave 2 of 3. wavesLeft still includes the
    // wave that is starting, as it is lowered at the end.
    if (numWaves >= 1)
        announce(makeLocKey("QuestInvasionWave", "%d %d", numWaves - wavesLeft + 1, numWaves));

    // A minimum of 4 and a maximum of 6 give a spread of 3, so k runs from 0 to 2 and both limits
    // can occur.
    const int32_t spread = d.maxCount - d.minCount + 1;
    int32_t k = static_cast<int32_t>(std::floor(g_randomSystem->nextFloat(0) * static_cast<float>(spread)));
    if (k >= spread)
        k = spread - 1;
    const int32_t wavesDone = numWaves - wavesLeft;
    // With 1.5 extra monsters per wave, the third wave brings 3 more than the basic count. A
    // fraction, as in the second wave, is rounded by chance.
    const int32_t n =
        d.minCount + k + g_randomSystem->roundRandomly(static_cast<float>(wavesDone) * d.extraMonstersPerWave);
    const MonsterType* type = getMonsterType(0);
    for (int32_t i = 0; i < n && g_spawnSystem && type; ++i)
        if (Actor* monster =
                g_spawnSystem->spawnMonster(type, townAttackPosition, level + WaveLevelBonus, 0, WaveMaxRarity))
        {
            prepareQuestMonster(monster, true);
            addQuestEntity(monster);
        }

    if (wavesLeft >= 1)
    {
        // With 300 seconds between waves, a change of -60 and a minimum of 120, the waits are 300,
        // 240, 180 and 120, and then stay at 120.
        waveTimer = std::max(static_cast<float>(wavesDone) * d.timeBetweenWavesChange + d.timeBetweenWaves,
                             d.timeBetweenWavesMin);
        --wavesLeft;
    }
}

// Each attacker that still exists fires one projectile per call, at a target drawn for it alone.
void Quest::launchSiegeVolley()
{
    if (!definition)
        return;
    for (const SafePointer& place : questEntities)
    {
        auto* attacker = place.getAs<Actor>();
        if (!attacker)
            continue;
        const bool hasTown = g_worldServices && g_worldServices->getLevelCount() > 0;
        const WorldPosition target = hasTown ? g_worldServices->randomPositionInLevel(0) : WorldPosition();
        DamageList damage;
        attacker->addDamageBonuses(nullptr, nullptr, damage);
        // The quest's multiplier comes after the bonuses, so it scales the attacker's whole
        // damage.
        damage.scale(definition->damageMult);
        ProjectileLaunch launch;
        launch.definitionName = "ProjSiege";
        launch.owner = attacker;
        launch.targetPoint = target;
        launch.level = 1;
        launch.splashRadius = SiegeAreaRadius;
        launch.splashDamage = damage;
        launch.speedMultiplier = 1.0f;
        Entity::spawnProjectile(launch);
    }
}

// ---------------------------------------------------------------------------------------------
// Trigger quests

void Quest::onTriggerFired(Entity* object)
{
    Game* g = game();
    // The object must still belong to the quest. As it is taken off the list below, the same
    // object firing twice is counted once.
    if (!g || !object || isLinkedCopy || failed || completed || !definition || findQuestEntity(object) < 0)
        return;
    const QuestDefinition& d = *definition;
    if (d.triggerSpawn)
    {
        // The new object appears where the old one stands and joins the quest's entities, so it is
        // covered by whatever is done with that list.
        if (Entity* spawned = g_spawnSystem ? g_spawnSystem->spawnObject(d.triggerSpawn->name(), object->position, true)
                                            : nullptr)
            addQuestEntity(spawned);
        if (d.triggerObject)
            object->postEvent(EntityEvent::Delete, 0.0f);
    }
    else if (d.triggerObject && d.triggerObjectFade)
        object->fadeRemove(1.0f);
    removeQuestEntity(object);
    addProgress(1);
    g->syncPlayerQuestProgress(questId);
    // With 5 required this holds right after the fourth has fired.
    if (d.triggerSpawnedStartTime > 0.0f && progress == requiredCount - 1)
    {
        // The last trigger sets itself off after a while.
        int32_t k = 0;
        for (const SafePointer& place : questEntities)
        {
            Entity* remaining = place.getAs<Entity>();
            if (!remaining)
                continue;
            // With a start time of 30 and a next time of 10, the remaining objects fire after 30,
            // 40 and 50 seconds, and each is deleted 5 seconds after it fires.
            const float t = d.triggerSpawnedStartTime + static_cast<float>(k++) * d.triggerSpawnedNextTime;
            remaining->setTriggerName("TriggeredByEvent");
            remaining->postEvent(EntityEvent::Trigger, t);
            remaining->postEvent(EntityEvent::Delete, t + 5.0f);
        }
    }
    // This comes last because the quest may not outlast the call.
    if (completed && !failed)
        g->completeQuest(questId);
}
