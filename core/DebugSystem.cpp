#include "core/DebugSystem.h"

#include "core/ColorSystem.h"
#include "core/CommandSystem.h"
#include "core/CriticalSection.h"
#include "core/DebugConsoleHost.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/PrivateFile.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"

#include <algorithm>
#include <cstdio>

DebugSystem* g_debugSystem = nullptr;

namespace
{
constexpr int consoleWidth = 80;        // characters per console line before it wraps
constexpr int visibleRows = 14;         // rows the scroll bar pages over
constexpr int inputX = 5;               // where the input line and the console lines start
constexpr int inputY = 219;
constexpr int firstLineY = 202;
constexpr int lineStep = 17;
constexpr int consoleBottom = 239;
constexpr int pageRows = 10;            // Page Up and Page Down

// A longer line is cut, with a marker, before and after translation: a runaway text (a
// translation that repeats itself, a huge name) must not put a gigabyte line into log.txt.
constexpr size_t maxLineLength = 64 * 1024;
constexpr const char* cutMarker = "... (line cut)";

void cutLongLine(std::string& line)
{
    if (line.size() <= maxLineLength)
        return;
    const bool ended = line.back() == '\n';
    line.resize(maxLineLength);
    line += cutMarker;
    if (ended)
        line += '\n';
}

const char* const historyFile = "console.his";
const char* const logFileName = "log.txt";

void debugSink(int level, const char* text)
{
    if (g_debugSystem)
        g_debugSystem->print(level, text);
    else
        std::fputs(text, stderr);
}

void helpCommand(const std::vector<std::string>& arguments)
{
    if (!arguments.empty() && g_commandSystem)
    {
        g_commandSystem->printHelp(arguments[0]);
        return;
    }
    logPrint(LogDeveloper, "Type printcommands for a list of valid commands\n");
    logPrint(LogDeveloper, "Type printvars for a list of valid user vars\n");
    logPrint(LogDeveloper, "Type help <VarName> for help on a specific command\n");
}
}

DebugSystem::DebugSystem() : neutralHost(std::make_unique<DebugConsoleHost>()), host(neutralHost.get())
{
}

DebugSystem::~DebugSystem()
{
    setLogSink(nullptr);
    host->releaseDebugBeep();
    if (logFile && g_fileSystem)
        g_fileSystem->closeFile(logFile);
    logFile = nullptr;
}

void DebugSystem::setHost(DebugConsoleHost* newHost)
{
    host = newHost ? newHost : neutralHost.get();
}

void DebugSystem::print(int level, const std::string& text)
{
    CriticalSectionLock hold(logLock.get());

    // The variables are read without a report: a report would print again.
    std::string line;
    switch (level)
    {
    case LogDeveloper:
        if (!developer.isReady(false) || developer.getInt() == 0)
            return;
        line = text;
        break;
    case LogWarning:
        line = "^c005" + text;
        break;
    case LogError:
        line = "^c001" + text;
        break;
    default:
        line = text;
        break;
    }

    // Masked before the translation, which could split a password holding "$$", and before the
    // cut, which could leave part of one.
    maskLoggedSecrets(line);
    cutLongLine(line);
    line = host->translate(line);
    cutLongLine(line);
    addConsoleLine(line);
    if (logfile.isReady(false) && logfile.getInt() != 0)
        writeLogLine(line);
}

void DebugSystem::printError(const std::string& text)
{
    print(LogError, text);
}

void DebugSystem::addConsoleLine(const std::string& text)
{
    // Long texts wrap at 80 characters; every continuation is indented by two blanks.
    size_t from = 0;
    do
    {
        const size_t take = std::min(text.size() - from, static_cast<size_t>(consoleWidth));
        std::string line;
        line.reserve(take + 2);
        if (from != 0)
            line.append(2, ' ');
        line.append(text, from, take);
        pushConsoleLine(line);
        from += take;
    } while (from < text.size());
}

