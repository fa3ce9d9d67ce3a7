// Start-up of the UI, its settings, the ui_ variables with their accessors, and the UI commands.
#include "ui/framework/UISystem.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/sound/SoundSystem.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UIWidget.h"
#include "ui/widgets/UIHelp.h"
#include "ui/widgets/UIItemSlot.h"
#include "ui/widgets/UIUseSlot.h"
#include "world/WorldServices.h"

#include <cmath>

namespace
{
// Ties a UIVar to the variable's console name and its first value. registerVariables stores the
// reference by the row's enum value, so the place of a row decides only when its variable is
// created, not which slot it fills.
struct VariableRow
{
    UIVar which;
    const char* name;
    // Written as text because findOrCreate takes text; the accessors convert it to a bool, int or
    // float when they read the variable.
    const char* defaultValue;
};

const VariableRow variableRows[] = {
    {UIVar::InGameHealthBars, "ui_inGameHealthBars", "1"},
    {UIVar::PlayerHealthBar, "ui_playerHealthBar", "0"},
    {UIVar::ShowPlayerNames, "ui_showPlayerNames", "1"},
    {UIVar::HardwareCursor, "ui_hardwareCursor", "1"},
    {UIVar::DrawUI, "drawUI", "1"},
    {UIVar::ShowSimpleTips, "ui_showSimpleTips", "1"},
    {UIVar::ConstrainMouse, "ui_constrainMouse", "0"},
    {UIVar::ShowDamageNumbers, "ui_showDamageNumbers", "1"},
    {UIVar::ShowRelationNumbers, "ui_showRelationNumbers", "1"},
    {UIVar::ShowXpNumbers, "ui_showXpNumbers", "1"},
    {UIVar::HideNumbersDuringRaids, "ui_hideNumbersDuringRaids", "0"},
    {UIVar::ShowUseHints, "ui_showUseHints", "1"},
    {UIVar::MaxTextEventsShown, "ui_maxTextEventsShown", "10"},
    {UIVar::AutoAttack, "ui_autoAttack", "1"},
    {UIVar::DisablePartyMemberDialog, "ui_disablePartyMemberDialog", "0"},
    {UIVar::CanClickOnPets, "ui_canClickOnPets", "1"},
    {UIVar::UseShowItemsToggle, "ui_useShowItemsToggle", "0"},
    {UIVar::UseStayStillToggle, "ui_useStayStillToggle", "0"},
    {UIVar::MouseWheelAction, "ui_mouseWheelAction", "0"},
    {UIVar::PickupItemsOnlyByText, "ui_pickupItemsOnlyByText", "0"},
    {UIVar::CenterWidescreenUI, "ui_centerWidescreenUI", "0"},
    {UIVar::HideCrappyItems, "ui_hideCrappyItems", "0"},
    {UIVar::AutoFillUseSlots, "ui_autoFillUseSlots", "1"},
    {UIVar::UsingThrusterToggle, "ui_usingThrusterToggle", "0"},
    {UIVar::ThrusterDisengage, "ui_thrusterDisengage", "0"},
    {UIVar::ThrusterCursor, "ui_thrusterCursor", "0"},
    {UIVar::AllowBasicMouseMove, "ui_allowBasicMouseMove", "1"},
    {UIVar::ToolTipDelay, "ui_toolTipDelay", "0.0"},
    {UIVar::PlayIntroMovie, "ui_playIntroMovie", "1"},
    {UIVar::LongRangeTargetLock, "ui_longRangeTargetLock", "0"},
    {UIVar::CompareItemPriceForBetterThan, "ui_compareItemPriceForBetterThan", "0"},
    {UIVar::DeclineFailedQuests, "ui_declineFailedQuests", "0"},
    {UIVar::EnableConsole, "ui_enableConsole", "0"},
    {UIVar::EventTextAlpha, "ui_eventTextAlpha", "1.0"},
};
// A UIVar added without a row, or a row without a UIVar, stops the build here. Only the counts are
// compared: two rows with the same enum value would pass and leave another slot of vars unbound,
// so each value must be named once.
static_assert(std::size(variableRows) == static_cast<size_t>(UIVar::Count));

// ---- Argument helpers: a command never reads an argument its line does not hold ----
const std::string& argument(const CommandArguments& arguments, size_t index)
{
    // Static because the function returns a reference: an absent argument has to refer to a string
    // that outlives the call. For an argument that is present the reference lasts only as long as
    // the argument list.
    static const std::string none;
    return index < arguments.size() ? arguments[index] : none;
}

// Dereferences without a test. The handlers may rely on it because the wrapper made in
// registerUICommands checks g_uiSystem before it calls them; code that calls a handler directly
// has to make that check itself.
UISystem& ui()
{
    return *g_uiSystem;
}

// Reads the first argument as a "Menu::Widget" path. The result is null when nothing matches, so
// each caller tests it before use.
UIWidget* widgetAt(const CommandArguments& arguments)
{
    return ui().findWidgetByPath(argument(arguments, 0));
}

// The level the "ParsedCharacterLevel" methods start from: the local player's, or outside a game
// and in the character selection the user variable of that name; the Modified method adds the
// settings' shift.
int32_t parsedCharacterLevel(bool modified)
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    const bool selecting = g_gameClient && g_gameClient->characterSelection;
    int32_t level = 0;
    // The character selection takes precedence over a player object: while it is open the user
    // variable is read even if a local player exists. With neither a usable player nor the
    // variable system the level stays 0.
    if (player && !selecting)
        level = player->getStat(CharacterStat::Level);
    else if (g_userVarSystem)
        level = g_userVarSystem->getInt("ParsedCharacterLevel");
    // The shift is added whichever source gave the level, and also to the 0 left when there was
    // none. Nothing is clamped here, so a negative shift can give a negative result; the two
    // commands that use it clamp for themselves.
    if (modified && g_gameSettings)
        level += g_gameSettings->parsedCharacterLevelShift;
    return level;
}

