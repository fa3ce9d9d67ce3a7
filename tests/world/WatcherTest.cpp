// Watchers keep exactly the watched levels built: a watcher registers around its level (the eight
// neighbours, the levels its links lead to) before it leaves the old ones, so levels that stay
// watched keep their maps; it follows its position only once it is a whole level away; callbacks
// hear of built and released maps. Then the bundled world in the running game: the view watches
// level 0, a few frames build it and its neighbours, and moving the view far away releases them.
#include "core/RandomSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/AppHarness.h"
#include "tests/world/PlayFixture.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

using testing_support::PlayFixture;

namespace
{
class WatcherTest : public PlayFixture
{
protected:
    WatcherTest()
    {
        start();
        // Five columns and three rows of levels: index = column + 5 x row.
        makeGrid(5, 3);
        world.addLevelCallbacks([this](int32_t level) { built.push_back(level); },
                                [this](int32_t level) { released.push_back(level); }, false);
        world.addLevelCallbacks([this](int32_t level) { graphicsBuilt.push_back(level); },
                                [this](int32_t level) { graphicsReleased.push_back(level); }, true);
    }
    // The levels go while the lists they report to still exist.
    ~WatcherTest() override { world.reset(); }

    // Levels with a map, in index order.
    std::vector<int32_t> mapped()
    {
        std::vector<int32_t> levels;
        for (int32_t i = 0; i < world.getLevelCount(); ++i)
            if (world.getLevel(i)->getMap())
                levels.push_back(i);
        return levels;
    }

    static std::vector<int32_t> sorted(std::vector<int32_t> levels)
    {
        std::sort(levels.begin(), levels.end());
        return levels;
    }

    std::vector<int32_t> built;
    std::vector<int32_t> released;
    std::vector<int32_t> graphicsBuilt;
    std::vector<int32_t> graphicsReleased;
};
}

TEST_F(WatcherTest, MovingKeepsTheSharedNeighboursWatchedAndReleasesOnlyWhatIsLeft)
{
    world.addWatcher(7, 6, false, true); // column 1, row 1
    EXPECT_EQ(mapped(), (std::vector<int32_t>{0, 1, 2, 5, 6, 7, 10, 11, 12}));
    world.addWatcher(7, 0, false, true);
    EXPECT_EQ(world.findWatcher(7)->registeredLevel, 6) << "a known id keeps its level";
    EXPECT_EQ(watchersOf(6), 1);

    // One column east: columns 1 and 2 are neighbours of both places.
    LevelWatcher* record = world.findWatcher(7);
    ASSERT_NE(record, nullptr);
    world.moveWatcher(*record, 7, false, true);
    EXPECT_EQ(sorted(released), (std::vector<int32_t>{0, 5, 10})) << "no shared level dropped to zero";
    EXPECT_EQ(mapped(), (std::vector<int32_t>{1, 2, 3, 6, 7, 8, 11, 12, 13}));
    for (int32_t level : mapped())
        EXPECT_EQ(watchersOf(level), 1) << level;
    EXPECT_EQ(record->registeredLevel, 7);

    // A second watcher counts on its own.
    world.addWatcher(8, 2, false, false);
    EXPECT_EQ(watchersOf(2), 2);

    // setWatcherLevel moves without neighbours; removing forgets the record and keeps the counts.
    world.setWatcherLevel(8, 4);
    EXPECT_EQ(watchersOf(2), 1);
    EXPECT_EQ(watchersOf(4), 1);
    world.removeWatcher(8);
    EXPECT_EQ(world.findWatcher(8), nullptr);
    EXPECT_EQ(watchersOf(4), 1);

    // Moving to -1 with the registration's flags releases everything of the watcher.
    released.clear();
    world.moveWatcher(*world.findWatcher(7), -1, false, true);
    EXPECT_EQ(sorted(released), (std::vector<int32_t>{1, 2, 3, 6, 7, 8, 11, 12, 13}));
    EXPECT_EQ(mapped(), (std::vector<int32_t>{4}));
    EXPECT_EQ(world.getNeighborLevel(-1, 3), -1);
    EXPECT_EQ(world.getNeighborLevel(world.getLevelCount(), 3), -1);
}

TEST_F(WatcherTest, LinksBringTheirTargetsButNotTheTargetsLinks)
{
    Level& far = addLevel();
    Level& farther = addLevel();
    link(*world.getLevel(0), far);
    link(far, farther);
    world.addWatcher(3, 0, true, false);
    EXPECT_EQ(mapped(), (std::vector<int32_t>{0, far.index}));
    // Level 0 (column 0, row 0) with its neighbours 1, 5 and 6.
    world.addWatcher(4, 0, true, true);
    EXPECT_EQ(mapped(), (std::vector<int32_t>{0, 1, 5, 6, far.index}));
    EXPECT_EQ(watchersOf(0), 2);
    EXPECT_EQ(watchersOf(far.index), 2);
    EXPECT_EQ(watchersOf(6), 1);
    EXPECT_EQ(watchersOf(farther.index), 0);
}

