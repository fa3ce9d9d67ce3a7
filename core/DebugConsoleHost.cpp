/*
 * Reads the clipboard through the platform, giving empty text when g_platform is null.
 */
#include "core/DebugConsoleHost.h"

#include "core/PlatformSystem.h"

std::string DebugConsoleHost::clipboardText()
{
    std::string text;
    if (g_platform)
        g_platform->pasteFromClipboard(nullptr, text);
    return text;
}