// Writes modified on every call, false included, so a caller can't carry an old value over.
// "ParsedCharacterLevelNewMin" is not accepted here; calculateUserVar, which also takes that
// method, tests for it separately.
bool isLevelMethod(const std::string& method, bool& modified)
{
    modified = equalsNoCase(method, "ParsedCharacterLevelModified");
    return modified || equalsNoCase(method, "ParsedCharacterLevel");
}

// ---- The commands ----
void showMenuCommand(const CommandArguments& a)
{
    // A menu that is already shown is left alone, so repeating the command does not run its show
    // steps a second time.
    UIMenu* menu = ui().findMenu(argument(a, 0));
    if (!menu || menu->shown)
        return;
    menu->show();
    menu->shown = true;
    // The new menu may now lie under a pointer that has not moved, so the hovered widget has to be
    // found again after the menu counts as shown.
    ui().refreshHoveredWidget();
}

void hideMenuCommand(const CommandArguments& a)
{
    if (UIMenu* menu = ui().findMenu(argument(a, 0)))
        menu->close();
}

void popMenuCommand(const CommandArguments& a)
{
    // The menu name is optional: without one the top of the stack goes, with one the menu of that
    // name goes wherever the pop finds it.
    if (a.empty() || a[0].empty())
        ui().popTopMenu();
    else
        ui().popMenuByName(a[0]);
}

void selectWidgetCommand(const CommandArguments& a)
{
    if (UIWidget* widget = widgetAt(a))
        widget->selected = toInt(argument(a, 1)) != 0;
}

void setCovenantDirCommand(const CommandArguments&)
{
    if (!g_userVarSystem)
        return;
    // Both variables are created if they don't exist yet, so the command does not depend on
    // something else having registered them. A covenant named Alpha gives the directory
    // "chars/Alpha".
    const UserVar* covenantName = g_userVarSystem->findOrCreate("CovenantName", "", true);
    UserVar* covenantDir = g_userVarSystem->findOrCreate("CovenantDir", "", true);
    if (covenantName && covenantDir)
        covenantDir->setString("chars/" + covenantName->getString());
}

