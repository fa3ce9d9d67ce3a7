// A UIArrow points at a place on the screen. Until the class has its own keys and drawing it
// behaves as a plain widget with the class's defaults. Owned by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class UIArrow : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIArrow>(*this); }
};
