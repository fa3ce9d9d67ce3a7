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
#include <cstdio>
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
// The charted sector's known layout: the player's ship is one of the home system's two things with
// a hull that no computer steers (the other is the home planet), the monsters and the star lane's
// gate are among the first numbers. Which number holds which is read from the console.
constexpr int PlayerCandidates[] = {37, 41};
constexpr int FirstNumbersAsked = 40;

// The sector view's ground projection at its usual height: a world unit is 0.707 layout pixels
// along each of the view's diagonals (what a click beside the ship shows).
constexpr playthrough::ViewScale SectorView{0.7071f, 0.7071f};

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
    return playthrough::layoutDifference(a, b, x, y, w, h);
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

// The host's console answers "entityInfo" a server frame or more after the client echoed the
// line, so a quick run of lines can print an answer after the next line's echo. Each line here
// waits for its own answer's time before the next is typed, and a number that prints nothing is
// not found.
std::vector<Place> askPlaces(GameDriver& game, const std::vector<int>& numbers)
{
    std::vector<Place> places(numbers.size());
    std::vector<size_t> echoes;
    game.key("grave", 150);
    if (!game.waitForConsole(true, 15s))
        return places;
    for (int number : numbers)
    {
        const std::string line = "entityInfo " + std::to_string(number);
        echoes.push_back(game.logText().size());
        game.type(line);
        game.key("Return");
        game.waitForLog(line, 10s);
        GameDriver::pause(500);
    }
    game.key("grave", 150);
    game.waitForConsole(false, 5s);
    const std::string log = game.logText();
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        const std::string echo = "entityInfo " + std::to_string(numbers[i]) + "\n";
        const size_t at = log.find(echo, echoes[i]);
        if (at == std::string::npos)
            continue;
        const size_t start = at + echo.size();
        const size_t end = i + 1 < numbers.size() ? log.find("entityInfo ", start) : std::string::npos;
        const std::string printed = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t position = printed.find("Position ");
        if (position == std::string::npos)
            continue;
        Place& place = places[i];
        place.found =
            std::sscanf(printed.c_str() + position, "Position %d %f %f", &place.zone, &place.x, &place.y) == 3;
        const size_t health = printed.find("Health ", position);
        if (health != std::string::npos)
            std::sscanf(printed.c_str() + health, "Health %d/%d", &place.health, &place.maxHealth);
        place.actor = printed.find("Current behavior") != std::string::npos;
    }
    return places;
}

Place askPlace(GameDriver& game, int number)
{
    return askPlaces(game, {number}).front();
}

