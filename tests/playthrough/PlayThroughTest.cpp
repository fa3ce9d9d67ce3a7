// A new player's first minutes, played on the built game from outside: the opening menus, a new
// character and the smallest world, the ship in its sector with the HUD, and so on, through the
// same keys, clicks and console lines a person uses.
#include "tests/playthrough/GameDriver.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using playthrough::GameDriver;
using namespace std::chrono_literals;

namespace
{
// Every log line that reports a warning or an error.
std::vector<std::string> complaints(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    const std::regex bad("warn|error|unknown", std::regex::icase);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, bad))
            lines.push_back(line);
    return lines;
}
}

TEST(PlayThroughTest, ANewPlayersFirstMinutes)
{
    testing_support::TempFolder home("playthrough");
    GameDriver game("player", home.path(), {"ui_enableConsole 1", "logfile 2"});
    ASSERT_TRUE(game.start()) << game.error();
    ASSERT_FALSE(game.waitForLog("Done initializing", 180s).empty()) << game.logText();
    GameDriver::pause(2000);
    game.savePicture("1-menu");
    game.key("n");
    GameDriver::pause(1500);
    game.savePicture("2-characters");
    game.clickMenu(399, 342); // New captain
    GameDriver::pause(3000);
    for (int i = 0; i < 24; ++i)
        game.key("BackSpace", 20);
    game.type("Ansa Vey");
    GameDriver::pause(300);
    game.savePicture("3-named");
    ASSERT_TRUE(game.console("setUserVar CovenantName FreeReach"));
    game.clickMenu(282, 170); // Vanguard
    GameDriver::pause(500);
    game.savePicture("3-newcharacter");
    game.clickMenu(226, 402); // Next
    GameDriver::pause(1500);
    ASSERT_TRUE(game.console("setUserVar WorldSize 1"));
    game.savePicture("4-newworld");
    game.clickMenu(206, 426); // Start
    for (int i = 0; i < 6; ++i) { GameDriver::pause(300); game.savePicture("5a-started" + std::to_string(i)); }
    GameDriver::pause(28000);
    game.savePicture("5-sector");
    EXPECT_TRUE(complaints(game.logText()).empty()) << ::testing::PrintToString(complaints(game.logText()));
    EXPECT_EQ(game.stop(), 0);
}
