// The client's rules and commands for the front end: whether the game stands still, the fake
// player's commands, the web and mail helpers, zoom, the clipboard and the keyboard's owner.
#include "net/ClientSystem.h"

#include "client/game/GameClient.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/PlatformSystem.h"
#include "core/SystemInfo.h"
#include "core/UserVarSystem.h"
#include "net/client/WebLinks.h"
#include "ui/framework/UIServices.h"

namespace
{
// The camera zoom's step of zoomIn and zoomOut.
constexpr float ZoomStep = 0.08f;

// A missing argument reads as an empty string, so the handlers below need not count their
// arguments first.
std::string frontEndArgumentText(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? arguments[index] : std::string();
}
}

// The tests run in order and the first that applies decides. A multiplayer session with a single
// player in it can still pause, because the player count is tested along with the kind of session.
bool ClientSystem::isPaused() const
{
    if (!inGame)
        return false;
    // A shared game never stands still for one of its players.
    if (isMultiplayerSession() && getSessionPlayerCount() > 1)
        return false;
    // This pause also holds in a background game, whereas pausedVar below is ignored there.
    if (pausedAutoVar.isReady(false) && pausedAutoVar.getInt() != 0)
        return true;
    if (!isBackgroundGame() && pausedVar.isReady(false) && pausedVar.getInt() != 0)
        return true;
    if (g_gameClient && g_gameClient->isPausedByGame())
        return true;
    // Losing the window's focus pauses the game only where this variable is non-zero. Without
    // g_systemInfo the window counts as active.
    return pauseWhenInactiveVar.isReady(false) && pauseWhenInactiveVar.getInt() != 0 && g_systemInfo &&
           !g_systemInfo->isWindowActive();
}

void ClientSystem::setAutoPause()
{
    if (inGame && g_userVarSystem)
        g_userVarSystem->setString("pausedAuto", "1");
}

// With force the flag is reset outside a game too, where setAutoPause writes nothing. Without it,
// a call made after inGame has gone false leaves the flag as it was.
void ClientSystem::clearAutoPause(bool force)
{
    if ((inGame || force) && g_userVarSystem)
        g_userVarSystem->setString("pausedAuto", "0");
}

bool ClientSystem::isTextInputActive() const
{
    if (g_debugSystem && g_debugSystem->isOpen())
        return true;
    return g_uiServices && g_uiServices->wantsKeyboard();
}

// The sum starts from the user variable zoom and goes to the renderer alone; the variable is not
// written here. With zoom at 1.0, zoomIn passes 0.92 and zoomOut 1.08.
void ClientSystem::zoom(float change)
{
    if (g_rendererServices && g_userVarSystem)
        g_rendererServices->setZoom(g_userVarSystem->getFloat("zoom") + change);
}

void ClientSystem::pasteToUserVar(const std::string& variableName)
{
    if (!g_platform || !g_userVarSystem || variableName.empty())
        return;
    std::string text;
    g_platform->pasteFromClipboard(nullptr, text);
    // An empty clipboard leaves the variable as it was. The setString call writes the text whether
    // the variable was found or has just been made.
    if (!text.empty())
        g_userVarSystem->findOrCreate(variableName, text, true)->setString(text);
}

// The handlers that capture this call back into the client, so it must outlive their registration.
// Without a command system nothing is registered, and there is no later attempt here.
void ClientSystem::registerFrontEndCommands()
{
    if (!g_commandSystem)
        return;
    struct Row
    {
        const char* name;
        // An s stands for one string argument and an empty text for none; argumentNames has to
        // agree with it.
        const char* types;
        const char* argumentNames;
        const char* help;
        CommandHandler handler;
    };
    const Row rows[] = {
        {"buildFakePlayer", "", "", "Builds the player shown by the character screens",
         [this](const CommandArguments&) { buildFakePlayer(); }},
        {"setFakePlayerClass", "s", "className", "Sets the class of the character screens' player",
         [this](const CommandArguments& a) { setFakePlayerClass(frontEndArgumentText(a, 0)); }},
        {"updateFakePlayer", "", "", "Copies the profile's stats to the character screens' player",
         [this](const CommandArguments&) { updateFakePlayer(); }},
        {"deleteFakePlayer", "", "", "Deletes the character screens' player",
         [this](const CommandArguments&) { deleteFakePlayer(); }},
        {"setPlayerChosenHybridTree", "", "", "Remembers the chosen skill tree",
         [this](const CommandArguments&) { setPlayerChosenHybridTree(); }},
        {"setDefaultPlayerChosenHybridTree", "", "", "Chooses the remembered skill tree",
         [this](const CommandArguments&) { setDefaultPlayerChosenHybridTree(); }},
        {"openBrowser", "s", "address", "Opens a web page",
         [](const CommandArguments& a) { openWebPage(frontEndArgumentText(a, 0)); }},
        {"visitWebsite", "s", "variableName", "Opens the web page a user variable holds",
         [](const CommandArguments& a) {
             if (g_userVarSystem)
                 openWebPage(g_userVarSystem->getString(frontEndArgumentText(a, 0)));
         }},
        {"visitWebsiteDirect", "s", "website", "Opens a web page",
         [](const CommandArguments& a) { openWebPage(frontEndArgumentText(a, 0)); }},
        {"zoomIn", "", "", "Zooms the camera in", [this](const CommandArguments&) { zoom(-ZoomStep); }},
        {"zoomOut", "", "", "Zooms the camera out", [this](const CommandArguments&) { zoom(ZoomStep); }},
        {"pasteToUserVar", "s", "variableName", "Sets a user variable to the clipboard's text",
         [this](const CommandArguments& a) { pasteToUserVar(frontEndArgumentText(a, 0)); }},
    };
    // registerCommand takes types before name, the reverse of their order in Row. Both are plain
    // strings, so a swapped pair would still compile.
    for (const Row& row : rows)
        g_commandSystem->registerCommand(row.handler, row.types, row.name, row.argumentNames, row.help);
}
