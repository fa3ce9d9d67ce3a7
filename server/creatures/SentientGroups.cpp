// Creatures together: leaders and followers with their experience share, the attackers a creature
// remembers, who is an ally or an enemy, warps, and the skills found by place and name.
#include "server/creatures/Sentient.h"

#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "server/game/Game.h"
#include "server/objects/Projectile.h"

#include <algorithm>

namespace
{
// How far a creature warping away looks for the homing projectiles aimed at it.
constexpr float HomingProjectileRange = 500.0f;
// How close a raider must come to its target's home.
constexpr float RaidHomeRange = 750.0f;
// Leaders are followed up at most this many steps (a ring of leaders ends there).
constexpr int32_t MaxLeaderDepth = 16;

// Alive, or without health at all (EntityBase::isAlive asks for health).
bool standsUp(const Entity& entity)
{
    return entity.getMaxHealth() < 1 || entity.getHealth() > 0;
}
}

// ---------------------------------------------------------------------------------------------
// Leaders and followers

void Sentient::setLeader(Sentient* newLeader)
{
    // The old group must be left first, because removeFollower also clears the leader field. This
    // method doesn't enter the creature in the new leader's list; addFollower does that.
    if (Sentient* current = getLeader())
        removeFollower(this, current);
    leader = newLeader;
}

// Keeps groups one step deep: a follower must have neither a leader nor followers, and a head must
// have no leader. A negative limit means no limit.
bool Sentient::canAddFollower(int32_t limit, const Sentient* follower, const Sentient* head)
{
    // A follower never leads: the head must not follow anyone either.
    if (!follower || !head || follower == head || follower == head->getLeader() || follower->getLeader() ||
        follower->getFirstFollower() || head->getLeader())
        return false;
    if (limit < 0)
        return true;
    // Entries whose creature is gone are left out of the count, so they take no place from a
    // newcomer.
    std::vector<Sentient*> present;
    head->getFollowers(present);
    return static_cast<int32_t>(present.size()) < limit;
}

// Does nothing when the follower can't join. Otherwise it links both sides, the follower's leader
// and the head's list, and then shares anew, since the factor depends on the group's size.
void Sentient::addFollower(int32_t limit, Sentient* follower, Sentient* head)
{
    if (!canAddFollower(limit, follower, head))
        return;
    follower->setLeader(head);
    head->followers.emplace_back(follower);
    updateGroupShareFactor(head);
}

// Accepts null on either side. The follower's link is cleared even without a head, and a head
// without a follower just has its factor worked out again.
void Sentient::removeFollower(Sentient* follower, Sentient* head)
{
    if (follower)
        follower->leader = nullptr;
    if (!head)
        return;
    // The check for an empty entry keeps a null follower from matching one whose creature is gone.
    const auto found = std::find_if(head->followers.begin(), head->followers.end(),
                                    [follower](const SafePointer& entry) { return entry && entry.get() == follower; });
    if (found != head->followers.end())
        head->followers.erase(found);
    // The one who left keeps its factor until it joins another group.
    updateGroupShareFactor(head);
}

// Clears the links directly, since removeFollower would erase from the list while it is being
// walked. The head, now alone, returns to a factor of 1.
void Sentient::removeAllFollowers()
{
    for (const SafePointer& entry : followers)
        if (Sentient* follower = entry.getAs<Sentient>())
            follower->leader = nullptr;
    followers.clear();
    updateGroupShareFactor(this);
}

// Replaces the contents of out and skips entries whose creature is gone, so positions here can
// differ from those of followerIndex.
void Sentient::getFollowers(std::vector<Sentient*>& out) const
{
    out.clear();
    for (const SafePointer& entry : followers)
        if (Sentient* follower = entry.getAs<Sentient>())
            out.push_back(follower);
}

// Unlike getFollowers, this keeps a place for each entry, with -1 for one that is gone, so the
// positions match the stored list.
void Sentient::getFollowerIds(std::vector<int32_t>& out) const
{
    out.clear();
    for (const SafePointer& entry : followers)
    {
        const auto* follower = entry.getAs<Entity>();
        out.push_back(follower ? follower->entityNumber : -1);
    }
}

