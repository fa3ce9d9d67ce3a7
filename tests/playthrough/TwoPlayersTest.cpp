// Two players in one sector: one game hosts from the multiplayer screen, a second game on the same
// machine (its own user folder, display and client port) finds it by the local network's search,
// joins the chosen line over UDP, enters the host's sector with a new captain (the host's game
// announces it by the captain's name), the two exchange chat lines through the chat button and
// Enter, and the guest leaves while the first plays on; the host refuses none of the guest's
// messages on the way.
#include "tests/playthrough/GameDriver.h"
#include "tests/playthrough/PlayThroughSteps.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using playthrough::GameDriver;
using playthrough::Picture;
using namespace std::chrono_literals;

namespace
{
// The user.cfg lines of the two games: the guest's client on a port of its own, both logging the
// names of the messages they send and receive.
std::vector<std::string> hostConfig()
{
    std::vector<std::string> config = playthrough::playerConfig();
    config.push_back("n_printMessageNames 1");
    return config;
}

std::vector<std::string> guestConfig()
{
    std::vector<std::string> config = hostConfig();
    config.push_back("PortClient 26603");
    return config;
}

// Both games started, up to their opening menus.
void startBoth(GameDriver& host, GameDriver& guest)
{
    ASSERT_TRUE(host.start()) << host.error();
    ASSERT_TRUE(guest.start()) << guest.error();
    ASSERT_FALSE(host.waitForLog("Done initializing", 180s).empty());
    ASSERT_FALSE(guest.waitForLog("Done initializing", 180s).empty());
    host.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);
    guest.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);
}

// Share of the pixels of a rectangle of the menus' layout that are nearly white (menu text).
double whiteShare(const Picture& picture, int x, int y, int w, int h)
{
    if (picture.width == 0)
        return 0.0;
    const int left = x * picture.width / 640;
    const int top = y * picture.height / 480;
    const int right = std::min(picture.width, (x + w) * picture.width / 640);
    const int bottom = std::min(picture.height, (y + h) * picture.height / 480);
    int white = 0;
    int all = 0;
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
        {
            const uint8_t* p = &picture.rgb[(static_cast<size_t>(row) * picture.width + column) * 3];
            ++all;
            white += p[0] + p[1] + p[2] > 450 ? 1 : 0;
        }
    return all ? static_cast<double>(white) / all : 0.0;
}

// On a loaded machine a click can come before the menus saw the pointer over their widget, and
// be lost (the driver rests the pointer a little first, and a frame may take longer): the steps
// below click once the game drew the pointer resting on the spot, and click again until what the
// click does shows, in the log or in the picture.

// Clicks at a point of the layout until the log shows the line (looked for after the click).
bool clickUntilLogged(GameDriver& game, int x, int y, const std::string& line, std::chrono::seconds wait)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        game.markLog();
        playthrough::clickOncePointed(game, x, y);
        if (!game.waitForLog(line, wait).empty())
            return true;
        game.savePicture("no-" + std::to_string(x) + "-" + std::to_string(y) + "-" + std::to_string(attempt));
    }
    return false;
}

// Presses (a key, or a click) until the picture shows what the press leads to.
bool pressUntilShown(GameDriver& game, const std::function<void()>& press,
                     const std::function<bool(const Picture&)>& shown, const std::string& label)
{
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        press();
        if (shown(game.waitForPicture(shown, 20s)))
        {
            GameDriver::pause(1000);
            return true;
        }
        game.savePicture("no-" + label + "-" + std::to_string(attempt));
    }
    return false;
}

// The multiplayer screen, told by its white title "Multiplayer" at the top (none on the opening
// menu, whose background game may light any other part).
bool multiplayerTitle(const Picture& p)
{
    return whiteShare(p, 270, 38, 100, 18) > 0.1;
}

// From the opening menu to the multiplayer screen (its key M).
void openTheMultiplayerScreen(GameDriver& game)
{
    ASSERT_TRUE(pressUntilShown(game, [&] { game.key("m"); }, multiplayerTitle, "multiplayer"))
        << "no multiplayer screen";
}

// With the captains' list shown: New captain, the name typed over the offered one, the Vanguard
// class, the covenant's name, then Next to the new sector's screen: the front end's shared step,
// each button pressed once the menus light it up.
void newCaptain(GameDriver& game, const std::string& name, const std::string& covenant)
{
    playthrough::newCaptainFromTheList(game, name, covenant);
}

