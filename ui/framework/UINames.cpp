/*
 * Turns the lists of UINames.h into string arrays and answers two questions about menu text. Each
 * array expands the same list as its enum, so a value indexes its own spelling, and
 * statConversionTypeFromName searches one such array for the way back. textSourceTakesText sorts
 * text sources by number.
 */
#include "ui/framework/UINames.h"

#include "core/EnumTable.h"

#define TE_ENUM_NAME(name) #name,

const char* const uiConditionNames[UICondition::Count] = {TE_UI_CONDITIONS(TE_ENUM_NAME)};
const char* const uiTextSourceNames[UITextSource::Count] = {TE_UI_TEXT_SOURCES(TE_ENUM_NAME)};
const char* const uiEntityNames[UIEntity::Count] = {TE_UI_ENTITIES(TE_ENUM_NAME)};
const char* const uiColorSourceNames[UIColorSource::Count] = {TE_UI_COLOR_SOURCES(TE_ENUM_NAME)};
const char* const uiModeNames[UIMode::Count] = {TE_UI_MODES(TE_ENUM_NAME)};
const char* const statConversionTypeNames[StatConversionType::Count] = {TE_STAT_CONVERSION_TYPES(TE_ENUM_NAME)};
#undef TE_ENUM_NAME

static_assert(UICondition::Count == 232);
static_assert(UITextSource::Count == 190);
// A name inserted before AreaName breaks all three positions, one inserted between Text and
// PlayerStat only the third.
static_assert(UITextSource::AreaName == 25 && UITextSource::Text == 71 && UITextSource::PlayerStat == 147);

int32_t statConversionTypeFromName(const char* name)
{
    // The lookup gets an empty string in place of null.
    return findEnumValue(statConversionTypeNames, name ? name : "", StatConversionType::Count,
                         StatConversionType::None, "StatConversionType", false);
}

bool textSourceTakesText(int32_t id)
{
    using namespace UITextSource;
    switch (id)
    {
    case SpecifiedUserVar:
    case TextFileDirect:
    case Text:
    case VirtualKeyRealKeyName:
    case VirtualKeyJoystickButtonName:
    case HotKey:
    case NamedHotKey:
    case UserTotalStat:
    case UserTotalFunStat:
    case UserBestStat:
    case UserBestFunStat:
    case NumTrophies:
    case AdventureHighestStat:
    case AdventureLowestStat:
    case AdventureHighestFunStat:
    case AdventureLowestFunStat:
    case PlayerStat:
    case UserMonsterStatKills:
    case UserMonsterStatDeaths:
    case PlayerMonsterStatKills:
    case PlayerMonsterStatDeaths:
        return true;
    // Ids outside the list, negative ones included, also end here. A new source with a text
    // argument needs its own case above.
    default:
        return false;
    }
}
