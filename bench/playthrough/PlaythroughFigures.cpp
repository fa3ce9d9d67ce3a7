// The figures of two players in one sector, taken from the built game from outside, as the
// play-through drives it: a host (1280 x 720, the frame profiler logging every frame, message
// names and lengths logged) and a guest that joins it by address over UDP on loopback, both
// through the multiplayer screen. Then, while both play (the host flies to a new point and the
// guest sends a chat line every half minute):
//   - frame time of the host at the HUD: the profiler's "Total" of each frame line (ms);
//   - server tick time: the profiler's "SrvRn" (the Game's fixed 50 ms steps of a frame) per frame
//     that stepped, in whole milliseconds (a frame under 1 ms is not listed); beside it, the host
//     game's main thread's time on a core and its time ready but kept off one by other work
//     (/proc/<pid>/schedstat): the profiler counts wall time, so on a machine busier than its
//     cores a frame's steps take as long as the thread is kept waiting;
//   - bytes per second the guest's client receives: the host's "s2c <bytes> to <address>" lines
//     to the guest. The log has no clock of its own: the bytes found at one look were sent since
//     the look before, so they are spread evenly over that stretch of time and then summed into
//     one-second buckets (a look that came late, behind a chat line typed into the guest, would
//     otherwise put several seconds' worth into one bucket); the largest single message is
//     printed beside the peak, since a message goes out whole and the next one waits for it;
//   - the host game's resident memory (VmRSS of /proc/<pid>/status) one minute and ten minutes
//     after both entered the sector, and at every whole minute between, so that growth shows as
//     a rising row where caches level off; beside it, at one minute and at the end, the game's
//     own allocations ("printmem") and the textures it holds ("r_textureUsage"), which tell a
//     growing world or a leak from caches.
// Each step of the start waits until the game shows or logs that it took the step before the
// next, through the play-through's shared steps; the chat lines and flights are counted.
// Usage: te_playthrough_figures [minutes, default 10]. Run under no display of its own: each game
// gets a virtual display (Xvfb) with Mesa's software renderer.
#include "tests/playthrough/GameDriver.h"
#include "tests/playthrough/PlayThroughSteps.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using playthrough::GameDriver;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace
{
std::string makeHome(const char* label)
{
    std::string pattern = std::string("/tmp/te-figures-") + label + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    return made ? made : "";
}

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// The kernel's account of a process's main thread (/proc/<pid>/schedstat): seconds it ran on a
// core and seconds it stood ready to run while the cores were taken by others. A long server
// update while the thread stood waiting is the machine's load, not the server's work.
struct CoreTime
{
    double running = -1.0;
    double waiting = -1.0;
};

CoreTime coreTime(pid_t pid)
{
    CoreTime time;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    long long running = 0;
    long long waiting = 0;
    if (stat >> running >> waiting)
    {
        time.running = static_cast<double>(running) / 1e9;
        time.waiting = static_cast<double>(waiting) / 1e9;
    }
    return time;
}

double percentile(std::vector<int> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5));
    return values[at];
}

// The play-through's shared steps report a step that failed as a test failure; here it ends the
// run with the step's message.
bool stepFailed()
{
    return ::testing::Test::HasFatalFailure();
}

// Clicks a point of the menus' layout, with the pointer laid there first, until the game logs
// the text (a busy game takes a click where the pointer stood at its last frame, or loses it).
bool clickUntilLogged(GameDriver& game, int x, int y, const std::string& text, std::chrono::seconds wait)
{
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        game.markLog();
        playthrough::clickOncePointed(game, x, y);
        if (!game.waitForLog(text, wait).empty())
            return true;
    }
    return false;
}

bool hudShownWithin(GameDriver& game, std::chrono::seconds wait)
{
    return playthrough::hudShown(game.waitForPicture([](const playthrough::Picture& p) { return playthrough::hudShown(p); }, wait));
}

