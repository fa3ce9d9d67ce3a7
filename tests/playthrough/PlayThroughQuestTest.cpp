// A new player's next minutes, played on the built game from outside: the quest log on its key,
// the computer covenants at work on the minimap while the ship holds still, then saving and
// leaving through the sector's own menu (Escape), starting the program again in the same user
// folder and taking up the captain with Continue: the same sector, position, hold and quest log.
// And a town's quest giver, found where the console says it stands: its work taken, shown in the
// quest log, and its hand-in menu on the next talk; then the work done out through the home
// system's star lane and back, and handed in. Everything goes through keys, clicks and console
// lines a person uses; the state comes back from the log and from pictures of the window,
// compared by regions of the menus' 640 x 480 layout.
#include "tests/playthrough/GameDriver.h"
#include "tests/playthrough/PlayThroughSteps.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using playthrough::consoleCoversTheHud;
using playthrough::GameDriver;
using playthrough::waitUntilTheConsoleCovers;
using playthrough::Picture;
using playthrough::Place;
using namespace std::chrono_literals;

namespace
{
struct PlayThroughQuestArea
{
    int x, y, w, h;
};

// Regions of the menus' layout.
constexpr PlayThroughQuestArea PlayThroughQuestMiniMap{492, 4, 144, 144};
// The scene below the names of the town's people and above the help box, either side of the home
// planet: the view follows the ship, so the stars there stand where they stood only for a ship in
// the same place. The turning planet, the town's people flying about and their names are left out
// of the comparison (playthrough::steadyDifference).
constexpr PlayThroughQuestArea SceneBandLeft{0, 255, 150, 90};
constexpr PlayThroughQuestArea SceneBandRight{500, 255, 140, 90};
// The minimap below the target panel (the entity under the pointer shows there).
constexpr PlayThroughQuestArea MiniMapBelowTarget{492, 52, 144, 96};
// The hold's right columns, clear of the planet that shows through its panel.
constexpr PlayThroughQuestArea HoldRightColumns{520, 60, 100, 210};
// The quest log's line that tells the quests the captain holds.
constexpr PlayThroughQuestArea QuestLines{8, 68, 224, 18};
constexpr PlayThroughQuestArea InventoryPanel{420, 40, 200, 240};
constexpr PlayThroughQuestArea QuestPanel{140, 60, 360, 330};

// Prints how long the case has run when a stage of it ends, so that a slow run shows where its
// time went.
class StageClock
{
public:
    void stage(const char* name)
    {
        const auto now = std::chrono::steady_clock::now();
        std::printf("stage %-24s %6.1f s (case at %6.1f s)\n", name, seconds(m_last, now), seconds(m_start, now));
        std::fflush(stdout);
        m_last = now;
    }

private:
    static double seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
    {
        return std::chrono::duration<double>(to - from).count();
    }
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last = m_start;
};

// The way this play starts its world: a new captain in the charted sector (its seed is fixed, so
// every run flies the same systems), the smallest size, through the front end.
void startSmallSector(GameDriver& game)
{
    playthrough::startChartedSector(game, "Ansa Vey", "FreeReach");
}

// Share of the pixels of the area that differ clearly between the two pictures.
double difference(const Picture& before, const Picture& after, PlayThroughQuestArea area)
{
    if (before.width != after.width || before.height != after.height || before.width == 0)
        return 1.0;
    return playthrough::layoutDifference(before, after, area.x, area.y, area.w, area.h);
}

// Presses a screen's key and waits until its panel covers the area; the picture with it open.
Picture openScreen(GameDriver& game, const std::string& key, PlayThroughQuestArea panel, const std::string& label)
{
    const Picture before = game.picture();
    game.key(key);
    Picture shown =
        game.waitForPicture([&](const Picture& p) { return difference(before, p, panel) > 0.3; }, 20s);
    // Let the screen finish drawing (lists fill a frame after the panel shows).
    GameDriver::pause(1500);
    shown = game.picture();
    shown.save(playthrough::artefactFolder() + "/quest-" + label + ".png");
    return shown;
}

void closeScreen(GameDriver& game, const std::string& key, const Picture& open, PlayThroughQuestArea panel)
{
    game.key(key);
    game.waitForPicture([&](const Picture& p) { return difference(open, p, panel) > 0.3; }, 20s);
    GameDriver::pause(500);
}
}

TEST(PlayThroughQuestTest, QuestLogRivalsAndResumingThroughTheShipsMenu)
{
    testing_support::TempFolder home("playthrough-quest");
    GameDriver game("quest", home.path(), playthrough::playerConfig());

    playthrough::startToTheOpeningMenu(game);
    ASSERT_FALSE(HasFatalFailure());
    startSmallSector(game);
    ASSERT_FALSE(HasFatalFailure());
    Picture sector;
    playthrough::enterTheSector(game, "5-sector", sector);
    ASSERT_FALSE(HasFatalFailure());

    // 5. The quest log opens on its key and shuts on it again.
    const Picture quests = openScreen(game, "j", QuestPanel, "5-quest-log");
    EXPECT_GT(difference(sector, quests, QuestPanel), 0.3) << "the quest log did not open";
    closeScreen(game, "j", quests, QuestPanel);

    // 6. The rival covenants act from the first minute: with the ship holding still, the ships
    // of the sector move on the minimap.
    game.key("s");
    playthrough::restThePointerOnTheSlotBar(game);
    GameDriver::pause(2000);
    const Picture early = game.picture();
    GameDriver::pause(20000);
    const Picture later = game.picture();
    game.savePicture("6-minimap-later");
    EXPECT_GT(difference(early, later, PlayThroughQuestMiniMap), 0.0005) << "nothing moved on the minimap";

    // 7. What the resumed game must show again: the view around the ship, the hold and the quest
    // log. The views are taken while no message line shows: the left band lies where the lines
    // stand, and a long one reaches across the right band too.
    const std::vector<Picture> positionMoments = playthrough::sceneMomentsClearOfMessages(game, 120s);
    positionMoments.front().save(playthrough::artefactFolder() + "/quest-7-position.png");
    const Picture hold = openScreen(game, "i", InventoryPanel, "7-hold");
    closeScreen(game, "i", hold, InventoryPanel);
    const Picture questLog = openScreen(game, "j", QuestPanel, "7-quest-log");
    closeScreen(game, "j", questLog, QuestPanel);

    // Escape opens the ship's menu; "Save and leave" saves and shows the opening menu.
    playthrough::saveAndLeave(game, "7");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());

    // The program again, in the same user folder: Continue takes up the captain.
    playthrough::startToTheOpeningMenu(game);
    ASSERT_FALSE(HasFatalFailure());
    game.key("c");
    const Picture resumed = game.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    game.savePicture("7-resumed");
    ASSERT_TRUE(playthrough::hudShown(resumed)) << "Continue did not take up the captain";
    // The view is taken as the first was, the pointer on the slot bar (the restarted game's
    // pointer stands over the ship at the window's middle).
    playthrough::restThePointerOnTheSlotBar(game);
    GameDriver::pause(3000);

    const std::vector<Picture> positionAgainMoments = playthrough::sceneMomentsClearOfMessages(game, 120s);
    const Picture& positionAgain = positionAgainMoments.back();
    positionAgainMoments.front().save(playthrough::artefactFolder() + "/quest-7-position-again.png");
    for (const PlayThroughQuestArea band : {SceneBandLeft, SceneBandRight})
    {
        const double differs =
            playthrough::steadyDifference(positionMoments, positionAgainMoments, band.x, band.y, band.w, band.h);
        std::printf("the scene band at %d differs by %.4f\n", band.x, differs);
        EXPECT_LT(differs, 0.15) << "the ship is not where it was saved";
    }
    EXPECT_LT(difference(later, positionAgain, MiniMapBelowTarget), 0.1) << "the minimap shows another sector";
    const Picture holdAgain = openScreen(game, "i", InventoryPanel, "7-hold-again");
    EXPECT_LT(difference(hold, holdAgain, HoldRightColumns), 0.01) << "the hold differs";
    closeScreen(game, "i", holdAgain, InventoryPanel);
    const Picture questLogAgain = openScreen(game, "j", QuestPanel, "7-quest-log-again");
    EXPECT_LT(difference(questLog, questLogAgain, QuestLines), 0.03) << "the quest log differs";
    closeScreen(game, "j", questLogAgain, QuestPanel);

    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
    // The saved captain and world stay beside the pictures, for a resume that went astray.
    std::error_code ignored;
    using std::filesystem::copy_options;
    std::filesystem::copy(game.userFolder() + "/chars", playthrough::artefactFolder() + "/quest-chars",
                          copy_options::recursive | copy_options::overwrite_existing, ignored);
}

