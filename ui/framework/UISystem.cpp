#include "ui/framework/UISystem.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"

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

void UISystem::registerCommands()
{
    const DatabaseEntry* settings = g_database ? g_database->findEntry("UISystem") : nullptr;
    spaceBetweenTextLines = settings ? settings->getFloat("SpaceBetweenTextLines", 0.0f) : 0.0f;
}
void UISystem::closeAllMenus() {}
void UISystem::showGameMenus() {}
void UISystem::showMainMenu() {}

// No menu files are loaded yet.
UIMenu* UISystem::findMenu(const std::string&)
{
    return nullptr;
}
