// A Personality is one character trait of a covenant leader or NPC, built from a Personality entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class Personality : public SimpleData
{
public:
    ~Personality() override;
    void initFromDatabase(DatabaseEntry* entry) override;
    // Its weight when a personality is drawn.
    float getSpawnChance() const { return 0.0f; }
};
