// What makes an actor a town NPC, a covenant ship or a member of a formation: its speed and attack
// pace, the kinds of thing it is, the equipment swap with a trading partner, its weight, the NPC
// quarrel rules, the donation reward, the formation places of followers and the fighter-bay
// support of launched fighters.
#include "server/creatures/Actor.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/Formation.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/SkillDefinition.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float StrollFactor = 0.33f;
constexpr int32_t StarLight = 4;
constexpr int32_t CivilianMissionFirst = 5;
constexpr int32_t CivilianMissionLast = 9;

// Returns null for a leader that is not an Actor and for an actor that leads itself. The second
// case matters to the climb in getGroupFormation, which would otherwise never end.
const Actor* actorLeader(const Actor& actor)
{
    const auto* leader = dynamic_cast<const Actor*>(actor.getLeader());
    return leader != &actor ? leader : nullptr;
}

bool isNpcActor(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor && actor->isNpc();
}

// A missing inventory or empty place is worth 0, so canSwapEquipment can compare prices without
// special cases.
int32_t priceAt(const InventoryBase* inventory, int32_t group, int32_t place)
{
    const ItemBase* item = inventory ? inventory->getItem(group, place) : nullptr;
    return item ? item->getPrice(true) : 0;
}
}

float Actor::getMoveSpeed() const
{
    const auto speed = static_cast<float>(getStat(CharacterStat::Movement));
    // A strolling NPC goes at about a third of its speed: 150 becomes 49.5.
    return isStrolling() ? speed * StrollFactor : speed;
}

float Actor::getAttackTime() const
{
    // The time is asked of the archetype on each call, so successive attacks may differ; 1.5 is
    // the fallback without one.
    return archetype ? archetype->randomAttackTime() : 1.5f;
}

bool Actor::isStar() const
{
    return lightType == StarLight;
}

bool Actor::isNpcPartner(const Entity* object) const
{
    return currentBehavior && currentBehavior->isUsingObject(object);
}

bool Actor::isAlwaysSentOnLevel() const
{
    return isPlanet() || isStar() || (archetype && archetype->requiredLevelObject);
}

bool Actor::hasFancyDeath() const
{
    // The rarity test relies on the order of the enum: Unique and everything above it qualifies.
    if (fancyDeath || rarity >= MonsterRarity::Unique)
        return true;
    if (archetype && archetype->useFancyExplosion)
        return true;
    // Among special monsters, only those that wander when idle and cannot sleep qualify by this
    // route.
    return isSpecialMonster() && !canSleep() && wandersWhenIdle();
}

bool Actor::isImmuneToStatusEffect(const DatabaseEntry* definition) const
{
    // Immunity is matched by the address of the definition, not by name, so the list must hold the
    // same database entries that callers pass in.
    return definition && std::find(immunities.begin(), immunities.end(), definition) != immunities.end();
}

float Actor::getHealthToShieldsMult() const
{
    return archetype ? archetype->healthToShieldsMult : 0.0f;
}

float Actor::getHealthToArmorPlatingMult() const
{
    return archetype ? archetype->healthToArmorPlatingMult : 0.0f;
}

int32_t Actor::calcWeight() const
{
    const InventoryBase* inventory = getInventory();
    if (!isNpc() || !getCovenant() || !inventory || !g_gameSettings)
        return 0;
    // One equipped item with positive thrust is enough, and the first found ends the search. The
    // weight depends on the actor's level, not on the item; without thrust it is 0.
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
        if (const ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place);
            item && item->getStatBonus(CharacterStat::Thrust) > 0)
            return g_gameSettings->alternativeWeight(getLevel());
    return 0;
}

