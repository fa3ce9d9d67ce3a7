// A SkillDefinition is one skill of the game, built from a Skill entry of the database.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class SkillDefinition : public SimpleData
{
public:
    ~SkillDefinition() override;
    void initFromDatabase(DatabaseEntry* entry) override;
    // Appends the skills named by its "Skill" list, once the whole skill registry exists.
    void linkSkills();
};
