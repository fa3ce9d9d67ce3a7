// Who an actor fights: its opponent records with their hate, who it may attack at all, the
// aggression scan of its senses and the range at which it takes notice, hate from damage, heals
// and buffs, the choice of the target it hates most and can reach, and the events that feed them.
#include "server/creatures/Actor.h"

#include "core/Event.h"
#include "core/ListenerType.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/TrapGround.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace
{
bool isNpcActorEntity(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor && actor->isNpc();
}

// The bounds of the time for which isReachable keeps its last answer.
constexpr float ReachMinTime = 0.9f;
constexpr float ReachMaxTime = 1.1f;
// Hate and sight sounds are heard this far.
constexpr float HateSoundRange = 500.0f;
// Entities with a covenant this near a new target decide whether the fight is the players' only.
constexpr float PlayerSideRange = 350.0f;

bool hasFlag(const Entity* entity, uint32_t flag)
{
    return entity && (entity->flags & flag) != 0;
}

// Things without health of their own, with a maximum below 1, are left out just like the dead.
bool isAliveForScan(const Entity* entity)
{
    return entity->getMaxHealth() >= 1 && entity->getHealth() >= 1;
}

bool isStealthed(const Entity* entity)
{
    return (entity->entityStates & (1u << EntityState::Stealthed)) != 0;
}

// Something that is not a creature is passed as null. Without a faction system everyone is
// neutral, which alone does not start a fight in the scan.
int32_t attitudeOf(const Actor& actor, const Entity* other)
{
    const auto* creature = dynamic_cast<const Sentient*>(other);
    return g_factionSystem ? g_factionSystem->getAttitude(actor.getFactionHolder(), creature) : Attitude::Neutral;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes come first because std::equal reads as many characters of b as a has. The cast is
    // needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The actor's own part of the range of notice, the same whoever the other is.
struct AggressionBasis
{
    bool hidden = false;     // it hides: only notable others are noticed, at the hiding range
    float base = 0.0f;       // the archetype's range under the world modifiers
    bool inCovenant = false; // a covenant member
    bool levelFree = false;  // the level difference does not count
    int32_t level = 0;       // its level
    float multiplier = 1.0f; // its aggression multiplier of skills, effects and items
};

AggressionBasis aggressionBasis(const Actor& actor)
{
    AggressionBasis basis;
    basis.hidden = hasFlag(&actor, EntityFlags::Hidden);
    if (const MonsterArchetype* archetype = actor.archetype)
        basis.base = g_game ? g_game->getModifiedValue(actor.position.zone, archetype->baseAggressionRange,
                                                       ModifiedChanceType::BaseAggressionRange)
                            : archetype->baseAggressionRange;
    basis.inCovenant = actor.getCovenantIndex() != -1;
    // A covenant member, a hidden actor, a pet or a quest's own monster takes no level factor
    // from a candidate outside a covenant.
    basis.levelFree = basis.inCovenant || basis.hidden || actor.isPet() || actor.isSpecialMonster();
    basis.level = actor.getStat(CharacterStat::Level);
    basis.multiplier = actor.applyDynamicStat(DynamicCharacterStat::AggressionMult, nullptr, 0, 1.0f);
    return basis;
}

// The range at which the actor notices the other, from its basis and its attitude toward the other.
float rangeOfNotice(const Actor& actor, const Entity& other, const AggressionBasis& basis, int32_t attitude)
{
    const MonsterArchetype* archetype = actor.archetype;
    if (!archetype)
        return 0.0f;
    float base = basis.base;
    // A hiding actor leaves its normal range aside. Covenant members, players, pets and monsters
    // above normal rarity are noticed at the hiding range; for others the range is 0.
    if (basis.hidden)
    {
        const auto* otherActor = dynamic_cast<const Actor*>(&other);
        const bool notable = other.getCovenant() || dynamic_cast<const Player*>(&other) ||
                             (otherActor && otherActor->rarity != MonsterRarity::Normal) || other.isPet();
        base = notable ? archetype->baseHidingAggressionRange : 0.0f;
    }
    // The factor grows with the actor's lead in levels and stays between 0.25 and 2. Level 20
    // against 15 gives 1.5; level 5 against 20 would give -0.5 and is raised to 0.25. Two covenant
    // members use a fixed 1.25 instead.
    float levelFactor = 1.0f;
    if (basis.inCovenant && other.getCovenantIndex() != -1)
        levelFactor = 1.25f;
    else if (basis.levelFree)
        levelFactor = 1.0f;
    else if (const int32_t diff = basis.level - other.getStat(CharacterStat::Level); diff != 0)
        levelFactor = std::clamp(static_cast<float>(diff) / 10.0f + 1.0f, 0.25f, 2.0f);
    float factor = levelFactor * basis.multiplier;
    // Stealth and the other's gift for escaping notice shorten only the range of an actor that is
    // not hiding itself.
    if (!basis.hidden)
    {
        if (isStealthed(&other))
            factor *= archetype->enemyStealthedAggressionMultiplier;
        if (const auto* creature = dynamic_cast<const Sentient*>(&other))
            factor *= creature->applyDynamicStat(DynamicCharacterStat::EscapeNotice, nullptr, 0, 1.0f);
    }
    float range = factor * base;
    // These two raises multiply. With a range of 200, a hated target in the middle of using
    // something is noticed at 200 * 1.5 * 1.25 = 375.
    if (g_game && g_game->findDelayedEvent(Sentient::eventType(CreatureEvent::UseEntity), &other))
        range *= 1.5f;
    if (attitude == Attitude::Hate)
        range *= 1.25f;
    return range;
}
}

// ---------------------------------------------------------------------------------------------
// Who may be attacked

bool Actor::canAttack(const EntityBase* target) const
{
    // The tests run from general to particular and the first refusal ends them. An actor not led
    // by a player needs no more than these rules; a player's follower must also pass the test of
    // the group's fights at the end.
    const auto* e = dynamic_cast<const Entity*>(target);
    if (!e || e == this)
        return false;
    if (isNpc() && !e->isBreakable())
        return false;
    const auto* playerLeader = dynamic_cast<const Player*>(getLeader());
    if (e->isPlanet() && !e->getCovenant())
        return false;
    const auto* eActor = dynamic_cast<const Actor*>(e);
    // Such an actor leaves players, NPCs and pets alone, and the test below makes NPCs leave it
    // alone in return.
    if (attacksOnlyMonsters &&
        (dynamic_cast<const Player*>(e) || (eActor && eActor->isNpc()) || e->isPet()))
        return false;
    if (isNpc() && eActor && eActor->attacksOnlyMonsters)
        return false;
    if (getCovenant() && e->getCovenantIndex() == getCovenantIndex())
        return false;
    if (playerLeader && dynamic_cast<const Player*>(e))
        return false;
    if (dynamic_cast<const TrapGround*>(e))
        return false;
    // What is left and is no actor, such as a door, a chest or a player, may be attacked. The
    // remaining rules concern actors only.
    if (!eActor)
        return true;
    if (!eActor->archetype || !eActor->archetype->canBeAttacked)
        return false;
    if (!playerLeader)
        return true;
    // A follower may not attack what its leader may not.
    if (!playerLeader->canAttack(e))
        return false;
    // The player's group: e fights one of its members.
    std::vector<Sentient*> group;
    collectGroup(group);
    // The follower joins fights but does not begin them: e must already be an enemy of a member or
    // have another member as its target. If e merely targets this actor, that is not enough; it
    // must count as its enemy.
    for (const Sentient* member : group)
        if (member && (e->isEnemy(member) || (member != this && e->getTarget() == member)))
            return true;
    return false;
}

bool Actor::isEnemy(const Entity* other) const
{
    // Once its health is below 1, the list no longer decides: whoever it may attack counts as an
    // enemy.
    if (getMaxHealth() > 0 && getHealth() < 1 && canAttack(other))
        return true;
    return std::any_of(opponents.begin(), opponents.end(),
                       [other](const OpponentRecord& record) { return other && record.entity.get() == other; });
}

bool Actor::isBlinded() const
{
    return blind || Sentient::isBlinded();
}

// ---------------------------------------------------------------------------------------------
// The list

OpponentRecord* Actor::findOpponent(const Entity* entity)
{
    // The result points into the opponents vector, so adding or removing a record can invalidate
    // it. Look it up again after such a change, as addHate does.
    if (!entity)
        return nullptr;
    for (OpponentRecord& record : opponents)
        if (record.entity.get() == entity)
            return &record;
    return nullptr;
}

void Actor::addOpponent(Entity* enemy)
{
    // Refusals are silent, so callers that need the record must check for it afterwards. A known
    // opponent is left as it is, which makes repeated calls harmless to its hate.
    if (!enemy || hasFlag(enemy, EntityFlags::NeverOpponent) || !canAttack(enemy) || findOpponent(enemy))
        return;
    // The planet's covenant hears of a notable monster turning on it.
    if (enemy->isPlanet() && g_game)
        g_game->announceMonsterAttackingPlanet(enemy, this);
    OpponentRecord& record = opponents.emplace_back();
    record.entity = enemy;
    record.reachTimer.minTime = ReachMinTime;
    record.reachTimer.maxTime = ReachMaxTime;
    // The timer runs from the start, so isReachable gives the record's initial answer until the
    // time is up and the first path search is put off.
    record.reachTimer.start();
    // The link has two sides: the enemy knows its attackers. Whoever takes a record out must also
    // call removeAttacker, as removeOpponent and clearOpponents do.
    enemy->addAttacker(this);
    // An NPC turning on a neighbour of its own faction and covenant starts a townsfolk fight,
    // unless it only answers one the other started.
    if (isNpc() && g_game)
        if (auto* npc = dynamic_cast<Actor*>(enemy); npc && npc->isNpc() && !npc->isEnemy(this) &&
                                                     npc->getFactionIndex() == getFactionIndex() &&
                                                     npc->getCovenantIndex() == getCovenantIndex())
            g_game->onNpcAttacked(npc, this);
    if (archetype && archetype->changeEnemyEveryHateChange)
        retargetIfValid(enemy);
}

bool Actor::hasPlayerOpponent() const
{
    return std::any_of(opponents.begin(), opponents.end(),
                       [](const OpponentRecord& record) { return record.entity.getAs<Player>() != nullptr; });
}

// The target goes together with the record, so the actor does not keep fighting someone it has
// dropped. The other side is told even if there was no record.
void Actor::removeOpponent(const Entity* entity)
{
    if (!entity)
        return;
    std::erase_if(opponents, [entity](const OpponentRecord& record) { return record.entity.get() == entity; });
    const_cast<Entity*>(entity)->removeAttacker(this);
    if (target.get() == entity)
        target = nullptr;
}

void Actor::removeOpponentsOfCovenant(const Covenant* covenant)
{
    // The leaving ones are collected first, because removeOpponent erases from the list that is
    // being walked.
    std::vector<Entity*> leaving;
    for (const OpponentRecord& record : opponents)
        if (Entity* entity = record.entity.getAs<Entity>(); entity && covenant && entity->getCovenant() == covenant)
            leaving.push_back(entity);
    for (Entity* entity : leaving)
        removeOpponent(entity);
}

void Actor::clearOpponents()
{
    // The list is taken out before the others are told, so the walk is not disturbed if they look
    // at or change this actor's opponents. A moved-from vector has no guaranteed content, hence
    // the clear.
    const std::vector<OpponentRecord> known = std::move(opponents);
    opponents.clear();
    for (const OpponentRecord& record : known)
        if (Entity* entity = record.entity.getAs<Entity>())
            entity->removeAttacker(this);
    target = nullptr;
}

bool Actor::hasUnreachableOpponent() const
{
    return std::any_of(opponents.begin(), opponents.end(),
                       [](const OpponentRecord& record) { return record.entity.get() && !record.reachable; });
}

// ---------------------------------------------------------------------------------------------
// Hate

void Actor::addHate(Entity* entity, float amount, int32_t kind)
{
    // An actor that ignores hate still reacts to damage. For other kinds it does not even take the
    // entity into its list.
    if (!entity || hasFlag(entity, EntityFlags::NeverOpponent) || !canAttack(entity) ||
        (ignoresHate() && kind != HateKind::Damage))
        return;
    if (!findOpponent(entity))
        addOpponent(entity);
    // The record is looked up after the adding, since addOpponent may refuse and may also move the
    // records in memory.
    OpponentRecord* record = findOpponent(entity);
    if (!record)
        return;
    if (const auto* creature = dynamic_cast<const Sentient*>(entity))
    {
        // The stats are those of the creature that causes the hate, so its own skills and items
        // decide how much it draws.
        if (kind == HateKind::Damage)
            amount = creature->applyDynamicStat(DynamicCharacterStat::HateChange, nullptr, 0, amount);
        else if (kind == HateKind::Healing)
            amount = creature->applyDynamicStat(DynamicCharacterStat::HealingHate, nullptr, 0, amount);
        // A covenant guard draws a fixed amount whatever it did: with guardHateMult at 5, a hit
        // worth 40 counts as 5.
        if (creature->isCovenantGuard() && g_gameSettings)
            amount = g_gameSettings->guardHateMult;
    }
    // The sound marks the step from no hate to some, so further hits on an already hated opponent
    // are silent.
    if (record->hate == 0.0f && amount > 0.0f && archetype && !archetype->onHateSound.empty())
        playSound(archetype->onHateSound, HateSoundRange, 1.0f);
    // The archetype's share comes on top of the healer's own stat. Without an archetype healing
    // causes no hate.
    if (kind == HateKind::Healing)
        amount *= archetype ? archetype->healingHateMult : 0.0f;
    record->hate += amount;
    if (archetype && archetype->changeEnemyEveryHateChange)
        retargetIfValid(entity);
}

// Each call takes a share of what is left: with a fraction of 0.1, hate of 50 falls to 45 and then
// to 40.5.
void Actor::decayHate(float fraction)
{
    for (OpponentRecord& record : opponents)
        if (record.entity.get())
            record.hate -= fraction * record.hate;
}

void Actor::switchTargetTo(Entity* entity, int32_t kind)
{
    // Setting the target alone would not last, since updateOpponents goes by hate. The new one
    // therefore gets a tenth more than the current target has: 110 against 100. Without a hated
    // target it gets 1.
    const OpponentRecord* current = findOpponent(getTarget());
    float amount = current ? 1.1f * current->hate : 0.0f;
    if (amount <= 0.0f)
        amount = 1.0f;
    addHate(entity, amount, kind);
    if (canAttack(entity))
        setTarget(entity);
}

// ---------------------------------------------------------------------------------------------
// The target

bool Actor::isValidOpponent(const OpponentRecord& record)
{
    // An opponent that is dead, hidden or cannot be damaged keeps its record; it is merely not
    // chosen while that lasts.
    const Entity* entity = record.entity.getAs<Entity>();
    return entity && entity->getMaxHealth() > 0 && entity->getHealth() > 0 && entity->isDamageable() &&
           !hasFlag(entity, EntityFlags::Hidden);
}

bool Actor::isReachable(OpponentRecord& record)
{
    // The last answer holds while the timer runs, because a path search for every opponent in
    // every tick would be costly.
    if (record.reachTimer.active && record.reachTimer.remaining > 0.0f)
        return record.reachable;
    record.reachTimer.minTime = ReachMinTime;
    record.reachTimer.maxTime = ReachMaxTime;
    record.reachTimer.start();
    const Entity* entity = record.entity.getAs<Entity>();
    const GameSettings* settings = g_gameSettings;
    // Opponents close by need no search: with radii of 10 and 15 and a grid offset of 16, anything
    // nearer than 10 + 15 + 32 = 57 is reachable. The search is given no path to fill, so the
    // actor's own path stays untouched.
    if (!entity)
        record.reachable = false;
    else if (!settings || !settings->usePathfinding ||
             positionDistance(position, entity->position) <
                 radius + entity->radius + 2.0f * settings->getGridOffset())
        record.reachable = true;
    else
        record.reachable = g_pathFinder && g_pathFinder->findPath(this, position, entity->position, entity,
                                                                  static_cast<uint32_t>(collisionMask), nullptr,
                                                                  nullptr);
    return record.reachable;
}

void Actor::updateOpponents(float dt)
{
    Entity* best = nullptr;
    // Starting below zero lets an opponent with no hate yet win over having no target at all.
    float bestHate = -1.0f;
    // Two quarrelling NPCs make up when their rules say so and the other does not hate it.
    if (Entity* current = getTarget(); current && isNpcActorEntity(current) && wantsToMakeUp(current) &&
                                       !current->isEnemy(this))
    {
        if (g_game)
            g_game->onFightStopped(this, current);
        // This also clears the target, so the check of the current target below finds none and the
        // choice starts afresh.
        removeOpponent(current);
    }
    if (Entity* current = getTarget())
        if (OpponentRecord* record = findOpponent(current); record && isValidOpponent(*record) && isReachable(*record))
        {
            // The current target sets the mark. Another must be hated more, or equally and stand
            // nearer, to replace it.
            best = current;
            bestHate = record->hate;
            if (archetype && archetype->neverChangeEnemies)
                return;
        }
    // isReachable may restart a record's timer but never changes the list.
    for (OpponentRecord& record : opponents)
    {
        if (record.reachTimer.active)
            record.reachTimer.remaining = std::max(0.0f, record.reachTimer.remaining - dt);
        Entity* entity = record.entity.getAs<Entity>();
        // The current target has been judged already. best is tested as well because a deleted
        // opponent is null: it must go on to the validity test, not match an empty best.
        if (entity == best && best)
            continue;
        if (!isValidOpponent(record))
        {
            // The mark of -1 wipes the hate. An opponent with 80 that hides for a moment starts
            // again from 0 when it returns.
            record.hate = -1.0f;
            continue;
        }
        if (record.hate < 0.0f)
            record.hate = 0.0f;
        if (record.hate > bestHate)
        {
            // Reach is asked only of one that would win by its hate, which keeps path searches
            // few.
            if (isReachable(record))
            {
                best = entity;
                bestHate = record.hate;
            }
        }
        else if (record.hate == bestHate && isReachable(record) &&
                 (!best || distanceTo(this, entity, false) < distanceTo(this, best, false)))
        {
            // Equal hate is common among fresh opponents at 0, and there the nearer one is taken.
            best = entity;
            bestHate = record.hate;
        }
    }
    // An opponent deleted since the last walk leaves the list.
    std::erase_if(opponents, [](const OpponentRecord& record) { return !record.entity.get(); });
    // With no valid and reachable opponent this is null, and the actor has no target until a later
    // update finds one.
    setTarget(best);
}

void Actor::setTarget(Entity* entity)
{
    // The sound is for a change to another target, so the comparison has to come before target is
    // overwritten.
    if (entity && entity != getTarget() && archetype && !archetype->onSightSound.empty() && g_serverSystem)
        g_serverSystem->playSoundAt(archetype->onSightSound, entityNumber, position, HateSoundRange, 0.0f, false);
    target = entity;
    // The value 2 stands for undecided. The first target settles it as 1 or 0, and later calls
    // stop here.
    if (!entity || fightingPlayerSideOnly != 2 || !g_game)
        return;
    bool playersOnly = g_game->isPlayerSide(entity);
    // Opponents without a covenant have no say; a single one whose covenant is not on the players'
    // side settles the matter.
    for (const OpponentRecord& record : opponents)
        if (const Entity* other = record.entity.getAs<Entity>(); playersOnly && other && other->getCovenant())
            playersOnly = g_game->isPlayerSide(other);
    // The surroundings are searched only if the opponents have not already decided against it.
    if (playersOnly)
    {
        std::vector<Entity*> near;
        g_game->findEntities(entity, PlayerSideRange,
                             EntityQueryFlags::Enemies | EntityQueryFlags::NotSource | EntityQueryFlags::Alive,
                             entity->position, false, near);
        for (const Entity* other : near)
            if (other->getCovenant() && !g_game->isPlayerSide(other))
            {
                playersOnly = false;
                break;
            }
    }
    fightingPlayerSideOnly = playersOnly ? 1 : 0;
}

void Actor::retargetIfValid(Entity* entity)
{
    // A null or unknown entity has no record and changes nothing, so the current target stays.
    if (OpponentRecord* record = findOpponent(entity); record && isValidOpponent(*record) && isReachable(*record))
        setTarget(entity);
}

// ---------------------------------------------------------------------------------------------
// Aggression

void Actor::scanForEnemies()
{
    if (!g_game || !archetype)
        return;
    const float range = g_game->getModifiedValue(position.zone, archetype->baseAggressionRange,
                                                 ModifiedChanceType::BaseAggressionRange);
    std::vector<Entity*> near;
    // The search circle is wider than the plain range because single candidates may be noticed
    // from farther away. Each one found is then measured against its own range below.
    g_game->findEntitiesNearEntity(this, near, 1.5f * range, EntityQueryFlags::Any | EntityQueryFlags::NotSource,
                                   false);
    // Its own part of the range is the same for every candidate: the walk of its skills, effects
    // and items for its aggression multiplier is done once, at the first candidate it may fight.
    std::optional<AggressionBasis> basis;
    for (Entity* e : near)
    {
        if (!isAliveForScan(e) || hasFlag(e, EntityFlags::Unnoticed) || hasFlag(e, EntityFlags::Hidden))
            continue;
        // Followers share their leader's protection: the pet of an unnoticed player is passed over
        // too.
        if (const auto* creature = dynamic_cast<const Sentient*>(e); creature && hasFlag(creature->getLeader(), EntityFlags::Unnoticed))
            continue;
        // Attitude is tested before the range, so most of the work is spared for those the actor
        // has no quarrel with. wantsToPickFight lets it turn on others as well.
        const int32_t attitude = attitudeOf(*this, e);
        if (attitude != Attitude::Hate && attitude != Attitude::Dislike && !wantsToPickFight(e))
            continue;
        if (!basis)
            basis = aggressionBasis(*this);
        const float d = positionDistance(position, e->position);
        const float v = rangeOfNotice(*this, *e, *basis, attitude);
        if (d > v)
            continue;
        if ((isStealthed(e) || petrified) && !basis->hidden)
        {
            // The chance falls with distance and stops rising at half the range. At a range of
            // 200, a distance of 150 gives 0.25 of the archetype's chance, while 40 counts as 100
            // and gives 0.5.
            const float chance = (1.0f - std::max(d, v / 2.0f) / v) * archetype->enemyStealthedAggressionChance;
            if (!g_randomSystem || !g_randomSystem->chance(chance, 0))
                continue;
        }
        // Sight is checked last, only for candidates that passed everything else.
        if (hasLineOfSight(this, e))
            addOpponent(e);
    }
}

float Actor::aggressionRange(const Entity* other) const
{
    if (!other || !archetype)
        return 0.0f;
    // This shares its calculation with the scan, so both agree on the range.
    return rangeOfNotice(*this, *other, aggressionBasis(*this), attitudeOf(*this, other));
}

// ---------------------------------------------------------------------------------------------
// Aggression from others

void Actor::onAttackedBy(Entity* attacker)
{
    // A petrified actor that cannot move takes no notice of being attacked; even the base class is
    // not told.
    if (attacker == this || (petrified && getStat(CharacterStat::Movement) == 0))
        return;
    Sentient::onAttackedBy(attacker);
    addOpponent(attacker);
    // A quest's own monster being attacked may begin the quest's meeting.
    if (g_game && isSpecialMonster())
        g_game->onSpecialMonsterAttacked(this, attacker);
    if (g_game && archetype && archetype->painNoiseRange > 0.0f)
        g_game->broadcastHeardSound(this, attacker, archetype->painNoiseRange);
}

void Actor::onGroupAttacked(Entity* attacker, Sentient* victim)
{
    if (ignoresHate())
        return;
    // Members of a planet's covenant drop their current target to defend it. Otherwise the
    // attacker only joins the list and has to earn its place by hate.
    if (victim && victim->isPlanet() && getCovenant() && victim->getCovenant() == getCovenant())
        switchTargetTo(attacker, HateKind::Damage);
    addOpponent(attacker);
}

void Actor::onLeaderAttacks(Entity* attacked)
{
    if (ignoresHate() || !attacked)
        return;
    const Sentient* leader = getLeader();
    // Of the things that are not creatures, only doors and chests count, and only while the leader
    // is targeting them.
    if (!dynamic_cast<const Sentient*>(attacked))
    {
        const bool object = dynamic_cast<const Door*>(attacked) || dynamic_cast<const Chest*>(attacked);
        if (!object || !leader || leader->getTarget() != attacked)
            return;
    }
    // When the leader is the covenant's planet, its members turn on what it attacks at once. The
    // call below then finds the record already there and does nothing.
    if (leader && leader->isPlanet() && getCovenant() && leader->getCovenant() == getCovenant())
        switchTargetTo(attacked, HateKind::Damage);
    addOpponent(attacked);
}

void Actor::onTrigger(Entity* triggerer, const std::string& name)
{
    // An empty trigger name matches nothing, so a monster without one does not answer to a trigger
    // sent with an empty name.
    if (!monsterType || monsterType->triggerName.empty() || !equalsIgnoringCase(monsterType->triggerName, name))
        return;
    addHate(triggerer, 1.0f, 0);
}

bool Actor::hasAnyEnemy(bool onlyTargetingMe, bool targetInGroup, bool needSight, float maxDistance) const
{
    if (isUnderAttack(onlyTargetingMe, targetInGroup, needSight, maxDistance, false))
        return true;
    // The limits given by the caller apply only to the first test. Here an opponent that targets
    // this actor counts at any distance and without sight.
    return std::any_of(opponents.begin(), opponents.end(), [this](const OpponentRecord& record) {
        const Entity* entity = record.entity.getAs<Entity>();
        return entity && entity->getTarget() == this;
    });
}

// ---------------------------------------------------------------------------------------------
// Events

void Actor::onEnemyHealedEvent(Event& event)
{
    // The payload is read from its start, as an earlier reader may have moved on in it. The reads
    // must keep the order healed, healer, amount.
    event.payload.rewind();
    auto* healed = dynamic_cast<Entity*>(event.readEntity());
    auto* healer = dynamic_cast<Entity*>(event.readEntity());
    const int32_t amount = event.payload.readInt(32);
    // Healing oneself draws no hate, and neither does healing someone this actor does not fight.
    if (!healed || !isEnemy(healed) || healer == healed || !g_gameSettings)
        return;
    // At a healHateMult of 0.5, 200 points healed start as 100 hate; addHate then applies the
    // healer's stat and the archetype's share.
    const float value = static_cast<float>(amount) * g_gameSettings->healHateMult;
    addHate(healer, value, HateKind::Healing);
}

void Actor::onEnemyBuffedEvent(Event& event)
{
    // The order here is buffed, buffer, value. Unlike healing, the value goes to addHate without a
    // multiplier from the settings.
    event.payload.rewind();
    auto* buffed = dynamic_cast<Sentient*>(event.readEntity());
    auto* buffer = dynamic_cast<Sentient*>(event.readEntity());
    const auto value = static_cast<float>(event.payload.readUInt(32));
    if (buffed && buffer && isEnemy(buffed) && value > 0.0f)
        addHate(buffer, value, HateKind::Buffing);
}

void Actor::onHeardSoundEvent(Event& event)
{
    event.payload.rewind();
    auto* source = dynamic_cast<Sentient*>(event.readEntity());
    if (!source || ignoresAggression || !canAttackNow())
        return;
    const int32_t attitude = attitudeOf(*this, source);
    if (attitude != Attitude::Hate && attitude != Attitude::Dislike)
        return;
    // While the timer runs, further sounds are ignored, so a noisy fight does not draw the actor
    // in with each sound.
    if (hearingTimer.active && hearingTimer.remaining > 0.0f)
        return;
    const float senses = archetype ? archetype->sensesTime : 0.0f;
    const float time = g_randomSystem ? g_randomSystem->varyByFraction(senses, 0.25f) : senses;
    // The timer starts only for a disliked source, since the tests above have already returned for
    // others. Sounds made by friends therefore do not deafen the actor to an enemy.
    hearingTimer.active = true;
    hearingTimer.duration = time;
    hearingTimer.remaining = time;
    if (!isEnemy(source))
        addOpponent(source);
}

void Actor::onEnemyKilledEvent(Event& event)
{
    event.payload.rewind();
    // A payload that holds no entity gives null, which removeOpponent ignores.
    removeOpponent(dynamic_cast<Entity*>(event.readEntity()));
}