TEST_F(WatcherTest, TheViewWatchesLevelZeroOnceWithGraphics)
{
    world.addWatcher(-2, 3, false, false); // a view elsewhere holds the first view id
    world.watchFirstLevel();
    world.watchFirstLevel();
    ASSERT_EQ(world.getWatchers().size(), 2u);
    const LevelWatcher* view = world.findWatcher(-3);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->registeredLevel, 0);
    EXPECT_EQ(mapped(), (std::vector<int32_t>{0, 1, 3, 5, 6}));
    EXPECT_EQ(world.getLevel(0)->getMap()->graphicsWatcherCount, 1);

    // The frame loop's build tells both lists.
    world.buildPendingLevels();
    EXPECT_EQ(sorted(built), (std::vector<int32_t>{0, 1, 3, 5, 6}));
    EXPECT_EQ(sorted(graphicsBuilt), (std::vector<int32_t>{0, 1, 3, 5, 6}));

    // No view before a world is generated.
    world.reset();
    EXPECT_TRUE(world.getWatchers().empty());
    world.watchFirstLevel();
    EXPECT_TRUE(world.getWatchers().empty());
}

TEST_F(WatcherTest, AWatcherFollowsItsPositionOnlyAWholeLevelAway)
{
    world.addWatcher(9, 6, true, true);
    // The level is 32 units wide; its centre is (16, 16). Level 7 lies east of level 6.
    EXPECT_EQ(world.updateWatcherPosition(9, place(7, 15.5f, 16.0f)), 6) << "31.5 units from the centre";
    EXPECT_EQ(world.findWatcher(9)->level, 7);
    EXPECT_EQ(world.updateWatcherPosition(9, place(7, 16.0f, 16.0f)), 7) << "exactly a level width away";
    EXPECT_EQ(world.updateWatcherPosition(9, place(2, 16.0f, 16.0f)), 2) << "a level height south";
    EXPECT_EQ(world.updateWatcherPosition(9, place(-1, 0.0f, 0.0f)), -1);
    EXPECT_EQ(world.updateWatcherPosition(99, place(2, 16.0f, 16.0f)), -1) << "unknown watcher";
    EXPECT_EQ(world.findWatcher(9)->registeredLevel, 2);
}

TEST(BundledWatcherTest, TheViewBuildsLevelZeroAndItsNeighboursAndReleasesThemFarAway)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    CapturedLog log;
    World& world = *g_world;
    g_randomSystem->setState(0, 777u);
    world.setSeed(918273u);
    world.clearWorldSize(); // the opening screen's world chose its own size
    ASSERT_TRUE(world.generate("World", 1, 3, "", 0));
    std::set<int32_t> built;
    std::set<int32_t> graphics;
    std::vector<int32_t> released;
    world.addLevelCallbacks([&](int32_t level) { built.insert(level); },
                            [&](int32_t level) { released.push_back(level); }, false);
    world.addLevelCallbacks([&](int32_t level) { graphics.insert(level); }, [](int32_t) {}, true);

    world.watchFirstLevel();
    std::set<int32_t> around{0};
    for (int32_t d = 0; d < 8; ++d)
        if (world.getNeighborLevel(0, d) != -1)
            around.insert(world.getNeighborLevel(0, d));
    ASSERT_GE(around.size(), 2u);
    auto allBuilt = [&] {
        return std::all_of(around.begin(), around.end(), [&](int32_t level) { return world.isLevelLoaded(level); });
    };
    // The loader thread reads the area files meanwhile; the harness's frames do not sleep.
    for (int frame = 0; frame < 500 && !allBuilt(); ++frame)
    {
        app.runFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(allBuilt());
    EXPECT_EQ(built, around);
    EXPECT_EQ(graphics, around);

    // The view moves to a level that shares nothing with them.
    int32_t far = -1;
    for (int32_t i = world.getLevelCount() - 1; i > 0 && far == -1; --i)
    {
        bool apart = around.count(i) == 0;
        for (int32_t d = 0; d < 8; ++d)
            apart = apart && around.count(world.getNeighborLevel(i, d)) == 0;
        if (apart && !world.isSecretLevel(i))
            far = i;
    }
    ASSERT_NE(far, -1);
    LevelWatcher* view = world.findWatcher(-2);
    ASSERT_NE(view, nullptr);
    world.moveWatcher(*view, far, false, true);
    EXPECT_EQ(std::set<int32_t>(released.begin(), released.end()), around);
    EXPECT_EQ(released.size(), around.size());
    for (int32_t level : around)
        EXPECT_FALSE(world.isLevelLoaded(level)) << level;
    app.runFrames(3);

    for (const CapturedLog::Line& line : log.lines())
        EXPECT_LT(line.level, LogWarning) << line.text;
    world.reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
