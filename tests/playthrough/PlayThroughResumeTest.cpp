// Resuming a captain, played on the built game from outside: a new captain in a sector of random
// seeds (the common case; the other play-throughs fly the charted sector), saved and
// left through the ship's menu, the program started again in the same user folder and Continue
// pressed; then saved, left and continued once more in the same program. Each time the ship must
// stand where it stood: the scene around it and the minimap show the same place.
// Beside it, the rival covenants at work in the first minutes: the host's console lists the ships
// their planets launch flying their missions; and (not yet passing) the ship's log naming what a
// computer covenant did.
#include "tests/playthrough/GameDriver.h"
#include "tests/playthrough/PlayThroughSteps.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <cmath>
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

    playthrough::startToTheOpeningMenu(game);
    ASSERT_FALSE(HasFatalFailure());
    playthrough::createCaptainAndWorld(game, "Orla Quen", "FreeReach");
    ASSERT_FALSE(HasFatalFailure());
    Picture sector;
    playthrough::enterTheSector(game, "", sector);
    ASSERT_FALSE(HasFatalFailure());
    game.key("s");
    // The opening lines of the sector (the widest of the message lines) fade after 30 seconds.
    GameDriver::pause(32000);
    const Picture place = game.picture();
    game.savePicture("place");

    saveAndLeave(game, "first");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(game.stop(), 0);

    // The program again, in the same user folder.
    playthrough::startToTheOpeningMenu(game);
    ASSERT_FALSE(HasFatalFailure());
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

    playthrough::startToTheOpeningMenu(game);
    ASSERT_FALSE(HasFatalFailure());
    playthrough::startChartedSector(game, "Tamsin Roe", "FreeReach");
    ASSERT_FALSE(HasFatalFailure());
    Picture sector;
    playthrough::enterTheSector(game, "", sector);
    ASSERT_FALSE(HasFatalFailure());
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

namespace
{
// An entity of the sector as the host's "entityInfo" lists it: its place and, for a creature of
// the computer's, what it does now.
struct Listed
{
    int number = -1;
    int zone = -1;
    float x = 0.0f;
    float y = 0.0f;
    std::string behaviour;
};

// Lists the entities of a run of numbers in one opening of the console; those that exist.
std::vector<Listed> listEntities(GameDriver& game, int first, int count)
{
    const size_t from = game.logText().size();
    std::vector<std::string> lines;
    for (int number = first; number < first + count; ++number)
        lines.push_back("entityInfo " + std::to_string(number));
    playthrough::consoleLines(game, lines);
    GameDriver::pause(300);
    const std::string log = game.logText();
    std::vector<Listed> listed;
    for (int number = first; number < first + count; ++number)
    {
        const std::string echo = "entityInfo " + std::to_string(number) + "\n";
        const size_t at = log.find(echo, from);
        if (at == std::string::npos)
            continue;
        const size_t start = at + echo.size();
        const size_t next = log.find("entityInfo ", start);
        const std::string printed = log.substr(start, next == std::string::npos ? std::string::npos : next - start);
        Listed entity;
        entity.number = number;
        const size_t position = printed.find("Position ");
        if (position == std::string::npos ||
            std::sscanf(printed.c_str() + position, "Position %d %f %f", &entity.zone, &entity.x, &entity.y) != 3)
            continue;
        const size_t behaviour = printed.find("Current behavior: ");
        if (behaviour != std::string::npos)
        {
            const size_t end = printed.find('\n', behaviour);
            entity.behaviour = printed.substr(behaviour + 18, end == std::string::npos ? std::string::npos
                                                                                      : end - behaviour - 18);
        }
        listed.push_back(entity);
    }
    return listed;
}

// Every entity of the sector: the numbers are listed a block at a time until a block holds none.
std::vector<Listed> listSector(GameDriver& game)
{
    constexpr int Block = 60;
    std::vector<Listed> all;
    for (int first = 0; first < 4000; first += Block)
    {
        const std::vector<Listed> block = listEntities(game, first, Block);
        if (block.empty())
            break;
        all.insert(all.end(), block.begin(), block.end());
    }
    return all;
}

// What only a ship that a computer covenant launched does: explore, settle a planet, attack one,
// carry goods or move to another planet of its covenant.
bool onACovenantsMission(const Listed& entity)
{
    for (const char* mission : {"Scout", "Colonize", "AttackPlanet", "Deliver", "Transfer"})
        if (entity.behaviour == mission)
            return true;
    return false;
}
}

// The rival covenants at work in the first minutes, read through the host's console: their
// planets launch ships, and a launched ship flies its mission (exploring, settling, carrying) from
// place to place while the player's ship holds still.
// Not yet passing: in ten minutes of the charted sector the host listed the same twelve planets
// and no ship of any mission; the number of entities did not grow. The planets' production runs
// every half minute and asks the covenant what to build, but nothing is launched in that time.
TEST(PlayThroughResumeTest, DISABLED_AComputerCovenantsShipFliesItsMissionWithinMinutes)
{
    testing_support::TempFolder home("playthrough-rivals");
    GameDriver game("rivals", home.path(), playthrough::playerConfig());

    playthrough::startToTheOpeningMenu(game);
    ASSERT_FALSE(HasFatalFailure());
    playthrough::startChartedSector(game, "Tamsin Roe", "FreeReach");
    ASSERT_FALSE(HasFatalFailure());
    Picture sector;
    playthrough::enterTheSector(game, "", sector);
    ASSERT_FALSE(HasFatalFailure());
    game.key("s");

    std::vector<Listed> ships;
    for (int round = 0; round < 2 && ships.empty(); ++round)
    {
        GameDriver::pause(60000);
        for (const Listed& entity : listSector(game))
            if (onACovenantsMission(entity))
                ships.push_back(entity);
    }
    game.savePicture("rivals-ships");
    ASSERT_FALSE(ships.empty()) << "no computer covenant's ship on a mission";
    for (const Listed& ship : ships)
        std::printf("covenant ship %d: %s in system %d at %.1f %.1f\n", ship.number, ship.behaviour.c_str(), ship.zone,
                    static_cast<double>(ship.x), static_cast<double>(ship.y));

    // A little later the ships stand elsewhere: they fly their missions.
    GameDriver::pause(8000);
    int moved = 0;
    for (const Listed& ship : ships)
        for (const Listed& now : listEntities(game, ship.number, 1))
            if (now.zone != ship.zone || std::abs(now.x - ship.x) + std::abs(now.y - ship.y) > 1.0f)
                ++moved;
    EXPECT_GT(moved, 0) << "no covenant's ship moved";

    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
}
