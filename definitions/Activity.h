// An Activity is one thing a covenant member may spend time on, built from an Activity entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class Activity : public SimpleData
{
public:
    ~Activity() override;
    void initFromDatabase(DatabaseEntry* entry) override;
};
