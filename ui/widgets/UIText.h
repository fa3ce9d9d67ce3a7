// A UIText shows a longer text, from its sources or a text file, wrapped to its width. Until the
// class has its own keys and drawing it behaves as a plain widget with the class's defaults. Owned
// by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class UIText : public UIWidget
{
};
