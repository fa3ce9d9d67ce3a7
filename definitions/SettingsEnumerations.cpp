/*
 * Builds the lookup tables for the rule enumerations and answers name and value queries from them.
 * The list macros are expanded into string arrays, a constant row ties each array to its table,
 * and one guarded pass copies the names across. The lookup functions then only forward to their
 * table, so the fill has to run before they can find anything. Item attributes are the exception:
 * they have no table and are searched in their constant array directly.
 */
#include "definitions/SettingsEnumerations.h"

#include <iterator>

// Turns a list entry into its quoted text and a comma. The enumerators come from the same lists,
// so a name's array index equals its enumerator value.
#define TE_ENUM_NAME(name) #name,

// The tables start without content; the rows further down hold their addresses, so filling through
// a row changes these very objects.
EnumTable itemTimerTable;
EnumTable questTypeTable;
EnumTable covenantTreatyTable;
EnumTable tradeRouteTable;
EnumTable covenantResponseTable;
EnumTable attackSoundTypeTable;
EnumTable covenantMultiplierTable;
EnumTable fontTypeTable;
EnumTable inWayAlphaTypeTable;
EnumTable objectTypeTable;
EnumTable npcTypeTable;
EnumTable directionTable;
EnumTable solidTypeTable;
EnumTable covenantPowerTable;
EnumTable rumorPlanningTable;
EnumTable rumorFailureTypeTable;
EnumTable compareFunctionTable;
EnumTable moraleSourceTypeTable;
EnumTable lightTypeTable;
EnumTable gateTypeTable;
EnumTable worldShapeTable;
EnumTable leadershipInvolvementTable;

// A const array at namespace scope is private to its source file by default; the extern
// declarations in the header give these four external linkage. Being constant data, they can be
// read before the tables are filled.
const char* const itemAttributeNames[ItemAttribute::Count] = {TE_ITEM_ATTRIBUTES(TE_ENUM_NAME)};
const char* const tradeRouteNames[TradeRoute::Count] = {TE_TRADE_ROUTES(TE_ENUM_NAME)};
const char* const attackSoundTypeNames[AttackSoundType::Count] = {TE_ATTACK_SOUND_TYPES(TE_ENUM_NAME)};
const char* const fontTypeNames[FontType::Count] = {TE_FONT_TYPES(TE_ENUM_NAME)};

// Stops the build when an entry is added to or removed from these lists without a matching change
// here. Plague is pinned as well, so an insertion ahead of it is noticed even if another entry is
// dropped to keep the count. Other reorderings pass unnoticed.
static_assert(ItemAttribute::Count == 80 && QuestType::Count == 84 && QuestType::Plague == 38);
static_assert(CovenantMultiplier::Count == 32 && CovenantResponse::Count == 21 && NpcType::Count == 15);

namespace
{
// These arrays take their length from their initialisers, and the rows read that length back as
// the table size.
const char* const itemTimerNames[] = {TE_ITEM_TIMERS(TE_ENUM_NAME)};
const char* const questTypeNames[] = {TE_QUEST_TYPES(TE_ENUM_NAME)};
const char* const covenantTreatyNames[] = {TE_COVENANT_TREATIES(TE_ENUM_NAME)};
const char* const covenantResponseNames[] = {TE_COVENANT_RESPONSES(TE_ENUM_NAME)};
const char* const covenantMultiplierNames[] = {TE_COVENANT_MULTIPLIERS(TE_ENUM_NAME)};
const char* const inWayAlphaTypeNames[] = {TE_IN_WAY_ALPHA_TYPES(TE_ENUM_NAME)};
const char* const objectTypeNames[] = {TE_OBJECT_TYPES(TE_ENUM_NAME)};
const char* const npcTypeNames[] = {TE_NPC_TYPES(TE_ENUM_NAME)};
const char* const directionNames[] = {TE_DIRECTIONS(TE_ENUM_NAME)};
const char* const solidTypeNames[] = {TE_SOLID_TYPES(TE_ENUM_NAME)};
const char* const covenantPowerNames[] = {TE_COVENANT_POWERS(TE_ENUM_NAME)};
const char* const rumorPlanningNames[] = {TE_RUMOR_PLANNINGS(TE_ENUM_NAME)};
const char* const rumorFailureTypeNames[] = {TE_RUMOR_FAILURE_TYPES(TE_ENUM_NAME)};
// Written by hand because operators cannot be enumerator names. The order must follow
// CompareFunction: index 0 is Greater, index 4 is LessOrEqual, and a new operator needs an entry
// in both places.
const char* const compareFunctionNames[] = {">", ">=", "=", "<", "<="};
const char* const moraleSourceTypeNames[] = {TE_MORALE_SOURCE_TYPES(TE_ENUM_NAME)};
const char* const lightTypeNames[] = {TE_LIGHT_TYPES(TE_ENUM_NAME)};
const char* const gateTypeNames[] = {TE_GATE_TYPES(TE_ENUM_NAME)};
const char* const worldShapeNames[] = {TE_WORLD_SHAPES(TE_ENUM_NAME)};
const char* const leadershipInvolvementNames[] = {TE_LEADERSHIP_INVOLVEMENTS(TE_ENUM_NAME)};
#undef TE_ENUM_NAME

// One table to fill and the names to fill it with. The pointers own nothing; they refer to objects
// and arrays that last for the whole program.
struct SettingsEnumeration
{
    // Points to a non-const table, so a constant row can still be used to fill it.
    EnumTable* table;
    const char* name;
    const char* const* names;
    int count;
};

// std::size accepts an array but not a plain pointer, so a names argument that has lost its length
// fails to compile instead of giving a wrong count.
#define TE_SETTINGS_ROW(table, name, names) {&table, name, names, static_cast<int>(std::size(names))}

// In the order the settings object fills them.
const SettingsEnumeration settingsEnumerations[] = {
    TE_SETTINGS_ROW(itemTimerTable, "ItemTimer", itemTimerNames),
    TE_SETTINGS_ROW(questTypeTable, "QuestType", questTypeNames),
    TE_SETTINGS_ROW(covenantTreatyTable, "CovenantTreaty", covenantTreatyNames),
    TE_SETTINGS_ROW(tradeRouteTable, "TradeRoute", tradeRouteNames),
    TE_SETTINGS_ROW(covenantResponseTable, "CovenantResponse", covenantResponseNames),
    TE_SETTINGS_ROW(attackSoundTypeTable, "AttackSoundType", attackSoundTypeNames),
    TE_SETTINGS_ROW(covenantMultiplierTable, "CovenantMultiplier", covenantMultiplierNames),
    TE_SETTINGS_ROW(fontTypeTable, "FontType", fontTypeNames),
    TE_SETTINGS_ROW(inWayAlphaTypeTable, "InWayAlphaType", inWayAlphaTypeNames),
    TE_SETTINGS_ROW(objectTypeTable, "ObjectType", objectTypeNames),
    TE_SETTINGS_ROW(npcTypeTable, "NpcType", npcTypeNames),
    TE_SETTINGS_ROW(directionTable, "Direction", directionNames),
    TE_SETTINGS_ROW(solidTypeTable, "SolidType", solidTypeNames),
    TE_SETTINGS_ROW(covenantPowerTable, "CovenantPower", covenantPowerNames),
    TE_SETTINGS_ROW(rumorPlanningTable, "RumorPlanning", rumorPlanningNames),
    TE_SETTINGS_ROW(rumorFailureTypeTable, "RumorFailureType", rumorFailureTypeNames),
    TE_SETTINGS_ROW(compareFunctionTable, "CompareFunction", compareFunctionNames),
    TE_SETTINGS_ROW(moraleSourceTypeTable, "MoraleSourceType", moraleSourceTypeNames),
    TE_SETTINGS_ROW(lightTypeTable, "LightType", lightTypeNames),
    TE_SETTINGS_ROW(gateTypeTable, "GateType", gateTypeNames),
    TE_SETTINGS_ROW(worldShapeTable, "WorldShape", worldShapeNames),
    TE_SETTINGS_ROW(leadershipInvolvementTable, "LeadershipInvolvement", leadershipInvolvementNames),
};
#undef TE_SETTINGS_ROW
}

