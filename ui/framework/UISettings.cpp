/*
 * Fills a settings object from one database entry by walking a constant table that ties each key
 * to a member. The member's type selects the reader: a row holds a pointer to member in a variant,
 * and a visitor with one overload per kind fetches the value and stores it. Two wrapper types mark
 * members that need more than a plain read, a font path and a list of colour names. A new setting
 * therefore needs a member and a row, and a new kind of value also needs a variant alternative and
 * an overload.
 */
#include "ui/framework/UISettings.h"

#include "core/DatabaseEntry.h"
#include "core/FileSystem.h"
#include "core/Tokenizer.h"
#include "definitions/KeyTable.h"

#include <variant>

namespace
{
// A key whose text is a path of a font file.
struct FontPathField
{
    // Wrapped because a bare pointer to a string member would select the plain text overload,
    // which stores the name without directory or extension.
    std::string UISettings::*field;
};
// A repeated key of palette colour names.
struct ColorListField
{
    // The member holds palette indices while the entry holds names, so the reader translates them
    // one by one.
    std::vector<int32_t> UISettings::*field;
};

// Pairs a key with the member it fills. A pointer to member names a place in whichever object is
// being read, so one constant table serves any UISettings.
struct SettingsRow
{
    const char* key;
    // The alternative held here decides how the key is read. Each one needs an overload in
    // RowReader, otherwise the visit in read() does not compile.
    std::variant<float UISettings::*, int32_t UISettings::*, bool UISettings::*, std::string UISettings::*,
                 Vector2 UISettings::*, Color UISettings::*, std::vector<std::string> UISettings::*, FontPathField,
                 ColorListField>
        field;
};

// In reading order; the four relation colouring bounds sit between the minimap and the world map.
const SettingsRow settingsRows[] = {
    {"CenterTextPosition", &UISettings::centerTextPosition},
    {"RelationChangeTextPosition", &UISettings::relationChangeTextPosition},
    {"EventsTextPosition", &UISettings::eventsTextPosition},
    {"FullUseSlotsOffset", &UISettings::fullUseSlotsOffset},
    {"HelpTopicBasePosition", &UISettings::helpTopicBasePosition},
    {"HelpTopicButtonOffset", &UISettings::helpTopicButtonOffset},
    {"HelpTopicButtonSize", &UISettings::helpTopicButtonSize},
    {"MiniMapMaskCenter", &UISettings::miniMapMaskCenter},
    {"MiniMapMaskSize", &UISettings::miniMapMaskSize},
    {"MinRelationForColoringFriends", &UISettings::minRelationForColoringFriends},
    {"MaxRelationForColoringFriends", &UISettings::maxRelationForColoringFriends},
    {"MinRelationForColoringEnemies", &UISettings::minRelationForColoringEnemies},
    {"MaxRelationForColoringEnemies", &UISettings::maxRelationForColoringEnemies},
    {"WorldMapKeyPosition", &UISettings::worldMapKeyPosition},
    {"WorldMapKeyLineSpace", &UISettings::worldMapKeyLineSpace},
    {"WorldMapKeyMarkerSize", &UISettings::worldMapKeyMarkerSize},
    {"WorldMapKeyTextOffset", &UISettings::worldMapKeyTextOffset},
    {"WorldMapKeyFontName", FontPathField{&UISettings::worldMapKeyFontName}},
    {"ScrollbarUp", &UISettings::scrollbarUp},
    {"ScrollbarDown", &UISettings::scrollbarDown},
    {"ScrollbarLeft", &UISettings::scrollbarLeft},
    {"ScrollbarRight", &UISettings::scrollbarRight},
    {"ScrollbarBar", &UISettings::scrollbarBar},
    {"ScrollbarBackground", &UISettings::scrollbarBackground},
    {"ScrollbarBarHoriz", &UISettings::scrollbarBarHoriz},
    {"ScrollbarBackgroundHoriz", &UISettings::scrollbarBackgroundHoriz},
    {"DefaultHoverColor", &UISettings::defaultHoverColor},
    {"DefaultSelectedColor", &UISettings::defaultSelectedColor},
    {"MinBusyFrames", &UISettings::minBusyFrames},
    {"GameMenu", &UISettings::gameMenus},
    {"MouseFirstRepeatTime", &UISettings::mouseFirstRepeatTime},
    {"MouseOtherRepeatTime", &UISettings::mouseOtherRepeatTime},
    {"RelationsCenter", &UISettings::relationsCenter},
    {"RelationsRadius", &UISettings::relationsRadius},
    {"SideStackStart", &UISettings::sideStackStart},
    {"SideStackSpace", &UISettings::sideStackSpace},
    {"SpaceBetweenTextLines", &UISettings::spaceBetweenTextLines},
    {"RelationPicturePos", &UISettings::relationPicturePos},
    {"RelationPortraitPos", &UISettings::relationPortraitPos},
    {"RelationNamePos", &UISettings::relationNamePos},
    {"ShowItemRarityOutlines", &UISettings::showItemRarityOutlines},
    {"ShowItemSlotOutlines", &UISettings::showItemSlotOutlines},
    {"StartGameCommand", &UISettings::startGameCommands},
    {"EventTextOnTopOfUI", &UISettings::eventTextOnTopOfUI},
    {"LoadingScreenScale", &UISettings::loadingScreenScale},
    {"SelectedTargetTextureSize", &UISettings::selectedTargetTextureSize},
    {"HealthBarWidth", &UISettings::healthBarWidth},
    {"HealthBarHeight", &UISettings::healthBarHeight},
    {"HealthBarSpacing", &UISettings::healthBarSpacing},
    {"TreatyLineWidth", &UISettings::treatyLineWidth},
    {"RelationLineWidth", &UISettings::relationLineWidth},
    {"TradeRouteLineWidth", &UISettings::tradeRouteLineWidth},
    {"PowerCompareLineWidth", &UISettings::powerCompareLineWidth},
    {"RelationLineSpacing", &UISettings::relationLineSpacing},
    {"ShowRankWidget", &UISettings::showRankWidget},
    {"WayPointColor", ColorListField{&UISettings::wayPointColors}},
};

// Reads one row's value into the settings with the reader of its kind.
struct RowReader
{
    // Both references are borrowed for a single visit; read() builds a new reader for each row.
    const DatabaseEntry& entry;
    UISettings& settings;
    const char* key;

