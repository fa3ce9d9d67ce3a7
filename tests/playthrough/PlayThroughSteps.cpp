#include "tests/playthrough/PlayThroughSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace playthrough
{
namespace
{
struct PlayThroughStepsArea
{
    int x, y, w, h;
};

// A rectangle of the menus' layout in window pixels.
PlayThroughStepsArea scaled(const Picture& picture, PlayThroughStepsArea area)
{
    return {area.x * picture.width / 640, area.y * picture.height / 480, area.w * picture.width / 640,
            area.h * picture.height / 480};
}

double lit(const Picture& picture, PlayThroughStepsArea area)
{
    const PlayThroughStepsArea a = scaled(picture, area);
    return picture.litShare(a.x, a.y, a.w, a.h);
}

int playThroughStepsColours(const Picture& picture, PlayThroughStepsArea area)
{
    const PlayThroughStepsArea a = scaled(picture, area);
    return picture.colourCount(a.x, a.y, a.w, a.h);
}

// The front end's panels where their menus place them: the captains' list, the new captain's
// panel, the new sector's options and the multiplayer screen.
constexpr PlayThroughStepsArea CaptainsPanel{150, 70, 340, 340};
constexpr PlayThroughStepsArea NewCaptainPanel{120, 40, 400, 400};
constexpr PlayThroughStepsArea NewSectorPanel{80, 20, 480, 440};
constexpr PlayThroughStepsArea MultiplayerPanel{110, 26, 420, 428};

bool frontPanelIs(const Picture& picture, PlayThroughStepsArea panel)
{
    return panelShown(picture, panel.x, panel.y, panel.w, panel.h);
}

// The new captain's name field, and the share of its pixels lit by white text (the text cursor
// alone lights some 0.4 %).
constexpr PlayThroughStepsArea NameField{242, 86, 166, 24};

double nameShown(const Picture& picture)
{
    if (picture.width == 0)
        return 0.0;
    const PlayThroughStepsArea a = scaled(picture, NameField);
    int white = 0;
    int all = 0;
    for (int row = std::max(a.y, 0); row < std::min(a.y + a.h, picture.height); ++row)
        for (int column = std::max(a.x, 0); column < std::min(a.x + a.w, picture.width); ++column)
        {
            const uint8_t* p = &picture.rgb[(static_cast<size_t>(row) * picture.width + column) * 3];
            ++all;
            white += p[0] > 150 && p[1] > 150 && p[2] > 150 ? 1 : 0;
        }
    return all ? static_cast<double>(white) / all : 0.0;
}

// The name field has the focus and a random name: it is erased, seen empty, and the name typed.
// A loaded machine may drop keys while the game is busy: the field is erased again until it
// shows empty (clicked first, should it have lost the focus), and only then are letters typed,
// since a letter that reached no field would work the opening menu's keys beneath (M for the
// multiplayer screen).
bool typeTheName(GameDriver& game, const std::string& name)
{
    const auto empty = [](const Picture& p) { return nameShown(p) < 0.012; };
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (attempt > 0)
            game.clickMenu(NameField.x + NameField.w / 2, NameField.y + NameField.h / 2);
        for (int i = 0; i < 24; ++i)
            game.key("BackSpace", 20);
        if (!empty(game.waitForPicture(empty, std::chrono::seconds(15))))
        {
            game.savePicture("name-not-erased-" + std::to_string(attempt));
            continue;
        }
        game.type(name);
        const auto typed = [](const Picture& p) { return nameShown(p) > 0.03; };
        // Keys typed while a loaded game is busy may be lost: the name is erased and typed again.
        if (typed(game.waitForPicture(typed, std::chrono::seconds(15))))
            return true;
        game.savePicture("name-not-typed-" + std::to_string(attempt));
    }
    return false;
}

// Shuts the console in the front end when it still shows: a console still sliding away (a loaded
// machine may draw a frame a second) is given its time before its key is pressed once more, since a
// press while it goes opens it again.
void shutTheConsole(GameDriver& game)
{
    for (int attempt = 0; attempt < 3 && !game.waitForConsole(false, std::chrono::seconds(10)); ++attempt)
        game.key("grave", 150);
}
}

std::vector<std::string> playerConfig()
{
    return {"ui_enableConsole 1", "logfile 2"};
}

