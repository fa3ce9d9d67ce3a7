// A UIUseSlot holds a skill or an item the player uses by its hot key or a click (the use slots 1
// to 9 and more). Until the class has its own keys and drawing it behaves as a plain widget with
// the class's defaults. Owned by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class UIUseSlot : public UIWidget
{
public:
    UIUseSlot()
    {
        // Slots handle their clicks themselves: no mouse button runs their commands.
        clickButton = 6;
    }
    // Only short key names fit on a slot.
    int32_t getMaxHotKeyLength() const override { return 2; }
};