// The chat line's panel over the scene beside its button, in the menus' layout.
bool chatLineChanged(const Picture& from, const Picture& to)
{
    return playthrough::layoutDifference(from, to, 150, 444, 150, 28) > 0.2;
}

// The chat line opened by its button (a click once the button lights up) or by Enter, and seen
// open (the line's panel over the scene beside the button) before a letter is typed: a letter
// typed while it is shut is a key of the ship's.
bool openTheChatLine(GameDriver& game, bool byButton)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const Picture before = game.picture();
        if (byButton)
            playthrough::clickLitButton(game, 40, 458);
        else
            game.key("Return");
        const auto open = [&](const Picture& p) { return chatLineChanged(before, p); };
        if (open(game.waitForPicture(open, 20s)))
        {
            GameDriver::pause(500);
            return true;
        }
        game.savePicture("no-chat-line-" + std::to_string(attempt));
    }
    return false;
}

// Types a line into the open chat line and sends it with Enter; true once the chat line is seen
// shut. A loaded game may draw a frame in a second or two and takes the keys in the frames after
// they were typed: until the line shuts, its last letters and the Enter wait in the game's input,
// and a game asked to end meanwhile ends before it sends the line.
bool sendTheChatLine(GameDriver& game, const std::string& text)
{
    game.type(text);
    // The line as it stands with its letters drawn, to tell its shutting from more letters shown.
    playthrough::waitForTwoFrames(game);
    const Picture open = game.picture();
    game.key("Return");
    const auto shut = [&](const Picture& p) { return chatLineChanged(open, p); };
    if (shut(game.waitForPicture(shut, 30s)))
        return true;
    game.savePicture("chat-line-still-open");
    return false;
}

// The host: Multiplayer, "Host a game", a new captain and the smallest sector, up to its HUD.
void hostAGame(GameDriver& host)
{
    openTheMultiplayerScreen(host);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    host.savePicture("1-multiplayer");
    // Host a game: the captains' list takes the multiplayer screen's place.
    const auto captainsList = [](const Picture& p) { return whiteShare(p, 270, 38, 100, 18) < 0.05; };
    ASSERT_TRUE(pressUntilShown(host, [&] { playthrough::clickOncePointed(host, 320, 84); }, captainsList, "host"))
        << "no captains' list";
    newCaptain(host, "Hostel", "HostReach");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(host.console("setUserVar WorldSize 1"));
    // Its own server starts: the game opens its network.
    ASSERT_TRUE(clickUntilLogged(host, 206, 426, "Initializing networking", 20s)) << "Start never began the game";
    const Picture hostSector = host.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    host.savePicture("3-sector");
    ASSERT_TRUE(playthrough::hudShown(hostSector)) << "the host's HUD never showed";
}