// Skips entries that are gone; a null result means no followers at all, which is how
// canAddFollower uses it.
Sentient* Sentient::getFirstFollower() const
{
    for (const SafePointer& entry : followers)
        if (Sentient* follower = entry.getAs<Sentient>())
            return follower;
    return nullptr;
}

// Position in the stored list, counting entries that are gone, or -1. The null check matters
// because an empty entry would otherwise equal a null entity.
int32_t Sentient::followerIndex(const Entity* entity) const
{
    for (size_t i = 0; i < followers.size(); ++i)
        if (entity && followers[i].get() == entity)
            return static_cast<int32_t>(i);
    return -1;
}

// Returns the creature itself when it has no leader.
const Sentient* Sentient::getTopLeader() const
{
    const Sentient* top = this;
    for (int32_t depth = 0; depth < MaxLeaderDepth && top->getLeader(); ++depth)
        top = top->getLeader();
    return top;
}

void Sentient::collectGroup(std::vector<Sentient*>& out) const
{
    const Sentient* top = getTopLeader();
    // getFollowers empties out, so the leader can only be put in front after this call.
    top->getFollowers(out);
    out.insert(out.begin(), const_cast<Sentient*>(top));
}

// True for the top leader, its direct followers and so the creature itself if it is one of them;
// false for null.
bool Sentient::isInGroupOf(const Sentient* other) const
{
    // Asked for every attacker in every tick: the group is walked, not collected.
    const Sentient* top = getTopLeader();
    return other && (other == top || top->followerIndex(other) >= 0);
}

// Appends to out without clearing it, unlike getFollowers. The list comes from the leader, so a
// creature without one adds nothing, while a follower finds itself at distance 0.
void Sentient::collectGroupInRange(std::vector<Sentient*>& out, float range) const
{
    const Sentient* head = getLeader();
    if (!head || !g_game)
        return;
    for (const SafePointer& entry : head->followers)
    {
        const auto* follower = entry.getAs<Entity>();
        // Looks the follower up again by number in the game's table and drops it if that place
        // holds no creature.
        auto* member = follower ? dynamic_cast<Sentient*>(g_game->getEntity(follower->entityNumber)) : nullptr;
        if (member && positionDistance(position, member->position) <= range)
            out.push_back(member);
    }
    if (positionDistance(position, head->position) <= range)
        out.push_back(const_cast<Sentient*>(head));
}

// Gives each member of the group the same factor. A head that follows someone itself is skipped.
void Sentient::updateGroupShareFactor(Sentient* head)
{
    if (!head || head->getLeader())
        return;
    std::vector<Sentient*> group;
    head->collectGroup(group);
    const float n = static_cast<float>(group.size());
    // One full part split among the group, plus half of what the split takes away: 1 member gets
    // 1, 2 get 0.75, 4 get 0.625, and large groups approach 0.5. The group includes the head, so n
    // is at least 1.
    const float share = 1.0f / n + (1.0f - 1.0f / n) * 0.5f;
    for (Sentient* member : group)
        member->groupShareFactor = share;
}

// Tells the leader and its followers, the victim among them. They are gathered in a separate list
// first, so a reaction that changes the followers doesn't disturb the loop.
void Sentient::notifyGroupAttacked(Entity* attacker, Sentient* victim)
{
    Sentient* head = getLeader() ? getLeader() : this;
    std::vector<Sentient*> members;
    head->getFollowers(members);
    members.insert(members.begin(), head);
    for (Sentient* member : members)
        member->onGroupAttacked(attacker, victim);
}

// Reaches just this creature's own followers, again through a copy that reactions can't alter.
void Sentient::notifyFollowersOfAttack(Entity* target)
{
    std::vector<Sentient*> members;
    getFollowers(members);
    for (Sentient* member : members)
        member->onLeaderAttacks(target);
}

// ---------------------------------------------------------------------------------------------
// Attackers

