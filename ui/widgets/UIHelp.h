// A UIHelp is the help panel: it shows the tooltip of what lies under the pointer, and item help
// while its show-items flag is set. Until the class has its own keys and drawing it behaves as a
// plain widget with the class's defaults. Owned by its menu; main thread.
#pragma once

#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"
#include "ui/framework/UIWidget.h"

class UIHelp : public UIWidget
{
public:
    UIHelp()
    {
        // Pointing at the panel still counts as pointing at the world behind it.
        coversWorld = false;
    }

    // The bottom help panel exists with item help on, and either the UI's show-items toggle var
    // is set, no full-screen menu is shown and the panel's toggle is on, or that var is clear
    // and one of the keys "VirtualShowItems1", "VirtualShowItems2" is held.
    static bool isShowingItems()
    {
        const UIHelp* help = g_uiSystem ? g_uiSystem->helpBottomWidget.getAs<UIHelp>() : nullptr;
        if (!help || !help->showItemsHelp)
            return false;
        if (g_userVarSystem && g_userVarSystem->getBool("ui_useShowItemsToggle"))
            return !g_uiSystem->isFullScreenMenuShown() && help->showItems;
        return g_clientSystem && (g_clientSystem->isVirtualKeyDown("VirtualShowItems1", 0) ||
                                  g_clientSystem->isVirtualKeyDown("VirtualShowItems2", 0));
    }

    bool showItemsHelp = true; // the panel shows item help at all
    bool showItems = false;    // show item help (toggleShowItems)
};
