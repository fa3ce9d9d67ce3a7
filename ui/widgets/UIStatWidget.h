// A UIStatWidget is a plain widget (texture, text ...) that a stat moves along a line between two
// positions, as an indicator on a bar, and that can hide itself while the stat has one value. It
// keeps the stat value's tooltip but does not write the stat into its text. Menu keyword
// "StatWidget"; owned by its menu; main thread only.
#pragma once

#include "core/Vector2.h"
#include "ui/widgets/UIStatValue.h"

class UIStatWidget : public UIStatValue
{
public:
    // ---- UIWidget operations ----
    void draw() override;
    void update(float seconds) override;
    void finishSetup() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // Where the stat puts the widget: start + (end - start) x share, centred on that point.
    Vector2 computePosition() const;

    bool statControlsPosition = false;
    Vector2 startPosition;
    Vector2 endPosition;
    float statMultiplier = 0.0f; // the value that reaches the end position
    bool statWraps = false;      // past the end it starts again from the start
    bool hidesAtValue = false;   // set by dontDrawValue
    int32_t hiddenValue = 0;

    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIStatWidget>(*this); }
};
