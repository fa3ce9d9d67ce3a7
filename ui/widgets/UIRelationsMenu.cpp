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

#include <cstdlib>

namespace
{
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
    Show,
    Flip,
    Only
};

struct ToggleCommand
{
    const char* word;
    bool isPower;
    ToggleAction action;
};

const ToggleCommand toggleCommands[] = {
    {"ShowPower", true, ToggleAction::Show},          {"TogglePower", true, ToggleAction::Flip},
    {"OnlyShowPower", true, ToggleAction::Only},      {"ShowInfluence", false, ToggleAction::Show},
    {"ToggleInfluence", false, ToggleAction::Flip},   {"OnlyShowInfluence", false, ToggleAction::Only},
};
}

UIRelationsMenu::UIRelationsMenu()
{
    buildCovenantPanels();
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
    if (subMenusFound || !g_uiSystem)
        return;
    for (int32_t i = 0; i < SubMenuCount; ++i)
    {
        UIMenu* found = g_uiSystem->findMenu(subMenuNames[i]);
        subMenuRefs[static_cast<size_t>(i)] = found;
        if (found && found != this)
            found->parent = this;
        if (i == RelationsMain)
            subMenusFound = found != nullptr;
    }
    // The toggles of the charts, by their widgets' paths.
    powerToggles.clear();
    influenceToggles.clear();
    const struct
    {
        int32_t subMenu;
        const char* path;
        int32_t count;
        std::vector<ChartToggle>& toggles;
    } charts[] = {
        {RelationsPowerCompare, "RelationsPowerCompare::Power%d", PowerComponents, powerToggles},
        {RelationsInfluenceCompare, "RelationsInfluenceCompare::Influence%d", InfluenceComponents, influenceToggles},
    };
    for (const auto& chart : charts)
    {
        if (!subMenuRefs[static_cast<size_t>(chart.subMenu)])
            continue;
        for (int32_t k = 0; k < chart.count; ++k)
            chart.toggles.push_back({g_uiSystem->findWidgetByPath(formatString(chart.path, k)), k, true});
    }
    if (subMenusFound && currentSubMenu == -1)
        setSubMenu(RelationsMain);
}

void UIRelationsMenu::setSubMenu(int32_t which)
{
    if (which == currentSubMenu)
        return;
    if (currentSubMenu >= 0)
        if (UIMenu* old = subMenuRefs[static_cast<size_t>(currentSubMenu)].getAs<UIMenu>())
        {
            old->shown = false;
            old->hide();
        }
    currentSubMenu = which;
    if (UIMenu* now = which >= 0 ? subMenuRefs[static_cast<size_t>(which)].getAs<UIMenu>() : nullptr)
    {
        now->shown = true;
        now->show();
    }
}

void UIRelationsMenu::onShow(bool firstShow)
{
    // The sub-menus' files load after this screen's: the first show finds them.
    findSubMenus();
    setSubMenu(RelationsMain);
    if (firstShow)
        for (CovenantNode& node : nodes)
            node.selected = true;
}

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
    for (const ToggleCommand& command : toggleCommands)
        if (first == command.word)
        {
            std::string argument;
            words.nextToken(argument, false);
            // The argument's leading digits (0 without any); an index outside the chart's
            // components changes nothing.
            const int32_t n = std::atoi(argument.c_str());
            std::vector<ChartToggle>& toggles = command.isPower ? powerToggles : influenceToggles;
            if (n < 0 || n >= static_cast<int32_t>(toggles.size()))
                return;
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
    covenantCount = g_gameClient ? g_gameClient->getCovenantCount() : 0;
    circleSlots = g_gameClient ? g_gameClient->countKnownCovenants() : 0;
    for (int32_t i = 0; i < NodeCount && i < covenantCount; ++i)
    {
        CovenantNode& node = nodes[static_cast<size_t>(i)];
        const CovenantBase* covenant = g_gameClient->getCovenantClient(i);
        const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
        node.icon->setTexture(definition ? definition->CrestName : std::string());
        node.menu->position = circlePosition(circleSlot(i)) - Vector2(32.0f, 32.0f);
    }
    if (UIMenu* current = currentSubMenu >= 0 ? subMenuRefs[static_cast<size_t>(currentSubMenu)].getAs<UIMenu>() : nullptr)
        current->update(seconds);
}

void UIRelationsMenu::draw()
{
    if (!isActive())
        return;
    UIMenu* current = currentSubMenu >= 0 ? subMenuRefs[static_cast<size_t>(currentSubMenu)].getAs<UIMenu>() : nullptr;
    switch (currentSubMenu)
    {
    case RelationsMain: drawRelationGraph(); break;
    case RelationsPowerCompare: drawChart(true); break;
    case RelationsInfluenceCompare: drawChart(false); break;
    default:
        if (current)
            current->draw();
        break;
    }
}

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
    if (!node || !isCovenantAlive(node->covenantIndex))
        return false;
    if (button == 1)
    {
        node->selected = !node->selected;
        return true;
    }
    return false;
}
