// An Attachment is one decoration that can be fixed to a model, built from an Attachment entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class Attachment : public SimpleData
{
public:
    ~Attachment() override;
    void initFromDatabase(DatabaseEntry* entry) override;
};
