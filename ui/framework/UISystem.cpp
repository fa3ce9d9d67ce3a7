// The menu list, the stack, the front-to-back order, the frame and the routing of input.
#include "ui/framework/UISystem.h"

#include "client/game/GameClient.h"
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/TimerSystem.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UIWidget.h"
#include "ui/widgets/UIHelp.h"
#include "ui/widgets/UIItemSlot.h"

#include <algorithm>
#include <cmath>

UISystem* g_uiSystem = nullptr;

namespace
{
// Fills a name table from a constant list.
void fillTable(EnumTable& table, const char* tableName, const char* const* names, int count)
{
    // Value i gets names[i], so the array must hold at least count names in the order of the
    // enumeration's values.
    table.init(tableName, count);
    for (int i = 0; i < count; ++i)
        table.setValueName(i, names[i]);
}

// Gives null when the pointer yields no UIMenu, so the walks over the stack and the bag windows
// test the result before using it.
UIMenu* systemMenuOf(const SafePointer& pointer)
{
    return pointer.getAs<UIMenu>();
}
}

// Divides the running time into slices of one period and is on in the even ones. With a period of
// 0.5, 1.2 seconds fall in slice 2 (on) and 0.7 seconds in slice 1 (off). Callers using the same
// period blink in step, since they share one clock.
bool isBlinkOn(float period)
{
    // Guards the division below as well: a period of zero or less never blinks on.
    if (period <= 0.0f || !g_timerSystem)
        return false;
    const float seconds = g_timerSystem->runningTime().totalSeconds();
    return static_cast<int64_t>(std::floor(seconds / period)) % 2 == 0;
}

UISystem::UISystem()
{
    fillTable(conditionNames, "UICondition", uiConditionNames, UICondition::Count);
    fillTable(entityNames, "UIEntity", uiEntityNames, UIEntity::Count);
    fillTable(textSourceNames, "UITextSource", uiTextSourceNames, UITextSource::Count);
    fillTable(colorSourceNames, "UIColorSource", uiColorSourceNames, UIColorSource::Count);
    fillTable(modeNames, "UIMode", uiModeNames, UIMode::Count);
    // One slot for each UIVar value.
    vars.resize(static_cast<size_t>(UIVar::Count));
    g_uiServices = this;
}

UISystem::~UISystem()
{
    // Uninstalls only itself: if other services have been put in g_uiServices since, they stay.
    if (g_uiServices == this)
        g_uiServices = nullptr;
    // Emptied in the body, while the other members still exist, so the destructors of menus and
    // widgets run before any part of the system is gone.
    retiredMenus.clear();
    retiredWidgets.clear();
    menus.clear();
}

// ---------------------------------------------------------------------------------------------
// Look-ups

UIMenu* UISystem::findMenu(const std::string& name) const
{
    // Names are compared exactly, and with two menus of one name the one added first is found.
    // Nothing is logged on a miss, unlike in findWidget.
    for (const auto& menu : menus)
        if (menu->name == name)
            return menu.get();
    return nullptr;
}

UIMenu* UISystem::findMenuByFile(const std::string& path) const
{
    for (const auto& menu : menus)
        if (menu->filePath == path)
            return menu.get();
    return nullptr;
}

UIWidget* UISystem::findWidget(const std::string& menuName, const std::string& widgetName) const
{
    const UIMenu* menu = findMenu(menuName);
    if (!menu)
    {
        logPrint(LogError, "Could not find menu %s\n", menuName.c_str());
        return nullptr;
    }
    UIWidget* widget = menu->findWidget(widgetName);
    if (!widget)
        logPrint(LogError, "Could not find widget %s\n", widgetName.c_str());
    return widget;
}

// Splits at the first "::", so "Main::Play" asks for widget "Play" of menu "Main", and a further
// "::" would remain part of the widget's name. Without a separator the whole path is the menu name
// and the widget name passed on is empty.
UIWidget* UISystem::findWidgetByPath(const std::string& path) const
{
    const size_t separator = path.find("::");
    if (separator == std::string::npos)
        return findWidget(path, std::string());
    return findWidget(path.substr(0, separator), path.substr(separator + 2));
}

bool UISystem::isMenuShown(const std::string& name) const
{
    const UIMenu* menu = findMenu(name);
    return menu && menu->isActive();
}

