// A Personality is the character of a town NPC: the chat lines it uses, the personalities it does
// not go with, how it weighs activities, and how often NPCs are made with it. Built from a
// "Personality" entry and owned by the settings object's registry; read-only after the settings
// are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>
#include <string>
#include <vector>

class NpcChat;

class Personality : public SimpleData
{
public:
    ~Personality() override;
    void initFromDatabase(DatabaseEntry* entry) override;

    // True when IncompatiblePersonality names the other's entry, ignoring case; false for null.
    bool isIncompatibleWith(const Personality* other) const;
    // Weighs an activity's chance by every listed activity that is it, or whose base it is or
    // inherits from: each match multiplies by signedMultiplier of its ModifiedActivityChanceMult.
    void applyActivityChanceMult(const DatabaseEntry* activity, float& chance) const;

    // Its weight when NPCs are made.
    float getSpawnChance() const { return SpawnChance; }

    std::vector<const NpcChat*> chats;                   // the "NpcChat" names that found a chat
    std::vector<std::string> IncompatiblePersonality;    // personality names, any case
    std::vector<const DatabaseEntry*> modifiedActivities; // the "ModifiedActivityName" entries; may hold nulls
    std::vector<float> ModifiedActivityChanceMult;       // paired with modifiedActivities by position
    float SpawnChance = 0.0f;                            // weight among all personalities
};