void Sentient::addAttacker(Entity* attacker)
{
    // Each attacker is stored once, however often it strikes; null is ignored.
    if (attacker &&
        std::none_of(attackers.begin(), attackers.end(), [attacker](const SafePointer& p) { return p.get() == attacker; }))
        attackers.emplace_back(attacker);
}

void Sentient::removeAttacker(const Entity* attacker)
{
    removeFromEntityList(attackers, attacker);
}

// Harm done to oneself alerts no one. Otherwise the group hears of it first, through its leader,
// and then the creature handles its own Attacked event.
void Sentient::onAttackedBy(Entity* attacker)
{
    if (attacker == this)
        return;
    Sentient* head = getLeader() ? getLeader() : this;
    head->notifyGroupAttacked(attacker, this);
    handleSimpleEvent(SimpleEvent::Attacked, attacker);
}

// True as soon as one remembered attacker passes all the filters asked for. With onlyTargetingMe
// and targetInGroup both false, it doesn't matter whom the attacker aims at.
bool Sentient::isUnderAttack(bool onlyTargetingMe, bool targetInGroup, bool needSight, float maxDistance,
                             bool needMobile) const
{
    for (const SafePointer& entry : attackers)
    {
        const auto* attacker = entry.getAs<Entity>();
        if (!attacker || !standsUp(*attacker) || attacker->isUntargetable() || attacker->isInanimate())
            continue;
        // A distance of 0 or less switches this filter off.
        if (maxDistance > 0.0f && positionDistance(position, attacker->position) > maxDistance)
            continue;
        const auto* creature = dynamic_cast<const Sentient*>(attacker);
        // Sight is tested for creatures other than special monsters; attackers that are no
        // creatures pass without it. The attacker must be in line of sight and not blinded.
        if (needSight && creature && !creature->isSpecialMonster() &&
            (!hasLineOfSight(this, attacker) || creature->isBlinded()))
            continue;
        if (needMobile && !attacker->canMove())
            continue;
        const Entity* aim = attacker->getTarget();
        if (onlyTargetingMe && aim != this)
            continue;
        // onlyTargetingMe takes precedence over the group test. An attacker with no target, or one
        // that aims at something other than a creature, fails here.
        if (!onlyTargetingMe && targetInGroup && !isInGroupOf(dynamic_cast<const Sentient*>(aim)))
            continue;
        return true;
    }
    return false;
}

// Null when no attacker qualifies; of two at the same distance, the one stored first wins.
Entity* Sentient::nearestAttacker() const
{
    Entity* nearest = nullptr;
    float best = 0.0f;
    for (const SafePointer& entry : attackers)
    {
        auto* attacker = entry.getAs<Entity>();
        if (!attacker || !standsUp(*attacker) || attacker->isInanimate() || (attacker->flags & EntityFlags::Hidden) ||
            (attacker->entityStates & 0x1000u))
            continue;
        // An attacker under an effect that damage would break is passed over.
        if (const auto* creature = dynamic_cast<const Sentient*>(attacker); creature && creature->hasDamageBreakEffect())
            continue;
        const float distance = positionDistance(position, attacker->position);
        // The first candidate is taken whatever its distance, since best starts at 0 and nothing
        // could be nearer.
        if (!nearest || distance < best)
        {
            nearest = attacker;
            best = distance;
        }
    }
    return nearest;
}

void Sentient::clearAttackers()
{
    // Works on a copy, so the loop stays valid even if forgetOpponent changes this creature's
    // list. Actors are told to forget it too; other attackers are just dropped.
    const std::vector<SafePointer> forgotten = attackers;
    for (const SafePointer& entry : forgotten)
        if (auto* actor = entry.getAs<Actor>())
            actor->forgetOpponent(this);
    attackers.clear();
}

// ---------------------------------------------------------------------------------------------
// Allegiance and movement

bool Sentient::isAlly(const Entity* other) const
{
    if (!other)
        return false;
    // The check for null keeps two creatures without a covenant from counting as allies.
    const Covenant* own = getCovenant();
    if (own && own == other->getCovenant())
        return true;
    // Reaches one step up or down: own followers and the direct leader. Two followers of the same
    // leader are not allies by this test alone.
    return followerIndex(other) >= 0 || other == getLeader();
}