std::vector<std::string> complaints(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    const std::regex bad("warn|error|unknown|incorrect format", std::regex::icase);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, bad))
            lines.push_back(line);
    return lines;
}

bool titleShown(const Picture& picture)
{
    // The buttons' column of the opening menu.
    return picture.width > 0 && lit(picture, {220, 152, 200, 276}) > 0.3;
}

bool hudShown(const Picture& picture)
{
    // The use slots (less the first, which shows its skill) are white numbers in black boxes: no
    // menu or scene there is colourless.
    if (picture.width == 0)
        return false;
    const PlayThroughStepsArea slots = scaled(picture, {188, 404, 296, 26});
    return lit(picture, {4, 4, 280, 40}) > 0.2 && playThroughStepsColours(picture, {492, 4, 144, 144}) > 12 &&
           lit(picture, {188, 404, 296, 26}) > 0.01 && picture.greyShare(slots.x, slots.y, slots.w, slots.h) > 0.8;
}

bool shipNearCentre(const Picture& picture)
{
    return picture.width > 0 && playThroughStepsColours(picture, {290, 210, 60, 60}) > 6;
}

double layoutDifference(const Picture& before, const Picture& after, int x, int y, int w, int h)
{
    if (before.width != after.width || before.height != after.height || before.width == 0)
        return 0.0;
    const PlayThroughStepsArea a = scaled(before, {x, y, w, h});
    int differing = 0;
    int all = 0;
    for (int row = std::max(a.y, 0); row < std::min(a.y + a.h, before.height); ++row)
        for (int column = std::max(a.x, 0); column < std::min(a.x + a.w, before.width); ++column)
        {
            const size_t at = (static_cast<size_t>(row) * before.width + column) * 3;
            int distance = 0;
            for (int c = 0; c < 3; ++c)
                distance += std::abs(before.rgb[at + c] - after.rgb[at + c]);
            ++all;
            if (distance > 60)
                ++differing;
        }
    return all ? static_cast<double>(differing) / all : 0.0;
}

double sceneDifference(const Picture& before, const Picture& after)
{
    return layoutDifference(before, after, 0, 60, 480, 330);
}

namespace
{
// Presses (a key, or a click at a point of the menus' layout) until the next menu's panel shows
// (its frame, panelShown): a loaded machine may draw a frame a second, and a click can land between
// the frames that see the pointer and the button.
bool pressUntilPanel(GameDriver& game, const std::function<void()>& press, PlayThroughStepsArea panel)
{
    const auto shown = [&](const Picture& p) { return frontPanelIs(p, panel); };
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        press();
        if (shown(game.waitForPicture(shown, std::chrono::seconds(30))))
            return true;
        game.savePicture("no-panel-" + std::to_string(attempt));
    }
    return false;
}
}

void createCaptain(GameDriver& game, const std::string& name, const std::string& covenant)
{
    // Each menu panel is waited for where it covers the starry background of the one before.
    ASSERT_TRUE(pressUntilPanel(game, [&] { game.key("n"); }, CaptainsPanel)) << "no captains' list";
    GameDriver::pause(1000);
    game.savePicture("2-captains");
    newCaptainFromTheList(game, name, covenant);
}

void createCaptainAndWorld(GameDriver& game, const std::string& name, const std::string& covenant)
{
    createCaptain(game, name, covenant);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(game.console("setUserVar WorldSize 1"));
    game.savePicture("2-new-world");
    ASSERT_TRUE(clickLitButton(game, 206, 426)) << "Start never lit up"; // Start
}

void letTheSectorSettle(GameDriver& game)
{
    // Long enough for a victory that held from the start to ask "The sector is yours. End the
    // game?" (after three seconds): the picture shows that none does.
    GameDriver::pause(6000);
    game.savePicture("3-prompt");
    GameDriver::pause(1000);
}

void startToTheOpeningMenu(GameDriver& game)
{
    ASSERT_TRUE(game.start()) << game.error();
    ASSERT_FALSE(game.waitForLog("Done initializing", std::chrono::seconds(180)).empty()) << game.logText();
    game.waitForPicture([](const Picture& p) { return titleShown(p); }, std::chrono::seconds(60));
}

void enterTheSector(GameDriver& game, const std::string& pictureName, Picture& sector)
{
    sector = game.waitForPicture([](const Picture& p) { return hudShown(p); }, std::chrono::seconds(120));
    if (!pictureName.empty())
        game.savePicture(pictureName);
    ASSERT_TRUE(hudShown(sector)) << "the HUD never showed";
    letTheSectorSettle(game);
}
}