void widgetCommandCommand(const CommandArguments& a)
{
    UIWidget* widget = widgetAt(a);
    if (!widget)
        return;
    // Puts the command back together without the widget's path, keeping the leading word:
    // "widgetCommand Shop::List scroll 2" reaches the widget as "widgetCommand scroll 2". The
    // pieces are joined by single spaces, so an argument that itself held a space can no longer be
    // told from two arguments.
    std::string line = "widgetCommand";
    for (size_t i = 1; i < a.size(); ++i)
        line += " " + a[i];
    widget->widgetCommand(line);
}

void sendCommandToMenuCommand(const CommandArguments& a)
{
    UIMenu* menu = ui().findMenu(argument(a, 0));
    if (!menu || a.size() < 2 || a[1].empty())
        return;
    // Unlike widgetCommand, no command word is put in front: "sendCommandToMenu Shop sort 1"
    // reaches the menu as "sort 1". The test above guarantees that the line starts with a command
    // and not with a space.
    std::string line = a[1];
    for (size_t i = 2; i < a.size(); ++i)
        line += " " + a[i];
    menu->menuCommand(line);
}

void reloadMenusCommand(const CommandArguments&)
{
    // The client's capture is dropped before the load, because the captured widget belongs to a
    // menu that the reload is about to replace and should get no further button events.
    if (g_clientSystem)
        g_clientSystem->capturedWidget = nullptr;
    ui().loadMenus(true);
}

void setUIModeCommand(const CommandArguments& a)
{
    // A name the table doesn't know gives Normal, so a misspelt mode resets the current one
    // instead of leaving it as it was.
    ui().uiMode = ui().uiModeFromName(argument(a, 0));
}

void setFocusCommand(const CommandArguments& a)
{
    // A path that finds no widget leaves the focus where it is; this command can move the focus
    // but not clear it.
    if (UIWidget* widget = widgetAt(a))
        ui().focusWidget = widget;
}

// Places a widget on a straight line between two heights according to the character's level. The
// two numbers are y positions, although the command's argument names end in X.
void moveWidgetYCommand(const CommandArguments& a)
{
    UIWidget* widget = widgetAt(a);
    const int32_t from = toInt(argument(a, 1));
    const int32_t to = toInt(argument(a, 2));
    // Stays 0 for a method that isn't recognised, which puts the widget at the start position
    // instead of leaving it where it was.
    float fraction = 0.0f;
    bool modified = false;
    if (isLevelMethod(argument(a, 3), modified))
        fraction = static_cast<float>(std::max(0, parsedCharacterLevel(modified))) / 100.0f;
    // The level counts as a percentage of the way: from 100 to 300 at level 25 gives 200 * 0.25 +
    // 100 = 150. Negative levels are held at the start by the clamp above, but there is no upper
    // limit, so a level over 100 goes past the end position.
    if (widget)
        widget->position.y = static_cast<float>(to - from) * fraction + static_cast<float>(from);
}

// Stores the character's level, rounded down to an even number, in a user variable. The two plain
// methods overwrite the variable; the NewMin method only ever raises it. An unknown method changes
// nothing.
void calculateUserVarCommand(const CommandArguments& a)
{
    const std::string& method = argument(a, 1);
    bool modified = false;
    const bool newMinimum = equalsNoCase(method, "ParsedCharacterLevelNewMin");
    if (!isLevelMethod(method, modified) && !newMinimum)
        return;
    // For the NewMin method modified is still false here, so that method works with the level
    // without the settings' shift.
    const int32_t level = parsedCharacterLevel(modified);
    // Halving, flooring and doubling drops an odd level to the even one below: 7 gives 3.5, then
    // 3, then 6. Floor also rounds negative levels downwards, -3 to -4, and the outer max turns
    // those into 0.
    const int32_t value = std::max(0, 2 * static_cast<int32_t>(std::floor(static_cast<float>(level) * 0.5f)));
    UserVar* variable = g_userVarSystem ? g_userVarSystem->findOrCreate(argument(a, 0), "", true) : nullptr;
    // With NewMin a variable at 10 is kept when the level gives 8, and one at 4 becomes 8. An
    // equal value is not written again.
    if (!variable || (newMinimum && variable->getInt() >= value))
        return;
    variable->setString(std::to_string(value));
}

