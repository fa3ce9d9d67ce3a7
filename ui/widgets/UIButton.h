// A UIButton is a push button (keyword Button) drawn from three texture segments, the ends as
// squares and the middle stretched, in one of three looks: normal, highlighted while the pointer
// is over it, pressed while it is also held. It acts on the left release inside after a left
// press inside (the press takes the input capture, so the release is heard wherever it happens).
// Owned by its menu; main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/ResourceHandle.h"
#include "ui/framework/UIWidget.h"

#include <array>
#include <cstdint>
#include <string>

class UIButton : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIButton>(*this); }
    UIButton();
    ~UIButton() override;

    // ---- UIWidget operations ----
    void draw() override;
    bool handleButton(int32_t button, bool down, int32_t x, int32_t y) override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // The looks, each three segments: left, middle, right.
    enum Look : int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2
    };
    // The look drawn now: normal unless the button is the hovered widget, then pressed while it
    // holds the capture.
    int32_t currentLook() const;
    // The sound a "GameSystem" setting names ("" without the setting).
    static std::string settingSoundName(const char* key);

    std::array<ResourceHandle, 9> segmentTextures; // look * 3 + segment
    Color buttonColor;                             // the tint of the segments

protected:
    // The normal look from the names "Textures/UI/button{Left,Middle,Right}<suffix>.tga".
    void setNormalLook(const char* suffix);
};
