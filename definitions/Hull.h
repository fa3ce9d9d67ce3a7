// A Hull is one ship hull with its equipment slots, built from a Hull entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>

class Hull : public SimpleData
{
public:
    ~Hull() override;
    void initFromDatabase(DatabaseEntry* entry) override;
    // Its place in the hull registry; -1 until the registry gives it one.
    int32_t getIndex() const { return index; }
    void setIndex(int32_t value) { index = value; }

private:
    int32_t index = -1; // place in the hull registry
};
