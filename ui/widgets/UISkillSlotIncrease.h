// A UISkillSlotIncrease is the plus button beside a skill slot (its parentWidget): while the skill
// is below its maximum and the player's skill points cover the next level, it draws and a click
// raises the skill ("increaseSkill %d %d "; the preview character raises it locally). Owned by its
// menu; main thread only.
#pragma once

#include "ui/framework/UIWidget.h"

class SkillBase;
class UISkillSlot;

class UISkillSlotIncrease : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UISkillSlotIncrease>(*this); }
    UISkillSlotIncrease() { canClick = true; }

    void draw() override;
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    bool getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText) override;

    // The linked skill slot's skill when the button may raise it now, else null.
    SkillBase* usableSkill() const;
};
