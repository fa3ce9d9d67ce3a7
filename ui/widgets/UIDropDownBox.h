// A UIDropDownBox offers the entries of a list function and writes the chosen value into its user
// variable. Until the class has its own keys and drawing it behaves as a plain widget with the
// class's defaults. Owned by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class UIDropDownBox : public UIWidget
{
};
