// The relations screen's frame: its sub-menus, the one shown, the commands of their buttons, the
// panels' places on the circle each frame and the clicks on them.
#include "ui/widgets/UIRelationsMenu.h"

#include "client/game/GameClient.h"
#include "core/DatabaseEntry.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "definitions/CovenantDefinition.h"
#include "model/CovenantBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"
#include "ui/framework/UIWidget.h"
#include "ui/widgets/UIList.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The interaction mode that opens no NPC menu.
constexpr int32_t noNpcMenuMode = 31;

// findSubMenus looks these up by position and stores each result under the same index, so the
// order must match the UIRelationsMenu sub-menu constants.
const char* const subMenuNames[UIRelationsMenu::SubMenuCount] = {
    "RelationsMain",          "RelationsDiplomacy",        "RelationsTradeRequest", "RelationsTradeResponse",
    "RelationsStatement",     "RelationsPowerCompare",     "RelationsInfluenceCompare",
    "RelationsWinProgress",   "RelationsRaid",             "RelationsTrade",        "RelationsGetQuests",
    "RelationsSolveQuests",   "RelationsTradeItems",       "RelationsTreaties"};

// The commands that open a sub-menu.
struct OpenCommand
{
    const char* word;
    int32_t subMenu;
};

// Not every page can be opened by a word from this table: the trade request, trade response and
// statement pages have no row.
const OpenCommand openCommands[] = {
    {"ShowRelations", UIRelationsMenu::RelationsMain},
    {"ShowDiplomacy", UIRelationsMenu::RelationsDiplomacy},
    {"ShowPowerCompare", UIRelationsMenu::RelationsPowerCompare},
    {"ShowInfluenceCompare", UIRelationsMenu::RelationsInfluenceCompare},
    {"ShowWinProgress", UIRelationsMenu::RelationsWinProgress},
    {"RaidMenu", UIRelationsMenu::RelationsRaid},
    {"TradeMenu", UIRelationsMenu::RelationsTrade},
    {"GetQuestsMenu", UIRelationsMenu::RelationsGetQuests},
    {"SolveQuestsMenu", UIRelationsMenu::RelationsSolveQuests},
    {"TradeItemsMenu", UIRelationsMenu::RelationsTradeItems},
    {"TreatiesMenu", UIRelationsMenu::RelationsTreaties},
};

// The chart toggle commands: which chart and what they do to the toggles.
enum class ToggleAction
{
    // Show switches one component on, Flip inverts it, and Only switches it on after switching all
    // the others of that chart off.
    Show,
    Flip,
    Only
};

struct ToggleCommand
{
    const char* word;
    // Chooses between powerToggles and influenceToggles in menuCommand.
    bool isPower;
    ToggleAction action;
};

const ToggleCommand toggleCommands[] = {
    {"ShowPower", true, ToggleAction::Show},          {"TogglePower", true, ToggleAction::Flip},
    {"OnlyShowPower", true, ToggleAction::Only},      {"ShowInfluence", false, ToggleAction::Show},
    {"ToggleInfluence", false, ToggleAction::Flip},   {"OnlyShowInfluence", false, ToggleAction::Only},
};
}

// The panels and selection widgets are made first, since update and draw use them without testing
// for null. The search for the sub-menus may come too early here, so onShow repeats it.
UIRelationsMenu::UIRelationsMenu()
{
    buildCovenantPanels();
    buildSelectionWidgets();
    findSubMenus();
    if (g_userVarSystem)
    {
        showRelations = UserVarRef(g_userVarSystem->findOrCreate("rel_showRelations", "1", true));
        showTreaties = UserVarRef(g_userVarSystem->findOrCreate("rel_showTreaties", "1", true));
        showTradeRoutes = UserVarRef(g_userVarSystem->findOrCreate("rel_showTradeRoutes", "1", true));
        simplify = UserVarRef(g_userVarSystem->findOrCreate("rel_simplify", "1", true));
    }
}

UIRelationsMenu::~UIRelationsMenu() = default;

