/*
 * Holds the text names of the game's enumerations and converts between names, numeric values and a
 * few related enumerations. The name tables are expanded from list macros, and a name's position
 * in its table is its numeric value. The FromName functions pass their table and a fallback value
 * through lookUp to findEnumValue, while enumValueTextOf goes the other way, from value to text.
 * The last functions map equipment places to item slot types and convert between resistance stats
 * and damage types by arithmetic, so they depend on the numeric layout that the static_asserts
 * partly pin down.
 */
#include "definitions/Enumerations.h"

#include "core/EnumTable.h"
#include "core/Log.h"

// Turns one list item into a quoted string with a trailing comma, so a whole list expands into an
// initializer. It stays defined until worldDifficultyLevelName, which expands a list once more.
#define TE_ENUM_NAME(name) #name,

// The explicit size makes a list with too many names fail to compile, but one with too few
// compiles and leaves null pointers at the end.
const char* const characterStatNames[CharacterStat::Count] = {TE_CHARACTER_STATS(TE_ENUM_NAME)};
// The nine empty strings fill the places after the named groups. Without them those places would
// hold null pointers, and building a std::string from null, as enumValueTextOf does, is undefined
// behavior.
const char* const inventoryGroupIndexNames[InventoryGroupIndex::Count] = {TE_INVENTORY_GROUP_INDEXES(TE_ENUM_NAME)
    "", "", "", "", "", "", "", "", ""};
const char* const equipedLocationNames[EquipedLocation::Count] = {TE_EQUIPED_LOCATIONS(TE_ENUM_NAME)};
const char* const itemTypeNames[ItemType::Count] = {TE_ITEM_TYPES(TE_ENUM_NAME)};
const char* const itemSlotTypeNames[ItemSlotType::Count] = {TE_ITEM_SLOT_TYPES(TE_ENUM_NAME)};
const char* const statusEffectTypeNames[StatusEffectType::Count] = {TE_STATUS_EFFECT_TYPES(TE_ENUM_NAME)};
const char* const animationPriorityNames[AnimationPriority::Count] = {TE_ANIMATION_PRIORITIES(TE_ENUM_NAME)};
const char* const statusTypeNames[StatusType::Count] = {TE_STATUS_TYPES(TE_ENUM_NAME)};
const char* const simpleEventNames[SimpleEvent::Count] = {TE_SIMPLE_EVENTS(TE_ENUM_NAME)};
const char* const itemRarityNames[ItemRarity::Count] = {TE_ITEM_RARITIES(TE_ENUM_NAME)};
const char* const monsterRarityNames[MonsterRarity::Count] = {TE_MONSTER_RARITIES(TE_ENUM_NAME)};
const char* const timedActionNames[TimedAction::Count] = {TE_TIMED_ACTIONS(TE_ENUM_NAME)};
const char* const itemRequirementNames[ItemRequirement::Count] = {TE_ITEM_REQUIREMENTS(TE_ENUM_NAME)};
const char* const magicRequirementNames[MagicRequirement::Count] = {TE_MAGIC_REQUIREMENTS(TE_ENUM_NAME)};
const char* const damageTypeNames[DamageType::Count] = {TE_DAMAGE_TYPES(TE_ENUM_NAME)};
const char* const actorBehaviorNames[ActorBehavior::Count] = {TE_ACTOR_BEHAVIORS(TE_ENUM_NAME)};
const char* const speakerTypeNames[SpeakerType::Count] = {TE_SPEAKER_TYPES(TE_ENUM_NAME)};
const char* const skillTypeNames[SkillType::Count] = {TE_SKILL_TYPES(TE_ENUM_NAME)};
const char* const characterFunStatNames[CharacterFunStat::Count] = {TE_CHARACTER_FUN_STATS(TE_ENUM_NAME)};
const char* const covenantStatNames[CovenantStat::Count] = {TE_COVENANT_STATS(TE_ENUM_NAME)};
const char* const covenantFunStatNames[CovenantFunStat::Count] = {TE_COVENANT_FUN_STATS(TE_ENUM_NAME)};
const char* const statTypeNames[StatType::Count] = {TE_STAT_TYPES(TE_ENUM_NAME)};
const char* const statOtherIndexNames[StatOtherIndex::Count] = {TE_STAT_OTHER_INDEXES(TE_ENUM_NAME)};
// Written as literals because a C++ identifier cannot start with a digit. The order sets the
// values: "2d" is 0 and "3d" is 1.
const char* const modelTypeNames[ModelType::Count] = {"2d", "3d"};
const char* const entityStateNames[EntityState::Count] = {TE_ENTITY_STATES(TE_ENUM_NAME)};
const char* const dynamicCharacterStatNames[DynamicCharacterStat::Count] = {TE_DYNAMIC_CHARACTER_STATS(TE_ENUM_NAME)};
const char* const avoidanceKindNames[AvoidanceKind::Count] = {TE_AVOIDANCE_KINDS(TE_ENUM_NAME)};
const char* const covenantDifficultyLevelNames[CovenantDifficultyLevel::Count] = {
    TE_COVENANT_DIFFICULTY_LEVELS(TE_ENUM_NAME)};
