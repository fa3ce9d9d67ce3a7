#include "app/Application.h"
#include "app/ApplicationCommands.h"
#include "app/SystemCreation.h"
#include "client/game/GlobalStatistics.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeySystem.h"
#include "core/input/InputSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/sound/SoundSystem.h"
#include "net/ClientSystem.h"
#include "net/NetworkSystem.h"
#include "net/server/ServerSystem.h"
#include "net/transport/NetAddress.h"
#include "server/game/Game.h"
#include "tests/net/FreePort.h"
#include "tests/support/AppHarness.h"
#include "tests/support/NeutralGraphics.h"
#include "tools/ModelEditor.h"
#include "platform/host/HostEvents.h"
#include "platform/host/HostSockets.h"
#include "ui/framework/UISystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Offsets of each text in log, each searched after the one before; npos from the first missing.
std::vector<size_t> findInOrder(const std::string& log, const std::vector<std::string>& texts)
{
    std::vector<size_t> found;
    size_t from = 0;
    for (const std::string& text : texts)
    {
        from = from == std::string::npos ? from : log.find(text, from);
        found.push_back(from);
    }
    return found;
}

// A server that remembers the games it was asked to start.
class RecordingServer : public ServerSystem
{
public:
    void startGame(const AdventureParams& params) override
    {
        started.push_back(params);
        ServerSystem::startGame(params);
    }
    std::vector<AdventureParams> started;
};

// Global statistics with a chosen best Level record.
class FixedStatistics : public GlobalStatistics
{
public:
    explicit FixedStatistics(int best) : best(best) {}
    void getBestRecordText(int type, int index, const DatabaseEntry*, const std::vector<int32_t>*, std::string& text,
                           int32_t& value) const override
    {
        text.clear();
        value = (type == StatisticTypeBest && index == StatisticLevel) ? best : 0;
    }
    int best;
};

class CountingGraphics : public testing_support::NeutralGraphicsSystem
{
public:
    void drawLoadingScreen() override { ++loadingScreens; }
    int loadingScreens = 0;
};

class CountingSound : public SoundSystem
{
public:
    void stopAllChannels() override { ++stops; }
    int stops = 0;
};

RecordingServer* recordingServer()
{
    return dynamic_cast<RecordingServer*>(g_serverSystem);
}

void useRecordingServer()
{
    overrideSystemRole("server", [] {
        if (!g_serverSystem)
            g_serverSystem = new RecordingServer();
    });
}

// The run's server and client sockets on ports the system picks, free now, so that tests running
// side by side do not bind the same one (for the tests that play over the network).
void useFreePorts(testing_support::AppHarness& app)
{
    app.writeUserFile("user.cfg", "PortServer \"" + std::to_string(net_testing::pickPort(0)) + "\"\nPortClient \"" +
                                      std::to_string(net_testing::pickPort(0)) + "\"\n");
}

void useBestLevel(int best)
{
    overrideSystemRole("globalStatistics", [best] {
        if (!g_globalStatistics)
            g_globalStatistics = new FixedStatistics(best);
    });
}
}