void DebugSystem::pushConsoleLine(const std::string& line)
{
    bool dropped = false;
    if (maxConsoleLines.isReady(false) && static_cast<long>(lines.size()) >= maxConsoleLines.getInt() && !lines.empty())
    {
        lines.pop_back();
        dropped = true;
    }
    lines.push_front(line);
    // The scroll position counts from the oldest line, so a new line moves it on by one: the view
    // keeps its distance from the newest line and follows it when at the bottom.
    if (!dropped)
        ++scrollPosition;
    clampScroll();
    // The widget itself hears of it in update(): lines may come from the loader thread, and the
    // UI is touched from the main thread only.
}

void DebugSystem::writeLogLine(const std::string& text)
{
    if (!logFile || !g_fileSystem)
        return;
    std::string plain = text;
    stripTextCodes(plain);
    g_fileSystem->writeString(logFile, plain);
    const int mode = logfile.getInt();
    if (mode == 2 || (mode > 0 && !host->startupFinished()))
    {
        if (logFile->file)
            std::fflush(logFile->file);
    }
}

void DebugSystem::registerVars()
{
    if (g_fileSystem && !logFile)
        logFile = g_fileSystem->openFile(logFileName, FileWrite, true, DirUser);
    if (!logLock)
        logLock = CriticalSection::create();

    if (g_userVarSystem)
    {
        developer = UserVarRef(g_userVarSystem->findOrCreate("developer", "1", true));
        logfile = UserVarRef(g_userVarSystem->findOrCreate("logfile", "1", true));
        maxConsoleLines = UserVarRef(g_userVarSystem->findOrCreate("d_maxConsoleLines", "100", true));
        maxConsoleHistory = UserVarRef(g_userVarSystem->findOrCreate("d_maxConsoleHistory", "100", true));
        debugTest = UserVarRef(g_userVarSystem->findOrCreate("debugTest", "0", true));
    }
    if (g_commandSystem)
        g_commandSystem->registerCommand(helpCommand, "S", "help", "commandName",
                                         "Gives general help or help on commands", false, 0);
    setLogSink(debugSink);
}

void DebugSystem::start()
{
    host->requestDebugBeep();
    host->updateScrollBar(static_cast<int>(lines.size()), visibleRows, scrollPosition);
    loadHistory();
    print(LogNormal, "Debug system started\n");
    clampScroll();
}

void DebugSystem::printStats()
{
    print(LogDeveloper, "\nDebug System Stats\n");
    print(LogDeveloper, "-----------------\n");
    print(LogDeveloper, "-----------------\n");
}

void DebugSystem::playDebugBeep()
{
    host->playDebugBeep();
}

int DebugSystem::scrollMaximum() const
{
    return std::max(0, static_cast<int>(lines.size()) - visibleRows);
}

void DebugSystem::clampScroll()
{
    scrollPosition = std::clamp(scrollPosition, 0, scrollMaximum());
}

int DebugSystem::scrollSkip() const
{
    return scrollMaximum() - scrollPosition;
}

void DebugSystem::setScrollPosition(int position)
{
    CriticalSectionLock hold(logLock.get());
    scrollPosition = position;
    clampScroll();
}

void DebugSystem::update(float frameTime)
{
    (void)frameTime;
    if (host->consoleKeyPressed())
    {
        if (consoleOpen)
        {
            close();
        }
        else if (g_userVarSystem && g_userVarSystem->isSetUp())
        {
            // The UI registers ui_enableConsole; until it does, the console stays shut.
            const UserVar* enabled = g_userVarSystem->find("ui_enableConsole");
            if (enabled && enabled->getInt() != 0)
                open();
        }
    }
    CriticalSectionLock hold(logLock.get());
    host->updateScrollBar(static_cast<int>(lines.size()), visibleRows, scrollPosition);
}

void DebugSystem::open()
{
    consoleOpen = true;
    host->takeKeyCapture();
}

void DebugSystem::close()
{
    consoleOpen = false;
    host->releaseKeyCapture();
}