// ---------------------------------------------------------------------------------------------
// Sub-menus

void UIRelationsMenu::findSubMenus()
{
    // Does its work on each call until the main page has been found, and nothing after that.
    if (subMenusFound || !g_uiSystem)
        return;
    for (int32_t i = 0; i < SubMenuCount; ++i)
    {
        UIMenu* found = g_uiSystem->findMenu(subMenuNames[i]);
        subMenuRefs[static_cast<size_t>(i)] = found;
        // The comparison keeps this menu from becoming its own parent.
        if (found && found != this)
            found->parent = this;
        // The main page alone decides whether the search counts as done. Another page not found in
        // that same pass keeps an empty reference, and setSubMenu treats it as missing.
        if (i == RelationsMain)
            subMenusFound = found != nullptr;
    }
    // The toggles of the charts, by their widgets' paths.
    powerToggles.clear();
    // Both lists are emptied because this code can run more than once before the main page turns
    // up, and the entries would otherwise pile up.
    influenceToggles.clear();
    const struct
    {
        int32_t subMenu;
        const char* path;
        int32_t count;
        // A reference to the member list, so the push_back below fills powerToggles or
        // influenceToggles itself.
        std::vector<ChartToggle>& toggles;
    } charts[] = {
        {RelationsPowerCompare, "RelationsPowerCompare::Power%d", PowerComponents, powerToggles},
        {RelationsInfluenceCompare, "RelationsInfluenceCompare::Influence%d", InfluenceComponents, influenceToggles},
    };
    for (const auto& chart : charts)
    {
        // Without its page a chart's list stays empty, and menuCommand then rejects every index
        // for it.
        if (!subMenuRefs[static_cast<size_t>(chart.subMenu)])
            continue;
        // Component 2 of the power chart is looked up as "RelationsPowerCompare::Power2". Its
        // place in the list equals k, which lets menuCommand use the number as an index. All
        // components start enabled.
        for (int32_t k = 0; k < chart.count; ++k)
            chart.toggles.push_back({g_uiSystem->findWidgetByPath(formatString(chart.path, k)), k, true});
    }
    raidNpcList = nullptr;
    if (subMenuRefs[RelationsRaid])
        raidNpcList = dynamic_cast<UIList*>(g_uiSystem->findWidgetByPath("RelationsRaid::RaidNpcList"));
    // A page that has already been chosen is kept.
    if (subMenusFound && currentSubMenu == -1)
        setSubMenu(RelationsMain);
}

UIMenu* UIRelationsMenu::getSubMenuMenu(int32_t which) const
{
    // Returns null for any index out of range, including the -1 that stands for no page, so
    // callers can pass currentSubMenu unchecked.
    return which >= 0 && which < SubMenuCount ? subMenuRefs[static_cast<size_t>(which)].getAs<UIMenu>() : nullptr;
}

UIMenu* UIRelationsMenu::currentMenu() const
{
    return getSubMenuMenu(currentSubMenu);
}

UIList* UIRelationsMenu::getRaidNpcList() const
{
    return raidNpcList.getAs<UIList>();
}

void UIRelationsMenu::setSubMenu(int32_t which)
{
    // A page that is missing leaves the screen without one.
    const int32_t target = getSubMenuMenu(which) ? which : -1;
    // Asking for the page already open neither hides and shows it again nor touches the trading
    // flag below.
    if (target == currentSubMenu)
        return;
    // The old page has to be hidden before currentSubMenu changes, because currentMenu reads that
    // field.
    if (UIMenu* old = currentMenu())
    {
        old->shown = false;
        old->hide();
    }
    currentSubMenu = target;
    if (UIMenu* now = currentMenu())
    {
        now->shown = true;
        now->show();
    }
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player)
        return;
    // Just these four pages count as trading with a covenant. Going from the trade items page to
    // the main one, for example, clears the flag again.
    if (target == RelationsTradeItems || target == RelationsTradeRequest || target == RelationsGetQuests ||
        target == RelationsSolveQuests)
    {
        player->tradingWithCovenant = true;
        // A mode without an NPC menu: the menus of the mode before close.
        player->chooseNpcMenu(noNpcMenuMode, false);
    }
    else if (player->tradingWithCovenant)
        player->tradingWithCovenant = false;
}