const char* const worldDifficultyLevelNames[WorldDifficultyLevel::Count] = {TE_WORLD_DIFFICULTY_LEVELS(TE_ENUM_NAME)};

// The sizes the rest of the game relies on.
static_assert(CharacterStat::Count == 160 && CharacterStat::Skill60 == 71 && CharacterStat::ResistancePhysical == 99);
// Defense at 72 directly follows Skill60 at 71, so a stat inserted ahead of them stops the build
// here instead of silently shifting the numbers.
static_assert(CharacterStat::Defense == 72 && CharacterStat::ItemDps == 157 && CharacterStat::None == 159);
// slotTypeOfEquipedLocation has the band edges 10, 20 and 30 written into it, so a change to the
// 35 places means revisiting that function too.
static_assert(InventoryGroupIndex::Crafting == 27 && EquipedLocation::Count == 35 && ItemType::Count == 30);
static_assert(ItemSlotType::Count == 26 && StatusEffectType::Count == 9 && AnimationPriority::Count == 16);
static_assert(SimpleEvent::Count == 10 && ItemRarity::Count == 9 && MonsterRarity::Count == 8);
static_assert(TimedAction::Count == 19 && ItemRequirement::Count == 19 && MagicRequirement::Count == 17);
// With six damage types and ResistancePhysical at 99, resistanceStatOfDamageType yields stats 99
// to 104.
static_assert(DamageType::Count == 6 && ActorBehavior::Count == 29 && SpeakerType::Count == 9);
static_assert(SkillType::Count == 9 && CharacterFunStat::Count == 44 && CovenantStat::Count == 16);
static_assert(CovenantFunStat::Count == 4 && StatType::Count == 12 && StatOtherIndex::Count == 18);
static_assert(EntityState::Count == 27 && DynamicCharacterStat::Count == 35 && AvoidanceKind::Count == 6);
static_assert(CovenantDifficultyLevel::Count == 4 && WorldDifficultyLevel::Count == 8);

namespace
{
// One row per lookup: its list, size, default and the name its failure message uses.
template <int Count>
int32_t lookUp(const char* const (&names)[Count], std::string_view text, int32_t defaultValue,
               const char* enumerationName)
{
    // Count is deduced from the array reference, so the size handed on is the table's own; a plain
    // pointer parameter would lose it.
    return findEnumValue(names, text, Count, defaultValue, enumerationName, false);
}
}

int32_t characterStatFromName(std::string_view text)
{
    return lookUp(characterStatNames, text, CharacterStat::None, "CharacterStat");
}
int32_t inventoryGroupIndexFromName(std::string_view text)
{
    return lookUp(inventoryGroupIndexNames, text, InventoryGroupIndex::Main, "InventoryGroupIndex");
}
// The fallback, Hold, is a place that slotTypeOfEquipedLocation maps to ItemSlotType::None.
int32_t equipedLocationFromName(std::string_view text)
{
    return lookUp(equipedLocationNames, text, EquipedLocation::Hold, "EquipedLocation");
}
int32_t itemTypeFromName(std::string_view text)
{
    return lookUp(itemTypeNames, text, ItemType::Other, "ItemType");
}
int32_t itemSlotTypeFromName(std::string_view text)
{
    return lookUp(itemSlotTypeNames, text, ItemSlotType::None, "ItemSlotType");
}
int32_t statusEffectTypeFromName(std::string_view text)
{
    return lookUp(statusEffectTypeNames, text, StatusEffectType::Normal, "StatusEffectType");
}
int32_t statusTypeFromName(std::string_view text)
{
    return lookUp(statusTypeNames, text, StatusType::Normal, "StatusType");
}
int32_t simpleEventFromName(std::string_view text)
{
    return lookUp(simpleEventNames, text, SimpleEvent::None, "SimpleEvent");
}
int32_t itemRarityFromName(std::string_view text)
{
    return lookUp(itemRarityNames, text, ItemRarity::Normal, "ItemRarity");
}
int32_t monsterRarityFromName(std::string_view text)
{
    return lookUp(monsterRarityNames, text, MonsterRarity::Normal, "MonsterRarity");
}
int32_t timedActionFromName(std::string_view text)
{
    return lookUp(timedActionNames, text, TimedAction::None, "TimedAction");
}
int32_t itemRequirementFromName(std::string_view text)
{
    return lookUp(itemRequirementNames, text, ItemRequirement::None, "ItemRequirement");
}
int32_t magicRequirementFromName(std::string_view text)
{
    return lookUp(magicRequirementNames, text, MagicRequirement::None, "MagicRequirement");
}
// The fallback is a real damage type, so a caller cannot tell from the result alone whether the
// text was "Physical" or matched nothing. The same holds for the other lookups whose fallback is
// an ordinary value instead of None.
int32_t damageTypeFromName(std::string_view text)
{
    return lookUp(damageTypeNames, text, DamageType::Physical, "DamageType");
}
int32_t actorBehaviorFromName(std::string_view text)
{
    return lookUp(actorBehaviorNames, text, ActorBehavior::Sleep, "ActorBehavior");
}
int32_t skillTypeFromName(std::string_view text)
{
    return lookUp(skillTypeNames, text, SkillType::DirectDamage, "SkillType");
}
int32_t characterFunStatFromName(std::string_view text)
{
    return lookUp(characterFunStatNames, text, CharacterFunStat::Kills, "CharacterFunStat");
}
int32_t covenantStatFromName(std::string_view text)
{
    return lookUp(covenantStatNames, text, CovenantStat::GuardCosts, "CovenantStat");
}
int32_t covenantFunStatFromName(std::string_view text)
{
    return lookUp(covenantFunStatNames, text, CovenantFunStat::WorldsConquered, "CovenantFunStat");
}
int32_t statTypeFromName(std::string_view text)
{
    return lookUp(statTypeNames, text, StatType::Normal, "StatType");
}
int32_t statOtherIndexFromName(std::string_view text)
{
    return lookUp(statOtherIndexNames, text, StatOtherIndex::Health, "StatOtherIndex");
}
int32_t modelTypeFromName(std::string_view text)
{
    return lookUp(modelTypeNames, text, ModelType::Model3d, "ModelType");
}
int32_t entityStateFromName(std::string_view text)
{
    return lookUp(entityStateNames, text, EntityState::Parry, "EntityState");
}
int32_t dynamicCharacterStatFromName(std::string_view text)
{
    return lookUp(dynamicCharacterStatNames, text, DynamicCharacterStat::CriticalHit, "DynamicCharacterStat");
}
int32_t covenantDifficultyLevelFromName(std::string_view text)
{
    return lookUp(covenantDifficultyLevelNames, text, CovenantDifficultyLevel::Easy, "CovenantDifficultyLevel");
}
int32_t worldDifficultyLevelFromName(std::string_view text)
{
    return lookUp(worldDifficultyLevelNames, text, WorldDifficultyLevel::Normal, "WorldDifficultyLevel");
}

