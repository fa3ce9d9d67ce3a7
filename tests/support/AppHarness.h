// Runs the program in-process for end-to-end tests: a temporary base folder with the bundled
// Assets/ and a read-only user folder holding the shipped configuration files, a temporary
// per-user data folder ($XDG_DATA_HOME points there while the harness lives), then start-up,
// frames, console lines and shutdown of the systems that exist. One harness at a time, on the
// test's main thread; it owns every system it made until quit().
#pragma once

#include "tests/support/FileSystemFixture.h"

#include <memory>
#include <string>

class CommandSystem;
class DebugSystem;
class LogSystem;
class UserVarSystem;

namespace testing_support
{
class AppHarness
{
public:
    AppHarness();
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Files the run finds; call before start(). The read-only user folder already holds copies
    // of Assets/*.cfg, which a file of the same name replaces.
    void writeReadOnlyUserFile(const std::string& name, const std::string& bytes);
    void writeUserFile(const std::string& name, const std::string& bytes);

    // Start-up: creates the systems, reads the configuration into the user variables, registers
    // commands and variables and starts the console. False when start-up failed.
    bool start();
    // Runs the per-frame updates count times.
    void runFrames(int count);
    // A line typed into the debug console and entered.
    void execute(const std::string& line);
    // A line the application itself runs (internal commands allowed); false for an unknown one.
    bool executeCommand(const std::string& line);
    // Shutdown: statistics, the console history, then every system in reverse order.
    void quit();
    bool isRunning() const { return running; }

    // Folders of the run and the files in them.
    std::string baseDir() const;
    std::string readOnlyUserDir() const;
    std::string userDir() const;
    std::string readUserFile(const std::string& name) const;
    bool userFileExists(const std::string& name) const;
    // log.txt as written so far.
    std::string logText() const;

private:
    TempFolder root;                                  // everything the run reads and writes
    std::string previousDataHome;                     // $XDG_DATA_HOME before the harness
    bool hadDataHome = false;                         // whether it was set at all
    bool running = false;                             // between start() and quit()
    std::unique_ptr<CommandSystem> commands;          // the command registry
    std::unique_ptr<UserVarSystem> userVars;          // the user-variable registry
    std::unique_ptr<DebugSystem> debug;               // log sink and console
    std::unique_ptr<LogSystem> log;                   // the log interface
};
}
