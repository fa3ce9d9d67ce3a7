/*
 * Runs the game as a child process on a virtual X display and plays it from outside: XTest sends
 * keys and pointer moves, while window pictures and the log in the user folder show what came of
 * them. start() brings up the display if there is none, forks the game and waits for its window.
 * The waits on the game poll until their condition holds, their time runs out or the game ends.
 * Log searches share a mark that moves forward, so a line already found is not found again. stop()
 * ends the game; the destructor ends the display after it.
 */
#include "tests/playthrough/GameDriver.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <png.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace playthrough
{
namespace
{
using Clock = std::chrono::steady_clock;

// Makes every parent in turn and then the path itself: "/a/b" gives "/a" and then "/a/b". The
// search starts at 1 to pass over the root slash. Results are ignored, since a folder that already
// exists also makes mkdir fail.
void makeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1))
    {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
}

// A file that cannot be opened reads as empty text, so a log that is not there yet looks like an
// empty one.
std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reaps the child when it has ended; true when it still runs.
bool alive(pid_t pid, int* status)
{
    // waitpid takes 0 and negative numbers as groups of children or any child, so such a pid must
    // not reach it.
    if (pid <= 0)
        return false;
    int raw = 0;
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == 0)
        return true;
    // Only a child that ended by itself and was reaped by this call has an exit code; one killed
    // by a signal gives -1.
    if (status)
        *status = done == pid && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return false;
}

// A wait that ran out, or that was met only in the last fifth of its time, is told in the test's
// output with its time: on a slow machine these are the steps to look at first, before one fails.
void noteWait(const char* what, const std::string& detail, Clock::time_point began, std::chrono::seconds limit,
              bool met)
{
    // With a limit of 15 s, a wait met after 12 s or more is printed.
    const double took = std::chrono::duration<double>(Clock::now() - began).count();
    const double allowed = std::chrono::duration<double>(limit).count();
    if (!met)
        std::printf("  [wait] %s%s: not met in %.1f s\n", what, detail.c_str(), allowed);
    else if (took >= 0.8 * allowed)
        std::printf("  [wait] %s%s: met after %.1f of %.1f s\n", what, detail.c_str(), took, allowed);
}

// Asks the child to end with the given signal, looks every 50 ms, and kills it when the time is
// up. The last waitpid may block because SIGKILL cannot be refused, and it leaves no zombie. A
// killed child has status -1.
void endChild(pid_t pid, int signal, std::chrono::seconds timeout, int* status)
{
    if (!alive(pid, status))
        return;
    ::kill(pid, signal);
    const auto until = Clock::now() + timeout;
    while (Clock::now() < until)
    {
        if (!alive(pid, status))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (status)
        *status = -1;
}
}

// The rectangle is clipped to the picture, and one wholly outside it gives 0 instead of a division
// by zero. A pixel is lit when its three channels add up to more than 60 of 765, so (20, 20, 20)
// still counts as dark.
double Picture::litShare(int x, int y, int w, int h) const
{
    int lit = 0;
    int all = 0;
    for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + w, width); ++column)
        {
            const uint8_t* p = &rgb[(static_cast<size_t>(row) * width + column) * 3];
            ++all;
            if (p[0] + p[1] + p[2] > 60)
                ++lit;
        }
    return all ? static_cast<double>(lit) / all : 0.0;
}

// Black and white count as grey too, since only the distance between channels matters. All three
// pairs are compared: (100, 108, 115) passes the first two with 8 and 7 but fails the last with
// 15.
double Picture::greyShare(int x, int y, int w, int h) const
{
    int grey = 0;
    int all = 0;
    for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + w, width); ++column)
        {
            const uint8_t* p = &rgb[(static_cast<size_t>(row) * width + column) * 3];
            ++all;
            if (std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12 && std::abs(p[0] - p[2]) < 12)
                ++grey;
        }
    return all ? static_cast<double>(grey) / all : 0.0;
}

