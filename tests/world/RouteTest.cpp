// Routes between levels: jump counts through the route cache (a lane needs no search, one search
// serves every level of the route both ways, no route is 100 jumps, nor is one over 99), the
// level search's costs (the way through a level between its gates) and its first eight links,
// and the link lookups: gate positions, the gates of the next jump, the nearest link and kinds.
#include "tests/world/PlayFixture.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::PlayFixture;

namespace
{
class RouteTest : public PlayFixture
{
protected:
    RouteTest() { start(); }

    // A chain of count levels, each linked to the next; the index of the first.
    int32_t chain(int32_t count)
    {
        const int32_t first = world.getLevelCount();
        addLevel();
        for (int32_t i = 1; i < count; ++i)
            link(*world.getLevel(first + i - 1), addLevel());
        return first;
    }
};
}

TEST_F(RouteTest, OneSearchServesTheWholeRouteBothWays)
{
    const int32_t a = chain(4); // a - b - c - d
    const int32_t b = a + 1;
    const int32_t c = a + 2;
    const int32_t d = a + 3;
    const int32_t alone = addLevel().index;

    g_pathFinder = nullptr; // what follows needs no search
    EXPECT_EQ(world.jumpDistance(a, a), 0);
    EXPECT_EQ(world.getCachedNextLevel(a, a), -1);
    EXPECT_EQ(world.jumpDistance(a, b), 1) << "a lane";
    EXPECT_EQ(world.getCachedNextLevel(a, b), b);
    EXPECT_EQ(world.jumpDistance(a, d), 100) << "without the path finder there is no search";
    EXPECT_EQ(world.getCachedNextLevel(a, d), -1);

    g_pathFinder = &finder;
    EXPECT_EQ(world.jumpDistance(a, d), 3);
    g_pathFinder = nullptr;
    const struct
    {
        int32_t from, to, next;
    } cached[] = {{a, d, b}, {b, d, c}, {c, d, d}, {a, c, b}, {d, a, c}, {c, a, b}, {b, a, a}, {d, b, c}};
    for (const auto& entry : cached)
        EXPECT_EQ(world.getCachedNextLevel(entry.from, entry.to), entry.next) << entry.from << " to " << entry.to;
    EXPECT_EQ(world.jumpDistance(d, a), 3);
    EXPECT_EQ(world.jumpDistance(c, a), 2);

    g_pathFinder = &finder;
    EXPECT_EQ(world.jumpDistance(a, alone), 100);
    EXPECT_EQ(world.getCachedNextLevel(a, alone), -1);
    EXPECT_EQ(world.nextLevelOnRoute(a, alone), -1);
    EXPECT_EQ(world.jumpDistance(-1, a), 100);
    EXPECT_EQ(world.jumpDistance(a, world.getLevelCount()), 100);

    // A lane added later does not change a kept route.
    link(*world.getLevel(a), *world.getLevel(d));
    EXPECT_EQ(world.jumpDistance(a, d), 3);
    // Levels made after the cache widen it and keep what it knew.
    const int32_t e = addLevel().index;
    link(*world.getLevel(d), *world.getLevel(e));
    EXPECT_EQ(world.jumpDistance(c, e), 2);
    EXPECT_EQ(world.getCachedNextLevel(a, d), b);
}

TEST_F(RouteTest, RoutesLongerThan99JumpsCountAs100)
{
    const int32_t first = chain(101);
    EXPECT_EQ(world.jumpDistance(first, first + 99), 99);
    EXPECT_EQ(world.jumpDistance(first, first + 100), 100);
    EXPECT_EQ(world.jumpDistance(first + 100, first), 100);
}