// A box over the screen's middle ("Joined the server."), shut by its OK button's key while it shows.
void shutTheGreeting(GameDriver& game, std::chrono::seconds firstWait)
{
    const auto greeting = [](const playthrough::Picture& p) { return playthrough::panelShown(p, 145, 170, 350, 140); };
    for (int attempt = 0; attempt < 3 && greeting(game.waitForPicture(greeting, attempt == 0 ? firstWait : 1s)); ++attempt)
    {
        game.key("o");
        game.waitForPicture([&](const playthrough::Picture& p) { return !greeting(p); }, 20s);
    }
}

// The guest's chat line: Enter opens it (seen open, the line's panel over the scene beside its
// button, before a letter is typed, since a letter typed while it is shut is a key of the ship's);
// the text typed and Enter sends it. True once the line was seen to shut.
bool sendAChatLine(GameDriver& game, const std::string& text)
{
    const auto changed = [](const playthrough::Picture& from, const playthrough::Picture& to) {
        return playthrough::layoutDifference(from, to, 150, 444, 150, 28) > 0.2;
    };
    const playthrough::Picture shut = game.picture();
    game.key("Return");
    if (!changed(shut, game.waitForPicture([&](const playthrough::Picture& p) { return changed(shut, p); }, 20s)))
        return false;
    GameDriver::pause(500);
    game.type(text);
    playthrough::waitForTwoFrames(game);
    const playthrough::Picture open = game.picture();
    game.key("Return");
    return changed(open, game.waitForPicture([&](const playthrough::Picture& p) { return changed(open, p); }, 30s));
}

// The game's own account of its memory: the bytes its allocator holds (the developer listing of
// "printmem") and the textures it has loaded ("r_textureUsage" for a frame or two), so that a
// change of the resident memory is told apart from the caches. -1 for what was not logged.
struct OwnMemory
{
    long long allocatedBytes = -1;
    double texturesMb = -1.0;
};

OwnMemory ownMemory(GameDriver& game)
{
    OwnMemory memory;
    const size_t from = game.logText().size();
    game.console("developer 1");
    game.console("printmem");
    game.console("developer 0");
    game.markLog();
    game.console("r_textureUsage 1");
    game.waitForLog("Texture usage:", 20s);
    game.console("r_textureUsage 0");
    const std::string log = game.logText().substr(from);
    static const std::regex total("total memory - (\\d+)");
    static const std::regex textures("Texture usage: ([0-9.]+)MB in memory");
    std::smatch found;
    if (std::regex_search(log, found, total))
        memory.allocatedBytes = std::atoll(found[1].str().c_str());
    if (std::regex_search(log, found, textures))
        memory.texturesMb = std::atof(found[1].str().c_str());
    return memory;
}

struct Samples
{
    std::vector<int> frames;
    std::vector<int> serverRuns;
    std::map<long, double> bytesBySecond; // second of the run -> bytes sent to the guest
    std::map<long, long> bytesByLook; // the same bytes by the second of the look that found them
    long largestMessage = 0;
    double lastLook = 0.0; // seconds of the run at the previous look into the log
};

// Spreads bytes sent between two moments of the run (seconds) evenly over the seconds they span.
void spreadBytes(std::map<long, double>& bySecond, double from, double to, long bytes)
{
    if (bytes <= 0)
        return;
    if (to <= from)
    {
        bySecond[static_cast<long>(to)] += static_cast<double>(bytes);
        return;
    }
    const double perSecond = static_cast<double>(bytes) / (to - from);
    for (double at = from; at < to;)
    {
        const double next = std::min(to, std::floor(at) + 1.0);
        bySecond[static_cast<long>(std::floor(at))] += perSecond * (next - at);
        at = next;
    }
}

