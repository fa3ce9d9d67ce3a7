// Drives the built game from outside, the way a player does: each game gets a virtual display of
// its own (Xvfb), synthetic keys and mouse clicks reach it through the X test extension, its state
// comes back from its log file and from pictures of its window. Nothing here is known to the game.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

namespace playthrough
{
// A picture of the game's window, 8-bit red, green and blue per pixel.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    // Share of the pixels in the rectangle (window pixels) that are not near black, 0 to 1.
    double litShare(int x, int y, int w, int h) const;
    // Share of the pixels in the rectangle without colour (red, green and blue nearly equal).
    double greyShare(int x, int y, int w, int h) const;
    // Number of distinct colours (to 4 bits a channel) in the rectangle: a drawn picture has many.
    int colourCount(int x, int y, int w, int h) const;
    // Writes the picture as a PNG file.
    bool save(const std::string& path) const;
};

class GameDriver
{
public:
    // userHome is the XDG_DATA_HOME the game gets; its user folder is made there with the given
    // user.cfg lines.
    GameDriver(std::string name, std::string userHome, const std::vector<std::string>& userConfig);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // Starts the display and the game; false (with the reason in error()) when either fails.
    bool start();
    // Asks the game to end (as closing its window does), waits up to the timeout, then kills it.
    // Returns the game's exit status, or -1 when it had to be killed or died of a signal.
    int stop(std::chrono::seconds timeout = std::chrono::seconds(60));
    bool running();

    // Waits until a log line holding the text appears after the read mark; the line, or empty
    // when the time ran out or the game ended first. The mark moves past the line found.
    std::string waitForLog(const std::string& text, std::chrono::seconds timeout);
    // The log text written since the game started.
    std::string logText() const;
    // Moves the read mark to the end of the log as it is now.
    void markLog();

    // Presses and releases one key, named as X names key symbols ("Return", "grave", "F12").
    void key(const std::string& keySymbol, int holdMs = 60);
    void keyDown(const std::string& keySymbol);
    void keyUp(const std::string& keySymbol);
    // Types printable ASCII text.
    void type(const std::string& text);
    // Clicks at a point of the menus' 640 x 480 layout, scaled to the window.
    void clickMenu(int x, int y, int button = 1);
    // Clicks at a window pixel.
    void click(int x, int y, int button = 1);
    // Opens the console, runs one command line in it and closes it again; true when the console
    // echoed the line to the log.
    bool console(const std::string& line);
    // Whether the console covers the top of the window now.
    bool consoleShown();
    bool waitForConsole(bool shown, std::chrono::seconds timeout);

    Picture picture();
    // Takes pictures until one satisfies the test or the time runs out; the last one taken.
    Picture waitForPicture(const std::function<bool(const Picture&)>& test, std::chrono::seconds timeout);
    // Waits until a file or folder of the user folder whose name starts with the prefix exists.
    bool waitForFile(const std::string& prefix, std::chrono::seconds timeout);
    // Saves a picture of the window under the artefact folder as <label>.png; its path.
    std::string savePicture(const std::string& label);

    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }
    const std::string& error() const { return m_error; }
    const std::string& userFolder() const { return m_userFolder; }
    static void pause(int ms);

    // ---- For the play-through's figures (bench/playthrough): the virtual screen's size before
    // start() ("1280x720x24"; 1024x768x24 unless set) and the game's process id.
    void setScreen(const std::string& geometry) { m_screen = geometry; }
    pid_t gamePid() const { return m_gamePid; }

    // ---- For long console listings (the covenants' play-through): types the text and presses
    // Return, a key change every few milliseconds. The game takes up to 100 key changes a frame:
    // a line at a time arrives whole.
    void typeLineQuickly(const std::string& text);
    // ---- For steering by the pointer (the fight's play-through): moves the pointer to a point of
    // the menus' 640 x 480 layout without clicking.
    void pointAtMenu(int x, int y);
    // ---- For clicking a thing that moves (the town's quest cases): presses and releases a button
    // where the pointer rests now, at once, without moving it first.
    void pressHere(int button = 1);

private:
    // Types the text's printable characters, each key held holdMs and followed by gapMs.
    void typeKeys(const std::string& text, int holdMs, int gapMs);
    bool startDisplay();
    bool findWindow(std::chrono::seconds timeout);
    // Finds the game's window as it is now; false when none shows.
    bool lookUpWindow();
    void flush();

    std::string m_name;
    std::string m_home;
    std::string m_userFolder;
    std::string m_error;
    pid_t m_displayPid = -1;
    pid_t m_gamePid = -1;
    int m_displayNumber = -1;
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    size_t m_logMark = 0;
    int m_exitStatus = -1;
    std::string m_screen = "1024x768x24";
};

// Where pictures and logs of a failed step are kept: $TE_PLAYTHROUGH_ARTEFACTS, or a folder
// beneath the system's temporary one.
std::string artefactFolder();
}
