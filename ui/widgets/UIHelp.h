// A UIHelp is the help panel: it shows the tooltip of what lies under the pointer, and item help
// while its show-items flag is set. Until the class has its own keys and drawing it behaves as a
// plain widget with the class's defaults. Owned by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class UIHelp : public UIWidget
{
public:
    UIHelp()
    {
        // Pointing at the panel still counts as pointing at the world behind it.
        coversWorld = false;
    }

    bool showItems = false; // show item help (toggleShowItems)
};