// The program starts in order, runs frames, quits on the console command after the frame and
// shuts down with its statistics; log.txt shows the milestones in order.
TEST(ApplicationTest, StartRunQuitShutdown)
{
    testing_support::AppHarness app;
    // Menus drawn in the first frames wait for their textures to load, and the menus' music for its
    // track; only the loop's own sleeps are counted here.
    app.writeUserFile("user.cfg", "drawUI \"0\"\ns_volumeMusic \"0\"\n");
    ASSERT_TRUE(app.start());
    // An active window without a frame-rate cap runs the next frame at once; a window without the
    // focus idles for 100 ms a frame when nothing needs speed.
    g_systemInfo->setWindowActive(true);
    app.runFrames(50);
    EXPECT_EQ(app.sleepCount(), 50);
    EXPECT_EQ(app.sleptMilliseconds(), 0u);
    g_systemInfo->setWindowActive(false);
    app.runFrames(50);
    EXPECT_TRUE(applicationRunning);
    EXPECT_EQ(app.sleepCount(), 100);
    EXPECT_EQ(app.sleptMilliseconds(), 50u * 100u);
    app.execute("profile 2");
    app.runFrames(3);
    app.execute("quit");
    EXPECT_FALSE(applicationRunning);
    app.runFrames(5);
    EXPECT_EQ(app.sleepCount(), 103) << "no frame runs once the running flag is clear";
    app.quit();

    const std::string log = app.logText();
    const std::vector<size_t> milestones = findInOrder(
        log, {"Safe and dependant systems initialized\n", "Database parsed\n", "Input initialized\n",
              "Debug system started\n", "Done initializing\n", "File System Stats\n", "Memory System Stats\n",
              "Debug System Stats\n", "UserVar System Stats\n", "Overall Profiling Data\n"});
    for (size_t i = 0; i < milestones.size(); ++i)
        EXPECT_NE(milestones[i], std::string::npos) << "milestone " << i << " missing or out of order\n" << log;
    EXPECT_NE(log.find("CPU Type: "), std::string::npos) << "the system report reaches the log";
    EXPECT_NE(log.find("Version 1.042\n\n"), std::string::npos);
    EXPECT_NE(log.find("Profiling Frame Data\n"), std::string::npos);
}

namespace
{
// A loader thread that runs until it is asked to stop, and a record of what shutdown did to it.
bool loaderStillRunningAtDeletion = true;

class ThreadedResources : public ResourceSystem
{
public:
    void registerCommands() override
    {
        loaderRunning = true;
        worker = std::thread([this] {
            // It takes the queue's entries (the opening screen's game waits for what it draws).
            while (!stopRequested)
                if (!loadNext())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Some last work after the stop request, as a loader finishing its current file.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            loaderRunning = false;
        });
    }
    ~ThreadedResources() override
    {
        loaderStillRunningAtDeletion = loaderRunning;
        if (worker.joinable())
            worker.join();
    }

private:
    std::thread worker; // the stand-in loader thread
};
}

// Shutdown asks the loader thread to stop and waits for it before deleting anything.
TEST(ApplicationTest, ShutdownWaitsForTheLoaderThread)
{
    loaderStillRunningAtDeletion = true;
    overrideSystemRole("resources", [] {
        if (!g_resourceSystem)
            g_resourceSystem = new ThreadedResources();
    });
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    app.runFrames(3);
    app.quit();
    EXPECT_FALSE(loaderStillRunningAtDeletion);
}

// A quit message from the window ends the loop, but the frame that found it runs to its end.
TEST(ApplicationTest, QuitMessageEndsTheLoopAfterTheFrame)
{
    testing_support::AppHarness app;
    // Only the loop's own sleeps are counted, not the first frames' waits for the menus' textures
    // and music.
    app.writeUserFile("user.cfg", "drawUI \"0\"\ns_volumeMusic \"0\"\n");
    ASSERT_TRUE(app.start());
    app.runFrames(2);
    app.postQuitMessage();
    app.runFrames(10);
    EXPECT_FALSE(applicationRunning);
    EXPECT_EQ(app.sleepCount(), 3) << "the last frame still reached its sleep";
    app.quit();
    EXPECT_NE(app.logText().find("Done initializing\n"), std::string::npos);
}

