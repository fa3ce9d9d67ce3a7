// A UIMenu is one screen or panel of the interface: the content of one menu file, a rectangle of
// the 640 x 480 virtual screen that owns its widgets and keeps them in draw order. It knows
// whether it is live (shown, on the menu stack, in a game or not, paused or not), draws and
// updates its widgets, hands input to them from the front-most backwards, runs its command lists
// when shown, hidden or when the local player changes, interprets the "menuCommand" lines of its
// widgets, saves and restores the user variables its widgets edit, and holds pages (sub-menus),
// one of them selected. The UISystem owns every menu and orders the live ones; UIBagMenu and
// UIRelationsMenu derive from it. Others refer to a menu weakly (SafePointer). Main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/SafeClass.h"
#include "core/SafePointer.h"
#include "core/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Tokenizer;
class UIWidget;

class UIMenu : public SafeClass
{
public:
    UIMenu();
    ~UIMenu() override;
    UIMenu(const UIMenu&) = delete;
    UIMenu& operator=(const UIMenu&) = delete;

    // ---- Virtual operations, in slot order ----
    // Widgets first to last (later ones over earlier ones), then the selected page.
    virtual void draw();
    virtual void update(float seconds);
    virtual Vector2 getSize() const { return size; }
    // Input goes to the widgets from the last to the first; the first that takes it ends it.
    // Keys and the wheel stay with this menu; buttons and pad buttons go on to the selected page.
    virtual bool handleKey(int32_t key, bool down, bool repeat);
    virtual bool handleButton(int32_t button, bool down, int32_t x, int32_t y);
    virtual bool handleJoystickButton(int32_t button, bool down, bool repeat);
    virtual bool handleScroll(int32_t direction);
    virtual void onShow(bool /*firstShow*/) {}
    virtual void onHide() {}
    // The tooltip of the widget under the point, with the rectangle the tooltip keeps clear of,
    // its background alpha and its wrap width.
    virtual bool getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText,
                                  Vector2& zonePosition, Vector2& zoneSize, float& backgroundAlpha,
                                  float& maxWidth);
    virtual bool getCompareText(int32_t x, int32_t y, std::string& text, std::string& secondText);
    // One menu key with the values of its line.
    virtual void parseParm(const std::string& key, Tokenizer& tokenizer);
    // A page hands the list to its parent; the top menu runs each line through menuCommand.
    virtual void runCommands(const std::vector<std::string>& list);
    virtual void menuCommand(const std::string& line);
    // The last drawn clickable widget that is shown and holds the point (with the flag, only one
    // that covers the world), else the selected page's; null when the menu is not active.
    virtual UIWidget* widgetAt(int32_t x, int32_t y, bool coversWorldOnly);
    virtual std::string getMusic() const { return music; }

    // ---- Being live ----
    // Allowed: not in-game-only or a game runs, and not hidden-when-paused or not paused.
    bool isAllowed() const;
    // Allowed and (shown or on the stack).
    bool isActive() const;
    bool isShown() const { return isActive(); }
    bool isFullScreenShown() const { return isActive() && fullScreen; }
    // Active, or taking input anyway (alwaysHandleInput).
    bool isInputGated() const;

    // ---- Showing and hiding (the caller sets shown or onStack) ----
    void show();
    void hide();
    // Pops the menu when it is on the stack, else hides it.
    void close();
    void setVisible(bool on, bool quiet);

    // ---- Pages ----
    void addSubMenu(UIMenu* page);
    void selectSubMenu(int32_t index);
    UIMenu* getSubMenu(int32_t index) const;
    UIMenu* getSelectedSubMenu() const { return getSubMenu(selectedSubMenu); }
    void collectSubMenuTabs();

    // ---- Widgets ----
    // Before the first widget whose drawOrder is at least the new one's; at the end otherwise.
    void addWidget(std::unique_ptr<UIWidget> widget);
    // Takes the widget out of the list (null when it is not in it).
    std::unique_ptr<UIWidget> takeWidget(const UIWidget* widget);
    // Takes out every widget that the menu file at path merged into this menu.
    std::vector<std::unique_ptr<UIWidget>> takeWidgetsMergedFrom(const std::string& path);
    // Replaces every widget by a copy of the template's (cloneWidget), in its order, each set up
    // in this menu; the template stays as it is. The old widgets are deleted at the next frame.
    void copyWidgetsFrom(const UIMenu* source);
    size_t widgetCount() const { return widgets.size(); }
    UIWidget* getWidget(size_t index) const;
    UIWidget* findWidget(const std::string& internalName) const;
    void refreshContents();
    void unselectAll();
    bool wantsKeyboard() const;
    bool showsModel() const;
    UIWidget* findSlotFor(int32_t value) const;
    void clearPending(int32_t value);
    void notifyPlayerChanged(bool flag);

    // ---- Option screens: remember the bound variables, keep or take back the changes ----
    void saveUserVars();
    void applyUserVars();
    void restoreUserVars();
    void resetToDefaultUserVars();

    // ---- The menu file ----
    // Widget items and menu keys from the tokenizer's position to the end of the text. With
    // mergedFrom set, the widgets read are marked as merged from that file.
    void parseBody(Tokenizer& tokenizer, const std::string& mergedFrom = std::string());

    // ---- Fields (the menu keys set most of them) ----
    Vector2 position;
    Vector2 size;
    std::string name;               // how menus are found
    std::string externalName;       // stored only
    bool shown = false;             // shown directly (not through the stack)
    bool onStack = false;           // on the UI system's menu stack
    SafePointer parent;             // the menu this one is a page of
    bool hasBeenShown = false;
    bool fullScreen = false;
    bool alwaysOnTop = false;
    bool alwaysOnBottom = false;
    bool subMenu = false;           // a page only: never ordered by the UI system
    std::string filePath;           // "UI/" + the file's name
    bool allowedToReload = true;
    bool inGameOnly = false;
    bool alwaysHandleInput = false;
    bool pausesGame = false;
    bool hideWhenPaused = false;
    std::vector<SafePointer> subMenus;   // the pages
    int32_t selectedSubMenu = -1;
    std::vector<SafePointer> subMenuTabs; // tab i belongs to page i
    std::vector<std::string> showCommands;
    std::vector<std::string> showEndCommands;
    std::vector<std::string> hideCommands;
    std::vector<std::string> playerChangedCommands;
    std::vector<std::string> savedVarNames;
    std::vector<std::string> savedVarValues;
    std::string music;
    ResourceHandle loopSound;
    std::string mergeWith;
    bool stopsLoadingScreen = false;

protected:
    std::vector<std::unique_ptr<UIWidget>> widgets; // owned, in ascending drawOrder
};