// ---- The two-player run (TwoPlayersTest).
namespace playthrough
{
void openMultiplayer(GameDriver& game)
{
    // The multiplayer panel covers the starry band left of the opening menu's buttons.
    ASSERT_TRUE(pressUntilPanel(game, [&] { game.key("m"); }, MultiplayerPanel)) << "no multiplayer screen";
    GameDriver::pause(1000);
}

void newCaptainFromTheList(GameDriver& game, const std::string& name, const std::string& covenant)
{
    // The front end's buttons lie over the opening menu's, which take a click that no button above
    // takes: each button is clicked where none of the opening menu's lies beneath (New captain to
    // the right of Options, Next to the left of Quit), and the class, whose button covers New game,
    // is chosen through the command that button runs.
    ASSERT_TRUE(pressUntilPanel(game, [&] { clickLitButton(game, 440, 342); }, NewCaptainPanel)) // New captain
        << "no new captain's panel";
    GameDriver::pause(1000);
    ASSERT_TRUE(typeTheName(game, name)) << "the name field never took the name";
    // A line at a time, each echoed before the next is typed: keys typed while a loaded game is
    // busy may be lost.
    for (const std::string& line : {std::string("updateNewCharacterClass ClassVanguard"), "setUserVar CovenantName " + covenant})
    {
        // A line that was not echoed (its keys lost) is typed once more.
        bool echoed = game.console(line);
        shutTheConsole(game);
        if (!echoed)
        {
            echoed = game.console(line);
            shutTheConsole(game);
        }
        ASSERT_TRUE(echoed) << line;
    }
    game.savePicture("2-new-captain");
    ASSERT_TRUE(frontPanelIs(game.picture(), NewCaptainPanel)) << "the new captain's panel no longer shows";
    ASSERT_TRUE(pressUntilPanel(game, [&] { clickLitButton(game, 200, 402); }, NewSectorPanel)) // Next
        << "no new sector's panel";
    GameDriver::pause(1000);
}
}

// ---- The fixed-seed sector, the console's listings and steering by them ----
namespace playthrough
{
void startChartedSector(GameDriver& game, const std::string& name, const std::string& covenant,
                        const std::vector<std::string>& moreLines)
{
    createCaptain(game, name, covenant);
    if (::testing::Test::HasFatalFailure())
        return;
    // The same choices the New sector screen's adventure list and size list make.
    std::vector<std::string> lines{"setUserVar WorldSize 1", std::string("setUserVar WorldName ") + ChartedSector};
    lines.insert(lines.end(), moreLines.begin(), moreLines.end());
    ASSERT_TRUE(consoleLines(game, lines));
    game.savePicture("2-charted-sector");
    ASSERT_TRUE(clickLitButton(game, 206, 426)) << "Start never lit up"; // Start
}

bool consoleLines(GameDriver& game, const std::vector<std::string>& lines)
{
    if (lines.empty())
        return true;
    game.key("grave", 150);
    if (!game.waitForConsole(true, std::chrono::seconds(15)))
        return false;
    // Each line waits for its echo: the game keeps up to 100 key changes between two frames and
    // drops the rest (it says so in its log), and a loaded machine may draw a frame in a second or
    // two; one short line is fewer changes than that.
    bool echoed = true;
    for (const std::string& line : lines)
    {
        game.type(line);
        game.key("Return");
        echoed = !game.waitForLog(line, std::chrono::seconds(15)).empty() && echoed;
    }
    game.key("grave", 150);
    game.waitForConsole(false, std::chrono::seconds(5));
    return echoed;
}
}