// Counts colours by the upper four bits of each channel, so near shades fall together and 16 * 16
// * 16 = 4096 flags are enough. For example (255, 128, 16) has the key 15 * 256 + 8 * 16 + 1 =
// 3969.
int Picture::colourCount(int x, int y, int w, int h) const
{
    std::vector<bool> seen(4096, false);
    int count = 0;
    for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + w, width); ++column)
        {
            const uint8_t* p = &rgb[(static_cast<size_t>(row) * width + column) * 3];
            const int key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
            if (!seen[static_cast<size_t>(key)])
            {
                seen[static_cast<size_t>(key)] = true;
                ++count;
            }
        }
    return count;
}

bool Picture::save(const std::string& path) const
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without padding, which is how
    // picture() fills them.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

std::string artefactFolder()
{
    const char* chosen = std::getenv("TE_PLAYTHROUGH_ARTEFACTS");
    // Only an absolute path is taken from the environment; anything else falls back to the
    // default.
    std::string folder = chosen && chosen[0] == '/' ? chosen : "/tmp/te-playthrough";
    makeFolders(folder);
    return folder;
}

// m_userFolder is built from m_home, so m_home must stay declared before it in the class.
GameDriver::GameDriver(std::string name, std::string userHome, const std::vector<std::string>& userConfig)
    : m_name(std::move(name)), m_home(std::move(userHome)), m_userFolder(m_home + "/TolvEnvoy/User")
{
    makeFolders(m_userFolder);
    // Lines are appended, so a user.cfg already in the folder keeps its content and these lines
    // come after it.
    std::ofstream config(m_userFolder + "/user.cfg", std::ios::app);
    for (const std::string& line : userConfig)
        config << line << '\n';
}

GameDriver::~GameDriver()
{
    // The game goes first because it is still drawing on the display.
    stop(std::chrono::seconds(20));
    endChild(m_displayPid, SIGTERM, std::chrono::seconds(5), nullptr);
}