// Peace and alliance rule out an enemy before canAttack is asked, as does having no health at all.
bool Sentient::isEnemy(const Entity* other) const
{
    if (!other || other == this || isAtPeaceWith(other) || isAlly(other) || other->getMaxHealth() == 0)
        return false;
    return canAttack(other);
}

bool Sentient::isNearRaidTargetHome() const
{
    const Covenant* own = getCovenant();
    // A raidTarget of -1 means that no raid is set.
    if (!own || own->raidTarget == -1 || !g_game)
        return false;
    const Covenant* target = g_game->getCovenant(own->raidTarget);
    return target && own->isRaidEnemy(this) &&
           positionDistance(position, target->lifestonePosition) < RaidHomeRange;
}

// Without a running game nothing can block the way, so the path counts as clear.
bool Sentient::hasClearPathTo(const WorldPosition& target) const
{
    return !g_game || !g_game->isLineBlocked(position, target, collisionMask, this, nullptr, nullptr);
}

// The order matters: the projectile search and the zone comparison both need the old position,
// which Entity::warp replaces.
void Sentient::warp(const WorldPosition& target, int32_t flag)
{
    // A short warp leaves homing projectiles on the creature's trail; beyond the configured
    // distance, those near the old position that target it are deleted through an event.
    if (g_game && positionDistance(position, target) > currentSettings().teleportConfuseProjectilesDistance)
    {
        std::vector<Entity*> near;
        g_game->findEntities(this, HomingProjectileRange, EntityQueryFlags::Projectiles, position, false, near);
        for (Entity* entity : near)
            if (auto* projectile = dynamic_cast<Projectile*>(entity);
                projectile && projectile->getProjectileType() == ProjectileType::Normal &&
                projectile->getTargetEntity() == this)
                projectile->postEvent(EntityEvent::Delete, 0.0f);
    }
    // A warp within the zone keeps the attackers.
    if (target.zone != position.zone)
        clearAttackers();
    Entity::warp(target, flag);
    stopUsingSkill();
}

// ---------------------------------------------------------------------------------------------
// Skills by place and name

Skill* Sentient::addSkillByName(const std::string& name, int32_t level)
{
    // Null for an unknown name or without settings; callers must check before using the result.
    const SkillDefinition* definition = g_gameSettings ? g_gameSettings->findSkillDefinition(name) : nullptr;
    if (!definition)
        return nullptr;
    Skill* skill = skills->addSkill(definition);
    skill->setOwner(this);
    skill->fixedLevel = level;
    return skill;
}

// Returns 1 if the skill was used and 0 if it failed or the place is empty.
int32_t Sentient::useSkillAt(int32_t tree, int32_t place, Entity* target)
{
    Skill* skill = findSkillAt(tree, place);
    if (!skill)
        return 0;
    // Without a target, the entity the creature is currently using stands in; that may be null as
    // well.
    if (!target)
        target = usedEntity.getAs<Entity>();
    return Skill::use(target, skill, this, Skill::NormalUse, false, nullptr) ? 1 : 0;
}

Skill* Sentient::findSkillAt(int32_t tree, int32_t place) const
{
    return skills->findSkill(tree, place);
}

Skill* Sentient::findSkillNamed(const std::string& name) const
{
    return static_cast<Skill*>(skills->findByName(name));
}

// Null for an index outside the list, negative ones included.
Skill* Sentient::skillAtIndex(int32_t index) const
{
    const auto& list = skills->getSkills();
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? static_cast<Skill*>(list[static_cast<size_t>(index)].get())
                                                                      : nullptr;
}

void Sentient::activateEntityByIndex(int32_t index, Entity* user)
{
    // The index comes from a player's command: a dead user, or one in another zone, reaches
    // nothing.
    if (!g_game || !user || user->isDead() || index < 0 || index >= Game::EntityTableSize)
        return;
    // A place in the table may be empty, so a valid index can still give null.
    Entity* entity = g_game->getEntity(index);
    if (entity && entity->position.zone == user->position.zone)
        entity->activate(user);
}