    void operator()(float UISettings::*field) const { KeyTable::readFloat(entry, key, settings.*field); }
    void operator()(int32_t UISettings::*field) const { KeyTable::readInt(entry, key, settings.*field); }
    void operator()(bool UISettings::*field) const { KeyTable::readFlag(entry, key, settings.*field); }
    void operator()(std::string UISettings::*field) const { KeyTable::readText(entry, key, settings.*field); }
    void operator()(Color UISettings::*field) const { KeyTable::readColor(entry, key, settings.*field); }
    void operator()(std::vector<std::string> UISettings::*field) const
    {
        KeyTable::readTextList(entry, key, settings.*field);
    }
    void operator()(Vector2 UISettings::*field) const
    {
        // Kept in a named local so that the text outlives the tokenizer working on it. The member
        // is then assigned whatever the tokenizer returns.
        const std::string text = entry.getString(key);
        Tokenizer tokenizer(text);
        settings.*field = tokenizer.readVector2();
    }
    void operator()(FontPathField font) const
    {
        std::string name;
        KeyTable::readText(entry, key, name);
        // An empty name stays empty instead of becoming a path made of directory and extension
        // alone. A name such as Title becomes Fonts/Title.fnt.
        settings.*font.field = name.empty() ? name : ensureExtension(FileSystem::prependDirectory("Fonts", name), "fnt");
    }
    void operator()(ColorListField colors) const
    {
        std::vector<std::string> names;
        KeyTable::readTextList(entry, key, names);
        std::vector<int32_t>& out = settings.*colors.field;
        // Emptied first, so the list holds this entry's colours and nothing from before.
        out.clear();
        // The order of the names is kept and repeats are not removed, because a colour's position
        // in the list is the index UISystem::getWayPointColor looks up.
        for (const std::string& name : names)
            out.push_back(colorTypeFromName(name));
    }
};
}

// Starts from a default object, so a second read keeps nothing of the first, and a member without
// a row in the table ends up at its default.
void UISettings::read(const DatabaseEntry* entry)
{
    *this = UISettings();
    // Tested after the reset and before the loop: a null entry yields plain defaults, and the loop
    // below may dereference the pointer.
    if (!entry)
        return;
    for (const SettingsRow& row : settingsRows)
        std::visit(RowReader{*entry, *this, row.key}, row.field);
}
