#include "ui/framework/UISystem.h"

UISystem* g_uiSystem = nullptr;

UISystem::UISystem()
{
    g_uiServices = this;
}

UISystem::~UISystem()
{
    if (g_uiServices == this)
        g_uiServices = nullptr;
}

void UISystem::registerCommands() {}
void UISystem::closeAllMenus() {}
void UISystem::showGameMenus() {}
void UISystem::showMainMenu() {}

// No menu files are loaded yet.
UIMenu* UISystem::findMenu(const std::string&)
{
    return nullptr;
}
