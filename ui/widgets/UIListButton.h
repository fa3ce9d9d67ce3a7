// A UIListButton (keyword ListButton) is a button that runs a command line made of its
// listCommand, a blank and the value of the row selected in a UIList; without a selection it runs
// nothing but its own command list. Owned by its menu; the list is another widget, held weakly.
// Main thread only.
#pragma once

#include "core/SafePointer.h"
#include "ui/widgets/UIButton.h"

#include <string>

class UIList;

class UIListButton : public UIButton
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIListButton>(*this); }
    UIListButton() = default;
    ~UIListButton() override = default;

    // ---- UIWidget operations ----
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    UIList* getList() const;
    // listCommand, a blank and the value; a value holding a blank or a quote becomes one quoted
    // argument (escaped), so a row's text cannot add words or commands to the line.
    std::string buildLine(const std::string& value) const;

    SafePointer list;        // a UIList, or none
    std::string listCommand;
};
