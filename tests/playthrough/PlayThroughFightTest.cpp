// The play-through's fight and second level, in the charted sector (the bundled world whose seed is
// fixed, so its systems and gates are where they were in every run): the ship flown by its
// thruster key, through the home system's star lane into the next system and by a click in space
// there, a monster of that system attacked until it dies, the experience it gives on the pilot's
// sheet, an item of the hold fitted to the ship, the loot it left picked up and a patch kit used.
// The game is driven only through keys, clicks and console lines; where things are comes back
// from the host's console ("entityInfo", printed into the log) and from pictures compared by
// regions.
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
constexpr int GateNumbersAsked = 10;

// The sector view's ground projection at its usual height: the camera looks down at 45 degrees, so
// a world unit along either diagonal is 0.707 layout pixels across the screen and 0.5 up or down it.
constexpr playthrough::ViewScale SectorView{0.7071f, 0.5f};

float distance(const Place& a, const Place& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The point in space some way off the ship, within its star system (128 units across), that lies
// farthest from every known thing of the system, so that a click there is a click in space and not
// on a thing's picture (the ship's own picture spans tens of units of the sector view, and the
// pirates that close in on the ship as it arrives are drawn over it and beside it).
Place openPoint(const Place& ship, const std::vector<Place>& things)
{
    Place best = ship;
    float bestGap = -1.0f;
    for (const float reach : {80.0f, 90.0f, 100.0f})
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

// A point and, after it, spots a little way round it within the star system: where a player
// clicks instead when a thing lies under the pointer at the point itself.
std::vector<Place> spotsAround(const Place& point)
{
    std::vector<Place> spots{point};
    for (int way = 0; way < 8; ++way)
    {
        Place spot = point;
        spot.x += 12.0f * std::cos(static_cast<float>(way) * 0.7853982f);
        spot.y += 12.0f * std::sin(static_cast<float>(way) * 0.7853982f);
        if (spot.x >= 0.0f && spot.x <= 128.0f && spot.y >= 0.0f && spot.y <= 128.0f)
            spots.push_back(spot);
    }
    return spots;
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

// Shuts the console when it still shows (its key pressed once more, and looked at again); settle
// when it was just shut and the next key is not its own.
void closeConsole(GameDriver& game, bool settle = true)
{
    const auto from = std::chrono::steady_clock::now();
    // A console that is still sliding away is given its time before its key is pressed again: on
    // a busy machine the slide takes seconds, and a key pressed during it opens the console anew.
    for (int attempt = 0; attempt < 3 && !waitUntilTheConsoleCovers(game, false, 5s); ++attempt)
        game.key("grave", 150);
    // The console slides on for a while after the HUD shows again (longer the slower the frames
    // come), and takes the keys until it is gone: a key pressed at once (the thruster's) was typed
    // into it. It is given as long again as it took to uncover the HUD.
    if (settle)
    {
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from);
        GameDriver::pause(static_cast<int>(std::clamp<long long>(took.count(), 500, 3000)));
    }
}

// The charted sector's covenant may win the sector while the captain flies (it leads in influence
// from the start), and the game then asks "The sector is yours. End the game?" over the scene: a
// player answers No and plays on. The question's panel stands at 200 120 in the menus' layout,
// its No button 76 below its top.
void playOnPastAVictory(GameDriver& game)
{
    const auto asked = [](const Picture& p) { return playthrough::panelShown(p, 200, 120, 240, 124); };
    for (int attempt = 0; attempt < 3 && asked(game.picture()); ++attempt)
    {
        std::printf("  the game asks whether to end the sector: No\n");
        game.savePicture("victory-asked");
        if (!playthrough::clickLitButton(game, 320, 210))
            game.clickMenu(320, 210);
        game.waitForPicture([&asked](const Picture& p) { return !asked(p); }, 5s);
    }
}

// The host's console answers "entityInfo" a server frame or more after the client echoed the
// line, so a quick run of lines can print an answer after the next line's echo. Each line here
// waits for its own answer's time before the next is typed, and a number that prints nothing is
// not found. Lines given first (settings) are typed in the same opening of the console.
std::vector<Sighting> askSightings(GameDriver& game, const std::vector<int>& numbers, int answerMs = 500,
                                   const std::vector<std::string>& firstLines = {})
{
    std::vector<Sighting> seen(numbers.size());
    std::vector<size_t> echoes;
    closeConsole(game, false);
    playOnPastAVictory(game);
    game.key("grave", 150);
    if (!waitUntilTheConsoleCovers(game, true, 20s))
    {
        std::printf("the console did not open\n");
        return seen;
    }
    std::vector<std::string> lines = firstLines;
    for (int number : numbers)
        lines.push_back("entityInfo " + std::to_string(number));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        echoes.push_back(game.logText().size());
        // A line that is not echoed (its keys lost on a busy machine, or the console shut by a
        // key read twice) is typed once more, in a console seen open.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            echoes.back() = game.logText().size();
            game.typeLineQuickly(line);
            if (!game.waitForLog(line, 10s).empty())
                break;
            std::printf("  \"%s\" was not echoed\n", line.c_str());
            if (!consoleCoversTheHud(game.picture()))
            {
                game.key("grave", 150);
                waitUntilTheConsoleCovers(game, true, 5s);
            }
        }
        if (i >= firstLines.size())
            GameDriver::pause(answerMs);
    }
    echoes.erase(echoes.begin(), echoes.begin() + static_cast<std::ptrdiff_t>(firstLines.size()));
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
    playthrough::clickOncePointed(game, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// A gate as the console prints it: a thing that no computer steers and that has no hull.
bool fightIsGate(const Place& place)
{
    return place.found && !place.actor && place.maxHealth == 0;
}

// The gate of a system farthest from a place; -1 when the system has none.
int fightFarthestGate(const std::vector<Place>& gates, int system, const Place& from)
{
    int best = -1;
    for (size_t i = 0; i < gates.size(); ++i)
        if (fightIsGate(gates[i]) && gates[i].zone == system &&
            (best < 0 || distance(gates[i], from) > distance(gates[static_cast<size_t>(best)], from)))
            best = static_cast<int>(i);
    return best;
}

// Flies next to a gate and uses it; the ship's place in the other system.
Place fightTravelThrough(GameDriver& game, int player, const Place& gate)
{
    return playthrough::travelThroughGate(game, SectorView, gate, [&] { return askPlace(game, player); });
}

// Regions of the pilot's sheet (C), in the menus' layout: its level, the money in the hold, the
// count of kills credited to the pilot, the experience bar.
struct Region
{
    int x, y, w, h;
};
constexpr Region SheetLevel{356, 198, 80, 16};
constexpr Region SheetMoney{440, 198, 164, 16};
constexpr Region SheetKills{490, 216, 114, 16};
constexpr Region SheetXp{356, 294, 248, 12};
// The hull's bar on the pilot's sheet, filled in green from its left as far as the hull holds.
constexpr Region SheetHull{356, 245, 248, 1};

// How far the hull's bar on the pilot's sheet is filled, 0 to 1 (0 without a picture).
double sheetHullShare(const Picture& sheet)
{
    if (sheet.width == 0)
        return 0.0;
    const int y = SheetHull.y * sheet.height / 480;
    const int from = SheetHull.x * sheet.width / 640;
    const int to = std::min((SheetHull.x + SheetHull.w) * sheet.width / 640, sheet.width);
    int green = 0;
    for (int x = from; x < to; ++x)
    {
        const uint8_t* p = &sheet.rgb[(static_cast<size_t>(y) * sheet.width + x) * 3];
        green += p[1] > p[0] + 30 && p[1] > p[2] + 20 ? 1 : 0;
    }
    return to > from ? static_cast<double>(green) / (to - from) : 0.0;
}

// The hold's panel (its bag place, the first bag's sixteen places in rows of four below it, its
// title) and the quick-use bar's second place (key "2").
constexpr Region FightHoldBag{440, 84, 32, 32};
constexpr Region FightHoldTitle{470, 52, 1, 1};
// The places of a new captain's scout on the ship's panel (its hull's place positions from the
// panel's corner at 20 40) that hold neither its plating (heavy place) nor its beam (medium
// place): the radar place (where the spare sensor array of the kit goes), the light, engine,
// shield and computer places.
constexpr Region FightSpareShipPlaces[] = {
    {220, 180, 32, 32}, {100, 100, 32, 32}, {140, 180, 32, 32}, {180, 180, 32, 32}, {220, 220, 32, 32}};
constexpr Region FightUseSlotTwo{186, 401, 32, 32};
// The count of the hold's things and its places ("5/6") on the HUD's status panel, which is drawn
// over the scene: nothing but the count changes there.
constexpr Region HudHoldCount{268, 27, 30, 14};

// The places of the bag a new captain sets out with (the hold's first bag).
constexpr int FightBagPlaces = 6;

constexpr Region fightHoldPlace(int place)
{
    return {440 + 42 * (place % 4), 132 + 36 * (place / 4), 32, 32};
}

int fightColours(const Picture& picture, const Region& area)
{
    return picture.colourCount(area.x * picture.width / 640, area.y * picture.height / 480,
                               area.w * picture.width / 640, area.h * picture.height / 480);
}

double fightChange(const Picture& before, const Picture& after, const Region& area)
{
    return playthrough::layoutDifference(before, after, area.x, area.y, area.w, area.h);
}

// Where the pointer rests while the ship fires: the scene's bottom right corner, beside the HUD's
// bars and away from the ship at the centre and the monsters that close in on it. A use slot's key
// aims at the thing under the pointer before the target, so the pointer is kept off the scene's
// things while the basic attack's key fires at the target.
constexpr Region FightRest{630, 470, 1, 1};

// How far from the point where a gate stands its label may be drawn, in the menus' layout: half a
// box's width to either side and a box's height below, and up to where the label stands above the
// gate's picture when the ship is beside the gate (h). A gate's label is a name of a few words
// ("wormhole to ..."), at least as wide as `FightGateLabelWidth`; a few coins' amount beside the
// gate ("37c") is narrower. A gate has one label: of the wide ones within that reach, the one
// nearest the place where a gate's label stands in the sector view (centred `FightGateLabelAbove`
// above its point); the others there are the labels of loot that lies by the gate, an item's
// name as wide as a gate's among them.
constexpr Region FightGateLabelReach{0, 0, 72, 100};
constexpr int FightGateLabelBelow = 40;
constexpr int FightGateLabelAbove = 40;
constexpr int FightGateLabelWidth = 80;
// How far from the ship at the screen's centre the loot's labels show, in the menus' layout: the
// pirate died within the basic attack's reach of the ship, and the ship has not flown off since.
constexpr int FightLootReach = 160;

// Whether the target panel at the HUD's top right names a target: its name is drawn in grey
// letters (a thing without a name, such as a rock the ship aimed at, shows a level only).
bool fightTargetNamed(const Picture& picture)
{
    const int x0 = 444 * picture.width / 640;
    const int y0 = 8 * picture.height / 480;
    const int x1 = 594 * picture.width / 640;
    const int y1 = 22 * picture.height / 480;
    int letters = 0;
    for (int y = y0; y < std::min(y1, picture.height); ++y)
        for (int x = x0; x < std::min(x1, picture.width); ++x)
        {
            const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            if (std::min({p[0], p[1], p[2]}) > 80 && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 24)
                ++letters;
        }
    return letters * 50 > (x1 - x0) * (y1 - y0);
}

// Whether a panel's blue frame runs down both its sides, near the columns given (the menus'
// layout) between two rows: the best column of pixels near each side counts (the frame is a
// stretched texture's edge).
bool panelSidesShown(const Picture& picture, int left, int right, int topRow, int bottomRow)
{
    if (picture.width == 0)
        return false;
    const int top = topRow * picture.height / 480;
    const int bottom = std::min(bottomRow * picture.height / 480, picture.height);
    const auto frameColumn = [&](int column) {
        int frame = 0;
        for (int row = top; row < bottom; ++row)
        {
            const uint8_t* p = &picture.rgb[(static_cast<size_t>(row) * picture.width + column) * 3];
            if (std::abs(p[0] - 90) < 30 && std::abs(p[1] - 134) < 30 && std::abs(p[2] - 198) < 30)
                ++frame;
        }
        return static_cast<double>(frame) / (bottom - top);
    };
    const auto bestColumn = [&](int fromLayout, int toLayout) {
        double best = 0.0;
        for (int column = std::max(fromLayout * picture.width / 640 - 1, 0);
             column <= std::min(toLayout * picture.width / 640 + 1, picture.width - 1); ++column)
            best = std::max(best, frameColumn(column));
        return best;
    };
    return bestColumn(left, left + 5) > 0.8 && bestColumn(right, right + 5) > 0.8;
}

// Whether the pilot's sheet shows: the blue frame of its panel runs down both its sides. Its top
// edge is not looked at (the target panel is drawn over it while the ship has a target), nor the
// lower ends of its sides (the quick-use bar is drawn over them).
bool fightSheetShown(const Picture& picture)
{
    return panelSidesShown(picture, 340, 615, 70, 330);
}

// Whether the skill screen shows: its frame runs down the window's sides (its top left lies under
// the HUD's status panel, its bottom under the quick-use bar).
bool skillScreenShown(const Picture& picture)
{
    return panelSidesShown(picture, 11, 622, 130, 380);
}

// The pilot's sheet, opened by its key, pictured and shut by the same key. It opens a frame or more
// after its key (seconds later on a busy machine): it is pictured once its panel shows, with the
// pointer resting off it, where no pop-up help covers it. No picture (width 0) when it never showed.
Picture screenByKey(GameDriver& game, const std::string& key, const std::string& label)
{
    closeConsole(game);
    playOnPastAVictory(game);
    game.pointAtMenu(FightRest.x, FightRest.y);
    game.key(key);
    Picture shot = game.waitForPicture(fightSheetShown, 10s);
    if (fightSheetShown(shot))
    {
        playthrough::waitForTwoFrames(game);
        shot = game.picture();
    }
    game.savePicture(label);
    if (!fightSheetShown(shot))
    {
        std::printf("  the pilot's sheet did not show\n");
        shot = Picture();
    }
    game.key(key);
    game.waitForPicture([](const Picture& p) { return !fightSheetShown(p); }, 5s);
    return shot;
}

// The hull's place on the status bar at the HUD's top left, in the menus' layout: it blinks, dimmed
// every other half second, while the hull runs low.
constexpr Region HudHull{12, 28, 120, 14};

// The kits of the hold as a player uses them in the fight: the first place's stack (the new
// captain's patch kits), bound to the quick-use bar's second place and used by its key, then the
// repair kits the level-ups left in the hold (their icon is the patch kit's; where they lie
// differs from run to run), each used by a right click on its place; a place emptied before takes
// the click without a use. The kits that mend the hull share one timer: a kit is used only once
// the last one's time has run.
struct HullWatch
{
    Picture whole;          // the status bar while the hull is sound: the blink is told from it
    bool bound = false;     // the patch kits answer the quick-use bar's key "2"
    int kitsUsed = 0;
    int barKits = 0;  // used by the bar's key
    int holdKits = 0; // used by a right click in the hold
    int keptLow = 0;  // the bar's key pressed in vain while the hull showed low
    std::chrono::steady_clock::time_point lastKit{};
    std::chrono::seconds timer{0}; // the last kit's reuse time
    std::chrono::steady_clock::time_point fightFrom = std::chrono::steady_clock::now();
    int lowSeen = 0;        // how often the hull was seen low
    std::vector<int> kitPlaces; // the hold's places that show the patch kit's icon, besides the first
};
constexpr int FightStackKits = 2;
constexpr int FightKitsAPlace = 3;
// The kits' reuse times (a patch kit's is the longer), with a second to spare.
constexpr std::chrono::seconds FightPatchKitTimer{21};
constexpr std::chrono::seconds FightRepairKitTimer{11};
constexpr std::chrono::seconds FightKitKept{5};
// How long the ship fights before the kits are used whether or not the hull shows low.
constexpr std::chrono::seconds FightKitsFrom{10};

bool hullLow(const HullWatch& watch, const Picture& now)
{
    return watch.whole.width > 0 && now.width == watch.whole.width &&
           changedIn(watch.whole, now, HudHull.x, HudHull.y, HudHull.w, HudHull.h) > 0.3;
}

// Whether two places of a picture show the same icon: their top left parts (the stack's count is
// drawn at the bottom right) differ little, pixel by pixel.
bool sameIcon(const Picture& p, const Region& a, const Region& b)
{
    const int size = 20 * p.width / 640;
    const int ax = (a.x + 4) * p.width / 640;
    const int ay = (a.y + 4) * p.height / 480;
    const int bx = (b.x + 4) * p.width / 640;
    const int by = (b.y + 4) * p.height / 480;
    if (std::max({ax, bx}) + size > p.width || std::max({ay, by}) + size > p.height)
        return false;
    long total = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 3; ++c)
                total += std::abs(p.rgb[(static_cast<size_t>(ay + y) * p.width + ax + x) * 3 + c] -
                                  p.rgb[(static_cast<size_t>(by + y) * p.width + bx + x) * 3 + c]);
    return total < static_cast<long>(size) * size * 3 * 12;
}

bool holdShown(const Picture& p)
{
    return fightColours(p, FightHoldBag) > fightColours(p, fightHoldPlace(15)) + 8;
}

// Before the fight: the hold opened by its key, the patch kits of its first place dragged onto the
// quick-use bar's second place (they stay in the hold), the hold shut again. Bound when the bar's
// place shows the kit's icon.
void bindTheKits(GameDriver& game, HullWatch& watch)
{
    game.pointAtMenu(FightRest.x, FightRest.y);
    playthrough::waitForTwoFrames(game);
    const Picture barBefore = game.picture();
    game.key("i");
    game.waitForPicture(holdShown, 10s);
    game.pointAtMenu(FightHoldTitle.x, FightHoldTitle.y);
    playthrough::waitForTwoFrames(game);
    const Picture hold = game.picture();
    game.savePicture("4-kits");
    const int plain = fightColours(hold, fightHoldPlace(15));
    if (fightColours(hold, fightHoldPlace(0)) > plain + 24)
        for (int place = 1; place < FightBagPlaces; ++place)
            if (fightColours(hold, fightHoldPlace(place)) > plain + 24 &&
                sameIcon(hold, fightHoldPlace(0), fightHoldPlace(place)))
                watch.kitPlaces.push_back(place);
    playthrough::clickOncePointed(game, fightHoldPlace(0).x + 16, fightHoldPlace(0).y + 16);
    GameDriver::pause(800);
    playthrough::clickOncePointed(game, FightUseSlotTwo.x + 16, FightUseSlotTwo.y + 16);
    game.pointAtMenu(FightHoldTitle.x, FightHoldTitle.y);
    const Picture bar = game.waitForPicture(
        [&](const Picture& p) { return fightChange(barBefore, p, FightUseSlotTwo) > 0.2; }, 10s);
    game.savePicture("4-kits-bound");
    watch.bound = fightChange(barBefore, bar, FightUseSlotTwo) > 0.2;
    game.key("i");
    game.waitForPicture([](const Picture& p) { return !holdShown(p); }, 5s);
    game.pointAtMenu(FightRest.x, FightRest.y);
    playthrough::waitForTwoFrames(game);
    watch.whole = game.picture();
    std::printf("the patch kits %s the quick-use bar's second place; %zu more places of the hold hold kits\n",
                watch.bound ? "are bound to" : "did not bind to", watch.kitPlaces.size());
}

// Uses a kit by a right click on a place of the hold, the hold opened and shut by its key.
void useKitInTheHold(GameDriver& game, int place)
{
    game.key("i");
    game.waitForPicture(holdShown, 5s);
    game.savePicture("4-patch");
    playthrough::clickOncePointed(game, fightHoldPlace(place).x + 16, fightHoldPlace(place).y + 16, 3);
    GameDriver::pause(500);
    game.key("i");
    game.pointAtMenu(FightRest.x, FightRest.y);
    GameDriver::pause(300);
}

// The next kit, once the kits' timer has run: the bound stack by its key, then the kits beside it.
// A kit used by the key darkens the bar's place within `look`: in the fight a second, since the
// fire key waits meanwhile.
void mendTheHull(GameDriver& game, HullWatch& watch, bool low, std::chrono::seconds look = 1s)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - watch.lastKit < watch.timer)
        return;
    if (watch.bound && watch.barKits < FightStackKits)
    {
        // Held as long as a frame of a slow machine takes, so that the game sees it down. A kit
        // used darkens its place on the bar for its reuse time; one the server kept (the hull was
        // whole) leaves it as it was, and is tried again a little later.
        game.pointAtMenu(FightRest.x, FightRest.y);
        const Picture before = game.picture();
        game.key("2", 400);
        const Picture after = game.waitForPicture(
            [&](const Picture& p) { return fightChange(before, p, FightUseSlotTwo) > 0.2; }, look);
        if (fightChange(before, after, FightUseSlotTwo) <= 0.2)
        {
            std::printf("  the patch kit on the key \"2\" was kept\n");
            watch.lastKit = std::chrono::steady_clock::now();
            watch.timer = FightKitKept;
            // Kept while the hull shows low: the bar's kits are gone, and the hold's are next.
            // Without kits in the hold the bar's key is tried on: a busy machine can show the
            // darkened place later than the look.
            if (low && ++watch.keptLow >= 2 && !watch.kitPlaces.empty())
                watch.bound = false;
            return;
        }
        std::printf("  a patch kit is used by the key \"2\"\n");
        ++watch.barKits;
        watch.timer = FightPatchKitTimer;
    }
    else
    {
        if (watch.holdKits >= static_cast<int>(watch.kitPlaces.size()) * FightKitsAPlace)
            return;
        const int place = watch.kitPlaces[static_cast<size_t>(watch.holdKits / FightKitsAPlace)];
        ++watch.holdKits;
        std::printf("  the kit in the hold's place %d is used\n", place);
        useKitInTheHold(game, place);
        watch.timer = FightRepairKitTimer;
    }
    ++watch.kitsUsed;
    watch.lastKit = std::chrono::steady_clock::now();
}

