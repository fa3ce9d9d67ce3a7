// Skill is one learned skill of a creature (or the skill an object or trap performs): a skill
// definition at a place of a skill tree, with its owner. Its use and effects arrive with the
// creatures' own rules; until then a skill is made, initialised and used without effect. Owned by
// its owner; main thread only.
#pragma once

#include <cstdint>

class Entity;
class SkillDefinition;

class Skill
{
public:
    Skill() = default;
    explicit Skill(const SkillDefinition* skillDefinition) : definition(skillDefinition) {}
    virtual ~Skill() = default;
    Skill(const Skill&) = delete;
    Skill& operator=(const Skill&) = delete;

    // Prepares the skill after it was made (its timers, its level source).
    virtual void initialize() {}
    // Performs the skill with `performer` as its user; the three options are the use's kind, its
    // forced flag and its item. The answer is the use's result code (0: nothing happened).
    virtual int32_t use(Entity* /*performer*/, int32_t /*kind*/, int32_t /*forced*/, int32_t /*item*/) { return 0; }

    const SkillDefinition* definition = nullptr; // owned by the settings
    int32_t tree = 0;                            // skill tree index; 0 for traps
    int32_t place = 0;                           // place in the tree; 0 for traps
    Entity* owner = nullptr;                     // the entity that uses it
};