bool Actor::canSwapEquipment(Entity* other, int32_t fromGroup, int32_t fromPlace, int32_t toGroup, int32_t toPlace,
                             bool notify) const
{
    if (!other)
        return false;
    // Members of the same covenant may swap freely, without the price check.
    if (const Covenant* covenant = getCovenant(); covenant && covenant == other->getCovenant())
        return true;
    const bool fromLoot = fromGroup == InventoryGroupIndex::Loot;
    // Exactly one side must be the loot group. Swaps with loot on both sides or on neither are
    // refused, without a message.
    if (fromLoot == (toGroup == InventoryGroupIndex::Loot))
        return false;
    // The place on the loot side stands for the actor's own equipment slot. Moving from loot place
    // 2 to equipment place 5 compares the actor's equipped item 2 with the other's item 5.
    const int32_t ownPlace = fromLoot ? fromPlace : toPlace;
    const int32_t otherGroup = fromLoot ? toGroup : fromGroup;
    const int32_t otherPlace = fromLoot ? toPlace : fromPlace;
    const int32_t given = priceAt(getInventory(), InventoryGroupIndex::Equipment, ownPlace);
    const int32_t received = priceAt(other->getInventory(), otherGroup, otherPlace);
    // The actor must gain: an item worth 120 for one worth 100 is accepted, an equal price is
    // refused. An empty own slot counts as 0, so anything with a price will do.
    if (received > given)
        return true;
    if (notify && g_game)
        g_game->sendMessageTo(makeLocKey("CantReplaceWithCheaperItem"), MessageType::Refusal, other, 1);
    return false;
}

bool Actor::isStrolling() const
{
    // Without pathfinding nobody strolls, and getMoveSpeed then gives the full speed.
    if (!isNpc() || !g_gameSettings || !g_gameSettings->usePathfinding || !currentBehavior)
        return false;
    const int32_t type = currentBehavior->getType();
    return type == ActorBehavior::Activity || type == ActorBehavior::ReturnHome;
}

// ---------------------------------------------------------------------------------------------
// NPC quarrels and donations

bool Actor::wantsToPickFight(const Entity* other) const
{
    if (!isNpc() || !archetype || !archetype->canBeHurt || !g_gameSettings)
        return false;
    const GameSettings& settings = *g_gameSettings;
    // The actor's own health is checked before any grudge, so even deep hatred does not make a
    // badly hurt NPC start a fight.
    if (getHealthFraction() < settings.minHealthToStartFight || !canFightNpcs())
        return false;
    const auto* npc = dynamic_cast<const Actor*>(other);
    if (!npc || !npc->isNpc() || !npc->archetype || !npc->archetype->canBeHurt)
        return false;
    const float reputation = getReputationWith(other);
    // Below this reputation the other's health, the mood and the zone no longer matter.
    if (reputation < settings.reputationFightToDeath)
        return true;
    if (other->getHealthFraction() < settings.minHealthToStartFight)
        return false;
    // Happiness and reputation add up to a calm value. With a multiplier of 0.5, happiness -20 and
    // reputation -10, calm is -20; a threshold of -15 lies above it, so the NPC picks the fight. A
    // negative drunk change makes that likelier.
    float calm = settings.happinessFightMult * static_cast<float>(getHappiness()) + reputation;
    if (isDrunk())
        calm += settings.drunkFightChange;
    // The game can shift the threshold for the actor's zone; without a game the plain setting is
    // used.
    const float threshold = g_game ? g_game->getModifiedValue(position.zone, settings.reputationFight,
                                                              ModifiedChanceType::ReputationFight)
                                   : settings.reputationFight;
    return threshold > calm;
}

bool Actor::wantsToMakeUp(const Entity* opponent) const
{
    if (!opponent || !isNpc() || !isNpcActor(opponent) || !g_gameSettings)
        return false;
    // The cast relies on the isNpcActor test above, which has already proved that the opponent is
    // an Actor.
    const auto& npc = static_cast<const Actor&>(*opponent);
    if (getFactionIndex() != npc.getFactionIndex())
        return false;
    // If this NPC cannot fight and the other does not want to, peace is made at once, whatever
    // their health.
    if (!canFightNpcs() && !npc.wantsToPickFight(this))
        return true;
    const GameSettings& settings = *g_gameSettings;
    // Hatred on either side is enough to prevent peace.
    if (getReputationWith(opponent) < settings.reputationFightToDeath ||
        npc.getReputationWith(this) < settings.reputationFightToDeath)
        return false;
    // Harm still running from one to the other blocks peace, as its ticks would go on hurting
    // after the quarrel had ended.
    if (isHarmedOverTime(opponent) || npc.isHarmedOverTime(this))
        return false;
    // It is enough that one of the two has fallen below the limit.
    return getHealthFraction() < settings.maxHealthToStopFight ||
           opponent->getHealthFraction() < settings.maxHealthToStopFight;
}

