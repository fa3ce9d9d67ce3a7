// Resuming a captain, played on the built game from outside: a new captain in a sector of random
// seeds (the common case; the other play-throughs fly the charted sector), saved and
// left through the ship's menu, the program started again in the same user folder and Continue
// pressed; then saved, left and continued once more in the same program. Each time the ship must
// stand where it stood: the scene around it and the minimap show the same place.
// Beside it, the rival covenants at work in the first minutes, read where a player reads them: the
// ship's log names what a computer covenant did.
#include "tests/playthrough/GameDriver.h"
#include "tests/playthrough/PlayThroughSteps.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using playthrough::GameDriver;
using playthrough::Picture;
using namespace std::chrono_literals;

namespace
{
struct Area
{
    int x, y, w, h;
};

// Regions of the menus' 640 x 480 layout.
// The minimap below the target panel (the entity under the pointer shows there).
constexpr Area MiniMap{492, 52, 144, 96};
// The scene below the names of the town's people and above the help box, right of the message
// lines: the view follows the ship, so the stars and planets there stand where they stood only for
// a ship in the same place.
constexpr Area SceneBand{300, 255, 340, 90};
constexpr Area ShipsMenuPanel{200, 140, 240, 196};

double difference(const Picture& before, const Picture& after, Area area)
{
    if (before.width != after.width || before.height != after.height || before.width == 0)
        return 1.0;
    return playthrough::layoutDifference(before, after, area.x, area.y, area.w, area.h);
}

void keepCharacters(GameDriver& game, const std::string& label)
{
    std::error_code ignored;
    using std::filesystem::copy_options;
    std::filesystem::copy(game.userFolder() + "/chars", playthrough::artefactFolder() + "/resume-chars-" + label,
                          copy_options::recursive | copy_options::overwrite_existing, ignored);
}

// The lines of the ship's log that tell what a computer covenant did: settled a planet, made a
// treaty, a trade route, war or peace, raided, took on a recruit, rose a level, destroyed
// something or found a rare item.
std::vector<std::string> covenantActs(const std::string& log)
{
    static const char* const acts[] = {" colonizes ", " have signed a ", " trade route", " declares ", " is raiding ",
                                       " took on ", " has signed on with ", " has reached level ", " declare peace",
                                       " destroys ", " found ", " have forged an alliance"};
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        for (const char* act : acts)
            if (line.find(act) != std::string::npos)
            {
                lines.push_back(line);
                break;
            }
    return lines;
}

// Escape opens the ship's menu; "Save and leave" saves and shows the opening menu.
void saveAndLeave(GameDriver& game, const std::string& label)
{
    const Picture before = game.picture();
    game.key("Escape");
    const Picture menu =
        game.waitForPicture([&](const Picture& p) { return difference(before, p, ShipsMenuPanel) > 0.3; }, 20s);
    ASSERT_GT(difference(before, menu, ShipsMenuPanel), 0.3) << "Escape opened no menu";
    GameDriver::pause(1000);
    game.clickMenu(320, 248);
    const Picture left = game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 60s);
    game.savePicture("leave-" + label);
    ASSERT_TRUE(playthrough::titleShown(left)) << "saving and leaving did not lead to the opening menu";
    keepCharacters(game, label);
}

// Continue on the opening menu; the ship's place a few seconds after the HUD shows.
Picture continueCaptain(GameDriver& game, const std::string& label)
{
    game.key("c");
    const Picture resumed = game.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    EXPECT_TRUE(playthrough::hudShown(resumed)) << "Continue did not take up the captain (" << label << ")";
    GameDriver::pause(3000);
    game.savePicture("resumed-" + label);
    return game.picture();
}
}

TEST(PlayThroughResumeTest, ContinueTakesTheCaptainBackToItsPlaceAfterARestartAndAgain)
{
    testing_support::TempFolder home("playthrough-resume");
    GameDriver game("resume", home.path(), playthrough::playerConfig());

    ASSERT_TRUE(game.start()) << game.error();
    ASSERT_FALSE(game.waitForLog("Done initializing", 180s).empty()) << game.logText();
    game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);
    playthrough::createCaptainAndWorld(game, "Orla Quen", "FreeReach");
    ASSERT_FALSE(HasFatalFailure());
    const Picture sector = game.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    ASSERT_TRUE(playthrough::hudShown(sector)) << "the HUD never showed";
    playthrough::letTheSectorSettle(game);
    game.key("s");
    // The opening lines of the sector (the widest of the message lines) fade after 30 seconds.
    GameDriver::pause(32000);
    const Picture place = game.picture();
    game.savePicture("place");

    saveAndLeave(game, "first");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(game.stop(), 0);

    // The program again, in the same user folder.
    ASSERT_TRUE(game.start()) << game.error();
    ASSERT_FALSE(game.waitForLog("Done initializing", 180s).empty()) << game.logText();
    game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);
    const Picture again = continueCaptain(game, "after-restart");
    EXPECT_LT(difference(place, again, SceneBand), 0.05) << "after the restart the ship is not where it was saved";
    EXPECT_LT(difference(place, again, MiniMap), 0.1) << "after the restart the minimap shows another sector";

    // Saved and continued once more without a restart: the opening screen's game ran between.
    saveAndLeave(game, "second");
    ASSERT_FALSE(HasFatalFailure());
    GameDriver::pause(4000);
    const Picture thirdTime = continueCaptain(game, "in-the-same-program");
    EXPECT_LT(difference(place, thirdTime, SceneBand), 0.05) << "the second resume put the ship elsewhere";
    EXPECT_LT(difference(place, thirdTime, MiniMap), 0.1) << "the second resume shows another sector";

    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
}

// Not yet passing: in four minutes of the charted sector with the ship holding still, the ship's
// log holds only the opening lines. The news of a computer covenant reaches a player only for a
// covenant the player's covenant has met, and nothing brings that first contact while the ship
// holds still; the case waits for a way to meet a covenant that the play-through can drive.
TEST(PlayThroughResumeTest, DISABLED_AComputerCovenantsActIsWrittenInTheShipsLogWithinMinutes)
{
    testing_support::TempFolder home("playthrough-covenants");
    GameDriver game("covenants", home.path(), playthrough::playerConfig());

    ASSERT_TRUE(game.start()) << game.error();
    ASSERT_FALSE(game.waitForLog("Done initializing", 180s).empty()) << game.logText();
    game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);
    playthrough::startChartedSector(game, "Tamsin Roe", "FreeReach");
    ASSERT_FALSE(HasFatalFailure());
    const Picture sector = game.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    ASSERT_TRUE(playthrough::hudShown(sector)) << "the HUD never showed";
    playthrough::letTheSectorSettle(game);
    game.key("s");
    // The rivals play on while the ship holds still; the log is written when the game is saved.
    GameDriver::pause(240000);
    game.savePicture("covenants-later");
    saveAndLeave(game, "covenants");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(game.stop(), 0);
    const std::string log = playthrough::shipLogs(game);
    const std::vector<std::string> acts = covenantActs(log);
    EXPECT_FALSE(acts.empty()) << "no computer covenant's act in the ship's log:\n" << log;
    for (const std::string& line : acts)
        std::printf("covenant act: %s\n", line.c_str());
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
}
