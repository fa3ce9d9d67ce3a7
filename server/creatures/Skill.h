// Skill is the server's skill: one learned skill of a creature, the skill an object or trap
// performs, or one of the four skills an item grants. It keeps the shared rules of SkillBase
// (definition, tree place, forced level, reuse timer, granting item); its use and effects arrive
// with the creatures' own rules, so until then a skill is made, initialised, updated and used
// without effect. Owned by its owner (the creature's list, the object, the item); main thread only.
#pragma once

#include "model/SkillBase.h"

#include <cstdint>

class DamageList;
class Entity;
class Item;
class Projectile;
class SkillDefinition;
struct WorldPosition;

class Skill : public SkillBase
{
public:
    // Objects' and traps' skills stand at tree 0, place 0.
    Skill()
    {
        tree = 0;
        place = 0;
    }
    explicit Skill(const SkillDefinition* skillDefinition) : Skill() { definition = skillDefinition; }
    Skill(const Skill&) = delete;
    Skill& operator=(const Skill&) = delete;

    // Prepares the skill after it was made (its timers, its level source).
    virtual void initialize() {}
    // Performs the skill with `performer` as its user; the three options are the use's kind, its
    // forced flag and its item. The answer is the use's result code (0: nothing happened).
    virtual int32_t use(Entity* /*performer*/, int32_t /*kind*/, int32_t /*forced*/, int32_t /*item*/) { return 0; }
    // The common entry of every skill use: the skill used by the user on the target (none: no
    // target) in a use mode (0 normal, 1 completing a cast, 2 triggered), keeping the user's
    // timed action when asked, for the item that grants it (none). True when performed at once;
    // nothing is performed until the skills' own rules arrive.
    static bool use(Entity* /*target*/, Skill* /*skill*/, Entity* /*user*/, int32_t /*mode*/,
                    bool /*keepTimedAction*/, Item* /*item*/)
    {
        return false;
    }
    // Performs the skill from the performer at a target (none: where the performer aims); itemUse
    // marks the use of the item that grants it. The answer is the use's result code, 0 when it
    // was performed.
    virtual int32_t useOn(Entity* /*performer*/, Entity* /*target*/, bool /*itemUse*/) { return 0; }

    // ---- What a trap's skill does when the trap goes off. Until the skills' own rules arrive,
    // only the projectile flies (fireProjectile); the other effects do nothing.
    // The skill's effect on the victim and the targets it gathers.
    virtual void performOn(Entity* /*victim*/) {}
    // The skill's monsters, spawned for the owner against the victim.
    virtual void spawnMonsters(Entity* /*owner*/, Entity* /*victim*/) {}
    // The skill's wind, blowing from the position with the definition's distance and power.
    virtual void blowWind(const WorldPosition& /*from*/, float /*distance*/, float /*power*/) {}
    // The definition's "Projectile" launched from the owner at the position against the victim,
    // at the skill's level; none without a definition, a projectile name or a table slot.
    virtual Projectile* fireProjectile(Entity* owner, Entity* victim, const WorldPosition& position);

    // Completes a cast the user started (the use of a pending "UseSkill" event), at the target or
    // without one; extra is the value the cast was started with. Nothing until the skills' own
    // rules; true when the skill was performed.
    virtual bool useAfterCast(Entity* /*target*/, Entity* /*user*/, int32_t /*extra*/) { return false; }

    // Boarding: whether the definition boards ships, and whether the skill is boarding now.
    virtual bool isBoardingSkill() const { return false; }
    virtual bool isBoarding() const { return false; }

    // What a passive skill adds to its holder's stat sums: to a stat in a summing pass, to a
    // stat's percentage, and to a dynamic stat (first: the first summing pass's value, else the
    // value returned on request). Nothing until the creatures' rules give skills their effects.
    virtual void addStatContribution(int32_t /*stat*/, int32_t /*pass*/, const Entity* /*holder*/, float& /*sum*/) const {}
    virtual float getPercentContribution(int32_t /*stat*/, const Entity* /*holder*/) const { return 0.0f; }
    virtual float getDynamicStatContribution(int32_t /*stat*/, bool /*first*/) const { return 0.0f; }
};
