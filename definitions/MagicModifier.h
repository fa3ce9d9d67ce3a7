// A MagicModifier is one magic prefix or suffix of items, built from a MagicModifier entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class MagicModifier : public SimpleData
{
public:
    ~MagicModifier() override;
    void initFromDatabase(DatabaseEntry* entry) override;
};
