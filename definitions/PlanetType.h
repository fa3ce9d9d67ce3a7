// A PlanetType is one kind of planet with its production, built from a PlanetType entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class PlanetType : public SimpleData
{
public:
    ~PlanetType() override;
    void initFromDatabase(DatabaseEntry* entry) override;
};
