// A UICheckBox (keyword CheckBox) switches its user variable between "0" and "1" on a left press
// and draws an empty box, ticked while the variable is non-zero, with its caption beside it.
// Owned by its menu; main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "ui/framework/UIWidget.h"

class UICheckBox : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UICheckBox>(*this); }
    UICheckBox();
    ~UICheckBox() override;

    // ---- UIWidget operations ----
    void draw() override;
    void click(int32_t button, bool down, int32_t x, int32_t y) override;

    // The variable's integer value is non-zero (false without a ready variable).
    bool isTicked() const;

    ResourceHandle boxTexture;  // the empty box
    ResourceHandle tickTexture; // drawn over it when ticked
};