namespace
{
// ---- The town's people, found where they are now ----
// The home system's first entity numbers hold the town's people and the captain's ship (the
// charted sector's seed fixes which). They fly about their posts in the town, so each click on one
// is aimed at where the host's console ("entityInfo") says it stands at that moment.
constexpr int FirstTownNumber = 19;
constexpr int LastTownNumber = 50;
// The captain's ship: of the two things of the town with a hull that no computer steers, the one
// that starts at (62, 60) of the home system (the other stands at its centre).
constexpr int Ship = 37;
// A click on a townsman within the distance at which a target stays selected sends the ship to it,
// and its menu opens on arrival (at once when the two are already "next to" each other); someone
// farther off is let go, so the town is read again until someone stands near enough.
constexpr float TownReach = 18.0f;
// The town's leading people, who are given work from the start (the charted sector's seed fixes
// their numbers): the steward (whose work is charting a system), the apothecary and the warmaster.
constexpr int LeadingQuestGivers[] = {28, 27, 26};
// The camera's zoom the town is played at (the user variable the mouse wheel moves): at the
// view's own zoom of 1 a world unit along either diagonal is 0.707 layout pixels across the screen
// and 0.5 up or down it (the camera looks down at 45 degrees), and the whole town lies within a
// few dozen pixels of the planet; nearer in, the town's people stand farther apart on the screen
// than the middles of their pictures stand above their places.
constexpr float TownZoom = 0.4f;
constexpr playthrough::ViewScale PlayThroughQuestSectorView{0.7071f / TownZoom, 0.5f / TownZoom};

// One answer of "entityInfo": its "Position" line and the lines printed with it.
Place parseAnswer(const std::string& printed)
{
    Place place;
    place.found = std::sscanf(printed.c_str(), "Position %d %f %f", &place.zone, &place.x, &place.y) == 3;
    const size_t health = printed.find("Health ");
    if (health != std::string::npos)
        std::sscanf(printed.c_str() + health, "Health %d/%d", &place.health, &place.maxHealth);
    // A creature the computer steers prints its behaviour; the planet's is "Sleep".
    place.actor = printed.find("Current behavior") != std::string::npos &&
                  printed.find("Current behavior: Sleep") == std::string::npos;
    return place;
}

// Opens the console: a key lost on a loaded machine can leave it open from the last use, and one
// still sliding away is given its time before its key is pressed.
bool openConsole(GameDriver& game)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (consoleCoversTheHud(game.picture()))
            return true;
        game.key("grave", 150);
        if (waitUntilTheConsoleCovers(game, true, 10s))
            return true;
    }
    game.savePicture("no-console");
    std::printf("the console did not open\n");
    return false;
}

// Shuts the console with its key. The key is pressed again only when the console still covers the
// HUD long after the press: a loaded machine takes seconds for a frame now and then, and a second
// press made before the first was drawn, or seen in the same frame, opened the console again (it
// then stood over the scene and over a menu the click had opened).
void playThroughQuestCloseConsole(GameDriver& game)
{
    for (int attempt = 0; attempt < 3 && consoleCoversTheHud(game.picture()); ++attempt)
    {
        game.key("grave", 150);
        if (waitUntilTheConsoleCovers(game, false, 15s))
            return;
        std::printf("the console still shows 15 s after its key\n");
        std::fflush(stdout);
    }
}

// Types a line into the open console, a key change every few milliseconds (the game takes up to a
// hundred a frame, so the line arrives whole), and waits for the log to echo it. A line that is
// not echoed (its keys lost on a busy machine, or typed while the console was shut) is typed once
// more in a console seen open.
bool typeAndSeeEcho(GameDriver& game, const std::string& line)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const size_t mark = game.logText().size();
        game.typeLineQuickly(line);
        for (int wait = 0; wait < 80; ++wait)
        {
            if (game.logText().find(line + "\n", mark) != std::string::npos)
                return true;
            GameDriver::pause(100);
        }
        std::printf("\"%s\" was not echoed\n", line.c_str());
        std::fflush(stdout);
        if (!openConsole(game))
            return false;
    }
    return false;
}

// Runs console lines in one opening of the console; whether the last was echoed. Lines whose keys
// a loaded machine lost are typed again.
bool playThroughQuestConsoleLines(GameDriver& game, const std::vector<std::string>& lines)
{
    bool echoed = false;
    for (int attempt = 0; attempt < 3 && !echoed; ++attempt)
    {
        if (!openConsole(game))
            return false;
        echoed = std::all_of(lines.begin(), lines.end(),
                             [&](const std::string& line) { return typeAndSeeEcho(game, line); });
        playThroughQuestCloseConsole(game);
    }
    return echoed;
}

bool playThroughQuestConsoleLine(GameDriver& game, const std::string& line)
{
    return playThroughQuestConsoleLines(game, {line});
}

// Asks the host's console where each numbered entity stands, in one opening of the console. The
// host answers a line a server frame or more after its echo, with one "Position" line for a number
// that exists; each line waits for its answer before the next is typed, so that an answer is never
// taken for the next number's (a number that prints nothing is not found).
// Lines given in `first` are run in the same opening of the console before the numbers are asked
// about (each waited for until the log echoes it), which spares the console's slide in and out
// that a line of its own costs.
std::vector<Place> whereAre(GameDriver& game, const std::vector<int>& numbers,
                            const std::vector<std::string>& first = {}, bool* firstEchoed = nullptr)
{
    if (firstEchoed)
        *firstEchoed = false;
    std::vector<Place> places(numbers.size());
    if (!openConsole(game))
        return places;
    const bool echoed =
        std::all_of(first.begin(), first.end(), [&](const std::string& line) { return typeAndSeeEcho(game, line); });
    if (firstEchoed)
        *firstEchoed = echoed;
    // Each number's answer is the first "Position" line written after its line was typed.
    std::vector<size_t> answerAt(numbers.size(), std::string::npos);
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        const size_t mark = game.logText().size();
        typeAndSeeEcho(game, "entityInfo " + std::to_string(numbers[i]));
        // A loaded machine answers late: a number that exists is waited for well beyond a frame.
        for (int wait = 0; wait < 50; ++wait)
        {
            const size_t at = game.logText().find("\nPosition ", mark);
            if (at != std::string::npos)
            {
                answerAt[i] = at + 1;
                break;
            }
            GameDriver::pause(100);
        }
    }
    // The lines after the last "Position" are written with it.
    GameDriver::pause(200);
    playThroughQuestCloseConsole(game);
    const std::string log = game.logText();
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        if (answerAt[i] == std::string::npos)
            continue;
        const size_t start = answerAt[i];
        const size_t end = std::min(log.find("\nentityInfo ", start), log.find("\nPosition ", start));
        places[i] = parseAnswer(log.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return places;
}