// The systems are made in the order of the game's table of systems; two roles of ours hold what
// the shutdown list also deletes (the message pool's storage, the global statistics).
TEST(ApplicationTest, EveryRoleIsFilledAfterStartUp)
{
    struct TableRow
    {
        const char* system; // as the table of systems names it
        const char* role;   // the role that makes it
    };
    const TableRow table[] = {
        {"platform", "platform"},
        {"files", "fileSystem"},
        {"debug console", "debug"},
        {"log", "log"},
        {"localisation", "localization"},
        {"events", "events"},
        {"console commands", "commands"},
        {"key bindings", "keyBindings"},
        {"user variables", "userVars"},
        {"timer", "timer"},
        {"profiler", "profiler"},
        {"colours", "colors"},
        {"names", "names"},
        {"random streams", "random"},
        {"resources", "resources"},
        {"shaders", "shaders"},
        {"graphics", "graphics"},
        {"effects", "effects"},
        {"lighting", "lighting"},
        {"sector map", "worldMap"},
        {"minimap", "miniMap"},
        {"movies", "movies"},
        {"database", "database"},
        {"UI system", "ui"},
        {"system information", "systemInfo"},
        {"input", "input"},
        {"sound", "sound"},
        {"network", "network"},
        {"client system", "client"},
        {"server system", "server"},
        {"master-server client", "masterServer"},
        {"editors", "levelEditor"},
        {"editors", "modelEditor"},
    };
    // Roles of ours that the table does not list, and the role each follows.
    const std::vector<std::pair<std::string, std::string>> extras = {{"messagePool", "resources"},
                                                                     {"globalStatistics", "masterServer"}};

    const std::vector<std::string> roles = systemRoleNames();
    std::vector<std::string> tableRoles;
    for (const std::string& role : roles)
    {
        const auto extra = std::find_if(extras.begin(), extras.end(), [&](const auto& e) { return e.first == role; });
        if (extra == extras.end())
        {
            tableRoles.push_back(role);
            continue;
        }
        const auto at = std::find(roles.begin(), roles.end(), role);
        ASSERT_NE(at, roles.begin());
        EXPECT_EQ(*(at - 1), extra->second) << role;
    }
    ASSERT_EQ(tableRoles.size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i)
        EXPECT_EQ(tableRoles[i], table[i].role) << "place " << i << ": " << table[i].system;

    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    for (const std::string& role : roles)
        EXPECT_TRUE(isSystemRoleFilled(role)) << role;
    EXPECT_TRUE(g_userVarSystem->isSetUp());
    app.quit();
    for (const std::string& role : roles)
        EXPECT_FALSE(isSystemRoleFilled(role)) << role << " outlives shutdown";
}

namespace
{
std::vector<std::string>& deletedRoles()
{
    static std::vector<std::string> roles;
    return roles;
}

// A system of the given kind that notes when it is deleted.
template <class System>
class NotedSystem : public System
{
public:
    explicit NotedSystem(const char* role) : role(role) {}
    ~NotedSystem() override
    {
        deletedRoles().push_back(role);
        // The input goes after the bindings: a setting saved now must still keep them in user.cfg.
        if (std::string(role) == "input" && g_userVarSystem)
            g_userVarSystem->setString("r_width", "1024");
    }

private:
    const char* role;
};
}

// Shutdown deletes the key bindings between sound and input, and the user variables later still
// write the bindings into user.cfg.
TEST(ApplicationTest, ShutdownDeletesTheKeyBindingsBetweenSoundAndInput)
{
    deletedRoles().clear();
    overrideSystemRole("sound", [] {
        if (!g_soundSystem)
            g_soundSystem = new NotedSystem<SoundSystem>("sound");
    });
    overrideSystemRole("keyBindings", [] {
        if (!g_virtualKeySystem)
            g_virtualKeySystem = new NotedSystem<VirtualKeySystem>("keyBindings");
    });
    overrideSystemRole("input", [] {
        delete g_inputSystem;
        g_inputSystem = new NotedSystem<InputSystem>("input");
    });
    overrideSystemRole("ui", [] {
        if (!g_uiSystem)
            g_uiSystem = new NotedSystem<UISystem>("ui");
    });
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "VirtualKey Jump \"Space\" -1\n");
    ASSERT_TRUE(app.start());
    app.quit();
    EXPECT_EQ(deletedRoles(), (std::vector<std::string>{"sound", "keyBindings", "input", "ui"}));
    const std::string config = app.readUserFile("user.cfg");
    EXPECT_NE(config.find("r_width 1024\n"), std::string::npos) << config;
    EXPECT_NE(config.find("\nVirtualKey Jump \"Space\" -1\n"), std::string::npos) << config;
}