std::string UISystem::getShownMenuMusic() const
{
    // Goes by the order in which the menus were added, not by which is in front. getMenuMusic asks
    // the front-to-back order instead, so the two can differ when several menus name a music.
    for (const std::unique_ptr<UIMenu>& menu : menus)
        if (menu && menu->isActive() && !menu->getMusic().empty())
            return menu->getMusic();
    return {};
}

UIMenu* UISystem::getMenu(size_t index) const
{
    return index < menus.size() ? menus[index].get() : nullptr;
}

// Takes ownership and returns a borrowed pointer, which stays good when the list grows because the
// list moves only the owners. The place in the list matters: among menus outside the stack, an
// earlier one lies in front of a later one.
UIMenu* UISystem::addMenu(std::unique_ptr<UIMenu> menu)
{
    if (!menu)
        return nullptr;
    menus.push_back(std::move(menu));
    return menus.back().get();
}

// ---------------------------------------------------------------------------------------------
// Showing, hiding and the stack

void UISystem::refreshHoveredWidget()
{
    // Looks up the hovered widget at once after a menu appears or goes, without waiting for the
    // next update. No hover sound is played here, so a menu opening under a resting pointer stays
    // silent: update() then finds no change.
    if (ready)
        hoveredWidget = widgetUnderMouse(false);
}

// Works on the shown flag alone and leaves the stack as it is. The flag changes after show() or
// hide() has returned, so commands run from inside them still see the old state. A request for the
// state the menu already has does nothing.
void UISystem::setMenuVisible(const std::string& name, bool visible)
{
    UIMenu* menu = findMenu(name);
    if (!menu || menu->shown == visible)
        return;
    if (visible)
        menu->show();
    else
        menu->hide();
    menu->shown = visible;
    refreshHoveredWidget();
}

void UISystem::toggleMenu(const std::string& name)
{
    UIMenu* menu = findMenu(name);
    if (!menu)
        return;
    if (menu->isActive())
    {
        // Live only through the stack: a toggle does not take it off.
        if (!menu->shown)
            return;
        menu->hide();
        menu->shown = false;
    }
    else
    {
        // Shown but not allowed now (an in-game menu outside a game): it stays as it is.
        if (menu->shown)
            return;
        menu->show();
        menu->shown = true;
    }
    refreshHoveredWidget();
}

void UISystem::pushMenu(UIMenu* menu)
{
    if (!menu)
        return;
    // A menu already on the stack moves its one entry to the top, so that one pop hides it for
    // good instead of leaving a second entry that still orders it.
    if (menu->onStack)
    {
        menuStack.erase(std::remove_if(menuStack.begin(), menuStack.end(),
                                       [menu](const SafePointer& entry) { return entry.get() == menu; }),
                        menuStack.end());
        // Only the order changes here: the menu is already live, so it is not shown again.
        menuStack.emplace_back(menu);
        return;
    }
    menuStack.emplace_back(menu);
    // Set before show(), so that a command run by it that pushes the same menu again only reorders
    // the stack.
    menu->onStack = true;
    menu->show();
    refreshHoveredWidget();
}

void UISystem::pushMenuByName(const std::string& name)
{
    pushMenu(findMenu(name));
}

// Takes a menu out from any depth of the stack. Entries above it are lifted into popScratch and
// put back afterwards: with A, B, C from bottom to top, popping A lifts C and B and leaves B, C.
// If the menu has no entry, the whole stack is lifted and restored unchanged.
void UISystem::popMenu(UIMenu* menu)
{
    if (!menu)
        return;
    bool found = false;
    popScratch.clear();
    while (!menuStack.empty())
    {
        SafePointer top = menuStack.back();
        menuStack.pop_back();
        if (top.get() == menu)
        {
            found = true;
            break;
        }
        // Pushed at the front because the entries come off top first; reading the scratch list
        // from its front then gives them bottom first, the order in which they must go back.
        popScratch.push_front(top);
    }
    for (SafePointer& entry : popScratch)
        menuStack.push_back(entry);
    popScratch.clear();
    if (!found || !menu->onStack)
        return;
    // Cleared before hide(), with the stack already whole again, so that commands run by the hide
    // can pop or push menus themselves.
    menu->onStack = false;
    menu->hide();
    refreshHoveredWidget();
}