void UIRelationsMenu::onShow(bool firstShow)
{
    // The sub-menus' files load after this screen's: the first show finds them.
    findSubMenus();
    showDefaultSubMenu();
    // Later showings keep the selection the player made with right clicks.
    if (firstShow)
        for (CovenantNode& node : nodes)
            node.selected = true;
    if (g_clientSystem && g_clientSystem->localPlayer)
        g_clientSystem->localPlayer->showHelpTopic("Influence");
}

void UIRelationsMenu::onHide()
{
    if (g_clientSystem && g_clientSystem->playerCovenant)
    {
        // The flags are reset and the list keeps its size, so offers set aside while the screen
        // was open count again at the next opening.
        std::vector<bool>& aside = g_clientSystem->playerCovenant->offersSetAside;
        std::fill(aside.begin(), aside.end(), false);
    }
    // Closing the screen does not go through setSubMenu here, so the trading flag has to be
    // cleared separately.
    if (g_clientSystem && g_clientSystem->localPlayer)
        g_clientSystem->localPlayer->tradingWithCovenant = false;
}

// The line is tried as a page command, then as a diplomacy command, then as a chart toggle, and
// whatever is left goes to the base class. The first match ends the search.
void UIRelationsMenu::menuCommand(const std::string& line)
{
    Tokenizer words(line);
    std::string first;
    if (!words.nextToken(first, false))
        return;
    for (const OpenCommand& command : openCommands)
        if (first == command.word)
        {
            setSubMenu(command.subMenu);
            return;
        }
    {
        // A second tokenizer collects the arguments, so that words still stands right after the
        // command for the toggles further down.
        Tokenizer rest(line);
        std::string word;
        rest.nextToken(word, false);
        std::vector<std::string> arguments;
        while (rest.nextToken(word, false))
            arguments.push_back(word);
        if (diplomacyCommand(first, arguments))
            return;
    }
    for (const ToggleCommand& command : toggleCommands)
        if (first == command.word)
        {
            std::string argument;
            words.nextToken(argument, false);
            // The argument's leading digits (0 without any); an index outside the chart's
            // components changes nothing.
            const int32_t n = std::atoi(argument.c_str());
            std::vector<ChartToggle>& toggles = command.isPower ? powerToggles : influenceToggles;
            // Checked before anything is changed, so OnlyShowPower with a bad index does not blank
            // the chart. An empty list ends here as well.
            if (n < 0 || n >= static_cast<int32_t>(toggles.size()))
                return;
            // With OnlyShowPower 2 all components go off here, and the lines after the loop switch
            // component 2 back on.
            if (command.action == ToggleAction::Only)
                for (ChartToggle& toggle : toggles)
                    toggle.enabled = false;
            ChartToggle& toggle = toggles[static_cast<size_t>(n)];
            toggle.enabled = command.action == ToggleAction::Flip ? !toggle.enabled : true;
            return;
        }
    UIMenu::menuCommand(line);
}

// ---------------------------------------------------------------------------------------------
// Frame

void UIRelationsMenu::update(float seconds)
{
    if (!isActive())
        return;
    UIMenu::update(seconds);
    // Both counts are refreshed before the loop, as circlePosition divides the circle by
    // circleSlots. Without a game client covenantCount is 0, which is why the loop body can use
    // g_gameClient untested.
    covenantCount = g_gameClient ? g_gameClient->getCovenantCount() : 0;
    circleSlots = g_gameClient ? g_gameClient->countKnownCovenants() : 0;
    for (int32_t i = 0; i < NodeCount && i < covenantCount; ++i)
    {
        CovenantNode& node = nodes[static_cast<size_t>(i)];
        const CovenantBase* covenant = g_gameClient->getCovenantClient(i);
        const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
        node.icon->setTexture(definition ? definition->CrestName : std::string());
        // The circle position is meant for the crest's centre, so half of its 64 by 64 size is
        // taken off to get the panel's corner.
        node.menu->position = circlePosition(circleSlot(i)) - Vector2(32.0f, 32.0f);
    }
    if (currentSubMenu == RelationsDiplomacy)
        selectCovenant(selectedCovenant);
    if (UIMenu* current = currentMenu())
        current->update(seconds);
    // Shown with a selection; a selection without a covenant mirror stays hidden.
    const bool shownSelection =
        selectedCovenant != -1 && g_gameClient && g_gameClient->getCovenantClient(selectedCovenant);
    for (UIWidget* widget : {nameWidget.get(), pictureWidget.get(), portraitWidget.get()})
        widget->setVisible(shownSelection);
}