// A second creation remakes the roles that are always replaced and keeps every other object; the
// configuration is read again and the new timer starts from zero.
TEST(ApplicationTest, SecondCreationReplacesOnlyTheReplacedRoles)
{
    testing_support::AppHarness app;
    app.prepareSystems();
    createSystems();
    struct Role
    {
        const char* name;
        const void* (*current)();
        bool replaced;
    };
    const Role roles[] = {
        {"platform", [] { return static_cast<const void*>(g_platform); }, true},
        {"fileSystem", [] { return static_cast<const void*>(g_fileSystem); }, true},
        {"debug", [] { return static_cast<const void*>(g_debugSystem); }, false},
        {"log", [] { return static_cast<const void*>(g_logSystem); }, true},
        {"commands", [] { return static_cast<const void*>(g_commandSystem); }, false},
        {"userVars", [] { return static_cast<const void*>(g_userVarSystem); }, true},
        {"timer", [] { return static_cast<const void*>(g_timerSystem); }, true},
        {"random", [] { return static_cast<const void*>(g_randomSystem); }, false},
        {"graphics", [] { return static_cast<const void*>(g_graphicsSystem); }, true},
        {"ui", [] { return static_cast<const void*>(g_uiSystem); }, false},
        {"systemInfo", [] { return static_cast<const void*>(g_systemInfo); }, true},
        {"input", [] { return static_cast<const void*>(g_inputSystem); }, true},
        {"sound", [] { return static_cast<const void*>(g_soundSystem); }, false},
        {"network", [] { return static_cast<const void*>(g_networkSystem); }, true},
        {"client", [] { return static_cast<const void*>(g_clientSystem); }, false},
        {"modelEditor", [] { return static_cast<const void*>(g_modelEditor); }, false},
    };
    std::vector<const void*> first;
    for (const Role& role : roles)
        first.push_back(role.current());
    createSystems();
    for (size_t i = 0; i < std::size(roles); ++i)
    {
        ASSERT_NE(roles[i].current(), nullptr) << roles[i].name;
        EXPECT_EQ(roles[i].current() != first[i], roles[i].replaced) << roles[i].name;
    }
    EXPECT_TRUE(g_userVarSystem->isSetUp());
    EXPECT_EQ(g_timerSystem->runningTime().totalSeconds(), 0.0f);
    deleteSystems();
}

TEST(ApplicationTest, ApplicationCommandsAreRegisteredWithTheirArguments)
{
    struct Expected
    {
        const char* name;
        const char* types;
        const char* names;
        const char* help;
    };
    const Expected expected[] = {
        {"quit", "", "", "Quits the game"},
        {"start", "sii", "startWhat loadedCharacter multiplayer", "Starts a game"},
        {"startFakeGame", "", "", "Starts a fake game"},
        {"resumeGame", "", "", "Resumes the last game"},
        {"saveAndExit", "", "", "Saves and exits game"},
        {"startServer", "", "", "Starts a server"},
        {"startInternetServer", "", "", "Starts an internet server"},
        {"disconnect", "", "", "Disconnects/Shuts down the server and/or client"},
        {"leaveGame", "", "", "Leaves the multiplayer game"},
        {"tryAutoStart", "", "", "Tries to auto start the world"},
    };
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    for (const Expected& command : expected)
    {
        const CommandRecord* record = g_commandSystem->findCommand(command.name);
        ASSERT_NE(record, nullptr) << command.name;
        EXPECT_EQ(record->argumentTypes, command.types) << command.name;
        EXPECT_EQ(record->argumentNames, command.names) << command.name;
        EXPECT_EQ(record->help, command.help) << command.name;
        EXPECT_FALSE(record->internal) << command.name;
        EXPECT_EQ(record->flags, 0u) << command.name;
    }
    app.quit();
}

// A fresh install has no Level record: the opening screen still gets level 1, never 0.
TEST(ApplicationTest, OpeningScreenLevelOnAFreshInstall)
{
    useRecordingServer();
    useBestLevel(0);
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_EQ(recordingServer()->started.size(), 1u);
    const AdventureParams& params = recordingServer()->started[0];
    EXPECT_EQ(params.worldName, "WorldOpeningScreen");
    EXPECT_EQ(params.covenantStartingLevel, 1);
    EXPECT_EQ(params.monsterStartingLevel, 1);
    EXPECT_EQ(params.worldDifficulty, 0);
    EXPECT_EQ(params.covenantDifficulty, 1);
    EXPECT_EQ(params.covenantCount, 0);
    EXPECT_TRUE(params.adventureMode);
    EXPECT_FALSE(params.multiplayer);
    EXPECT_FALSE(params.loadedCharacter);
    EXPECT_EQ(g_userVarSystem->getString("PlayerName"), "");
    app.quit();
}