// Reads the host's log lines written since the mark; each line is stamped with the time it was
// found.
void collect(GameDriver& host, size_t& mark, Clock::time_point start, Samples& samples, const std::string& guestAddress)
{
    const std::string log = host.logText();
    if (log.size() <= mark)
        return;
    const double now = std::chrono::duration<double>(Clock::now() - start).count();
    long sentToGuest = 0;
    std::istringstream lines(log.substr(mark));
    mark = log.rfind('\n') + 1;
    static const std::regex total("Total - (\\d+)");
    static const std::regex server("SrvRn-(\\d+)");
    static const std::regex sent("^s2c (\\d+) to (.*)$");
    for (std::string line; std::getline(lines, line);)
    {
        std::smatch found;
        if (std::regex_search(line, found, total))
            samples.frames.push_back(std::atoi(found[1].str().c_str()));
        if (std::regex_search(line, found, server))
            samples.serverRuns.push_back(std::atoi(found[1].str().c_str()));
        if (std::regex_search(line, found, sent) && found[2].str().find(guestAddress) != std::string::npos)
        {
            const long bytes = std::atol(found[1].str().c_str());
            sentToGuest += bytes;
            samples.largestMessage = std::max(samples.largestMessage, bytes);
        }
    }
    spreadBytes(samples.bytesBySecond, samples.lastLook, now, sentToGuest);
    samples.bytesByLook[static_cast<long>(now)] += sentToGuest;
    samples.lastLook = now;
}
}

