// The user-interface system: the one object that owns every loaded menu and decides, each frame
// and for each input event, which menus are live and in which order. It loads the menu files,
// keeps the menu stack, updates and draws the live menus inside the frame, routes keys, buttons,
// pad buttons and the wheel to them front to back, finds menus and widgets by name, and offers
// widgets their services (command lists, double click, blink, the widescreen test, the bag
// windows' side stack). It registers the ui_ variables and the UI commands, and holds the
// "UISystem" settings and the UI name tables. One object for the life of the program
// (g_uiSystem); it installs itself as the renderer's and the client's g_uiServices while it
// exists. Main thread only.
//
// Command lists run from inside a dispatch may push, pop, show, hide and reload menus: every
// dispatch walks its order by index and re-reads its size, and menus and widgets that a reload
// or a merge takes away stay alive (out of every list, their weak references still set) until
// the next frame's drawing starts outside any dispatch.
#pragma once

#include "core/EnumTable.h"
#include "core/ResourceHandle.h"
#include "core/SafePointer.h"
#include "core/TimeSpan.h"
#include "core/UserVarRef.h"
#include "ui/framework/UINames.h"
#include "ui/framework/UIServices.h"
#include "ui/framework/UISettings.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UIMenu;
class UIWidget;

// The ui_ variables (and drawUI), in registration order.
enum class UIVar : int32_t
{
    InGameHealthBars, PlayerHealthBar, ShowPlayerNames, HardwareCursor, DrawUI, ShowSimpleTips,
    ConstrainMouse, ShowDamageNumbers, ShowRelationNumbers, ShowXpNumbers, HideNumbersDuringRaids,
    ShowUseHints, MaxTextEventsShown, AutoAttack, DisablePartyMemberDialog, CanClickOnPets,
    UseShowItemsToggle, UseStayStillToggle, MouseWheelAction, PickupItemsOnlyByText,
    CenterWidescreenUI, HideCrappyItems, AutoFillUseSlots, UsingThrusterToggle, ThrusterDisengage,
    ThrusterCursor, AllowBasicMouseMove, ToolTipDelay, PlayIntroMovie, LongRangeTargetLock,
    CompareItemPriceForBetterThan, DeclineFailedQuests, EnableConsole, EventTextAlpha,
    Count
};

// The cursors the pointer shows, the index into the renderer's cursor table.
namespace CursorKind
{
enum Value : int32_t
{
    Normal = 1,
    Attack = 2,
    Loot = 3,
    Use = 4,
    Grabbed = 5,  // the world map being dragged
    Talk = 6,     // centred on the pointer
    Busy = 7,     // set by uiBusy only, centred
    Dragging = 8, // a widget is dragged: the widget is drawn, no cursor
    Repair = 9,
    Throw = 10,
    Fill = 11,
    PayCrew = 12,
    Gambling = 13,
};
}

// True in the first half of each period of the timer's running time; false for a period of 0
// or less.
bool isBlinkOn(float period);

class UISystem : public UIServices
{
public:
    UISystem();
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // ---- Start-up: the settings, the ui_ variables and the commands, every menu file, then
    // the main menu; the system is ready afterwards ----
    void registerCommands();
    void loadSettings();
    void registerVariables();
    void registerUICommands();
    bool isReady() const { return ready; }

    // ---- Menu files ----
    // Every UI/*.mnu, in descending case-insensitive name order; with reload the loaded menus are
    // replaced in place and the stack is pushed again by name.
    void loadMenus(bool reload);
    // Reads every menu file's bytes now, for the next first load (loadMenus without reload) to
    // parse instead of reading the file then: start-up reads them while it waits for the display.
    void readMenusAhead();
    // The menu of one file's text, loaded as loadMenus loads each file (path is "UI/" + its name).
    void loadMenuText(const std::string& path, const std::string& bytes, bool reload);
    // A new menu of a "MenuType" (any case), or null.
    static std::unique_ptr<UIMenu> createMenu(const std::string& type);
    // A new widget of a keyword (any case, the whole token), or null.
    static std::unique_ptr<UIWidget> createWidget(const std::string& keyword);
    // Appends a menu (ownership passes).
    UIMenu* addMenu(std::unique_ptr<UIMenu> menu);