void UISystem::popMenuByName(const std::string& name)
{
    popMenu(findMenu(name));
}

void UISystem::popTopMenu()
{
    if (menuStack.empty())
        return;
    // A copy of the entry, since hide() may change the stack while this menu is still being
    // compared against it.
    SafePointer top = menuStack.back();
    if (UIMenu* menu = systemMenuOf(top); menu && menu->onStack)
    {
        menu->onStack = false;
        menu->hide();
        refreshHoveredWidget();
    }
    // The hide's command lists may have changed the stack: the entry of this menu goes.
    for (auto entry = menuStack.rbegin(); entry != menuStack.rend(); ++entry)
        if (entry->get() == top.get())
        {
            // A reverse iterator's base() lies one element past the one it refers to, so stepping
            // on once first gives the forward iterator of this very entry.
            menuStack.erase(std::next(entry).base());
            break;
        }
}

void UISystem::togglePushedMenu(const std::string& name)
{
    UIMenu* menu = findMenu(name);
    if (!menu)
        return;
    if (menu->isActive())
        popMenu(menu);
    else
        pushMenu(menu);
}

void UISystem::closeAllMenus()
{
    // Sub-menus are passed over here. The size is read again at each step, so a list that changes
    // during close() is not overrun.
    for (size_t i = 0; i < menus.size(); ++i)
        if (!menus[i]->subMenu)
            menus[i]->close();
}

void UISystem::showGameMenus()
{
    // Walks a copy, so the loop does not depend on the settings staying unchanged while show()
    // runs. Names without a menu and menus already shown are passed over.
    const std::vector<std::string> names = settings.gameMenus;
    for (const std::string& name : names)
    {
        UIMenu* menu = findMenu(name);
        if (!menu || menu->shown)
            continue;
        menu->show();
        menu->shown = true;
        refreshHoveredWidget();
    }
}

void UISystem::showMainMenu()
{
    // Everything is closed and the drag forgotten before the two front-end menus appear, so no
    // in-game menu or dragged widget is carried over.
    closeAllMenus();
    draggedWidget = nullptr;
    for (const char* name : {"Main", "Help"})
    {
        UIMenu* menu = findMenu(name);
        if (!menu || menu->shown)
            continue;
        menu->show();
        menu->shown = true;
        refreshHoveredWidget();
    }
}

std::vector<UIMenu*> UISystem::stackContents() const
{
    // Ordered from the bottom of the stack to the top. An entry that yields no menu comes out as
    // null, so the caller has to test each pointer.
    std::vector<UIMenu*> out;
    for (const SafePointer& entry : menuStack)
        out.push_back(systemMenuOf(entry));
    return out;
}

// ---------------------------------------------------------------------------------------------
// The order of the live menus

bool UISystem::qualifies(const UIMenu& menu, bool input)
{
    // Applies only to an order built for input: a menu with alwaysHandleInput receives events
    // while hidden, but is neither updated nor drawn for that.
    const bool inputAnyway = menu.alwaysHandleInput && input;
    // An allowed menu takes part when shown. One that is not allowed now takes part only through
    // alwaysHandleInput, even if its shown flag is set.
    if (menu.isAllowed())
        return menu.shown || (!menu.onStack && inputAnyway);
    return inputAnyway;
}

// Builds the live menus from front to back: those always on top, the stack from its top down, the
// ordinary ones, then those always at the bottom. Input walks the list forwards and drawing walks
// it backwards. A stacked menu is left out of the three other groups, so no menu with a single
// stack entry appears twice.
void UISystem::orderMenus(bool input, std::vector<UIMenu*>& out)
{
    out.clear();
    for (size_t i = 0; i < menus.size(); ++i)
    {
        UIMenu& menu = *menus[i];
        if (!menu.onStack && !menu.subMenu && menu.alwaysOnTop && qualifies(menu, input))
            out.push_back(&menu);
    }
    bool closed = false;
    for (auto entry = menuStack.rbegin(); entry != menuStack.rend(); ++entry)
    {
        UIMenu* menu = systemMenuOf(*entry);
        if (!menu)
            continue;
        // Being on the stack is enough: the shown flag and qualifies() are not asked for a stacked
        // menu.
        out.push_back(menu);
        if (menu->isFullScreenShown())
        {
            closed = true;
            break;
        }
    }
    // A full-screen menu on the stack hides all that lies behind it, including the menus always at
    // the bottom, so these get neither drawing nor input.
    if (closed)
        return;
    for (size_t i = 0; i < menus.size(); ++i)
    {
        UIMenu& menu = *menus[i];
        if (menu.onStack || menu.subMenu || menu.alwaysOnTop || menu.alwaysOnBottom || !qualifies(menu, input))
            continue;
        out.push_back(&menu);
        // Ends only this group: the ordinary menus behind a full-screen one drop out, but the
        // bottom group is still added.
        if (menu.isFullScreenShown())
            break;
    }
    for (size_t i = 0; i < menus.size(); ++i)
    {
        UIMenu& menu = *menus[i];
        if (!menu.onStack && !menu.subMenu && menu.alwaysOnBottom && qualifies(menu, input))
            out.push_back(&menu);
    }
}

