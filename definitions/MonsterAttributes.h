// The monster attribute record of one character class: a monster's base attributes, damage, armour
// and resistance at level 1 and their growth per level. The settings own one per class, built once
// at start-up from the "MonsterAttributes" entries and read-only afterwards; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class DatabaseEntry;

class MonsterAttributes
{
public:
    static constexpr int attributeCount = 6; // Strength, Dexterity, Vitality, Intelligence, Spirit, Captain

    // Reads the entry "MonsterAttributes" + suffix (any type), else "MonsterAttributesNpcBase";
    // with neither the record keeps its zeros.
    void load(const std::string& classSuffix);
    // Reads the keys of one entry.
    void loadFromEntry(const DatabaseEntry& entry);

    // Attribute `index` (0 to 5) at a level: the base below level 2, else the base plus the
    // per-level growth times (level - 1), that product truncated towards zero. 0 for another index.
    int32_t getAttribute(int index, int level) const;
    // Armour at a level, truncated towards zero.
    int32_t getArmor(int level) const;

    std::array<int32_t, attributeCount> baseAttributes{};  // "Base%s": value at level 1
    std::array<float, attributeCount> attributesPerLevel{}; // "%sPerLevel": growth per level above 1
    float minDamage = 0.0f;               // least damage at level 1
    float maxDamage = 0.0f;               // most damage at level 1
    float minDamagePerLevel = 0.0f;       // growth of the least damage per level
    float maxDamagePerLevel = 0.0f;       // growth of the most damage per level
    float baseArmor = 0.0f;               // armour at level 1
    float armorPerLevel = 0.0f;           // armour growth per level
    float baseResistance = 0.0f;          // resistance at level 1
    float resistancePerLevel = 0.0f;      // resistance growth per level
    bool includePhysicalResistance = false; // the resistance also covers physical damage
};
