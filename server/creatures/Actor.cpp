/*
 * Builds and tears down an actor, ties its event types to handlers, answers questions about its
 * definition and keeps its personal reputation records. defineEvents has to run before
 * registerHandlers, which skips event types that are still null. A change of opinion goes from
 * changeReputationWith through findReputationRecord to ReputationRecord::change, which scales and
 * clamps it and may bring the entity before the Game for banishment.
 */
#include "server/creatures/Actor.h"

#include "core/EventSystem.h"
#include "core/ListenerType.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterAttributes.h"
#include "definitions/MonsterType.h"
#include "definitions/Personality.h"
#include "definitions/PlanetType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/SkillList.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// Event types of the running event system; defined again at every start-up.
const Event* enemyHealedType = nullptr;
const Event* enemyBuffedType = nullptr;
const Event* heardSoundType = nullptr;
const Event* passToBehaviorType = nullptr;

// Both the starting value of a new record and the answer for a missing one, so making a record
// does not by itself change what getReputationWith returns.
float defaultReputation()
{
    return g_gameSettings ? g_gameSettings->defaultNpcReputation : 0.0f;
}
}

// ---------------------------------------------------------------------------------------------
// Life cycle

Actor::Actor()
{
    for (RandomTimer* timer : {&deathTimer, &activityTimer, &sensesTimer, &hearingTimer, &knowledgeTimer,
                               &moraleTimer, &productionTimer})
        timers.push_back(timer);
    // The limits are set before start, so that the first run already uses them.
    activityTimer.minTime = ActivityMinTime;
    activityTimer.maxTime = ActivityMaxTime;
    activityTimer.start();
    const GameSettings* settings = g_gameSettings;
    getItems().setGroupSize(InventoryGroupIndex::Equipment, EquipedLocation::Count);
    getItems().setGroupSize(InventoryGroupIndex::Loot, LootPlaces);
    // The class comes before updateStats, so the refill works on the class just given; without
    // settings it is class 0.
    setCharacterClass(settings ? settings->genericMonsterClassIndex() : 0, true);
    updateStats(true);
    addStatusEffectByName("StatusEffectBasicRegen", this, 1, 0);
    // The draw advances stream 0, so making an actor shifts every later draw from that stream.
    // Without a random system the seed stays 0.
    if (g_randomSystem)
        appearanceSeed = static_cast<int32_t>(g_randomSystem->nextState(0));
}

Actor::~Actor()
{
    // Opponents are released while the actor's own members still exist. currentBehavior points
    // into behaviors, so it is cleared before the list destroys what it points to.
    clearOpponents();
    currentBehavior = nullptr;
    behaviors.clear();
}

// ---------------------------------------------------------------------------------------------
// Events

void Actor::defineEvents()
{
    // Without an event system the types become null again, so no pointer from an earlier system is
    // kept.
    enemyHealedType = g_eventSystem ? g_eventSystem->defineEvent("EnemyHealed") : nullptr;
    enemyBuffedType = g_eventSystem ? g_eventSystem->defineEvent("EnemyBuffed") : nullptr;
    passToBehaviorType = g_eventSystem ? g_eventSystem->defineEvent("PassToBehavior") : nullptr;
    heardSoundType = g_eventSystem ? g_eventSystem->defineEvent("HeardSound") : nullptr;
}

void Actor::registerHandlers()
{
    ListenerType* type = findListenerType("Actor");
    if (!type)
        return;
    // The cast turns a member of Actor into the general handler type. It holds only for receivers
    // that really are Actors, so these handlers belong on the "Actor" listener type alone.
    if (passToBehaviorType)
        type->addHandler(passToBehaviorType, static_cast<EventHandler>(&Actor::onPassToBehaviorEvent));
    if (enemyHealedType)
        type->addHandler(enemyHealedType, static_cast<EventHandler>(&Actor::onEnemyHealedEvent));
    if (enemyBuffedType)
        type->addHandler(enemyBuffedType, static_cast<EventHandler>(&Actor::onEnemyBuffedEvent));
    if (heardSoundType)
        type->addHandler(heardSoundType, static_cast<EventHandler>(&Actor::onHeardSoundEvent));
    if (const Event* killed = eventType(CreatureEvent::EnemyKilled))
        type->addHandler(killed, static_cast<EventHandler>(&Actor::onEnemyKilledEvent));
    if (const Event* kill = eventType(CreatureEvent::SuccessfulKill))
        type->addHandler(kill, static_cast<EventHandler>(&Actor::onSuccessfulKillEvent));
}

const Event* Actor::passToBehaviorEvent()
{
    return passToBehaviorType;
}

void Actor::onPassToBehaviorEvent(Event& event)
{
    if (!currentBehavior)
        return;
    // An earlier reader may have moved the payload's read position; the behaviour has to read from
    // the start.
    event.payload.rewind();
    currentBehavior->onOwnerEvent(event);
}

const Event* Actor::enemyHealedEvent()
{
    return enemyHealedType;
}

const Event* Actor::enemyBuffedEvent()
{
    return enemyBuffedType;
}