// ---------------------------------------------------------------------------------------------
// Frame

void UISystem::update(float seconds)
{
    UIDispatchScope scope(*this);
    orderMenus(false, menuOrder);
    UIWidget* under = widgetUnderMouse(false);
    // The sound belongs to the change, so it plays once on entering a widget and not on each frame
    // the pointer rests there. Moving onto nothing just clears the record.
    if (under != hoveredWidget.get())
    {
        if (under)
            under->playHoverSound();
        hoveredWidget = under;
    }
    // Walked by index with the size read again each time, because something run by a menu's update
    // may rebuild menuOrder.
    for (size_t i = 0; i < menuOrder.size(); ++i)
        menuOrder[i]->update(seconds);

    if (UIWidget* held = repeatWidget.getAs<UIWidget>())
    {
        repeatTimer += seconds;
        // The first repeat waits longer or shorter than the rest by its own setting. With 0.5 and
        // 0.1 seconds, a timer at 0.52 fires once and keeps 0.02, so the next repeat comes about
        // 0.08 seconds later.
        const float threshold = repeatCount == 0 ? settings.mouseFirstRepeatTime : settings.mouseOtherRepeatTime;
        if (repeatTimer > threshold)
        {
            held->repeatClick(repeatButton, true);
            ++repeatCount;
            // Subtracting instead of zeroing keeps the time left over, so the rate does not drift
            // with the frame length. One update fires at most one repeat.
            repeatTimer -= threshold;
        }
    }
    applyMouseConfinement();
}

void UISystem::applyMouseConfinement()
{
    const UserVarRef& constrain = var(UIVar::ConstrainMouse);
    if (!constrain.isReady(false))
        return;
    const std::string value = constrain.getString();
    // The window is told only when the variable's text has changed, not on each frame.
    if (value == lastConstrainMouse)
        return;
    lastConstrainMouse = value;
    if (g_graphicsSystem)
        g_graphicsSystem->confineCursor(constrain.getBool());
}

void UISystem::drawMenus(float frameSeconds)
{
    // Menus and widgets taken away earlier are freed before the frame's work, and only while no
    // dispatch is running whose callers might still hold them.
    if (dispatchDepth == 0)
        releaseRetired();
    update(frameSeconds);
    UIDispatchScope scope(*this);
    // Ordered afresh because update() may have shown, hidden or stacked menus. The variable is
    // tested only after that, so switching the drawing off does not stop the menus from updating.
    orderMenus(false, menuOrder);
    const UserVarRef& drawUI = var(UIVar::DrawUI);
    if (drawUI.isReady(false) && !drawUI.getBool())
        return;
    // From the back of the list to the front, so that the front menu is painted last. The inner
    // test covers a list that became shorter during a draw.
    for (size_t i = menuOrder.size(); i-- > 0;)
        if (i < menuOrder.size())
            menuOrder[i]->draw();
}

bool UISystem::isAnyFullScreenMenuShown() const
{
    // Asks every menu in the list, whatever its place in the order; isFullScreenMenuShown looks
    // only at the live order.
    for (const auto& menu : menus)
        if (menu->isFullScreenShown())
            return true;
    return false;
}

bool UISystem::isFullScreenMenuShown()
{
    // Uses a list of its own, so the question can be asked during a walk over menuOrder without
    // disturbing it.
    orderMenus(false, fullScreenOrder);
    for (const UIMenu* menu : fullScreenOrder)
        if (menu->isFullScreenShown())
            return true;
    return false;
}