// The content never changes, so only the first call fills: a settings object made later (the
// stand-in that answers while none is loaded) must not rewrite tables the loader thread reads.
void fillSettingsEnumerations()
{
    // A function-local static is initialised once even when threads arrive together: the others
    // wait until the lambda returns, so no caller gets past this line with half-filled tables.
    static const bool filled = [] {
        for (const SettingsEnumeration& row : settingsEnumerations)
        {
            // The table gets its name and size first, since the loop below stores names by index
            // up to that size.
            row.table->init(row.name, row.count);
            for (int i = 0; i < row.count; ++i)
                row.table->setValueName(i, row.names[i]);
        }
        // The value itself is unused; returning it marks the static as initialised, which makes
        // later calls skip the loop.
        return true;
    }();
    (void)filled;
}

// Like the lookups after it, this relies on the filled table; before fillSettingsEnumerations
// there are no names to match.
int32_t itemTimerFromName(std::string_view text)
{
    return itemTimerTable.findValue(text);
}
int32_t directionFromName(std::string_view text)
{
    return directionTable.findValue(text);
}
int32_t questTypeFromName(std::string_view text)
{
    return questTypeTable.findValue(text);
}
int32_t covenantTreatyFromName(std::string_view text)
{
    return covenantTreatyTable.findValue(text);
}
int32_t npcTypeFromName(std::string_view text)
{
    return npcTypeTable.findValue(text);
}
int32_t leadershipInvolvementFromName(std::string_view text)
{
    return leadershipInvolvementTable.findValue(text);
}
int32_t solidTypeFromName(std::string_view text)
{
    // Has to come before findValue, which would report the empty text as unknown. The default is
    // 0, the value of Normal.
    if (text.empty())
        return solidTypeTable.defaultValue();
    return solidTypeTable.findValue(text);
}
// Reads the table that questTypeFromName searches, so index is a QuestType value: 38 gives
// "Plague".
std::string questTypeName(int index)
{
    return questTypeTable.valueName(index);
}
std::string npcTypeName(int index)
{
    return npcTypeTable.valueName(index);
}
std::string covenantTreatyName(int index)
{
    return covenantTreatyTable.valueName(index);
}
// Reads the filled table, while tradeRouteNames offers the same texts without needing the fill.
std::string tradeRouteName(int index)
{
    return tradeRouteTable.valueName(index);
}
std::string attackSoundTypeName(int index)
{
    return attackSoundTypeTable.valueName(index);
}
std::string fontTypeName(int index)
{
    return fontTypeTable.valueName(index);
}
std::string covenantPowerName(int index)
{
    return covenantPowerTable.valueName(index);
}
std::string rumorPlanningName(int index)
{
    return rumorPlanningTable.valueName(index);
}
std::string rumorFailureTypeName(int index)
{
    return rumorFailureTypeTable.valueName(index);
}

// Searches the constant array, so it works before fillSettingsEnumerations has run. The default
// handed over, 0, is the value of BagSlot.
int32_t itemAttributeFromName(std::string_view text)
{
    return findEnumValue(itemAttributeNames, text, ItemAttribute::Count, 0, "ItemAttribute", false);
}