float playThroughQuestDistance(const Place& a, const Place& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

struct Townsman
{
    int number;
    Place place;
};

// The numbers asked about and where each stood.
struct Reading
{
    std::vector<int> numbers;
    std::vector<Place> places;
};

Reading readTheTown(GameDriver& game)
{
    Reading reading;
    for (int number = FirstTownNumber; number <= LastTownNumber; ++number)
        reading.numbers.push_back(number);
    reading.places = whereAre(game, reading.numbers);
    return reading;
}

// The town's people (living creatures of the home system near the ship) in a reading, nearest
// first, and the ship's place.
std::vector<Townsman> townsfolk(const Reading& reading, int ship, Place& shipPlace, float reach = TownReach)
{
    const std::vector<int>& numbers = reading.numbers;
    const std::vector<Place>& places = reading.places;
    std::vector<Townsman> town;
    for (size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] == ship)
            shipPlace = places[i];
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        const Place& place = places[i];
        if (shipPlace.found && place.found && place.actor && place.zone == shipPlace.zone && place.health > 0 &&
            playThroughQuestDistance(place, shipPlace) < reach)
            town.push_back({numbers[i], place});
    }
    std::sort(town.begin(), town.end(), [&](const Townsman& a, const Townsman& b) {
        return playThroughQuestDistance(a.place, shipPlace) < playThroughQuestDistance(b.place, shipPlace);
    });
    return town;
}

// The NPC menus (quest offer, hand-in, talk) share one panel, told by its frame: the scene shows
// through its dark middle, so a picture's change there says little.
constexpr PlayThroughQuestArea NpcPanel{80, 80, 478, 318};
// The NPC's name, and the line above the quest list: "Work on offer" or "Work done".
constexpr PlayThroughQuestArea NpcNameLine{96, 88, 400, 20};
constexpr PlayThroughQuestArea NpcListHeading{96, 120, 200, 16};
// What the chosen quest asks.
constexpr PlayThroughQuestArea QuestTextArea{96, 232, 448, 124};
// The quest log's ten slots.
constexpr PlayThroughQuestArea QuestSlots{156, 104, 328, 270};
// The quest log's rows, one for each quest slot: a held quest's title is written in white from
// the row's left end. The scene shows through the panel dimmed, and the notices the game shows
// for a while ("A new help topic is available") are written about the middle of the window: the
// row's left end holds white only for a title.
constexpr int QuestLogRowTop = 104, QuestLogRowStep = 27;

bool rowHoldsATitle(const Picture& log, int row)
{
    if (log.width == 0)
        return false;
    const int top = (QuestLogRowTop + QuestLogRowStep * row + 4) * log.height / 480;
    const int bottom = (QuestLogRowTop + QuestLogRowStep * row + 20) * log.height / 480;
    int white = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 158 * log.width / 640; x < 198 * log.width / 640; ++x)
        {
            const uint8_t* pixel = &log.rgb[(static_cast<size_t>(y) * log.width + x) * 3];
            if (std::min({pixel[0], pixel[1], pixel[2]}) > 180)
                ++white;
        }
    return white >= 6;
}

constexpr int FirstQuestX = 196, FirstQuestY = 149;
constexpr int QuestRowHeight = 14;
constexpr int AcceptX = 196, AcceptY = 377;
constexpr int LeaveX = 444, LeaveY = 377;

bool npcMenuShown(const Picture& now)
{
    return playthrough::panelShown(now, NpcPanel.x, NpcPanel.y, NpcPanel.w, NpcPanel.h);
}

// ---- The thing under the pointer, told by its name ----
// While the pointer rests on a thing of the scene, the HUD writes the thing's name (and a
// townsman's calling) in a red box at the top of the scene, left-aligned: the box is as wide as
// the name, and its pixels tell one name from another.
constexpr PlayThroughQuestArea NameBoxBand{200, 53, 290, 27};

struct NameBox
{
    // Its first and last column in layout pixels; no box when right <= left.
    int left = 0;
    int right = 0;
    Picture picture;
    bool shown() const { return right > left; }
    int width() const { return right - left; }
};

bool nameBoxRed(const Picture& picture, int column, int row)
{
    const uint8_t* pixel = &picture.rgb[(static_cast<size_t>(row) * picture.width + column) * 3];
    return pixel[0] > 170 && pixel[1] < 70 && pixel[2] < 70;
}

// The red box in a picture: the run of columns with red in the band, from the first, ending where
// no red shows for a few columns (the minimap's red marks stand right of the band).
NameBox nameBoxOf(const Picture& picture)
{
    NameBox box;
    box.picture = picture;
    if (picture.width == 0)
        return box;
    const auto window = [&](int layout, int size, int extent) { return layout * size / extent; };
    const int top = window(NameBoxBand.y, picture.height, 480);
    const int bottom = window(NameBoxBand.y + NameBoxBand.h, picture.height, 480);
    const int from = window(NameBoxBand.x, picture.width, 640);
    const int to = window(NameBoxBand.x + NameBoxBand.w, picture.width, 640);
    int first = -1;
    int last = -1;
    for (int column = from; column < to; ++column)
    {
        bool red = false;
        for (int row = top; row < bottom && !red; ++row)
            red = nameBoxRed(picture, column, row);
        if (red)
        {
            if (first < 0)
                first = column;
            last = column;
        }
        else if (first >= 0 && column - last > 6)
            break;
    }
    if (first >= 0)
    {
        box.left = first * 640 / picture.width;
        box.right = last * 640 / picture.width + 1;
    }
    return box;
}

// The same name in both boxes: as wide, and alike pixel for pixel.
bool sameName(const NameBox& a, const NameBox& b)
{
    return a.shown() && b.shown() && std::abs(a.width() - b.width()) <= 2 &&
           difference(a.picture, b.picture, {a.left, NameBoxBand.y, a.width(), NameBoxBand.h}) < 0.08;
}

// How wide the name on an NPC menu's name line is written, in layout pixels (0 for none): the
// columns with a near-white pixel in the line (the panel dims the scene behind it).
int menuNameWidth(const Picture& menu)
{
    if (menu.width == 0)
        return 0;
    const int top = NpcNameLine.y * menu.height / 480;
    const int bottom = (NpcNameLine.y + NpcNameLine.h) * menu.height / 480;
    int first = -1;
    int last = -1;
    for (int column = NpcNameLine.x * menu.width / 640; column < (NpcNameLine.x + NpcNameLine.w) * menu.width / 640;
         ++column)
        for (int row = top; row < bottom; ++row)
        {
            const uint8_t* pixel = &menu.rgb[(static_cast<size_t>(row) * menu.width + column) * 3];
            if (pixel[0] > 180 && pixel[1] > 180 && pixel[2] > 180)
            {
                if (first < 0)
                    first = column;
                last = column;
                break;
            }
        }
    return first < 0 ? 0 : (last - first + 1) * 640 / menu.width;
}