// Takes a bare pointer, so the caller must pass a count no larger than the table. For a name
// "Normal" the result is "Normal", or "$$Normal$$" as a token; an index out of range gives an
// empty string without the marks, even when a token is asked for.
std::string enumValueTextOf(int index, const char* const* names, int count, bool asToken)
{
    if (index < 0 || index >= count)
        return std::string();
    // The copy into a std::string is what lets + join the marks to the name; two C strings cannot
    // be added.
    const std::string name = names[index];
    return asToken ? "$$" + name + "$$" : name;
}

// Returns a reference, so the strings must outlive the call; the static array, built on the first
// call, provides that.
const std::string& worldDifficultyLevelName(int index)
{
    // The extra element after the eight levels is an empty string, kept so that an index out of
    // range also has something lasting to refer to.
    static const std::string names[WorldDifficultyLevel::Count + 1] = {
        TE_WORLD_DIFFICULTY_LEVELS(TE_ENUM_NAME) ""};
#undef TE_ENUM_NAME
    if (index < 0 || index >= WorldDifficultyLevel::Count)
        return names[WorldDifficultyLevel::Count];
    return names[index];
}

int32_t slotTypeOfEquipedLocation(int32_t location)
{
    // Places come in bands of ten by size, then four single places; the last place takes no item kind.
    if (location < 0 || location >= EquipedLocation::Hold)
        return ItemSlotType::None;
    // The order of the tests matters: each one relies on the earlier ones having returned, and
    // negative values must already be gone or they would count as Heavy. Place 12, for example,
    // fails this test and passes the next, giving Medium.
    if (location < 10)
        return ItemSlotType::Heavy;
    if (location < 20)
        return ItemSlotType::Medium;
    if (location < 30)
        return ItemSlotType::Light;
    // Covers places 30 to 33, so place 31 reads element 1, Medium. The Hold test at the top keeps
    // the index inside these four elements; adding a place before Hold needs another element here.
    static const int32_t singlePlaces[] = {ItemSlotType::Heavy, ItemSlotType::Medium, ItemSlotType::Light,
                                           ItemSlotType::Light};
    return singlePlaces[location - 30];
}

int32_t damageTypeOfResistanceStat(int32_t stat)
{
    // The subtraction works only while the resistance stats are contiguous and in the same order
    // as DamageType: stat 99 gives 0 and stat 101 gives 2.
    if (stat >= CharacterStat::ResistancePhysical && stat <= CharacterStat::ResistanceMagic)
        return stat - CharacterStat::ResistancePhysical;
    // A stat outside the range is logged and then treated as Physical, the same result that stat
    // 99 gives.
    logPrint(LogError, "Can't convert Stat %d to a DamageType\n", stat);
    return DamageType::Physical;
}

int32_t resistanceStatOfDamageType(int32_t type)
{
    // The inverse of damageTypeOfResistanceStat, relying on the same shared order: type 2 gives
    // stat 101. Types such as -1 or 6 are logged and fall back to the physical resistance.
    if (type >= 0 && type < DamageType::Count)
        return CharacterStat::ResistancePhysical + type;
    logPrint(LogError, "Can't convert DamageType %d to a stat\n", type);
    return CharacterStat::ResistancePhysical;
}
