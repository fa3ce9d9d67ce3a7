/*
 * Turns console commands into calls on the server, client and menu systems, with most of the
 * player's choices read from user variables at the moment a command runs. The handlers keep no
 * state of their own, and some call one another directly, as resuming a game does with the start
 * handler. A hosted start goes in a fixed order: leave the opening screen, load the client's
 * files, start the server, then connect the client to it. Commands that leave a game go back
 * through the main screen, and may then bring the background world up again.
 */
#include "app/ApplicationCommands.h"

#include "app/Application.h"
#include "client/game/FrontEnd.h"
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/sound/SoundSystem.h"
#include "net/ClientSystem.h"
#include "net/master/MasterServerClient.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/WorldMap.h"
#include "world/World.h"

#include <cstdlib>

namespace
{
// "random" picks among the shapes before the Random entry itself.
constexpr int RandomWorldShapes = 14;

std::string var(const char* name)
{
    return g_userVarSystem->getString(name);
}

int varInt(const char* name)
{
    return g_userVarSystem->getInt(name);
}

bool varBool(const char* name)
{
    return g_userVarSystem->getBool(name);
}

void setVar(const char* name, const std::string& text)
{
    g_userVarSystem->setString(name, text);
}

// A missing argument counts as 0, and so does text that does not begin with a number. "start both"
// alone therefore means a new character in a single-player game.
int argumentInt(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? std::atoi(arguments[index].c_str()) : 0;
}

// The client's files of the character; a resumed character brings its saved map back.
bool loadCharacterFiles(bool loadedCharacter)
{
    return g_clientSystem->loadClientFiles(loadedCharacter);
}

// A game has started: a home level whose area is mapped from the start is explored at once.
void revealAutoMappedHome()
{
    if (g_worldMap)
        g_worldMap->rebuildExploredImage();
}

// Nothing is saved here. The frame loop ends when it next tests the flag, and the shutdown that
// follows does the saving.
void quitCommand(const CommandArguments&)
{
    applicationRunning = false;
    g_platform->afterQuit();
}

// A new world, made from the world set-up variables; false when the game could not start.
bool startNewWorld(bool multiplayer, bool& serverStarted)
{
    // Read as text and converted, so an empty variable gives level 0 instead of an error.
    const int covenantStartingLevel = std::atoi(var("CovenantStartingLevel").c_str());
    const int covenantDifficulty = covenantDifficultyLevelFromName(var("CovenantDifficultyLevel"));
    // The difficulty comes from one of two places: the chosen persistent world when the settings
    // allow a user difficulty, otherwise the name held in WorldDifficultyLevel. Missing settings
    // also lead to the name.
    int worldDifficulty = 0;
    if (g_gameSettings && g_gameSettings->useUserDifficulty())
        worldDifficulty = getChosenPersistentWorldDifficulty();
    else
        worldDifficulty = worldDifficultyLevelFromName(var("WorldDifficultyLevel"));
    const int covenantCount = varInt("NumCovenants");
    std::string worldName = var("WorldName");
    const std::string worldShapeName = var("WorldShapeName");
    const int monsterStartingLevel = varInt("MonsterStartingLevel");
    // The opening screen's world names itself in WorldName; it is no choice of the player's.
    if (worldName.empty() || worldName == OpeningScreenWorld)
        worldName = g_platform->expansionPresent() ? newWorldName(worldShapeName) : "World";

    const PlayerClient* localPlayer = g_clientSystem->localPlayer;
    // The class check applies to new characters only; having no local player yet counts as new. It
    // stands before the server start, so a refused class leaves no server running.
    if ((!localPlayer || !localPlayer->isLoadedCharacter()) && !verifyClass())
        return false;
    // A client that is joining another machine skips this block and still gets true, with
    // serverStarted left as it was. The caller then goes on to connect, but registers no server.
    if (!g_clientSystem->isRemote())
    {
        if (!isAvailableWorld(worldName))
            return false;
        AdventureParams params;
        params.multiplayer = multiplayer;
        params.loadedCharacter = false;
        params.covenantStartingLevel = covenantStartingLevel;
        params.covenantDifficulty = covenantDifficulty;
        params.worldDifficulty = worldDifficulty;
        params.covenantCount = covenantCount;
        params.worldName = worldName;
        // For a new world the second name is that of the chosen persistent world. A resumed start
        // puts the local player's name in the same field.
        params.secondName = getChosenPersistentWorldName();
        params.monsterStartingLevel = monsterStartingLevel;
        g_serverSystem->startGame(params);
        serverStarted = true;
    }
    return true;
}

// Only "client" and "both" load files and connect. "client" joins as it is, while "both" may first
// start a server on this machine. The early returns skip everything from the map refresh onwards,
// so a failed start neither registers a server nor stores resume information.
void startCommand(const CommandArguments& arguments)
{
    const std::string startWhat = arguments.empty() ? "" : arguments[0];
    const bool loadedCharacter = argumentInt(arguments, 1) != 0;
    const bool multiplayer = argumentInt(arguments, 2) != 0;
    const bool internet = multiplayer && varBool("InternetUIPath");

    if (g_gameClient && g_gameClient->openingScreen)
    {
        // Leaving the opening screen must not lose the world name the player chose.
        const std::string worldName = var("WorldName");
        // This stops the background server and resets its world, so it must come before the files
        // are loaded and a new server starts.
        returnToMainScreen();
        setVar("WorldName", worldName);
        // The game that starts is no demonstration: its messages, tips and help are shown.
        g_gameClient->openingScreen = false;
    }
    if (startWhat != "client")
    {
        g_graphicsSystem->drawLoadingScreen();
        g_soundSystem->stopAllChannels();
    }
    g_graphicsSystem->setCursor(CursorWait);

    // This begins as what the command asked for. The "both" branch replaces it with what the
    // client and server report once any server has started.
    bool gameIsMultiplayer = multiplayer;
    bool serverStarted = false;
    if (startWhat == "client")
    {
        loadCharacterFiles(loadedCharacter);
        g_clientSystem->connectToServer(true, true, false);
        if (g_gameClient)
            g_gameClient->openingScreen = false;
    }
    else if (startWhat == "both")
    {
        // A failure here comes before any server start, so there is none to stop. The resume
        // information is dropped before leaving.
        if (!loadCharacterFiles(loadedCharacter))
        {
            if (g_gameClient)
                g_gameClient->addMessageLine("", false);
            g_clientSystem->clearResumeInfo();
            return;
        }
        // A captain who joins another machine's server plays in that server's world: no
        // server of its own starts here, for a saved captain as for a new one.
        const bool joining = g_clientSystem->isRemote();
        // Three cases meet here. A saved character that hosts starts a server under its own name;
        // a saved one that joins matches neither branch and goes straight to connecting; a new one
        // goes through startNewWorld whether it hosts or joins.
        if (loadedCharacter && !joining)
        {
            AdventureParams params;
            params.multiplayer = multiplayer;
            params.loadedCharacter = true;
            params.secondName = getLocalPlayerName();
            g_serverSystem->startGame(params);
            serverStarted = true;
        }
        else if (!loadedCharacter && !startNewWorld(multiplayer, serverStarted))
            return;
        gameIsMultiplayer = g_clientSystem->isRemote() || g_serverSystem->isRemoteAllowed();
        g_clientSystem->connectToServer(gameIsMultiplayer, g_clientSystem->isRemote(), false);
    }

    revealAutoMappedHome();
    // Only a server started by this very command is announced. On the internet path hosting begins
    // at once; otherwise the server is registered only if its level differs from the one last
    // registered, which avoids repeating an unchanged entry.
    if (serverStarted)
    {
        if (internet)
            g_masterServerClient->startHosting();
        else if (MasterServerClient::getServerLevel() != g_masterServerClient->lastRegisteredLevel())
            g_masterServerClient->registerGameServer();
    }
    // Only a game that turned out to be single-player is stored for resuming.
    if (!gameIsMultiplayer)
        g_clientSystem->setResumeInfo();
}

void startFakeGameCommand(const CommandArguments&)
{
    showOpeningScreen();
}

// Runs the start handler as "start both 1 0": a saved character, single-player. PlayerName is set
// before the start and the two pause variables are cleared after it, so the resumed game is not
// left paused by them. With no stored character nothing happens.
void resumeGameCommand(const CommandArguments&)
{
    const std::string character = var("resumeGameChar");
    if (character.empty())
        return;
    setVar("PlayerName", character);
    startCommand({"both", "1", "0"});
    setVar("paused", "0");
    setVar("pausedAuto", "0");
}

void saveAndExitCommand(const CommandArguments&)
{
    // Asked before returnToMainScreen, which stops the server and could change the answer. The
    // background world comes back only after a single-player game.
    const bool multiplayer =
        g_clientSystem->isMultiplayerSession() || g_serverSystem->isRemoteAllowed();
    saveCurrentGame(false);
    returnToMainScreen();
    if (!multiplayer)
        showOpeningScreen();
}

// The socket is opened before the client connects, so that the server is there to be reached.
void startServerCommand(const CommandArguments&)
{
    g_serverSystem->openSocket(true);
    g_clientSystem->connectToServer(true, false, false);
}

void startInternetServerCommand(const CommandArguments& arguments)
{
    startServerCommand(arguments);
    g_masterServerClient->startHosting();
}

void disconnectCommand(const CommandArguments&)
{
    // Saved first: ending the server's sessions ends the Game it serves.
    saveCurrentGame(false);
    g_serverSystem->disconnectAll();
    g_clientSystem->disconnect(true, false);
    returnToMainScreen();
    showOpeningScreen();
}

// Unlike disconnecting, this makes no call to save the game and leaves through the client alone,
// before the main screen is restored.
void leaveGameCommand(const CommandArguments&)
{
    g_clientSystem->leaveGame(true);
    returnToMainScreen();
    showOpeningScreen();
}

// Does nothing unless a server is running, remote players are allowed and autoStartServer is set.
void tryAutoStartCommand(const CommandArguments&)
{
    if (!g_serverSystem->isRunning() || !g_serverSystem->isRemoteAllowed() || !varBool("autoStartServer"))
        return;
    int minimum = 0;
    int average = 0;
    int maximum = 0;
    if (g_game)
        g_game->getPlayerLevelRange(minimum, average, maximum, nullptr);
    // The average is the default, and the minimum wins if both options are set. With player levels
    // 10, 14 and 20, the minimum option and a change of 2, the monsters start at 12. Without a
    // game all three levels stay 0, so the change alone decides.
    int level = average;
    if (varBool("autoStartServerUseMin"))
        level = minimum;
    else if (varBool("autoStartServerUseMax"))
        level = maximum;
    // Stored before the command lines below run, because a new world reads its monster level back
    // from this variable.
    g_userVarSystem->setInt("MonsterStartingLevel", level + varInt("autoStartServerLevelChange"));
    setVar("paused", "0");
    setVar("pausedAuto", "0");
    for (const char* line : {"hideMenu SetupWorld", "hideMenu LoseGame", "startNewWorld"})
        g_commandSystem->executeLocal(line, true);
}

// One row of the command table. argumentTypes has one letter for each word of argumentNames, as
// "sii" goes with three names, so the two must be changed together.
struct ApplicationCommand
{
    const char* name;
    const char* argumentTypes;
    const char* argumentNames;
    const char* help;
    void (*handler)(const CommandArguments&);
};

const ApplicationCommand applicationCommands[] = {
    {"quit", "", "", "Quits the game", quitCommand},
    {"start", "sii", "startWhat loadedCharacter multiplayer", "Starts a game", startCommand},
    {"startFakeGame", "", "", "Starts a fake game", startFakeGameCommand},
    {"resumeGame", "", "", "Resumes the last game", resumeGameCommand},
    {"saveAndExit", "", "", "Saves and exits game", saveAndExitCommand},
    {"startServer", "", "", "Starts a server", startServerCommand},
    {"startInternetServer", "", "", "Starts an internet server", startInternetServerCommand},
    {"disconnect", "", "", "Disconnects/Shuts down the server and/or client", disconnectCommand},
    {"leaveGame", "", "", "Leaves the multiplayer game", leaveGameCommand},
    {"tryAutoStart", "", "", "Tries to auto start the world", tryAutoStartCommand},
};
}

// Adding a command takes a handler and a table row. registerCommand wants the argument types
// before the name, the reverse of the row's order, and both are strings, so a swap would still
// compile.
void registerApplicationCommands()
{
    for (const ApplicationCommand& command : applicationCommands)
        g_commandSystem->registerCommand(command.handler, command.argumentTypes, command.name,
                                         command.argumentNames, command.help, false, 0);
}

// The result is only composed here; startNewWorld tests it against the available worlds before
// using it. A shape called "Ring" would give "WorldRing".
std::string newWorldName(const std::string& worldShapeName)
{
    if (worldShapeName.empty())
        return "World";
    if (equalsNoCase(worldShapeName, "random"))
        return "World" + getWorldShapeName(g_randomSystem->randomInt(RandomWorldShapes, 0));
    return "World" + worldShapeName;
}
