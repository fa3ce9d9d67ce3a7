// The sink of every log line and the drop-down debug console. print filters by level, colours
// warnings and errors, translates, keeps the console's lines and writes log.txt; the console has
// an input line with tab completion over commands and user variables and a command history kept
// in console.his. One object, made by the application's system creation and reached through
// g_debugSystem. print may be called from any thread that holds no other core lock (the main and
// the resource loader thread); everything else is main thread only.
#pragma once

#include "core/UserVarRef.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>

class CriticalSection;
class DebugConsoleHost;
struct FileHandle;

// Keyboard scan codes the console reacts to.
enum ConsoleKey
{
    KeyEscape = 1,
    KeyBackspace = 14,
    KeyTab = 15,
    KeyEnter = 28,
    KeyGrave = 41,
    KeyV = 47,
    KeyPause = 197,
    KeyHome = 199,
    KeyUp = 200,
    KeyPageUp = 201,
    KeyLeft = 203,
    KeyRight = 205,
    KeyEnd = 207,
    KeyDown = 208,
    KeyPageDown = 209,
    KeyDelete = 211
};

class DebugSystem
{
public:
    DebugSystem();
    ~DebugSystem();
    DebugSystem(const DebugSystem&) = delete;
    DebugSystem& operator=(const DebugSystem&) = delete;

    // Printing, at levels 0 normal, 1 developer, 2 warning, 3 error.
    void print(int level, const std::string& text);
    void printError(const std::string& text);

    // Life cycle: the log file, the lock, the variables and "help"; then the console (beep,
    // scroll bar, history); the statistics and the history at shutdown.
    void registerVars();
    void start();
    void printStats();
    void saveHistory();

    // The subsystems above the core; null restores the neutral host.
    void setHost(DebugConsoleHost* newHost);

    // Per frame: the console key, then the scroll bar.
    void update(float frameTime);
    // Keys while the console is open and mouse events; true when consumed.
    bool handleKey(int key, bool down);
    bool handleMouse(int button, bool down, int x, int y);
    void draw();
    void playDebugBeep();

    // Runs a line as if typed into the console and entered.
    void runLine(const std::string& line);

    // State, for the UI and the tests.
    bool isOpen() const { return consoleOpen; }
    const std::deque<std::string>& consoleLines() const { return lines; }
    size_t historySize() const { return historyLines.size(); }
    const std::string& historyLine(size_t index) const { return historyLines[index].line; }
    const std::string& inputLine() const { return input; }
    unsigned cursorFromEnd() const { return cursorBack; }
    const std::string& shownCompletion() const { return completion; }
    int historyIndex() const { return historyAt; }
    // Newest lines skipped by the drawing.
    int scrollSkip() const;
    void setScrollPosition(int position);
    int getScrollPosition() const { return scrollPosition; }

    // Shown for the values of secret variables in echoes.
    static std::string maskSecrets(const std::string& line);
    // A line that sets or carries a secret value; console.his never holds one.
    static bool carriesSecret(const std::string& line);

private:
    // An entered line, and the form console.his gets (empty for a line that carried a secret:
    // it is not saved). The saved form is made at entry because the history is written at
    // shutdown, after the variables are gone.
    struct HistoryEntry
    {
        std::string line;
        std::string saved;
    };

    void open();
    void close();
    void addConsoleLine(const std::string& text);
    void pushConsoleLine(const std::string& line);
    void writeLogLine(const std::string& text);
    void addHistory(const std::string& line);
    void recall();
    void complete();
    void enter();
    void insertText(const std::string& text);
    void loadHistory();
    void clampScroll();
    int scrollMaximum() const;

    std::unique_ptr<DebugConsoleHost> neutralHost; // used while no subsystem installed its own
    DebugConsoleHost* host;                        // the installed host (not owned), or neutralHost
    FileHandle* logFile = nullptr;                 // log.txt, open for the life of the program
    bool consoleOpen = false;                      // shown, and owning the keyboard
    std::deque<std::string> lines;                 // console lines, newest first
    std::string input;                             // the text being typed
    unsigned cursorBack = 0;                       // cursor position counted from the input's end
    std::string completion;                        // the shown tab-completion candidate
    bool completingCommands = true;                // tab walks commands, else user variables
    std::deque<HistoryEntry> historyLines;         // entered lines, newest first, ending in "\n"
    int historyAt = -1;                            // -1, or the recalled entry (0 = newest)
    std::optional<std::string> historyOnDisk;      // console.his's bytes as last read or written
    UserVarRef developer;                          // level-1 lines shown when non-zero
    UserVarRef logfile;                            // 0 no log writes, 2 flush every line
    UserVarRef maxConsoleLines;                    // console lines kept
    UserVarRef maxConsoleHistory;                  // history entries kept
    UserVarRef debugTest;                          // for other code's tests
    std::unique_ptr<CriticalSection> logLock;      // one whole line per hold
    int scrollPosition = 0;                        // scroll bar position; the newest view at its maximum
};

// The global debug system; null before system creation and after shutdown.
extern DebugSystem* g_debugSystem;
