#include "tests/support/AppHarness.h"

#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace testing_support
{
AppHarness::AppHarness() : root("app")
{
    const fs::path base = fs::path(root.path()) / "Game";
    fs::create_directories(base / "User");
    fs::create_directory_symlink(fs::path(sourceDir()) / "Assets", base / "Assets");
    // The shipped configuration files sit in the read-only user folder of an installed game.
    for (const auto& entry : fs::directory_iterator(fs::path(sourceDir()) / "Assets"))
        if (entry.is_regular_file() && entry.path().extension() == ".cfg")
            fs::copy_file(entry.path(), base / "User" / entry.path().filename());

    if (const char* dataHome = std::getenv("XDG_DATA_HOME"))
    {
        hadDataHome = true;
        previousDataHome = dataHome;
    }
    setenv("XDG_DATA_HOME", (root.path() + "/Local").c_str(), 1);
}

AppHarness::~AppHarness()
{
    quit();
    if (hadDataHome)
        setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

void AppHarness::writeReadOnlyUserFile(const std::string& name, const std::string& bytes)
{
    root.write("Game/User/" + name, bytes);
}

void AppHarness::writeUserFile(const std::string& name, const std::string& bytes)
{
    root.write("Local/TolvEnvoy/User/" + name, bytes);
}

bool AppHarness::start()
{
    if (running)
        return true;

    // The file system comes first; the rest follows the application's creation order.
    WinFileSystem::Folders folders;
    folders.base = baseDir();
    folders.localData = root.path() + "/Local";
    folders.sharedData = root.path() + "/Shared";
    FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");

    commands = std::make_unique<CommandSystem>();
    g_commandSystem = commands.get();
    // The registry reads the configuration before any system registers a variable.
    userVars = std::make_unique<UserVarSystem>();
    g_userVarSystem = userVars.get();
    userVars->loadConfigFiles();
    userVars->setSetUp(true);
    debug = std::make_unique<DebugSystem>();
    g_debugSystem = debug.get();
    log = std::make_unique<LogSystem>();
    g_logSystem = log.get();

    debug->registerVars();
    log->startup();
    commands->registerCommands();
    userVars->registerCommands();
    debug->start();
    running = true;
    return true;
}

void AppHarness::runFrames(int count)
{
    for (int frame = 0; frame < count && running; ++frame)
        debug->update(0.0f);
}

void AppHarness::execute(const std::string& line)
{
    if (running)
        debug->runLine(line);
}

bool AppHarness::executeCommand(const std::string& line)
{
    return running && commands->executeLocal(line, true);
}

void AppHarness::quit()
{
    if (!running)
        return;
    running = false;
    g_fileSystem->printStatistics();
    debug->printStats();
    userVars->printStats();

    g_logSystem = nullptr;
    log.reset();
    g_userVarSystem = nullptr;
    userVars.reset();
    g_commandSystem = nullptr;
    commands.reset();
    debug->saveHistory();
    g_debugSystem = nullptr;
    debug.reset();
    FileSystem::uninstall();
}

std::string AppHarness::baseDir() const
{
    return root.path() + "/Game";
}

std::string AppHarness::readOnlyUserDir() const
{
    return baseDir() + "/User";
}

std::string AppHarness::userDir() const
{
    return root.path() + "/Local/TolvEnvoy/User";
}

std::string AppHarness::readUserFile(const std::string& name) const
{
    return root.read("Local/TolvEnvoy/User/" + name);
}

bool AppHarness::userFileExists(const std::string& name) const
{
    return root.exists("Local/TolvEnvoy/User/" + name);
}

std::string AppHarness::logText() const
{
    return readUserFile("log.txt");
}
}
