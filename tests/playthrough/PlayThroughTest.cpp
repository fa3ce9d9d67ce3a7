// A new player's first minutes, played on the built game from outside: the opening menus, a new
// captain and the smallest world, the ship in its sector with the HUD, flying by mouse and keys,
// the sector map, the game's own screenshot key, and saving and leaving to the opening menu.
// Everything goes through the keys, clicks and console lines a person uses; the state comes back
// from the log and from pictures of the window, compared by regions. Pictures and the log of each
// game are kept under the artefact folder (TE_PLAYTHROUGH_ARTEFACTS), for a failed step.
#include "tests/playthrough/GameDriver.h"
#include "tests/playthrough/PlayThroughSteps.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

using playthrough::GameDriver;
using playthrough::Picture;
using namespace std::chrono_literals;

TEST(PlayThroughTest, ANewPlayersFirstMinutes)
{
    testing_support::TempFolder home("playthrough");
    GameDriver game("player", home.path(), playthrough::playerConfig());

    // 1. The opening menus, and no warning or error on the way.
    ASSERT_TRUE(game.start()) << game.error();
    ASSERT_FALSE(game.waitForLog("Done initializing", 180s).empty()) << game.logText();
    const Picture menu = game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);
    game.savePicture("1-menu");
    EXPECT_TRUE(playthrough::titleShown(menu)) << "the opening menu's title never showed";
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());

    // 2. A new captain through the front end, then the smallest world.
    playthrough::createCaptainAndWorld(game, "Ansa Vey", "FreeReach");
    ASSERT_FALSE(HasFatalFailure());

    // 3. The sector: the HUD, the ship at the centre.
    Picture sector;
    playthrough::enterTheSector(game, "3-sector", sector);
    ASSERT_FALSE(HasFatalFailure());
    const Picture settled = game.picture();
    game.savePicture("3-sector-settled");
    EXPECT_TRUE(playthrough::shipNearCentre(settled)) << "no ship drawn at the centre";

    // Flying: a click beside the ship, then the thrust key held; the view follows the ship, so
    // the picture away from the HUD changes.
    game.click(game.windowWidth() * 3 / 4, game.windowHeight() / 2);
    GameDriver::pause(3000);
    game.keyDown("w");
    GameDriver::pause(2500);
    game.keyUp("w");
    GameDriver::pause(1000);
    const Picture moved = game.picture();
    game.savePicture("3-flown");
    EXPECT_GT(playthrough::sceneDifference(settled, moved), 0.02) << "the view did not move";

    // The sector map opens on its key and shuts on the same key.
    game.key("m");
    const Picture map = game.waitForPicture([&](const Picture& p) { return playthrough::sceneDifference(moved, p) > 0.1; }, 20s);
    game.savePicture("3-map");
    EXPECT_GT(playthrough::sceneDifference(moved, map), 0.1) << "the sector map did not open";
    game.key("m");
    GameDriver::pause(1500);

    // The game's own screenshot key writes a picture into the user folder.
    game.key("F12", 200);
    EXPECT_TRUE(game.waitForFile("Screenshots", 20s)) << "F12 saved no screenshot";

    // 7 (part). Saved and left (no menu of the sector offers it: the console's saveAndExit), the
    // game is back at the opening menu.
    ASSERT_TRUE(game.console("saveAndExit"));
    const Picture left = game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 60s);
    game.savePicture("7-saved");
    EXPECT_TRUE(playthrough::titleShown(left)) << "saveAndExit did not lead back to the opening menu";
    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
}