// Whether an NPC menu names the thing the HUD named under the pointer before the click: the menu
// writes the name in a larger font, about 1.23 times as wide as the HUD's box ("Steward Amsel -
// Steward": a box 205 wide, a name 252 wide). A neighbour or a visitor that took the click has a
// name of another length.
bool menuNames(const Picture& menu, const NameBox& box)
{
    if (!box.shown())
        return false;
    const double ratio = static_cast<double>(menuNameWidth(menu)) / box.width();
    return ratio > 1.11 && ratio < 1.35;
}

// The box once it has settled: the HUD finds the thing under the pointer once a frame, so the box
// is read until two pictures a moment apart show the same.
NameBox settledNameBox(GameDriver& game)
{
    GameDriver::pause(300);
    NameBox last = nameBoxOf(game.picture());
    for (int look = 0; look < 10; ++look)
    {
        GameDriver::pause(300);
        NameBox now = nameBoxOf(game.picture());
        if (now.left == last.left && now.right == last.right)
            return now;
        last = now;
    }
    return last;
}

// The names a townsman who may offer work wears: the warmaster's, the apothecary's and the
// steward's ("Commander Hale - Warmaster" and the like), longer than a settler's or a passing
// scout's and shorter than the traders' and the games keeper's. Clicking a scout would attack it.
bool givesWork(const NameBox& box)
{
    return box.width() >= 196 && box.width() <= 258;
}

// Points at a townsman where it stands (the ship's place read with it) until the HUD names the
// thing under the pointer as wanted. A click picks, of the pictures under the pointer, the one
// whose middle is nearest, and the middle of a townsman's picture stands straight above its
// ground point by half its height: the points above the ground point are tried, and of those where
// the HUD names the townsman the middle one is taken (there the townsman wins the click over its
// neighbours and over the captain's own ship, which a click can pick while a townsman is the
// target, though the HUD never names it). Failing that, points beside it are tried: townsfolk
// that gather about a post can cover the points above it. The layout point found, and the box
// seen there.
bool pointAt(GameDriver& game, int ship, int number, const std::function<bool(const NameBox&)>& wanted, int& x,
             int& y, NameBox& seen, std::vector<Place> now = {})
{
    // The game is paused (see talkTo): the two stand where the console says, as long as the search
    // takes (the places read as the game was paused, when given). A number the console did not
    // answer for is asked once more.
    if (!std::all_of(now.begin(), now.end(), [](const Place& p) { return p.found; }))
        now.clear();
    for (int attempt = 0; attempt < 2 && now.empty(); ++attempt)
    {
        now = whereAre(game, {ship, number});
        if (!std::all_of(now.begin(), now.end(), [](const Place& p) { return p.found; }))
            now.clear();
    }
    if (now.empty())
        return false;
    float fx = 0.0f;
    float fy = 0.0f;
    playthrough::layoutPoint(PlayThroughQuestSectorView, now[0], now[1], fx, fy);
    const int groundX = static_cast<int>(std::lround(fx));
    const int groundY = static_cast<int>(std::lround(fy));
    const auto named = [&](int atX, int atY) {
        x = atX;
        y = atY;
        game.pointAtMenu(x, y);
        seen = settledNameBox(game);
        std::printf("pointing at %d at %d %d: a name box %d wide\n", number, x, y, seen.width());
        std::fflush(stdout);
        return wanted(seen);
    };
    // Up the picture, until the run of points that name the townsman ends.
    std::vector<int> run;
    for (int lift = 0; lift <= 32; lift += 4)
    {
        if (named(groundX, groundY - lift))
            run.push_back(groundY - lift);
        else if (!run.empty())
            break;
    }
    // The middle first, then the others of the run, nearest the middle first (a townsman at its
    // pastime can still turn under the pointer while the game is paused).
    for (size_t step = 0; step < run.size(); ++step)
    {
        const size_t middle = run.size() / 2;
        const size_t at = step % 2 == 0 ? middle + step / 2 : middle - (step + 1) / 2;
        if (at >= run.size())
            continue;
        if ((run[at] == y && wanted(seen)) || named(groundX, run[at]))
            return true;
    }
    constexpr int Beside[][2] = {{-6, -6}, {6, -6}, {-10, -12}, {10, -12}, {-12, 0}, {12, 0}, {-8, 6}, {8, 6}};
    for (const auto& offset : Beside)
        if (named(groundX + offset[0], groundY + offset[1]))
            return true;
    seen.picture.save(playthrough::artefactFolder() + "/npc-not-named-" + std::to_string(number) + ".png");
    return false;
}

// Clicks a townsman once the HUD names the thing under the pointer as wanted, and waits for its
// menu (one out of reach is flown to first, and its menu opens on arrival). The picture with the
// NPC menu open, or an empty one; the name seen in `named`. A click that opened no NPC menu may
// have taken the home gate, whose sector map then covers the scene: it is closed again.
Picture talkTo(GameDriver& game, int ship, int number, const std::function<bool(const NameBox&)>& wanted,
               NameBox* named = nullptr, bool* clicked = nullptr)
{
    if (clicked)
        *clicked = false;
    // The town's visitors (pirate raiders, a covenant's scouts and traders) fly through it, and
    // one that came under the pointer between the name seen and the click took the click. So the
    // game is paused while the townsman is looked for and clicked: nothing moves, the HUD still
    // names what lies under the pointer, and a click on a thing sets it as the target; the ship
    // goes to it once the game runs again.
    // The pause and the two places are asked in one opening of the console.
    bool paused = false;
    const std::vector<Place> now = whereAre(game, {ship, number}, {"setUserVar paused 1"}, &paused);
    if (!paused && !playThroughQuestConsoleLine(game, "setUserVar paused 1"))
        return Picture();
    int x = 0;
    int y = 0;
    NameBox seen;
    const bool found = pointAt(game, ship, number, wanted, x, y, seen, now) && wanted(nameBoxOf(game.picture()));
    if (found)
    {
        game.pressHere();
        if (named)
            *named = seen;
        if (clicked)
            *clicked = true;
    }
    // A menu the click opened at once (the ship already next to the townsman) stands under the
    // console while the line is typed; the console is shut before the menu is read. (The console
    // is told by the HUD it covers: the name of the thing under the pointer is drawn over it.)
    playThroughQuestConsoleLine(game, "setUserVar paused 0");
    playThroughQuestCloseConsole(game);
    if (!found)
        return Picture();
    // A click that took another thing all the same (one that no menu opens for, which sets the
    // ship after it) is followed by the key that holds the ship still.
    // The first moment after the click is kept: a notice the game shows for a talk it refuses
    // (an enemy too close) is gone by the time the menu is given up on.
    const Picture soon = game.waitForPicture([](const Picture& p) { return npcMenuShown(p); }, 2s);
    const Picture menu =
        npcMenuShown(soon) ? soon : game.waitForPicture([](const Picture& p) { return npcMenuShown(p); }, 13s);
    if (!npcMenuShown(menu))
    {
        soon.save(playthrough::artefactFolder() + "/npc-no-menu-soon-" + std::to_string(number) + ".png");
        menu.save(playthrough::artefactFolder() + "/npc-no-menu-" + std::to_string(number) + ".png");
        playThroughQuestConsoleLine(game, "setUserVar drawWorldMap 0");
        game.key("s");
        return Picture();
    }
    // The list fills a frame after the panel shows.
    GameDriver::pause(1000);
    return game.picture();
}
}

