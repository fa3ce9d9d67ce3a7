// A UISkillSlotRecruit shows one skill of the crew member the player targets: its icon, an outline
// when learned, and its level. Owned by its menu; main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "ui/framework/UIWidget.h"

class RecruitBase;
class SkillDefinition;

class UISkillSlotRecruit : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UISkillSlotRecruit>(*this); }
    UISkillSlotRecruit();

    void draw() override;
    void update(float seconds) override;
    bool getHighlightText(int32_t x, int32_t y, std::string& text, std::string& secondText) override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    int32_t skillIndex = -1;
    const SkillDefinition* skillDefinition = nullptr;
    int32_t level = -1;
    ResourceHandle outlineTexture;
};
