// A UIStatusEffectIcons shows the status effects on an entity (the player, the target ...) as a
// row of at most ten icons, squares of the widget's height 2 units apart, each with a tooltip that
// describes its effect; effects about to run out blink. With enhancementsOnly it shows only the
// monster enhancements, as on a monster's name plate. Menu keyword "StatusEffectIcons"; owned by
// its menu; main thread only.
#pragma once

#include "core/Vector2.h"
#include "ui/framework/UIWidget.h"
#include "ui/widgets/StatusEffectData.h"

#include <array>

class UIStatusEffectIcons : public UIWidget
{
public:
    static constexpr int32_t MaxIcons = 10;
    // Effects of at least this many seconds blink during their last BlinkSeconds.
    static constexpr float BlinkMinimumTime = 30.0f;
    static constexpr float BlinkSeconds = 5.0f;

    // ---- UIWidget operations ----
    void draw() override;
    bool getHighlightText(int32_t x, int32_t y, std::string& out, std::string& secondText) override;
    void finishSetup() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // Fills the records from the entity's current effects.
    void refreshIcons();

    int32_t iconCount = 0;
    std::array<StatusEffectData, MaxIcons> records;
    Vector2 iconOffset{18.0f, 0.0f}; // from one icon to the next
    Vector2 iconSize{16.0f, 16.0f};
    bool enhancementsOnly = false;

private:
    // The record shown in slot k, or null: missing effects and HideIcon entries take no slot.
    template <typename Visit>
    void forEachSlot(Visit visit);

    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIStatusEffectIcons>(*this); }
};
