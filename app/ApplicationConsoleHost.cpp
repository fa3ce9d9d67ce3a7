/*
 * Answers the debug console's requests for keys, text and drawing by passing them to the systems
 * reached through global pointers. When a system is missing the answer is neutral: no key,
 * unchanged text, nothing drawn, or the base class's measure. The one lasting change it makes is
 * the key capture, a callback on the client system that stays until it is released.
 */
#include "app/ApplicationConsoleHost.h"

#include "core/DebugSystem.h"
#include "core/LocalizationSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "net/ClientSystem.h"

namespace
{
const Vector3 white{1.0f, 1.0f, 1.0f};

// Scan codes: the key left of 1 opens and shuts the console; the two Control keys.
constexpr int ConsoleToggleKey = 41;
constexpr int LeftControl = 29;
constexpr int RightControl = 157;

// The console's font (common texture 3), null without a renderer.
const ResourceHandle* consoleFont()
{
    return g_graphicsSystem ? g_graphicsSystem->getCommonTexture(CommonDefaultFont) : nullptr;
}
}

bool ApplicationConsoleHost::consoleKeyPressed()
{
    return g_inputSystem && g_inputSystem->isKeyDown(ConsoleToggleKey, true);
}

bool ApplicationConsoleHost::controlHeld()
{
    return g_inputSystem && (g_inputSystem->isKeyDown(LeftControl, false) || g_inputSystem->isKeyDown(RightControl, false));
}

int ApplicationConsoleHost::keyCharacter(int key)
{
    return g_inputSystem ? g_inputSystem->keyToChar(key) : 0;
}

void ApplicationConsoleHost::takeKeyCapture()
{
    if (g_clientSystem)
        g_clientSystem->keyCapture = [](int key, bool down, bool) {
            // The callback captures nothing and looks up the debug system at each key, so it holds
            // no pointer to this host. Its result tells the client whether the console took the
            // key.
            return g_debugSystem && g_debugSystem->handleKey(key, down);
        };
}

void ApplicationConsoleHost::releaseKeyCapture()
{
    // An empty callback ends the capture.
    if (g_clientSystem)
        g_clientSystem->keyCapture = nullptr;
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
    // A font is returned only when the graphics system exists, so that pointer needs no second
    // test.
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
    // The fraction is dropped: a measured width of 41.8 becomes 41.
    return static_cast<int>(size.x);
}

int ApplicationConsoleHost::fontHeight()
{
    const ResourceHandle* font = consoleFont();
    if (!font)
        return DebugConsoleHost::fontHeight();
    Vector2 size;
    // One fixed character is measured, so the height does not vary with the text being shown.
    g_graphicsSystem->measureText("|", size, *font);
    return static_cast<int>(size.y);
}
