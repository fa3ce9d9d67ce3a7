#include "app/Application.h"

#include "app/ApplicationCommands.h"
#include "app/ApplicationConsoleHost.h"
#include "app/FrameClock.h"
#include "app/PortalSystem.h"
#include "app/SystemCreation.h"
#include "client/game/FrontEnd.h"
#include "client/game/GameClient.h"
#include "client/game/GlobalStatistics.h"
#include "client/objects/EntityClient.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/DebugSystem.h"
#include "core/EventSystem.h"
#include "core/FileSystem.h"
#include "core/LocalizationSystem.h"
#include "core/Log.h"
#include "core/ListenerType.h"
#include "core/LogSystem.h"
#include "core/MemorySystem.h"
#include "core/NameGenerator.h"
#include "core/PlatformSystem.h"
#include "core/ProfilerSystem.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "core/VectorMath.h"
#include "core/VirtualKeySystem.h"
#include "core/input/InputSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "definitions/SkillDefinition.h"
#include "graphics/effects/EffectSystem.h"
#include "graphics/movie/MovieSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/LightingSystem.h"
#include "graphics/render/ModelLoaders.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/sound/OpenALDriver.h"
#include "graphics/sound/SoundSystem.h"
#include "model/StatusEffectBase.h"
#include "net/ClientSystem.h"
#include "net/master/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "net/server/ServerSystem.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/game/Game.h"
#include "server/player/PersistentWorld.h"
#include "tools/ContentChecks.h"
#include "tools/LevelEditor.h"
#include "tools/ModelEditor.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/MiniMap.h"
#include "ui/widgets/WorldMap.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

bool applicationRunning = false;
uint32_t frameElapsedMs = 0;

namespace
{
FrameClock frameClock;
std::unique_ptr<ApplicationConsoleHost> consoleHost; // installed on the debug system while it lives

constexpr const char* SoundFailure = "Sound system failed to initialize!  See User/log.txt for more info.";
constexpr const char* InputFailure = "Input system failed to initialize!  See User/log.txt for more info.";
constexpr const char* ExpansionMarker = "expansionPresent.txt";
// The best level the opening screen draws from, whatever the records say.
constexpr int OpeningScreenMaxLevel = 100;

// Start-up failures of sound and input end the program before the frame loop.
[[noreturn]] void failStartUp(const char* text)
{
    applicationRunning = false;
    g_platform->fatalError(text);
    // fatalError never returns; should a platform's do, the program still ends as documented.
    std::_Exit(1);
}

// A termination request (Ctrl+C) during start-up ends the program here, between two steps, instead
// of after a start-up that may take long: nothing has been saved yet, so the loader thread is
// stopped, the log (flushed line by line until start-up ends) gets its reason, and the process
// ends as a quit during play would, with code 0.
void endIfTerminationRequested()
{
    if (!g_platform || !g_platform->terminationRequested())
        return;
    applicationRunning = false;
    logPrint(LogNormal, "Start-up stopped by a termination request\n");
    if (g_resourceSystem)
        g_resourceSystem->stopLoader();
    std::fflush(nullptr);
    std::_Exit(0);
}

// Every later step uses the systems without testing them, so a system that could not be made
// (its allocation failed) ends the program here rather than in a crash further on.
void requireEverySystem()
{
    for (const std::string& role : systemRoleNames())
    {
        if (isSystemRoleFilled(role))
            continue;
        logPrint(LogError, "Could not create the %s system\n", role.c_str());
        // The box names the role, so that the report says which system failed.
        const std::string text =
            formatString("Could not create the %s system: not enough memory to start the game.", role.c_str());
        if (g_platform)
            failStartUp(text.c_str());
        std::fprintf(stderr, "Critical Error: %s\n", text.c_str());
        std::_Exit(1);
    }
}

void testForExpansion()
{
    FileHandle* marker = g_fileSystem->openFile(ExpansionMarker, FileRead, false, DirExpansionAssets);
    if (!marker)
        return;
    g_fileSystem->closeFile(marker);
    g_platform->setExpansionPresent(true);
}

// Every system registers its console commands and user variables, in this order; the single-
// instance check sits among them so that it can read the variables registered before it.
void registerSystemCommands()
{
    MemorySystem::registerCommands();
    g_fileSystem->openArchives();
    g_debugSystem->registerVars();
    g_logSystem->startup();
    g_fileSystem->printDirectories();
    g_localizationSystem->setUp();
    g_eventSystem->fillPool();
    g_commandSystem->registerCommands();
    g_userVarSystem->registerCommands();
    g_profilerSystem->registerVars();
    g_nameGenerator->registerCommands();
    g_platform->checkSingleInstance();
    g_resourceSystem->registerCommands();
    g_shaderSystem->loadAll();
    g_graphicsSystem->registerCommands();
    registerModelLoaders();
    g_inputSystem->registerVars();
    g_virtualKeySystem->registerCommands();
    g_soundSystem->registerLoaders();
    g_soundSystem->registerMusicLoader();
    g_networkSystem->registerVars();
    g_clientSystem->registerCommands();
    g_clientSystem->saveRunningGame = [] { saveCurrentGame(false); };
    g_serverSystem->registerCommands();
    g_masterServerClient->registerCommands();
    g_globalStatistics->load();
}

void startSound()
{
    if (!g_openALDriver)
        g_openALDriver = new OpenALDriver();
    if (!g_soundSystem->init(g_openALDriver))
        failStartUp(SoundFailure);
}

void startInput(void* instance)
{
    if (!g_inputSystem->init(instance) || !g_inputSystem->finishInit())
        failStartUp(InputFailure);
}

// The client's listener classes; the game rules registered the server's before them (parents
// before children). Event ids are handed out in this order, class by class; each class's event
// definitions and handler registrations join its row when the class comes in.
struct ListenerTypeRow
{
    const char* className;
    const char* parentName;
    ListenerType::Callback defineEvents;
    ListenerType::Callback registerHandlers;
};

const ListenerTypeRow listenerTypeRows[] = {
    {"EntityClient", "Listener", &EntityClient::registerAnimationEvents, &EntityClient::bindAnimationEvents},
};

// Every handler map is filled only after every type and every event type exists.
void registerListeners()
{
    for (const ListenerTypeRow& row : listenerTypeRows)
        registerListenerType(row.className, row.parentName, row.defineEvents, row.registerHandlers);
    registerAllListenerEvents();
    registerAllListenerHandlers();
}

// True when a server with an open multiplayer socket runs: the frame loop must keep its pace.
bool multiplayerServerRunning()
{
    return g_serverSystem && g_serverSystem->isListening() && g_serverSystem->isRemoteAllowed();
}
}