void uiBusyCommand(const CommandArguments&)
{
    ui().applyCursorKind(CursorKind::Busy);
}

void conditionalShowWidgetCommand(const CommandArguments& a)
{
    UIWidget* widget = widgetAt(a);
    if (!widget || !g_userVarSystem)
        return;
    const int32_t value = g_userVarSystem->getInt(argument(a, 1));
    // Both limits are included: with 2 and 5 the widget shows at 2 and at 5 and is hidden at 1 and
    // at 6. The call is made in either case, so a widget shown by other means is hidden again when
    // the value lies outside.
    widget->setVisible(toInt(argument(a, 2)) <= value && value <= toInt(argument(a, 3)));
}

// Makes one draw among the given paths and clicks that widget. A path listed twice has twice the
// chance, and a path that finds no widget uses up the draw: no second one is tried.
void clickRandomWidgetCommand(const CommandArguments& a)
{
    if (a.empty() || !g_randomSystem)
        return;
    const size_t count = a.size();
    // Scales a draw of up to 1 to a place in the list: with 4 paths a draw of 0.6 gives 2.4, so
    // index 2, the third path.
    size_t index = static_cast<size_t>(std::floor(g_randomSystem->randomFloat(1.0f) * static_cast<float>(count)));
    // A draw of exactly 1, or a product that rounds up to the count, would index one past the last
    // path; it is moved to the last one.
    if (index >= count)
        index = count - 1;
    if (UIWidget* widget = ui().findWidgetByPath(a[index]))
    {
        // A click is a press followed by its release, both for button 0. The press may run
        // commands that reload the menus; the widget can still take the release, since widgets a
        // reload removes are deleted only when a later frame starts drawing.
        widget->repeatClick(0, true);
        widget->repeatClick(0, false);
    }
}

void toggleShowItemsCommand(const CommandArguments&)
{
    // The flag lives in the bottom help widget, which areItemLabelsShown asks, so the command does
    // nothing while no such widget is bound.
    if (auto* help = ui().helpBottomWidget.getAs<UIHelp>())
        help->showItems = !help->showItems;
}

// The item slot under the pointer sells its item to the vendor (into the vendor's stock) or buys
// it back from the vendor's stock into any free place; or drops its item.
void sellHighlightedItemCommand(const CommandArguments&)
{
    if (auto* slot = ui().hoveredWidget.getAs<UIItemSlot>())
    {
        // The command does not work out whose item it is: it asks the slot to sell and then to
        // buy, in that order, on every use. Any change to either call has to allow for the other
        // one running as well.
        slot->sellItem(InventoryGroupIndex::Loot, -1);
        slot->buyItem(InventoryGroupIndex::Count, -1);
    }
}

// A quick-use place under the pointer becomes empty; an item slot's item is dropped.
void clearSlotCommand(const CommandArguments&)
{
    // The quick-use place is tried first and the item slot only if the hovered widget isn't one.
    // An item slot without an item is skipped, so no drop is sent for nothing.
    if (auto* place = ui().hoveredWidget.getAs<UIUseSlot>())
        place->clear();
    else if (auto* slot = ui().hoveredWidget.getAs<UIItemSlot>(); slot && slot->getItem())
        slot->sendDropItem();
}

// ---- Story texts ----

// The targeted entity, else the one under the pointer.
EntityBase* targetedEntity()
{
    return g_clientSystem ? g_clientSystem->getTargetEntity(true) : nullptr;
}

void showHistoryCommand(const CommandArguments&)
{
    // False lets any widget count, not just those that cover the world. The widget's own text
    // comes first; the targeted entity is asked only when there is no widget or its text is empty.
    UIWidget* widget = ui().widgetUnderMouse(false);
    std::string text = widget ? widget->getIdentifierText() : std::string();
    EntityBase* target = targetedEntity();
    // An item of a vendor's goods has no history to show.
    const auto* slot = dynamic_cast<const UIItemSlot*>(widget);
    // All three conditions are needed: a Loot slot whose target is not a vendor still shows its
    // item's history. Returning here also prevents the fallback below from showing the vendor's
    // own history in place of the item's.
    if (slot && slot->inventoryGroup == InventoryGroupIndex::Loot && target && target->getBool("Vendor"))
        return;
    // The cast gives null for no target as well as for an entity of another type. The text then
    // stays empty, and showStory does nothing with an empty name.
    if (text.empty())
        if (const auto* entity = dynamic_cast<const EntityClient*>(target))
            text = entity->getHistoryText();
    ui().showStory(text, "Story");
}

