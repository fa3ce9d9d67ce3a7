#include "ui/framework/UIMenu.h"

#include "client/game/GameClient.h"
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/sound/SoundSystem.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"
#include "ui/framework/UIWidget.h"

#include <algorithm>

namespace
{
// The menu of a weak reference, null once it died.
UIMenu* menuOf(const SafePointer& pointer)
{
    return pointer.getAs<UIMenu>();
}

// Whether making `candidate` the parent of `menu` would close a loop of parents (a menu that is
// its own page, directly or through others): commands would be handed round it for ever.
bool closesParentLoop(const UIMenu* menu, const UIMenu* candidate)
{
    for (const UIMenu* step = candidate; step; step = step->parent.getAs<UIMenu>())
        if (step == menu)
            return true;
    return false;
}

// Menu keys. A key reads its values from its own line.
using MenuKeyHandler = void (*)(UIMenu& menu, Tokenizer& tokenizer);

struct MenuKeyRow
{
    const char* key;
    MenuKeyHandler handler;
};

std::string text(Tokenizer& tokenizer)
{
    return tokenizer.readString(false);
}

bool menuFlag(Tokenizer& tokenizer)
{
    return tokenizer.getBool();
}

void setParent(UIMenu& menu, UIMenu* parent)
{
    if (parent && closesParentLoop(&menu, parent))
    {
        logPrint(LogError, "Menu %s cannot be a page of %s: the pages would loop\n", menu.name.c_str(),
                 parent->name.c_str());
        return;
    }
    menu.parent = parent;
}

const MenuKeyRow menuKeys[] = {
    {"name", [](UIMenu& m, Tokenizer& t) { m.name = text(t); }},
    {"position", [](UIMenu& m, Tokenizer& t) { m.position = t.readVector2(); }},
    {"size", [](UIMenu& m, Tokenizer& t) { m.size = t.readVector2(); }},
    {"alwaysOnTop", [](UIMenu& m, Tokenizer& t) { m.alwaysOnTop = menuFlag(t); }},
    {"alwaysOnBottom", [](UIMenu& m, Tokenizer& t) { m.alwaysOnBottom = menuFlag(t); }},
    {"visible", [](UIMenu& m, Tokenizer& t) { m.setVisible(menuFlag(t), false); }},
    {"addShowCommand", [](UIMenu& m, Tokenizer& t) { m.showCommands.push_back(text(t)); }},
    {"addShowStartCommand", [](UIMenu& m, Tokenizer& t) { m.showCommands.push_back(text(t)); }},
    {"addShowEndCommand", [](UIMenu& m, Tokenizer& t) { m.showEndCommands.push_back(text(t)); }},
    {"addHideCommand", [](UIMenu& m, Tokenizer& t) { m.hideCommands.push_back(text(t)); }},
    {"addPlayerChangedCommand", [](UIMenu& m, Tokenizer& t) { m.playerChangedCommands.push_back(text(t)); }},
    {"addSubMenu", [](UIMenu& m, Tokenizer& t) { m.addSubMenu(g_uiSystem ? g_uiSystem->findMenu(text(t)) : nullptr); }},
    {"fullScreen", [](UIMenu& m, Tokenizer& t) { m.fullScreen = menuFlag(t); }},
    {"subMenu", [](UIMenu& m, Tokenizer& t) { m.subMenu = menuFlag(t); }},
    {"allowedToReload", [](UIMenu& m, Tokenizer& t) { m.allowedToReload = menuFlag(t); }},
    {"externalName", [](UIMenu& m, Tokenizer& t) { m.externalName = text(t); }},
    {"inGameOnly", [](UIMenu& m, Tokenizer&) { m.inGameOnly = true; }},
    {"parent", [](UIMenu& m, Tokenizer& t) { setParent(m, g_uiSystem ? g_uiSystem->findMenu(text(t)) : nullptr); }},
    {"alwaysHandleInput", [](UIMenu& m, Tokenizer& t) { m.alwaysHandleInput = menuFlag(t); }},
    {"pausesGame", [](UIMenu& m, Tokenizer& t) { m.pausesGame = menuFlag(t); }},
    {"hideWhenPaused", [](UIMenu& m, Tokenizer& t) { m.hideWhenPaused = menuFlag(t); }},
    {"MenuType", [](UIMenu&, Tokenizer& t) { text(t); }},
    {"Music", [](UIMenu& m, Tokenizer& t) { m.music = text(t); }},
    {"loopSound",
     [](UIMenu& m, Tokenizer& t) {
         const std::string sound = text(t);
         if (g_resourceSystem)
             g_resourceSystem->request(sound, m.loopSound);
     }},
    {"mergeWith", [](UIMenu& m, Tokenizer& t) { m.mergeWith = text(t); }},
    {"StopsLoadingScreen", [](UIMenu& m, Tokenizer&) { m.stopsLoadingScreen = true; }},
};
}