// The guest: Multiplayer, "Search the local network"; the host's game answers the search and its
// line shows in the list, which is opened and its line chosen; "Join the chosen server" joins it
// while the captains' list shows; a new captain, Start, up to the guest's HUD and the host's
// hearing that it plays. The opening screen's own game goes on meanwhile without sending the host
// anything (no "Unacceptable" line, checked by the cases at their end).
void joinFromTheSearch(GameDriver& host, GameDriver& guest)
{
    openTheMultiplayerScreen(guest);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // A machine whose only network is the loopback (a CI container) has no broadcast route: the
    // search is sent to this machine's address instead, as the search variable allows.
    ASSERT_TRUE(guest.console("setUserVar FindServerAddress 127.0.0.1"));
    host.markLog();
    ASSERT_TRUE(clickUntilLogged(guest, 320, 122, "CS - FindServer", 10s)) << "the guest never searched";
    EXPECT_FALSE(host.waitForLog("SS - FindServerResponse", 20s).empty()) << "the host never heard the search";
    EXPECT_FALSE(guest.waitForLog("CR - FindServerResponse", 20s).empty()) << "the answer never reached the guest";
    GameDriver::pause(1000);
    // The white text of the list's first line ("<server name> - 1 / 4 (+0) (open)") is drawn where
    // the list opens below its box, and once chosen in the box itself (the opening menu behind the
    // panel shows through it, dimmed).
    const auto lineShown = [](const Picture& p, int y) { return whiteShare(p, 164, y, 200, 10) > 0.03; };
    const auto listOpen = [&](const Picture& p) { return lineShown(p, 166); };
    const auto lineChosen = [&](const Picture& p) { return lineShown(p, 148) && !lineShown(p, 166); };
    bool chosen = false;
    for (int attempt = 0; attempt < 4 && !chosen; ++attempt)
    {
        if (!listOpen(guest.picture()))
        {
            playthrough::clickOncePointed(guest, 466, 154); // the server list opens (its arrow, clear of New game beneath)
            guest.waitForPicture(listOpen, 10s);
        }
        guest.savePicture("1-servers-" + std::to_string(attempt));
        if (!listOpen(guest.picture()))
            continue;
        playthrough::clickOncePointed(guest, 450, 174); // the host's line (clear of New game beneath)
        chosen = lineChosen(guest.waitForPicture(lineChosen, 10s));
    }
    ASSERT_TRUE(chosen) << "the list shows no server, or its line was never chosen";
    host.markLog();
    // Join the chosen server, clear of the opening menu's Users beneath.
    ASSERT_TRUE(clickUntilLogged(guest, 450, 266, "CS - Join", 20s)) << "the guest never asked to join";
    ASSERT_FALSE(host.waitForLog("SS - JoinResponse", 60s).empty()) << "the host never answered the join";
    GameDriver::pause(2000);
    guest.savePicture("1-joined");
    // "Joined the server." is shut by its OK button's key (O): its button lies over the opening
    // menu's Users, which a click the box does not take would open. The key only while the box
    // shows, since once it is gone the key opens the opening menu's options.
    const auto greeting = [](const Picture& p) { return playthrough::panelShown(p, 145, 170, 350, 140); };
    for (int attempt = 0; attempt < 3 && greeting(guest.waitForPicture(greeting, attempt == 0 ? 20s : 1s)); ++attempt)
    {
        guest.key("o");
        guest.waitForPicture([&](const Picture& p) { return !greeting(p); }, 20s);
    }
    newCaptain(guest, "Guesta", "GuestReach");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // The start joins the server again, now with the captain.
    ASSERT_TRUE(clickUntilLogged(guest, 206, 426, "CS - Join", 20s)) << "Start never joined the game";
    const Picture guestSector = guest.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    guest.savePicture("3-sector");
    ASSERT_TRUE(playthrough::hudShown(guestSector)) << "the guest's HUD never showed";
    ASSERT_FALSE(host.waitForLog("SR - ReadyToPlay", 30s).empty());
    GameDriver::pause(4000);
}

// A second "Joined the server." greets the guest in the sector (the start joins again after
// leaving the opening screen). It is shut by its button's key (O), so that the guest's clicks and
// keys reach its in-game menus and its ship: a click on the button may come before the menus saw
// the pointer there, and go on to pick whatever lies under the box.
void shutTheSecondGreeting(GameDriver& guest)
{
    const Picture greeted = guest.picture();
    guest.savePicture("4-greeted");
    guest.key("o");
    // The box is opaque: while it shows, its panel (the middle, above the OK) stays as it was;
    // once shut, the scene behind it (the home planet, the town's names) takes its place.
    const Picture answered = guest.waitForPicture(
        [&](const Picture& p) { return playthrough::layoutDifference(greeted, p, 200, 200, 240, 40) > 0.2; }, 15s);
    guest.savePicture("4-both");
    EXPECT_GT(playthrough::layoutDifference(greeted, answered, 200, 200, 240, 40), 0.2) << "the box did not shut";
}
}

