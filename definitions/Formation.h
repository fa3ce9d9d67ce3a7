// A Formation is one arrangement of a group of ships, built from a Formation entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class Formation : public SimpleData
{
public:
    ~Formation() override;
    void initFromDatabase(DatabaseEntry* entry) override;
};
