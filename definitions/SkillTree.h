// A SkillTree is an ordered group of skill definitions that a character class offers. Built from a
// SkillTree entry after every skill definition exists; owned by the settings object's registry and
// read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>
#include <string>
#include <vector>

class SkillDefinition;

class SkillTree : public SimpleData
{
public:
    ~SkillTree() override;
    void initFromDatabase(DatabaseEntry* entry) override;

    const std::string& getName() const { return name; }
    const std::string& getDescription() const { return description; }
    int32_t getStartingSkills() const { return startingSkills; }
    // In key order; a name that found no skill keeps its place as null.
    const std::vector<const SkillDefinition*>& getSkills() const { return skills; }
    int32_t getSkillCount() const { return static_cast<int32_t>(skills.size()); }

private:
    std::string name;           // "Name": display name
    std::string description;    // "Desc"
    int32_t startingSkills = 0; // "StartingSkills"
    std::vector<const SkillDefinition*> skills; // "Skill": registry-owned skills
};