namespace playthrough
{
namespace
{
// The "Position" and "Health" lines that follow the echo of "entityInfo <number>".
Place readPlace(const std::string& log, size_t from, int number)
{
    Place place;
    const std::string echo = "entityInfo " + std::to_string(number) + "\n";
    const size_t at = log.find(echo, from);
    if (at == std::string::npos)
        return place;
    const size_t start = at + echo.size();
    // The next echo (or the end) bounds what this number printed.
    const size_t next = log.find("entityInfo ", start);
    const std::string printed = log.substr(start, next == std::string::npos ? std::string::npos : next - start);
    const size_t position = printed.find("Position ");
    if (position == std::string::npos)
        return place;
    place.found = std::sscanf(printed.c_str() + position, "Position %d %f %f", &place.zone, &place.x, &place.y) == 3;
    const size_t health = printed.find("Health ");
    if (health != std::string::npos)
        std::sscanf(printed.c_str() + health, "Health %d/%d", &place.health, &place.maxHealth);
    place.actor = printed.find("Current behavior") != std::string::npos;
    return place;
}
}

std::vector<Place> entityPlaces(GameDriver& game, int first, int count)
{
    const size_t from = game.logText().size();
    std::vector<std::string> lines;
    for (int number = first; number < first + count; ++number)
        lines.push_back("entityInfo " + std::to_string(number));
    consoleLines(game, lines);
    // The last answer is printed after its echo.
    GameDriver::pause(300);
    const std::string log = game.logText();
    std::vector<Place> places;
    for (int number = first; number < first + count; ++number)
        places.push_back(readPlace(log, from, number));
    return places;
}

Place entityPlace(GameDriver& game, int number)
{
    return entityPlaces(game, number, 1).front();
}

void layoutPoint(const ViewScale& scale, const Place& ship, const Place& target, float& x, float& y)
{
    const float dx = target.x - ship.x;
    const float dy = target.y - ship.y;
    x = 320.0f + (dx + dy) * scale.kx;
    y = 240.0f + (dx - dy) * scale.ky;
}

void scenePointToward(const ViewScale& scale, const Place& ship, const Place& target, int& x, int& y, float* reach)
{
    float fx = 0.0f;
    float fy = 0.0f;
    layoutPoint(scale, ship, target, fx, fy);
    const float ox = fx - 320.0f;
    const float oy = fy - 240.0f;
    const float limit = std::max({std::abs(ox) / 250.0f, std::abs(oy) / 130.0f, 1.0f});
    x = 320 + static_cast<int>(std::lround(ox / limit));
    y = 240 + static_cast<int>(std::lround(oy / limit));
    if (reach)
        *reach = limit;
}

ViewScale measureView(GameDriver& game, int playerNumber)
{
    ViewScale scale;
    const Place before = entityPlace(game, playerNumber);
    // Down and to the right of the ship, clear of the HUD.
    constexpr float offsetX = 90.0f;
    constexpr float offsetY = 70.0f;
    game.clickMenu(320 + static_cast<int>(offsetX), 240 + static_cast<int>(offsetY));
    GameDriver::pause(4000);
    const Place after = entityPlace(game, playerNumber);
    if (!before.found || !after.found)
        return scale;
    const float dx = after.x - before.x;
    const float dy = after.y - before.y;
    if (std::abs(dx + dy) < 1.0f || std::abs(dx - dy) < 1.0f)
        return scale;
    scale.kx = offsetX / (dx + dy);
    scale.ky = offsetY / (dx - dy);
    return scale;
}

Place flyTowards(GameDriver& game, int playerNumber, const ViewScale& scale, const Place& target, float reach,
                 int clicks)
{
    Place ship = entityPlace(game, playerNumber);
    for (int click = 0; click < clicks && ship.found; ++click)
    {
        const float dx = target.x - ship.x;
        const float dy = target.y - ship.y;
        if (std::sqrt(dx * dx + dy * dy) <= reach)
            break;
        float x = 0.0f;
        float y = 0.0f;
        layoutPoint(scale, ship, target, x, y);
        // A far point is clicked on the line to it, inside the scene clear of the HUD.
        const float ox = x - 320.0f;
        const float oy = y - 240.0f;
        const float limit = std::max({std::abs(ox) / 220.0f, std::abs(oy) / 130.0f, 1.0f});
        game.clickMenu(320 + static_cast<int>(ox / limit), 240 + static_cast<int>(oy / limit));
        GameDriver::pause(3000);
        ship = entityPlace(game, playerNumber);
    }
    return ship;
}

float placeDistance(const Place& a, const Place& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

Place thrustTowards(GameDriver& game, const ViewScale& scale, const Place& target, float reach,
                    const std::function<Place()>& where)
{
    Place ship = where();
    for (int round = 0; round < 14 && ship.found && ship.zone == target.zone && placeDistance(ship, target) > reach;
         ++round)
    {
        int x = 0;
        int y = 0;
        scenePointToward(scale, ship, target, x, y);
        game.pointAtMenu(x, y);
        // A captain's ship flies about ten units a second, and slows to a stop when the key is let go.
        const float seconds = std::clamp((placeDistance(ship, target) - 0.5f * reach) / 10.0f, 0.4f, 4.0f);
        game.key("w", static_cast<int>(seconds * 1000.0f));
        GameDriver::pause(1000);
        ship = where();
        std::printf("flying to %.1f %.1f: the ship at %.1f %.1f\n", target.x, target.y, ship.x, ship.y);
    }
    return ship;
}

Place travelThroughGate(GameDriver& game, const ViewScale& scale, const Place& gate,
                        const std::function<Place()>& where)
{
    Place ship = thrustTowards(game, scale, gate, 10.0f, where);
    const int from = ship.zone;
    for (int attempt = 0; attempt < 4 && ship.found && ship.zone == from; ++attempt)
    {
        if (placeDistance(ship, gate) > 14.0f)
            ship = thrustTowards(game, scale, gate, 10.0f, where);
        float x = 0.0f;
        float y = 0.0f;
        layoutPoint(scale, ship, gate, x, y);
        game.clickMenu(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        GameDriver::pause(4000);
        ship = where();
    }
    return ship;
}
}

namespace playthrough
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

// ---------------------------------------------------------------------------------------------
// The console seen over the HUD

bool consoleCoversTheHud(const Picture& picture)
{
    return picture.width > 0 && picture.greyShare(4 * picture.width / 640, 4 * picture.height / 480,
                                                  280 * picture.width / 640, 40 * picture.height / 480) > 0.9;
}

bool waitUntilTheConsoleCovers(GameDriver& game, bool covers, std::chrono::seconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until && game.running())
    {
        if (consoleCoversTheHud(game.picture()) == covers)
            return true;
        GameDriver::pause(100);
    }
    return false;
}
}