UIMenu::UIMenu() = default;

UIMenu::~UIMenu()
{
    widgets.clear();
}

// ---------------------------------------------------------------------------------------------
// Being live

bool UIMenu::isAllowed() const
{
    if (inGameOnly && !(g_gameClient && g_gameClient->gameRunning))
        return false;
    return !(hideWhenPaused && g_clientSystem && g_clientSystem->isPaused());
}

bool UIMenu::isActive() const
{
    return (shown || onStack) && isAllowed();
}

bool UIMenu::isInputGated() const
{
    return alwaysHandleInput || isActive();
}

// ---------------------------------------------------------------------------------------------
// Virtual operations

void UIMenu::draw()
{
    if (!isActive())
        return;
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->draw();
    if (UIMenu* page = getSelectedSubMenu())
        page->draw();
}

void UIMenu::update(float seconds)
{
    if (!isActive())
        return;
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->update(seconds);
    if (UIMenu* page = getSelectedSubMenu())
        page->update(seconds);
    if (pausesGame && g_clientSystem)
        g_clientSystem->setAutoPause();
}

bool UIMenu::handleKey(int32_t key, bool down, bool repeat)
{
    if (!isInputGated())
        return false;
    for (size_t i = widgets.size(); i-- > 0;)
        if (i < widgets.size() && widgets[i]->handleKeyEvent(key, down, repeat))
            return true;
    return false;
}

bool UIMenu::handleButton(int32_t button, bool down, int32_t x, int32_t y)
{
    if (!isInputGated())
        return false;
    for (size_t i = widgets.size(); i-- > 0;)
        if (i < widgets.size() && widgets[i]->handleButton(button, down, x, y))
            return true;
    UIMenu* page = getSelectedSubMenu();
    return page && page->handleButton(button, down, x, y);
}

bool UIMenu::handleJoystickButton(int32_t button, bool down, bool repeat)
{
    if (!isInputGated())
        return false;
    for (size_t i = widgets.size(); i-- > 0;)
        if (i < widgets.size() && widgets[i]->handleJoystickButton(button, down, repeat))
            return true;
    UIMenu* page = getSelectedSubMenu();
    return page && page->handleJoystickButton(button, down, repeat);
}

bool UIMenu::handleScroll(int32_t direction)
{
    if (!isInputGated())
        return false;
    for (size_t i = widgets.size(); i-- > 0;)
        if (i < widgets.size() && widgets[i]->handleScroll(direction))
            return true;
    return false;
}

bool UIMenu::getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText,
                              Vector2& zonePosition, Vector2& zoneSize, float& backgroundAlpha, float& maxWidth)
{
    if (!isActive())
        return false;
    for (size_t i = widgets.size(); i-- > 0;)
    {
        if (i >= widgets.size())
            continue;
        UIWidget& widget = *widgets[i];
        if (!widget.isShown(false) || !widget.containsPoint(x, y) || !widget.showHighlightInfo ||
            !widget.getHighlightText(x, y, text, secondText))
            continue;
        if (widget.highlightProtectedZone)
        {
            zonePosition = widget.getHighlightZonePosition();
            zoneSize = widget.highlightZoneSize;
        }
        else
        {
            zonePosition = widget.getScreenPosition(false);
            zoneSize = widget.getScaledSize();
        }
        backgroundAlpha = widget.highlightBackgroundAlpha;
        maxWidth = widget.highlightTextMaxWidth;
        return true;
    }
    UIMenu* page = getSelectedSubMenu();
    return page && page->getHighlightText(x, y, text, secondText, zonePosition, zoneSize, backgroundAlpha, maxWidth);
}

