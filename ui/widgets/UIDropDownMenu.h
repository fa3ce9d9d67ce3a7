// A UIDropDownMenu (keyword DropDownMenu) is a caption that a left press opens into the fixed
// choices of its menu-file block; the next press runs the command of the choice at the pointer's
// height (or none) and closes it. While open it holds the input capture. Owned by its menu; main
// thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/Vector2.h"
#include "ui/framework/UIWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class UIDropDownMenu : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIDropDownMenu>(*this); }
    UIDropDownMenu();
    ~UIDropDownMenu() override;

    // ---- UIWidget operations ----
    void draw() override;
    bool handleButton(int32_t button, bool down, int32_t x, int32_t y) override;
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    struct Choice
    {
        std::string text;
        std::string command;
    };
    // The choice whose band holds y (a boundary belongs to the choice above it); -1 for none.
    int32_t choiceAt(int32_t y) const;
    bool isOpen() const { return selected; }

    Vector2 baseSize;
    Vector2 choiceSize;          // its height is each choice's band
    std::vector<Choice> choices;
    ResourceHandle selectSound;
};