// ---- The front end's panels told by their frames
namespace playthrough
{
namespace
{
// Share of the pixels of a window rectangle in the colour of the panels' frame.
double frameShare(const Picture& picture, int x, int y, int w, int h)
{
    int frame = 0;
    int all = 0;
    for (int row = std::max(y, 0); row < std::min(y + h, picture.height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + w, picture.width); ++column)
        {
            const uint8_t* p = &picture.rgb[(static_cast<size_t>(row) * picture.width + column) * 3];
            ++all;
            if (std::abs(p[0] - 90) < 30 && std::abs(p[1] - 134) < 30 && std::abs(p[2] - 198) < 30)
                ++frame;
        }
    return all ? static_cast<double>(frame) / all : 0.0;
}
}

bool panelShown(const Picture& picture, int x, int y, int w, int h)
{
    if (picture.width == 0)
        return false;
    // The frame is a stretched texture's edge, thicker on a larger panel: the best line of pixels
    // near each edge counts (a column down each side, a row along the top).
    const auto px = [&](int layoutX) { return layoutX * picture.width / 640; };
    const auto py = [&](int layoutY) { return layoutY * picture.height / 480; };
    const int top = py(y + 20);
    const int height = py(y + h - 30) - top;
    const auto bestColumn = [&](int from, int to) {
        double best = 0.0;
        for (int column = from; column <= to; ++column)
            best = std::max(best, frameShare(picture, column, top, 1, height));
        return best;
    };
    double bestRow = 0.0;
    for (int row = py(y) - 1; row <= py(y + 5); ++row)
        bestRow = std::max(bestRow, frameShare(picture, px(x + 20), row, px(x + w - 20) - px(x + 20), 1));
    return bestColumn(px(x) - 1, px(x + 5)) > 0.9 && bestColumn(px(x + w - 5), px(x + w) + 1) > 0.9 && bestRow > 0.9;
}
}