void UIRelationsMenu::draw()
{
    if (!isActive())
        return;
    UIMenu* current = currentMenu();
    // The main page's own menu is drawn inside drawRelationGraph. With no page open currentSubMenu
    // is -1, which falls to the default case and draws nothing.
    switch (currentSubMenu)
    {
    case RelationsMain: drawRelationGraph(); break;
    case RelationsPowerCompare: drawChart(true); break;
    case RelationsInfluenceCompare: drawChart(false); break;
    case RelationsWinProgress:
        if (current)
            current->draw();
        break;
    default:
        if (!current)
            break;
        current->draw();
        pictureWidget->draw();
        portraitWidget->draw();
        nameWidget->draw();
        break;
    }
}

// The open page gets the click first. Just what it leaves over can reach the covenant panels, and
// then just a press, not a release, on the main page.
bool UIRelationsMenu::handleButton(int32_t button, bool down, int32_t x, int32_t y)
{
    if (!isActive())
        return false;
    UIMenu* current = currentSubMenu >= 0 ? subMenuRefs[static_cast<size_t>(currentSubMenu)].getAs<UIMenu>() : nullptr;
    if (current && current->handleButton(button, down, x, y))
        return true;
    if (!down || currentSubMenu != RelationsMain)
        return false;
    CovenantNode* node = nodeAtPoint(x, y);
    // An eliminated covenant can be neither selected nor talked to.
    if (!node || !isCovenantAlive(node->covenantIndex))
        return false;
    if (button == 1)
    {
        node->selected = !node->selected;
        return true;
    }
    // A left click on the player's own covenant does nothing. The method returns false even after
    // starting a talk, whereas a right click that changes the selection returns true.
    if (button == 0 && !(g_clientSystem && node->covenantIndex == g_clientSystem->getPlayerCovenantIndex()))
        talkToCovenant(node->covenantIndex);
    return false;
}

bool UIRelationsMenu::handleKey(int32_t key, bool down, bool repeat)
{
    if (!isActive())
        return false;
    // Keys, joystick buttons and scrolling share this pattern: the open page may use the input up,
    // and otherwise the base class gets it.
    if (UIMenu* current = currentMenu(); current && current->handleKey(key, down, repeat))
        return true;
    return UIMenu::handleKey(key, down, repeat);
}

bool UIRelationsMenu::handleJoystickButton(int32_t button, bool down, bool repeat)
{
    if (!isActive())
        return false;
    if (UIMenu* current = currentMenu(); current && current->handleJoystickButton(button, down, repeat))
        return true;
    return UIMenu::handleJoystickButton(button, down, repeat);
}

bool UIRelationsMenu::handleScroll(int32_t direction)
{
    if (!isActive())
        return false;
    if (UIMenu* current = currentMenu(); current && current->handleScroll(direction))
        return true;
    return UIMenu::handleScroll(direction);
}

UIWidget* UIRelationsMenu::widgetAt(int32_t x, int32_t y, bool coversWorldOnly)
{
    // The open page's widgets take precedence over this menu's own, matching the order in which
    // handleButton offers clicks.
    if (UIMenu* current = currentMenu())
        if (UIWidget* found = current->widgetAt(x, y, coversWorldOnly))
            return found;
    return UIMenu::widgetAt(x, y, coversWorldOnly);
}