void toggleWorldHistoryCommand(const CommandArguments&)
{
    if (g_worldServices)
        ui().toggleStory(g_worldServices->getHistoryTextName());
}

void showCharHistoryCommand(const CommandArguments&)
{
    if (!g_clientSystem || !g_clientSystem->localPlayer)
        return;
    const EntityBase* player = g_clientSystem->getLocalPlayerEntity();
    const CharacterClass* definition = player ? player->getCharacterClass() : nullptr;
    // The text's name comes from the database entry of the player's class, so characters of one
    // class share it. Each link from player to class to entry may be missing, and the command then
    // ends without showing anything.
    if (const DatabaseEntry* entry = definition ? definition->getEntry() : nullptr)
        ui().showStory(entry->getString("TextFile"), "StoryCharacter");
}

void showRescueTextCommand(const CommandArguments&)
{
    EntityBase* entity = targetedEntity();
    const DatabaseEntry* entry = entity ? entity->getEntry() : nullptr;
    if (!entry)
        return;
    // The empty menu name makes showStory set the current text without pushing a menu, so whatever
    // displays the rescue text has to be opened separately.
    ui().showStory(entry->getString("RescueTextFile"), std::string());
    const std::string soundName = entry->getString("RescueSound");
    // An entity without a rescue sound leaves here, before the stop below, so its earlier dialogue
    // plays on.
    if (soundName.empty() || !g_resourceSystem)
        return;
    // Dialogue plays under the key -3: the entity's earlier rescue text stops first.
    constexpr int32_t dialogKey = -3;
    ResourceHandle sound;
    g_resourceSystem->request(soundName, sound);
    if (!g_soundSystem)
        return;
    // The stop uses the same key and entity number as the start below, which is how a repeated
    // command replaces the speech instead of layering it. It must come first, or it would end the
    // new sound. It also runs when the new sound could not be loaded.
    g_soundSystem->stopSoundOf(dialogKey, entity->entityNumber);
    if (g_soundSystem->isStarted() && sound.isSet())
        g_soundSystem->startChannel(SoundSystem::viewPosition(), g_soundSystem->findFreeChannel(), sound,
                                    entity->entityNumber, dialogKey, false, 0.0f, 0.0f);
}

// ---- Help topics ----

PlayerClient* commandsLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// The "helpTopic" variable is how the help commands without arguments learn which topic is meant,
// so it has to be set before readHelpTopic or hideHelpTopicButton runs.
std::string currentHelpTopic()
{
    return g_userVarSystem ? g_userVarSystem->getString("helpTopic") : std::string();
}

// A button menu shown by its flag is hidden, the hovered widget found again (buttons are never
// on the stack).
void hideHelpButton(UIMenu* menu)
{
    // Null is accepted because the callers pass on look-ups that may fail: a topic whose button
    // was never made, or a weak reference whose menu is gone.
    if (menu && !menu->onStack)
        menu->close();
}

void addHelpTopicCommand(const CommandArguments& a)
{
    if (PlayerClient* player = commandsLocalPlayer())
        player->showHelpTopic(argument(a, 0), false);
}

void readHelpTopicCommand(const CommandArguments&)
{
    // The player is given the topic's place in the loaded topic list, not its name, so the meaning
    // of the number depends on the order of that list.
    const int32_t index = ui().findHelpTopic(currentHelpTopic());
    if (PlayerClient* player = commandsLocalPlayer())
        player->setHelpTopicRead(index);
}

void hideHelpTopicButtonCommand(const CommandArguments&)
{
    // A topic's button menu is found by the topic's name with "Button" added: for the topic
    // Trading it is "TradingButton".
    hideHelpButton(ui().findMenu(currentHelpTopic() + "Button"));
}

