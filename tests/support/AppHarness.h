// Runs the whole program in-process for end-to-end tests: a temporary base folder with the
// bundled Assets/ (linked file by file) and a read-only user folder holding the shipped configuration files, a
// temporary per-user data folder ($XDG_DATA_HOME points there while the harness lives), then the
// application's own start-up, frames, console lines and shutdown. The platform never shows a box
// and records the frame loop's sleeps instead of sleeping. One harness at a time, on the test's
// main thread; the systems it starts live until quit().
#pragma once

#include "tests/support/FileSystemFixture.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
    // Makes the expansion's asset folder with its marker file and its database index.
    void addExpansion();

    // Points system creation at the run's folders and a platform without boxes, and (unless the
    // test chose a renderer itself) at the renderer without a window; start() does it first. Tests
    // of system creation alone call it and then createSystems themselves.
    void prepareSystems();
    // The game's own renderer with a real window (needs an X display); call before start().
    void useRealGraphics() { realGraphics = true; }
    // The opening screen's background game keeps its client session after start(); without this
    // call start() ends that session, so that a test's own world and players meet no stray player.
    void keepOpeningScreenSession() { keepOpeningSession = true; }
    // The application's start-up. A fatal start-up error ends the process, as in the game.
    bool start();
    // Runs count frames of the main loop, fewer when the running flag clears.
    void runFrames(int count);
    // Frames until `done` holds, the loop stops or `limit` of real time has passed; true when done.
    // What a test waits for (the loader thread's files, the loopback's datagrams, a connection's
    // steps) comes by the clock, not after a number of frames: a faster build or a busier machine
    // runs more frames in its time.
    bool runFramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60));
    // A line typed into the debug console and entered.
    void execute(const std::string& line);
    // A line the application itself runs (internal commands allowed); false for an unknown one.
    bool executeCommand(const std::string& line);
    // A fresh game of the bundled world of that name at its smallest size, server and client
    // started as a new game starts them; false when the start line fails.
    bool startSmallWorld(const std::string& worldName);
    // The window's message pump reports a quit message in the next frame.
    void postQuitMessage();
    // "quit" unless the loop already stopped, then the application's shutdown (with save).
    void quit();
    bool isRunning() const { return running; }

    // The frame loop's sleeps since start().
    uint64_t sleptMilliseconds() const;
    int sleepCount() const;

    // Folders of the run and the files in them.
    std::string baseDir() const;
    std::string readOnlyUserDir() const;
    std::string userDir() const;
    std::string readUserFile(const std::string& name) const;
    bool userFileExists(const std::string& name) const;
    // log.txt as written so far.
    std::string logText() const;
    // Every warning and error line since start(), start-up, frames and shutdown alike.
    std::vector<std::string> problemLines() const;

private:
    TempFolder root;              // everything the run reads and writes
    std::string previousDataHome; // $XDG_DATA_HOME before the harness
    bool hadDataHome = false;     // whether it was set at all
    bool running = false;         // between start() and quit()
    bool realGraphics = false;    // keep the game's renderer rather than the neutral one
    bool keepOpeningSession = false; // leave the opening screen's client session running
};
}