// Holds the basic attack's key (the first use slot's) in presses of a little over its reuse time,
// for about as long as asked. A held key fires again whenever the skill is ready, at the target,
// and the ship closes in on a target out of reach; once the captain's power ran short the key
// must be pressed anew, which each press does. While the key is held the status bar is watched
// (a picture now and then, no console), and the hull is mended between two presses.
void holdFire(GameDriver& game, int ms, HullWatch& watch)
{
    playOnPastAVictory(game);
    game.pointAtMenu(FightRest.x, FightRest.y);
    for (int held = 0; held < ms; held += 1700)
    {
        // Two looks a blink's half second apart or more, at most one of which falls on its bright
        // half; the pictures are few, as they take the machine's time from the game.
        game.keyDown("1");
        const auto until = std::chrono::steady_clock::now() + 1600ms;
        GameDriver::pause(400);
        bool low = hullLow(watch, game.picture());
        GameDriver::pause(600);
        low = hullLow(watch, game.picture()) || low;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() > 0)
            GameDriver::pause(static_cast<int>(left.count()));
        game.keyUp("1");
        GameDriver::pause(100);
        // The pack's hits come in bursts that take a quarter of the hull within seconds, faster
        // than a blink is seen: once the fight has gone on a while the kits are used as their
        // timer allows (the server keeps a kit while the hull is whole), and at once when low.
        watch.lowSeen += low ? 1 : 0;
        if (low || std::chrono::steady_clock::now() - watch.fightFrom > FightKitsFrom)
            mendTheHull(game, watch, low);
    }
}
}

