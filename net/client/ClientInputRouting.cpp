// The routing of the input layer's events: each key, click, game-pad button and wheel step is
// offered in turn to the capturing handlers, the UI, the editors, the maps and the local player;
// the first that takes it ends the routing. Also the tests whether a bound action is held.
#include "net/ClientSystem.h"

#include "client/objects/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeySystem.h"
#include "core/input/InputSystem.h"
#include "graphics/movie/MovieServices.h"
#include "graphics/render/RendererServices.h"
#include "tools/EditorServices.h"
#include "ui/framework/UIServices.h"
#include "ui/widgets/MapServices.h"

namespace
{
// The desktop's own chords (Alt+Tab, Alt+Return for full screen, Ctrl+Escape) are no keys of the
// game's: the key with either of its two modifiers held.
struct Chord
{
    int key, left, right;
};
constexpr Chord desktopChords[] = {{15, 56, 184}, {28, 56, 184}, {1, 29, 157}};

// The camera zoom's step for one wheel step.
constexpr float WheelZoomStep = 0.08f;

bool isDesktopChord(int key)
{
    if (!g_inputSystem)
        return false;
    for (const Chord& chord : desktopChords)
        if (key == chord.key && (g_inputSystem->isKeyDown(chord.left, false) || g_inputSystem->isKeyDown(chord.right, false)))
            return true;
    return false;
}

void runLocalLine(const std::string& line)
{
    if (g_commandSystem)
        g_commandSystem->executeLocal(line, true);
}
}

bool ClientSystem::routeKey(int key, bool down, bool repeat)
{
    if (isDesktopChord(key))
        return true;
    // The key left of 1 opens and shuts the console where it is enabled: it types nothing into
    // the menus' text fields and is no key of the player's there.
    if (key == KeyGrave && g_userVarSystem && g_userVarSystem->getInt("ui_enableConsole") != 0)
        return true;
    if (keyCapture && keyCapture(key, down, repeat))
        return true;
    if (g_movieServices && g_movieServices->handleSkipKey(down))
        return true;
    if (g_uiServices && g_uiServices->handleKey(key, down, repeat))
        return true;
    if (g_levelEditorServices && g_levelEditorServices->handleKey(key, down))
        return true;
    // The bindings are actions read through isVirtualKeyDown; no key runs a line of its own here.
    if (localPlayer && down)
    {
        localPlayer->handleKey(key, repeat);
        return true;
    }
    return false;
}

bool ClientSystem::routeButton(int button, bool down, int x, int y)
{
    if (buttonCapture)
    {
        buttonCapture(button, down, x, y);
        return true;
    }
    if (SafeClass* widget = capturedWidget.get())
    {
        if (g_uiServices && g_uiServices->isCapturedWidgetShown(widget))
        {
            if (g_uiServices->handleCapturedButton(widget, button, down, x, y))
                return true;
        }
        else
            capturedWidget = nullptr; // hidden since it took the focus: the click goes on
    }
    if (g_debugSystem && g_debugSystem->isOpen() && g_debugSystem->handleMouse(button, down, x, y))
        return true;
    if (g_movieServices && g_movieServices->handleSkipKey(down))
        return true;
    if (g_uiServices && g_uiServices->handleButton(button, down, x, y))
        return true;
    if (g_worldMapServices && g_worldMapServices->handleButton(button, down, x, y))
        return true;
    if (g_levelEditorServices && g_levelEditorServices->handleButton(button, down, x, y))
        return true;
    // Under a full-screen menu a click goes no further than the menus.
    if (g_uiServices && g_uiServices->isFullScreenMenuShown())
        return true;
    if (g_miniMapServices && g_miniMapServices->handleButton(button, down, x, y))
        return true;
    if (localPlayer)
    {
        localPlayer->handleClick(button, down, x, y);
        return true;
    }
    return false;
}

bool ClientSystem::routeJoystickButton(int button, bool down, bool repeat)
{
    if (g_uiServices && g_uiServices->handleJoystickButton(button, down, repeat))
        return true;
    const VirtualKeySystem* keys = g_virtualKeySystem;
    const int code = keys ? keys->findActionByPadButton(button) : -1;
    if (code == -1 || repeat)
        return false;
    const std::string action = keys->getActionName(code);
    const int x = g_inputSystem ? g_inputSystem->getMouseX() : 0;
    const int y = g_inputSystem ? g_inputSystem->getMouseY() : 0;
    if (equalsNoCase(action, "VirtualLeftMouse") || equalsNoCase(action, "VirtualRightMouse"))
    {
        const int mouseButton = equalsNoCase(action, "VirtualLeftMouse") ? 0 : 1;
        runLocalLine(formatString("buttonPress %d %d %d %d", mouseButton, down ? 1 : 0, x, y));
        return true;
    }
    if (equalsNoCase(action, "VirtualEscape"))
    {
        runLocalLine(formatString("keyPress %d %d 0", 1, down ? 1 : 0));
        return true;
    }
    return false;
}

bool ClientSystem::routeScroll(int direction)
{
    const bool up = direction > 0;
    if (g_debugSystem && g_debugSystem->isOpen() && g_inputSystem && g_inputSystem->getMouseX() <= 639 &&
        g_inputSystem->getMouseY() <= 239)
    {
        g_debugSystem->setScrollPosition(g_debugSystem->getScrollPosition() + (up ? -1 : 1));
        return true;
    }
    if (g_uiServices && g_uiServices->handleScroll(direction))
        return true;
    if (g_worldMapServices && g_worldMapServices->isShown())
    {
        g_worldMapServices->handleScroll(direction);
        return true;
    }
    if (g_uiServices && g_uiServices->isFullScreenMenuShown())
        return true;
    const int action = g_userVarSystem ? g_userVarSystem->getInt("ui_mouseWheelAction") : 0;
    switch (action)
    {
    case 0:
        if (g_userVarSystem && g_rendererServices)
            g_rendererServices->setZoom(g_userVarSystem->getFloat("zoom") + (up ? -WheelZoomStep : WheelZoomStep));
        return true;
    case 1:
    case 3:
        if (localPlayer)
        {
            const bool nearOnly = action == 1;
            if (up)
                localPlayer->selectNextEnemy(nearOnly, nearOnly ? 0.0f : 500.0f, !nearOnly);
            else
                localPlayer->selectPrevEnemy(nearOnly, nearOnly ? 0.0f : 500.0f, !nearOnly);
        }
        return true;
    case 2:
        runLocalLine(up ? "rotateUserSlots 20 22" : "rotateUserSlots 22 20");
        return true;
    default:
        return false;
    }
}

bool ClientSystem::isVirtualKeyDown(const std::string& name, bool pressedThisFrame) const
{
    return g_inputSystem && g_inputSystem->isBindingDown(name, pressedThisFrame);
}

bool ClientSystem::isVirtualKeyIndexDown(int32_t code) const
{
    return g_inputSystem && g_inputSystem->isBindingDown(code, false);
}
