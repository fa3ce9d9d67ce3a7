// A UIItemSlot shows one place of an inventory: an item to pick up, drop, equip, buy or sell.
// Until the class has its own keys and drawing it behaves as a plain widget with the class's
// defaults. Owned by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class UIItemSlot : public UIWidget
{
public:
    UIItemSlot()
    {
        // Slots handle their clicks themselves: no mouse button runs their commands.
        clickButton = 6;
    }
    // Only short key names fit on a slot.
    int32_t getMaxHotKeyLength() const override { return 2; }
};
