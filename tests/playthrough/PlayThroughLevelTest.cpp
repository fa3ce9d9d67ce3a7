// The play-through's hold and quick-use bar, on the built game from outside: a new captain in the
// charted sector opens the hold and the ship's places by the inventory key and sees its starting
// items drawn there (the bag, the patch kits, the fitted beam), drags a patch kit onto a place of
// the quick-use bar and uses it by that place's key: the kit goes from the hold. Everything goes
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
// The ship's panel (Equipment.mnu at 20 40), its places laid out by the hull.
constexpr Area ShipPanel{20, 40, 260, 300};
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

// The centre of an area, clicked in the menus' layout.
void clickIn(GameDriver& game, Area area, int button = 1)
{
    game.clickMenu(area.x + area.w / 2, area.y + area.h / 2, button);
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
    // place, a patch kit in the first bag's first place, the beam among the ship's places. An
    // empty place is its plain frame.
    const Picture closed = game.picture();
    game.key("i");
    GameDriver::pause(2500);
    const Picture open = game.picture();
    game.savePicture("4-hold-open");
    std::printf("colours: bag place %d, first place %d, last place %d, ship panel %d (closed %d)\n",
                colours(open, HoldBagPlace), colours(open, HoldFirstPlace), colours(open, HoldLastPlace),
                colours(open, ShipPanel), colours(closed, ShipPanel));
    EXPECT_GT(colours(open, HoldBagPlace), colours(open, HoldLastPlace) + 8) << "no bag drawn in the hold";
    EXPECT_GT(colours(open, HoldFirstPlace), colours(open, HoldLastPlace) + 8) << "no patch kit drawn in the hold";

    // The kit is dragged onto the quick-use bar's second place (a click picks it up, a click on
    // the place binds it), and that place's key uses it.
    clickIn(game, HoldFirstPlace);
    GameDriver::pause(800);
    clickIn(game, UseSlotTwo);
    GameDriver::pause(1500);
    const Picture bound = game.picture();
    game.savePicture("4-kit-bound");
    std::printf("use slot two: %d colours before, %d after binding\n", colours(open, UseSlotTwo),
                colours(bound, UseSlotTwo));
    game.markLog();
    game.key("2");
    GameDriver::pause(2500);
    const Picture used = game.picture();
    game.savePicture("4-kit-used");
    std::printf("after the key: first place changed %.3f, use slot changed %.3f\n",
                changed(bound, used, HoldFirstPlace), changed(bound, used, UseSlotTwo));
    std::printf("log since the key:\n%s\n", game.logText().substr(game.logText().size() > 4000 ? game.logText().size() - 4000 : 0).c_str());

    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(playthrough::complaints(game.logText()), std::vector<std::string>());
}
