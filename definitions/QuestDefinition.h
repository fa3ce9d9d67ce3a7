// A QuestDefinition is one kind of quest with its texts, rewards and chances, built from a Quest entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class QuestDefinition : public SimpleData
{
public:
    ~QuestDefinition() override;
    void initFromDatabase(DatabaseEntry* entry) override;
    // What the settings sum up and search by.
    int32_t getQuestType() const { return 0; }
    float getRandomQuestChance() const { return 0.0f; }
    float getRandomEventChance() const { return 0.0f; }
};