bool UISystem::isWidescreenCentered() const
{
    // Asked every frame (the input system maps the cursor with it): the setting, off in most
    // games, is read before the registry's readiness, which is a call away.
    const UserVarRef& centre = var(UIVar::CenterWidescreenUI);
    const UserVar* setting = centre.get();
    if (!setting || !g_userVarSystem || !setting->getBool() || !centre.isReady(false) || !g_graphicsSystem)
        return false;
    const int height = g_graphicsSystem->getScreenHeight();
    if (height <= 0)
        return false;
    const float aspect = static_cast<float>(g_graphicsSystem->getScreenWidth()) / static_cast<float>(height);
    // A 1920 x 1080 screen gives about 1.78 and is centred; 1024 x 768 gives exactly the float 4/3
    // and is not, because the comparison is strict.
    return static_cast<double>(aspect) > static_cast<double>(4.0f / 3.0f);
}

// ---------------------------------------------------------------------------------------------
// Input

int32_t UISystem::mouseX() const
{
    return g_inputSystem ? g_inputSystem->getMouseX() : 0;
}

int32_t UISystem::mouseY() const
{
    return g_inputSystem ? g_inputSystem->getMouseY() : 0;
}

UIWidget* UISystem::widgetUnderMouse(bool coversWorldOnly)
{
    // An order of its own: the pointer is asked about from inside the drawing of the menus (the
    // help panel's tooltip, the cursor), whose walk over menuOrder must not see it rebuilt.
    orderMenus(true, pointerOrder);
    const int32_t x = mouseX();
    const int32_t y = mouseY();
    // The front menu with a widget at that place wins. The order is the one for input, so a hidden
    // menu with alwaysHandleInput is asked too.
    for (UIMenu* menu : pointerOrder)
        if (UIWidget* widget = menu->widgetAt(x, y, coversWorldOnly))
            return widget;
    return nullptr;
}

bool UISystem::handleKey(int key, bool down, bool repeat)
{
    UIDispatchScope scope(*this);
    // An item mode is left before any menu sees the key. If both modes were on, one event would
    // end only the throw mode.
    if (key == 1 && g_gameClient)
    {
        if (g_gameClient->throwItemMode)
        {
            g_gameClient->throwItemMode = false;
            return true;
        }
        if (g_gameClient->fillItemMode)
        {
            g_gameClient->fillItemMode = false;
            return true;
        }
    }
    orderMenus(true, menuOrder);
    // The first menu from the front that takes the key ends the walk, and the menus behind it are
    // not told.
    for (size_t i = 0; i < menuOrder.size(); ++i)
        if (menuOrder[i]->handleKey(key, down, repeat))
            return true;
    return false;
}

bool UISystem::handleButton(int button, bool down, int x, int y)
{
    UIDispatchScope scope(*this);
    // Remembered before anything handles the press: a mode that this press starts from Normal
    // survives it, while a mode already running ends with it, whoever takes the press.
    const bool endsMode = down && uiMode != UIMode::Normal;
    bool taken = false;
    orderMenus(true, menuOrder);
    UIWidget* dragged = draggedWidget.getAs<UIWidget>();
    // A drag has the first say on a press: if it can be dropped on the widget under the pointer,
    // no menu receives the event.
    if (dragged && down && dragged->acceptDrop(widgetUnderMouse(false)))
        taken = true;
    if (!taken)
    {
        bool covered = false;
        for (size_t i = 0; i < menuOrder.size(); ++i)
        {
            UIMenu* menu = menuOrder[i];
            // Noted before the menu handles the press, which might close it. Under a full-screen
            // menu neither the ground labels nor a drop into the world may react.
            if (menu->isFullScreenShown())
                covered = true;
            if (menu->handleButton(button, down, x, y))
            {
                taken = true;
                break;
            }
        }
        // The ground labels, drawn under the menus by the bottom help panel, take a left press on one.
        if (auto* help = helpBottomWidget.getAs<UIHelp>(); !taken && !covered && help)
            taken = help->handleButton(button, down, x, y);
        // Read again, because a menu's handler may have started or ended a drag since the first
        // look.
        dragged = draggedWidget.getAs<UIWidget>();
        if (!taken && !covered && dragged && down)
        {
            dragged->dropHere();
            taken = true;
        }
    }
    if (endsMode)
        uiMode = UIMode::Normal;
    return taken;
}