    // ---- Look-ups (names compared exactly) ----
    UIMenu* findMenu(const std::string& name) const;
    UIMenu* findMenuByFile(const std::string& path) const;
    // Logs a missing menu or widget.
    UIWidget* findWidget(const std::string& menuName, const std::string& widgetName) const;
    // "Menu::Widget"; without "::" the whole text is the menu's name and the widget's is empty.
    UIWidget* findWidgetByPath(const std::string& path) const;
    bool isMenuShown(const std::string& name) const override;
    std::string getShownMenuMusic() const override;
    void drawWidgetIcon(SafeClass* widget, float x, float y, float width, float height, float alpha) override;
    size_t menuCount() const { return menus.size(); }
    UIMenu* getMenu(size_t index) const;

    // ---- Showing, hiding and the stack ----
    void setMenuVisible(const std::string& name, bool visible) override;
    void toggleMenu(const std::string& name);
    void pushMenu(UIMenu* menu);
    void pushMenuByName(const std::string& name) override;
    void popMenu(UIMenu* menu);
    void popMenuByName(const std::string& name) override;
    void popTopMenu();
    void togglePushedMenu(const std::string& name);
    void closeAllMenus() override;
    void showGameMenus() override;
    void showMainMenu() override;
    // The stack from the bottom; entries of menus that died read null.
    std::vector<UIMenu*> stackContents() const;

    // ---- Frame ----
    // The live menus front to back: always-on-top, the stack down to the first full-screen menu,
    // the ordinary menus down to the first full-screen one, always-on-bottom. With the input flag
    // a menu that is not shown still takes input when it has alwaysHandleInput.
    void orderMenus(bool input, std::vector<UIMenu*>& out);
    void update(float seconds);
    void drawMenus(float frameSeconds) override;
    // ---- The pointer (UISystemPointer.cpp) ----
    // Last in the frame: the dragged widget at its own size centred on the pointer, else the cursor
    // kind of the moment, drawn as a 32 x 32 image where the system has no cursor of that kind.
    void drawCursor() override;
    // Once set up: the kind for the pointer through applyCursorKind.
    void updateCursor() override;
    // The cursor kind of the moment (CursorKind): a drag, the world map, the client's item modes,
    // a widget or a full-screen menu, else what a click on the entity under the pointer would do.
    int32_t getCursorKind();
    // The kind of an InteractionCode: attack, talk, loot, use or the normal cursor.
    static int32_t cursorKindOfInteraction(int32_t code);
    // Sets the renderer's cursor; once the busy cursor is set it stays through the next
    // minBusyFrames calls of this and of drawCursor together.
    void applyCursorKind(int32_t kind);
    // The tooltip of what lies under the pointer: the world map's, a menu's, else the entity's or
    // the minimap's; outputs no step sets keep the caller's values.
    void getHighlightText(std::string& text, std::string& secondText, Vector2& position, Vector2& size,
                          float& backgroundAlpha, float& maxWidth);
    // The item comparison of the widget under the pointer (both texts emptied first).
    void getCompareText(std::string& text, std::string& secondText);
    bool isAnyFullScreenMenuShown() const override;
    bool isFullScreenMenuShown() override;
    bool isWidescreenCentered() const override;
    float getSpaceBetweenTextLines() const override { return settings.spaceBetweenTextLines; }
    float getLoadingScreenScale() const override { return settings.loadingScreenScale; }
    TextEventLayout getTextEventLayout() const override;

    // ---- Input ----
    bool handleKey(int key, bool down, bool repeat) override;
    bool handleButton(int button, bool down, int x, int y) override;
    bool handleJoystickButton(int button, bool down, bool repeat) override;
    bool handleScroll(int direction) override;
    void endDrag() override { draggedWidget = nullptr; }
    bool isCapturedWidgetShown(SafeClass* widget) override;
    bool handleCapturedButton(SafeClass* widget, int button, bool down, int x, int y) override;
    bool wantsKeyboard() override;
    UIWidget* widgetUnderMouse(bool coversWorldOnly);
    // The pointer on the virtual screen.
    int32_t mouseX() const;
    int32_t mouseY() const;

    // ---- Queries over the menus ----
    void notifyPlayerChanged(bool flag) override;
    int32_t getSelectedSubMenuIndex(const std::string& menu) const override;
    bool selectSubMenuOf(const std::string& menu, int32_t index) override;
    void clearPendingAll(int32_t value);
    std::string getMenuMusic();
    bool isAnyModelWidgetShown() override;
    UIWidget* findSlotWidgetFor(int32_t value);
    // The item slot of an equipment place in the loaded menus, null for none.
    UIWidget* findEquipmentSlotWidget(int32_t place) const;
    // Whether the items on the ground show their labels: the bottom help widget's answer, false
    // without one.
    bool areItemLabelsShown() const;