int main(int argc, char** argv)
{
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string hostHome = makeHome("host");
    const std::string guestHome = makeHome("guest");
    GameDriver host("figures-host", hostHome,
                    {"ui_enableConsole 1", "logfile 2", "r_width 1280", "r_height 720", "profile 3",
                     "n_printMessageNames 1", "n_printMessageLengths 1", "PortClient 26603"});
    // The data rate the guest's client asks the server for when it joins, set here so that the
    // figure is printed against the rate in force.
    const int guestDataRate = 6000;
    GameDriver guest("figures-guest", guestHome,
                     {"ui_enableConsole 1", "logfile 2", "n_clientRecvDataRate " + std::to_string(guestDataRate)});
    host.setScreen("1280x720x24");
    if (!host.start() || !guest.start())
    {
        std::fprintf(stderr, "the games did not start: %s %s\n", host.error().c_str(), guest.error().c_str());
        return 1;
    }
    host.waitForLog("Done initializing", 180s);
    guest.waitForLog("Done initializing", 180s);
    GameDriver::pause(5000);

    // The host: Multiplayer, Host a game, a captain and the smallest sector, up to its HUD. Each
    // step waits until the game shows or logs that it took the step before the next, as the
    // play-through's do: a busy machine loses blind clicks.
    playthrough::openMultiplayer(host);
    if (stepFailed())
        return 1;
    playthrough::clickOncePointed(host, 320, 84); // Host a game
    playthrough::newCaptainFromTheList(host, "Hostel", "HostReach");
    if (stepFailed() || !host.console("setUserVar WorldSize 1"))
        return 1;
    if (!clickUntilLogged(host, 206, 426, "Initializing networking", 20s) || !hudShownWithin(host, 120s))
    {
        std::fprintf(stderr, "the host's game never started\n");
        return 1;
    }

    // The guest: Multiplayer, the address typed, the join; a captain, Start, up to its HUD.
    playthrough::openMultiplayer(guest);
    if (stepFailed())
        return 1;
    bool joined = false;
    for (int attempt = 0; attempt < 3 && !joined; ++attempt)
    {
        playthrough::clickOncePointed(guest, 375, 302); // the address field
        for (int i = 0; i < 24; ++i)
            guest.key("BackSpace", 20);
        guest.type("127.0.0.1");
        host.markLog();
        playthrough::clickOncePointed(guest, 320, 338); // Join
        joined = !host.waitForLog("SS - JoinResponse", 30s).empty();
    }
    if (!joined)
    {
        std::fprintf(stderr, "the host never answered the join\n");
        return 1;
    }
    GameDriver::pause(2000);
    shutTheGreeting(guest, 20s);
    playthrough::newCaptainFromTheList(guest, "Guesta", "GuestReach");
    if (stepFailed())
        return 1;
    host.markLog();
    if (!playthrough::clickLitButton(guest, 206, 426) || host.waitForLog("SR - ReadyToPlay", 120s).empty() ||
        !hudShownWithin(guest, 120s))
    {
        std::fprintf(stderr, "the guest never entered the sector\n");
        return 1;
    }
    // A second "Joined the server." greets the guest in the sector.
    GameDriver::pause(4000);
    shutTheGreeting(guest, 10s);

    // Both play; the figures are taken from here on.
    // The host logs the length of each message to a client port of 26503, the guest's (its own
    // client, on 26603 and in the process, is left out).
    const std::string guestAddress = "127.0.0.1";
    const auto start = Clock::now();
    const CoreTime coreAtStart = coreTime(host.gamePid());
    size_t mark = host.logText().size();
    Samples samples;
    std::vector<long> rssByMinute;
    OwnMemory memoryAtOneMinute;
    int round = 0;
    int chatLines = 0; // the guest's chat lines seen sent
    while (Clock::now() - start < std::chrono::minutes(minutes))
    {
        GameDriver::pause(250);
        collect(host, mark, start, samples, guestAddress);
        if (Clock::now() - start >= std::chrono::minutes(rssByMinute.size() + 1))
        {
            rssByMinute.push_back(residentKb(host.gamePid()));
            if (rssByMinute.size() == 1)
                memoryAtOneMinute = ownMemory(host);
        }
        if (Clock::now() - start >= std::chrono::seconds(30 * (round + 1)))
        {
            ++round;
            const int x = (round % 2) ? host.windowWidth() * 3 / 4 : host.windowWidth() / 4;
            host.click(x, host.windowHeight() / 2);
            if (sendAChatLine(guest, "round" + std::to_string(round)))
                ++chatLines;
        }
    }
    const long rssEnd = residentKb(host.gamePid());
    const CoreTime coreAtEnd = coreTime(host.gamePid());
    const OwnMemory memoryAtEnd = ownMemory(host);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    guest.stop();
    host.stop();
    std::error_code ignored;
    std::filesystem::remove_all(hostHome, ignored);
    std::filesystem::remove_all(guestHome, ignored);

    double total = 0;
    double peak = 0;
    for (const auto& [second, bytes] : samples.bytesBySecond)
    {
        total += bytes;
        peak = std::max(peak, bytes);
    }
    long peakByLook = 0;
    for (const auto& [second, bytes] : samples.bytesByLook)
        peakByLook = std::max(peakByLook, bytes);
    std::printf("Two players in one sector for %.0f s (host 1280x720, Mesa llvmpipe under Xvfb); the host flew %d "
                "times, the guest sent %d chat lines\n", seconds, round, chatLines);
    std::printf("Host frame time at the HUD (ms, %zu frames): median %.0f, 99th percentile %.0f\n",
                samples.frames.size(), percentile(samples.frames, 0.5), percentile(samples.frames, 0.99));
    std::printf("Server update per frame, both players in the sector (ms, %zu frames with steps): median %.0f, 99th "
                "percentile %.0f, worst %.0f\n",
                samples.serverRuns.size(), percentile(samples.serverRuns, 0.5), percentile(samples.serverRuns, 0.99),
                percentile(samples.serverRuns, 1.0));
    if (coreAtStart.running >= 0.0 && coreAtEnd.running >= 0.0)
        std::printf("Host game's main thread: %.0f s on a core, %.0f s ready but waiting for one\n",
                    coreAtEnd.running - coreAtStart.running, coreAtEnd.waiting - coreAtStart.waiting);
    std::printf("Bytes per second the guest's client receives: mean %.0f, peak %.0f (its n_clientRecvDataRate: %d); "
                "largest message %ld; peak counted by the second of the look that found the bytes %ld\n",
                seconds > 0 ? total / seconds : 0.0, peak, guestDataRate, samples.largestMessage, peakByLook);
    const long rssOneMinute = rssByMinute.empty() ? -1 : rssByMinute.front();
    std::printf("Host resident memory: %ld kB after 1 minute, %ld kB after %d minutes\n", rssOneMinute, rssEnd, minutes);
    std::printf("Host game's own allocations: %lld bytes after 1 minute, %lld bytes at the end; textures loaded: "
                "%.1f MB after 1 minute, %.1f MB at the end\n",
                memoryAtOneMinute.allocatedBytes, memoryAtEnd.allocatedBytes, memoryAtOneMinute.texturesMb,
                memoryAtEnd.texturesMb);
    std::printf("Host resident memory at each minute (kB):");
    for (const long kb : rssByMinute)
        std::printf(" %ld", kb);
    std::printf("\n");
    return 0;
}