void readAllHelpTopicsCommand(const CommandArguments&)
{
    if (PlayerClient* player = commandsLocalPlayer())
        player->setAllHelpTopicsRead();
    // Runs without a local player too, so the buttons go away even when there is nobody to mark
    // the topics for.
    for (const SafePointer& entry : ui().helpTopicButtons)
        hideHelpButton(entry.getAs<UIMenu>());
}

void resetAllHelpTopicsCommand(const CommandArguments&)
{
    // Only the player's record is reset; the button menus are not touched here.
    if (PlayerClient* player = commandsLocalPlayer())
        player->resetHelpTopics();
}

struct CommandRow
{
    CommandHandler handler;
    const char* name;
    const char* help;
    const char* argumentNames;
    // One letter for each argument, in the order of the line. popMenu, whose handler accepts a
    // missing name, has a capital S where commands that need a name have a small s. Handlers still
    // read through argument(), so a short line gives them an empty string.
    const char* types;
    // True keeps the command for lines run with internal commands allowed, as runCommandList does
    // for menus. The rows with false are the ones meant to be typed by a user: reloadMenus,
    // readAllHelpTopics and resetAllHelpTopics.
    bool internal;
};

// A row is all a new command needs, since registerUICommands registers the whole table. One-call
// commands are written in place as lambdas without captures.
const CommandRow commandRows[] = {
    {showMenuCommand, "showMenu", "Shows a menu", "menuName", "s", true},
    {hideMenuCommand, "hideMenu", "Hides a menu", "menuName", "s", true},
    {[](const CommandArguments& a) { ui().pushMenuByName(argument(a, 0)); }, "pushMenu",
     "Pushes the menu on to the menu stack", "menuName", "s", true},
    {popMenuCommand, "popMenu", "Pops off the top menu on to the menu stack", "menuName", "S", true},
    {[](const CommandArguments& a) { ui().toggleMenu(argument(a, 0)); }, "toggleMenu", "toggles a menus visibility",
     "menuName", "s", true},
    {[](const CommandArguments& a) { ui().togglePushedMenu(argument(a, 0)); }, "pushPopMenu",
     "toggles a menus visibility using push/pop", "menuName", "s", true},
    {[](const CommandArguments& a) {
         if (UIWidget* widget = widgetAt(a))
             widget->refreshContents();
     },
     "refreshWidget", "Refreshes a widget", "widgetName", "s", true},
    {selectWidgetCommand, "selectWidget", "Selects or widget (or deselects)", "widgetName selected", "sb", true},
    {setCovenantDirCommand, "setCovenantDir", "Sets up the covenant directory", "", "", true},
    {widgetCommandCommand, "widgetCommand", "Sends a command to a widget",
     "widgetName widgetCommand parm1 parm2 parm3 parm4 parm5 parm6", "ssSSSSSS", true},
    {sendCommandToMenuCommand, "sendCommandToMenu", "Sends a command to a menu",
     "menuName command parm1 parm2 parm3 parm4 parm5 parm6", "sSSSSSS", true},
    {reloadMenusCommand, "reloadMenus", "Reloads all of the menus", "", "", false},
    {setUIModeCommand, "setUIMode", "Sets the UI mode", "modeName", "s", true},
    {showHistoryCommand, "showHistory", "Shows the history of the highlighted item", "", "", true},
    {toggleWorldHistoryCommand, "toggleWorldHistory", "Shows/hides the history for the world", "", "", true},
    {showCharHistoryCommand, "showCharHistory", "Shows the history of the current char", "", "", true},
    {showRescueTextCommand, "showRescueText", "Shows the rescue text from the current selected entity", "", "", true},
    {sellHighlightedItemCommand, "sellHighlightedItem", "Sells the highlighted item", "", "", true},
    {clearSlotCommand, "clearSlot", "Clears the highlighted slot", "", "", true},
    {setFocusCommand, "setFocus", "Sets the focus to the specified widget", "widgetName", "s", true},
    {moveWidgetYCommand, "moveWidgetY", "Moves the widget to a different position based on the parameters",
     "widgetName startX endX MethodName", "sdds", true},
    {calculateUserVarCommand, "calculateUserVar", "Sets the user var based on the method", "userVarName MethodName",
     "ss", true},
    {addHelpTopicCommand, "addHelpTopic", "Adds a help topic so the player can read it", "helpTopicName", "s", true},
    {readHelpTopicCommand, "readHelpTopic", "Marks that the player has read the current help topic", "", "", true},
    {hideHelpTopicButtonCommand, "hideHelpTopicButton", "Hides the help topic button for the current help topic", "", "", true},
    {readAllHelpTopicsCommand, "readAllHelpTopics", "Marks that the player has read all of the help topics", "", "", false},
    {resetAllHelpTopicsCommand, "resetAllHelpTopics", "Marks that the player has not read any of the help topics", "", "", false},
    {[](const CommandArguments&) { ui().layoutHelpTopicButtons(); }, "repositionHelpTopics", "Reposition all of the help topics", "", "", true},
    {uiBusyCommand, "uiBusy", "Tells the ui that the system is busy", "", "", true},
    {conditionalShowWidgetCommand, "conditionalShowWidget", "Conditional shows or hides a widget",
     "widgetName userVarName min max", "ssdd", true},
    {clickRandomWidgetCommand, "clickRandomWidget", "Clicks one of the specified widgets randomly",
     "widget1 widget2 widget3 widget4 widget5 widget6 widget7 widget8 widget9 widget10", "ssSSSSSSSSSSSSSSSSSS", true},
    {[](const CommandArguments& a) { ui().showHelp(argument(a, 0)); }, "showHelp", "Shows the specified help topic", "helpWidgetText", "s", true},
    {toggleShowItemsCommand, "toggleShowItems", "Toggles show items", "", "", true},
};
}