void GameDriver::pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Xvfb chooses a free display number itself and writes it to the pipe, so several drivers can run
// side by side without agreeing on numbers.
bool GameDriver::startDisplay()
{
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    m_displayPid = ::fork();
    if (m_displayPid == 0)
    {
        ::close(ready[0]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        // A descriptor from pipe() stays open across exec, so its number can be handed over as an
        // argument.
        const std::string fd = std::to_string(ready[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", m_screen.c_str(), "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    const auto until = Clock::now() + std::chrono::seconds(30);
    // The number may arrive in pieces; only the line break proves it complete. The short poll
    // keeps the 30 s limit in force while nothing comes.
    while (Clock::now() < until && number.find('\n') == std::string::npos)
    {
        if (::poll(&wait, 1, 200) <= 0)
            continue;
        char buffer[32];
        const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
        // End of file means Xvfb has gone. This is seen only because the parent closed its own
        // writing end above.
        if (got <= 0)
            break;
        number.append(buffer, static_cast<size_t>(got));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos)
    {
        m_error = "the virtual display did not start";
        return false;
    }
    m_displayNumber = std::atoi(number.c_str());
    const std::string name = ":" + std::to_string(m_displayNumber);
    m_display = XOpenDisplay(name.c_str());
    if (!m_display)
        m_error = "cannot open the virtual display " + name;
    return m_display != nullptr;
}

bool GameDriver::start()
{
    // A second start() after stop() uses the display that is already running.
    if (!m_display && !startDisplay())
        return false;
    // The old log goes and the mark returns to the beginning, or a line from an earlier run could
    // satisfy a wait in this one.
    m_logMark = 0;
    std::remove((m_userFolder + "/log.txt").c_str());
    const std::string output = artefactFolder() + "/" + m_name + "-output.txt";
    m_gamePid = ::fork();
    // The child leaves through _exit when something fails, so the test program's exit handlers do
    // not run a second time in the copy. Code 126 means the working folder could not be entered,
    // 127 that the game could not be executed.
    if (m_gamePid == 0)
    {
        // Opened for appending, so the output of several starts under one name is kept together.
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::setenv("DISPLAY", (":" + std::to_string(m_displayNumber)).c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        // The leak checker's tracer now and then fails at the exit of a game that ran beside
        // others ("LeakSanitizer has encountered a fatal error"); the in-process tests check
        // the game's leaks, the driven game does not.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0").c_str(), 1);
        // The game's base folder is the working folder, with Assets/ and User/ in it.
        if (::chdir(TE_SOURCE_DIR) != 0)
            ::_exit(126);
        ::execl(TE_GAME_EXECUTABLE, TE_GAME_EXECUTABLE, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (m_gamePid < 0)
    {
        m_error = "cannot start the game";
        return false;
    }
    return findWindow(std::chrono::seconds(120));
}

// A window gone between the look-up and its use is no reason to end the test program.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Looks among the root window's direct children for a visible one of at least 320 by 240. X lists
// them from bottom to top and the last match wins, so the topmost is taken. The size is refreshed
// on every call, which the coordinate scaling and picture() rely on.
bool GameDriver::lookUpWindow()
{
    unsigned long found = 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        // The attributes call returns 0 for a window that vanished after the listing, and it is
        // passed over.
        if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.width >= 320 && attributes.height >= 240)
        {
            found = children[i];
            m_windowWidth = attributes.width;
            m_windowHeight = attributes.height;
        }
    }
    if (children)
        XFree(children);
    if (found && found != m_window)
    {
        // The game makes its window again when the video mode changes; input follows it.
        m_window = found;
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        flush();
    }
    return found != 0;
}

bool GameDriver::findWindow(std::chrono::seconds timeout)
{
    XSetErrorHandler(ignoreErrors);
    const auto began = Clock::now();
    const auto until = began + timeout;
    while (Clock::now() < until && running())
    {
        if (lookUpWindow())
        {
            noteWait("the window", "", began, timeout, true);
            // The pointer starts in the middle of the window, a known place.
            XWarpPointer(m_display, None, m_window, 0, 0, 0, 0, m_windowWidth / 2, m_windowHeight / 2);
            flush();
            return true;
        }
        pause(200);
    }
    m_error = running() ? "the game's window never showed" : "the game ended before its window showed";
    return false;
}

bool GameDriver::running()
{
    return alive(m_gamePid, &m_exitStatus);
}

int GameDriver::stop(std::chrono::seconds timeout)
{
    if (m_gamePid <= 0)
        return m_exitStatus;
    endChild(m_gamePid, SIGTERM, timeout, &m_exitStatus);
    // With no pid left, running() is false and a further stop(), such as the destructor's, returns
    // at once without signalling a number that may by now belong to another process.
    m_gamePid = -1;
    // The log stays beside the pictures when the user folder goes.
    std::ofstream(artefactFolder() + "/" + m_name + "-log.txt", std::ios::app) << logText();
    // Forgetting the window makes the next one found count as new, so it gets the input focus.
    m_window = 0;
    return m_exitStatus;
}

std::string GameDriver::logText() const
{
    return readWhole(m_userFolder + "/log.txt");
}

// Later waits see only what is logged after this call.
void GameDriver::markLog()
{
    m_logMark = logText().size();
}

// Returns the whole line around the text, without its line break, or an empty string when the time
// ran out or the game ended. With "a\nquest done now\n" and the mark at 0, waiting for "quest"
// returns "quest done now" and moves the mark to 16, the end of that line.
std::string GameDriver::waitForLog(const std::string& text, std::chrono::seconds timeout)
{
    const auto began = Clock::now();
    const auto until = began + timeout;
    for (;;)
    {
        const std::string log = logText();
        // The size check also covers a log that is shorter than the mark.
        const size_t found = log.size() > m_logMark ? log.find(text, m_logMark) : std::string::npos;
        if (found != std::string::npos)
        {
            const size_t begin = log.rfind('\n', found);
            const size_t lineStart = begin == std::string::npos ? 0 : begin + 1;
            size_t end = log.find('\n', found);
            if (end == std::string::npos)
                end = log.size();
            m_logMark = end;
            noteWait("the log line ", "\"" + text + "\"", began, timeout, true);
            return log.substr(lineStart, end - lineStart);
        }
        if (Clock::now() >= until || !running())
        {
            if (Clock::now() >= until)
                noteWait("the log line ", "\"" + text + "\"", began, timeout, false);
            return std::string();
        }
        pause(100);
    }
}

void GameDriver::flush()
{
    XFlush(m_display);
    // Waits until the server has handled the requests, so the pauses that follow are counted from
    // the event and not from its queueing.
    XSync(m_display, False);
}

// Takes an X key symbol name such as "Return" or "grave". A name with no key on the layout sends
// nothing. Each press needs a keyUp of the same name, or the server keeps the key held.
void GameDriver::keyDown(const std::string& keySymbol)
{
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keySymbol.c_str()));
    if (code)
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    flush();
}

void GameDriver::keyUp(const std::string& keySymbol)
{
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keySymbol.c_str()));
    if (code)
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    flush();
}

void GameDriver::key(const std::string& keySymbol, int holdMs)
{
    // XTest keys go to the window with the focus, so a window made anew must be found and focused
    // before the press.
    lookUpWindow();
    keyDown(keySymbol);
    pause(holdMs);
    keyUp(keySymbol);
    pause(40);
}

void GameDriver::type(const std::string& text)
{
    lookUpWindow();
    typeKeys(text, 15, 25);
}

void GameDriver::typeKeys(const std::string& text, int holdMs, int gapMs)
{
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    for (const char c : text)
    {
        // Printable ASCII key symbols have the character's own value.
        const KeySym symbol = c == ' ' ? XK_space : static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        // A character that the layout has no key for is left out of the text.
        if (!code)
            continue;
        // Shift is needed when the key's plain symbol is not the one wanted: "a" and "A" share a
        // key whose plain symbol is "a", so only "A" is shifted.
        const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        flush();
        pause(holdMs);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
        flush();
        pause(gapMs);
    }
}

// The coordinates are those of the screen; -1 stands for the screen the pointer is on.
void GameDriver::click(int x, int y, int button)
{
    lookUpWindow();
    // The pointer rests on the spot for a few frames first: the menus find the widget under it
    // once a frame, and a sanitizer build on a software renderer draws few frames a second.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    flush();
    pause(600);
    pressHere(button);
}

void GameDriver::clickMenu(int x, int y, int button)
{
    lookUpWindow();
    // Menu positions are given on a 640 by 480 grid: in a 1280 by 960 window (320, 120) becomes
    // (640, 240). Multiplying before dividing keeps the whole-number result exact to the pixel. No
    // window offset is added, so the window has to begin at the screen's corner.
    click(x * m_windowWidth / 640, y * m_windowHeight / 480, button);
}

bool GameDriver::consoleShown()
{
    // The console is white text on black over the top of the window; nothing else there is
    // colourless throughout.
    const Picture shot = picture();
    // In a 640 by 480 window this covers the top 192 rows, or 122880 pixels, of which at most 614
    // may be coloured. An empty picture counts as no console.
    return shot.width > 0 && shot.greyShare(0, 0, shot.width, shot.height * 2 / 5) > 0.995;
}

bool GameDriver::waitForConsole(bool shown, std::chrono::seconds timeout)
{
    const auto began = Clock::now();
    const auto until = began + timeout;
    while (Clock::now() < until && running())
    {
        if (consoleShown() == shown)
        {
            noteWait(shown ? "the console" : "the console gone", "", began, timeout, true);
            return true;
        }
        pause(100);
    }
    noteWait(shown ? "the console" : "the console gone", "", began, timeout, false);
    return false;
}

// Opens the console, enters the line and closes it again. True means that the line's text appeared
// in the log, not that the command succeeded. The mark then stands at the end of that line, so a
// following waitForLog finds what the command printed.
bool GameDriver::console(const std::string& line)
{
    // Keys pressed in the frame that opens the console still go to the menus: the typing waits
    // until the console shows.
    key("grave", 150);
    if (!waitForConsole(true, std::chrono::seconds(15)))
        return false;
    type(line);
    key("Return");
    const bool echoed = !waitForLog(line, std::chrono::seconds(15)).empty();
    key("grave", 150);
    // The result is not used: a console slow to close does not change whether the line was echoed.
    waitForConsole(false, std::chrono::seconds(5));
    return echoed;
}

// Gives an empty picture, of width 0, when there is no window or its content cannot be read;
// callers have to allow for that.
Picture GameDriver::picture()
{
    Picture picture;
    if (!lookUpWindow())
        return picture;
    XImage* image = XGetImage(m_display, m_window, 0, 0, static_cast<unsigned int>(m_windowWidth),
                              static_cast<unsigned int>(m_windowHeight), AllPlanes, ZPixmap);
    if (!image)
        return picture;
    picture.width = m_windowWidth;
    picture.height = m_windowHeight;
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            // The fixed shifts expect eight bits a channel with red on top: 0x336699 gives 0x33,
            // 0x66 and 0x99.
            p[0] = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
            p[1] = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
            p[2] = static_cast<uint8_t>(pixel & image->blue_mask);
        }
    XDestroyImage(image);
    return picture;
}