// The opening screen's background game is a real session: this process's client joins its own
// server in-process and plays, behind the menus, without a warning or an error line.
TEST(ApplicationTest, TheOpeningScreensGameJoinsItsOwnServer)
{
    testing_support::AppHarness app;
    app.keepOpeningScreenSession();
    ASSERT_TRUE(app.start());
    app.runFramesUntil([] {
        g_resourceSystem->waitForQueue();
        return g_clientSystem->getState() == ClientPlaying;
    });
    EXPECT_EQ(g_clientSystem->getState(), ClientPlaying);
    EXPECT_TRUE(g_clientSystem->isInGame());
    EXPECT_FALSE(g_clientSystem->isRemote());
    EXPECT_TRUE(g_uiSystem->isMenuShown("Main")) << "the menus stay in front";
    app.runFrames(20);
    EXPECT_TRUE(app.problemLines().empty()) << app.problemLines().front();
    app.quit();
}

TEST(ApplicationTest, OpeningScreenLevelRangeAndTier)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    for (int draw = 0; draw < 50; ++draw)
        EXPECT_EQ(openingScreenLevel(1), 1);
    std::set<int> seen;
    for (int draw = 0; draw < 2000; ++draw)
    {
        const int level = openingScreenLevel(250);
        EXPECT_GE(level, 1);
        EXPECT_LE(level, 100);
        seen.insert(level);
    }
    EXPECT_GT(seen.size(), 90u) << "a best of 100 or more draws from the whole of 1..100";
    const int tiers[][2] = {{1, 0}, {25, 0}, {26, 1}, {50, 1}, {51, 2}, {75, 2}, {76, 3}, {100, 3}};
    for (const auto& tier : tiers)
        EXPECT_EQ(openingScreenTier(tier[0]), tier[1]) << tier[0];
    app.quit();
}

TEST(ApplicationTest, NewWorldNames)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    EXPECT_EQ(newWorldName(""), "World");
    EXPECT_EQ(newWorldName("Ring"), "WorldRing");
    const std::set<std::string> firstShapes = {"WorldDisc",      "WorldClusters", "WorldSpiral2",  "WorldSpiral4",
                                               "WorldSpiral8",   "WorldElliptical", "WorldIrregular", "WorldRing",
                                               "WorldHourglass", "WorldSinusoid", "WorldCross",    "WorldLine",
                                               "WorldEight",     "WorldCartwheel"};
    std::set<std::string> seen;
    for (int draw = 0; draw < 500; ++draw)
    {
        const std::string name = newWorldName("RANDOM");
        EXPECT_EQ(firstShapes.count(name), 1u) << name;
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), firstShapes.size());
    EXPECT_EQ(getWorldShapeName(-1), "");
    EXPECT_EQ(getWorldShapeName(14), "Random");
    EXPECT_EQ(getWorldShapeName(15), "");
    app.quit();
}

// "start client 0 1" joins another machine's game: no loading screen, the sounds play on.
TEST(ApplicationTest, StartingAClientKeepsTheScreenAndSounds)
{
    overrideSystemRole("graphics", [] {
        delete g_graphicsSystem;
        g_graphicsSystem = new CountingGraphics();
    });
    overrideSystemRole("sound", [] {
        if (!g_soundSystem)
            g_soundSystem = new CountingSound();
    });
    testing_support::AppHarness app;
    useFreePorts(app);
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<CountingGraphics*>(g_graphicsSystem);
    auto* sound = dynamic_cast<CountingSound*>(g_soundSystem);
    ASSERT_TRUE(graphics && sound);
    EXPECT_TRUE(app.executeCommand("start client 0 1"));
    EXPECT_EQ(graphics->loadingScreens, 0);
    EXPECT_EQ(sound->stops, 0);
    EXPECT_TRUE(app.executeCommand("start both 0 0"));
    EXPECT_EQ(graphics->loadingScreens, 1);
    EXPECT_EQ(sound->stops, 1);
    app.quit();
}