namespace
{
// The NPC menu of the picture still shows (its right edge unchanged).
bool npcMenuStillShown(const Picture& menu, const Picture& now)
{
    return npcMenuShown(menu) && npcMenuShown(now);
}

// Leaves an NPC menu by its button, while it still shows. As with any button of the menu (see
// pressUntilTheMenuCloses), the pointer rests on it before the press, and a second press waits
// until the first has had long to close the menu: one that came after the menu closed would send
// the ship off.
void leaveTheMenu(GameDriver& game, const Picture& menu)
{
    for (int attempt = 0; attempt < 2 && npcMenuStillShown(menu, game.picture()); ++attempt)
    {
        playthrough::clickOncePointed(game, LeaveX, LeaveY);
        game.waitForPicture([&](const Picture& p) { return !npcMenuStillShown(menu, p); }, 30s);
    }
    GameDriver::pause(500);
}

// The letters of a row of an NPC menu's list: the first column and the width, in layout pixels,
// of the near-white (or red, once chosen) pixels across the middle of the row's letters (the
// descenders of the row above reach into its top); false when the row shows none. The scene shows
// through the panel dimmed, darker than any letter.
bool rowLetters(const Picture& menu, int row, int& left, int& width)
{
    if (menu.width == 0)
        return false;
    const int top = (FirstQuestY - 3 + QuestRowHeight * row) * menu.height / 480;
    const int bottom = (FirstQuestY + 5 + QuestRowHeight * row) * menu.height / 480;
    int first = -1;
    int last = -1;
    for (int column = 96 * menu.width / 640; column < 544 * menu.width / 640; ++column)
        for (int y = top; y < bottom; ++y)
        {
            const uint8_t* pixel = &menu.rgb[(static_cast<size_t>(y) * menu.width + column) * 3];
            if (std::max({pixel[0], pixel[1], pixel[2]}) > 170)
            {
                if (first < 0)
                    first = column;
                last = column;
                break;
            }
        }
    if (first < 0)
        return false;
    left = first * 640 / menu.width;
    width = (last - first + 1) * 640 / menu.width;
    return true;
}

// How a row of an NPC menu's list was chosen.
enum class RowChoice
{
    Shown,       // what the row asks shows below it
    Nothing,     // the menu stands, but the row shows nothing below (or holds no work)
    MenuWentAway // the menu closed, or lost its townsman, before anything showed
};

// Whether a menu no longer stands for the townsman it opened for: it closed, or its name line
// went blank. The menu belongs to the ship's target, and the target is let go when the townsman
// flies off beyond the reach of a selection.
bool menuWentAway(const Picture& menu, const Picture& now)
{
    return !npcMenuStillShown(menu, now) || (menuNameWidth(menu) > 0 && menuNameWidth(now) == 0);
}

// Clicks a row of an NPC menu's list (the first unless told) until what it asks shows below, with
// the menu still open. A click on a loaded machine can fall between the frames that see it, so the
// row is clicked again while nothing shows; a row without letters (an empty list) is not clicked.
RowChoice chooseFirstRow(GameDriver& game, const Picture& menu, Picture& chosen, int row = 0)
{
    chosen = menu;
    int left = 0;
    int width = 0;
    if (!rowLetters(menu, row, left, width))
        return RowChoice::Nothing;
    const auto shown = [&](const Picture& p) {
        return difference(menu, p, QuestTextArea) > 0.02 && !menuWentAway(menu, p);
    };
    // The menus find the row under the pointer once a frame, and a click is taken where the pointer
    // stood at the last frame: on a loaded machine a click that came with the pointer's move
    // landed on the panel's empty middle, twice over. So the pointer rests on the row until the
    // row lights up under it (its letters drawn bold), and only then is the button pressed there.
    // The row is told lit against a picture with the pointer off the list, on the heading above
    // it: the click that opened the menu left the pointer where the townsman stood, which can be
    // on the row itself, lit from the start.
    const int y = FirstQuestY + QuestRowHeight * row;
    const PlayThroughQuestArea rowArea{96, y - 7, 200, QuestRowHeight};
    game.pointAtMenu(FirstQuestX, NpcListHeading.y + NpcListHeading.h / 2);
    playthrough::waitForTwoFrames(game);
    const Picture unlit = game.picture();
    const auto lit = [&](const Picture& p) { return difference(unlit, p, rowArea) > 0.01 || menuWentAway(menu, p); };
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        game.pointAtMenu(FirstQuestX, y);
        if (menuWentAway(menu, game.waitForPicture(lit, 10s)))
            break;
        game.pressHere();
        chosen = game.waitForPicture([&](const Picture& p) { return shown(p) || menuWentAway(menu, p); }, 15s);
        if (shown(chosen) || menuWentAway(menu, chosen))
            break;
    }
    if (!shown(chosen))
    {
        chosen = game.picture();
        return menuWentAway(menu, chosen) ? RowChoice::MenuWentAway : RowChoice::Nothing;
    }
    GameDriver::pause(1000);
    chosen = game.picture();
    if (shown(chosen))
        return RowChoice::Shown;
    return menuWentAway(menu, chosen) ? RowChoice::MenuWentAway : RowChoice::Nothing;
}

// The row of an NPC menu's quest list whose title is "Charting", told by its width: the list's font
// writes it 67 layout pixels wide from the list's left edge, and the steward's other work ("Eyes on
// Thornmire [5]", "Patrol ...") is wider. -1 when no row shows it.
int chartingRow(const Picture& menu)
{
    for (int row = 0; row < 6; ++row)
    {
        int left = 0;
        int width = 0;
        if (rowLetters(menu, row, left, width) && left <= 100 && width >= 60 && width <= 76)
            return row;
    }
    return -1;
}

// Clicks a button of an NPC menu until the menu closes; the picture after. The pointer rests on
// the button for two frames before each press, so that the game takes the press there (it takes a
// click where the pointer stood at its last frame). A loaded machine can take many seconds to close
// the menu after a press it took: a press made again once the menu had closed fell on the scene
// below the button and sent the ship off after that point, far from the town and the giver it was
// to talk to again. So the menu is given long to close before the button is pressed again.
Picture pressUntilTheMenuCloses(GameDriver& game, int x, int y)
{
    Picture after;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        playthrough::clickOncePointed(game, x, y);
        after = game.waitForPicture([](const Picture& p) { return !npcMenuShown(p); }, 30s);
        if (!npcMenuShown(after))
            break;
    }
    return after;
}
}