int runApplication(void* instance, int showMode)
{
    initApplication(instance, showMode);
    while (applicationRunning)
        runFrame();
    shutdownApplication(true);
    return 0;
}

void initApplication(void* instance, int showMode)
{
    applicationRunning = true;
    createSystems();
    requireEverySystem();
    endIfTerminationRequested();
    consoleHost = std::make_unique<ApplicationConsoleHost>();
    g_debugSystem->setHost(consoleHost.get());
    testForExpansion();
    registerSystemCommands();
    if (!g_portalSystem)
    {
        g_portalSystem = new PortalSystem();
        g_portalSystem->start();
    }
    // Globally earned achievements are reported to the platform's service.
    GameClient::unlockAchievementHook = [](const std::string& name) {
        if (g_portalSystem)
            g_portalSystem->unlockAchievement(name);
    };
    // The developer's content checks live with the tools.
    GameClient::contentCheckHook = &ContentChecks::run;
    logPrint(LogNormal, "Safe and dependant systems initialized\n");
    endIfTerminationRequested();

    g_database->load();
    logPrint(LogNormal, "Database parsed\n");
    // Skill definitions make their status effects through the shared model, which links above them.
    SkillDefinition::setStatusEffectMaker(&StatusEffectBase::make);
    endIfTerminationRequested();
    GameSettings::build();
    logPrint(LogDeveloper, "Version %s\n\n", g_gameSettings->getVersion().c_str());
    endIfTerminationRequested();

    g_lightingSystem->loadSettings();
    // The menu files are read while the window below waits for the display; the UI parses them at
    // its own step.
    g_uiSystem->readMenusAhead();
    g_graphicsSystem->initGL(showMode);
    startSound();
    g_effectSystem->registerLoaders();
    if (!g_world)
        g_world = new World();
    if (!g_spawnSystem)
        g_spawnSystem = new SpawnSystem();
    g_spawnSystem->load();
    PersistentWorld::create();
    setLevelGridConstants(g_gameSettings->getGridSize(), g_gameSettings->getGridOffset());

    g_world->registerResourceTypes();
    g_uiSystem->registerCommands();
    g_worldMap->registerCommands();
    g_miniMap->registerVars();
    g_movieSystem->registerCommands();
    g_levelEditor->registerCommands();
    g_modelEditor->registerCommands();

    g_systemInfo->logReport();
    endIfTerminationRequested();
    startInput(instance);
    g_debugSystem->start();
    frameClock.start(g_timerSystem->getMilliseconds());
    frameElapsedMs = 0;

    Game::setUpGameRules();
    GameClient::registerCommands();
    FrontEnd::loadCurrentProfile();
    if (!g_pathFinder)
        g_pathFinder = new PathFinder();
    registerListeners();
    registerApplicationCommands();
    endIfTerminationRequested();

    g_clientSystem->startupFinished = true;
    logPrint(LogNormal, "Done initializing\n");
    g_graphicsSystem->showCursor();
    g_movieSystem->registerBrandingVars();
    g_movieSystem->startBranding();
    showOpeningScreen();
}