bool UIMenu::getCompareText(int32_t x, int32_t y, std::string& text, std::string& secondText)
{
    if (!isActive())
        return false;
    for (size_t i = widgets.size(); i-- > 0;)
    {
        if (i >= widgets.size())
            continue;
        UIWidget& widget = *widgets[i];
        if (widget.isShown(false) && widget.containsPoint(x, y) && widget.showHighlightInfo &&
            widget.getCompareText(x, y, text, secondText))
            return true;
    }
    UIMenu* page = getSelectedSubMenu();
    return page && page->getCompareText(x, y, text, secondText);
}

void UIMenu::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    for (const MenuKeyRow& row : menuKeys)
        if (equalsNoCase(key, row.key))
        {
            row.handler(*this, tokenizer);
            return;
        }
    logPrint(LogDeveloper, "Unknown menu parm %s\n", key.c_str());
}

void UIMenu::runCommands(const std::vector<std::string>& list)
{
    if (UIMenu* top = menuOf(parent))
    {
        top->runCommands(list);
        return;
    }
    // A line may change this list (a merge adds to it): the lines are read from a copy.
    const std::vector<std::string> lines = list;
    for (const std::string& line : lines)
        menuCommand(line);
}

void UIMenu::menuCommand(const std::string& line)
{
    if (UIMenu* top = menuOf(parent))
    {
        top->menuCommand(line);
        return;
    }
    Tokenizer words(line);
    std::string first;
    if (!words.nextToken(first, false) || first != "menuCommand")
    {
        if (g_uiSystem)
            g_uiSystem->executeLine(line);
        else if (g_commandSystem)
            g_commandSystem->executeLine(line, CommandOrigin::Local, nullptr, nullptr, true);
        return;
    }
    std::string verb;
    if (!words.nextToken(verb, false))
        return;
    std::string argument;
    const bool hasArgument = words.nextToken(argument, false);
    if (equalsNoCase(verb, "selectSubMenu"))
    {
        if (!hasArgument)
            return;
        const int32_t index = isNumber(argument) ? toInt(argument) : 0;
        if (index >= 0)
            selectSubMenu(index);
    }
    else if (equalsNoCase(verb, "hide"))
        close();
    else if (equalsNoCase(verb, "unselectAll"))
        unselectAll();
    else if (equalsNoCase(verb, "saveUserVars"))
        saveUserVars();
    else if (equalsNoCase(verb, "applyUserVars"))
        applyUserVars();
    else if (equalsNoCase(verb, "restoreUserVars"))
        restoreUserVars();
    else if (equalsNoCase(verb, "resetToDefaultUserVars"))
        resetToDefaultUserVars();
    else if (equalsNoCase(verb, "music") && hasArgument)
        music = argument;
}

