// What a monster's stats are made of: its archetype's attribute table at its level, the
// archetype's multipliers, its rarity and the world's difficulty (an NPC with an NPC type ignores
// the difficulty). Also its damage list, the values the Game reads off a monster (experience,
// score, kill reputation) and the one-line answers that read a flag of the archetype or the
// monster type.
#include "server/creatures/Actor.h"

#include "core/Database.h"
#include "core/Log.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterAttributes.h"
#include "definitions/MonsterType.h"
#include "model/DamageList.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <cmath>

namespace
{
// nearest(x) = floor(x + 0.5).
int32_t nearest(double value)
{
    return static_cast<int32_t>(std::floor(value + 0.5));
}

// A per-level value of the attribute table: the base below level 2, else the base plus the growth
// of every level above 1, truncated.
int32_t levelValue(float base, float perLevel, int32_t level)
{
    if (level < 2)
        return static_cast<int32_t>(base);
    return static_cast<int32_t>(base + static_cast<float>(level - 1) * perLevel);
}
}

float Actor::difficultyMult(const std::array<float, WorldDifficultyLevel::Count>& family) const
{
    if (getNpcType() != NpcType::None)
        return 1.0f;
    const int32_t difficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    if (difficulty < 0 || difficulty >= WorldDifficultyLevel::Count)
        return 1.0f;
    return family[static_cast<size_t>(difficulty)];
}

// ---------------------------------------------------------------------------------------------
// The stat computation's hooks

int32_t Actor::calcArmor() const
{
    const MonsterAttributes* a = monsterAttributes;
    if (!a || !g_gameSettings)
        return 0;
    const int32_t value = levelValue(a->baseArmor, a->armorPerLevel, getStat(CharacterStat::Level));
    const float mult = archetype ? archetype->armorMult : 0.0f;
    return static_cast<int32_t>(difficultyMult(g_gameSettings->difficultyArmorMult) * mult * static_cast<float>(value));
}

int32_t Actor::calcDefense() const
{
    if (!archetype || !g_gameSettings)
        return 0;
    return nearest(static_cast<double>(difficultyMult(g_gameSettings->difficultyDefenseMult)) *
                   Sentient::calcDefense() * archetype->defenseMult);
}

int32_t Actor::calcAttack() const
{
    if (!archetype || !g_gameSettings)
        return 0;
    return nearest(static_cast<double>(difficultyMult(g_gameSettings->difficultyAttackMult)) *
                   Sentient::calcAttack() * archetype->attackMult);
}

int32_t Actor::calcMaxHealth() const
{
    double value = 0.0;
    if (isPlanet())
    {
        // The health its largest population gives: its health follows its population at the same
        // health per thousand, so a cap at the population figure alone would cut it.
        value = getPlanetHealthForPopulation(getMaxPopulationFor(getCovenant()));
        if (getCovenant() && value < 1.0)
            value = 1.0;
    }
    else if (archetype && g_gameSettings)
        value = nearest(static_cast<double>(difficultyMult(g_gameSettings->difficultyHealthMult)) *
                        Sentient::calcMaxHealth() * archetype->healthMult);
    else
        value = Sentient::calcMaxHealth();
    // A station under construction has the share of its health that is built; a whole one all.
    return static_cast<int32_t>(std::ceil(value));
}

int32_t Actor::calcMinDamage() const
{
    const MonsterAttributes* a = monsterAttributes;
    if (!a || !g_gameSettings)
        return 0;
    return nearest(static_cast<double>(difficultyMult(g_gameSettings->difficultyDamageMult)) *
                   levelValue(a->minDamage, a->minDamagePerLevel, getStat(CharacterStat::Level)));
}

int32_t Actor::calcMaxDamage() const
{
    const MonsterAttributes* a = monsterAttributes;
    if (!a || !g_gameSettings)
        return 0;
    return nearest(static_cast<double>(difficultyMult(g_gameSettings->difficultyDamageMult)) *
                   levelValue(a->maxDamage, a->maxDamagePerLevel, getStat(CharacterStat::Level)));
}

int32_t Actor::calcResistance(int32_t stat) const
{
    const MonsterAttributes* a = monsterAttributes;
    if (!a || !g_gameSettings)
        return Sentient::calcResistance(stat);
    int32_t r = levelValue(a->baseResistance, a->resistancePerLevel, getStat(CharacterStat::Level));
    if (stat == CharacterStat::ResistancePhysical && !a->includePhysicalResistance)
        r = 0;
    return nearest(static_cast<double>(difficultyMult(g_gameSettings->difficultyResistanceMult)) * r);
}

int32_t Actor::calcEcm() const
{
    return archetype ? nearest(static_cast<double>(calcDefense()) * archetype->ecmMult) : 0;
}

int32_t Actor::calcEccm() const
{
    return archetype ? nearest(static_cast<double>(calcAttack()) * archetype->eccmMult) : 0;
}