// s_initSound 0 skips sound with a warning and start-up goes on.
TEST(ApplicationTest, SoundCanBeSwitchedOff)
{
    for (const char* initSound : {"0", "1"})
    {
        testing_support::AppHarness app;
        app.writeUserFile("user.cfg", std::string("s_initSound ") + initSound + "\n");
        ASSERT_TRUE(app.start());
        EXPECT_EQ(g_soundSystem->isStarted(), initSound[0] == '1');
        app.quit();
        const std::string log = app.logText();
        EXPECT_EQ(log.find("Skipped sound system initialization\n") != std::string::npos, initSound[0] == '0');
        EXPECT_EQ(log.find("Sound system initialized\n") != std::string::npos, initSound[0] == '1');
    }
}

// The commands that leave a game bring the opening screen back behind the main menu; the server
// commands open the multiplayer sockets.
TEST(ApplicationTest, LeavingCommandsReturnToTheOpeningScreen)
{
    useRecordingServer();
    testing_support::AppHarness app;
    useFreePorts(app);
    ASSERT_TRUE(app.start());
    for (const char* line : {"startFakeGame", "saveAndExit", "leaveGame", "disconnect"})
    {
        const size_t before = recordingServer()->started.size();
        EXPECT_TRUE(app.executeCommand(line)) << line;
        ASSERT_EQ(recordingServer()->started.size(), before + 1) << line;
        EXPECT_EQ(recordingServer()->started.back().worldName, "WorldOpeningScreen") << line;
        app.runFrames(1);
    }
    EXPECT_TRUE(app.executeCommand("startInternetServer"));
    EXPECT_TRUE(g_serverSystem->isListening());
    EXPECT_TRUE(g_serverSystem->isRemoteAllowed());
    EXPECT_TRUE(g_clientSystem->isSocketMultiplayer());
    EXPECT_TRUE(applicationRunning);
    // The session's message names are logged on request; the in-process server's only at level 2.
    g_userVarSystem->setString("n_printMessageNames", "2");
    app.quit();
    EXPECT_NE(app.logText().find("CS - Disconnect\n"), std::string::npos);
}

TEST(ApplicationTest, ExpansionMarkerSetsTheExpansionFlag)
{
    for (bool expansion : {false, true})
    {
        testing_support::AppHarness app;
        if (expansion)
            app.addExpansion();
        ASSERT_TRUE(app.start());
        EXPECT_EQ(g_platform->expansionPresent(), expansion);
        app.quit();
    }
}

// Commands that have nothing to act on change nothing.
TEST(ApplicationTest, ResumeAndAutoStartWithoutTheirConditions)
{
    useRecordingServer();
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const size_t startsBefore = recordingServer()->started.size();

    g_userVarSystem->setString("resumeGameChar", "");
    g_userVarSystem->setString("PlayerName", "Zed");
    g_userVarSystem->setString("paused", "1");
    EXPECT_TRUE(app.executeCommand("resumeGame"));
    EXPECT_EQ(g_userVarSystem->getString("PlayerName"), "Zed");
    EXPECT_EQ(g_userVarSystem->getString("paused"), "1");

    // The opening screen's server runs single-player.
    g_userVarSystem->setString("autoStartServer", "1");
    g_userVarSystem->setString("MonsterStartingLevel", "7");
    EXPECT_TRUE(app.executeCommand("tryAutoStart"));
    EXPECT_EQ(g_userVarSystem->getInt("MonsterStartingLevel"), 7);
    EXPECT_EQ(g_userVarSystem->getString("paused"), "1");
    EXPECT_EQ(recordingServer()->started.size(), startsBefore);
    app.quit();
}

namespace
{
int clientSaves = 0;

class CountingClient : public ClientSystem
{
public:
    void saveClientFiles(bool) override { ++clientSaves; }
};
}

