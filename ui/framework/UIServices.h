// What the renderer's frame and the client's input commands ask of the user interface: its
// drawing layers, whether a menu covers the screen, the two settings of the 2-D layout, and the
// key, button, pad and wheel events the client routes to the menus. The UI system implements it
// and installs itself in g_uiServices while it exists; with none installed, or for a question the
// UI leaves unanswered, nothing is drawn, no menu covers the screen or takes an event, the layout
// is not centred and lines follow each other without space. Main thread only.
#pragma once

#include "core/Vector2.h"

#include <cstdint>
#include <string>

class EntityBase;
class SafeClass;

// What the renderer's text events read of the interface: the "UISystem" positions of the centre
// texts and the message log, the log's shift while the wide quick-use bar shows, whether the log
// is drawn above the menus, and the variables drawUI, ui_eventTextAlpha and ui_maxTextEventsShown.
struct TextEventLayout
{
    Vector2 centerTextPosition;
    Vector2 eventsTextPosition;
    Vector2 fullUseSlotsOffset;
    bool eventTextOnTopOfUI = false;
    bool drawUI = true;
    float eventTextAlpha = 1.0f;
    int32_t maxTextEventsShown = 0;
    Vector2 relationChangeTextPosition; // the relation-change line's place
};

class UIServices
{
public:
    virtual ~UIServices() = default;

    // The 2-D layers, in the order the frame calls them.
    virtual void drawHelpBottom(float /*frameSeconds*/) {}
    virtual void drawMenus(float /*frameSeconds*/) {}
    virtual void drawHelpTop(float /*frameSeconds*/) {}
    // The dragged widget, else the cursor.
    virtual void drawCursor() {}
    // Chooses the cursor kind for the pointer and sets it (the window asks when the pointer moves
    // over it).
    virtual void updateCursor() {}
    // ui_hardwareCursor: the system draws the cursor where it has one (with no UI nothing else
    // would); ui_constrainMouse: the pointer stays inside the focused window.
    virtual bool isHardwareCursorOn() const { return true; }
    virtual bool isConstrainMouse() const { return false; }

    // Some menu covers the whole screen: the 3-D scene is not drawn behind it.
    virtual bool isAnyFullScreenMenuShown() const { return false; }
    // A menu of the live order covers the screen: clicks and the wheel stop at the menus.
    virtual bool isFullScreenMenuShown() { return false; }
    // A shown menu displays a model (its effects run on while the game is paused).
    virtual bool isAnyModelWidgetShown() { return false; }

    // The layout of the 640 x 480 screen: kept in a centred 4:3 area on a wide display, and the
    // space between the lines of a text.
    virtual bool isWidescreenCentered() const { return false; }
    virtual float getSpaceBetweenTextLines() const { return 0.0f; }
    // The loading screen: its picture's scale (the UI setting LoadingScreenScale) and a quick tip
    // to show under it ("" for none).
    virtual float getLoadingScreenScale() const { return 1.0f; }
    virtual std::string getRandomQuickTip() { return {}; }
    // The next quick tip of the list, wrapping after the last; "" without tips.
    virtual std::string getNextQuickTip() { return {}; }
    virtual TextEventLayout getTextEventLayout() const { return {}; }

    // Help topics as the local player's mirror offers them: a topic's index by name (-1 none), the
    // topic that follows one in its chain ("" none), the topic a game starts with, how many there
    // are, the topic's blinking button, and a menu shown or hidden by name.
    virtual int32_t findHelpTopic(const std::string& /*name*/) const { return -1; }
    virtual std::string getNextHelpTopic(int32_t /*index*/) const { return {}; }
    virtual std::string getStartHelpTopic() const { return {}; }
    virtual int32_t getHelpTopicCount() const { return 0; }
    virtual void offerHelpTopic(int32_t /*index*/) {}
    virtual void setMenuVisible(const std::string& /*name*/, bool /*visible*/) {}

    // Input routed by the client (key codes are the game's scan codes, buttons 0 left to 4, the
    // pointer on the virtual screen, the wheel +1 up and -1 down); true when a menu took it.
    virtual bool handleKey(int /*key*/, bool /*down*/, bool /*repeat*/) { return false; }
    virtual bool handleButton(int /*button*/, bool /*down*/, int /*x*/, int /*y*/) { return false; }
    virtual bool handleJoystickButton(int /*button*/, bool /*down*/, bool /*repeat*/) { return false; }
    virtual bool handleScroll(int /*direction*/) { return false; }
    // Ends a drag: the dragged widget is let go where it is.
    virtual void endDrag() {}

    // The menus the client's session shows and hides by name: pushed on the stack, taken off it,
    // whether one is shown, the main menu, every menu closed, and the in-game menus.
    virtual void pushMenuByName(const std::string& /*name*/) {}
    virtual void popMenuByName(const std::string& /*name*/) {}
    virtual bool isMenuShown(const std::string& /*name*/) const { return false; }
    // The music named by the first shown menu that names one; "" for none.
    virtual std::string getShownMenuMusic() const { return {}; }
    // A widget's icon (its texture) drawn over a rectangle of the virtual screen at an alpha: the
    // use hints beside the local player's ship.
    virtual void drawWidgetIcon(SafeClass* /*widget*/, float /*x*/, float /*y*/, float /*width*/, float /*height*/,
                                float /*alpha*/)
    {
    }
    virtual void showMainMenu() {}
    virtual void closeAllMenus() {}
    virtual void showGameMenus() {}
    // The front end's character screens: the player changed (the menus' player-changed commands
    // run), a shown menu takes the keyboard, and the selected page of a menu with pages (-1 when
    // the menu or its selection does not exist) and choosing one (false without the menu).
    virtual void notifyPlayerChanged(bool /*flag*/) {}
    virtual bool wantsKeyboard() { return false; }
    virtual int32_t getSelectedSubMenuIndex(const std::string& /*menu*/) const { return -1; }
    virtual bool selectSubMenuOf(const std::string& /*menu*/, int32_t /*index*/) { return false; }
    // The local player's class changed: every widget of every menu is told the class index. A
    // menu's command line run on the menu, and a widget of a menu selected or not.
    virtual void setWidgetsClass(int32_t /*classIndex*/) {}
    virtual void runMenuCommand(const std::string& /*menu*/, const std::string& /*command*/) {}
    virtual void setWidgetSelected(const std::string& /*menu*/, const std::string& /*widget*/, bool /*selected*/) {}

    // The widget the client holds as its captured widget (it gets button events before the
    // menus): whether it is still shown, and its own button handling.
    virtual bool isCapturedWidgetShown(SafeClass* /*widget*/) { return false; }
    virtual bool handleCapturedButton(SafeClass* /*widget*/, int /*button*/, bool /*down*/, int /*x*/, int /*y*/)
    {
        return false;
    }

    // The way-point icon colours (ColorType indices; their number is how many way points a level
    // holds): the colour of an icon index, 0 outside the list.
    virtual int32_t getWayPointColorCount() const { return 0; }
    virtual int32_t getWayPointColor(int32_t /*index*/) const { return 0; }
    // The entity the widget under the pointer stands for (a party portrait), null for none.
    virtual EntityBase* getEntityUnderPointer() { return nullptr; }
};

// The running UI, or null.
inline UIServices* g_uiServices = nullptr;