bool DebugSystem::handleKey(int key, bool down)
{
    if (!consoleOpen || key == KeyPause)
        return false;
    if (!down)
        return true;

    const unsigned length = static_cast<unsigned>(input.size());
    switch (key)
    {
    case KeyEscape:
        close();
        break;
    case KeyBackspace:
        if (!completion.empty())
        {
            completion.clear();
            completingCommands = true;
        }
        else if (cursorBack < length)
        {
            input.erase(length - cursorBack - 1, 1);
        }
        break;
    case KeyTab:
        complete();
        cursorBack = 0;
        break;
    case KeyEnter:
        enter();
        break;
    case KeyGrave:
        break;
    case KeyUp:
        historyAt = std::min(historyAt + 1, static_cast<int>(historyLines.size()) - 1);
        recall();
        break;
    case KeyDown:
        historyAt = std::max(historyAt - 1, -1);
        recall();
        break;
    case KeyPageUp:
        setScrollPosition(scrollPosition - pageRows);
        break;
    case KeyPageDown:
        setScrollPosition(scrollPosition + pageRows);
        break;
    case KeyDelete:
        if (cursorBack > 0)
        {
            input.erase(length - cursorBack, 1);
            --cursorBack;
        }
        break;
    case KeyHome:
        cursorBack = length;
        break;
    case KeyEnd:
        cursorBack = 0;
        break;
    case KeyLeft:
        if (completion.empty() && cursorBack < length)
            ++cursorBack;
        break;
    case KeyRight:
        if (completion.empty() && cursorBack > 0)
            --cursorBack;
        break;
    default:
        if (key == KeyV && host->controlHeld())
        {
            input += host->clipboardText();
            break;
        }
        if (const int character = host->keyCharacter(key))
            insertText(std::string(1, static_cast<char>(character)));
        break;
    }
    return true;
}

void DebugSystem::insertText(const std::string& text)
{
    if (!completion.empty())
    {
        input = completion;
        completion.clear();
        completingCommands = true;
        cursorBack = 0;
    }
    input.insert(input.size() - cursorBack, text);
}

void DebugSystem::complete()
{
    if (completingCommands)
    {
        const std::string next = g_commandSystem ? g_commandSystem->completeCommand(input, completion) : std::string();
        if (next.empty())
        {
            completingCommands = false;
            completion.clear();
        }
        else
        {
            completion = next;
        }
        return;
    }
    const std::string next = g_userVarSystem ? g_userVarSystem->completeName(input, completion) : std::string();
    if (next.empty())
    {
        completingCommands = true;
        completion.clear();
    }
    else
    {
        completion = next;
    }
}

void DebugSystem::runLine(const std::string& line)
{
    input = line;
    completion.clear();
    cursorBack = 0;
    enter();
}

void DebugSystem::enter()
{
    if (!completion.empty())
    {
        input = completion;
        completion.clear();
    }
    const std::string line = input + "\n";
    print(LogDeveloper, maskSecrets(line));

    // A line that starts with a variable's name shows or sets that variable; no command runs.
    Tokenizer tokenizer(line);
    std::string name;
    UserVarSystemBase::nextWordOnLine(tokenizer, name);
    UserVar* variable = g_userVarSystem ? g_userVarSystem->find(name) : nullptr;
    if (variable)
    {
        std::string value;
        if (UserVarSystemBase::nextWordOnLine(tokenizer, value))
            variable->setString(value);
        else
            logPrint(LogDeveloper, "%s - %s\n", name.c_str(), variable->displayValue().c_str());
    }
    else if (g_commandSystem)
    {
        g_commandSystem->executeLocal(line, false);
    }

    addHistory(line);
    input.clear();
    cursorBack = 0;
    historyAt = -1;
    completion.clear();
    completingCommands = true;
}

