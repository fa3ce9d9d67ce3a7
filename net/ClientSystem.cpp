#include "net/ClientSystem.h"

#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/render/RendererServices.h"
#include "ui/framework/UIServices.h"

ClientSystem* g_clientSystem = nullptr;

namespace
{
bool argumentFlag(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() && toInt(arguments[index]) != 0;
}

int argumentInt(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? toInt(arguments[index]) : 0;
}

struct InputCommandRow
{
    CommandHandler handler;
    const char* types;
    const char* name;
    const char* argumentNames;
    const char* help;
};
}

void ClientSystem::registerCommands()
{
    if (!g_commandSystem)
        return;
    const InputCommandRow rows[] = {
        {[this](const CommandArguments& a) { routeKey(argumentInt(a, 0), argumentFlag(a, 1), argumentFlag(a, 2)); },
         "ibb", "keyPress", "key down repeat", "Tells the client about a key press event"},
        {[this](const CommandArguments& a) {
             routeButton(argumentInt(a, 0), argumentFlag(a, 1), argumentInt(a, 2), argumentInt(a, 3));
         },
         "ibii", "buttonPress", "button down posX posY", "Tells the client about a mouse button press event"},
        {[this](const CommandArguments& a) {
             routeJoystickButton(argumentInt(a, 0), argumentFlag(a, 1), argumentFlag(a, 2));
         },
         "ibb", "joystickButtonPress", "button down repeat", "Tells the client about a joystick button press event"},
        {[this](const CommandArguments&) { routeScroll(1); }, "", "mouseScrollUp", "", "Mouse scroll up command"},
        {[this](const CommandArguments&) { routeScroll(-1); }, "", "mouseScrollDown", "", "Mouse scroll up command"},
    };
    for (const InputCommandRow& row : rows)
        g_commandSystem->registerCommand(row.handler, row.types, row.name, row.argumentNames, row.help, true);
}

bool ClientSystem::routeKey(int key, bool down, bool repeat)
{
    if (keyCapture && keyCapture(key, down, repeat))
        return true;
    return g_uiServices && g_uiServices->handleKey(key, down, repeat);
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
            capturedWidget = nullptr; // hidden since it took the input: the click goes on
    }
    if (g_debugSystem && g_debugSystem->isOpen() && g_debugSystem->handleMouse(button, down, x, y))
        return true;
    if (g_uiServices && g_uiServices->handleButton(button, down, x, y))
        return true;
    // Under a full-screen menu a click goes no further than the menus.
    return g_uiServices && g_uiServices->isFullScreenMenuShown();
}

bool ClientSystem::routeJoystickButton(int button, bool down, bool repeat)
{
    return g_uiServices && g_uiServices->handleJoystickButton(button, down, repeat);
}

bool ClientSystem::routeScroll(int direction)
{
    return g_uiServices && g_uiServices->handleScroll(direction);
}

void ClientSystem::requestAutoPause()
{
    if (connected && g_userVarSystem)
        g_userVarSystem->setString("pausedAuto", "1");
}
void ClientSystem::shutdown() {}

void ClientSystem::receiveFrame()
{
    if (g_rendererServices)
        g_rendererServices->beginOverdrawMeasure();
}
void ClientSystem::update(float frameTime)
{
    if (g_rendererServices)
        g_rendererServices->advanceTime(frameTime);
}

void ClientSystem::draw(float frameTime)
{
    RendererServices* renderer = g_rendererServices;
    if (!renderer)
        return;
    if (renderer->isDrawable())
    {
        renderer->drawFrame(frameTime);
        // One press gives one screenshot: the frame has seen this frame's presses.
        if (g_inputSystem)
            g_inputSystem->clearPressedThisFrame();
    }
    renderer->flushTextureDeletions();
}

// Without the client game there are no files to read; the front end has nothing to offer yet.
bool ClientSystem::loadClientFiles(bool)
{
    return true;
}

void ClientSystem::saveClientFiles(bool) {}

void ClientSystem::openSocket(bool multiplayer)
{
    socketOpen = true;
    socketMultiplayer = multiplayer;
}

void ClientSystem::setServerPort(int) {}
void ClientSystem::sendJoin() {}
void ClientSystem::sendReadyToConnect() {}
void ClientSystem::sendSimpleMessage(int) {}
void ClientSystem::connectToServer(bool, bool, bool) {}
void ClientSystem::leaveGame(bool) {}
void ClientSystem::dropMirrors() {}

bool ClientSystem::isPaused() const
{
    return false;
}

void ClientSystem::clearPause(bool) {}
void ClientSystem::rememberResumeCharacter() {}
void ClientSystem::clearResumeCharacter() {}
