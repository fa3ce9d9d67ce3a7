// A UIVirtualKeyInput takes the next key pressed as the binding of a key action; it holds the
// focus. Until the class has its own keys and drawing it behaves as a plain widget with the
// class's defaults. Owned by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class UIVirtualKeyInput : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIVirtualKeyInput>(*this); }
    bool hasFocus() const override { return true; }
};