UIWidget* UIMenu::widgetAt(int32_t x, int32_t y, bool coversWorldOnly)
{
    if (!isActive())
        return nullptr;
    for (size_t i = widgets.size(); i-- > 0;)
    {
        UIWidget& widget = *widgets[i];
        if (widget.canClick && widget.isShown(false) && widget.containsPoint(x, y) &&
            (!coversWorldOnly || widget.coversWorld))
            return &widget;
    }
    UIMenu* page = getSelectedSubMenu();
    return page ? page->widgetAt(x, y, coversWorldOnly) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Showing and hiding

void UIMenu::show()
{
    const bool first = !hasBeenShown;
    hasBeenShown = true;
    runCommands(showCommands);
    onShow(first);
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->onShow(first);
    runCommands(showEndCommands);
    if (loopSound.isSet() && g_soundSystem && g_soundSystem->isStarted())
        g_soundSystem->startChannel(WorldPosition3D(), g_soundSystem->findFreeChannel(), loopSound,
                                    SoundSystem::localPlayerId(), 0, true, 0.0f, 0.0f);
    if (pausesGame && g_clientSystem)
        g_clientSystem->setAutoPause();
    if (stopsLoadingScreen && g_graphicsSystem)
        g_graphicsSystem->loadingScreenShown = false;
}

void UIMenu::hide()
{
    runCommands(hideCommands);
    onHide();
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->onHide();
    if (pausesGame && g_clientSystem && g_clientSystem->isInGame())
    {
        const UserVarRef pausedAuto(g_userVarSystem ? g_userVarSystem->find("pausedAuto") : nullptr);
        if (pausedAuto.isReady())
            pausedAuto.setString("0");
    }
    if (loopSound.isSet() && g_soundSystem)
        g_soundSystem->stopSound(loopSound);
}

void UIMenu::close()
{
    if (onStack)
    {
        if (g_uiSystem)
            g_uiSystem->popMenu(this);
        return;
    }
    if (!shown)
        return;
    hide();
    shown = false;
    if (g_uiSystem)
        g_uiSystem->refreshHoveredWidget();
}

void UIMenu::setVisible(bool on, bool quiet)
{
    if (on == shown)
        return;
    if (on)
        show();
    else
        hide();
    shown = on;
    if (!quiet && g_uiSystem)
        g_uiSystem->refreshHoveredWidget();
}

// ---------------------------------------------------------------------------------------------
// Pages

void UIMenu::addSubMenu(UIMenu* page)
{
    if (!page)
        return;
    if (closesParentLoop(page, this))
    {
        logPrint(LogError, "Menu %s cannot be a page of %s: the pages would loop\n", page->name.c_str(),
                 name.c_str());
        return;
    }
    subMenus.emplace_back(page);
    page->parent = this;
    if (!page->shown)
    {
        page->show();
        page->shown = true;
        if (g_uiSystem)
            g_uiSystem->refreshHoveredWidget();
    }
}

void UIMenu::selectSubMenu(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= subMenus.size())
        return;
    selectedSubMenu = index;
    for (size_t i = 0; i < subMenuTabs.size(); ++i)
        if (UIWidget* tab = subMenuTabs[i].getAs<UIWidget>())
            tab->selected = static_cast<int32_t>(i) == index;
}

UIMenu* UIMenu::getSubMenu(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= subMenus.size())
        return nullptr;
    return menuOf(subMenus[static_cast<size_t>(index)]);
}

void UIMenu::collectSubMenuTabs()
{
    for (size_t i = 0; i < widgets.size(); ++i)
        if (widgets[i]->subMenuTab)
        {
            subMenuTabs.emplace_back(widgets[i].get());
            selectSubMenu(0);
        }
}

// ---------------------------------------------------------------------------------------------
// Widgets

void UIMenu::addWidget(std::unique_ptr<UIWidget> widget)
{
    if (!widget)
        return;
    const float order = widget->drawOrder;
    const auto place = std::find_if(widgets.begin(), widgets.end(),
                                    [order](const auto& other) { return other->drawOrder >= order; });
    widgets.insert(place, std::move(widget));
}

void UIMenu::copyWidgetsFrom(const UIMenu* source)
{
    if (!source || source == this)
        return;
    // The old widgets may be running (a click of one may have changed the container): they go
    // with the UI system's next frame.
    std::vector<std::unique_ptr<UIWidget>> old = std::move(widgets);
    widgets.clear();
    if (g_uiSystem)
        g_uiSystem->retireWidgets(std::move(old));
    for (size_t i = 0; i < source->widgets.size(); ++i)
    {
        std::unique_ptr<UIWidget> copy = cloneWidget(source->widgets[i].get());
        if (!copy)
            continue;
        // Appended: the template's list is already in draw order, and an insertion by drawOrder
        // would turn round the widgets of equal order.
        UIWidget* added = copy.get();
        widgets.push_back(std::move(copy));
        added->parentMenu = this;
        added->finishSetup();
    }
}

std::unique_ptr<UIWidget> UIMenu::takeWidget(const UIWidget* widget)
{
    const auto found =
        std::find_if(widgets.begin(), widgets.end(), [widget](const auto& owned) { return owned.get() == widget; });
    if (found == widgets.end())
        return nullptr;
    std::unique_ptr<UIWidget> taken = std::move(*found);
    widgets.erase(found);
    return taken;
}

std::vector<std::unique_ptr<UIWidget>> UIMenu::takeWidgetsMergedFrom(const std::string& path)
{
    std::vector<std::unique_ptr<UIWidget>> taken;
    for (auto owned = widgets.begin(); owned != widgets.end();)
    {
        if ((*owned)->mergedFrom == path)
        {
            taken.push_back(std::move(*owned));
            owned = widgets.erase(owned);
        }
        else
            ++owned;
    }
    return taken;
}

