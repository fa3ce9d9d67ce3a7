// A CovenantDefinition is one covenant (faction) of the strategy layer, built from a Covenant entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class CovenantDefinition : public SimpleData
{
public:
    ~CovenantDefinition() override;
    void initFromDatabase(DatabaseEntry* entry) override;
    // Its place in the covenant definition registry.
    int32_t getIndex() const { return index; }
    void setIndex(int32_t value) { index = value; }

private:
    int32_t index = 0; // place in the covenant definition registry
};