namespace
{
// What the town gave: the number of the NPC that gave the work, its menu with the work on offer,
// and the quest log before.
struct TakenWork
{
    int giver = -1;
    Picture offer;
    Picture logBefore;
    // The quest log with the work in it.
    Picture logWith;
    // The giver's name as the HUD showed it under the pointer.
    NameBox name;
};

// From the sector's start: the quest log pictured, then the town's leading people and, failing
// them, the others of the town, nearest the ship first, talked to until one offers work (choosing
// the first row of its list, or the charting's row when that is asked for, shows what the quest
// asks), which is accepted; the menu closes and the quest log shows the quest. Only a thing the HUD
// names as one who may give work is clicked.
void takeWorkInTown(GameDriver& game, TakenWork& work, bool charting = false)
{
    work.logBefore = openScreen(game, "j", QuestPanel, "5-log-before");
    closeScreen(game, "j", work.logBefore, QuestPanel);

    // The leaders first; the town is read (a longer listing) only when none of them gave work.
    Reading reading;
    std::vector<int> candidates(std::begin(LeadingQuestGivers), std::end(LeadingQuestGivers));
    const auto addTheTown = [&] {
        reading = readTheTown(game);
        Place shipPlace;
        for (const Townsman& townsman : townsfolk(reading, Ship, shipPlace, 4.0f * TownReach))
            if (std::find(candidates.begin(), candidates.end(), townsman.number) == candidates.end())
                candidates.push_back(townsman.number);
    };
    int giver = -1;
    bool talked = false;
    Picture offer;
    Picture chosen;
    NameBox name;
    for (int round = 0; round < 3 && giver < 0; ++round)
    {
        if (round == 1)
            addTheTown();
        for (const int candidate : candidates)
        {
            // A menu that closed (or lost its townsman's name) before the work was chosen went
            // with the townsman, which flew off beyond the reach of the ship's selection. The
            // steward, the only one to offer the charting, is talked to again when the charting is
            // asked for; for any work the next townsman is asked (one that flies off is a poor
            // giver to find again for the hand-in).
            for (int talk = 0; talk < 3 && giver < 0; ++talk)
            {
                NameBox named;
                Picture menu;
                // A click that opened no menu (the ship went after a visitor, or an enemy stood too
                // close for talk) or one that names another is left and the same townsman clicked
                // again. One the HUD does not name as wanted is passed over, but for the steward,
                // whose work every run asks for: the crowd about its post moves on in a while.
                bool clicked = true;
                const bool steward = candidate == LeadingQuestGivers[0];
                for (int attempt = 0; attempt < (steward ? 4 : 3) && menu.width == 0 && (clicked || steward);
                     ++attempt)
                {
                    if (attempt > 0 && !clicked)
                        GameDriver::pause(3000);
                    menu = talkTo(game, Ship, candidate, givesWork, &named, &clicked);
                    if (menu.width > 0 && !menuNames(menu, named))
                    {
                        std::printf("the menu names another: %d wide for a name box %d wide\n", menuNameWidth(menu),
                                    named.width());
                        menu.save(playthrough::artefactFolder() + "/npc-5-other-" + std::to_string(candidate) + "-" +
                                  std::to_string(attempt) + ".png");
                        leaveTheMenu(game, menu);
                        menu = Picture();
                    }
                }
                if (menu.width == 0)
                    break;
                talked = true;
                menu.save(playthrough::artefactFolder() + "/npc-5-menu-" + std::to_string(candidate) + ".png");
                const int row = charting ? chartingRow(menu) : 0;
                const RowChoice choice = row >= 0 ? chooseFirstRow(game, menu, chosen, row) : RowChoice::Nothing;
                if (choice == RowChoice::Shown)
                {
                    giver = candidate;
                    offer = menu;
                    name = named;
                    break;
                }
                const std::string label = choice == RowChoice::MenuWentAway ? "went-away" : "row-shows-nothing";
                chosen.save(playthrough::artefactFolder() + "/npc-5-" + label + "-" + std::to_string(candidate) + "-" +
                            std::to_string(talk) + ".png");
                // Leave, while the menu still shows.
                leaveTheMenu(game, menu);
                if (choice != RowChoice::MenuWentAway || !charting)
                    break;
                std::printf("the menu of %d went away before its work was chosen; talked to again\n", candidate);
                std::fflush(stdout);
            }
            if (giver >= 0)
                break;
        }
    }
    ASSERT_TRUE(talked) << "no click on the town's people opened a menu";
    ASSERT_NE(giver, -1) << "nobody in the town offered work";
    std::printf("the quest giver is %d\n", giver);
    chosen.save(playthrough::artefactFolder() + "/npc-5-quest-chosen.png");

    // The chosen quest is accepted; the menu closes.
    const Picture accepted = pressUntilTheMenuCloses(game, AcceptX, AcceptY);
    game.savePicture("5-quest-accepted");
    EXPECT_FALSE(npcMenuShown(accepted)) << "Accept left the menu open";
    GameDriver::pause(2000);

    // The quest log now lists the quest.
    const Picture logAfter = openScreen(game, "j", QuestPanel, "5-log-after");
    EXPECT_GT(difference(work.logBefore, logAfter, QuestSlots), 0.01) << "the quest log does not show the new quest";
    closeScreen(game, "j", logAfter, QuestPanel);
    work.logWith = logAfter;
    work.giver = giver;
    work.offer = offer;
    work.name = name;
}

// The town's work is drawn at random when the world starts, and what the town's people offer then
// depends on how many frames the machine ran before the captain came in. The game's own user
// variable for a quest that every new world starts with fixes one offer: the steward's charting
// of a system no one has visited ("Charting"; the scouting of a named place, "Eyes on ...", which
// this line once forced, is not done by the lane's first system, and the charting was on offer
// only when the draw gave it).
constexpr const char* StartingWork = "setUserVar Quest_QuestLocateAnySystem 1";

// The work is forced with the world's other choices, in one opening of the console. The town is
// played from the first frame its HUD shows: nothing there waits on the sector settling.
void startInTheTown(GameDriver& game, StageClock& clock, const std::vector<std::string>& townLines = {})
{
    playthrough::startToTheOpeningMenu(game);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    clock.stage("opening menu");
    playthrough::startChartedSector(game, "Ansa Vey", "FreeReach", {StartingWork});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    clock.stage("front end");
    const Picture sector = game.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    game.savePicture("5-town");
    ASSERT_TRUE(playthrough::hudShown(sector)) << "the HUD never showed";
    clock.stage("sector shown");
    std::vector<std::string> lines{"setUserVar zoom " + std::to_string(TownZoom)};
    lines.insert(lines.end(), townLines.begin(), townLines.end());
    ASSERT_TRUE(playThroughQuestConsoleLines(game, lines));
    GameDriver::pause(1000);
    game.savePicture("5-town-zoomed");
}
}