void Actor::adjustDerivedStat(int32_t stat, double& value, int32_t pass)
{
    if (pass != 1)
        return;
    if (stat == CharacterStat::MinDamage)
        value += calcMinDamage();
    else if (stat == CharacterStat::MaxDamage)
        value += calcMaxDamage();
    else if (stat == CharacterStat::Movement)
        value = sprinting ? std::max(sprintSpeed, baseMovement) : baseMovement;
    else if (stat >= CharacterStat::ResistancePhysical &&
             stat < CharacterStat::ResistancePhysical + static_cast<int32_t>(DamageType::Count))
        value += baseResistances[static_cast<size_t>(stat - CharacterStat::ResistancePhysical)];
}

// ---------------------------------------------------------------------------------------------
// Damage lists

void Actor::addBaseDamage(DamageList& damage)
{
    if (calcMaxDamage() > 0)
        damage.add(DamageType::Physical, calcMinDamage(), calcMaxDamage());
}

void Actor::addExtraDamage(DamageList& damage)
{
    const DamageEntry::Range physical = damage.getPhysicalRange();
    const float archetypePhysical = archetype ? archetype->damagePercent[DamageType::Physical] : 0.0f;
    const float typePhysical = monsterType ? monsterType->damagePercent[DamageType::Physical] : 0.0f;
    if (archetypePhysical != 1.0f)
        damage.scaleType(archetypePhysical, DamageType::Physical);
    if (typePhysical != 1.0f)
        damage.scaleType(typePhysical, DamageType::Physical);
    for (int32_t t = DamageType::Physical + 1; t < DamageType::Count; ++t)
    {
        const float e = (archetype ? archetype->damagePercent[static_cast<size_t>(t)] : 0.0f) +
                        (monsterType ? monsterType->damagePercent[static_cast<size_t>(t)] : 0.0f);
        if (e > 0.0f)
            damage.add(t, static_cast<int32_t>(e * static_cast<float>(physical.min)),
                       static_cast<int32_t>(e * static_cast<float>(physical.max)));
    }
}

// ---------------------------------------------------------------------------------------------
// Values the Game reads

float Actor::getXpValue() const
{
    const float rarityMult = g_gameSettings && rarity >= 0 && rarity < MonsterRarity::Count
                                 ? g_gameSettings->xpMultMonster[static_cast<size_t>(rarity)]
                                 : 0.0f;
    return rarityMult * (archetype ? archetype->xpMult : 0.0f);
}

int32_t Actor::getScoreValue() const
{
    if (deathHandled)
        return 0;
    const float rarityMult = g_gameSettings && rarity >= 0 && rarity < MonsterRarity::Count
                                 ? g_gameSettings->scoreMultMonster[static_cast<size_t>(rarity)]
                                 : 0.0f;
    return nearest(static_cast<double>(rarityMult) * (archetype ? archetype->scoreForKill : 0));
}

float Actor::getXpMultiplier() const
{
    const auto* leaderActor = dynamic_cast<const Actor*>(getLeader());
    if (!getCovenant() || !leaderActor || leaderActor == this || !g_gameSettings)
        return 1.0f;
    const int32_t own = getStat(CharacterStat::Level);
    const int32_t theirs = leaderActor->getStat(CharacterStat::Level);
    if (own < theirs || (own == theirs && getStat(CharacterStat::Xp) < leaderActor->getStat(CharacterStat::Xp)))
        return g_gameSettings->xpBonusWeakRecruits;
    return 1.0f;
}

float Actor::getKillUpgradeChance() const
{
    if (isInanimate() || !g_gameSettings)
        return 0.0f;
    return isNpc() ? g_gameSettings->monsterKillNpcUpgradeChance : g_gameSettings->monsterKillMonsterUpgradeChance;
}

int32_t Actor::getKillReputationChange() const
{
    const int32_t value = archetype ? archetype->reputationChangeForKill : 0;
    if (!isNpc() || !g_game)
        return value;
    return static_cast<int32_t>(std::ceil(g_game->getModifiedValue(position.zone, static_cast<float>(value),
                                                                   ModifiedChanceType::NpcKilledReputationChange)));
}

// ---------------------------------------------------------------------------------------------
// Small operations

bool Actor::addEnhancement(DatabaseEntry* entry)
{
    if (!entry)
        return false;
    addStatusEffect(entry, this, getStat(CharacterStat::Level), 0);
    return true;
}

bool Actor::wandersWhenIdle() const
{
    return wanders || (archetype && archetype->alwaysWander);
}

bool Actor::isOrdinaryActor() const
{
    const int32_t type = getNpcType();
    if (type != NpcType::None && type != NpcType::Recruit)
        return false;
    if (archetype && (archetype->canBeRescued || archetype->canReceiveDelivery || archetype->canBeEscorted))
        return false;
    return type != NpcType::Recruit || getCovenant();
}