    // ---- Help topics, quick tips and the help bars (UISystemHelp.cpp) ----
    // The "HelpTopics" entry: the topics in order, their chains, the start topic and the quick
    // tips (after every load of the menus). A missing entry keeps what was read before.
    void loadHelpTopics();
    int32_t findHelpTopic(const std::string& name) const override;
    std::string getNextHelpTopic(int32_t index) const override;
    std::string getStartHelpTopic() const override { return startHelpTopic; }
    int32_t getHelpTopicCount() const override { return static_cast<int32_t>(helpTopics.size()); }
    // The topic's blinking button appears in the row (made the first time, with the new-topic
    // sound and centre text; shown again after that).
    void offerHelpTopic(int32_t index) override;
    bool hasHelpTopicButton(int32_t index) const;
    bool reshowHelpTopicButton(int32_t index);
    void addHelpTopicButton(UIMenu* menu);
    // The active buttons in a row centred on HelpTopicBasePosition.x.
    void layoutHelpTopicButtons();
    const std::vector<std::string>& getHelpTopics() const { return helpTopics; }
    std::string getRandomQuickTip() override;
    std::string getNextQuickTip();
    // Opens "HelpSystem" and moves the pointer to the centre of its widget of that name.
    void showHelp(const std::string& widgetName);
    // The fixed help bars, shown only while they are drawn.
    void drawHelpBottom(float frameSeconds) override;
    void drawHelpTop(float frameSeconds) override;
    bool isHelpShowingItems() const;

    // ---- Services for widgets and other systems ----
    // Each line as a local console line with internal commands allowed; results ignored.
    void runCommandList(const std::vector<std::string>& lines);
    void executeLine(const std::string& line);
    bool isDoubleClick(const TimeSpan& now, const TimeSpan& previous) const;
    void addBagMenu(UIMenu* menu);
    void removeBagMenu(UIMenu* menu);
    void layoutBagMenus();
    void startRepeatClick(UIWidget* widget, int32_t button);
    // Shows a story text (a text file's name) in a menu pushed on the stack ("pushMenu" run as a
    // menu's command line; no menu for an empty menu name); an empty text name changes nothing.
    void showStory(const std::string& textFile, const std::string& menuName);
    // The same with "toggleMenu Story": a second call closes the window.
    void toggleStory(const std::string& textFile);
    // The text file of the story being shown (set before its menu is pushed).
    const std::string& currentTextFile() const { return storyText; }
    // hoveredWidget = the widget under the pointer, once the system is ready.
    void refreshHoveredWidget();

    // ---- Settings and names ----
    const UISettings& getSettings() const { return settings; }
    int32_t getWayPointColor(int32_t index) const override;
    int32_t getWayPointColorCount() const override { return static_cast<int32_t>(settings.wayPointColors.size()); }
    const EnumTable& conditionTable() const { return conditionNames; }
    const EnumTable& entityTable() const { return entityNames; }
    const EnumTable& textSourceTable() const { return textSourceNames; }
    const EnumTable& colorSourceTable() const { return colorSourceNames; }
    const EnumTable& modeTable() const { return modeNames; }
    // The UIMode of a name (any case); an unknown one is reported and gives Normal.
    int32_t uiModeFromName(const std::string& name) const { return modeNames.findValue(name); }

    // ---- The ui_ variables ----
    const UserVarRef& var(UIVar which) const { return vars[static_cast<size_t>(which)]; }
    bool showSimpleTips() const;
    bool showDamageNumbers() const;
    bool showXpNumbers() const;
    bool isConstrainMouse() const override;
    bool isHardwareCursorOn() const override;
    bool isAutoAttack() const;
    int32_t getMouseWheelAction() const;
    bool isUsingThrusterToggle() const;
    bool compareItemPriceForBetterThan() const;
    float getEventTextAlpha() const;

