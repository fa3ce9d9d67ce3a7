/*
 * Converts entry types to names and back through one constant array indexed by the enum's value.
 * The table fill and both conversions read that array, so its order must match the enum's.
 */
#include "core/DatabaseEntryType.h"

const char* const databaseEntryTypeNames[kDatabaseEntryTypeCount] = {
    "None",          "Item",          "MagicModifier", "Actor",        "MonsterArchetype", "MonsterType",
    "MonsterEnhancement", "Stat",     "StatusEffect",  "Skill",        "SkillTree",        "Class",
    "Info",          "Projectile",    "BehaviorStack", "BehaviorData", "Object",           "Covenant",
    "CovenantTrait", "Money",         "Chest",         "Faction",      "QuestItem",        "Quest",
    "Area",          "Trap",          "Attachment",    "NpcChat",      "Adventure",        "Unlock",
    "Music",         "WorldModifier", "SpecialRoom",   "Door",         "Personality",      "Activity",
    "Crime",         "Background",    "Hull",          "PlanetType",   "Formation",
};

// Fails to compile when a type is inserted before Formation but the count stays the same. Too few
// names still compile and leave null pointers at the array's end.
static_assert(static_cast<int>(DatabaseEntryType::Formation) + 1 == kDatabaseEntryTypeCount);

EnumTable g_databaseEntryTypeTable;

void fillDatabaseEntryTypeTable(EnumTable& table)
{
    table.init("DatabaseEntryType", kDatabaseEntryTypeCount);
    for (int i = 0; i < kDatabaseEntryTypeCount; ++i)
        table.setValueName(i, databaseEntryTypeNames[i]);
    table.setDefaultValue(static_cast<int32_t>(DatabaseEntryType::None));
}

DatabaseEntryType databaseEntryTypeFromName(std::string_view text)
{
    return static_cast<DatabaseEntryType>(findEnumValue(databaseEntryTypeNames, text, kDatabaseEntryTypeCount,
                                                        0, "DatabaseEntryType", false));
}

const char* databaseEntryTypeName(DatabaseEntryType type)
{
    const int value = static_cast<int>(type);
    // A cast can give the enum a value with no name, such as -1 or 41, which would index outside
    // the array.
    return value >= 0 && value < kDatabaseEntryTypeCount ? databaseEntryTypeNames[value] : "";
}