void Actor::loadImmunities(const DatabaseEntry& entry)
{
    if (!g_database)
        return;
    std::vector<std::string> names;
    entry.getStringList("Immunity", names, true, false);
    for (const std::string& name : names)
        if (const DatabaseEntry* found = g_database->findEntry(name);
            found && found->getType() == DatabaseEntryType::MonsterEnhancement)
            immunities.push_back(found);
}

bool Actor::canEquipItemType(int32_t itemType) const
{
    switch (itemType)
    {
    case ItemType::Guard:
    case ItemType::Chest:
    case ItemType::HandPrimary:
    case ItemType::HandSecondary:
    case ItemType::HandEither:
    // A ship's component places: a covenant fits its ships' engines, shields, armour and weapons
    // there, and their worth is the ship's price.
    case ItemSlotType::Heavy:
    case ItemSlotType::Medium:
    case ItemSlotType::Light:
        return true;
    default:
        return isRecruit || isNpc();
    }
}

bool Actor::canTurn() const
{
    return archetype && archetype->canTurn && getStat(CharacterStat::Movement) > 0;
}

bool Actor::canMove() const
{
    return archetype && archetype->canMove;
}

bool Actor::canFly() const
{
    return archetype && archetype->canFly;
}

bool Actor::isUntargetable() const
{
    return archetype && archetype->trap;
}

bool Actor::canBePurged() const
{
    if (isSpecialMonster() || isNpc() || isPet())
        return false;
    return archetype && archetype->canBePurged;
}

bool Actor::canBeStunned() const
{
    return archetype && archetype->canBeStunned;
}

bool Actor::canBeCriticallyHit() const
{
    return archetype && archetype->canBeCriticallyHit;
}

bool Actor::canGetDeepWounds() const
{
    return archetype && archetype->canGetDeepWounds;
}

bool Actor::canBeEaten() const
{
    return archetype && archetype->canBeEaten;
}

bool Actor::canLifeBeStolen() const
{
    return !permanentStatue && archetype && archetype->canLifeBeStolen;
}

bool Actor::isSimpleDefenseOnly() const
{
    return archetype && archetype->simpleDefenseOnly;
}

float Actor::getHitDurabilityMult() const
{
    return archetype ? archetype->hitDurabilityMult : 0.0f;
}

bool Actor::countsInStatistics() const
{
    return monsterType && monsterType->countAsKill;
}

const Sentient* Actor::getFactionHolder() const
{
    const Sentient* leader = getLeader();
    return archetype && archetype->useLeaderFaction && leader ? leader : this;
}

void Actor::getHitSoundName(int32_t kind, std::string& out) const
{
    out.clear();
    if (archetype && kind >= 0 && kind < MonsterArchetype::attackSoundTypeCount)
        out = archetype->attackSounds[static_cast<size_t>(kind)];
    if (out.empty())
        Sentient::getHitSoundName(kind, out);
}

void Actor::getCombatEffectName(int32_t kind, std::string& out) const
{
    out.clear();
    if (archetype && kind >= 0 && kind < MonsterArchetype::attackSoundTypeCount)
        out = archetype->combatEffects[static_cast<size_t>(kind)];
}

void Actor::getAimPosition(WorldPosition& out) const
{
    const Entity* aimed = getTarget();
    out = aimed ? aimed->position : position;
    out.wraps = true;
}

bool Actor::isSpecialMonster() const
{
    return specialMonster || rarity == MonsterRarity::Unique || rarity == MonsterRarity::Legend ||
           rarity == MonsterRarity::Boss;
}

bool Actor::isPet() const
{
    return isPetActor || Sentient::isPet();
}

void Actor::printDebugInfo() const
{
    Entity::printDebugInfo();
    if (currentBehavior)
        currentBehavior->printDebug();
    else
        logPrint(LogNormal, "Current behavior: None\n");
    static const char* const lines[] = {"Physical resist: %d\n", "Fire resist: %d\n",      "Cold resist: %d\n",
                                        "Poison resist: %d\n",   "Lightning resist: %d\n", "Magic resist: %d\n"};
    for (int32_t t = 0; t < DamageType::Count; ++t)
        logPrint(LogNormal, lines[t], getStat(CharacterStat::ResistancePhysical + t));
}

void Actor::collectGroupInRange(std::vector<Sentient*>& out, float range) const
{
    Sentient::collectGroupInRange(out, range);
    if (!out.empty() || !g_game)
        return;
    std::vector<Entity*> near;
    g_game->findEntitiesNearEntity(this, near, range, EntityQueryFlags::Liked | EntityQueryFlags::NotSource, false);
    for (Entity* entity : near)
        if (auto* creature = dynamic_cast<Sentient*>(entity))
            out.push_back(creature);
}