namespace
{
// Where the labels of the things lying in space show while a player holds Alt: the centres of the
// regions of the scene (clear of the HUD's panels at the top and its use bar at the bottom) that
// differ clearly from the pictures without them and stay as they are while Alt is held, largest
// first, in the menus' layout. A label is a box of text: wider than it is tall, and at least 24
// layout pixels wide (a few coins' "26c" takes 24 to 32), wider than a ship's picture, which is all
// else that moves in these pictures. Each with its width. The regions are found in cells of four
// layout pixels: the labels of things that lie together (an item and the coins beside it, a gate's
// name above them) stand a few pixels apart, and cells twice as large joined them into one.
struct LabelSpot
{
    int x, y, width;
};

std::vector<LabelSpot> labelSpots(const Picture& plain, const Picture& labelled, const Picture& labelledLater,
                                  const Picture& plainLater)
{
    constexpr int Cell = 4;
    constexpr int Left = 0;
    constexpr int Top = 96;
    constexpr int Columns = 640 / Cell;
    constexpr int Rows = (392 - Top) / Cell;
    std::vector<char> marked(static_cast<size_t>(Columns * Rows), 0);
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
        {
            const int x = Left + column * Cell;
            const int y = Top + row * Cell;
            marked[static_cast<size_t>(row * Columns + column)] =
                changedIn(plain, labelled, x, y, Cell, Cell) > 0.1 && changedIn(plainLater, labelled, x, y, Cell, Cell) > 0.1 &&
                changedIn(labelled, labelledLater, x, y, Cell, Cell) < 0.05;
        }
    struct Blob
    {
        int cells, left, right, top, bottom;
    };
    std::vector<Blob> blobs;
    std::vector<int> stack;
    for (int start = 0; start < Columns * Rows; ++start)
    {
        if (marked[static_cast<size_t>(start)] != 1)
            continue;
        Blob blob{0, Columns, -1, Rows, -1};
        stack.push_back(start);
        marked[static_cast<size_t>(start)] = 2;
        while (!stack.empty())
        {
            const int at = stack.back();
            stack.pop_back();
            const int row = at / Columns;
            const int column = at % Columns;
            ++blob.cells;
            blob.left = std::min(blob.left, column);
            blob.right = std::max(blob.right, column);
            blob.top = std::min(blob.top, row);
            blob.bottom = std::max(blob.bottom, row);
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            {
                const int c = column + dx;
                const int r = row + dy;
                if (c < 0 || c >= Columns || r < 0 || r >= Rows || marked[static_cast<size_t>(r * Columns + c)] != 1)
                    continue;
                marked[static_cast<size_t>(r * Columns + c)] = 2;
                stack.push_back(r * Columns + c);
            }
        }
        const int wide = blob.right - blob.left + 1;
        const int tall = blob.bottom - blob.top + 1;
        if (wide * Cell >= 24 && wide > tall)
            blobs.push_back(blob);
    }
    std::sort(blobs.begin(), blobs.end(), [](const Blob& a, const Blob& b) { return a.cells > b.cells; });
    std::vector<LabelSpot> spots;
    for (const Blob& blob : blobs)
        spots.push_back({Left + (blob.left + blob.right + 1) * Cell / 2, Top + (blob.top + blob.bottom + 1) * Cell / 2,
                         (blob.right - blob.left + 1) * Cell});
    return spots;
}

// The labels of the things in space as a player sees them: Alt held a moment, then let go.
std::vector<LabelSpot> lookForLabels(GameDriver& game, const std::string& label)
{
    // The labels show from the first frame drawn after the key went down, which on a busy machine
    // (the second system's asteroids and pirates) comes a second or more later: each picture is
    // taken once the game has drawn two frames since the key's press or release.
    playOnPastAVictory(game);
    game.pointAtMenu(FightRest.x, FightRest.y);
    playthrough::waitForTwoFrames(game);
    const Picture plain = game.picture();
    game.keyDown("Alt_L");
    playthrough::waitForTwoFrames(game);
    const Picture labelled = game.picture();
    game.savePicture(label);
    playthrough::waitForTwoFrames(game);
    const Picture labelledLater = game.picture();
    game.keyUp("Alt_L");
    playthrough::waitForTwoFrames(game);
    const Picture plainLater = game.picture();
    return labelSpots(plain, labelled, labelledLater, plainLater);
}

// The pilot's sheet's six attributes: the first one's value and the plus beside it that spends a
// point on it while points wait; the next ones 18 layout pixels further down.
constexpr Region SheetAttributeValue{490, 84, 60, 16};
constexpr Region SheetAttributePlus{554, 84, 18, 16};
constexpr int SheetAttributeStep = 18;
constexpr const char* SheetAttributes[] = {"Strength", "Dexterity", "Vitality", "Intelligence", "Spirit", "Captain"};

// The skill screen (K): the pluses of the pilot's class's first tree (the column of skills at its
// left), each spending a skill point on the skill beside it; a skill's level shows just below
// its plus (none for a skill not learnt yet).
constexpr std::pair<int, int> SkillPluses[] = {{144, 126}, {144, 202}, {110, 278}, {178, 278}, {144, 354}};
// The points the level-ups left, spent as a player spends them, for the first time in a run: a
// click on the plus beside each attribute of the pilot's sheet (C) spends a point on it, and its
// value changes; on the skill screen (K) a click on a skill's plus spends a skill point on it, and
// its level beside it changes.
void spendThePoints(GameDriver& game)
{
    // A screen opens a frame or more after its key: on a busy machine seconds later. Each is
    // looked at once its panel's frame shows.
    const auto sheetShown = fightSheetShown;
    closeConsole(game);
    game.key("c");
    game.waitForPicture(sheetShown, 10s);
    game.pointAtMenu(FightRest.x, FightRest.y);
    playthrough::waitForTwoFrames(game);
    const Picture unspent = game.picture();
    game.savePicture("5-sheet-unspent");
    EXPECT_TRUE(sheetShown(unspent)) << "the pilot's sheet did not open";
    for (int attribute = 0; attribute < 6; ++attribute)
    {
        const int x = SheetAttributePlus.x + SheetAttributePlus.w / 2;
        const int y = SheetAttributePlus.y + attribute * SheetAttributeStep + SheetAttributePlus.h / 2;
        if (!playthrough::clickLitButton(game, x, y))
            playthrough::clickOncePointed(game, x, y);
    }
    game.pointAtMenu(FightRest.x, FightRest.y);
    GameDriver::pause(1500);
    playthrough::waitForTwoFrames(game);
    const Picture spent = game.picture();
    game.savePicture("5-sheet-spent");
    // Every plus spends a point on its attribute. The values a refit of the ship changes besides
    // (raising Captaincy may refit it, and the new hull's bonuses move Strength and Dexterity)
    // are not looked at: Vitality and Intelligence, which no hull changes here, must have risen.
    int attributesRaised = 0;
    bool rose[6] = {};
    for (int attribute = 0; attribute < 6; ++attribute)
    {
        const double change = changedIn(unspent, spent, SheetAttributeValue.x,
                                        SheetAttributeValue.y + attribute * SheetAttributeStep, SheetAttributeValue.w,
                                        SheetAttributeValue.h);
        std::printf("%s's value changed %.3f on its plus\n", SheetAttributes[attribute], change);
        rose[attribute] = change > 0.02;
        attributesRaised += rose[attribute] ? 1 : 0;
    }
    EXPECT_GT(attributesRaised, 0) << "no attribute rose on its plus";
    EXPECT_TRUE(rose[2]) << "Vitality did not rise on its plus";
    EXPECT_TRUE(rose[3]) << "Intelligence did not rise on its plus";
    game.key("c");
    GameDriver::pause(1000);

    // The skill screen's frame is partly under the HUD's status panel, so it is given its time
    // rather than looked for.
    game.key("k");
    GameDriver::pause(3000);
    game.pointAtMenu(FightRest.x, FightRest.y);
    playthrough::waitForTwoFrames(game);
    const Picture skillsBefore = game.picture();
    game.savePicture("5-skills-before");
    for (const auto& [x, y] : SkillPluses)
        playthrough::clickOncePointed(game, x, y);
    game.pointAtMenu(FightRest.x, FightRest.y);
    GameDriver::pause(1500);
    playthrough::waitForTwoFrames(game);
    const Picture skillsAfter = game.picture();
    game.savePicture("5-skills-after");
    int raised = 0;
    for (const auto& [x, y] : SkillPluses)
    {
        // The level is drawn in the skill's picture's bottom right corner, left of and below the
        // plus (the number beside the plus is the next level's cost).
        const double change = changedIn(skillsBefore, skillsAfter, x - 24, y + 12, 18, 16);
        std::printf("the skill with its plus at %d %d: its level's place changed %.3f\n", x, y, change);
        raised += change > 0.02 ? 1 : 0;
    }
    EXPECT_GT(raised, 0) << "no skill rose on its plus";
    game.key("k");
    GameDriver::pause(1000);
}

// The HUD's reminders below its status panel, each line drawn in white while points wait: the
// attribute points' on the first line, the skill points' on the second.
constexpr Region HudAttributesWait{6, 53, 140, 9};
constexpr Region HudSkillsWait{6, 68, 120, 9};

// Share of the pixels of a region that are near white (the HUD's letters; the scene behind them is
// blue, and its few stars take less than a hundredth of a line's region).
double whiteIn(const Picture& picture, const Region& area)
{
    int white = 0;
    int all = 0;
    for (int row = area.y * picture.height / 480; row < std::min((area.y + area.h) * picture.height / 480, picture.height);
         ++row)
        for (int column = area.x * picture.width / 640;
             column < std::min((area.x + area.w) * picture.width / 640, picture.width); ++column)
        {
            const uint8_t* p = &picture.rgb[(static_cast<size_t>(row) * picture.width + column) * 3];
            ++all;
            white += std::min({p[0], p[1], p[2]}) > 170 ? 1 : 0;
        }
    return all ? static_cast<double>(white) / all : 0.0;
}

bool pointsWait(const Picture& picture, const Region& reminder)
{
    return whiteIn(picture, reminder) > 0.05;
}

// Clicks a plus (a point of the menus' layout) `clicks` times, or until the HUD's reminder of the
// points it spends is gone; the clicks made. The pointer is laid on the plus and rests there; each
// click waits for two frames drawn after the last, so that every click comes in a frame of its
// own. The server answers each a frame or more later (seconds on a busy machine): the reminder is
// looked at every few clicks, and a click beyond the last point spends nothing.
int clickAPlus(GameDriver& game, int x, int y, const Region& reminder, int clicks)
{
    game.pointAtMenu(x, y);
    playthrough::waitForTwoFrames(game);
    int made = 0;
    while (made < clicks && (made % 5 != 0 || pointsWait(game.picture(), reminder)))
    {
        game.pressHere(1);
        ++made;
        playthrough::waitForTwoFrames(game);
    }
    return made;
}

// On the skill screen: the first skill's plus clicked until its level has risen `levels` times, or
// until a click leaves it as it was (no point left, or a level the captain's level or money does
// not allow yet); the levels it rose. The screen slides into place after its frame shows: the
// skill's picture and plus are looked at until two pictures a couple of frames apart show them
// alike. The level is drawn at the skill picture's bottom right, left of and below the plus; the
// server's answer shows there a frame or more after the click.
int raiseTheFirstSkill(GameDriver& game, int levels)
{
    const auto [x, y] = SkillPluses[0];
    const Region skill{x - 40, y - 12, 56, 44};
    const Region level{x - 24, y + 12, 18, 16};
    game.pointAtMenu(x, y);
    Picture settled = game.picture();
    for (int look = 0; look < 5; ++look)
    {
        playthrough::waitForTwoFrames(game);
        const Picture now = game.picture();
        const bool still = fightChange(settled, now, skill) < 0.01;
        settled = now;
        if (still)
            break;
    }
    // The plus's pop-up help covers the HUD's reminders while the pointer rests there: a click
    // without a point left changes nothing, and ends the clicks as a refused one does.
    int raised = 0;
    while (raised < levels)
    {
        const Picture before = game.picture();
        game.pressHere(1);
        const Picture after =
            game.waitForPicture([&](const Picture& p) { return fightChange(before, p, level) > 0.02; }, 5s);
        if (fightChange(before, after, level) <= 0.02)
            break;
        ++raised;
        playthrough::waitForTwoFrames(game);
    }
    return raised;
}

// Before the fight, the points the level-ups on arrival gave, spent the way a new captain readies
// the ship for a pack of pirates: the attribute points on Vitality (each adds six points to the
// hull, to its most and to what it holds now), the skill points on the basic attack (the first
// skill of the class's first tree: each level adds to its damage and costs a point more than the
// last; a level the points left, the captain's level or money do not allow yet is refused, and its
// points wait). At most as many attribute points and skill levels as asked: the rest wait for the
// pilot's sheet and the skill screen after the fight.
void readyForTheFight(GameDriver& game, int attributePoints, int skillLevels)
{
    closeConsole(game);
    playOnPastAVictory(game);
    game.pointAtMenu(FightRest.x, FightRest.y);
    // The level-ups come with the first contact a moment after the arrival.
    const Picture before =
        game.waitForPicture([](const Picture& p) { return pointsWait(p, HudAttributesWait); }, 10s);
    game.savePicture("3-points-waiting");
    int vitality = 0;
    if (pointsWait(before, HudAttributesWait) && attributePoints > 0)
    {
        game.key("c");
        game.waitForPicture(fightSheetShown, 10s);
        vitality = clickAPlus(game, SheetAttributePlus.x + SheetAttributePlus.w / 2,
                              SheetAttributePlus.y + 2 * SheetAttributeStep + SheetAttributePlus.h / 2,
                              HudAttributesWait, attributePoints);
        game.pointAtMenu(FightRest.x, FightRest.y);
        game.savePicture("3-vitality");
        game.key("c");
        game.waitForPicture([](const Picture& p) { return !fightSheetShown(p); }, 5s);
    }
    int skill = 0;
    if (pointsWait(game.picture(), HudSkillsWait) && skillLevels > 0)
    {
        game.key("k");
        game.waitForPicture(skillScreenShown, 10s);
        skill = raiseTheFirstSkill(game, skillLevels);
        game.pointAtMenu(FightRest.x, FightRest.y);
        playthrough::waitForTwoFrames(game);
        game.savePicture("3-basic-attack");
        game.key("k");
        game.waitForPicture([](const Picture& p) { return !skillScreenShown(p); }, 5s);
    }
    const Picture after = game.picture();
    game.savePicture("3-points-spent");
    std::printf("before the fight: %d clicks on Vitality's plus, the basic attack %d levels up; attribute points %s, "
                "skill points %s\n",
                vitality, skill, pointsWait(after, HudAttributesWait) ? "still wait" : "spent",
                pointsWait(after, HudSkillsWait) ? "still wait" : "spent");
}
}

