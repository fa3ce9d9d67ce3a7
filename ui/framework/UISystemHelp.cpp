// Help topics (their blinking buttons in a row, offered as situations first occur), quick tips,
// pointing at the help screen, and the two fixed help bars drawn around the menus.
#include "ui/framework/UISystem.h"

#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/input/InputSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/sound/SoundSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UIWidget.h"
#include "ui/widgets/UIHelp.h"

#include <cmath>

namespace
{
// The name built here is the only link between a topic and its button: offerHelpTopic stores it on
// the menu, and the lookups compare it with ==, so letter case counts there, unlike in
// findHelpTopic. Topic "Trade" gives "TradeButton".
std::string buttonMenuName(const std::string& topic)
{
    return topic + "Button";
}

// Shown, or hidden, as the help-topic commands do: the show flag with the menu's own lists.
void showMenuDirectly(UIMenu& menu)
{
    if (menu.shown)
        return;
    // The flag goes up before show() and, in hideMenuDirectly, comes down only after hide(), so
    // both calls run on a menu that counts as shown.
    menu.shown = true;
    menu.show();
}

void hideMenuDirectly(UIMenu& menu)
{
    if (!menu.shown)
        return;
    menu.hide();
    menu.shown = false;
}

// Shows, updates, draws and hides one of the help bars.
void drawHelpBar(UIMenu* menu, float frameSeconds)
{
    if (!menu)
        return;
    // The bar is shown for the length of this call only. A bar that was already shown on entry
    // also ends up hidden.
    showMenuDirectly(*menu);
    menu->update(frameSeconds);
    menu->draw();
    hideMenuDirectly(*menu);
}
}

// Runs at the end of every menu load, reloads included. If the entry is missing, the lists keep
// what they held before.
void UISystem::loadHelpTopics()
{
    const DatabaseEntry* entry = g_database ? g_database->findEntry("HelpTopics") : nullptr;
    if (!entry)
    {
        logPrint(LogError, "HelpTopics database entry not found!\n");
        return;
    }
    entry->getStringList("HelpTopic", helpTopics, true, false);
    startHelpTopic = entry->getString("StartHelpTopic");
    // Runs parallel to helpTopics, index for index. Every slot starts empty, so a topic without a
    // follow-up yields an empty string and a repeated load keeps no old value.
    nextHelpTopics.assign(helpTopics.size(), std::string());
    for (size_t i = 0; i < helpTopics.size(); ++i)
        if (entry->findValue("NextHelpTopic" + helpTopics[i]))
            nextHelpTopics[i] = entry->getString("NextHelpTopic" + helpTopics[i]);
    entry->getStringList("QuickTip", quickTips, true, false);
}

// The first match wins. The -1 for an unknown name can go straight into the methods taking an
// index, which turn it away.
int32_t UISystem::findHelpTopic(const std::string& name) const
{
    for (size_t i = 0; i < helpTopics.size(); ++i)
        if (equalsNoCase(helpTopics[i], name))
            return static_cast<int32_t>(i);
    return -1;
}

std::string UISystem::getNextHelpTopic(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= nextHelpTopics.size())
        return std::string();
    return nextHelpTopics[static_cast<size_t>(index)];
}

bool UISystem::hasHelpTopicButton(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= helpTopics.size())
        return false;
    const std::string name = buttonMenuName(helpTopics[static_cast<size_t>(index)]);
    // A hidden button counts too; entries whose menu no longer resolves are passed over.
    for (const SafePointer& entry : helpTopicButtons)
        if (const UIMenu* menu = entry.getAs<UIMenu>(); menu && menu->name == name)
            return true;
    return false;
}

// Returns true only if a button was inactive and is now shown. It doesn't move the row, so the
// caller has to lay it out again.
bool UISystem::reshowHelpTopicButton(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= helpTopics.size())
        return false;
    const std::string name = buttonMenuName(helpTopics[static_cast<size_t>(index)]);
    for (const SafePointer& entry : helpTopicButtons)
        if (UIMenu* menu = entry.getAs<UIMenu>(); menu && menu->name == name && !menu->isActive())
        {
            showMenuDirectly(*menu);
            refreshHoveredWidget();
            return true;
        }
    return false;
}

void UISystem::offerHelpTopic(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= helpTopics.size())
        return;
    // A topic gets one button at most: an existing one is brought back if hidden, without the
    // sound or the message, and left alone if active.
    if (hasHelpTopicButton(index))
    {
        if (reshowHelpTopicButton(index))
            layoutHelpTopicButtons();
        return;
    }
    const std::string& topic = helpTopics[static_cast<size_t>(index)];
    auto made = std::make_unique<UIMenu>();
    made->name = buttonMenuName(topic);
    made->size = {settings.helpTopicButtonSize, settings.helpTopicButtonSize};
    auto button = std::make_unique<UIWidget>();
    button->size = {settings.helpTopicButtonSize, settings.helpTopicButtonSize};
    button->setTexture("Textures/Icons/questAvailable.tga");
    button->setHighlightText("$$HelpTopic$$ - $$HelpTitle" + topic + "$$\\n^c008$$LeftClickToRead$$");
    button->canClick = true;
    // The name is one argument whatever it holds: a blank in it cannot start another command.
    button->commands = {"setUserVar helpTopic " + CommandSystem::quoteArgument(topic), "pushMenu helpTopic"};
    button->blinkCondition = UICondition::AlwaysTrue;
    // The move below empties the unique_ptr, so the raw pointer is taken first for the remaining
    // setup.
    UIWidget* widget = button.get();
    made->addWidget(std::move(button));
    widget->parentMenu = made.get();
    widget->finishSetup();
    UIMenu* menu = addMenu(std::move(made));
    // Must come before addHelpTopicButton, whose layout skips inactive menus and would leave the
    // new button unplaced.
    showMenuDirectly(*menu);
    refreshHoveredWidget();
    addHelpTopicButton(menu);

    if (g_soundSystem && g_soundSystem->isStarted() && newHelpTopicSound.isSet())
        g_soundSystem->startChannel(SoundSystem::viewPosition(), g_soundSystem->findFreeChannel(), newHelpTopicSound,
                                    SoundSystem::localPlayerId(), 0, false, 0.0f, 0.0f);
    if (g_graphicsSystem)
        g_graphicsSystem->addTextEvent("$$NewHelpTopic$$", 320.0f, 120.0f, 5.0f, TextEventKind::Center, true, false);
}