// At least one picture is taken and tested, whatever the timeout. The last picture is returned
// whether or not it passed, so the caller has to check it, and the test must cope with an empty
// one.
Picture GameDriver::waitForPicture(const std::function<bool(const Picture&)>& test, std::chrono::seconds timeout)
{
    const auto began = Clock::now();
    const auto until = began + timeout;
    Picture shot;
    bool met = false;
    do
    {
        shot = picture();
        met = test(shot);
        if (met)
            break;
        pause(250);
    } while (Clock::now() < until && running());
    noteWait("a picture", "", began, timeout, met);
    return shot;
}

// The name is a full path below the user folder, not a pattern. Only existence is checked, so the
// file may still be being written.
bool GameDriver::waitForFile(const std::string& prefix, std::chrono::seconds timeout)
{
    const auto began = Clock::now();
    const auto until = began + timeout;
    do
    {
        if (::access((m_userFolder + "/" + prefix).c_str(), F_OK) == 0)
        {
            noteWait("the file ", prefix, began, timeout, true);
            return true;
        }
        pause(200);
    } while (Clock::now() < until && running());
    noteWait("the file ", prefix, began, timeout, false);
    return false;
}

std::string GameDriver::savePicture(const std::string& label)
{
    // A label used again under the same driver name replaces the earlier picture.
    const std::string path = artefactFolder() + "/" + m_name + "-" + label + ".png";
    picture().save(path);
    return path;
}

