// The play-through's hold and quick-use bar, on the built game from outside: a new captain in the
// charted sector opens the hold and the ship's places by the inventory key and sees its starting
// items drawn there (the bag, the patch kits, the fitted beam), drags a patch kit onto a place of
// the quick-use bar and uses it by that place's key: its reuse time starts. Everything goes
// through keys and clicks a person uses; the state comes back from the log and from pictures of
// the window, compared by regions of the menus' 640 x 480 layout.
#include "tests/playthrough/GameDriver.h"
#include "tests/playthrough/PlayThroughSteps.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// The hold's panel (Inventory.mnu at 420 40): the four bag places of the hold's Main group in its
// first row, the first bag's sixteen places below them.
constexpr Area HoldBagPlace{440, 84, 32, 32};
constexpr Area HoldFirstPlace{440, 132, 32, 32};
constexpr Area HoldLastPlace{566, 240, 32, 32};
constexpr Area HoldTitle{470, 52, 1, 1};
// The ship's panel (Equipment.mnu at 20 40), its places laid out by the hull: a new captain's
// scout carries its plating in Heavy1 and its beam in Medium1.
constexpr Area ShipPanel{20, 40, 260, 300};
constexpr Area ShipPlaces[] = {{60, 100, 32, 32}, {60, 140, 32, 32}};
// The quick-use bar (QuickUse.mnu at 150 400): place 1, used by key "2".
constexpr Area UseSlotTwo{186, 401, 32, 32};

int colours(const Picture& picture, Area area)
{
    return picture.colourCount(area.x * picture.width / 640, area.y * picture.height / 480,
                               area.w * picture.width / 640, area.h * picture.height / 480);
}

double changed(const Picture& before, const Picture& after, Area area)
{
    return playthrough::layoutDifference(before, after, area.x, area.y, area.w, area.h);
}

// The centre of an area, clicked in the menus' layout once the game saw the pointer there.
void clickIn(GameDriver& game, Area area, int button = 1)
{
    playthrough::clickOncePointed(game, area.x + area.w / 2, area.y + area.h / 2, button);
}
}

TEST(PlayThroughLevelTest, TheHoldShowsTheStartingItemsAndAKitIsUsedByItsSlotKey)
{
    testing_support::TempFolder home("playthrough");
    GameDriver game("level", home.path(), playthrough::playerConfig());
    playthrough::startToTheOpeningMenu(game);
    ASSERT_FALSE(HasFatalFailure());
    playthrough::startChartedSector(game, "Ilse Varn", "Lanterns");
    ASSERT_FALSE(HasFatalFailure());
    Picture sector;
    playthrough::enterTheSector(game, "3-sector", sector);
    ASSERT_FALSE(HasFatalFailure());

    // The inventory key opens the hold and the ship's places: the bag in the hold's first bag
    // place, the patch kits in the first bag's first place, the beam and the plating among the
    // ship's places. An empty place is a plain dark square.
    const Picture closed = game.picture();
    game.key("i");
    const Picture open = game.waitForPicture(
        [](const Picture& p) { return colours(p, HoldBagPlace) > colours(p, HoldLastPlace) + 8; }, 10s);
    game.savePicture("4-hold-open");
    std::printf("colours: bag place %d, first place %d, last place %d, ship panel %d (closed %d)\n",
                colours(open, HoldBagPlace), colours(open, HoldFirstPlace), colours(open, HoldLastPlace),
                colours(open, ShipPanel), colours(closed, ShipPanel));
    EXPECT_GT(colours(open, HoldBagPlace), colours(open, HoldLastPlace) + 8) << "no bag drawn in the hold";
    EXPECT_GT(colours(open, HoldFirstPlace), colours(open, HoldLastPlace) + 8) << "no patch kit drawn in the hold";
    for (const Area& place : ShipPlaces)
        EXPECT_GT(colours(open, place), 8) << "nothing drawn in the ship's place at " << place.x << " " << place.y;

    // The kit is dragged onto the quick-use bar's second place (a click picks it up, a click on
    // the place binds it); the kit stays in the hold. The empty place is seen with the pointer off
    // the bar (entering the sector left it on that place), and each click is made once the game
    // has drawn the pointer resting on its spot.
    game.pointAtMenu(HoldTitle.x, HoldTitle.y);
    playthrough::waitForTwoFrames(game);
    const int emptySlotColours = colours(game.picture(), UseSlotTwo);
    clickIn(game, HoldFirstPlace);
    clickIn(game, UseSlotTwo);
    // The pointer rests on the hold's title, where no tooltip covers the places looked at.
    game.pointAtMenu(HoldTitle.x, HoldTitle.y);
    GameDriver::pause(1500);
    const Picture bound = game.waitForPicture(
        [&](const Picture& p) { return colours(p, UseSlotTwo) > emptySlotColours + 8; }, 10s);
    game.savePicture("4-kit-bound");
    EXPECT_GT(colours(bound, UseSlotTwo), emptySlotColours + 8) << "the kit's icon is not on the bar";
    EXPECT_GT(colours(bound, HoldFirstPlace), colours(bound, HoldLastPlace) + 8) << "the kit left the hold";

    // That place's key uses a kit. The new ship's hull is whole, so the server keeps the kit and
    // starts its reuse time: the kit's places in the hold and on the bar darken under the sweep
    // of its cool-down. (The use's sound, a bank named without its extension, once ended the game.)
    game.key("2");
    const Picture used = game.waitForPicture(
        [&](const Picture& p) { return changed(bound, p, HoldFirstPlace) > 0.2 && changed(bound, p, UseSlotTwo) > 0.2; },
        10s);
    game.savePicture("4-kit-used");
    std::printf("after the key: first place changed %.3f, use slot changed %.3f\n",
                changed(bound, used, HoldFirstPlace), changed(bound, used, UseSlotTwo));
    EXPECT_GT(changed(bound, used, HoldFirstPlace), 0.2) << "no cool-down over the kit in the hold";
    EXPECT_GT(changed(bound, used, UseSlotTwo), 0.2) << "no cool-down over the kit on the bar";
    EXPECT_TRUE(game.running()) << "the game ended when the kit was used";

    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
}
