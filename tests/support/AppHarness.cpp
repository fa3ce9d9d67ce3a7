#include "tests/support/AppHarness.h"

#include "app/Application.h"
#include "app/SystemCreation.h"
#include "core/CommandSystem.h"
#include "core/CriticalSection.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/UserVarSystem.h"
#include "graphics/render/TextureCtx.h"
#include "net/ClientSystem.h"
#include "platform/win/WinCriticalSection.h"
#include "platform/win/WinPlatformSystem.h"
#include "server/game/Game.h"
#include "tests/support/NeutralGraphics.h"
#include "tests/support/TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace testing_support
{
namespace
{
// The host platform without boxes, whose main-thread sleeps are counted instead of waited: a
// test's frames run at full speed and can still check what the frame loop asked for. The resource
// loader thread sleeps for real, as its idle pauses are what keep it from spinning.
class HarnessPlatform : public WinPlatformSystem
{
public:
    HarnessPlatform() : WinPlatformSystem(PlatformDialogs::Suppress) {}
    void sleep(uint32_t ms) override
    {
        if (isLoaderThread())
        {
            WinPlatformSystem::sleep(ms);
            return;
        }
        slept += ms;
        ++sleeps;
    }
    bool pumpMessages() override
    {
        if (quitPosted)
        {
            quitPosted = false;
            return false;
        }
        return WinPlatformSystem::pumpMessages();
    }
    bool quitPosted = false; // the next pump finds a quit message
    uint64_t slept = 0; // milliseconds asked for
    int sleeps = 0;     // calls
};

// The compressed texture caches (.ctx) each harness run's start-up builds beside the bundled
// textures, kept for the rest of the test process by what they were built from: the source file a
// .tga link leads to, its size and time, and the compression quality. Every run links the same
// bundled files, so a later run gets the first run's bytes without compressing them again.
std::map<std::string, std::string>& builtTextureCaches()
{
    static std::map<std::string, std::string> caches;
    return caches;
}

// The key of a .tga source of the asset folder in builtTextureCaches(); empty when the file cannot
// be told apart from another (then it is built as always).
std::string textureCacheKey(const std::string& source)
{
    std::error_code error;
    const fs::path file = fs::canonical(g_fileSystem->fullPath(source, DirAssets), error);
    if (error)
        return {};
    const auto size = fs::file_size(file, error);
    if (error)
        return {};
    const auto time = fs::last_write_time(file, error);
    if (error)
        return {};
    return source + '|' + file.string() + '|' + std::to_string(size) + '|' +
           std::to_string(time.time_since_epoch().count()) + '|' + std::to_string(ctxCompressionQuality());
}

// Writes a cache where the run's own start-up found none as the safe replace leaves a new file:
// a run's folder is its own, so the safe replace's search of the folder for another writer's
// leftovers (a listing of the folder for every file, the larger part of the build's time in the
// sanitizer builds) finds nothing to do. A cache that is there already is replaced safely.
bool writeTextureCache(const std::string& cache, const std::string& bytes)
{
    const std::string path = g_fileSystem->fullPath(cache, DirAssets);
    std::error_code error; // set for a missing file as well
    if (fs::symlink_status(path, error).type() != fs::file_type::not_found)
        return g_fileSystem->saveFileSafelyIn(DirAssets, cache, bytes);
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

// The renderer without a window, whose start-up build of the texture caches writes a cache built
// from the same source at the same quality earlier in the process instead of compressing the
// texture again: the same files, in the same order, with the same log lines. Building the bundled
// textures' caches is a third of a bundled test's work in the sanitizer builds; the builder has
// tests of its own, and each test process still builds them once. Anything but the start-up build
// (a build found before the window opened) goes the renderer's own way.
class HarnessGraphics : public NeutralGraphicsSystem
{
public:
    void buildMissingTextureCaches() override
    {
        if (!ctxCheckedAhead || !compressedTexturesInUse() || !g_fileSystem)
        {
            NeutralGraphicsSystem::buildMissingTextureCaches();
            return;
        }
        ctxCheckedAhead = false;
        const std::vector<std::string> assets = std::exchange(ctxAheadAssets, {});
        const std::vector<std::string> expansion = std::exchange(ctxAheadExpansion, {});
        std::map<std::string, std::string>& caches = builtTextureCaches();
        for (const std::string& source : assets)
        {
            const std::string key = textureCacheKey(source);
            const std::string cache = replaceExtension(source, "ctx");
            const auto found = key.empty() ? caches.end() : caches.find(key);
            if (found == caches.end())
            {
                buildCtxFiles(DirAssets, {source});
                std::string bytes;
                if (!key.empty() && isWholeCtxFile(g_fileSystem->fullPath(cache, DirAssets)) &&
                    g_fileSystem->readWholeFile(cache, DirAssets, bytes))
                    caches.emplace(key, std::move(bytes));
                continue;
            }
            const std::string cachePath = stripExtension(g_fileSystem->fullPath(source, DirAssets)) + ".ctx";
            if (writeTextureCache(cache, found->second))
                logPrint(LogNormal, "Created compressed texture %s\n", cachePath.c_str());
            else
                logPrint(LogError, "Failed to compress/save texture %s\n", cachePath.c_str());
        }
        // As the renderer's own build: the expansion's folder is checked again after the asset
        // folder built something.
        if (assets.empty())
            buildCtxFiles(DirExpansionAssets, expansion);
        else
            buildCtxFiles(DirExpansionAssets);
    }
};

HarnessPlatform* harnessPlatform()
{
    return dynamic_cast<HarnessPlatform*>(g_platform);
}

// Warnings and errors of the run. Start-up's come from the console (which keeps every line of
// a harness run); after start-up a sink notes them on their way to the debug system.
std::vector<std::string>& problems()
{
    static std::vector<std::string> lines;
    return lines;
}

bool isProblem(const std::string& line)
{
    return line.rfind("^c001", 0) == 0 || line.rfind("^c005", 0) == 0;
}

std::mutex problemsLock; // the loader thread logs too

void notingSink(int level, const char* text)
{
    if (level == LogWarning || level == LogError)
    {
        std::lock_guard<std::mutex> hold(problemsLock);
        problems().push_back(text);
    }
    if (g_debugSystem)
        g_debugSystem->print(level, text);
    else
        std::fputs(text, stderr);
}
}

AppHarness::AppHarness() : root("app")
{
    const fs::path base = fs::path(root.path()) / "Game";
    fs::create_directories(base / "User");
    // The bundled assets as real folders of links to the files: whatever a run writes beside them
    // (texture caches) stays in the run's own folder, never in the repository. The caches a game
    // run from the repository left beside the sources are not bundled: each run builds its own.
    const fs::path assets = fs::path(sourceDir()) / "Assets";
    fs::create_directories(base / "Assets");
    for (const auto& entry : fs::recursive_directory_iterator(assets))
    {
        const fs::path target = base / "Assets" / entry.path().lexically_relative(assets);
        if (entry.is_directory())
            fs::create_directories(target);
        else if (entry.path().extension() != ".rtx" && entry.path().extension() != ".ctx")
            fs::create_symlink(entry.path(), target);
    }
    // The shipped configuration files sit in the read-only user folder beside Assets/.
    for (const auto& entry : fs::directory_iterator(fs::path(sourceDir()) / "User"))
        if (entry.is_regular_file() && entry.path().extension() == ".cfg")
            fs::copy_file(entry.path(), base / "User" / entry.path().filename());

    if (const char* dataHome = std::getenv("XDG_DATA_HOME"))
    {
        hadDataHome = true;
        previousDataHome = dataHome;
    }
    setenv("XDG_DATA_HOME", (root.path() + "/Local").c_str(), 1);
    // The console keeps every start-up line, so that problemLines() sees them all.
    root.write("Game/User/zones.cfg", "d_maxConsoleLines 100000\n");
}

AppHarness::~AppHarness()
{
    quit();
    clearSystemRoleOverrides();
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

void AppHarness::addExpansion()
{
    root.write("Game/Expansions/Exp1/Assets/expansionPresent.txt", "1\n");
    // With the expansion the database reads the expansion's index as well.
    root.write("Game/Expansions/Exp1/Assets/Database/databaseExp1.dbl", "// The expansion adds no files yet.\n");
}

bool AppHarness::start()
{
    if (running)
        return true;
    prepareSystems();
    problems().clear();
    initApplication(nullptr, 0);
    running = applicationRunning;
    if (running && !keepOpeningSession && g_clientSystem)
    {
        // The opening screen's game has nothing of a player's to save.
        auto save = std::exchange(g_clientSystem->saveRunningGame, nullptr);
        g_clientSystem->disconnect(false, false);
        g_clientSystem->saveRunningGame = std::move(save);
    }
    if (g_debugSystem)
        for (const std::string& line : g_debugSystem->consoleLines())
            if (isProblem(line))
                problems().push_back(line);
    if (running)
        setLogSink(notingSink);
    return running;
}

void AppHarness::prepareSystems()
{
    const std::string lockFolder = root.path() + "/Lock";
    fs::create_directories(lockFolder);
    overrideSystemRole("platform", [lockFolder] {
        auto platform = std::make_unique<HarnessPlatform>();
        platform->setInstanceLockFolder(lockFolder);
        delete g_platform;
        g_platform = platform.release();
        CriticalSection::setFactory(&WinCriticalSection::make);
    });
    WinFileSystem::Folders folders;
    folders.base = baseDir();
    folders.localData = root.path() + "/Local";
    folders.sharedData = root.path() + "/Shared";
    overrideSystemRole("fileSystem",
                       [folders] { FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets"); });
    if (!realGraphics && !hasSystemRoleOverride("graphics"))
        useGraphics<HarnessGraphics>();
}

void AppHarness::runFrames(int count)
{
    for (int frame = 0; frame < count && running && applicationRunning; ++frame)
        runFrame();
}

bool AppHarness::runFramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (!running || !applicationRunning || std::chrono::steady_clock::now() >= end)
            return false;
        runFrame();
    }
    return true;
}

void AppHarness::execute(const std::string& line)
{
    if (running)
        g_debugSystem->runLine(line);
}

bool AppHarness::executeCommand(const std::string& line)
{
    return running && g_commandSystem->executeLocal(line, true);
}

bool AppHarness::startSmallWorld(const std::string& worldName)
{
    g_userVarSystem->setString("WorldSize", "1");
    g_userVarSystem->setString("WorldName", worldName);
    g_game->reset();
    return executeCommand("start both 0 0");
}

void AppHarness::quit()
{
    if (!running)
        return;
    if (applicationRunning)
        executeCommand("quit");
    running = false;
    shutdownApplication(true);
}

void AppHarness::postQuitMessage()
{
    if (HarnessPlatform* platform = harnessPlatform())
        platform->quitPosted = true;
}

uint64_t AppHarness::sleptMilliseconds() const
{
    const HarnessPlatform* platform = harnessPlatform();
    return platform ? platform->slept : 0;
}

int AppHarness::sleepCount() const
{
    const HarnessPlatform* platform = harnessPlatform();
    return platform ? platform->sleeps : 0;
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

std::vector<std::string> AppHarness::problemLines() const
{
    std::lock_guard<std::mutex> hold(problemsLock);
    return problems();
}
}
