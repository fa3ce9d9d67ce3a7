// A UISlider sets a number between two bounds with a notch that slides along a bar. It holds no
// value of its own: the value lives in the widget's user variable, written as "%f" text and read
// back every frame to place the notch. A press on the notch drags it (the slider holds the input
// capture until the release); a press elsewhere makes the notch jump there. Menu keyword
// "Slider"; owned by its menu; main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/Vector2.h"
#include "ui/framework/UIWidget.h"

class UISlider : public UIWidget
{
public:
    UISlider();
    ~UISlider() override;

    // ---- UIWidget operations ----
    void draw() override;
    void update(float seconds) override;
    bool handleButton(int32_t button, bool down, int32_t x, int32_t y) override;
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // Top-left corner of the notch on screen. Not clamped: a value outside the bounds places the
    // notch beyond the bar's ends.
    Vector2 getNotchPosition() const;
    // Writes the value under a screen x (clamped to the bar) into the user variable.
    void setFromMouse(float x);

    ResourceHandle barTexture;
    ResourceHandle notchTexture;
    float minValue = 0.0f; // the value at the left end
    float maxValue = 1.0f; // the value at the right end
    float notchWidth = 8.0f;
    float notchHeight = 20.0f;

    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UISlider>(*this); }
};
