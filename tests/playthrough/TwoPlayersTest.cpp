// Two players in one sector: one game hosts from the multiplayer screen, a second game on the same
// machine (its own user folder, display and client port) joins it by the typed address over UDP on
// loopback, enters the host's sector with a new captain (the host's game announces it), and leaves
// while the first plays on; the host refuses none of the guest's messages on the way.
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
// The ship's log files a game wrote into its user folder, as one text.
std::string shipLogs(const GameDriver& game)
{
    std::string text;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(game.userFolder() + "/chars/Logs", error))
    {
        std::ifstream in(entry.path());
        std::ostringstream whole;
        whole << in.rdbuf();
        text += whole.str();
    }
    return text;
}

}

TEST(TwoPlayersTest, ASecondPlayerJoinsFromTheMultiplayerScreenAndLeaves)
{
    testing_support::TempFolder hostHome("host");
    testing_support::TempFolder guestHome("guest");
    std::vector<std::string> guestConfig = playthrough::playerConfig();
    guestConfig.push_back("PortClient 26603");
    std::vector<std::string> hostConfig = playthrough::playerConfig();
    hostConfig.push_back("n_printMessageNames 1");
    GameDriver host("host", hostHome.path(), hostConfig);
    GameDriver guest("guest", guestHome.path(), guestConfig);

    ASSERT_TRUE(host.start()) << host.error();
    ASSERT_TRUE(guest.start()) << guest.error();
    ASSERT_FALSE(host.waitForLog("Done initializing", 180s).empty());
    ASSERT_FALSE(guest.waitForLog("Done initializing", 180s).empty());
    host.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);
    guest.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);

    // The host: Multiplayer, "Host a game", a new captain and the smallest sector.
    playthrough::openMultiplayer(host);
    ASSERT_FALSE(HasFatalFailure());
    host.savePicture("1-multiplayer");
    host.clickMenu(320, 84); // Host a game
    playthrough::newCaptainFromTheList(host, "Hostel", "HostReach");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(host.console("setUserVar WorldSize 1"));
    host.clickMenu(206, 426); // Start
    const Picture hostSector = host.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    host.savePicture("3-sector");
    ASSERT_TRUE(playthrough::hudShown(hostSector)) << "the host's HUD never showed";

    // The guest: Multiplayer, the host's address typed, "Join the typed address"; the server
    // answers while the captains' list shows; a new captain, and Start takes it into the sector.
    playthrough::openMultiplayer(guest);
    ASSERT_FALSE(HasFatalFailure());
    guest.clickMenu(375, 302); // the address field
    guest.type("127.0.0.1");
    guest.savePicture("1-address");
    host.markLog();
    guest.clickMenu(320, 338); // Join the typed address
    ASSERT_FALSE(host.waitForLog("SS - JoinResponse", 60s).empty()) << "the host never answered the join";
    GameDriver::pause(2000);
    guest.savePicture("1-joined");
    guest.clickMenu(320, 280); // OK under "Joined the server."
    playthrough::newCaptainFromTheList(guest, "Guesta", "GuestReach");
    ASSERT_FALSE(HasFatalFailure());
    guest.clickMenu(206, 426); // Start
    const Picture guestSector = guest.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    guest.savePicture("3-sector");
    ASSERT_TRUE(playthrough::hudShown(guestSector)) << "the guest's HUD never showed";
    ASSERT_FALSE(host.waitForLog("SR - ReadyToPlay", 30s).empty());
    GameDriver::pause(4000);

    // A second "Joined the server." greets the guest in the sector (the start joins again after
    // leaving the opening screen); its OK key lets the guest play.
    for (int press = 0; press < 2; ++press)
    {
        GameDriver::pause(1500);
        guest.key("o");
    }
    GameDriver::pause(1500);
    host.savePicture("4-both");
    guest.savePicture("4-both");

    // The guest leaves: the host's server drops its ship, and the host plays on.
    host.markLog();
    ASSERT_TRUE(guest.console("leaveGame"));
    EXPECT_FALSE(host.waitForLog("SR - LeaveGame", 30s).empty()) << "the host never heard the guest leave";
    GameDriver::pause(3000);
    guest.savePicture("6-left");
    host.savePicture("6-alone");
    EXPECT_TRUE(host.running());
    EXPECT_TRUE(playthrough::hudShown(host.picture()));

    EXPECT_EQ(guest.stop(), 0);
    EXPECT_EQ(host.stop(), 0);
    // The server's messages reach the players' screens and ships' logs (written as each game
    // saved: the guest on leaving, the host on quitting): the host's log has both arrivals.
    const std::string hostShipLog = shipLogs(host);
    size_t arrivals = 0;
    for (size_t at = hostShipLog.find("has joined the game."); at != std::string::npos;
         at = hostShipLog.find("has joined the game.", at + 1))
        ++arrivals;
    EXPECT_EQ(arrivals, 2u) << hostShipLog;
    EXPECT_NE(hostShipLog.find("has left the game."), std::string::npos) << hostShipLog;
    EXPECT_EQ(playthrough::complaints(host.logText()), std::vector<std::string>());
    EXPECT_EQ(playthrough::complaints(guest.logText()), std::vector<std::string>());
    EXPECT_EQ(host.logText().find("Unacceptable"), std::string::npos) << "the host refused a message of the guest";
}