TEST(TwoPlayersTest, ASecondPlayerFindsTheGameChatsAndLeaves)
{
    testing_support::TempFolder hostHome("host");
    testing_support::TempFolder guestHome("guest");
    GameDriver host("host", hostHome.path(), hostConfig());
    GameDriver guest("guest", guestHome.path(), guestConfig());
    startBoth(host, guest);
    ASSERT_FALSE(HasFatalFailure());
    hostAGame(host);
    ASSERT_FALSE(HasFatalFailure());
    joinFromTheSearch(host, guest);
    ASSERT_FALSE(HasFatalFailure());

    shutTheSecondGreeting(guest);
    host.savePicture("4-both");

    // Chat: the guest opens the chat line with its button, types and sends with Enter; the host
    // opens it with Enter, types and sends with Enter. Each line shows on both screens and goes into
    // both ships' logs (written when each game saves: the guest on leaving, the host on quitting).
    ASSERT_TRUE(openTheChatLine(guest, true)) << "the guest's chat button opened no chat line";
    EXPECT_TRUE(sendTheChatLine(guest, "hello from the guest")) << "the guest's chat line did not shut";
    ASSERT_TRUE(openTheChatLine(host, false)) << "Enter opened no chat line for the host";
    EXPECT_TRUE(sendTheChatLine(host, "hello from the host")) << "the host's chat line did not shut";
    GameDriver::pause(2000);
    host.savePicture("5-chat");
    guest.savePicture("5-chat");

    // The guest leaves: the host's server drops its ship, and the host plays on: it still
    // speaks to the game after the guest left.
    host.markLog();
    ASSERT_TRUE(guest.console("leaveGame"));
    EXPECT_FALSE(host.waitForLog("SR - LeaveGame", 30s).empty()) << "the host never heard the guest leave";
    GameDriver::pause(3000);
    guest.savePicture("6-left");
    EXPECT_TRUE(host.running());
    ASSERT_TRUE(openTheChatLine(host, false)) << "Enter opened no chat line for the host";
    EXPECT_TRUE(sendTheChatLine(host, "still here")) << "the host's chat line did not shut";
    host.savePicture("6-alone");
    EXPECT_TRUE(playthrough::hudShown(host.picture()));

    EXPECT_EQ(guest.stop(), 0);
    EXPECT_EQ(host.stop(), 0);
    const std::string hostShipLog = playthrough::shipLogs(host);
    const std::string guestShipLog = playthrough::shipLogs(guest);
    // The host announced the guest by its captain's name (it joined before it had one).
    EXPECT_NE(hostShipLog.find("Guesta has joined the game."), std::string::npos) << hostShipLog;
    EXPECT_NE(hostShipLog.find("Guesta has left the game."), std::string::npos) << hostShipLog;
    for (const char* line : {"Guesta: hello from the guest", "Hostel: hello from the host"})
    {
        EXPECT_NE(hostShipLog.find(line), std::string::npos) << line << " missing on the host:\n" << hostShipLog;
        EXPECT_NE(guestShipLog.find(line), std::string::npos) << line << " missing on the guest:\n" << guestShipLog;
    }
    EXPECT_NE(hostShipLog.find("Hostel: still here"), std::string::npos) << hostShipLog;
    EXPECT_EQ(playthrough::complaints(host.logText()), std::vector<std::string>());
    EXPECT_EQ(playthrough::complaints(guest.logText()), std::vector<std::string>());
    EXPECT_EQ(host.logText().find("Unacceptable"), std::string::npos) << "the host refused a message of the guest";
}