namespace
{
// An item equipped from the hold, in the home system before the fight, where no pack is at the
// ship, and before the loot fills the hold's bag (its six places were all taken after the loot of
// some runs). When a new captain sets out, its bags are arranged: the spare sensor array of the
// kit goes from the hold to the ship's radar place, which takes it. A player makes room first, as
// for any component of the ship (not the plating nor the weapons' places, which the fight wears
// and uses): a click on it in the ship's panel picks it up, a click on an empty place of the
// hold's bag lays it there. A right click on it in the hold fits it again: it leaves the hold and
// a free place of the ship shows it. The server answers each a frame or more later (seconds on a
// busy machine): each result is waited for in the pictures, taken with the pointer resting on the
// hold's title, where no pop-up help covers the places.
void refitAComponent(GameDriver& game)
{
    playOnPastAVictory(game);
    game.key("i");
    game.waitForPicture(holdShown, 10s);
    game.pointAtMenu(FightHoldTitle.x, FightHoldTitle.y);
    playthrough::waitForTwoFrames(game);
    const Picture fitted = game.picture();
    game.savePicture("4-fitted");
    // An item's icon shows dozens of colours. A place stands black until something has lain
    // there (as the last place the panel draws does); emptied, it shows the plain slot's texture,
    // some ten colours. A place is taken for free only when it shows no more than that.
    const int plainColours = fightColours(fitted, fightHoldPlace(15));
    const auto holds = [plainColours](const Picture& p, const Region& place) {
        return fightColours(p, place) > plainColours + 24;
    };
    const auto bare = [plainColours](const Picture& p, const Region& place) {
        return fightColours(p, place) <= plainColours + 12;
    };
    const Region* spare = nullptr;
    for (const Region& place : FightSpareShipPlaces)
        if (!spare && holds(fitted, place))
            spare = &place;
    ASSERT_NE(spare, nullptr) << "no component fitted besides the plating and the weapons";
    // The hold's first bag has six places (the panel draws sixteen): the first empty one of them.
    int free = -1;
    for (int place = FightBagPlaces - 1; place > 0; --place)
        if (bare(fitted, fightHoldPlace(place)))
            free = place;
    ASSERT_NE(free, -1) << "the hold's bag is full";
    const Region stowed = fightHoldPlace(free);
    const auto inTheHold = [&](const Picture& p) { return holds(p, stowed) && bare(p, *spare); };
    // A click that came before the game saw the pointer on the place is made once more.
    Picture takenOff;
    for (int attempt = 0; attempt < 2 && !inTheHold(takenOff); ++attempt)
    {
        playthrough::clickOncePointed(game, spare->x + 16, spare->y + 16);
        playthrough::waitForTwoFrames(game);
        playthrough::clickOncePointed(game, stowed.x + 16, stowed.y + 16);
        game.pointAtMenu(FightHoldTitle.x, FightHoldTitle.y);
        takenOff = game.waitForPicture(inTheHold, 15s);
        game.savePicture("4-taken-off-" + std::to_string(attempt));
    }
    // The places of the ship that stand empty now; the right click fits the array to one of them.
    std::vector<const Region*> emptyPlaces;
    for (const Region& place : FightSpareShipPlaces)
        if (bare(takenOff, place))
            emptyPlaces.push_back(&place);
    const auto fittedAgain = [&](const Picture& p) {
        return bare(p, stowed) &&
               std::any_of(emptyPlaces.begin(), emptyPlaces.end(), [&](const Region* place) { return holds(p, *place); });
    };
    Picture refitted;
    if (inTheHold(takenOff))
    {
        playthrough::clickOncePointed(game, stowed.x + 16, stowed.y + 16, 3);
        game.pointAtMenu(FightHoldTitle.x, FightHoldTitle.y);
        refitted = game.waitForPicture(fittedAgain, 15s);
        game.savePicture("4-equipped");
    }
    std::printf("the component at %d %d: %s, %s\n", spare->x, spare->y,
                inTheHold(takenOff) ? "taken off into the hold" : "not taken off",
                fittedAgain(refitted) ? "fitted again" : "not fitted");
    EXPECT_TRUE(inTheHold(takenOff)) << "the component did not go from the ship into the hold";
    EXPECT_TRUE(fittedAgain(refitted)) << "the component in the hold was not fitted to the ship by a right click";
    game.key("i");
    GameDriver::pause(800);
}
}

