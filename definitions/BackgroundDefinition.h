// A BackgroundDefinition is one background scene, built from a Background entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class BackgroundDefinition : public SimpleData
{
public:
    ~BackgroundDefinition() override;
    void initFromDatabase(DatabaseEntry* entry) override;
};