// ---- Long console listings (the covenants' play-through)
void GameDriver::typeLineQuickly(const std::string& text)
{
    lookUpWindow();
    // A press that follows the release of the same key within 2 ms reads as a held key's repeat,
    // which the game ignores: every change waits a few milliseconds.
    typeKeys(text, 6, 6);
    // Return is sent by hand because key() adds a 40 ms pause after every release.
    if (const KeyCode enter = XKeysymToKeycode(m_display, XK_Return))
    {
        XTestFakeKeyEvent(m_display, enter, True, CurrentTime);
        flush();
        pause(6);
        XTestFakeKeyEvent(m_display, enter, False, CurrentTime);
        flush();
        pause(6);
    }
}

// ---- Steering by the pointer (the fight's play-through)

void GameDriver::pointAtMenu(int x, int y)
{
    // Uses the same 640 by 480 grid as clickMenu but presses nothing, so the pointer alone steers.
    lookUpWindow();
    XTestFakeMotionEvent(m_display, -1, x * m_windowWidth / 640, y * m_windowHeight / 480, CurrentTime);
    flush();
    pause(200);
}

// ---- Clicking a thing that moves (the town's quest cases)

void GameDriver::pressHere(int button)
{
    // Presses wherever the pointer already is, so the caller moves it first; without click()'s 600
    // ms rest a moving target has less time to get away. The button stays down for 150 ms so that
    // a slow frame can still see it.
    lookUpWindow();
    XTestFakeButtonEvent(m_display, static_cast<unsigned int>(button), True, CurrentTime);
    flush();
    pause(150);
    XTestFakeButtonEvent(m_display, static_cast<unsigned int>(button), False, CurrentTime);
    flush();
    pause(300);
}
}
