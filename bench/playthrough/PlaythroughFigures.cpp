// The figures of two players in one sector, taken from the built game from outside, as the
// play-through drives it: a host (1280 x 720, the frame profiler logging every frame, message
// names and lengths logged) and a guest that joins it by address over UDP on loopback, both
// through the multiplayer screen. Then, while both play (the host flies to a new point and the
// guest sends a chat line every half minute):
//   - frame time of the host at the HUD: the profiler's "Total" of each frame line (ms);
//   - server tick time: the profiler's "SrvRn" (the Game's fixed 50 ms steps of a frame) per frame
//     that stepped, in whole milliseconds (a frame under 1 ms is not listed);
//   - bytes per second the guest's client receives: the host's "s2c <bytes> to <address>" lines
//     to the guest. The log has no clock of its own: the bytes found at one look were sent since
//     the look before, so they are spread evenly over that stretch of time and then summed into
//     one-second buckets (a look that came late, behind a chat line typed into the guest, would
//     otherwise put several seconds' worth into one bucket); the largest single message is
//     printed beside the peak, since a message goes out whole and the next one waits for it;
//   - the host game's resident memory (VmRSS of /proc/<pid>/status) one minute and ten minutes
//     after both entered the sector, and at every whole minute between, so that growth shows as
//     a rising row where caches level off.
// Usage: te_playthrough_figures [minutes, default 10]. Run under no display of its own: each game
// gets a virtual display (Xvfb) with Mesa's software renderer.
#include "tests/playthrough/GameDriver.h"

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

double percentile(std::vector<int> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5));
    return values[at];
}

// A new captain from the captains' list, then the new sector's screen (the same clicks as the
// play-through's steps).
void newCaptain(GameDriver& game, const std::string& name, const std::string& covenant)
{
    game.clickMenu(399, 342); // New captain
    GameDriver::pause(3000);
    for (int i = 0; i < 24; ++i)
        game.key("BackSpace", 20);
    game.type(name);
    game.clickMenu(282, 170); // Vanguard
    game.console("setUserVar CovenantName " + covenant);
    game.clickMenu(226, 402); // Next
    GameDriver::pause(3000);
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
    GameDriver guest("figures-guest", guestHome, {"ui_enableConsole 1", "logfile 2"});
    host.setScreen("1280x720x24");
    if (!host.start() || !guest.start())
    {
        std::fprintf(stderr, "the games did not start: %s %s\n", host.error().c_str(), guest.error().c_str());
        return 1;
    }
    host.waitForLog("Done initializing", 180s);
    guest.waitForLog("Done initializing", 180s);
    GameDriver::pause(5000);

    // The host: Multiplayer, Host a game, a captain and the smallest sector.
    host.key("m");
    GameDriver::pause(3000);
    host.clickMenu(320, 84);
    GameDriver::pause(3000);
    newCaptain(host, "Hostel", "HostReach");
    host.console("setUserVar WorldSize 1");
    host.clickMenu(206, 426); // Start
    GameDriver::pause(20000);

    // The guest: Multiplayer, the address typed, the join; a captain, Start.
    guest.key("m");
    GameDriver::pause(3000);
    guest.clickMenu(375, 302);
    guest.type("127.0.0.1");
    guest.clickMenu(320, 338);
    if (host.waitForLog("SS - JoinResponse", 60s).empty())
    {
        std::fprintf(stderr, "the host never answered the join\n");
        return 1;
    }
    GameDriver::pause(2000);
    guest.key("o");
    GameDriver::pause(1500);
    newCaptain(guest, "Guesta", "GuestReach");
    guest.clickMenu(206, 426); // Start
    if (host.waitForLog("SR - ReadyToPlay", 120s).empty())
    {
        std::fprintf(stderr, "the guest never entered the sector\n");
        return 1;
    }
    GameDriver::pause(5000);
    guest.key("o");

    // Both play; the figures are taken from here on.
    // The host logs the length of each message to a client port of 26503, the guest's (its own
    // client, on 26603 and in the process, is left out).
    const std::string guestAddress = "127.0.0.1";
    const auto start = Clock::now();
    size_t mark = host.logText().size();
    Samples samples;
    std::vector<long> rssByMinute;
    int round = 0;
    while (Clock::now() - start < std::chrono::minutes(minutes))
    {
        GameDriver::pause(250);
        collect(host, mark, start, samples, guestAddress);
        if (Clock::now() - start >= std::chrono::minutes(rssByMinute.size() + 1))
            rssByMinute.push_back(residentKb(host.gamePid()));
        if (Clock::now() - start >= std::chrono::seconds(30 * (round + 1)))
        {
            ++round;
            const int x = (round % 2) ? host.windowWidth() * 3 / 4 : host.windowWidth() / 4;
            host.click(x, host.windowHeight() / 2);
            // Enter opens the chat line with the keyboard in its field; Enter again sends it.
            guest.key("Return");
            GameDriver::pause(500);
            guest.type("round" + std::to_string(round));
            guest.key("Return");
        }
    }
    const long rssEnd = residentKb(host.gamePid());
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
    std::printf("Two players in one sector for %.0f s (host 1280x720, Mesa llvmpipe under Xvfb)\n", seconds);
    std::printf("Host frame time at the HUD (ms, %zu frames): median %.0f, 99th percentile %.0f\n",
                samples.frames.size(), percentile(samples.frames, 0.5), percentile(samples.frames, 0.99));
    std::printf("Server update per frame, both players in the sector (ms, %zu frames with steps): median %.0f, worst %.0f\n",
                samples.serverRuns.size(), percentile(samples.serverRuns, 0.5), percentile(samples.serverRuns, 1.0));
    std::printf("Bytes per second the guest's client receives: mean %.0f, peak %.0f (its n_clientRecvDataRate: 6000); "
                "largest message %ld; peak counted by the second of the look that found the bytes %ld\n",
                seconds > 0 ? total / seconds : 0.0, peak, samples.largestMessage, peakByLook);
    const long rssOneMinute = rssByMinute.empty() ? -1 : rssByMinute.front();
    std::printf("Host resident memory: %ld kB after 1 minute, %ld kB after %d minutes\n", rssOneMinute, rssEnd, minutes);
    std::printf("Host resident memory at each minute (kB):");
    for (const long kb : rssByMinute)
        std::printf(" %ld", kb);
    std::printf("\n");
    return 0;
}
