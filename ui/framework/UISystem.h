// The user-interface system as the application spine sees it: its registration and the menus
// the spine opens and closes. One object for the life of the program (g_uiSystem). Main thread.
#pragma once

#include "ui/framework/UIServices.h"

#include <string>

class UIMenu
{
public:
    virtual ~UIMenu() = default;
    virtual void show() { shown = true; }
    bool isShown() const { return shown; }

protected:
    bool shown = false; // on screen
};

// Installs itself as the renderer's g_uiServices while it exists.
class UISystem : public UIServices
{
public:
    UISystem();
    ~UISystem() override;

    // Registers the ui_* variables and the UI commands; reads the text layout of the "UISystem"
    // database entry.
    virtual void registerCommands();

    float getSpaceBetweenTextLines() const override { return spaceBetweenTextLines; }

    virtual void closeAllMenus();
    virtual void showGameMenus();
    virtual void showMainMenu();
    // The loaded menu of that name, null when none.
    virtual UIMenu* findMenu(const std::string& name);

protected:
    float spaceBetweenTextLines = 0.0f; // "SpaceBetweenTextLines"; 0 without the entry
};

extern UISystem* g_uiSystem;