bool UISystem::handleJoystickButton(int button, bool down, bool repeat)
{
    UIDispatchScope scope(*this);
    orderMenus(true, menuOrder);
    for (size_t i = 0; i < menuOrder.size(); ++i)
        if (menuOrder[i]->handleJoystickButton(button, down, repeat))
            return true;
    return false;
}

bool UISystem::handleScroll(int direction)
{
    UIDispatchScope scope(*this);
    orderMenus(true, menuOrder);
    for (size_t i = 0; i < menuOrder.size(); ++i)
        if (menuOrder[i]->handleScroll(direction))
            return true;
    return false;
}

bool UISystem::isCapturedWidgetShown(SafeClass* widget)
{
    // The cast gives null both for a null pointer and for an object that is no UIWidget, and the
    // answer is then false.
    const auto* captured = dynamic_cast<UIWidget*>(widget);
    return captured && captured->isShown(true);
}

bool UISystem::handleCapturedButton(SafeClass* widget, int button, bool down, int x, int y)
{
    UIDispatchScope scope(*this);
    auto* captured = dynamic_cast<UIWidget*>(widget);
    return captured && captured->handleButton(button, down, x, y);
}

bool UISystem::wantsKeyboard()
{
    orderMenus(true, menuOrder);
    for (size_t i = 0; i < menuOrder.size(); ++i)
        if (menuOrder[i]->wantsKeyboard())
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Queries over the menus

int32_t UISystem::getSelectedSubMenuIndex(const std::string& menu) const
{
    const UIMenu* found = findMenu(menu);
    return found ? found->selectedSubMenu : -1;
}

bool UISystem::selectSubMenuOf(const std::string& menu, int32_t index)
{
    UIMenu* found = findMenu(menu);
    if (!found)
        return false;
    found->selectSubMenu(index);
    // Tells that the menu exists, not that the index was one it could select.
    return true;
}

void UISystem::notifyPlayerChanged(bool flag)
{
    UIDispatchScope scope(*this);
    // The players' commands run here may add or remove menus, so the list is walked by index.
    for (size_t i = 0; i < menus.size(); ++i)
        menus[i]->notifyPlayerChanged(flag);
}

void UISystem::clearPendingAll(int32_t value)
{
    for (size_t i = 0; i < menus.size(); ++i)
        menus[i]->clearPending(value);
}

std::string UISystem::getMenuMusic()
{
    orderMenus(false, menuOrder);
    for (const UIMenu* menu : menuOrder)
    {
        std::string music = menu->getMusic();
        if (!music.empty())
            return music;
    }
    return std::string();
}

bool UISystem::isAnyModelWidgetShown()
{
    orderMenus(false, menuOrder);
    for (const UIMenu* menu : menuOrder)
        if (menu->showsModel())
            return true;
    return false;
}

UIWidget* UISystem::findSlotWidgetFor(int32_t value)
{
    for (const auto& menu : menus)
        if (UIWidget* widget = menu->findSlotFor(value))
            return widget;
    return nullptr;
}

UIWidget* UISystem::findEquipmentSlotWidget(int32_t place) const
{
    // Hidden menus are searched as well, since nothing here asks whether the menu or the slot is
    // shown.
    for (const auto& menu : menus)
        for (size_t i = 0; i < menu->widgetCount(); ++i)
            if (auto* slot = dynamic_cast<UIItemSlot*>(menu->getWidget(i));
                slot && slot->isSlotForPlace(InventoryGroupIndex::Equipment, place))
                return slot;
    return nullptr;
}

bool UISystem::areItemLabelsShown() const
{
    const auto* help = helpBottomWidget.getAs<UIHelp>();
    return help && help->areItemLabelsShown();
}

// ---------------------------------------------------------------------------------------------
// Services

void UISystem::runCommandList(const std::vector<std::string>& lines)
{
    // The list may belong to a widget that a line deletes: it is read from a copy.
    const std::vector<std::string> copy = lines;
    for (const std::string& line : copy)
        executeLine(line);
}

void UISystem::executeLine(const std::string& line)
{
    if (!g_commandSystem)
        return;
    // A command list that ends up running itself (a show command showing its own menu, a widget
    // clicking itself) would recurse until the stack runs out: past this depth a line is refused.
    if (commandDepth >= maxCommandDepth)
    {
        logPrint(LogError, "Menu commands nest too deeply: %s is not run\n", line.c_str());
        return;
    }
    ++commandDepth;
    g_commandSystem->executeLine(line, CommandOrigin::Local, nullptr, nullptr, true);
    --commandDepth;
}

void UISystem::showStory(const std::string& textFile, const std::string& menuName)
{
    if (textFile.empty())
        return;
    // Stored before the command runs, so a menu opened by it already finds the new text. With an
    // empty menu name only the text changes.
    storyText = textFile;
    // The name is one argument whatever it holds: a blank in it cannot start another command.
    if (!menuName.empty())
        executeLine("pushMenu " + CommandSystem::quoteArgument(menuName));
}

void UISystem::toggleStory(const std::string& textFile)
{
    if (textFile.empty())
        return;
    storyText = textFile;
    executeLine("toggleMenu Story");
}

bool UISystem::isDoubleClick(const TimeSpan& now, const TimeSpan& previous) const
{
    return TimeSpan::isLess(previous.difference(now), doubleClickSpan);
}

void UISystem::addBagMenu(UIMenu* menu)
{
    if (!menu)
        return;
    bagMenus.emplace_back(menu);
    layoutBagMenus();
}

void UISystem::removeBagMenu(UIMenu* menu)
{
    const auto found = std::find_if(bagMenus.begin(), bagMenus.end(),
                                    [menu](const SafePointer& entry) { return entry.get() == menu; });
    if (found != bagMenus.end())
        bagMenus.erase(found);
    layoutBagMenus();
}

void UISystem::layoutBagMenus()
{
    // Stacks the bag windows upwards from the start point, in the order they were added, and opens
    // a new column to the left when one no longer fits. With start (600, 440), spacing (10, 5) and
    // windows of 100 x 200, the first lies at (600, 240), the second at (600, 35) and the third at
    // (490, 240).
    float x = settings.sideStackStart.x;
    float y = settings.sideStackStart.y;
    float columnWidth = 0.0f;
    for (const SafePointer& entry : bagMenus)
    {
        UIMenu* menu = systemMenuOf(entry);
        if (!menu)
            continue;
        const Vector2 menuSize = menu->getSize();
        // A window without height takes no place and no gap, and keeps the position it had.
        if (menuSize.y == 0.0f)
            continue;
        if (y - menuSize.y < 0.0f)
        {
            // Moves left by the widest window of the finished column plus the gap.
            x -= settings.sideStackSpace.x + columnWidth;
            y = settings.sideStackStart.y;
            columnWidth = 0.0f;
        }
        y -= menuSize.y;
        menu->position = {x, y};
        y -= settings.sideStackSpace.y;
        columnWidth = std::max(columnWidth, menuSize.x);
    }
}

void UISystem::startRepeatClick(UIWidget* widget, int32_t button)
{
    // Holding on to the same widget must not restart the timer, or the first repeat would never be
    // reached if this were called again and again.
    if (widget == repeatWidget.get())
        return;
    repeatWidget = widget;
    repeatTimer = 0.0f;
    repeatCount = 0;
    repeatButton = button;
}

int32_t UISystem::getWayPointColor(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= settings.wayPointColors.size())
        return 0;
    return settings.wayPointColors[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Taking menus and widgets away

void UISystem::retireMenu(UIMenu* menu)
{
    const auto found =
        std::find_if(menus.begin(), menus.end(), [menu](const auto& owned) { return owned.get() == menu; });
    if (found == menus.end())
        return;
    // Ownership moves to the retired list instead of ending, so a method of this menu further up
    // the call stack can still finish. A menu not in the list, such as one already retired, is
    // ignored above.
    retiredMenus.push_back(std::move(*found));
    menus.erase(found);
}

void UISystem::retireWidgets(std::vector<std::unique_ptr<UIWidget>> widgets)
{
    // The widgets live on in the same way until releaseRetired(), since one of them may have run
    // the command that removed it.
    for (auto& widget : widgets)
        retiredWidgets.push_back(std::move(widget));
}

void UISystem::releaseRetired()
{
    retiredWidgets.clear();
    retiredMenus.clear();
}
