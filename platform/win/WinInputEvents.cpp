/*
 * Sorts SDL events by type, drops those of other windows or without a game code, and turns the
 * rest into pointer moves or command lines run at once through g_commandSystem. The pointer's
 * position is kept in g_inputSystem: a button event first moves it there, then reads it back for
 * its line. Steps that need a global system are skipped while that system is null.
 */
#include "platform/win/WinInputEvents.h"

#include "core/CommandSystem.h"
#include "core/StringUtil.h"
#include "core/input/InputSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "platform/host/HostInput.h"

#include <SDL.h>

#include <cmath>

namespace
{
void runInputLine(const std::string& line)
{
    if (g_commandSystem)
        g_commandSystem->executeLine(line, CommandOrigin::Local, nullptr, nullptr, true);
}

void movePointer(int pixelX, int pixelY)
{
    if (!g_inputSystem || !g_graphicsSystem)
        return;
    const Vector2 at = g_graphicsSystem->pixelToVirtual(static_cast<float>(pixelX), static_cast<float>(pixelY));
    // Floor, not a plain cast, which would round toward zero: -0.5 becomes -1 and stays left of
    // the screen instead of landing on 0.
    g_inputSystem->setMousePosition(static_cast<int32_t>(std::floor(at.x)), static_cast<int32_t>(std::floor(at.y)));
}

int pointerX()
{
    return g_inputSystem ? g_inputSystem->getMouseX() : 0;
}

int pointerY()
{
    return g_inputSystem ? g_inputSystem->getMouseY() : 0;
}
}

void routeWindowInput(const SDL_Event& event, uint32_t windowId)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        if (event.motion.windowID == windowId)
            movePointer(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const int button = hostGameMouseButton(event.button.button);
        if (event.button.windowID != windowId || button < 0)
            break;
        // The press happens where the pointer is, even when no motion event came before it.
        movePointer(event.button.x, event.button.y);
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // The position is read back after the move, so the line carries virtual units and not the
        // event's window pixels.
        runInputLine(formatString("buttonPress %d %d %d %d", button, down ? 1 : 0, pointerX(), pointerY()));
        break;
    }
    case SDL_MOUSEWHEEL:
        if (event.wheel.windowID != windowId || event.wheel.y == 0)
            break;
        // One line per event whatever the distance: a y of 3 still gives a single mouseScrollUp.
        runInputLine(event.wheel.y > 0 ? "mouseScrollUp" : "mouseScrollDown");
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const int key = hostGameKeyCode(event.key.keysym.scancode);
        if (event.key.windowID != windowId || key == 0)
            break;
        const bool down = event.type == SDL_KEYDOWN;
        // Alt+Enter belongs to the window: it switches between full screen and a window.
        if (down && !event.key.repeat && event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
            (event.key.keysym.mod & KMOD_ALT) && g_graphicsSystem)
        {
            g_graphicsSystem->toggleFullscreen();
            break;
        }
        // Marked before the line runs, so that whatever keyPress sets off already finds the key
        // marked. Autorepeat does not mark it again.
        if (down && !event.key.repeat && g_inputSystem)
            g_inputSystem->markPressedThisFrame(key);
        runInputLine(formatString("keyPress %d %d %d", key, down ? 1 : 0, event.key.repeat ? 1 : 0));
        break;
    }
    default:
        break;
    }
}
