/*
 * Fills a skill tree from its database entry, looking up each skill by name in the global
 * settings.
 */
#include "definitions/SkillTree.h"

#include "definitions/GameSettings.h"

SkillTree::~SkillTree() = default;

void SkillTree::initFromDatabase(DatabaseEntry* newEntry)
{
    skills.clear();
    // A null entry leaves the list empty but keeps the earlier name, description and starting
    // count.
    if (!newEntry)
        return;
    name = newEntry->getString("Name");
    description = newEntry->getString("Desc");
    std::vector<std::string> names;
    newEntry->getStringList("Skill", names, true, false);
    for (const std::string& skillName : names)
        skills.push_back(g_gameSettings ? g_gameSettings->findSkillDefinition(skillName) : nullptr);
    startingSkills = newEntry->getInt("StartingSkills");
}