// "quit" typed mid-game lets the frame finish; the shutdown that follows saves the game once.
TEST(ApplicationTest, QuitSavesTheGameAtShutdown)
{
    clientSaves = 0;
    overrideSystemRole("client", [] {
        if (!g_clientSystem)
            g_clientSystem = new CountingClient();
    });
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    // Games are saved, whatever the sample data says.
    g_gameSettings->usesSaveGamesFlag = true;
    app.runFrames(2);
    app.execute("quit");
    EXPECT_FALSE(applicationRunning);
    EXPECT_EQ(clientSaves, 0) << "the command only ends the loop";
    app.quit();
    EXPECT_EQ(clientSaves, 1);
    EXPECT_EQ(g_gameSettings, nullptr);
}

namespace
{
class FailingInput : public InputSystem
{
public:
    bool init(void*) override { return false; }
};

class FailingSound : public SoundSystem
{
public:
    bool init(SoundDriver*) override { return false; }
};
}

// Sound and input that cannot start end the program with the critical error box's text and
// exit code 1, before any frame runs.
TEST(ApplicationDeathTest, SoundOrInputStartFailureIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            overrideSystemRole("sound", [] {
                if (!g_soundSystem)
                    g_soundSystem = new FailingSound();
            });
            testing_support::AppHarness app;
            app.start();
        },
        testing::ExitedWithCode(1), "Critical Error: Sound system failed to initialize!  See User/log.txt for more info.");
    EXPECT_EXIT(
        {
            overrideSystemRole("input", [] {
                delete g_inputSystem;
                g_inputSystem = new FailingInput();
            });
            testing_support::AppHarness app;
            app.start();
        },
        testing::ExitedWithCode(1), "Critical Error: Input system failed to initialize!  See User/log.txt for more info.");
}

// A system that could not be made stops start-up at once instead of crashing a later step.
TEST(ApplicationDeathTest, MissingSystemIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            overrideSystemRole("ui", [] {});
            testing_support::AppHarness app;
            app.start();
        },
        testing::ExitedWithCode(1),
        "Critical Error: Could not create the ui system: not enough memory to start the game.");
}

namespace
{
// Sound that starts while the user presses Ctrl+C.
class InterruptedSound : public SoundSystem
{
public:
    bool init(SoundDriver* driver) override
    {
        std::raise(SIGINT);
        return SoundSystem::init(driver);
    }
};
}

// Ctrl+C during start-up ends the program at the next safe point between its steps, with its
// reason in the log, instead of after start-up has finished.
TEST(ApplicationDeathTest, TerminationDuringStartUpEndsAtTheNextSafePoint)
{
    // Forked, so that this process reads the log the child wrote.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    testing_support::AppHarness app;
    EXPECT_EXIT(
        {
            hostWatchQuitSignals();
            overrideSystemRole("sound", [] {
                if (!g_soundSystem)
                    g_soundSystem = new InterruptedSound();
            });
            app.start();
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    const std::string log = app.logText();
    EXPECT_NE(log.find("Database parsed\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Start-up stopped by a termination request\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Input initialized"), std::string::npos) << "the next safe point, not a later one";
    EXPECT_EQ(log.find("Done initializing"), std::string::npos);
}

// The bundled opening menu: "Main" and "Help" are shown after start-up, a click on the Options
// button pushes the options menu, whose Cancel button pops it again; returning to the main screen
// shows both menus again, as the menu commands show them.
TEST(ApplicationTest, OpeningMenusAnswerClicks)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    EXPECT_TRUE(g_uiSystem->isMenuShown("Main"));
    EXPECT_TRUE(g_uiSystem->isMenuShown("Help"));
    EXPECT_FALSE(g_uiSystem->isMenuShown("Options"));
    // The Options button covers (220, 312) to (420, 348); Cancel (340, 388) to (450, 424).
    EXPECT_TRUE(app.executeCommand("buttonPress 0 1 320 330"));
    app.executeCommand("buttonPress 0 0 320 330");
    EXPECT_TRUE(g_uiSystem->isMenuShown("Options"));
    app.executeCommand("buttonPress 0 1 395 406");
    app.executeCommand("buttonPress 0 0 395 406");
    EXPECT_FALSE(g_uiSystem->isMenuShown("Options"));

    g_uiSystem->closeAllMenus();
    returnToMainScreen();
    EXPECT_TRUE(g_uiSystem->isMenuShown("Main"));
    EXPECT_TRUE(g_uiSystem->isMenuShown("Help"));
    app.runFrames(2);
    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}