UIWidget* UIMenu::getWidget(size_t index) const
{
    return index < widgets.size() ? widgets[index].get() : nullptr;
}

UIWidget* UIMenu::findWidget(const std::string& internalName) const
{
    for (const auto& widget : widgets)
        if (widget->internalName == internalName)
            return widget.get();
    return nullptr;
}

void UIMenu::refreshContents()
{
    // Down the chain of selected pages; a chain that loops is refused when pages are added.
    for (UIMenu* menu = this; menu; menu = menu->getSelectedSubMenu())
        for (size_t i = 0; i < menu->widgets.size(); ++i)
            menu->widgets[i]->refreshContents();
}

void UIMenu::unselectAll()
{
    for (const auto& widget : widgets)
        widget->selected = false;
}

bool UIMenu::wantsKeyboard() const
{
    if (!isInputGated())
        return false;
    for (size_t i = widgets.size(); i-- > 0;)
        if (widgets[i]->takesKeyboard())
            return true;
    return false;
}

bool UIMenu::showsModel() const
{
    if (!isActive())
        return false;
    for (const auto& widget : widgets)
        if (widget->isModelShown())
            return true;
    return false;
}

UIWidget* UIMenu::findSlotFor(int32_t value) const
{
    if (!isActive())
        return nullptr;
    for (size_t i = widgets.size(); i-- > 0;)
        if (widgets[i]->isSlotFor(true, value))
            return widgets[i].get();
    return nullptr;
}

void UIMenu::clearPending(int32_t value)
{
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->clearPending(value);
}

void UIMenu::notifyPlayerChanged(bool menuFlag)
{
    if (!menuFlag)
        runCommands(playerChangedCommands);
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->onPlayerChanged(menuFlag);
}

// ---------------------------------------------------------------------------------------------
// Option screens

void UIMenu::saveUserVars()
{
    savedVarNames.clear();
    savedVarValues.clear();
    for (const auto& widget : widgets)
    {
        if (!g_userVarSystem || !g_userVarSystem->isSetUp())
            break;
        if (!widget->userVar.get())
            continue;
        savedVarNames.push_back(widget->userVar.getName());
        savedVarValues.push_back(widget->userVar.getString());
    }
}

void UIMenu::applyUserVars()
{
    bool restart = false;
    for (size_t i = 0; i < savedVarNames.size() && g_userVarSystem; ++i)
    {
        const UserVar* variable = g_userVarSystem->find(savedVarNames[i]);
        if (variable && variable->needsVidRestart() && !equalsNoCase(variable->getString(), savedVarValues[i]))
            restart = true;
    }
    if (restart)
        menuCommand("vidRestart");
}

void UIMenu::restoreUserVars()
{
    // Restoring may rewrite user.cfg and run nothing else, but the lists are read from copies.
    const std::vector<std::string> names = savedVarNames;
    const std::vector<std::string> values = savedVarValues;
    for (size_t i = 0; i < names.size() && g_userVarSystem; ++i)
        if (UserVar* variable = g_userVarSystem->findOrCreate(names[i], values[i], true))
            variable->setString(values[i]);
}

void UIMenu::resetToDefaultUserVars()
{
    const std::vector<std::string> names = savedVarNames;
    for (const std::string& variableName : names)
        if (UserVar* variable = g_userVarSystem ? g_userVarSystem->find(variableName) : nullptr)
            variable->setString(variable->getDefault());
}

// ---------------------------------------------------------------------------------------------
// The menu file

void UIMenu::parseBody(Tokenizer& tokenizer, const std::string& mergedFrom)
{
    std::string token;
    while (tokenizer.nextToken(token, true))
    {
        std::unique_ptr<UIWidget> widget = UISystem::createWidget(token);
        if (!widget)
        {
            // A merging file's name and target describe that file's own menu: the menu it adds to
            // keeps its own.
            if (!mergedFrom.empty() && (equalsNoCase(token, "name") || equalsNoCase(token, "mergeWith")))
                tokenizer.readString(false);
            else
                parseParm(token, tokenizer);
            continue;
        }
        widget->mergedFrom = mergedFrom;
        widget->parseBlock(tokenizer);
        UIWidget* added = widget.get();
        added->parentMenu = this;
        addWidget(std::move(widget));
        added->finishSetup();
    }
}
