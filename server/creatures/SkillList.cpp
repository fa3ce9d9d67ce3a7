#include "server/creatures/SkillList.h"

#include "server/creatures/Skill.h"

Skill* SkillList::findSkill(int32_t tree, int32_t place) const
{
    return static_cast<Skill*>(findByTreeAndIndex(tree, place));
}

std::unique_ptr<SkillBase> SkillList::createSkill()
{
    return std::make_unique<Skill>();
}

Skill* SkillList::addSkill(const SkillDefinition* definition)
{
    auto* skill = static_cast<Skill*>(findByDefinition(definition));
    if (!skill)
        skill = static_cast<Skill*>(appendSkill(createSkill()));
    skill->definition = definition;
    skill->cooldown = RandomTimer();
    skill->initialise();
    return skill;
}