void DebugSystem::addHistory(const std::string& line)
{
    if (!historyLines.empty() && historyLines.front().line == line)
        return;
    if (maxConsoleHistory.isReady(false) && static_cast<long>(historyLines.size()) >= maxConsoleHistory.getInt() &&
        !historyLines.empty())
        historyLines.pop_back();
    // A line that set or carried a password stays out of console.his: a masked copy recalled in a
    // later run would set the password to the mask.
    historyLines.push_front({line, carriesSecret(line) ? std::string() : line});
    if (historyAt != -1)
        historyAt = std::min(historyAt + 1, static_cast<int>(historyLines.size()) - 1);
}

void DebugSystem::recall()
{
    if (historyAt < 0 || historyAt >= static_cast<int>(historyLines.size()))
    {
        input.clear();
    }
    else
    {
        input = historyLines[static_cast<size_t>(historyAt)].line;
        if (!input.empty() && input.back() == '\n')
            input.pop_back();
    }
    completion.clear();
    cursorBack = 0;
}

bool DebugSystem::handleMouse(int button, bool down, int x, int y)
{
    if (!consoleOpen)
        return false;
    if (host->scrollBarMouse(button, down, x, y))
        return true;
    if (!down && y >= inputY && y <= inputY + host->fontHeight())
    {
        // The boundary nearest to the click: start for x <= 5, end beyond the text.
        const int target = x - inputX;
        size_t best = 0;
        if (target > 0)
        {
            best = input.size();
            int previousWidth = 0;
            for (size_t i = 1; i <= input.size(); ++i)
            {
                const int width = host->textWidth(input.substr(0, i));
                if (width >= target)
                {
                    best = (target - previousWidth <= width - target) ? i - 1 : i;
                    break;
                }
                previousWidth = width;
            }
        }
        cursorBack = static_cast<unsigned>(input.size() - best);
    }
    return y <= consoleBottom;
}

void DebugSystem::draw()
{
    if (!consoleOpen)
        return;
    host->drawBackground(0, 0, 639, consoleBottom);

    const std::string cursor = host->blinkOn() ? "|" : "^c010|^c145";
    std::string shown;
    if (!completion.empty())
    {
        const std::string rest = completion.size() > input.size() ? completion.substr(input.size()) : std::string();
        shown = input + "^c001" + rest + cursor;
    }
    else
    {
        shown = input;
        shown.insert(input.size() - cursorBack, cursor);
    }
    host->drawText(inputX, inputY, shown);

    // Lines may arrive from the loader thread while they are drawn.
    CriticalSectionLock hold(logLock.get());
    const int skip = scrollSkip();
    int y = firstLineY;
    for (size_t i = static_cast<size_t>(skip); i < lines.size() && y >= 0; ++i, y -= lineStep)
        host->drawText(inputX, y, lines[i]);
}

std::string DebugSystem::maskSecrets(const std::string& line)
{
    return g_userVarSystem ? g_userVarSystem->maskSecrets(line) : line;
}

bool DebugSystem::carriesSecret(const std::string& line)
{
    return g_userVarSystem && g_userVarSystem->carriesSecret(line);
}

void DebugSystem::loadHistory()
{
    std::string bytes;
    bool fromBackup = false;
    if (!g_fileSystem || !g_fileSystem->readWholeFileOrBackup(historyFile, bytes, fromBackup))
        return;
    if (fromBackup)
        logPrint(LogWarning, "%s was missing: read %s.bak instead\n", historyFile, historyFile);
    else
        historyOnDisk = bytes;
    // Lines are kept as typed, quotes included, so a recalled line runs as it first did.
    size_t start = 0;
    while (start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Files of older versions held such lines masked; recalled, they would set the mask.
        if (line.find_first_not_of(" \t") == std::string::npos || carriesSecret(line))
            continue;
        addHistory(line + "\n");
    }
}

void DebugSystem::saveHistory()
{
    std::string bytes;
    for (auto entry = historyLines.rbegin(); entry != historyLines.rend(); ++entry)
        bytes += entry->saved;
    // The safe replace syncs the disk twice, the slowest step of a shutdown: a history that holds
    // what the file holds already is left as it is.
    if (historyOnDisk == bytes)
        return;
    if (savePrivateFile(historyFile, bytes))
        historyOnDisk = std::move(bytes);
}
