// Skill is one learned skill of a creature (or the skill an object or trap performs): a skill
// definition at a place of a skill tree, with its owner. Its use and effects arrive with the
// creatures' own rules. Owned by its owner; main thread only.
#pragma once

#include <cstdint>

class Entity;
class SkillDefinition;

class Skill
{
public:
    const SkillDefinition* definition = nullptr; // owned by the settings
    int32_t tree = 0;                            // skill tree index; 0 for traps
    int32_t place = 0;                           // place in the tree; 0 for traps
    Entity* owner = nullptr;                     // the entity that uses it
};