// ---- Buttons of the front end pressed once the menus see the pointer on them
namespace playthrough
{
namespace
{
// Share of the pixels of a rectangle of the menus' layout in the yellow of a lit button's text.
double yellowShare(const Picture& picture, PlayThroughStepsArea area)
{
    if (picture.width == 0)
        return 0.0;
    const PlayThroughStepsArea a = scaled(picture, area);
    int yellow = 0;
    int all = 0;
    for (int row = std::max(a.y, 0); row < std::min(a.y + a.h, picture.height); ++row)
        for (int column = std::max(a.x, 0); column < std::min(a.x + a.w, picture.width); ++column)
        {
            const uint8_t* p = &picture.rgb[(static_cast<size_t>(row) * picture.width + column) * 3];
            ++all;
            if (p[0] > 180 && p[1] > 180 && p[2] < 90)
                ++yellow;
        }
    return all ? static_cast<double>(yellow) / all : 0.0;
}
}

bool clickLitButton(GameDriver& game, int x, int y)
{
    const PlayThroughStepsArea around{x - 40, y - 8, 80, 16};
    const auto lit = [&](const Picture& p) { return yellowShare(p, around) > 0.01; };
    game.pointAtMenu(x, y);
    if (!lit(game.waitForPicture(lit, std::chrono::seconds(20))))
    {
        game.savePicture("unlit-" + std::to_string(x) + "-" + std::to_string(y));
        return false;
    }
    game.clickMenu(x, y);
    return true;
}
}

namespace playthrough
{
std::vector<Picture> sceneMoments(GameDriver& game, int count, int gapMs)
{
    std::vector<Picture> moments;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            GameDriver::pause(gapMs);
        moments.push_back(game.picture());
    }
    return moments;
}

namespace
{
int pixelDistance(const Picture& a, const Picture& b, size_t at)
{
    int distance = 0;
    for (int c = 0; c < 3; ++c)
        distance += std::abs(a.rgb[at + c] - b.rgb[at + c]);
    return distance;
}
}

double steadyDifference(const std::vector<Picture>& before, const std::vector<Picture>& after, int x, int y, int w,
                        int h)
{
    if (before.empty() || after.empty())
        return 1.0;
    const Picture& first = before.front();
    for (const std::vector<Picture>* view : {&before, &after})
        for (const Picture& picture : *view)
            if (picture.width != first.width || picture.height != first.height || picture.width == 0)
                return 1.0;
    // The rectangle in window pixels, and around it the margin a left-out pixel spreads over.
    constexpr int Margin = 2;
    constexpr int Clear = 60;   // the summed channel difference of a clear change
    constexpr int Bright = 160; // a channel this bright belongs to a lit thing, not to the scene's depths
    const PlayThroughStepsArea a = scaled(first, {x, y, w, h});
    const int left = std::max(a.x - Margin, 0);
    const int top = std::max(a.y - Margin, 0);
    const int right = std::min(a.x + a.w + Margin, first.width);
    const int bottom = std::min(a.y + a.h + Margin, first.height);
    if (right <= left || bottom <= top)
        return 1.0;
    const int span = right - left;
    std::vector<uint8_t> unsteady(static_cast<size_t>(span) * (bottom - top), 0);
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
        {
            const size_t at = (static_cast<size_t>(row) * first.width + column) * 3;
            bool out = false;
            for (const std::vector<Picture>* view : {&before, &after})
                for (const Picture& picture : *view)
                {
                    out = out || pixelDistance(view->front(), picture, at) > Clear;
                    for (int c = 0; c < 3; ++c)
                        out = out || picture.rgb[at + c] >= Bright;
                }
            unsteady[static_cast<size_t>(row - top) * span + (column - left)] = out ? 1 : 0;
        }
    int differing = 0;
    int compared = 0;
    for (int row = std::max(a.y, 0); row < std::min(a.y + a.h, first.height); ++row)
        for (int column = std::max(a.x, 0); column < std::min(a.x + a.w, first.width); ++column)
        {
            bool out = false;
            for (int r = std::max(row - Margin, top); r < std::min(row + Margin + 1, bottom) && !out; ++r)
                for (int c = std::max(column - Margin, left); c < std::min(column + Margin + 1, right) && !out; ++c)
                    out = unsteady[static_cast<size_t>(r - top) * span + (c - left)] != 0;
            if (out)
                continue;
            ++compared;
            const size_t at = (static_cast<size_t>(row) * first.width + column) * 3;
            if (pixelDistance(before.front(), after.front(), at) > Clear)
                ++differing;
        }
    return compared ? static_cast<double>(differing) / compared : 1.0;
}

namespace
{
// The start of the message lines' bottom line: the letters of its first words, less the rows that
// the lines above and the box's edge share with it.
constexpr PlayThroughStepsArea BottomMessageLineStart{12, 301, 80, 14};
}