void Actor::giveDonationReward(Entity* donor)
{
    if (!donor || !archetype)
        return;
    // Zero is taken to mean that the chance has not been set yet, so it is loaded from the
    // archetype on first use.
    if (donationRewardChance == 0.0f)
        donationRewardChance = archetype->donationRewardChance;
    if (!(donationRewardChance > 0.0f) || !g_randomSystem || !(g_randomSystem->nextFloat(0) < donationRewardChance))
        return;
    const std::string effect = archetype->randomDonationStatusEffect();
    Entity* receiver = archetype->donationRewardOnSelf ? static_cast<Entity*>(this) : donor;
    receiver->addStatusEffectByName(effect, this, getLevel(), 0);
    // Each reward scales the next chance: 0.4 with a multiplier of 0.5 falls to 0.2, then 0.1. A
    // multiplier of zero leaves the chance unchanged, and a failed roll does not touch it.
    if (archetype->donationRewardChanceSuccessMult > 0.0f)
        donationRewardChance *= archetype->donationRewardChanceSuccessMult;
}

// ---------------------------------------------------------------------------------------------
// Formations and fighter bays

const Formation* Actor::getGroupFormation(bool force) const
{
    // Climbs to the topmost leader below a planet and uses that one's formation. If C follows B, B
    // follows A and A follows a planet, C gets A's formation. Having a leader other than a planet
    // sets force; a lone actor or a planet's direct follower gets null unless the caller forces
    // it.
    const Actor* top = this;
    while (const Actor* leader = actorLeader(*top))
    {
        if (leader->isPlanet())
            break;
        top = leader;
        force = true;
    }
    return force && top->archetype ? top->archetype->formation : nullptr;
}

bool Actor::isPlanetEscort() const
{
    const Actor* leader = actorLeader(*this);
    if (!leader)
        return false;
    if (leader->isPlanet())
        return true;
    // Looks only two steps up, so a follower of an escort counts as well, but that follower's own
    // followers do not.
    const Actor* second = actorLeader(*leader);
    return second && second->isPlanet();
}

WorldPosition Actor::getFormationPlace() const
{
    const Formation* formation = getGroupFormation(false);
    const Sentient* leader = getLeader();
    // Without a formation or leader the actor's own position is its place, so a caller that moves
    // it there leaves it where it is.
    if (!formation || !leader)
        return position;
    // The frame time is passed on only when the leader's entity number is not below the actor's
    // own; otherwise the look-ahead is zero.
    const float ahead = leader->entityNumber >= entityNumber && g_game ? g_game->lastFrameTime : 0.0f;
    return formation->slotPosition(leader->position, leader->facing, leader->getCurrentSpeed(), ahead,
                                   leader->followerIndex(this), isPlanetEscort());
}

bool Actor::isOutOfFormation() const
{
    const Formation* formation = getGroupFormation(false);
    if (!formation || !getLeader())
        return false;
    return positionDistance(position, getFormationPlace()) > formation->getOutOfFormationRange();
}

bool Actor::isSupportedByLeader() const
{
    const Sentient* leader = getLeader();
    const InventoryBase* inventory = leader ? leader->getInventory() : nullptr;
    const DatabaseEntry* type = monsterType ? monsterType->getEntry() : nullptr;
    if (!inventory || !type)
        return false;
    // Any one matching bay is enough. A bay that fails a test is passed over and the next equipped
    // item is tried.
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
    {
        const ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place);
        const auto* bay = item && item->hasFighterBay ? dynamic_cast<const Skill*>(item->getUseSkill()) : nullptr;
        if (!bay || !bay->definition || bay->definition->getMonsterType() != type)
            continue;
        // When summons are counted per item, the fighter's level must equal the bay's, which tells
        // apart bays that launch the same type at different levels.
        if (bay->definition->countsMonstersPerItem() && getLevel() != bay->getLevel())
            continue;
        // The cap itself is still allowed: with a cap of 3, three fighters are supported, while a
        // fourth makes this bay support none of them.
        if (bay->countSummons(leader, type) <= bay->summonCap(bay->getLevel(), leader))
            return true;
    }
    return false;
}

bool Actor::isIdleOrAsleep() const
{
    // An actor without any behavior counts as neither idle nor asleep.
    if (!currentBehavior)
        return false;
    const int32_t type = currentBehavior->getType();
    return type == ActorBehavior::Sleep || type == ActorBehavior::Idle;
}

bool Actor::isCivilianShip() const
{
    // Both ends of the range are included, so missions 5 to 9 count.
    return shipMission >= CivilianMissionFirst && shipMission <= CivilianMissionLast;
}
