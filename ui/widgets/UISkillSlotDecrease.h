// A UISkillSlotDecrease is the minus button beside a skill slot (its parentWidget): while the
// skill is above its starting level it draws and a click lowers it ("decreaseSkill %d %d "). Owned
// by its menu; main thread only.
#pragma once

#include "ui/framework/UIWidget.h"

class SkillBase;

class UISkillSlotDecrease : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UISkillSlotDecrease>(*this); }
    UISkillSlotDecrease() { canClick = true; }

    void draw() override;
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    bool getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText) override;

    // The linked skill slot's skill when the button may lower it now, else null.
    SkillBase* usableSkill() const;
};
