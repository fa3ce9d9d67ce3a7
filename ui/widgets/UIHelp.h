// A UIHelp is the help panel: it shows the tooltip of what lies under the pointer, and item help
// while its show-items flag is set. It owns the text box (outside any menu, so without a scroll
// bar) in which it lays its texts out. Until the class has its own keys and drawing it behaves as
// a plain widget with the class's defaults. Owned by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"
#include "ui/widgets/UIText.h"

class UIHelp : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIHelp>(*this); }
    UIHelp()
    {
        // Pointing at the panel still counts as pointing at the world behind it.
        coversWorld = false;
    }

    // Whether the items on the ground show their labels: with ui_useShowItemsToggle on, the
    // toggled state (never under a full-screen menu); otherwise while "VirtualShowItems1" or
    // "VirtualShowItems2" is held. Never when the panel shows no item help.
    bool areItemLabelsShown() const;
    // Lays a text out in the panel's text box, maxWidth wide (2000 when not above 0) and 2000
    // high, in the panel's font.
    void prepareTextBox(const std::string& value, float maxWidth);

    bool showItemsHelp = true; // the panel shows item help at all
    // The entity whose label lies under the pointer (set by the labels' drawing), null for none.
    SafePointer pointedEntity;
    bool showItems = false;    // the labels' toggled state (toggleShowItems)
    UIText textBox;
};
