/*
 * Reads a monster's level-1 values and per-level growth from one database entry, then computes
 * attributes and armour for a requested level by linear growth. load chooses the entry and passes
 * it to loadFromEntry, which fills the fields that the two const queries read. No result is cached
 * per level, so each query works from those fields again.
 */
#include "definitions/MonsterAttributes.h"

#include "core/Database.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "definitions/KeyTable.h"

#include <algorithm>

namespace
{
// The attributes in index order, as the keys spell them.
constexpr const char* attributeNames[MonsterAttributes::attributeCount] = {
    "Strength", "Dexterity", "Vitality", "Intelligence", "Spirit", "Captain"};

constexpr KeyRow<MonsterAttributes, float> attributesFloatKeys[] = {
    {"MinDamage", &MonsterAttributes::minDamage},
    {"MaxDamage", &MonsterAttributes::maxDamage},
    {"MinDamagePerLevel", &MonsterAttributes::minDamagePerLevel},
    {"MaxDamagePerLevel", &MonsterAttributes::maxDamagePerLevel},
    {"BaseArmor", &MonsterAttributes::baseArmor},
    {"ArmorPerLevel", &MonsterAttributes::armorPerLevel},
    {"BaseResistance", &MonsterAttributes::baseResistance},
    {"ResistancePerLevel", &MonsterAttributes::resistancePerLevel},
};

// The sum is formed in 64 bits, so it cannot overflow before the clamp: 2147483000 + 1000 gives
// 2147483647.
int32_t saturatingAdd(int32_t a, int32_t b)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}
}

void MonsterAttributes::load(const std::string& classSuffix)
{
    if (!g_database)
        return;
    const DatabaseEntry* entry = g_database->findEntry(classSuffix, "MonsterAttributes");
    if (!entry)
        entry = g_database->findEntry("MonsterAttributesNpcBase");
    if (entry)
        loadFromEntry(*entry);
}

void MonsterAttributes::loadFromEntry(const DatabaseEntry& entry)
{
    // Both key lists follow the order of attributeNames, so one index serves keys and arrays:
    // index 1 reads "BaseDexterity" and "DexterityPerLevel".
    const std::vector<std::string>& baseKeys = KeyTable::composedKeys("Base", attributeNames, attributeCount);
    const std::vector<std::string>& perLevelKeys = KeyTable::composedKeys("", attributeNames, attributeCount, "PerLevel");
    for (int i = 0; i < attributeCount; ++i)
    {
        baseAttributes[i] = entry.getInt(baseKeys[static_cast<size_t>(i)]);
        attributesPerLevel[i] = entry.getFloat(perLevelKeys[static_cast<size_t>(i)], 0.0f);
    }
    KeyTable::readRows(entry, *this, attributesFloatKeys);
    includePhysicalResistance = entry.getBool("IncludePhysicalResistance");
}

int32_t MonsterAttributes::getAttribute(int index, int level) const
{
    if (index < 0 || index >= attributeCount)
        return 0;
    if (level < 2)
        return baseAttributes[index];
    // Only the growth is truncated, as the base is already whole: base 10 with 2.5 per level gives
    // 10 + 7 = 17 at level 4.
    const float growth = attributesPerLevel[index] * static_cast<float>(level - 1);
    return saturatingAdd(baseAttributes[index], truncateToInt(growth));
}

int32_t MonsterAttributes::getArmor(int level) const
{
    if (level < 2)
        return truncateToInt(baseArmor);
    // Base and growth are added before truncation, so their fractions combine: 1.5 plus 0.5 per
    // level gives 2 at level 2.
    const float armor = baseArmor + static_cast<float>(level - 1) * armorPerLevel;
    return truncateToInt(armor);
}
