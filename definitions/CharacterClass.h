// A CharacterClass is one playable or monster class, built from a Class entry.
// Owned by the settings object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>
#include <string>

class CharacterClass : public SimpleData
{
public:
    ~CharacterClass() override;
    void initFromDatabase(DatabaseEntry* entry) override;
    // Its place in the class registry.
    int32_t getIndex() const { return index; }
    void setIndex(int32_t value) { index = value; }
    // The class's name as shown, for no particular character.
    std::string getDisplayName() const { return std::string(); }

private:
    int32_t index = 0; // place in the class registry
};
