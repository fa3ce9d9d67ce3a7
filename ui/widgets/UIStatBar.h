// A UIStatBar fills a textured bar by the ratio of a stat to its second stat (health to maximum
// health, power load to maximum power load ...), horizontal or vertical, growing from the left or
// top or, reversed, from the right or bottom. Its short tooltip gives the value and maximum, the
// free power load with a warning colour, or the regeneration of the stat. Menu keyword "StatBar";
// the relations screen's covenant panels make one in code. Owned by its menu; main thread only.
#pragma once

#include "ui/widgets/UIStatValue.h"

class UIStatBar : public UIStatValue
{
public:
    // ---- UIWidget operations ----
    void draw() override;
    bool getHighlightText(int32_t x, int32_t y, std::string& out, std::string& secondText) override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // The filled share of the bar: value / second value, at most 1 (a negative value stays), and
    // whether there is anything to draw (a second value above 0).
    bool getFill(float& fill) const;

    bool vertical = false;
    bool reversed = false; // grows from the right or bottom edge, the texture mirrored

    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIStatBar>(*this); }
};
