// A new player's next minutes, played on the built game from outside: the quest log on its key,
// the computer covenants at work on the minimap while the ship holds still, then saving and
// leaving through the sector's own menu (Escape), starting the program again in the same user
// folder and taking up the captain with Continue: the same sector, position, hold and quest log.
// Everything goes through keys, clicks and console lines a person uses; the state comes back from
// the log and from pictures of the window, compared by regions of the menus' 640 x 480 layout.
#include "tests/playthrough/GameDriver.h"
#include "tests/playthrough/PlayThroughSteps.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using playthrough::GameDriver;
using playthrough::Picture;
using namespace std::chrono_literals;

namespace
{
struct Area
{
    int x, y, w, h;
};

// Regions of the menus' layout.
constexpr Area MiniMap{492, 4, 144, 144};
// The scene below the names of the town's people and above the help box, either side of the home
// planet (which turns): the view follows the ship, so the stars there stand where they stood only
// for a ship in the same place.
constexpr Area SceneBandLeft{0, 255, 150, 90};
constexpr Area SceneBandRight{500, 255, 140, 90};
// The minimap below the target panel (the entity under the pointer shows there).
constexpr Area MiniMapBelowTarget{492, 52, 144, 96};
// The hold's right columns, clear of the planet that shows through its panel.
constexpr Area HoldRightColumns{520, 60, 100, 210};
// The quest log's line that tells the quests the captain holds.
constexpr Area QuestLines{8, 68, 224, 18};
constexpr Area InventoryPanel{420, 40, 200, 240};
constexpr Area QuestPanel{140, 60, 360, 330};
constexpr Area ShipsMenuPanel{200, 140, 240, 196};

// The way this play starts its world: a new captain in the charted sector (its seed is fixed, so
// every run flies the same systems), the smallest size, through the front end.
void startSmallSector(GameDriver& game)
{
    playthrough::startChartedSector(game, "Ansa Vey", "FreeReach");
}

// Share of the pixels of the area that differ clearly between the two pictures.
double difference(const Picture& before, const Picture& after, Area area)
{
    if (before.width != after.width || before.height != after.height || before.width == 0)
        return 1.0;
    return playthrough::layoutDifference(before, after, area.x, area.y, area.w, area.h);
}

// Presses a screen's key and waits until its panel covers the area; the picture with it open.
Picture openScreen(GameDriver& game, const std::string& key, Area panel, const std::string& label)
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

void closeScreen(GameDriver& game, const std::string& key, const Picture& open, Area panel)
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

    ASSERT_TRUE(game.start()) << game.error();
    ASSERT_FALSE(game.waitForLog("Done initializing", 180s).empty()) << game.logText();
    game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);
    startSmallSector(game);
    ASSERT_FALSE(HasFatalFailure());
    const Picture sector = game.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    game.savePicture("5-sector");
    ASSERT_TRUE(playthrough::hudShown(sector)) << "the HUD never showed";
    playthrough::letTheSectorSettle(game);

    // 5. The quest log opens on its key and shuts on it again.
    const Picture quests = openScreen(game, "j", QuestPanel, "5-quest-log");
    EXPECT_GT(difference(sector, quests, QuestPanel), 0.3) << "the quest log did not open";
    closeScreen(game, "j", quests, QuestPanel);

    // 6. The rival covenants act from the first minute: with the ship holding still, the ships
    // of the sector move on the minimap.
    game.key("s");
    GameDriver::pause(2000);
    const Picture early = game.picture();
    GameDriver::pause(20000);
    const Picture later = game.picture();
    game.savePicture("6-minimap-later");
    EXPECT_GT(difference(early, later, MiniMap), 0.0005) << "nothing moved on the minimap";

    // 7. What the resumed game must show again: the view around the ship, the hold and the quest
    // log.
    const Picture position = game.picture();
    game.savePicture("7-position");
    const Picture hold = openScreen(game, "i", InventoryPanel, "7-hold");
    closeScreen(game, "i", hold, InventoryPanel);
    const Picture questLog = openScreen(game, "j", QuestPanel, "7-quest-log");
    closeScreen(game, "j", questLog, QuestPanel);

    // Escape opens the ship's menu; "Save and leave" saves and shows the opening menu.
    const Picture ships = openScreen(game, "Escape", ShipsMenuPanel, "7-ships-menu");
    ASSERT_GT(difference(position, ships, ShipsMenuPanel), 0.3) << "Escape opened no menu";
    game.clickMenu(320, 248);
    const Picture left = game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 60s);
    game.savePicture("7-left");
    ASSERT_TRUE(playthrough::titleShown(left)) << "saving and leaving did not lead to the opening menu";
    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());

    // The program again, in the same user folder: Continue takes up the captain.
    ASSERT_TRUE(game.start()) << game.error();
    ASSERT_FALSE(game.waitForLog("Done initializing", 180s).empty()) << game.logText();
    game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);
    game.key("c");
    const Picture resumed = game.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    game.savePicture("7-resumed");
    ASSERT_TRUE(playthrough::hudShown(resumed)) << "Continue did not take up the captain";
    GameDriver::pause(3000);

    const Picture positionAgain = game.picture();
    game.savePicture("7-position-again");
    EXPECT_LT(difference(position, positionAgain, SceneBandLeft), 0.05) << "the ship is not where it was saved";
    EXPECT_LT(difference(position, positionAgain, SceneBandRight), 0.05) << "the ship is not where it was saved";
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
// The town's quest givers stand round the town centre, where a new captain's ship starts: the
// charted sector puts the warmaster, the apothecary and the steward at the same places in every
// run, so the view draws each at the same point of the layout.
struct TownNpc
{
    const char* who;
    int x, y;
};
constexpr TownNpc QuestGivers[] = {{"warmaster", 321, 217}, {"apothecary", 338, 238}, {"steward", 309, 234}};