// A town NPC gives the captain work: the town's leading people are talked to until one offers a
// quest, which is accepted; the quest log shows it, and the giver, talked to again, opens the
// hand-in of the work done for it instead of the offer.
// The town's visitors (pirate raiders, a covenant's scouts and traders) and the townsfolk at their
// pastimes crowd about the leaders' posts: each townsman is looked for and clicked with the game
// paused, and a menu that names another is left and the townsman clicked again.
// The click is aimed at the middle of the townsman's picture, where it wins over its neighbours
// and over the captain's own ship.
TEST(PlayThroughQuestTest, ATownQuestGiverGivesAQuestThatTheQuestLogShows)
{
    testing_support::TempFolder home("playthrough-npc");
    GameDriver game("npc", home.path(), playthrough::playerConfig());
    StageClock clock;
    startInTheTown(game, clock);
    ASSERT_FALSE(HasFatalFailure());
    clock.stage("town zoomed");
    TakenWork work;
    takeWorkInTown(game, work);
    ASSERT_FALSE(HasFatalFailure());
    clock.stage("work taken");

    // The giver now holds one of the captain's quests: talked to again (where the HUD names it
    // under the pointer as it named the giver), it opens the menu of the work done for it (nothing
    // yet), where finished work is handed in: the same name over another heading than the offer's.
    // A click that picked a neighbour of the giver is made again once its menu is left.
    const auto theGiver = [&](const NameBox& box) { return sameName(box, work.name); };
    Picture handIn;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        handIn = talkTo(game, Ship, work.giver, theGiver);
        if (handIn.width > 0 && difference(work.offer, handIn, NpcNameLine) < 0.02)
            break;
        if (handIn.width == 0)
            continue;
        handIn.save(playthrough::artefactFolder() + "/npc-5-neighbour-" + std::to_string(attempt) + ".png");
        leaveTheMenu(game, handIn);
    }
    ASSERT_GT(handIn.width, 0) << "the quest giver opened no menu for the quest it gave";
    handIn.save(playthrough::artefactFolder() + "/npc-5-hand-in.png");
    EXPECT_LT(difference(work.offer, handIn, NpcNameLine), 0.02) << "another NPC answered";
    EXPECT_GT(difference(work.offer, handIn, NpcListHeading), 0.05) << "the giver offered work again";
    game.clickMenu(LeaveX, LeaveY);
    GameDriver::pause(1000);
    clock.stage("hand-in menu seen");

    EXPECT_EQ(game.stop(), 0);
    clock.stage("game stopped");
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
    // The ship's log tells of the quest taken.
    EXPECT_NE(playthrough::shipLogs(game).find("Quest accepted: "), std::string::npos) << playthrough::shipLogs(game);
}