// ---------------------------------------------------------------------------------------------
// Start-up

void UISystem::registerCommands()
{
    // Cleared first so that work which waits for a ready system, such as refreshing the hovered
    // widget, stays off while the menus are being loaded and the main menu is shown.
    ready = false;
    loadSettings();
    // The variables and commands come before the menus: a menu binding a ui_ variable must find
    // it with its default, and a menu shown while its file is read may already run commands.
    registerVariables();
    registerUICommands();
    loadMenus(false);
    // Supplies the choices for the mouse wheel option: a label to translate and the number to
    // store. The numbers must match what readers of getMouseWheelAction expect; 1 is not offered.
    if (g_commandSystem)
        g_commandSystem->registerListFunction("getMouseWheelActions", [](std::vector<InfoRow>& list) {
            InfoRow zoom;
            zoom.text = "$$MouseWheelActionZoom$$";
            zoom.value = "0";
            InfoRow skills;
            skills.text = "$$MouseWheelActionScrollSkills$$";
            skills.value = "2";
            list.insert(list.end(), {zoom, skills});
        });
    // The menus must be loaded by now, since the main menu has to be among them.
    showMainMenu();
    if (g_resourceSystem && g_gameSettings)
        g_resourceSystem->request(g_gameSettings->getSettingText("SoundNameNewHelpTopic"), newHelpTopicSound);
    // Must be set before the call below, because updateCursor does its work only once the system
    // is set up.
    ready = true;
    // The cursors loaded before the settings that choose between them were known.
    updateCursor();
}

void UISystem::loadSettings()
{
    // Without a database read is handed null, so it has to cope with a missing entry as well as
    // with one that lacks fields.
    settings.read(g_database ? g_database->findEntry("UISystem") : nullptr);
}

void UISystem::registerVariables()
{
    // Without the variable system the references stay unbound, which is why several accessors
    // below ask isReady before they read.
    if (!g_userVarSystem)
        return;
    // Assigns by index and does not append, so vars must already hold UIVar::Count elements when
    // this runs.
    for (const VariableRow& row : variableRows)
        vars[static_cast<size_t>(row.which)] = UserVarRef(g_userVarSystem->findOrCreate(row.name, row.defaultValue, true));
}

