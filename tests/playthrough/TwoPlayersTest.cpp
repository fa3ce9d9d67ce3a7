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

#include <filesystem>
#include <fstream>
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

// The host: Multiplayer, "Host a game", a new captain and the smallest sector, up to its HUD.
void hostAGame(GameDriver& host)
{
    playthrough::openMultiplayer(host);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    host.savePicture("1-multiplayer");
    host.clickMenu(320, 84); // Host a game
    playthrough::newCaptainFromTheList(host, "Hostel", "HostReach");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(host.console("setUserVar WorldSize 1"));
    host.clickMenu(206, 426); // Start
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
    playthrough::openMultiplayer(guest);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // A machine whose only network is the loopback (a CI container) has no broadcast route: the
    // search is sent to this machine's address instead, as the search variable allows.
    ASSERT_TRUE(guest.console("setUserVar FindServerAddress 127.0.0.1"));
    host.markLog();
    guest.markLog();
    guest.clickMenu(320, 122); // Search the local network
    EXPECT_FALSE(host.waitForLog("SS - FindServerResponse", 20s).empty()) << "the host never heard the search";
    EXPECT_FALSE(guest.waitForLog("CR - FindServerResponse", 20s).empty()) << "the answer never reached the guest";
    GameDriver::pause(1000);
    guest.clickMenu(320, 154); // the server list opens
    GameDriver::pause(1000);
    const Picture list = guest.picture();
    guest.savePicture("1-servers");
    // The first line of the opened list ("<server name> - 1 / 4 (+0) (open)") is drawn.
    EXPECT_GT(list.litShare(164 * list.width / 640, 166 * list.height / 480, 200 * list.width / 640,
                            10 * list.height / 480),
              0.03)
        << "the list shows no server";
    guest.clickMenu(320, 174); // the host's line
    GameDriver::pause(800);
    host.markLog();
    guest.clickMenu(320, 266); // Join the chosen server
    ASSERT_FALSE(host.waitForLog("SS - JoinResponse", 60s).empty()) << "the host never answered the join";
    GameDriver::pause(2000);
    guest.savePicture("1-joined");
    guest.clickMenu(320, 280); // OK under "Joined the server."
    playthrough::newCaptainFromTheList(guest, "Guesta", "GuestReach");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    guest.clickMenu(206, 426); // Start
    const Picture guestSector = guest.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    guest.savePicture("3-sector");
    ASSERT_TRUE(playthrough::hudShown(guestSector)) << "the guest's HUD never showed";
    ASSERT_FALSE(host.waitForLog("SR - ReadyToPlay", 30s).empty());
    GameDriver::pause(4000);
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

    // A second "Joined the server." greets the guest in the sector (the start joins again after
    // leaving the opening screen); a click on its OK shuts it, so the guest's clicks reach its
    // in-game menus.
    const Picture greeted = guest.picture();
    guest.savePicture("4-greeted");
    guest.clickMenu(320, 280); // OK
    GameDriver::pause(1500);
    const Picture answered = guest.picture();
    guest.savePicture("4-both");
    host.savePicture("4-both");
    // The box is opaque: while it shows, its panel (the middle, above the OK) stays as it was;
    // once shut, the scene behind it (the home planet, the town's names) takes its place.
    const bool shut = playthrough::layoutDifference(greeted, answered, 200, 200, 240, 40) > 0.2;
    EXPECT_TRUE(shut) << "the click on OK did not shut the box";
    if (!shut)
        guest.key("o");

    // Chat: the guest opens the chat line with its button, types and sends with Enter; the host
    // opens it with Enter, types and sends with Enter. Each line shows on both screens and goes into
    // both ships' logs (written when each game saves: the guest on leaving, the host on quitting).
    guest.clickMenu(40, 458); // Chat
    GameDriver::pause(700);
    guest.type("hello from the guest");
    guest.savePicture("5-guest-typing");
    guest.key("Return");
    GameDriver::pause(1500);
    host.key("Return");
    GameDriver::pause(700);
    host.type("hello from the host");
    host.key("Return");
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
    host.key("Return");
    GameDriver::pause(700);
    host.type("still here");
    host.key("Return");
    GameDriver::pause(1500);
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
// The minimap's region of the menus' layout (its blips).
double minimapDifference(const Picture& before, const Picture& after)
{
    return playthrough::layoutDifference(before, after, 496, 6, 130, 130);
}

// The scene above the ship's message lines (a line that comes in, such as a player joining,
// changes nothing here): the planet, the town's names, the space around the ship.
double viewDifference(const Picture& before, const Picture& after)
{
    return playthrough::layoutDifference(before, after, 0, 60, 480, 170);
}

// Shares of the scene and of the minimap that change in a few seconds while the game is left
// alone (the town's ships, the monsters, the planet's turn): what a change a ship causes must
// stand out from; and the last picture taken.
struct QuietChange
{
    double scene = 0.0;
    double minimap = 0.0;
    Picture last;
};

QuietChange changeWhileAlone(GameDriver& game)
{
    QuietChange change;
    const Picture first = game.picture();
    GameDriver::pause(3000);
    change.last = game.picture();
    change.scene = viewDifference(first, change.last);
    change.minimap = minimapDifference(first, change.last);
    return change;
}
}