TEST_F(RouteTest, TheLevelSearchWeighsTheWayThroughEachLevel)
{
    // From s to t through x or y. Through x the gates lie 50 units apart, through y 3 units.
    Level& s = addLevel();
    Level& x = addLevel();
    Level& y = addLevel();
    Level& t = addLevel();
    link(s, x, 1.0f, 1.0f, 0.0f, 0.0f);
    link(s, y, 2.0f, 2.0f, 0.0f, 0.0f);
    link(x, t, 30.0f, 40.0f, 5.0f, 5.0f);
    link(y, t, 3.0f, 0.0f, 6.0f, 6.0f);
    PathBuffer path{};
    ASSERT_TRUE(finder.findLevelRoute(place(s.index, 0.0f, 0.0f), place(t.index, 0.0f, 0.0f), &path));
    EXPECT_EQ(path[0], 2);
    EXPECT_EQ(path[1], 0);
    EXPECT_EQ(path[2], y.index);
    EXPECT_EQ(path[3], t.index);
    EXPECT_EQ(world.nextLevelOnRoute(s.index, t.index), y.index);

    ASSERT_TRUE(finder.findLevelRoute(place(s.index, 0.0f, 0.0f), place(s.index, 0.0f, 0.0f), &path));
    EXPECT_EQ(path[0], 0) << "a level to itself";
    EXPECT_FALSE(finder.findLevelRoute(place(-1, 0.0f, 0.0f), place(s.index, 0.0f, 0.0f), &path));
}

TEST_F(RouteTest, OnlyTheFirstEightLinksLeadOn)
{
    Level& hub = addLevel();
    for (int32_t i = 0; i < 8; ++i)
        link(hub, addLevel());
    Level& ninth = addLevel();
    link(hub, ninth);
    Level& beyond = addLevel();
    link(ninth, beyond);
    EXPECT_EQ(world.jumpDistance(hub.index, ninth.index), 1) << "a lane is a lane, whatever its place";
    PathBuffer path{};
    EXPECT_FALSE(finder.findLevelRoute(place(hub.index, 0.0f, 0.0f), place(beyond.index, 0.0f, 0.0f), &path));
    EXPECT_EQ(world.jumpDistance(hub.index, beyond.index), 100);
    EXPECT_EQ(world.jumpDistance(beyond.index, hub.index), 2) << "the other way the lane is first";
}

TEST_F(RouteTest, LinksAnswerWhereTheGatesAre)
{
    const int32_t a = chain(3);
    const int32_t b = a + 1;
    const int32_t c = a + 2;
    Level& levelB = *world.getLevel(b);
    // b's gates: back to a at (4, 4), on to c at (20, 20); c's gate back to b at (7, 8).
    levelB.links[0].position = place(b, 4.0f, 4.0f);
    levelB.links[1].position = place(b, 20.0f, 20.0f);
    levelB.links[1].kind = 3;
    world.getLevel(c)->links[0].position = place(c, 7.0f, 8.0f);
    const int32_t alone = addLevel().index;

    EXPECT_EQ(world.getLinkPosition(b, c).x, 20.0f);
    EXPECT_EQ(world.getLinkPosition(b, alone).zone, -1);
    EXPECT_EQ(world.getLinkPosition(-1, b).zone, -1);
    EXPECT_EQ(world.getLinkKind(c, b), 3);
    EXPECT_EQ(world.getLinkKind(a, b), 2);
    EXPECT_EQ(world.getLinkKind(alone, b), 0);
    EXPECT_EQ(world.getLinkKind(a, 99), 0);

    WorldPosition exit;
    WorldPosition entry;
    world.getRouteGates(place(c, 1.0f, 1.0f), b, exit, entry);
    EXPECT_EQ(exit.x, 20.0f) << "the gate of b to c";
    EXPECT_EQ(entry.x, 7.0f) << "where the jump arrives in c";
    world.getRouteGates(place(b, 9.0f, 9.0f), b, exit, entry);
    EXPECT_EQ(exit.x, 9.0f) << "inside the goal's level the goal itself";
    EXPECT_EQ(entry.zone, -1);
    world.getRouteGates(place(alone, 9.0f, 9.0f), b, exit, entry);
    EXPECT_EQ(exit.zone, -1);
    EXPECT_EQ(entry.zone, -1);

    WorldPosition gate;
    WorldPosition farEnd;
    ASSERT_TRUE(world.nearestLink(place(b, 15.0f, 15.0f), gate, farEnd));
    EXPECT_EQ(gate.x, 20.0f);
    EXPECT_EQ(farEnd.zone, c);
    EXPECT_EQ(farEnd.y, 8.0f);
    EXPECT_FALSE(world.nearestLink(place(alone, 1.0f, 1.0f), gate, farEnd));
    EXPECT_EQ(gate.zone, -1);
    EXPECT_EQ(farEnd.zone, -1);
}
