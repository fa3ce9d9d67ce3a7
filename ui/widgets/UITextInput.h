// A UITextInput is a line of text the player types into a user variable; it takes the keyboard.
// Until the class has its own keys and drawing it behaves as a plain widget with the class's
// defaults. Owned by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class UITextInput : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UITextInput>(*this); }
    bool takesKeyboard() const override { return true; }
};