// The NPC menus' panel, the first row of their quest list and their two buttons.
constexpr Area NpcMenuPanel{80, 80, 480, 320};
// What the chosen quest asks.
constexpr Area QuestTextArea{96, 232, 448, 124};
// The quest log's ten slots.
constexpr Area QuestSlots{156, 104, 328, 270};
constexpr int FirstQuestX = 196, FirstQuestY = 149;
constexpr int AcceptX = 196, AcceptY = 377;
constexpr int LeaveX = 444, LeaveY = 377;

// Clicks a town NPC and waits for its menu; the picture with the menu open, or an empty one.
Picture talkTo(GameDriver& game, const TownNpc& npc)
{
    const Picture before = game.picture();
    game.clickMenu(npc.x, npc.y);
    Picture menu =
        game.waitForPicture([&](const Picture& p) { return difference(before, p, NpcMenuPanel) > 0.3; }, 8s);
    if (difference(before, menu, NpcMenuPanel) <= 0.3)
        return Picture();
    // The list fills a frame after the panel shows.
    GameDriver::pause(1000);
    return game.picture();
}
}

// Off until the ship can leave its start: the givers are clicked at fixed points of the screen,
// which the town's people walk away from in some runs, and their second menu is still the offer.
TEST(PlayThroughQuestTest, DISABLED_ATownQuestGiverGivesAQuestThatTheQuestLogShows)
{
    testing_support::TempFolder home("playthrough-npc");
    GameDriver game("npc", home.path(), playthrough::playerConfig());
    ASSERT_TRUE(game.start()) << game.error();
    ASSERT_FALSE(game.waitForLog("Done initializing", 180s).empty()) << game.logText();
    game.waitForPicture([](const Picture& p) { return playthrough::titleShown(p); }, 30s);
    startSmallSector(game);
    ASSERT_FALSE(HasFatalFailure());
    const Picture sector = game.waitForPicture([](const Picture& p) { return playthrough::hudShown(p); }, 120s);
    game.savePicture("5-town");
    ASSERT_TRUE(playthrough::hudShown(sector)) << "the HUD never showed";
    playthrough::letTheSectorSettle(game);

    const Picture logBefore = openScreen(game, "j", QuestPanel, "5-log-before");
    closeScreen(game, "j", logBefore, QuestPanel);

    // 5. The quest givers beside the ship are clicked in turn until one offers work: choosing the
    // first row of its list shows what the quest asks in place of "No new quests".
    const TownNpc* giver = nullptr;
    Picture chosen;
    for (const TownNpc& npc : QuestGivers)
    {
        const Picture menu = talkTo(game, npc);
        if (menu.width == 0)
            continue;
        menu.save(playthrough::artefactFolder() + "/npc-5-menu-" + npc.who + ".png");
        game.clickMenu(FirstQuestX, FirstQuestY);
        GameDriver::pause(1500);
        chosen = game.picture();
        if (difference(menu, chosen, QuestTextArea) > 0.02)
        {
            giver = &npc;
            break;
        }
        game.clickMenu(LeaveX, LeaveY);
        GameDriver::pause(1000);
    }
    ASSERT_NE(giver, nullptr) << "no quest giver beside the ship offered work";
    chosen.save(playthrough::artefactFolder() + "/npc-5-quest-chosen.png");

    // The chosen quest is accepted; the menu closes.
    game.clickMenu(AcceptX, AcceptY);
    const Picture accepted =
        game.waitForPicture([&](const Picture& p) { return difference(chosen, p, NpcMenuPanel) > 0.3; }, 10s);
    game.savePicture("5-quest-accepted");
    EXPECT_GT(difference(chosen, accepted, NpcMenuPanel), 0.3) << "Accept left the menu open";
    GameDriver::pause(2000);

    // The quest log now lists the quest.
    const Picture logAfter = openScreen(game, "j", QuestPanel, "5-log-after");
    EXPECT_GT(difference(logBefore, logAfter, QuestSlots), 0.01) << "the quest log does not show the new quest";
    closeScreen(game, "j", logAfter, QuestPanel);

    // The giver now holds one of the captain's quests: a click on it opens the menu of the work
    // done for it (nothing yet), where finished work is handed in.
    const Picture handIn = talkTo(game, *giver);
    EXPECT_GT(handIn.width, 0) << "the quest giver opened no menu for the quest it gave";
    if (handIn.width > 0)
        handIn.save(playthrough::artefactFolder() + "/npc-5-hand-in.png");
    game.clickMenu(LeaveX, LeaveY);
    GameDriver::pause(1000);

    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
}
