// A UISkillSlotDecrease lowers the skill of its slot; it takes clicks from the start. Until the
// class has its own keys and drawing it behaves as a plain widget with the class's defaults. Owned
// by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class UISkillSlotDecrease : public UIWidget
{
public:
    UISkillSlotDecrease() { canClick = true; }
};
