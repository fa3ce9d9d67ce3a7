// A SkillTree is one tree of skills that a character class offers, built from a SkillTree entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class SkillTree : public SimpleData
{
public:
    ~SkillTree() override;
    void initFromDatabase(DatabaseEntry* entry) override;
};