namespace
{
// A point of the menus' 640 x 480 layout.
struct LayoutPoint
{
    double x = 0.0;
    double y = 0.0;
};

double apart(const LayoutPoint& a, const LayoutPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The marks of players' ships on a minimap, as a player tells them there: a player's ship, its own
// and another's, is marked pure green (the town's people and traders are marked in other colours,
// the captain's own covenant in dark green; a few other things may be green too). The own ship's
// mark sits at the picture's centre, and the map shows a layout pixel a world unit: each other
// green mark is given as where it lies from the own ship, in layout pixels.
constexpr LayoutPoint MiniMapCentre{564.0, 76.0};
constexpr LayoutPoint OwnMark{565.0, 75.0};
constexpr double MiniMapRadius = 62.0;

std::vector<LayoutPoint> greenMarks(const Picture& picture)
{
    std::vector<LayoutPoint> marks;
    if (picture.width == 0)
        return marks;
    const double toLayoutX = 640.0 / picture.width;
    const double toLayoutY = 480.0 / picture.height;
    const auto green = [&](int x, int y) {
        const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
        return p[1] > 150 && p[0] < p[1] / 3 && p[2] < p[1] / 3 &&
               apart({x * toLayoutX, y * toLayoutY}, MiniMapCentre) <= MiniMapRadius;
    };
    const int left = static_cast<int>((MiniMapCentre.x - MiniMapRadius) / toLayoutX);
    const int right = std::min(picture.width, static_cast<int>((MiniMapCentre.x + MiniMapRadius) / toLayoutX) + 1);
    const int top = std::max(0, static_cast<int>((MiniMapCentre.y - MiniMapRadius) / toLayoutY));
    const int bottom = std::min(picture.height, static_cast<int>((MiniMapCentre.y + MiniMapRadius) / toLayoutY) + 1);
    // Touching green pixels make one mark; a stray pixel of a blended edge makes none.
    std::vector<bool> seen(static_cast<size_t>(picture.width) * picture.height, false);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
        {
            if (seen[static_cast<size_t>(y) * picture.width + x] || !green(x, y))
                continue;
            LayoutPoint sum;
            int size = 0;
            std::vector<std::pair<int, int>> open{{x, y}};
            seen[static_cast<size_t>(y) * picture.width + x] = true;
            while (!open.empty())
            {
                const auto [cx, cy] = open.back();
                open.pop_back();
                sum.x += cx * toLayoutX;
                sum.y += cy * toLayoutY;
                ++size;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                {
                    const int nx = cx + dx;
                    const int ny = cy + dy;
                    if (nx < left || nx >= right || ny < top || ny >= bottom ||
                        seen[static_cast<size_t>(ny) * picture.width + nx] || !green(nx, ny))
                        continue;
                    seen[static_cast<size_t>(ny) * picture.width + nx] = true;
                    open.emplace_back(nx, ny);
                }
            }
            const LayoutPoint at{sum.x / size - OwnMark.x, sum.y / size - OwnMark.y};
            // The own ship's mark (in pieces where other marks lie over it) is left out.
            if (size >= 4 && std::hypot(at.x, at.y) > 3.5)
                marks.push_back(at);
        }
    return marks;
}

std::string describe(const std::vector<LayoutPoint>& marks)
{
    std::ostringstream text;
    text << marks.size() << " green marks off the centre:";
    for (const LayoutPoint& mark : marks)
        text << " (" << mark.x << ", " << mark.y << ")";
    return text.str();
}

// The other ship on each minimap, told from the other green marks the way two players comparing
// their maps would: the mark on the host's map and the one on the guest's that lie as the two
// ships do, the guest's ship from the host's as the host's from the guest's, turned about.
struct TwoPlayersSighting
{
    bool found = false;
    LayoutPoint hostSeesGuest;
    LayoutPoint guestSeesHost;
    // The green marks of both maps, for a failure's message.
    std::string marks;
};

// The green marks of a minimap once they hold still: a ship coasts a while after its keys, and
// a busy game hears of the other's ship a frame or more late, so two maps read while either moved
// do not mirror each other. Read until two readings a second apart agree, ten seconds at most.
std::vector<LayoutPoint> steadyMarks(GameDriver& game)
{
    std::vector<LayoutPoint> last = greenMarks(game.picture());
    for (int look = 0; look < 10; ++look)
    {
        GameDriver::pause(1000);
        const std::vector<LayoutPoint> now = greenMarks(game.picture());
        bool same = now.size() == last.size();
        for (size_t i = 0; same && i < now.size(); ++i)
            same = apart(now[i], last[i]) < 1.0;
        if (same)
            return now;
        last = now;
    }
    return last;
}

TwoPlayersSighting sighting(GameDriver& host, GameDriver& guest, const std::string& label)
{
    const std::vector<LayoutPoint> onHost = steadyMarks(host);
    const std::vector<LayoutPoint> onGuest = steadyMarks(guest);
    host.savePicture(label);
    guest.savePicture(label);
    TwoPlayersSighting seen;
    double best = 6.0;
    for (const LayoutPoint& h : onHost)
        for (const LayoutPoint& g : onGuest)
            if (std::hypot(h.x + g.x, h.y + g.y) < best)
            {
                best = std::hypot(h.x + g.x, h.y + g.y);
                seen.found = true;
                seen.hostSeesGuest = h;
                seen.guestSeesHost = g;
            }
    seen.marks = label + ": the host's minimap has " + describe(onHost) + "; the guest's has " + describe(onGuest);
    std::printf("%s\n", seen.marks.c_str());
    return seen;
}

// A ship flown by its keys, as a player flies it: turned by A, then thrust by W, and left to
// coast to a stop.
void flyByKeys(GameDriver& game, int turnMs, int thrustMs)
{
    if (turnMs > 0)
        game.key("a", turnMs);
    game.key("w", thrustMs);
    GameDriver::pause(3500);
}

// One ship flies while the other holds still: turned by A, then thrust by W in bursts, as a
// player flies on until the other says it saw the ship move. How far a burst carries the ship
// follows the game's frame rate on a loaded machine; the bursts end once the other's minimap
// shows the ship's mark more than 8 layout pixels (world units) from where it was, or after four.
// The last sighting, and how far the mark moved on the other's map.
TwoPlayersSighting flyUntilSeen(GameDriver& host, GameDriver& guest, bool hostFlies, const TwoPlayersSighting& before,
                      const std::string& label, double& moved)
{
    GameDriver& flier = hostFlies ? host : guest;
    TwoPlayersSighting seen;
    moved = 0.0;
    for (int burst = 0; burst < 4 && moved <= 8.0; ++burst)
    {
        flyByKeys(flier, burst == 0 ? 900 : 0, 1000);
        seen = sighting(host, guest, label + "-" + std::to_string(burst));
        if (seen.found && before.found)
            moved = hostFlies ? apart(before.guestSeesHost, seen.guestSeesHost)
                              : apart(before.hostSeesGuest, seen.hostSeesGuest);
    }
    return seen;
}
}

// Both players see each other move, on the minimap where a player sees every ship: the host
// flies off the start (both captains start at the same place), the guest joins and flies off it
// too, and each minimap shows the other's ship where it lies. The guest flies again while the
// host holds still, and the guest's mark moves on the host's minimap; then the host flies and its
// mark moves on the guest's. The ships fly by their keys: a click in the scene would pick whatever
// lies under it, and at the view's scale much lies near the town.
TEST(TwoPlayersTest, BothPlayersSeeEachOtherMove)
{
    testing_support::TempFolder hostHome("host");
    testing_support::TempFolder guestHome("guest");
    GameDriver host("host", hostHome.path(), hostConfig());
    GameDriver guest("guest", guestHome.path(), guestConfig());
    startBoth(host, guest);
    ASSERT_FALSE(HasFatalFailure());
    hostAGame(host);
    ASSERT_FALSE(HasFatalFailure());
    playthrough::letTheSectorSettle(host);
    flyByKeys(host, 0, 1500);
    host.savePicture("7-host-off-the-start");

    joinFromTheSearch(host, guest);
    ASSERT_FALSE(HasFatalFailure());
    shutTheSecondGreeting(guest);

    // The guest flies off the start, where the two ships' marks lie apart on both maps.
    TwoPlayersSighting offTheStart;
    for (int burst = 0; burst < 3 && !offTheStart.found; ++burst)
    {
        flyByKeys(guest, burst == 0 ? 900 : 0, 1500);
        offTheStart = sighting(host, guest, "8-guest-off-the-start-" + std::to_string(burst));
    }
    ASSERT_TRUE(offTheStart.found) << "no green mark on the host's minimap and on the guest's lies as the ships do\n"
                                   << offTheStart.marks;

    // The guest flies; the host holds still.
    double moved = 0.0;
    const TwoPlayersSighting guestFlown = flyUntilSeen(host, guest, false, offTheStart, "8-guest-flown", moved);
    EXPECT_TRUE(guestFlown.found) << "the ships' marks no longer agree\n" << guestFlown.marks;
    EXPECT_GT(moved, 8.0) << "the host's minimap did not show the guest flying\n" << guestFlown.marks;

    // The host flies; the guest holds still.
    const TwoPlayersSighting hostFlown = flyUntilSeen(host, guest, true, guestFlown, "8-host-flown", moved);
    EXPECT_TRUE(hostFlown.found) << "the ships' marks no longer agree\n" << hostFlown.marks;
    EXPECT_GT(moved, 8.0) << "the guest's minimap did not show the host flying\n" << hostFlown.marks;

    ASSERT_TRUE(guest.console("leaveGame"));
    GameDriver::pause(3000);
    EXPECT_EQ(guest.stop(), 0);
    EXPECT_EQ(host.stop(), 0);
    EXPECT_EQ(playthrough::complaints(host.logText()), std::vector<std::string>());
    EXPECT_EQ(playthrough::complaints(guest.logText()), std::vector<std::string>());
    EXPECT_EQ(host.logText().find("Unacceptable"), std::string::npos) << "the host refused a message of the guest";
}
