// A Crime is one offence a character may commit, built from a Crime entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class Crime : public SimpleData
{
public:
    ~Crime() override;
    void initFromDatabase(DatabaseEntry* entry) override;
};