namespace
{
// ---- The work flown out and back ----
// The first entity numbers hold the sector's gates: the home system's star lane (the gate farthest
// from the town) and, in the system it leads to, the lane's other end.
constexpr int GateNumbers = 9;

// A gate as the console prints it: a thing that no computer steers and that has no hull.
bool isGate(const Place& place)
{
    return place.found && !place.actor && place.maxHealth == 0;
}

// Where the ship is, asked once more when the first answer is lost.
Place whereIsTheShip(GameDriver& game)
{
    Place ship = whereAre(game, {Ship}).front();
    if (!ship.found)
        ship = whereAre(game, {Ship}).front();
    return ship;
}

// Lets the paused game run again and watches the ship from the same opening of the console until
// it is in another system than `from`, or some seconds have gone by (a clicked gate takes the ship
// over within a few frames), or it flies off from the gate (the click took something else); its
// last place.
Place runAndWatchTheShip(GameDriver& game, int from, const Place& gate)
{
    Place ship;
    const std::string run = "setUserVar paused 0";
    if (!openConsole(game))
        return whereIsTheShip(game);
    if (!typeAndSeeEcho(game, run))
    {
        // The line's keys were lost: it is run again the long way.
        playThroughQuestCloseConsole(game);
        playThroughQuestConsoleLine(game, run);
        GameDriver::pause(4000);
        return whereIsTheShip(game);
    }
    const auto until = std::chrono::steady_clock::now() + 10s;
    do
    {
        const size_t mark = game.logText().size();
        typeAndSeeEcho(game, "entityInfo " + std::to_string(Ship));
        for (int wait = 0; wait < 50; ++wait)
        {
            const std::string log = game.logText();
            const size_t at = log.find("\nPosition ", mark);
            if (at != std::string::npos)
            {
                // The lines printed with it follow at once.
                GameDriver::pause(100);
                const std::string now = game.logText();
                const size_t end = now.find("\nentityInfo ", at + 1);
                ship = parseAnswer(now.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
                break;
            }
            GameDriver::pause(100);
        }
        if (ship.found && (ship.zone != from || playThroughQuestDistance(ship, gate) > 12.0f))
            break;
        GameDriver::pause(500);
    } while (std::chrono::steady_clock::now() < until);
    playThroughQuestCloseConsole(game);
    return ship.found ? ship : whereIsTheShip(game);
}

// Flies the ship toward a place on its thruster until it is within reach; its last place.
Place playThroughQuestFlyTo(GameDriver& game, const Place& target, float reach)
{
    return playthrough::thrustTowards(game, PlayThroughQuestSectorView, target, reach,
                                      [&] { return whereIsTheShip(game); });
}

// Flies next to a gate and uses it by a click (a gate next to the ship is used on a click); the
// ship's place in the other system. The home system's pirate raiders fly past the lane, and one
// that came under the pointer took the click and led the ship off after it: the click is made with
// the game paused, as on a townsman (see talkTo), where the HUD names a thing under the pointer.
Place travelThrough(GameDriver& game, const Place& gate)
{
    // A click on a gate a little farther off (nine units) only selected it.
    constexpr float NextTo = 6.0f;
    Place ship = playThroughQuestFlyTo(game, gate, NextTo);
    const int from = ship.zone;
    for (int attempt = 0; attempt < 4 && ship.found && ship.zone == from; ++attempt)
    {
        if (playThroughQuestDistance(ship, gate) > NextTo + 1.0f)
            ship = playThroughQuestFlyTo(game, gate, NextTo);
        bool paused = false;
        ship = whereAre(game, {Ship}, {"setUserVar paused 1"}, &paused).front();
        if (!paused && !playThroughQuestConsoleLine(game, "setUserVar paused 1"))
            continue;
        if (!ship.found)
            ship = whereIsTheShip(game);
        float x = 0.0f;
        float y = 0.0f;
        playthrough::layoutPoint(PlayThroughQuestSectorView, ship, gate, x, y);
        // A ship that stands on the gate covers its ground point, where the HUD then names
        // nothing: the points up the gate's picture and beside it are tried.
        constexpr int Around[][2] = {{0, 0}, {0, -6}, {0, -12}, {-8, -6}, {8, -6}, {0, -18}};
        NameBox named;
        for (const auto& offset : Around)
        {
            const int atX = static_cast<int>(std::lround(x)) + offset[0];
            const int atY = static_cast<int>(std::lround(y)) + offset[1];
            game.pointAtMenu(atX, atY);
            named = settledNameBox(game);
            std::printf("pointing at the gate at %d %d: a name box %d wide\n", atX, atY, named.width());
            std::fflush(stdout);
            if (named.shown())
                break;
        }
        if (named.shown())
            game.pressHere();
        ship = runAndWatchTheShip(game, from, gate);
        // A click that took something else sets the ship after it: it is held still. A click that
        // opened the gate's own menu (its name over an empty list) leaves it, since the menu covers
        // the scene the next click is aimed at.
        if (ship.found && ship.zone == from)
        {
            game.key("s");
            const Picture now = game.picture();
            if (npcMenuShown(now))
            {
                now.save(playthrough::artefactFolder() + "/work-gate-menu-" + std::to_string(attempt) + ".png");
                leaveTheMenu(game, now);
            }
        }
    }
    return ship;
}

constexpr int HandInX = AcceptX, HandInY = AcceptY;
}

// The work flown out and back: the town's work taken as above ("Charting": a system no one has
// visited) is done by flying the home system's star lane into the next system; the ship comes back
// through the lane, flies to the giver, hands the work in (its menu names the reward), the quest
// log is empty again and the ship's log tells of the quest solved. The ship flies on its thruster
// toward the pointer and uses a gate by a click once it is next to it: a click on a gate farther
// off only selects it.
// The work asked for is forced to the charting, and its row chosen by its title; the lane's gate is
// clicked with the game paused from six units off (pirate raiders fly past it).
TEST(PlayThroughQuestTest, TheTownsWorkIsFlownOutAndBackAndHandedInForItsReward)
{
    testing_support::TempFolder home("playthrough-work");
    GameDriver game("work", home.path(), playthrough::playerConfig());
    StageClock clock;
    // The ship flies on its thruster toward the pointer.
    startInTheTown(game, clock, {"setUserVar ui_thrusterCursor 1"});
    ASSERT_FALSE(HasFatalFailure());
    clock.stage("town zoomed");
    TakenWork work;
    takeWorkInTown(game, work, true);
    ASSERT_FALSE(HasFatalFailure());
    clock.stage("work taken");

    // The sector's gates, and the giver's post.
    std::vector<int> numbers;
    for (int number = 0; number < GateNumbers; ++number)
        numbers.push_back(number);
    numbers.push_back(Ship);
    numbers.push_back(work.giver);
    const std::vector<Place> known = whereAre(game, numbers);
    const Place start = known[GateNumbers];
    const Place post = known[GateNumbers + 1];
    ASSERT_TRUE(start.found && post.found) << "the console does not tell where the ship and the giver are";
    int lane = -1;
    for (int number = 0; number < GateNumbers; ++number)
        if (isGate(known[static_cast<size_t>(number)]) && known[static_cast<size_t>(number)].zone == start.zone &&
            (lane < 0 || playThroughQuestDistance(known[static_cast<size_t>(number)], start) >
                             playThroughQuestDistance(known[static_cast<size_t>(lane)], start)))
            lane = number;
    ASSERT_NE(lane, -1) << "no gate in the home system";
    ASSERT_GT(playThroughQuestDistance(known[static_cast<size_t>(lane)], start), 50.0f) << "the home system's star lane was not found";

    clock.stage("gates read");

    // Out: through the lane into the next system, where the work is done at once.
    const Place out = travelThrough(game, known[static_cast<size_t>(lane)]);
    game.savePicture("5-out");
    ASSERT_TRUE(out.found && out.zone != start.zone)
        << "the ship did not leave the home system; it is at " << out.x << " " << out.y;
    GameDriver::pause(3000);
    clock.stage("out through the lane");
    const Picture logOut = openScreen(game, "j", QuestPanel, "5-log-out");
    closeScreen(game, "j", logOut, QuestPanel);

    // Back: the lane's other end lies beside the ship.
    int back = -1;
    for (int number = 0; number < GateNumbers; ++number)
        if (isGate(known[static_cast<size_t>(number)]) && known[static_cast<size_t>(number)].zone == out.zone &&
            (back < 0 || playThroughQuestDistance(known[static_cast<size_t>(number)], out) <
                             playThroughQuestDistance(known[static_cast<size_t>(back)], out)))
            back = number;
    ASSERT_NE(back, -1) << "no gate in system " << out.zone;
    const Place homeAgain = travelThrough(game, known[static_cast<size_t>(back)]);
    game.savePicture("5-back");
    clock.stage("back through the lane");
    ASSERT_TRUE(homeAgain.found && homeAgain.zone == start.zone) << "the ship did not come back; it is in system " << homeAgain.zone;

    // To the giver's post, and the work handed in: the hand-in menu lists it, its row chosen, and
    // "Hand in".
    playThroughQuestFlyTo(game, post, TownReach * 0.5f);
    clock.stage("at the giver's post");
    // The giver flies about its post: a menu that closes before the row is chosen is opened again,
    // and one that names another (a neighbour or a visitor took the click) is left and the giver
    // clicked again.
    Picture handIn;
    Picture chosen;
    bool listed = false;
    for (int attempt = 0; attempt < 5 && !listed; ++attempt)
    {
        handIn = talkTo(game, Ship, work.giver, [&](const NameBox& box) { return sameName(box, work.name); });
        if (handIn.width == 0)
            continue;
        if (difference(work.offer, handIn, NpcNameLine) < 0.02)
        {
            const int row = chartingRow(handIn);
            listed = row >= 0 && chooseFirstRow(game, handIn, chosen, row) == RowChoice::Shown;
            if (!listed)
                chosen.save(playthrough::artefactFolder() + "/work-5-row-shows-nothing-" + std::to_string(attempt) +
                            ".png");
        }
        else
            handIn.save(playthrough::artefactFolder() + "/work-5-neighbour-" + std::to_string(attempt) + ".png");
        if (!listed)
            leaveTheMenu(game, handIn);
    }
    ASSERT_GT(handIn.width, 0) << "the quest giver opened no menu on the way back";
    handIn.save(playthrough::artefactFolder() + "/work-5-hand-in.png");
    chosen.save(playthrough::artefactFolder() + "/work-5-hand-in-chosen.png");
    EXPECT_LT(difference(work.offer, handIn, NpcNameLine), 0.02) << "another NPC answered";
    ASSERT_TRUE(listed) << "the hand-in menu lists no work done";
    const Picture handedIn = pressUntilTheMenuCloses(game, HandInX, HandInY);
    game.savePicture("5-handed-in");
    clock.stage("handed in");
    EXPECT_FALSE(npcMenuShown(handedIn)) << "Hand in left the menu open";
    GameDriver::pause(2000);
    Picture logAfter = openScreen(game, "j", QuestPanel, "5-log-handed-in");
    if (rowHoldsATitle(logAfter, 0))
    {
        logAfter = game.waitForPicture([](const Picture& p) { return !rowHoldsATitle(p, 0); }, 20s);
        logAfter.save(playthrough::artefactFolder() + "/quest-5-log-handed-in-later.png");
    }
    closeScreen(game, "j", logAfter, QuestPanel);
    // The work handed in leaves its slot empty: the log's first row held its title and holds none
    // now, and no other row holds a title where it held none before the work was taken (a row that
    // held one may be covered now: the HUD's hints are written over the panel's lower rows). The
    // client hears of the emptied slot a frame or more after the hand-in, so the open log is looked
    // at until the row is empty, a while at most.
    EXPECT_TRUE(rowHoldsATitle(work.logWith, 0)) << "the quest log's first row did not show the work";
    EXPECT_FALSE(rowHoldsATitle(logAfter, 0)) << "the quest log still holds the work";
    for (int row = 1; row < 10; ++row)
        EXPECT_FALSE(rowHoldsATitle(logAfter, row) && !rowHoldsATitle(work.logBefore, row))
            << "the quest log shows other work in row " << row;

    EXPECT_EQ(game.stop(), 0);
    clock.stage("game stopped");
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
    // The ship's log tells of the quest solved.
    const std::string shipLog = playthrough::shipLogs(game);
    EXPECT_NE(shipLog.find("Quest solved: "), std::string::npos) << shipLog;
}