void runFrame()
{
    g_profilerSystem->beginFrame();
    frameClock.advance(g_timerSystem->getMilliseconds(), g_timerSystem->wrapValue());
    frameElapsedMs = frameClock.elapsedMs();
    const float frameTime = frameClock.frameTime();
    g_timerSystem->tick();

    g_world->buildPendingLevels();
    g_masterServerClient->update(frameTime);
    g_serverSystem->accumulateTime(frameElapsedMs, g_clientSystem->isPaused());
    g_inputSystem->poll();
    // A quit message ends the loop, but only after this frame has run to its end.
    if (!g_platform->pumpMessages())
        applicationRunning = false;
    g_clientSystem->receiveFrame();
    g_clientSystem->update(frameTime);
    g_serverSystem->update(frameTime);
    g_debugSystem->update(frameTime);
    g_clientSystem->draw(frameTime);
    g_portalSystem->update();
    g_profilerSystem->endFrame();

    FrameSleepInputs sleep;
    sleep.multiplayerServerRunning = multiplayerServerRunning();
    sleep.movieBusy = g_movieSystem->isActive();
    sleep.windowActive = g_systemInfo->isWindowActive() && !g_systemInfo->isWindowMinimised();
    // A movie needs the pace of a game, not the menus' few frames.
    sleep.frameRateCapMs = g_graphicsSystem->frameRateCapSleep(
        frameElapsedMs, (g_gameClient && g_gameClient->gameRunning) || sleep.movieBusy);
    g_platform->sleep(frameSleepMs(sleep));
}

void shutdownApplication(bool save)
{
    if (save)
        saveCurrentGame(false);
    delete g_pathFinder;
    g_pathFinder = nullptr;
    if (g_gameClient)
    {
        if (isUserProfileLoaded())
            saveUserProfile();
        GameClient::shutdown();
    }
    Game::shutDownGameRules();

    // Nothing the loader thread uses may go before it has ended.
    g_resourceSystem->stopLoader();

    // The device's close waits for its mixer thread: it ends while the rest is torn down.
    g_soundSystem->shutdown();
    g_inputSystem->shutdown();

    g_fileSystem->printStatistics();
    MemorySystem::printStats();
    g_debugSystem->printStats();
    g_userVarSystem->printStats();
    g_profilerSystem->printOverall();

    g_portalSystem->shutdown();
    delete g_portalSystem;
    g_portalSystem = nullptr;

    // The debug system outlives the systems the host answers for, so it goes back to its own.
    g_debugSystem->setHost(nullptr);
    consoleHost.reset();
    deleteSystems();
}

void saveCurrentGame(bool flag)
{
    if (!g_gameSettings || !g_gameSettings->usesSaveGames())
        return;
    // The client's files, the character's map among them.
    if (g_clientSystem)
        g_clientSystem->saveClientFiles(flag);
    if (g_serverSystem && g_game && !g_game->isAdventureMode())
    {
        g_game->saveWorld(getLocalPlayerName());
        g_persistentWorld->save();
    }
}

void returnToMainScreen()
{
    g_clientSystem->dropMirrors();
    g_serverSystem->stopServer();
    g_world->reset();
    g_uiSystem->showMainMenu();
    g_uiSystem->closeAllMenus();
    // Shown as the menu commands show a menu: a show that left the shown flag clear would run the
    // menu's show commands and still leave it off the screen.
    for (const char* name : {"Main", "Help"})
        g_uiSystem->setMenuVisible(name, true);
}

int openingScreenLevel(int bestRecordedLevel)
{
    // A fresh install has no record yet; the range must still hold one level to draw.
    const int best = std::clamp(bestRecordedLevel, 1, OpeningScreenMaxLevel);
    return g_randomSystem->randomIntRange(1, best, 0);
}

int openingScreenTier(int level)
{
    if (level > 75)
        return 3;
    if (level > 50)
        return 2;
    if (level > 25)
        return 1;
    return 0;
}

void showOpeningScreen()
{
    g_userVarSystem->setString("PlayerName", "");
    if (!g_clientSystem->loadClientFiles(false))
        return;
    if (!isAvailableWorld(OpeningScreenWorld))
        return;

    std::string bestText;
    int best = 0;
    g_globalStatistics->getBestRecordText(StatisticTypeBest, StatisticLevel, nullptr, nullptr, bestText, best);
    const int level = openingScreenLevel(best);

    AdventureParams params;
    params.multiplayer = false;
    params.loadedCharacter = false;
    params.covenantStartingLevel = level;
    params.covenantDifficulty = 1;
    params.worldDifficulty = openingScreenTier(level);
    params.covenantCount = 0;
    params.worldName = OpeningScreenWorld;
    params.monsterStartingLevel = level;
    params.adventureMode = true;
    g_serverSystem->startGame(params);

    // The front end's background game: this machine's server, without closing the menus.
    g_clientSystem->connectToServer(false, false, true);
    if (g_gameClient)
        g_gameClient->openingScreen = true;
    g_clientSystem->clearAutoPause(false);
}

bool isAvailableWorld(const std::string& name)
{
    for (const WorldNameRecord& world : getWorldNames())
        if (equalsNoCase(world.name, name))
            return true;
    return false;
}

std::string getWorldShapeName(int index)
{
    return worldShapeTable.valueName(index);
}
