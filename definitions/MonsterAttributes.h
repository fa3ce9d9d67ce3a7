// MonsterAttributes gives, for one character class, a monster's base attributes, damage, armour
// and resistances and their growth per level. A plain record owned by the settings object, one per
// class at the class's index; read-only after the settings are built. Main thread only.
#pragma once

#include <string>

class MonsterAttributes
{
public:
    MonsterAttributes();
    ~MonsterAttributes();

    // Fills the record from the "MonsterAttributes" entries of the class suffix.
    void load(const std::string& classSuffix);
};
