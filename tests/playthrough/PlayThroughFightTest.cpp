// The play-through's fight and second level, in the charted sector (the bundled world whose seed is
// fixed, so its systems, gates and first monsters are where they were in every run): a target
// attacked until it dies, the experience it gives on the pilot's sheet, its loot, the hold, and
// the flight through the home system's star lane into the next system. The game is driven only
// through keys, clicks and console lines; where things are comes back from the host's console
// ("entityInfo", printed into the log) and from pictures compared by regions.
#include "tests/playthrough/GameDriver.h"
#include "tests/playthrough/PlayThroughSteps.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <tuple>
#include <vector>

using playthrough::GameDriver;
using playthrough::Picture;
using playthrough::Place;
using namespace std::chrono_literals;

namespace
{
// The charted sector's known layout: entity 0 is the home system's star lane gate (its other end,
// entity 1, lies in another system) and 19 a monster roaming the home system. The player's ship
// was looked for among 37 and 41, the home system's two ships without a computer's behaviour;
// neither moves when the player flies, so it is another number yet to be found.
constexpr int LaneGate = 0;
constexpr int LaneGateEnd = 1;
constexpr int Monster = 19;
constexpr int PlayerCandidates[] = {37, 41};

float distance(const Place& a, const Place& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Share of lit pixels of a rectangle of the menus' layout.
double litIn(const Picture& picture, int x, int y, int w, int h)
{
    return picture.litShare(x * picture.width / 640, y * picture.height / 480, w * picture.width / 640,
                            h * picture.height / 480);
}

// Share of the pixels of a rectangle of the menus' layout that differ clearly between two pictures.
double changedIn(const Picture& a, const Picture& b, int x, int y, int w, int h)
{
    if (a.width != b.width || a.height != b.height || a.width == 0)
        return 0.0;
    const int x0 = x * a.width / 640, y0 = y * a.height / 480;
    const int x1 = (x + w) * a.width / 640, y1 = (y + h) * a.height / 480;
    int changed = 0, all = 0;
    for (int row = y0; row < y1; ++row)
        for (int column = x0; column < x1; ++column)
        {
            const size_t at = (static_cast<size_t>(row) * a.width + column) * 3;
            const int d = std::abs(a.rgb[at] - b.rgb[at]) + std::abs(a.rgb[at + 1] - b.rgb[at + 1]) +
                          std::abs(a.rgb[at + 2] - b.rgb[at + 2]);
            ++all;
            changed += d > 60 ? 1 : 0;
        }
    return all ? static_cast<double>(changed) / all : 0.0;
}

// A screen opened by its key, pictured, and shut by the same key.
Picture screenByKey(GameDriver& game, const std::string& key, const std::string& label)
{
    game.key(key);
    GameDriver::pause(1500);
    const Picture shot = game.picture();
    game.savePicture(label);
    game.key(key);
    GameDriver::pause(800);
    return shot;
}

// Clicks the entity where the view draws it; the ship's place decides the point.
void clickEntity(GameDriver& game, const playthrough::ViewScale& scale, const Place& ship, const Place& target)
{
    float x = 0.0f;
    float y = 0.0f;
    playthrough::layoutPoint(scale, ship, target, x, y);
    game.clickMenu(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}
}

// Not run yet: the player's own ship is not among the entity numbers the console was asked for (0 to
// 330 in the charted sector; the opening screen's world leaves its numbers resting), so neither
// the view's scale nor the flights can be measured. The steps stand ready for the number.
TEST(PlayThroughTest, DISABLED_AFightAndASecondLevel)
{
    testing_support::TempFolder home("playthrough");
    GameDriver game("fight", home.path(), playthrough::playerConfig());
    ASSERT_TRUE(game.start()) << game.error();
    ASSERT_FALSE(game.waitForLog("Done initializing", 180s).empty()) << game.logText();
    game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);
    playthrough::startChartedSector(game, "Ansa Vey", "FreeReach");
    ASSERT_FALSE(HasFatalFailure());
    const Picture sector = game.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    game.savePicture("3-charted-sector");
    ASSERT_TRUE(playthrough::hudShown(sector)) << "the HUD never showed";

    // The player's ship: the candidate that moves on a click beside it, which also measures the view.
    std::vector<Place> before;
    for (int number : PlayerCandidates)
        before.push_back(playthrough::entityPlace(game, number));
    game.clickMenu(320 + 90, 240 + 70);
    GameDriver::pause(4000);
    int player = -1;
    Place ship;
    playthrough::ViewScale scale;
    for (size_t i = 0; i < before.size(); ++i)
    {
        const Place after = playthrough::entityPlace(game, PlayerCandidates[i]);
        if (!before[i].found || !after.found || distance(before[i], after) < 2.0f)
            continue;
        player = PlayerCandidates[i];
        ship = after;
        const float dx = after.x - before[i].x;
        const float dy = after.y - before[i].y;
        if (std::abs(dx + dy) > 1.0f && std::abs(dx - dy) > 1.0f)
            scale = {90.0f / (dx + dy), 70.0f / (dx - dy)};
    }
    ASSERT_NE(player, -1) << "no ship moved on a click in space\n" << game.logText().substr(game.logText().size() > 4000 ? game.logText().size() - 4000 : 0);
    ASSERT_TRUE(scale.valid());

    // 4. The fight: the monster is flown to and clicked until it dies.
    const Picture sheetBefore = screenByKey(game, "c", "4-sheet-before");
    const Picture holdBefore = screenByKey(game, "i", "4-hold-before");
    Place monster = playthrough::entityPlace(game, Monster);
    ASSERT_TRUE(monster.found && monster.zone == ship.zone && monster.maxHealth > 0)
        << "the charted sector's monster is not in the home system";
    ship = playthrough::flyTowards(game, player, scale, monster, 30.0f, 6);
    bool dead = false;
    for (int attempt = 0; attempt < 12 && !dead; ++attempt)
    {
        monster = playthrough::entityPlace(game, Monster);
        ship = playthrough::entityPlace(game, player);
        dead = !monster.found || monster.health <= 0 || monster.zone != ship.zone;
        if (dead)
            break;
        clickEntity(game, scale, ship, monster);
        GameDriver::pause(3000);
    }
    game.savePicture("4-fought");
    EXPECT_TRUE(dead) << "the monster still lives: " << monster.health << "/" << monster.maxHealth;

    // Its experience fills the bar of the pilot's sheet.
    const Picture sheetAfter = screenByKey(game, "c", "4-sheet-after");
    EXPECT_GT(litIn(sheetAfter, 356, 294, 248, 12), litIn(sheetBefore, 356, 294, 248, 12))
        << "the experience bar did not move";

    // Its loot lies where it died: clicks there pick it up, and the hold shows it.
    for (const auto& [ox, oy] : {std::pair{0.0f, 0.0f}, {3.0f, 0.0f}, {0.0f, 3.0f}, {-3.0f, 0.0f}, {0.0f, -3.0f}})
    {
        Place spot = monster;
        spot.x += ox;
        spot.y += oy;
        ship = playthrough::entityPlace(game, player);
        clickEntity(game, scale, ship, spot);
        GameDriver::pause(2000);
    }
    const Picture holdAfter = screenByKey(game, "i", "4-hold-after");
    EXPECT_GT(changedIn(holdBefore, holdAfter, 420, 80, 200, 160), 0.01) << "nothing new in the hold";

    // 3. The second level: through the home system's star lane.
    const Place gate = playthrough::entityPlace(game, LaneGate);
    const Place gateEnd = playthrough::entityPlace(game, LaneGateEnd);
    ASSERT_TRUE(gate.found && gateEnd.found && gate.zone == ship.zone && gateEnd.zone != gate.zone)
        << "the charted sector's star lane is not where it was";
    ship = playthrough::flyTowards(game, player, scale, gate, 12.0f, 10);
    bool arrived = false;
    for (int attempt = 0; attempt < 4 && !arrived; ++attempt)
    {
        clickEntity(game, scale, ship, gate);
        GameDriver::pause(5000);
        ship = playthrough::entityPlace(game, player);
        arrived = ship.zone == gateEnd.zone;
    }
    game.savePicture("3-second-level");
    EXPECT_TRUE(arrived) << "the ship is in system " << ship.zone << ", not " << gateEnd.zone;

    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
}

// Two new games in the charted sector, each in a fresh program: the same gates at the same places
// and the same galaxy on the sector map.
TEST(PlayThroughTest, TheChartedSectorIsTheSameInEveryNewGame)
{
    std::vector<Place> layouts[2];
    Picture galaxies[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const std::string name = "seed-" + std::to_string(run);
        testing_support::TempFolder home("playthrough");
        GameDriver game(name, home.path(), playthrough::playerConfig());
        ASSERT_TRUE(game.start()) << game.error();
        ASSERT_FALSE(game.waitForLog("Done initializing", 180s).empty()) << game.logText();
        game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 60s);
        playthrough::startChartedSector(game, "Ansa Vey", "FreeReach");
        ASSERT_FALSE(HasFatalFailure());
        const Picture sector = game.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
        game.savePicture("sector");
        ASSERT_TRUE(playthrough::hudShown(sector)) << "the HUD never showed";
        // The gates of the first systems: the star lanes, the town's gates, a secret way. A few
        // numbers among them hold things of play that differ from run to run, so the places are
        // compared as a set, of enough numbers that those few stay a small share.
        layouts[run] = playthrough::entityPlaces(game, 0, 80);
        game.key("m");
        GameDriver::pause(1500);
        ASSERT_TRUE(playthrough::consoleLines(game, {"showGalaxyMap"}));
        GameDriver::pause(2000);
        galaxies[run] = game.picture();
        game.savePicture("galaxy");
        EXPECT_EQ(game.stop(), 0);
        EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
    }
    std::set<std::tuple<int, long, long>> gates[2];
    for (int run = 0; run < 2; ++run)
        for (const Place& place : layouts[run])
            if (place.found && place.zone == 0 && place.maxHealth == 0)
                gates[run].insert({place.zone, std::lround(place.x * 100.0f), std::lround(place.y * 100.0f)});
    // The home system's, which the seed fixes (the secret levels come from a seed drawn when play
    // starts). Besides the generated gates, the first numbers hold a few things of play (a dropped
    // item, a quest's object) that differ between runs: nearly all places must be shared.
    std::vector<std::tuple<int, long, long>> shared;
    std::set_intersection(gates[0].begin(), gates[0].end(), gates[1].begin(), gates[1].end(),
                          std::back_inserter(shared));
    const size_t compared = shared.size();
    for (int run = 0; run < 2; ++run)
    {
        std::string unshared;
        for (const auto& [zone, x, y] : gates[run])
            if (!std::binary_search(shared.begin(), shared.end(), std::tuple{zone, x, y}))
                unshared += " " + std::to_string(zone) + ":" + std::to_string(x) + "," + std::to_string(y);
        EXPECT_GE(compared * 10, gates[run].size() * 9) << "the gates' places differ; only run " << run << "'s:" << unshared;
    }
    EXPECT_GE(compared, 12u) << "too few gates found to compare";
    // The galaxy view: the same known systems where the charted sector puts them: the home system's
    // disc at the top left (it blinks, being the player's), its neighbour's below with its name
    // (the town's name labels in between move with their owners).
    for (const Picture& galaxy : galaxies)
        EXPECT_GT(litIn(galaxy, 150, 90, 50, 40), 0.3) << "no home system's disc";
    EXPECT_GT(litIn(galaxies[0], 195, 305, 40, 40), 0.3) << "no neighbouring system's disc";
    EXPECT_LT(changedIn(galaxies[0], galaxies[1], 170, 300, 100, 70), 0.02);
}

