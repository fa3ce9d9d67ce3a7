// An NpcChat is one set of lines an NPC may say, built from an NpcChat entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class NpcChat : public SimpleData
{
public:
    ~NpcChat() override;
    void initFromDatabase(DatabaseEntry* entry) override;
};
