// A UIModelWidget shows a model turning in its rectangle. Until the class has its own keys and
// drawing it behaves as a plain widget with the class's defaults. Owned by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class UIModelWidget : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIModelWidget>(*this); }
};
