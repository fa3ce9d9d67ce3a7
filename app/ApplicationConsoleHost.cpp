#include "app/ApplicationConsoleHost.h"

#include "core/LocalizationSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "net/ClientSystem.h"

namespace
{
const Vector3 white{1.0f, 1.0f, 1.0f};

// The console's font (common texture 3), null without a renderer.
const ResourceHandle* consoleFont()
{
    return g_graphicsSystem ? g_graphicsSystem->getCommonTexture(CommonDefaultFont) : nullptr;
}
}

bool ApplicationConsoleHost::startupFinished()
{
    return g_clientSystem && g_clientSystem->startupFinished;
}

std::string ApplicationConsoleHost::translate(const std::string& text)
{
    return g_localizationSystem ? g_localizationSystem->translateLine(text) : text;
}

void ApplicationConsoleHost::drawBackground(int x0, int y0, int x1, int y1)
{
    if (g_graphicsSystem)
        g_graphicsSystem->drawImage(*g_graphicsSystem->getCommonTexture(CommonUIBlack), static_cast<float>(x0),
                                    static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1), white,
                                    1.0f);
}

void ApplicationConsoleHost::drawText(int x, int y, const std::string& text)
{
    if (const ResourceHandle* font = consoleFont())
        g_graphicsSystem->drawText(text, *font, static_cast<float>(x), static_cast<float>(y), white, false, 1.0f,
                                   0.0f);
}

int ApplicationConsoleHost::textWidth(const std::string& text)
{
    const ResourceHandle* font = consoleFont();
    if (!font)
        return DebugConsoleHost::textWidth(text);
    Vector2 size;
    g_graphicsSystem->measureText(text, size, *font);
    return static_cast<int>(size.x);
}

int ApplicationConsoleHost::fontHeight()
{
    const ResourceHandle* font = consoleFont();
    if (!font)
        return DebugConsoleHost::fontHeight();
    Vector2 size;
    g_graphicsSystem->measureText("|", size, *font);
    return static_cast<int>(size.y);
}
