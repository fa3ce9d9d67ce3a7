// A UISkillSlot shows a skill of a skill tree, to learn, use or drag to a use slot. Until the
// class has its own keys and drawing it behaves as a plain widget with the class's defaults. Owned
// by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class SkillBase;

class UISkillSlot : public UIWidget
{
public:
    UISkillSlot()
    {
        // Slots handle their clicks themselves: no mouse button runs their commands.
        clickButton = 6;
    }
    // The skill the slot holds; none until the slots are filled from the player's skill list.
    virtual const SkillBase* getSkill() const { return nullptr; }
    // Only short key names fit on a slot.
    int32_t getMaxHotKeyLength() const override { return 2; }
};