// Both players see each other move: the host flies off the start first (both captains start at
// the same place, where each ship stands in the other's way), the guest joins and flies while the
// host holds still, and the host's scene and minimap change by more than they do while nothing
// flies; then the host flies and the guest, holding still, sees it the same way.
//
// Not run yet: the ships fly now, and every check but one held in a run (the host's minimap did
// not change while the guest flew: the host's first click, some 190 units off, had carried it out
// of the home system, beyond the minimap's reach of the guest). With clicks near the centre (a
// layout pixel is a world unit at the usual zoom) the host's click picked a town trader instead,
// and the town's traders, flying freely, changed the scene by 0.20 and the minimap by 0.05 to
// 0.08 in three quiet seconds, more than the other ship's flight did; the check needs a measure
// of the other ship itself, not of the whole scene.
TEST(TwoPlayersTest, DISABLED_BothPlayersSeeEachOtherMove)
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

    const QuietChange hostAtStart = changeWhileAlone(host);
    host.clickMenu(470, 360); // down and to the right of the ship, clear of the HUD
    GameDriver::pause(5000);
    host.savePicture("7-host-off-the-start");
    ASSERT_GT(viewDifference(hostAtStart.last, host.picture()), hostAtStart.scene + 0.02)
        << "the host's ship never left its start";

    joinFromTheSearch(host, guest);
    ASSERT_FALSE(HasFatalFailure());
    guest.clickMenu(320, 280); // OK of the second "Joined the server."
    GameDriver::pause(1500);

    // The guest flies; the host holds still.
    const QuietChange hostQuiet = changeWhileAlone(host);
    const Picture guestBefore = guest.picture();
    guest.clickMenu(170, 360); // down and to the left of the guest's ship
    GameDriver::pause(5000);
    const Picture hostAfter = host.picture();
    host.savePicture("8-guest-flown");
    guest.savePicture("8-guest-flown");
    EXPECT_GT(viewDifference(guestBefore, guest.picture()), 0.02) << "the guest's ship did not fly";
    // Its own view follows the ship: the guest's and the host's views are no longer the same.
    EXPECT_GT(viewDifference(guest.picture(), hostAfter), 0.02) << "the two ships are still in one place";
    EXPECT_GT(viewDifference(hostQuiet.last, hostAfter), hostQuiet.scene + 0.01)
        << "the host's scene did not show the guest flying";
    EXPECT_GT(minimapDifference(hostQuiet.last, hostAfter), hostQuiet.minimap + 0.005)
        << "the host's minimap did not show the guest flying";

    // The host flies; the guest holds still.
    const QuietChange guestQuiet = changeWhileAlone(guest);
    host.clickMenu(170, 120); // up and to the left, back toward the start
    GameDriver::pause(5000);
    const Picture guestAfter = guest.picture();
    host.savePicture("8-host-flown");
    guest.savePicture("8-host-flown");
    EXPECT_GT(viewDifference(guestQuiet.last, guestAfter), guestQuiet.scene + 0.01)
        << "the guest's scene did not show the host flying";
    EXPECT_GT(minimapDifference(guestQuiet.last, guestAfter), guestQuiet.minimap + 0.005)
        << "the guest's minimap did not show the host flying";

    ASSERT_TRUE(guest.console("leaveGame"));
    GameDriver::pause(3000);
    EXPECT_EQ(guest.stop(), 0);
    EXPECT_EQ(host.stop(), 0);
    EXPECT_EQ(playthrough::complaints(host.logText()), std::vector<std::string>());
    EXPECT_EQ(playthrough::complaints(guest.logText()), std::vector<std::string>());
    EXPECT_EQ(host.logText().find("Unacceptable"), std::string::npos) << "the host refused a message of the guest";
}