    // ---- State that widgets, the client and the commands read and write ----
    SafePointer draggedWidget;    // an item or skill being dragged
    SafePointer focusWidget;      // set by setFocus; text entries read it
    SafePointer hoveredWidget;    // the clickable widget under the pointer
    SafePointer helpBottomMenu;   // "HelpBottom" and its widget "Help" (a UIHelp)
    SafePointer helpBottomWidget;
    SafePointer helpTopMenu;      // "HelpTop" and its widget "Help"
    SafePointer helpTopWidget;
    int32_t uiMode = UIMode::Normal;
    // Item slots outline their items in the colour of the item's rarity, or of its component
    // size (which also shows where a dragged component may go).
    bool rarityOutlines = true;
    bool componentOutlines = false;
    std::string storyText;
    SafePointer repeatWidget;     // the widget held for mouse auto-repeat
    int32_t repeatButton = -1;
    float repeatTimer = 0.0f;
    int32_t repeatCount = 0;
    // Seconds within which a second click counts as a double click.
    const TimeSpan doubleClickSpan{0, 0, 0, 0.5f};
    // Played when a help topic becomes available: the game setting "SoundNameNewHelpTopic".
    ResourceHandle newHelpTopicSound;
    std::vector<std::string> helpTopics;     // the topic names; a topic's index is its place
    std::vector<std::string> nextHelpTopics; // by topic, "" when its chain ends
    std::string startHelpTopic;
    std::vector<std::string> quickTips;
    int32_t quickTipIndex = -1;
    std::vector<SafePointer> helpTopicButtons; // the button menus, in the order made

private:
    friend class UIDispatchScope;

    // Removes a menu from the list; it is deleted by the next releaseRetired.
    void retireMenu(UIMenu* menu);
public:
    // Widgets taken out of their menu, deleted by the next releaseRetired.
    void retireWidgets(std::vector<std::unique_ptr<UIWidget>> widgets);
    // Deletes what reloads took away (the frame does it before drawing; tests call it).
    void releaseRetired();
    size_t retiredCount() const { return retiredMenus.size() + retiredWidgets.size(); }

private:
    // Loads one file of the listing; with reload it replaces the file's earlier menu.
    void loadMenuFile(const std::string& fileName, bool reload);
    void bindHelpMenus();
    // A menu that qualifies for an order built with the input flag.
    static bool qualifies(const UIMenu& menu, bool input);
    // Each menu of the drawing order from the front, with the pointer, until one answers true.
    bool askMenusAtPointer(const std::function<bool(UIMenu&, int32_t, int32_t)>& ask);
    // ui_constrainMouse applied when its value changed.
    void applyMouseConfinement();

    std::vector<std::unique_ptr<UIMenu>> menus; // owned, in load order
    std::vector<SafePointer> bagMenus;          // the shown bag windows, in the order shown
    std::deque<SafePointer> menuStack;          // the top is the back
    std::deque<SafePointer> popScratch;         // working storage of a pop
    std::vector<UIMenu*> menuOrder;             // front to back, rebuilt before each use
    std::vector<UIMenu*> fullScreenOrder;
    std::vector<UIMenu*> pointerOrder;          // widgetUnderMouse's own
    std::vector<UserVarRef> vars;               // by UIVar
    std::string lastConstrainMouse;             // ui_constrainMouse as last applied
    bool ready = false;                         // registerCommands has finished
    bool loading = false;                       // loadMenus runs
    std::map<std::string, std::string> menusReadAhead; // readMenusAhead's bytes by file name
    UISettings settings;
    EnumTable conditionNames;
    EnumTable entityNames;
    EnumTable textSourceNames;
    EnumTable colorSourceNames;
    EnumTable modeNames;
    int32_t dispatchDepth = 0;                            // dispatches running (nested)
    int32_t commandDepth = 0;                             // UI command lines running (nested)
    static constexpr int32_t maxCommandDepth = 32;
    std::vector<std::unique_ptr<UIMenu>> retiredMenus;     // taken away, not yet deleted
    std::vector<std::unique_ptr<UIWidget>> retiredWidgets;

public:
    // The entity of the widget under the pointer, any widget counting (UISystemPointer.cpp).
    EntityBase* getEntityUnderPointer() override;
};

// Counts a running dispatch (input, the frame's update, a load). Menus and widgets taken away by
// a reload or a merge are deleted only at the start of a frame's drawing outside any dispatch:
// the code that ran the reload (a widget's click, a menu's show commands) may still be running
// inside them, however deep the reload was called from.
class UIDispatchScope
{
public:
    explicit UIDispatchScope(UISystem& system) : system(system) { ++system.dispatchDepth; }
    ~UIDispatchScope() { --system.dispatchDepth; }
    UIDispatchScope(const UIDispatchScope&) = delete;
    UIDispatchScope& operator=(const UIDispatchScope&) = delete;

private:
    UISystem& system;
};

extern UISystem* g_uiSystem;
