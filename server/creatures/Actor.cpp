#include "server/creatures/Actor.h"

#include "core/EventSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterAttributes.h"
#include "definitions/MonsterType.h"
#include "definitions/Personality.h"
#include "definitions/PlanetType.h"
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

float defaultReputation()
{
    return g_gameSettings ? g_gameSettings->defaultNpcReputation : 0.0f;
}
}

void Actor::defineEvents()
{
    enemyHealedType = g_eventSystem ? g_eventSystem->defineEvent("EnemyHealed") : nullptr;
    enemyBuffedType = g_eventSystem ? g_eventSystem->defineEvent("EnemyBuffed") : nullptr;
    heardSoundType = g_eventSystem ? g_eventSystem->defineEvent("HeardSound") : nullptr;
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

void Actor::initFromDefinition(const MonsterType* type, int32_t newLevel, bool /*flag*/)
{
    monsterType = type;
    if (!type)
        return;
    name = type->displayName;
    const MonsterArchetype* archetype = type->getArchetype();
    male = archetype && archetype->male;
    level = newLevel;
    // The class of its archetype, the attributes of the level and the stats they give; the rest
    // of a monster's set-up comes with the monster rules. Without a class it keeps one point of
    // health until its stats are worked out.
    const int32_t classIndex = archetype ? archetype->classIndex : -1;
    const bool hasClass = g_gameSettings && g_gameSettings->getCharacterClass(classIndex);
    if (hasClass)
    {
        // The monster keeps the model of its own definition over its class's.
        const std::string ownModel = modelName;
        setCharacterClass(classIndex, true);
        setModel(ownModel);
    }
    setStat(CharacterStat::Level, newLevel);
    if (!hasClass)
    {
        maxHealth = std::max(maxHealth, 1);
        return;
    }
    if (const MonsterAttributes* attributes = g_gameSettings->getMonsterAttributes(classIndex))
        for (int32_t a = 0; a < MonsterAttributes::attributeCount; ++a)
            setStat(CharacterStat::BaseStrength + a, attributes->getAttribute(a, newLevel));
    updateStats(true);
}

float Actor::getSizeScale() const
{
    return monsterType ? monsterType->getScale() : 1.0f;
}

bool Actor::isPlanet() const
{
    return monsterType && monsterType->planetType;
}

float Actor::getMaxPopulationFor(const Covenant*) const
{
    if (!isPlanet())
        return 0.0f;
    return monsterType->planetType->getMaxPopulationMult() * static_cast<float>(monsterType->planetSize);
}

void Actor::raiseLevelTo(int32_t newLevel)
{
    if (getStat(CharacterStat::Level) >= newLevel)
        return;
    setStat(CharacterStat::Level, newLevel);
    level = newLevel;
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

int32_t Actor::getNpcType() const
{
    const MonsterArchetype* archetype = monsterType ? monsterType->getArchetype() : nullptr;
    return archetype && archetype->npc ? archetype->npcType : 0;
}

void Actor::collectNpcChats(std::vector<const NpcChat*>& out) const
{
    out.clear();
    if (!monsterType)
        return;
    out.insert(out.end(), monsterType->npcChats.begin(), monsterType->npcChats.end());
    if (const MonsterArchetype* archetype = monsterType->getArchetype())
        out.insert(out.end(), archetype->npcChats.begin(), archetype->npcChats.end());
}

float Actor::modifyActivityChance(const DatabaseEntry* activity, float chance) const
{
    for (const Personality* personality : personalities)
        if (personality)
            personality->applyActivityChanceMult(activity, chance);
    return chance;
}

void Actor::changeHappiness(float amount)
{
    if (g_gameSettings)
        amount *= amount >= 0.0f ? g_gameSettings->positiveHappinessMult : g_gameSettings->negativeHappinessMult;
    const double changed = static_cast<double>(getStat(CharacterStat::Happiness)) + std::round(amount);
    setStat(CharacterStat::Happiness, static_cast<int32_t>(std::clamp(changed, -1.0e9, 1.0e9)));
}

void Actor::addOpponent(Entity* enemy)
{
    if (!enemy || enemy == this)
        return;
    const bool known = std::any_of(opponents.begin(), opponents.end(),
                                   [enemy](const SafePointer& opponent) { return opponent.get() == enemy; });
    if (!known)
        opponents.emplace_back(enemy);
}

bool Actor::hasPlayerOpponent() const
{
    return std::any_of(opponents.begin(), opponents.end(),
                       [](const SafePointer& opponent) { return opponent.getAs<Player>() != nullptr; });
}


// ---- Reputation records

ReputationRecord* Actor::findReputationRecord(const Entity* other, bool create)
{
    if (!other)
        return nullptr;
    for (ReputationRecord& record : reputations)
        if (record.other.get() == other)
            return &record;
    if (!create)
        return nullptr;
    ReputationRecord& made = reputations.emplace_back();
    made.other = const_cast<Entity*>(other);
    made.value = defaultReputation();
    return &made;
}

float Actor::getReputationWith(const Entity* other) const
{
    for (const ReputationRecord& record : reputations)
        if (other && record.other.get() == other)
            return record.value;
    return defaultReputation();
}

void Actor::changeReputationWith(Entity* other, float amount)
{
    ReputationRecord* record = findReputationRecord(other, true);
    if (!record)
        return;
    record->value += amount;
    if (g_game)
        g_game->checkBanishment(dynamic_cast<Actor*>(other), false);
}

bool Actor::isMarried() const
{
    return std::any_of(reputations.begin(), reputations.end(), [](const ReputationRecord& record) {
        return record.kind == ReputationRecord::Married && record.other.get();
    });
}