void UISystem::registerUICommands()
{
    if (!g_commandSystem)
        return;
    // The registry outlives the UI at shutdown: a line run after it is gone does nothing.
    for (const CommandRow& row : commandRows)
        g_commandSystem->registerCommand(
            [handler = row.handler](const CommandArguments& arguments) {
                if (g_uiSystem)
                    handler(arguments);
            },
            row.types, row.name, row.argumentNames, row.help, row.internal);
}

// ---------------------------------------------------------------------------------------------
// The variables as the game reads them

bool UISystem::showSimpleTips() const
{
    return var(UIVar::ShowSimpleTips).getBool();
}

namespace
{
// The numbers over entities are hidden during a raid when the player asks for it.
bool hiddenDuringRaid(const UserVarRef& hideDuringRaids)
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    return hideDuringRaids.getBool() && player && player->isInRaid();
}
}

// The raid setting wins over the player's choice to show numbers. Outside a raid, without a local
// player, or with the raid setting off, ui_showDamageNumbers alone decides.
bool UISystem::showDamageNumbers() const
{
    return !hiddenDuringRaid(var(UIVar::HideNumbersDuringRaids)) && var(UIVar::ShowDamageNumbers).getBool();
}

bool UISystem::showXpNumbers() const
{
    return !hiddenDuringRaid(var(UIVar::HideNumbersDuringRaids)) && var(UIVar::ShowXpNumbers).getBool();
}

bool UISystem::isConstrainMouse() const
{
    const UserVarRef& constrain = var(UIVar::ConstrainMouse);
    // Before the variable is bound the answer is no, so the pointer is not confined during early
    // start-up.
    return constrain.isReady(false) && constrain.getBool();
}

bool UISystem::isHardwareCursorOn() const
{
    // Until the setting is known the system shows its cursor, as the setting's default does.
    const UserVarRef& hardware = var(UIVar::HardwareCursor);
    return !hardware.isReady(false) || hardware.getBool();
}

bool UISystem::isAutoAttack() const
{
    // The game's setting can only forbid: when it is off the player's variable is not read, and
    // when it is on or not loaded the variable decides.
    if (g_gameSettings && !g_gameSettings->autoAttack)
        return false;
    return var(UIVar::AutoAttack).getBool();
}

int32_t UISystem::getMouseWheelAction() const
{
    return var(UIVar::MouseWheelAction).getInt();
}

bool UISystem::isUsingThrusterToggle() const
{
    return var(UIVar::UsingThrusterToggle).getBool();
}

bool UISystem::compareItemPriceForBetterThan() const
{
    return var(UIVar::CompareItemPriceForBetterThan).getBool();
}

// Gathers fixed settings and current variables into one copy, so a caller sees later changes to
// the variables only by asking again.
TextEventLayout UISystem::getTextEventLayout() const
{
    TextEventLayout layout;
    layout.centerTextPosition = settings.centerTextPosition;
    layout.eventsTextPosition = settings.eventsTextPosition;
    layout.relationChangeTextPosition = settings.relationChangeTextPosition;
    layout.fullUseSlotsOffset = settings.fullUseSlotsOffset;
    layout.eventTextOnTopOfUI = settings.eventTextOnTopOfUI;
    const UserVarRef& drawUI = var(UIVar::DrawUI);
    // Counts as on until the variable is bound, matching its default of 1, so text is not
    // suppressed just because start-up has not got that far.
    layout.drawUI = !drawUI.isReady(false) || drawUI.getBool();
    layout.eventTextAlpha = getEventTextAlpha();
    const UserVarRef& maxShown = var(UIVar::MaxTextEventsShown);
    // Falls back to 0 and not to the variable's default of 10 while it is unbound.
    layout.maxTextEventsShown = maxShown.isReady(false) ? maxShown.getInt() : 0;
    return layout;
}

float UISystem::getEventTextAlpha() const
{
    const UserVarRef& alpha = var(UIVar::EventTextAlpha);
    // An unbound variable gives 0, fully transparent, although the registered default is 1.0.
    return alpha.isReady() ? alpha.getFloat() : 0.0f;
}
