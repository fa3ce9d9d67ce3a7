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
