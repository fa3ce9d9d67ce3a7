// The play-through's fight and second level, in the charted sector (the bundled world whose seed is
// fixed, so its systems, gates and first monsters are where they were in every run): the ship
// flown by its thruster key and by a click in space, a target attacked until it dies, the
// experience it gives on the pilot's sheet, a patch kit, its loot, the hold, and the flight
// through the home system's star lane into the next system. The game is driven only through keys,
// clicks and console lines; where things are comes back from the host's console ("entityInfo",
// printed into the log) and from pictures compared by regions.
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

using playthrough::consoleCoversTheHud;
using playthrough::GameDriver;
using playthrough::waitUntilTheConsoleCovers;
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
// The home system's own monsters and those the sector spawned since come a little later.
constexpr int CreatureNumbersAsked = 160;

// The sector view's ground projection at its usual height: a world unit is 0.707 layout pixels
// along each of the view's diagonals (what a click beside the ship shows).
constexpr playthrough::ViewScale SectorView{0.7071f, 0.7071f};

float distance(const Place& a, const Place& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The point in space some way off the ship, within its star system (128 units across), that lies
// farthest from every known thing of the system, so that a click there is a click in space and not
// on a thing's picture (the ship's own picture spans tens of units of the sector view).
Place openPoint(const Place& ship, const std::vector<Place>& things)
{
    Place best = ship;
    float bestGap = -1.0f;
    for (const float reach : {50.0f, 60.0f, 70.0f})
        for (int way = 0; way < 16; ++way)
        {
            Place point = ship;
            point.x += reach * std::cos(static_cast<float>(way) * 0.3926991f);
            point.y += reach * std::sin(static_cast<float>(way) * 0.3926991f);
            if (point.x < 0.0f || point.x > 128.0f || point.y < 0.0f || point.y > 128.0f)
                continue;
            float gap = 1e9f;
            for (const Place& thing : things)
                if (thing.found && thing.zone == ship.zone && distance(thing, ship) > 0.5f)
                    gap = std::min(gap, distance(thing, point));
            if (gap > bestGap)
            {
                bestGap = gap;
                best = point;
            }
        }
    return best;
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

// What the host's console prints of an entity: its place and, for a creature of the computer's,
// the behaviour it follows and the enemy it fights (-1 for none, or when its behaviour names none).
struct Sighting
{
    Place place;
    std::string behaviour;
    int enemy = -1;
};

// Shuts the console when it still shows (its key pressed once more, and looked at again).
void closeConsole(GameDriver& game)
{
    // A console that is still sliding away is given its time before its key is pressed again.
    for (int attempt = 0; attempt < 3 && !waitUntilTheConsoleCovers(game, false, 2s); ++attempt)
        game.key("grave", 150);
}

// The host's console answers "entityInfo" a server frame or more after the client echoed the
// line, so a quick run of lines can print an answer after the next line's echo. Each line here
// waits for its own answer's time before the next is typed, and a number that prints nothing is
// not found.
std::vector<Sighting> askSightings(GameDriver& game, const std::vector<int>& numbers, int answerMs = 500)
{
    std::vector<Sighting> seen(numbers.size());
    std::vector<size_t> echoes;
    closeConsole(game);
    game.key("grave", 150);
    if (!waitUntilTheConsoleCovers(game, true, 10s))
    {
        std::printf("the console did not open\n");
        return seen;
    }
    for (int number : numbers)
    {
        const std::string line = "entityInfo " + std::to_string(number);
        echoes.push_back(game.logText().size());
        game.typeLineQuickly(line);
        game.waitForLog(line, 10s);
        GameDriver::pause(answerMs);
    }
    game.key("grave", 150);
    closeConsole(game);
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
        Place& place = seen[i].place;
        place.found =
            std::sscanf(printed.c_str() + position, "Position %d %f %f", &place.zone, &place.x, &place.y) == 3;
        const size_t health = printed.find("Health ", position);
        if (health != std::string::npos)
            std::sscanf(printed.c_str() + health, "Health %d/%d", &place.health, &place.maxHealth);
        const size_t behaviour = printed.find("Current behavior: ", position);
        place.actor = behaviour != std::string::npos;
        if (place.actor)
        {
            const size_t from = behaviour + std::string("Current behavior: ").size();
            seen[i].behaviour = printed.substr(from, printed.find('\n', from) - from);
        }
        const size_t enemy = printed.find("Current enemy: ", position);
        if (enemy != std::string::npos)
            std::sscanf(printed.c_str() + enemy, "Current enemy: %d", &seen[i].enemy);
    }
    return seen;
}

std::vector<Place> askPlaces(GameDriver& game, const std::vector<int>& numbers)
{
    std::vector<Place> places;
    for (const Sighting& sighting : askSightings(game, numbers))
        places.push_back(sighting.place);
    return places;
}

// A screen opened by its key, pictured, and shut by the same key.
Picture screenByKey(GameDriver& game, const std::string& key, const std::string& label)
{
    closeConsole(game);
    game.key(key);
    GameDriver::pause(1500);
    const Picture shot = game.picture();
    game.savePicture(label);
    game.key(key);
    GameDriver::pause(800);
    return shot;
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

// Clicks the sector view on the line from the ship to a place, at most as far out as the scene
// reaches clear of the HUD: the ship turns and flies straight to the point clicked.
void clickToward(GameDriver& game, const Place& ship, const Place& target)
{
    int x = 0;
    int y = 0;
    playthrough::scenePointToward(SectorView, ship, target, x, y);
    game.clickMenu(x, y);
}

// Runs one console line (the console opened and shut as the HUD shows it); whether it was echoed.
bool consoleLine(GameDriver& game, const std::string& line)
{
    closeConsole(game);
    game.key("grave", 150);
    if (!waitUntilTheConsoleCovers(game, true, 10s))
        return false;
    game.type(line);
    game.key("Return");
    const bool echoed = !game.waitForLog(line, 10s).empty();
    game.key("grave", 150);
    closeConsole(game);
    return echoed;
}

// Flies the ship to within reach of a place by clicks toward it; its last place.
Place flyTo(GameDriver& game, int player, const Place& target, float reach)
{
    Place ship = askPlace(game, player);
    for (int round = 0; round < 6 && ship.found && ship.zone == target.zone && distance(ship, target) > reach; ++round)
    {
        clickToward(game, ship, target);
        GameDriver::pause(static_cast<int>(std::min(4000.0f, 1200.0f + distance(ship, target) * 20.0f)));
        ship = askPlace(game, player);
    }
    return ship;
}

// Regions of the pilot's sheet (C), in the menus' layout: its level, the count of kills credited
// to the pilot, the experience bar.
struct Region
{
    int x, y, w, h;
};
constexpr Region SheetLevel{356, 198, 80, 16};
constexpr Region SheetKills{490, 216, 114, 16};
constexpr Region SheetXp{356, 294, 248, 12};

// The monster to fight next, from fresh sightings of the home system's creatures (the last
// sighting is the ship's): one that already fights the ship, else one that fights another (the
// sector's wild monsters roam and fall on what they meet), else the nearest of the home system
// that lives out on its own: awake (planets, stars and a lair's guardian sleep), not flying in a
// covenant's formation or fleeing, away from the town (its guards and people fight what comes
// near) and with nothing else close by (no creature to take the kill, no thing whose picture a
// click on it would choose instead). -1 when none is there now.
int nextMonster(const std::vector<int>& numbers, const std::vector<Sighting>& fresh, const std::vector<Place>& things,
                int player, int homeSystem, const Place& town, const std::set<int>& tried)
{
    const Place& ship = fresh.back().place;
    int best = -1;
    int bestRank = -1;
    float bestGap = 0.0f;
    for (size_t i = 0; i + 1 < fresh.size(); ++i)
    {
        const Place& place = fresh[i].place;
        const std::string& behaviour = fresh[i].behaviour;
        if (tried.count(numbers[i]) || !place.found || !place.actor || place.zone != homeSystem ||
            place.maxHealth <= 0 || place.health <= 0 || behaviour == "Sleep" || behaviour == "FollowLeader" ||
            behaviour == "Retreat" || distance(place, town) < 30.0f)
            continue;
        const bool fights = fresh[i].enemy == player;
        const bool fightsAnother = fresh[i].enemy >= 0 && !fights;
        bool crowded = false;
        for (size_t j = 0; j + 1 < fresh.size(); ++j)
            if (j != i && fresh[j].place.found && fresh[j].place.zone == homeSystem &&
                numbers[j] != fresh[i].enemy && distance(fresh[j].place, place) < 5.0f)
                crowded = true;
        for (const Place& thing : things)
            if (distance(thing, place) < 15.0f)
                crowded = true;
        if (crowded && !fights)
            continue;
        const int rank = fights ? 3 : fightsAnother ? 2 : behaviour != "Idle" ? 1 : 0;
        const float gap = distance(place, ship);
        // The monsters fly about as fast as the ship and see it from a few tens of units: the
        // ship flies toward one, which then comes to fight it.
        if (!fights && ship.zone != homeSystem)
            continue;
        if (best < 0 || rank > bestRank || (rank == bestRank && gap < bestGap))
        {
            best = numbers[i];
            bestRank = rank;
            bestGap = gap;
        }
    }
    return best;
}

// How a fight with one monster ended, as the console saw it.
struct Fight
{
    bool fell = false;
    bool left = false;
    bool unhurt = false;
    Place last;
    int lastEnemy = -1;
    const char* outcome() const
    {
        return fell ? "fell" : left ? "left the system" : unhurt ? "took no damage from the clicks" : "still flies";
    }
};

// Flies toward the monster and clicks it from some way off (where its picture is apart from the
// ship's) until it is gone (a number that no longer answers, or answers as something else than
// the creature, such as the wreck it left), it leaves the system, clicks on it hurt it no more,
// or the time is up. A monster that seems gone is asked again alone, with time for its answer.
Fight fightOne(GameDriver& game, int player, int number, int homeSystem,
               std::chrono::steady_clock::time_point until)
{
    Fight fight;
    int clicksUnhurt = 0;
    for (int round = 0; std::chrono::steady_clock::now() < until; ++round)
    {
        // The monster first, the ship last, so that a click follows the ship's answer at once.
        std::vector<Sighting> now = askSightings(game, {number, player}, 300);
        if (!now[0].place.found || !now[0].place.actor)
            now[0] = askSightings(game, {number}, 1500).front();
        if (!now[0].place.found || !now[0].place.actor || now[0].place.health <= 0)
        {
            fight.fell = true;
            return fight;
        }
        if (now[0].place.zone != homeSystem)
        {
            fight.left = true;
            return fight;
        }
        // Hurt while it fights the ship (or nothing): the ship's attack goes on. Another that it
        // fights may be the one hurting it, so the ship attacks it all the same.
        const bool hurt = fight.last.found && now[0].place.health < fight.last.health;
        fight.last = now[0].place;
        fight.lastEnemy = now[0].enemy;
        const Place ship = now[1].place.found ? now[1].place : askPlace(game, player);
        if (ship.zone != homeSystem)
        {
            std::printf("  the ship left the home system for system %d\n", ship.zone);
            return fight;
        }
        const float gap = distance(fight.last, ship);
        std::printf("  round %d: %.1f units off, its hull %d/%d, its enemy %d, %s\n", round, gap, fight.last.health,
                    fight.last.maxHealth, fight.lastEnemy, now[0].behaviour.c_str());
        if (hurt)
        {
            // The attack goes on by itself (the ship keeps the monster as its target and in
            // range): another click could only cancel it.
            clicksUnhurt = 0;
            GameDriver::pause(2000);
            continue;
        }
        if (gap > 9.0f)
        {
            // Out of the client's sight or the weapon's reach: the ship flies toward it, by a
            // click on the line to it (a click on the monster itself targets it as well).
            clickToward(game, ship, fight.last);
            GameDriver::pause(static_cast<int>(std::min(2500.0f, 300.0f + (gap - 6.0f) * 100.0f)));
            continue;
        }
        if (++clicksUnhurt > 6)
        {
            fight.unhurt = true;
            game.savePicture("4-unhurt-" + std::to_string(number));
            return fight;
        }
        // Near: a click on it makes it the target (and starts the left-click attack); when that
        // hurt it not, the mouse wheel chooses the next enemy in sight instead. The first use
        // slot's key (the basic attack) fires at the target.
        if (clicksUnhurt % 3 != 0)
            clickAt(game, ship, fight.last);
        else
        {
            game.pointAtMenu(320, 150);
            game.clickMenu(320, 150, 4);
        }
        game.key("1", 1500);
        GameDriver::pause(500);
        if (clicksUnhurt == 1)
            game.savePicture("4-volley-" + std::to_string(number) + "-" + std::to_string(round));
    }
    return fight;
}
}

// 3 and 4 in the charted sector: the ship flown by its thruster key and by a click, the nearest
// monster of the home system fought until it dies and the experience it gives on the pilot's
// sheet; with the rest, also a patch kit used by its use slot's key, the loot picked up into the
// hold and the flight through the home system's star lane into the next system.
static void playTheFight(bool theRest)
{
    testing_support::TempFolder home("playthrough");
    GameDriver game("fight", home.path(), playthrough::playerConfig());
    playthrough::startToTheOpeningMenu(game);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    playthrough::startChartedSector(game, "Ansa Vey", "FreeReach");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    Picture sector;
    playthrough::enterTheSector(game, "3-charted-sector", sector);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // 3. The player's ship: the candidate that flies off while the thruster key is held (the
    // ship flies ahead, the way it faces).
    std::vector<int> candidates(std::begin(PlayerCandidates), std::end(PlayerCandidates));
    const std::vector<Place> before = askPlaces(game, candidates);
    game.key("w", 2000);
    GameDriver::pause(1500);
    const std::vector<Place> after = askPlaces(game, candidates);
    int player = -1;
    Place ship;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (before[i].found && after[i].found && distance(before[i], after[i]) > 3.0f)
        {
            player = candidates[i];
            ship = after[i];
        }
    ASSERT_NE(player, -1) << "no ship flew while the thruster key was held";
    std::printf("the thruster key flew the ship %.1f units\n", distance(before[player == candidates[0] ? 0 : 1], ship));
    game.savePicture("3-flown-by-key");

    // The home system's things among the first numbers, asked once: the monsters, the star
    // lane's gate (the thing without a hull farthest out) and where a click is a click in space.
    std::vector<int> numbers(CreatureNumbersAsked);
    for (int i = 0; i < CreatureNumbersAsked; ++i)
        numbers[static_cast<size_t>(i)] = i;
    const std::vector<Sighting> listed = askSightings(game, numbers, 250);
    std::vector<Place> firstPlaces;
    for (const Sighting& sighting : listed)
        firstPlaces.push_back(sighting.place);

    // A click in space (away from every thing's picture, which a click would choose): the ship
    // turns and flies there.
    const Place open = openPoint(ship, firstPlaces);
    const float away = distance(ship, open);
    clickAt(game, ship, open);
    // A captain's ship flies about ten units a second.
    GameDriver::pause(static_cast<int>(std::min(20000.0f, 1500.0f + away * 100.0f)));
    ship = askPlace(game, player);
    EXPECT_LT(distance(ship, open), away * 0.5f) << "the ship did not fly to a click at " << open.x << " " << open.y
                                                << "; it is at " << ship.x << " " << ship.y;
    game.savePicture("3-flown");

    const Place start = before[static_cast<size_t>(std::find(candidates.begin(), candidates.end(), player) -
                                                   candidates.begin())];
    const int homeSystem = ship.zone;
    int gateNumber = -1;
    for (int i = 0; i < FirstNumbersAsked; ++i)
    {
        const Place& place = firstPlaces[static_cast<size_t>(i)];
        if (place.found && place.zone == homeSystem && i != player && !place.actor && place.maxHealth == 0 &&
            distance(place, start) > 70.0f &&
            (gateNumber < 0 || distance(place, start) > distance(firstPlaces[static_cast<size_t>(gateNumber)], start)))
            gateNumber = i;
    }
    // The home system's creatures that may be fought (awake, out of the town, where its people
    // keep to their posts), and its things that hold still (gates, stations, lairs).
    std::vector<int> creatures;
    std::vector<Place> things;
    for (int i = 0; i < CreatureNumbersAsked; ++i)
    {
        const Place& place = firstPlaces[static_cast<size_t>(i)];
        if (i == player || !place.found || place.zone != homeSystem)
            continue;
        if (place.actor && place.maxHealth > 0 && listed[static_cast<size_t>(i)].behaviour != "Sleep" &&
            distance(place, start) > 25.0f)
            creatures.push_back(i);
        else if (!place.actor)
            things.push_back(place);
    }
    ASSERT_FALSE(creatures.empty()) << "no creature in the home system";

    // 4. The fight: the ship flies to a monster out on its own, far from the town's guards and
    // people, and clicks it (the click targets it and starts the left-click attack) until it
    // dies. Only a kill credited to the pilot counts on the pilot's sheet: its kills, its
    // experience. A monster that another killed, or that left the system, gives way to the next.
    // The mouse wheel steps through the enemies in sight, the option a player sets in the console.
    ASSERT_TRUE(consoleLine(game, "setUserVar ui_mouseWheelAction 3"));
    const Picture sheetAtStart = screenByKey(game, "c", "4-sheet-before");
    const Picture holdBefore = screenByKey(game, "i", "4-hold-before");
    Picture sheetBefore = sheetAtStart;
    Picture sheetAfter;
    Place monster;
    bool credited = false;
    const auto fightUntil = std::chrono::steady_clock::now() + 150s;
    std::set<int> tried;
    while (tried.size() < 4 && !credited && std::chrono::steady_clock::now() < fightUntil)
    {
        std::vector<int> asked = creatures;
        asked.push_back(player);
        const int number = nextMonster(creatures, askSightings(game, asked, 300), things, player, homeSystem, start, tried);
        if (number < 0)
        {
            // None near now: the ship waits where it is for one to come by (they roam the
            // sector's systems).
            GameDriver::pause(2000);
            continue;
        }
        tried.insert(number);
        const Fight fight = fightOne(game, player, number, homeSystem, fightUntil);
        std::printf("monster %d: %s at %.1f %.1f, its last enemy %d\n", number, fight.outcome(),
                    fight.last.x, fight.last.y, fight.lastEnemy);
        if (!fight.fell)
            continue;
        sheetAfter = screenByKey(game, "c", "4-sheet-after-" + std::to_string(number));
        credited = changedIn(sheetBefore, sheetAfter, SheetKills.x, SheetKills.y, SheetKills.w, SheetKills.h) > 0.004;
        std::printf("the pilot's sheet %s the kill\n", credited ? "counts" : "does not count");
        if (credited)
            monster = fight.last;
        else
            sheetBefore = sheetAfter;
    }
    game.savePicture("4-fought");
    ASSERT_TRUE(credited) << "no monster the ship fought fell to the pilot (see the lines above)";

    // The kill's experience shows on the pilot's sheet: its bar moved, or the level rose.
    const bool barMoved = changedIn(sheetBefore, sheetAfter, SheetXp.x, SheetXp.y, SheetXp.w, SheetXp.h) > 0.01;
    const bool levelRose =
        changedIn(sheetBefore, sheetAfter, SheetLevel.x, SheetLevel.y, SheetLevel.w, SheetLevel.h) > 0.004;
    EXPECT_TRUE(barMoved || levelRose) << "the experience bar did not move, nor the level";

    if (!theRest)
    {
        EXPECT_EQ(game.stop(), 0);
        EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
        std::printf("the ship's log:\n%s", playthrough::shipLogs(game).c_str());
        return;
    }

    // A consumable: the first use slot holds a new captain's patch kit; its key uses one, and
    // the slot shows it (one kit fewer, the kit's cool-down).
    const Picture slotsBefore = game.picture();
    game.key("1");
    GameDriver::pause(1200);
    const Picture slotsAfter = game.picture();
    game.savePicture("4-kit-used");
    EXPECT_GT(changedIn(slotsBefore, slotsAfter, 148, 396, 42, 40), 0.02) << "the patch kit's use slot did not change";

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

// Off for now. The flights by key and by click pass, and the case tells a kill of the pilot's own
// (its sheet's kill count) from a monster another killed or that left the system. The planets and
// stars are now drawn at their systems' scale, so a click in space stays a click in space; the
// use slot's key now reaches the server (it used to stop at the player's skill checks, which
// answered "no power" to every skill); near a creature the case clicks it, or lets the mouse
// wheel choose the next enemy in sight, and fires the basic attack by the key. What remains: the
// home system holds hardly any creature of the wild monsters' factions among its first 160
// numbers (its awake creatures are the town's people, a covenant's pirate guards in formation,
// and a raider or two that fall on the town), so the runs so far spent their time looking; and
// listing that many numbers through the console takes a minute or more of the case's three.
TEST(PlayThroughTest, DISABLED_AShipFliesAndAFightGivesExperience)
{
    playTheFight(false);
}

// Not run yet: it needs the fight above. Besides, the ship's and the hold's panels draw none of
// their items (the fitted beam, the starting kits), so picked-up loot cannot be seen there; the
// first use slot's key changed nothing on screen; and the flight to the star lane's gate, clicked
// toward it from far out, left the system's frame.
TEST(PlayThroughTest, DISABLED_AFightAndASecondLevel)
{
    playTheFight(true);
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
        playthrough::startToTheOpeningMenu(game);
        ASSERT_FALSE(HasFatalFailure());
        playthrough::startChartedSector(game, "Ansa Vey", "FreeReach");
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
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


