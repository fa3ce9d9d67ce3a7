#include "definitions/SkillTree.h"

SkillTree::~SkillTree() = default;

void SkillTree::initFromDatabase(DatabaseEntry*)
{
}
