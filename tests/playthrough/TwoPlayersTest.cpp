// Two players in one sector: one game hosts a multiplayer game, a second game on the same machine
// (its own user folder, display and client port) joins it by address over UDP on loopback, both
// see the sector, a chat line goes across, and the second leaves while the first plays on.
#include "tests/playthrough/GameDriver.h"
#include "tests/playthrough/PlayThroughSteps.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

using playthrough::GameDriver;
using playthrough::Picture;
using namespace std::chrono_literals;

TEST(TwoPlayersTest, ASecondPlayerJoinsChatsAndLeaves)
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

    // The host starts a multiplayer world.
    playthrough::createCaptain(host, "Hostel", "HostReach");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(host.console("start both 0 1"));
    const Picture hostSector = host.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    host.savePicture("sector");
    ASSERT_TRUE(playthrough::hudShown(hostSector)) << "the host's HUD never showed";

    // The guest joins by address (Multiplayer, "Join by address"), then makes a captain and
    // starts, which takes the captain into the host's sector.
    ASSERT_TRUE(guest.console("setUserVar ServerIPAddress 127.0.0.1"));
    ASSERT_TRUE(guest.console("joinServerByIP"));
    ASSERT_FALSE(host.waitForLog("SS - JoinResponse", 60s).empty()) << "the host never answered the join";
    GameDriver::pause(2000);
    playthrough::createCaptain(guest, "Guesta", "GuestReach");
    ASSERT_FALSE(HasFatalFailure());
    guest.clickMenu(206, 426); // Start
    const Picture guestSector = guest.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    guest.savePicture("sector");
    ASSERT_TRUE(playthrough::hudShown(guestSector)) << "the guest's HUD never showed";
    host.savePicture("joined");

    // A chat line from the guest.
    ASSERT_TRUE(guest.console("chatClient HelloFromGuesta"));
    GameDriver::pause(3000);
    host.savePicture("chat");
    guest.savePicture("chat");

    // The guest leaves; the host plays on.
    ASSERT_TRUE(guest.console("leaveGame"));
    GameDriver::pause(5000);
    guest.savePicture("left");
    host.savePicture("alone");
    EXPECT_TRUE(host.running());
    EXPECT_TRUE(playthrough::hudShown(host.picture()));

    EXPECT_EQ(guest.stop(), 0);
    EXPECT_EQ(host.stop(), 0);
    EXPECT_EQ(playthrough::complaints(host.logText()), std::vector<std::string>());
    EXPECT_EQ(playthrough::complaints(guest.logText()), std::vector<std::string>());
}