void UISystem::addHelpTopicButton(UIMenu* menu)
{
    helpTopicButtons.emplace_back(menu);
    layoutHelpTopicButtons();
}

// Centres the active buttons on the base position, so it has to run whenever their number changes.
// With base x 320, offset 40 and three active, the row starts at 320 - 60 = 260 and goes on to 300
// and 340.
void UISystem::layoutHelpTopicButtons()
{
    int32_t active = 0;
    for (const SafePointer& entry : helpTopicButtons)
        if (const UIMenu* menu = entry.getAs<UIMenu>(); menu && menu->isActive())
            ++active;
    float x = settings.helpTopicBasePosition.x -
              static_cast<float>(active) * settings.helpTopicButtonOffset * 0.5f;
    for (const SafePointer& entry : helpTopicButtons)
        if (UIMenu* menu = entry.getAs<UIMenu>(); menu && menu->isActive())
        {
            menu->position = {x, settings.helpTopicBasePosition.y};
            x += settings.helpTopicButtonOffset;
        }
}

std::string UISystem::getRandomQuickTip()
{
    if (quickTips.empty())
        return std::string();
    const int32_t count = static_cast<int32_t>(quickTips.size());
    const float draw = g_randomSystem ? g_randomSystem->nextFloat() : 0.0f;
    // With 5 tips a draw of 0.7 gives 3.5, so index 3; a draw of 1.0 would give 5 and is held to
    // 4. Without a random system the first tip is returned.
    const int32_t index = std::min(static_cast<int32_t>(std::floor(draw * static_cast<float>(count))), count - 1);
    return quickTips[static_cast<size_t>(std::max(index, 0))];
}

std::string UISystem::getNextQuickTip()
{
    if (quickTips.empty())
        return std::string();
    // Steps before reading: with 3 tips, index 2 becomes 3 and wraps to 0. The same test catches
    // an index left beyond a list that a reload made shorter.
    if (++quickTipIndex >= static_cast<int32_t>(quickTips.size()) || quickTipIndex < 0)
        quickTipIndex = 0;
    return quickTips[static_cast<size_t>(quickTipIndex)];
}

// Opens the help screen with the cursor on the middle of the named widget. For an unknown widget
// nothing opens.
void UISystem::showHelp(const std::string& widgetName)
{
    const UIWidget* widget = findWidget("HelpSystem", widgetName);
    if (!widget)
        return;
    Vector2 centre = widget->getScreenPosition(false) + widget->getScaledSize() * 0.5f;
    pushMenu(findMenu("HelpSystem"));
    const GraphicsSystem* graphics = g_graphicsSystem;
    if (!graphics || !g_inputSystem)
        return;
    const float width = static_cast<float>(graphics->getScreenWidth());
    const float height = static_cast<float>(graphics->getScreenHeight());
    // Menu coordinates span 640 by 480, and the centred layout is narrowed about x = 320. At 1920
    // by 1080 the factor is 0.5625 / 0.75 = 0.75, so x 480 becomes 440, which is pixel 1320 below.
    if (isWidescreenCentered() && width > 0.0f)
        centre.x = (centre.x - 320.0f) * ((height / width) / 0.75f) + 320.0f;
    float x = centre.x / 640.0f * width;
    float y = centre.y / 480.0f * height;
    if (!graphics->isFullScreen())
    {
        // In a window the cursor position must include the client area's offset.
        x += static_cast<float>(graphics->getClientLeft());
        y += static_cast<float>(graphics->getClientTop());
    }
    // Adding 0.5 and taking the floor rounds to the nearest pixel for negative positions too,
    // where a bare cast would cut towards zero: -10.7 becomes -11.
    g_inputSystem->setCursorPosition(static_cast<int>(std::floor(x + 0.5f)), static_cast<int>(std::floor(y + 0.5f)));
}

void UISystem::drawHelpBottom(float frameSeconds)
{
    UIDispatchScope scope(*this);
    // The pointer is set by bindHelpMenus on each load; without such a menu it is null and
    // drawHelpBar does nothing.
    drawHelpBar(helpBottomMenu.getAs<UIMenu>(), frameSeconds);
}

void UISystem::drawHelpTop(float frameSeconds)
{
    UIDispatchScope scope(*this);
    drawHelpBar(helpTopMenu.getAs<UIMenu>(), frameSeconds);
}

// Asks the bottom bar only, and is false while no help widget is bound there.
bool UISystem::isHelpShowingItems() const
{
    const auto* help = helpBottomWidget.getAs<UIHelp>();
    return help && help->showItems;
}