const Event* Actor::heardSoundEvent()
{
    return heardSoundType;
}

// ---- Set-up

float Actor::getSizeScale() const
{
    return monsterType ? monsterType->getScale() : 1.0f;
}

bool Actor::isPlanet() const
{
    return monsterType && monsterType->planetType;
}

std::string Actor::getDefinitionFactionName() const
{
    return monsterType ? monsterType->getFactionName() : std::string();
}

// ---- The town's NPC

float Actor::getKilledReputationChange() const
{
    const MonsterArchetype* archetype = monsterType ? monsterType->getArchetype() : nullptr;
    if (!archetype)
        return 0.0f;
    const float value = static_cast<float>(archetype->reputationChangeForKill);
    return g_game ? g_game->getModifiedValue(position.zone, value, ModifiedChanceType::NpcKilledReputationChange)
                  : value;
}

bool Actor::isNpc() const
{
    const MonsterArchetype* archetype = monsterType ? monsterType->getArchetype() : nullptr;
    return archetype && archetype->npc;
}

// A type set on an archetype that is not marked npc is ignored and gives 0.
int32_t Actor::getNpcType() const
{
    const MonsterArchetype* archetype = monsterType ? monsterType->getArchetype() : nullptr;
    return archetype && archetype->npc ? archetype->npcType : 0;
}

void Actor::collectNpcChats(std::vector<const NpcChat*>& out) const
{
    // Whatever the caller had in the list is dropped, even without a monster type. A chat named by
    // both type and archetype appears twice.
    out.clear();
    if (!monsterType)
        return;
    out.insert(out.end(), monsterType->npcChats.begin(), monsterType->npcChats.end());
    if (const MonsterArchetype* archetype = monsterType->getArchetype())
        out.insert(out.end(), archetype->npcChats.begin(), archetype->npcChats.end());
}

float Actor::modifyActivityChance(const DatabaseEntry* activity, float chance) const
{
    // Each personality alters the local copy of chance in place, so their effects compound.
    for (const Personality* personality : personalities)
        if (personality)
            personality->applyActivityChanceMult(activity, chance);
    return chance;
}

// ---- Reputation records

ReputationRecord* Actor::findReputationRecord(const Entity* other, bool create)
{
    // A destroyed entity leaves a null pointer in its record, so a null argument must be turned
    // away before the search or it would match such a record.
    if (!other)
        return nullptr;
    for (ReputationRecord& record : reputations)
        if (record.entity.get() == other)
            return &record;
    if (!create)
        return nullptr;
    // Growing the vector can move the records, so a pointer returned earlier for this actor may
    // dangle once a new record is made.
    ReputationRecord& made = reputations.emplace_back();
    made.entity = const_cast<Entity*>(other);
    made.value = defaultReputation();
    return &made;
}

float Actor::getReputationWith(const Entity* other) const
{
    for (const ReputationRecord& record : reputations)
        if (other && record.entity.get() == other)
            return record.value;
    return defaultReputation();
}

void Actor::changeReputationWith(Entity* other, float amount)
{
    // Leaving here on a zero amount keeps records from being made for changes that do nothing.
    if (!other || amount == 0.0f || other == this)
        return;
    if (ReputationRecord* record = findReputationRecord(other, true))
        record->change(amount);
}

void ReputationRecord::change(float amount)
{
    const GameSettings* settings = g_gameSettings;
    if (amount > 0.0f)
    {
        // Gains are scaled by the settings and then by the Game's modifiers, losses by the
        // settings alone. The record does not know its holder, so -1 is passed where
        // getKilledReputationChange passes a zone.
        amount *= settings ? settings->positiveReputationMult : 1.0f;
        if (g_game)
            amount = g_game->getModifiedValue(-1, amount, ModifiedChanceType::PositiveReputationChange);
    }
    else if (amount < 0.0f)
        amount *= settings ? settings->negativeReputationMult : 1.0f;
    // With a multiplier of 0.5, a gain of 10 counts as 5 and takes 98 to 100, not 103.
    value = std::clamp(value + amount, 0.0f, 100.0f);
    // This tests the scaled amount, so a negative multiplier of 0 asks for no check. Each loss
    // that ends below the level asks again, not just the one that crosses it.
    if (amount < 0.0f && g_game && value < g_game->getBanishReputationLevel())
        g_game->checkBanishment(entity.getAs<Actor>(), false);
}

Entity* Actor::getSpouse() const
{
    for (const ReputationRecord& record : reputations)
        if (record.relationship == ReputationRecord::Married && record.status != ReputationRecord::Dead)
            return record.entity.getAs<Entity>();
    return nullptr;
}

bool Actor::isMarried() const
{
    // A spouse who left town still counts, while one who is marked Dead or whose entity is
    // destroyed does not, which lets marryNpcs wed the holder again.
    return std::any_of(reputations.begin(), reputations.end(), [](const ReputationRecord& record) {
        return record.relationship == ReputationRecord::Married && record.status != ReputationRecord::Dead &&
               record.entity.get();
    });
}
