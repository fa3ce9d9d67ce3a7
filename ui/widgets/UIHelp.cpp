#include "ui/widgets/UIHelp.h"

#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"

bool UIHelp::areItemLabelsShown() const
{
    if (!showItemsHelp)
        return false;
    if (g_uiSystem && g_uiSystem->var(UIVar::UseShowItemsToggle).getBool())
        return showItems && !g_uiSystem->isFullScreenMenuShown();
    return g_clientSystem && (g_clientSystem->isVirtualKeyDown("VirtualShowItems1", 0) ||
                              g_clientSystem->isVirtualKeyDown("VirtualShowItems2", 0));
}

void UIHelp::prepareTextBox(const std::string& value, float maxWidth)
{
    textBox.size = {maxWidth > 0.0f ? maxWidth : 2000.0f, 2000.0f};
    textBox.font = font;
    textBox.setText(value);
    textBox.updateText();
}