bool messageLinesShown(const Picture& picture)
{
    if (picture.width == 0)
        return false;
    // Letters are sharp edges side by side, white or in a covenant's colour alike; the sky there
    // has few (a star or two), the glow of a nebula none. Measured at 800 x 600: a line's start
    // gives 11 to 29 clear edges a row, the sky without lines 2 at most.
    const PlayThroughStepsArea a = scaled(picture, BottomMessageLineStart);
    int edges = 0;
    for (int row = std::max(a.y, 0); row < std::min(a.y + a.h, picture.height); ++row)
        for (int column = std::max(a.x, 0); column + 1 < std::min(a.x + a.w, picture.width); ++column)
        {
            const size_t at = (static_cast<size_t>(row) * picture.width + column) * 3;
            int distance = 0;
            for (int c = 0; c < 3; ++c)
                distance += std::abs(picture.rgb[at + c] - picture.rgb[at + 3 + c]);
            if (distance > 120)
                ++edges;
        }
    return edges >= 5 * std::max(a.h, 1);
}

std::vector<Picture> sceneMomentsClearOfMessages(GameDriver& game, std::chrono::seconds timeout, int count, int gapMs)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    const auto clear = [](const Picture& p) { return !messageLinesShown(p); };
    std::vector<Picture> moments;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(until - std::chrono::steady_clock::now());
        game.waitForPicture(clear, std::max(left, std::chrono::seconds(1)));
        // The letters of the last lines fade over a second while their box still stands: the view
        // starts once that second has passed.
        GameDriver::pause(1500);
        moments.clear();
        for (int i = 0; i < count; ++i)
        {
            if (i > 0)
                GameDriver::pause(gapMs);
            moments.push_back(game.picture());
        }
        if (std::all_of(moments.begin(), moments.end(), clear))
            return moments;
        if (std::chrono::steady_clock::now() >= until)
            break;
    }
    std::printf("  [messages] message lines still show after %lld s: the view is taken with them\n",
                static_cast<long long>(timeout.count()));
    std::fflush(stdout);
    return moments;
}
}

namespace playthrough
{
namespace
{
// The ship's menu that Escape opens in the sector, in the menus' layout.
constexpr PlayThroughStepsArea ShipsMenu{200, 140, 240, 196};

double shipsMenuChange(const Picture& before, const Picture& after)
{
    if (before.width != after.width || before.height != after.height || before.width == 0)
        return 1.0;
    return layoutDifference(before, after, ShipsMenu.x, ShipsMenu.y, ShipsMenu.w, ShipsMenu.h);
}
}

void restThePointerOnTheSlotBar(GameDriver& game)
{
    game.pointAtMenu(206, 426);
}

void saveAndLeave(GameDriver& game, const std::string& label)
{
    const Picture before = game.picture();
    game.key("Escape");
    const Picture menu =
        game.waitForPicture([&](const Picture& p) { return shipsMenuChange(before, p) > 0.3; }, std::chrono::seconds(20));
    game.savePicture("leave-" + label + "-menu");
    ASSERT_GT(shipsMenuChange(before, menu), 0.3) << "Escape opened no menu";
    game.pointAtMenu(320, 248);
    GameDriver::pause(2000);
    const auto atTheOpeningMenu = [](const Picture& p) { return titleShown(p) && !hudShown(p); };
    Picture left;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        game.clickMenu(320, 248);
        left = game.waitForPicture(atTheOpeningMenu, std::chrono::seconds(30));
        if (atTheOpeningMenu(left) || !hudShown(left) || shipsMenuChange(menu, left) > 0.3)
            break;
        game.savePicture("leave-" + label + "-unclicked-" + std::to_string(attempt));
    }
    if (!atTheOpeningMenu(left))
        left = game.waitForPicture(atTheOpeningMenu, std::chrono::seconds(60));
    game.savePicture("leave-" + label);
    ASSERT_TRUE(atTheOpeningMenu(left)) << "saving and leaving did not lead to the opening menu";
}
}

namespace playthrough
{
void waitForTwoFrames(GameDriver& game)
{
    Picture last = game.picture();
    for (int frame = 0; frame < 2; ++frame)
        last = game.waitForPicture([&last](const Picture& p) { return p.rgb != last.rgb; }, std::chrono::seconds(5));
}

void clickOncePointed(GameDriver& game, int x, int y, int button)
{
    game.pointAtMenu(x, y);
    waitForTwoFrames(game);
    game.pressHere(button);
}
}
