// The kinds of definition-database entry, named by an entry's "Type" key and by the index file.
// The name list is constant; g_databaseEntryTypeTable is the program-wide table that the database
// fills from it when it is made (main thread, read-only afterwards).
#pragma once

#include "core/EnumTable.h"

#include <cstdint>
#include <string_view>

enum class DatabaseEntryType : int32_t
{
    None,
    Item,
    MagicModifier,
    Actor,
    MonsterArchetype,
    MonsterType,
    MonsterEnhancement,
    Stat,
    StatusEffect,
    Skill,
    SkillTree,
    Class,
    Info,
    Projectile,
    BehaviorStack,
    BehaviorData,
    Object,
    Covenant,
    CovenantTrait,
    Money,
    Chest,
    Faction,
    QuestItem,
    Quest,
    Area,
    Trap,
    Attachment,
    NpcChat,
    Adventure,
    Unlock,
    Music,
    WorldModifier,
    SpecialRoom,
    Door,
    Personality,
    Activity,
    Crime,
    Background,
    Hull,
    PlanetType,
    Formation,
};

constexpr int kDatabaseEntryTypeCount = 41;

// The names in value order, spelled as the data spells them.
extern const char* const databaseEntryTypeNames[kDatabaseEntryTypeCount];

// The database's table ("DatabaseEntryType", default None) and the step that fills it.
extern EnumTable g_databaseEntryTypeTable;
void fillDatabaseEntryTypeTable(EnumTable& table);

// Lookup by name over the constant list, with the usual report for an unknown name (None then).
DatabaseEntryType databaseEntryTypeFromName(std::string_view text);
// "" for a value outside the list.
const char* databaseEntryTypeName(DatabaseEntryType type);
