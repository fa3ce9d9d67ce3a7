// StatusEffectBase is the record of one status effect: its definition entry (a StatusEffect entry
// of the database), its level and the entity it acts on. Skill definitions own the effects they
// apply; the server's and the client's effect classes build on it. Main thread only.
//
// Defined in the header: the definitions library reads it and links below this one.
#pragma once

#include "core/Database.h"
#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "core/SimpleData.h"

#include <cstdint>
#include <string>

class StatusEffectBase : public SimpleData
{
public:
    // An empty effect: level 1, no definition, no target.
    StatusEffectBase() = default;
    ~StatusEffectBase() override = default;

    // Reads the effect's keys; the per-level entry is the one "PerLevel" names, none when the key
    // is missing or names nothing.
    void initFromDatabase(DatabaseEntry* newEntry) override
    {
        perLevelEntry = nullptr;
        if (!newEntry || !g_database)
            return;
        const std::string perLevelName = newEntry->getString("PerLevel");
        if (!perLevelName.empty())
            perLevelEntry = g_database->findEntry(perLevelName);
    }

    // Stores the level, and loads the effect from the entry when it is not the one held already.
    virtual void setDefinition(DatabaseEntry* definition, int32_t newLevel)
    {
        level = newLevel;
        setEntry(definition);
    }

    // The remaining time of the running total timer; 0 for an effect without a time limit.
    virtual float getTimeLeft() const { return totalTimer.active ? totalTimer.remaining : 0.0f; }

    int32_t getLevel() const { return level; }
    DatabaseEntry* getPerLevelEntry() const { return perLevelEntry; }

    SafePointer target;     // the entity the effect acts on; null when none or dead
    RandomTimer totalTimer; // the effect's whole duration; inactive for an effect without a limit

private:
    int32_t level = 1;                      // strength of the effect
    DatabaseEntry* perLevelEntry = nullptr; // definition of the per-level part; not owned
};