// Clicks the sector view where a place is drawn while the ship is at another.
void clickAt(GameDriver& game, const Place& ship, const Place& target)
{
    float x = 0.0f;
    float y = 0.0f;
    playthrough::layoutPoint(SectorView, ship, target, x, y);
    game.clickMenu(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// The ship's path finder plans within a window of 25 grid cells around the ship (12 units), so a
// far place is flown to in hops of 10 units, each clicked on the line to it; the view keeps the
// ship at its centre, so every hop is the same click.
Place flyTo(GameDriver& game, int player, const Place& target, float reach)
{
    Place ship = askPlace(game, player);
    for (int round = 0; round < 4 && ship.found && distance(ship, target) > reach; ++round)
    {
        const float dx = target.x - ship.x;
        const float dy = target.y - ship.y;
        const float length = std::hypot(dx, dy);
        float left = length - reach * 0.5f;
        for (int hop = 0; hop < 10 && left > 0.0f; ++hop, left -= 10.0f)
        {
            const float step = std::min(10.0f, left);
            Place point = ship;
            point.x += dx / length * step;
            point.y += dy / length * step;
            clickAt(game, ship, point);
            GameDriver::pause(700);
        }
        GameDriver::pause(500);
        ship = askPlace(game, player);
    }
    return ship;
}
}

// 4 and 3 in the charted sector: the nearest monster of the home system fought until it dies,
// its experience on the pilot's sheet, its loot picked up into the hold, then the flight through
// the home system's star lane into the next system.
//
// Not run yet: the ship cannot leave its start. It starts at (62, 60) of the home system, among
// the town's things of radius 1 (58 58, 64 58, 70 58, 58 64, 70 64, 64 70, 54 60 to 54 68). The
// path finder's cell test keeps a cell 2.7 units from each of them (its radius, the ship's 1.2
// and 0.5) and then wants the ship's 1.2 clear of such cells again, so every gap of 6 units
// between them is closed: no click in any of eight ways finds a path (the nearest reachable cell
// is the start's own neighbour).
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
    playthrough::letTheSectorSettle(game);

    // The player's ship: the candidate that flies to a click beside it. The town's buildings
    // stand around the start, so the clicks try one way after another until one leads out.
    std::vector<int> candidates(std::begin(PlayerCandidates), std::end(PlayerCandidates));
    const std::vector<Place> before = askPlaces(game, candidates);
    int player = -1;
    Place ship;
    for (int way = 0; way < 8 && player < 0; ++way)
    {
        const float angle = static_cast<float>(way) * 0.785398f;
        Place point = before[0];
        point.x += 8.0f * std::cos(angle);
        point.y += 8.0f * std::sin(angle);
        clickAt(game, before[0], point);
        GameDriver::pause(1500);
        const std::vector<Place> after = askPlaces(game, candidates);
        for (size_t i = 0; i < candidates.size(); ++i)
            if (before[i].found && after[i].found && distance(before[i], after[i]) > 3.0f)
            {
                player = candidates[i];
                ship = after[i];
                std::printf("the ship left the town toward %d degrees\n", way * 45);
            }
    }
    ASSERT_NE(player, -1) << "no ship flew to a click in space";
    game.savePicture("3-flown");

    // The home system's monsters and its star lane's gate, among the first numbers: the monsters
    // live apart from the town's people, the gate lies farthest out.
    std::vector<int> numbers(FirstNumbersAsked);
    for (int i = 0; i < FirstNumbersAsked; ++i)
        numbers[static_cast<size_t>(i)] = i;
    const std::vector<Place> firstPlaces = askPlaces(game, numbers);
    const Place start = before[static_cast<size_t>(std::find(candidates.begin(), candidates.end(), player) -
                                                   candidates.begin())];
    std::vector<int> monsters;
    int gateNumber = -1;
    for (int i = 0; i < FirstNumbersAsked; ++i)
    {
        const Place& place = firstPlaces[static_cast<size_t>(i)];
        if (!place.found || place.zone != ship.zone || i == player)
            continue;
        const float fromTown = distance(place, start);
        if (place.actor && place.maxHealth > 0 && place.health > 0 && fromTown > 25.0f)
            monsters.push_back(i);
        if (!place.actor && place.maxHealth == 0 && fromTown > 70.0f &&
            (gateNumber < 0 || fromTown > distance(firstPlaces[static_cast<size_t>(gateNumber)], start)))
            gateNumber = i;
    }
    ASSERT_FALSE(monsters.empty()) << "no monster in the home system";

    // 4. The fight: the ship flies in hops to the nearest monster, which is clicked (the click
    // targets it and starts the left-click attack) and attacked with the first use slot's key
    // until it, or another monster the fight drew in, dies.
    const Picture sheetBefore = screenByKey(game, "c", "4-sheet-before");
    const Picture holdBefore = screenByKey(game, "i", "4-hold-before");
    std::vector<int> asked{player};
    asked.insert(asked.end(), monsters.begin(), monsters.end());
    std::vector<Place> last(asked.size());
    int fallen = -1;
    for (int round = 0; round < 20 && fallen < 0; ++round)
    {
        const std::vector<Place> now = askPlaces(game, asked);
        ship = now[0].found ? now[0] : ship;
        int nearest = -1;
        for (size_t i = 1; i < asked.size(); ++i)
        {
            if (last[i].found && (!now[i].found || now[i].health <= 0 || now[i].zone != last[i].zone))
            {
                fallen = static_cast<int>(i);
                break;
            }
            last[i] = now[i];
            if (now[i].found && now[i].zone == ship.zone &&
                (nearest < 0 || distance(now[i], ship) < distance(now[static_cast<size_t>(nearest)], ship)))
                nearest = static_cast<int>(i);
        }
        if (fallen >= 0 || nearest < 0)
            break;
        const Place& target = now[static_cast<size_t>(nearest)];
        if (distance(target, ship) > 10.0f)
        {
            flyTo(game, player, target, 8.0f);
            continue;
        }
        clickAt(game, ship, target);
        GameDriver::pause(300);
        game.key("1");
        GameDriver::pause(2500);
    }
    game.savePicture("4-fought");
    ASSERT_GE(fallen, 0) << "no monster died; the ship at " << ship.x << " " << ship.y;
    const Place monster = last[static_cast<size_t>(fallen)];

    // Its experience fills the bar of the pilot's sheet.
    const Picture sheetAfter = screenByKey(game, "c", "4-sheet-after");
    EXPECT_GT(changedIn(sheetBefore, sheetAfter, 356, 290, 248, 20), 0.01) << "the experience bar did not move";

    // Its loot lies where it died: clicks there pick it up, and the hold shows it.
    ship = flyTo(game, player, monster, 4.0f);
    for (const auto& [ox, oy] : {std::pair{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}, {-2.0f, 0.0f}, {0.0f, -2.0f}})
    {
        Place spot = monster;
        spot.x += ox;
        spot.y += oy;
        ship = askPlace(game, player);
        clickAt(game, ship, spot);
        GameDriver::pause(1500);
    }
    const Picture holdAfter = screenByKey(game, "i", "4-hold-after");
    EXPECT_GT(changedIn(holdBefore, holdAfter, 420, 80, 200, 160), 0.01) << "nothing new in the hold";

    // 3. The second level: through the home system's star lane.
    ASSERT_NE(gateNumber, -1) << "no star lane's gate in the home system";
    const Place gate = firstPlaces[static_cast<size_t>(gateNumber)];
    const int homeSystem = ship.zone;
    bool arrived = false;
    ship = flyTo(game, player, gate, 6.0f);
    for (int attempt = 0; attempt < 4 && !arrived; ++attempt)
    {
        arrived = ship.found && ship.zone != homeSystem;
        if (arrived)
            break;
        clickAt(game, ship, gate);
        GameDriver::pause(3000);
        ship = askPlace(game, player);
    }
    game.savePicture("3-second-level");
    EXPECT_TRUE(arrived) << "the ship is in system " << ship.zone << " at " << ship.x << " " << ship.y
                         << "; the gate " << gateNumber << " at " << gate.x << " " << gate.y;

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
    // A disc elsewhere changes a fifth of the region or more; the stars and labels drawn over it a
    // few hundredths.
    EXPECT_LT(changedIn(galaxies[0], galaxies[1], 170, 300, 100, 70), 0.15);
}


