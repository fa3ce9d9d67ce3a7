#include "definitions/SkillDefinition.h"

SkillDefinition::~SkillDefinition() = default;

void SkillDefinition::initFromDatabase(DatabaseEntry*)
{
}

void SkillDefinition::linkSkills()
{
}