// 3 and 4 in the charted sector: the ship flown by its thruster key, through the star lane into
// the second system, by a click in space there, a monster of that system fought until it dies, the
// experience it gives on the pilot's sheet and the loot picked up at once where the ship fought;
// before the fight an item of the hold fitted to the ship, and a patch kit used by its use slot's
// key in the fight or after the loot; on arrival in the second system, the points of the level-ups
// the arrival gave spent on the fight ahead (with the rest, some of them kept for the pilot's sheet
// and the skill screen after the fight).
static void playTheFight(bool theRest)
{
    // Where the case's time goes.
    const auto began = std::chrono::steady_clock::now();
    const auto stage = [&began](const char* what) {
        std::printf("%6.1f s: %s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
                    what);
    };
    testing_support::TempFolder home("playthrough");
    GameDriver game("fight", home.path(), playthrough::playerConfig());
    playthrough::startToTheOpeningMenu(game);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    playthrough::startChartedSector(game, "Ansa Vey", "FreeReach");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    Picture sector;
    playthrough::enterTheSector(game, "3-charted-sector", sector);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // 3. The player's ship: the candidate that flies off while the thruster key is held. The
    // opening of the console that finds the candidates also sets the options a player sets there
    // (the mouse wheel steps through the enemies in sight, the thruster flies toward the pointer)
    // and lists the sector's gates among the first numbers: the home system's star lane (the gate
    // farthest from the town) and, in the system it leads to, the lane's other end.
    std::vector<int> candidates(std::begin(PlayerCandidates), std::end(PlayerCandidates));
    std::vector<int> asked = candidates;
    for (int i = 0; i < GateNumbersAsked; ++i)
        asked.push_back(i);
    const std::vector<Sighting> first =
        askSightings(game, asked, 250, {"setUserVar ui_mouseWheelAction 3", "setUserVar ui_thrusterCursor 1"});
    std::vector<Place> before;
    std::vector<Place> gates;
    for (size_t i = 0; i < first.size(); ++i)
        (i < candidates.size() ? before : gates).push_back(first[i].place);
    int player = -1;
    Place ship;
    // A thruster key lost to a console still sliding away is pressed once more.
    for (int attempt = 0; attempt < 2 && player == -1; ++attempt)
    {
        game.key("w", 2000);
        GameDriver::pause(1500);
        const std::vector<Place> after = askPlaces(game, candidates);
        for (size_t i = 0; i < candidates.size(); ++i)
            if (before[i].found && after[i].found && distance(before[i], after[i]) > 3.0f)
            {
                player = candidates[i];
                ship = after[i];
            }
    }
    ASSERT_NE(player, -1) << "no ship flew while the thruster key was held";
    std::printf("the thruster key flew the ship %.1f units\n", distance(before[player == candidates[0] ? 0 : 1], ship));
    game.savePicture("3-flown-by-key");
    stage("flown by key");

    refitAComponent(game);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    stage("equipped");

    const Place start = before[static_cast<size_t>(std::find(candidates.begin(), candidates.end(), player) -
                                                   candidates.begin())];
    const int homeSystem = ship.zone;
    const int lane = fightFarthestGate(gates, homeSystem, start);
    ASSERT_NE(lane, -1) << "no star lane's gate in the home system";
    ASSERT_GT(distance(gates[static_cast<size_t>(lane)], start), 50.0f) << "the home system's star lane was not found";

    // 3. The second level: through the home system's star lane, the ship flown on its thruster
    // toward the pointer and the gate clicked beside it.
    const Place gate = gates[static_cast<size_t>(lane)];
    ship = fightTravelThrough(game, player, gate);
    game.savePicture("3-second-level");
    stage("through the star lane");
    ASSERT_TRUE(ship.found && ship.zone != homeSystem)
        << "the ship is in system " << ship.zone << " at " << ship.x << " " << ship.y << "; the gate " << lane
        << " at " << gate.x << " " << gate.y;
    const int secondSystem = ship.zone;
    std::printf("the ship came through the star lane into system %d at %.1f %.1f\n", secondSystem, ship.x, ship.y);
    readyForTheFight(game, theRest ? 24 : 40, theRest ? 1 : 3);
    if (const Place settled = askPlace(game, player); settled.found)
        ship = settled;
    stage("points spent on the fight");

    // A click in space (away from every thing's picture, which a click would choose): the ship
    // turns and flies there. Here, clear of the home planet, whose picture fills the home
    // system's view. The system's pirates close in on the ship as it arrives, and on a slow
    // machine they are at it before the first click: a click that lands on one attacks it (the
    // ship flies at it and stops beside it, or fires from where it stands), and a pirate's ram
    // now and then stuns the ship, which takes its movement for two seconds and so ends its
    // order (the ship stays where the ram caught it, and a click while the stun lasts is let go
    // at once). A player looks before clicking: the pointer is laid on the point, and while the
    // target panel names whatever lies under it a spot beside the point is tried. A player
    // whose ship stopped short clicks the same point once more, from where the ship is: up to
    // five clicks, until the ship has come most of its way.
    const Place open = openPoint(ship, gates);
    const float away = distance(ship, open);
    bool flew = false;
    for (int click = 0; click < 5 && !flew; ++click)
    {
        const Place from = ship;
        Place aim = open;
        bool clear = false;
        for (const Place& spot : spotsAround(open))
        {
            float x = 0.0f;
            float y = 0.0f;
            playthrough::layoutPoint(SectorView, ship, spot, x, y);
            game.pointAtMenu(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
            playthrough::waitForTwoFrames(game);
            if (!fightTargetNamed(game.picture()))
            {
                aim = spot;
                clear = true;
                break;
            }
        }
        if (clear)
            game.pressHere(1);
        else
            clickAt(game, ship, open);
        // Whether the click took a thing as the target: the panel names it with the pointer off
        // the scene's things.
        game.pointAtMenu(FightRest.x, FightRest.y);
        playthrough::waitForTwoFrames(game);
        const bool picked = fightTargetNamed(game.picture());
        // A captain's ship flies about ten units a second.
        GameDriver::pause(static_cast<int>(std::min(20000.0f, 1500.0f + distance(ship, aim) * 100.0f)));
        ship = askPlace(game, player);
        // Slow frames slow the ship's flight: it is given more time while it still closes in.
        for (int look = 0; look < 3 && distance(ship, open) >= away * 0.5f; ++look)
        {
            const float left = distance(ship, open);
            GameDriver::pause(2000);
            ship = askPlace(game, player);
            if (distance(ship, open) > left - 2.0f)
                break;
        }
        flew = ship.found && ship.zone == secondSystem && distance(ship, open) < away * 0.5f;
        if (!flew)
        {
            const Picture shot = game.picture();
            game.savePicture("3-short-" + std::to_string(click));
            std::printf("click %d at %.1f %.1f (%s under the pointer, %s): the ship went from %.1f %.1f to %.1f "
                        "%.1f and stopped; the target panel %s\n",
                        click, aim.x, aim.y, clear ? "nothing" : "a thing", picked ? "a target taken" : "no target",
                        from.x, from.y, ship.x, ship.y, fightTargetNamed(shot) ? "names a target" : "names none");
        }
        if (!ship.found)
            break;
    }
    EXPECT_TRUE(flew) << "the ship did not come most of its way to a point in space in five clicks; it is at "
                      << ship.x << " " << ship.y << ", the point at " << open.x << " " << open.y;
    game.savePicture("3-flown");
    stage("flown by a click");

    // 4. The fight, here beyond the lane, where the system's wild pirates come at the ship as it
    // arrives. The mouse wheel (the option a player sets in the console) targets the next enemy
    // in sight, and the basic attack's key, held, fires at it again and again while the ship
    // closes in on it; a target that fell to another or flew off leaves the key to fire at the
    // enemy the game proposes, and the wheel picks another when none is left. Only a kill
    // credited to the pilot counts, on the pilot's sheet: its kills, its experience.
    Picture sheetAtStart = screenByKey(game, "c", "4-sheet-before");
    if (sheetAtStart.width == 0)
        sheetAtStart = screenByKey(game, "c", "4-sheet-before");
    ASSERT_GT(sheetAtStart.width, 0) << "the pilot's sheet did not open";
    Picture sheetBefore = sheetAtStart;
    Picture sheetAfter;
    // A careful player keeps the kits at hand and an eye on the hull's place on the status bar.
    HullWatch watch;
    bindTheKits(game, watch);
    watch.fightFrom = std::chrono::steady_clock::now();
    bool credited = false;
    const auto fightUntil = std::chrono::steady_clock::now() + 150s;
    for (int round = 0; !credited && std::chrono::steady_clock::now() < fightUntil; ++round)
    {
        // The wheel picks an enemy at the start (the target then may still be the gate the ship
        // came through) and whenever no target is named (the last one gone). The panel shows a
        // frame or more after the turn: each turn is given its time, so that a second turn does
        // not step past the enemy the first one chose.
        game.pointAtMenu(FightRest.x, FightRest.y);
        int turns = 0;
        while (turns < 3 && (round == 0 ? turns == 0 : !fightTargetNamed(game.picture())))
        {
            game.pressHere(4);
            ++turns;
            game.waitForPicture(fightTargetNamed, 3s);
        }
        holdFire(game, 12000, watch);
        game.savePicture("4-round-" + std::to_string(round));
        sheetAfter = screenByKey(game, "c", "4-sheet-" + std::to_string(round));
        credited = changedIn(sheetBefore, sheetAfter, SheetKills.x, SheetKills.y, SheetKills.w, SheetKills.h) > 0.004;
        std::printf("  round %d: the wheel turned %d times; the hull seen low %d times, %d kits used; the pilot's "
                    "sheet %s, its hull's bar %.0f%% full\n",
                    round, turns, watch.lowSeen, watch.kitsUsed, credited ? "counts a kill" : "counts none yet",
                    100.0 * sheetHullShare(sheetAfter));
    }
    // The ship's hull and where it is, through the console (which takes the keys while it shows)
    // once the fight is over. What comes after the kill (the loot by the ship) needs the ship where
    // it fought.
    ship = askPlace(game, player);
    std::printf("  the ship at %.1f %.1f in system %d, its hull %d/%d\n", ship.x, ship.y, ship.zone, ship.health,
                ship.maxHealth);
    ASSERT_TRUE(ship.found && ship.health > 0) << "the ship was destroyed in the fight";
    game.savePicture("4-fought");
    stage("fought");
    ASSERT_TRUE(credited) << "no monster the ship fought fell to the pilot (see the lines above)";

    // The kill's experience shows on the pilot's sheet: its bar moved, or the level rose.
    const bool barMoved = changedIn(sheetBefore, sheetAfter, SheetXp.x, SheetXp.y, SheetXp.w, SheetXp.h) > 0.01;
    const bool levelRose =
        changedIn(sheetBefore, sheetAfter, SheetLevel.x, SheetLevel.y, SheetLevel.w, SheetLevel.h) > 0.004;
    EXPECT_TRUE(barMoved || levelRose) << "the experience bar did not move, nor the level";

    // The rest of the pack may still be at the ship: a careful player mends the hull before the
    // steps that follow, as the kits' timer allows (the server keeps a kit while the hull is whole).

    mendTheHull(game, watch, false);

    // The loot, taken at once (things left in space drift off after a while): every pirate carries
    // some money, which it leaves where it died, with an item now and then. A player holds Alt,
    // and each thing in view shows a label; a click on a label (Alt still held) flies the ship to
    // the thing and takes it. The gates show labels too, and a click on one would fly the ship
    // through: the label a name wide drawn nearest where each gate the console listed stands
    // (beside the gate's point or above its picture) is passed over, and so are those farther off
    // than the fight reached; of the others the one nearest the ship at the screen's centre is
    // clicked. The money shows on the pilot's sheet and an item in the hold: one of them has
    // changed.
    game.key("i");
    const Picture holdBefore = game.waitForPicture(holdShown, 10s);
    game.savePicture("4-hold-before-loot");
    const int emptyColours = fightColours(holdBefore, fightHoldPlace(15));
    game.key("i");
    GameDriver::pause(800);
    std::vector<std::pair<float, float>> gateLabels;
    for (const Place& gatePlace : gates)
        if (fightIsGate(gatePlace) && gatePlace.zone == ship.zone)
        {
            float x = 0.0f;
            float y = 0.0f;
            playthrough::layoutPoint(SectorView, ship, gatePlace, x, y);
            gateLabels.emplace_back(x, y);
        }
    int labelsClicked = 0;
    for (int look = 0; look < 3; ++look)
    {
        const std::vector<LabelSpot> spots = lookForLabels(game, "4-labels-" + std::to_string(look));
        std::vector<bool> gateOwn(spots.size(), false);
        for (const auto& [gateX, gateY] : gateLabels)
        {
            int nearest = -1;
            float nearestGap = 0.0f;
            for (size_t i = 0; i < spots.size(); ++i)
            {
                const float across = static_cast<float>(spots[i].x) - gateX;
                const float above = gateY - static_cast<float>(spots[i].y);
                const float gap = std::hypot(across, above - static_cast<float>(FightGateLabelAbove));
                if (spots[i].width >= FightGateLabelWidth && std::abs(across) < FightGateLabelReach.w &&
                    above < FightGateLabelReach.h && above > -FightGateLabelBelow && (nearest < 0 || gap < nearestGap))
                {
                    nearest = static_cast<int>(i);
                    nearestGap = gap;
                }
            }
            if (nearest >= 0)
                gateOwn[static_cast<size_t>(nearest)] = true;
        }
        std::vector<std::pair<int, int>> loot;
        for (size_t i = 0; i < spots.size(); ++i)
        {
            const auto [x, y, width] = spots[i];
            if (!gateOwn[i] && std::hypot(x - 320, y - 240) < FightLootReach)
                loot.emplace_back(x, y);
        }
        std::printf("Alt shows %zu labels, %zu of them away from the %zu gates of the system\n", spots.size(),
                    loot.size(), gateLabels.size());
        // A label is only told apart once it stands still between two pictures: the coins of a
        // pirate that died at the ship lie under it, and while the ship still drifts after the
        // fight their label moves with the scene. Before anything is taken, another look a moment
        // later; once something was, nothing left is the end of it.
        if (loot.empty())
        {
            if (labelsClicked > 0)
                break;
            GameDriver::pause(2000);
            continue;
        }
        std::sort(loot.begin(), loot.end(), [](const auto& a, const auto& b) {
            return std::hypot(a.first - 320, a.second - 240) < std::hypot(b.first - 320, b.second - 240);
        });
        const auto [x, y] = loot.front();
        game.keyDown("Alt_L");
        playthrough::waitForTwoFrames(game);
        playthrough::clickOncePointed(game, x, y);
        game.keyUp("Alt_L");
        game.pointAtMenu(FightRest.x, FightRest.y);
        ++labelsClicked;
        std::printf("  the label at %d %d clicked\n", x, y);
        GameDriver::pause(5000);
    }
    const Picture sheetLooted = screenByKey(game, "c", "4-sheet-looted");
    const bool moneyTaken =
        changedIn(sheetAfter, sheetLooted, SheetMoney.x, SheetMoney.y, SheetMoney.w, SheetMoney.h) > 0.004;
    // A thing of a kind the hold already carries (a kit the level-ups left there) joins its stack:
    // no place fills, and the stack's count at the place's bottom right changes instead, while the
    // rest of the place stays as it was. The kits' timer shades their places by a clock wipe that
    // shrinks from the top edge's middle as the timer runs: a place whose shade changed has
    // changed along its top, and is not counted. A new thing's icon is drawn once its picture has
    // loaded, a while after the HUD's count of the hold's things (beside its status panel) went up
    // on a busy machine: the count is looked at as well, in two pictures a moment apart that agree
    // on it, with no place of the hold emptied meanwhile.
    struct HoldChange
    {
        int newPlaces = 0;
        int grownStacks = 0;
        int emptied = 0;
    };
    const auto holdChange = [&](const Picture& after) {
        HoldChange change;
        for (int place = 0; place < 16; ++place)
        {
            const Region here = fightHoldPlace(place);
            const bool heldBefore = fightColours(holdBefore, here) > emptyColours + 8;
            const bool heldAfter = fightColours(after, here) > emptyColours + 8;
            const int half = here.w / 2;
            const Region count{here.x + half, here.y + half, half, half};
            const Region icon[] = {{here.x, here.y, here.w, half}, {here.x, here.y + half, half, half}};
            if (!heldBefore && heldAfter)
                ++change.newPlaces;
            else if (heldBefore && !heldAfter)
                ++change.emptied;
            else if (heldBefore && heldAfter && fightChange(holdBefore, after, count) > 0.02 &&
                     fightChange(holdBefore, after, icon[0]) < 0.01 && fightChange(holdBefore, after, icon[1]) < 0.01)
                ++change.grownStacks;
        }
        return change;
    };
    const auto countMoved = [&](const Picture& after) { return fightChange(holdBefore, after, HudHoldCount) > 0.01; };
    game.key("i");
    Picture holdAfter = game.waitForPicture(holdShown, 10s);
    holdAfter = game.waitForPicture(
        [&](const Picture& p) {
            const HoldChange change = holdChange(p);
            return holdShown(p) && (change.newPlaces > 0 || change.grownStacks > 0 || countMoved(p));
        },
        8s);
    // The places a moment later, once any new icon has had its frames.
    playthrough::waitForTwoFrames(game);
    const Picture holdLater = game.picture();
    game.savePicture("4-hold-after-loot");
    const HoldChange change = holdChange(holdLater);
    const bool countRose = countMoved(holdAfter) && countMoved(holdLater) &&
                           fightChange(holdAfter, holdLater, HudHoldCount) < 0.01 && change.emptied == 0;
    const int newPlaces = change.newPlaces;
    const int grownStacks = change.grownStacks;
    std::printf("the loot: the money on the pilot's sheet %s, %d new things in the hold, %d stacks of it changed, "
                "the HUD's count of the hold's things %s\n",
                moneyTaken ? "changed" : "stayed", newPlaces, grownStacks, countRose ? "went up" : "stayed");
    EXPECT_GT(labelsClicked, 0) << "no label of a thing lying in space showed while Alt was held";
    EXPECT_TRUE(moneyTaken || newPlaces > 0 || grownStacks > 0 || countRose)
        << "the loot was not taken: no money, nothing new in the hold";
    game.key("i");
    GameDriver::pause(800);
    stage("loot taken");

    // A consumable: the patch kits were bound to the quick-use bar's second place before the
    // fight, and the fight's own kit step used them by its key as the hull wore (the server keeps
    // a kit while the hull is whole). When none was used there, one is used now, right after the
    // loot, once the kits' timer has run: out of the fight the bar is given as long to darken as a
    // slow machine takes, and a press it did not darken for is made once more when the timer has
    // run again. The pack still at the ship is not waited out longer than that.
    const auto waitForTheKits = [&watch] {
        const auto wait = watch.timer - (std::chrono::steady_clock::now() - watch.lastKit);
        if (wait.count() > 0)
            GameDriver::pause(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
    };
    for (int attempt = 0; attempt < 2 && watch.bound && watch.barKits == 0; ++attempt)
    {
        waitForTheKits();
        const Place hull = askPlace(game, player);
        std::printf("the hull at %d/%d before the kit\n", hull.health, hull.maxHealth);
        mendTheHull(game, watch, false, 10s);
    }
    game.savePicture("4-kit-used");
    std::printf("kits used: %d by the bar's key, %d in the hold\n", watch.barKits, watch.holdKits);
    EXPECT_TRUE(watch.bound || watch.barKits > 0) << "the patch kits did not bind to the quick-use bar";
    EXPECT_GT(watch.barKits, 0) << "no patch kit was used by the quick-use bar's key";

    stage("kit used");

    if (!theRest)
    {
        EXPECT_EQ(game.stop(), 0);
        EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
        std::printf("the ship's log:\n%s", playthrough::shipLogs(game).c_str());
        return;
    }

    // The pilot came into the sector some levels up (the ship's log tells them) and has the
    // kill's experience: the points wait, and are spent.
    spendThePoints(game);
    stage("points spent");

    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
}

// The flights by the thruster key, through the home system's star lane and by a click in space
// beyond it, and the fight there: the system's pirates come at the ship as it arrives, the mouse
// wheel targets one and the basic attack's key (the first use slot's skill), held, fires at it
// until the pilot's sheet counts the kill and shows its experience. Before the flight through the
// lane, in the home system: a component of the ship taken off into the hold and fitted again by a
// right click there. On arrival beyond the lane, before the pack comes: the level-ups' points spent
// on the hull's Vitality and the basic attack, as a new captain readies the ship for a pack of
// pirates (without them the pack now and then wore the hull down to nothing before the first
// kill). Right after the kill, while the ship is where it fought: the loot the pirate
// left (its money, now and then an item) taken by a click on its label while Alt shows the labels.
// A patch kit used by the quick-use bar's key (the kits are bound to the bar before the fight), in
// the fight as the hull wears or else after the loot. Every pirate carries money and leaves it
// where it dies, so each kill leaves loot; a gate's own label is told by the place the console
// gives and its width.
TEST(PlayThroughTest, AShipFliesAndAFightGivesExperienceAndLoot)
{
    playTheFight(false);
}

// Off: the same, then the level-ups' points kept back spent on the pilot's sheet and the skill
// screen. Still open: now and then the second system's pirates destroyed the ship after the kill,
// before the points were spent (seen before most of the points went into the hull on arrival).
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
        // The gates of the first systems: the star lanes, the town's gates, a secret way, among the
        // first numbers (below).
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
    // The home system's things that stand still (not the computer's creatures), which the seed
    // fixes. The town and its gates, stashes, pedestals and lifestone (20 in the charted sector)
    // take the first numbers in every run. The later numbers differ between runs: the secret levels
    // come from a seed drawn when play starts and take numbers before the home system's traps and
    // chests in one run and after them in another, and things of play fill numbers too (the body
    // of a townsman a monster killed, the money it dropped, a quest's object). Another layout would
    // share next to nothing: three quarters of the smaller run's places, and at least the town's
    // 20, must be shared.
    std::set<std::tuple<int, long, long>> gates[2];
    for (int run = 0; run < 2; ++run)
        for (const Place& place : layouts[run])
            if (place.found && place.zone == 0 && !place.actor)
                gates[run].insert({place.zone, std::lround(place.x * 100.0f), std::lround(place.y * 100.0f)});
    std::vector<std::tuple<int, long, long>> shared;
    std::set_intersection(gates[0].begin(), gates[0].end(), gates[1].begin(), gates[1].end(),
                          std::back_inserter(shared));
    const size_t compared = shared.size();
    std::string unshared[2];
    for (int run = 0; run < 2; ++run)
        for (const auto& [zone, x, y] : gates[run])
            if (!std::binary_search(shared.begin(), shared.end(), std::tuple{zone, x, y}))
                unshared[run] += " " + std::to_string(zone) + ":" + std::to_string(x) + "," + std::to_string(y);
    const size_t smaller = std::min(gates[0].size(), gates[1].size());
    EXPECT_GE(compared * 4, smaller * 3) << "the gates' places differ; only run 0's:" << unshared[0]
                                         << "; only run 1's:" << unshared[1];
    EXPECT_GE(compared, 20u) << "too few places shared; only run 0's:" << unshared[0] << "; only run 1's:" << unshared[1];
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
