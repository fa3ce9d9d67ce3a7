// The grid path finder over small collision maps: the steps of a table of fixtures (worked out by
// tests/world/path_reference.py, a literal replay of the search's rules with the open list the
// rules describe), the goal's reach for living and dead targets and for a walled-in goal, the
// mover's clearance, obstacle entities reported by the mover, the closest place of a failed
// search, goals outside the window, paths too long for the buffer and a pool that runs dry.
#include "model/EntityBase.h"
#include "tests/world/PlayFixture.h"
#include "world/PathFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using testing_support::PlayFixture;

namespace
{
// An entity in the window: the mover reports the ones near it, as creatures do.
class Walker : public EntityBase
{
public:
    void collectEntitiesAlong(std::vector<EntityBase*>& out, const Vector2& halfExtents,
                              uint32_t solidMask) const override
    {
        askedExtents = halfExtents;
        for (EntityBase* other : nearby)
        {
            const Vector2 d = WorldPosition::difference(other->position, position);
            if (other->solid && (solidMask & (1u << other->solidType)) != 0 && std::fabs(d.x) <= halfExtents.x &&
                std::fabs(d.y) <= halfExtents.y)
                out.push_back(other);
        }
    }
    void placeAt(const WorldPosition& where)
    {
        position = where;
        destination = where;
    }

    std::vector<EntityBase*> nearby;
    mutable Vector2 askedExtents;
};

std::vector<int32_t> stepsOf(const PathBuffer& path)
{
    return std::vector<int32_t>(path.begin() + 2, path.begin() + 2 + path[0]);
}

class PathFinderTest : public PlayFixture
{
protected:
    PathFinderTest()
    {
        start();
        level = &addLevel();
        buildMap(*level);
        path.fill(-7);
    }

    // A picture of the map around the mover, top row first: S the mover, G the goal, X a solid
    // goal, # solid, B an obstacle entity. The mover's cell is grid cell (16, 16) of the level;
    // the rest of the level is open and nothing lies beyond it.
    void draw(const std::vector<std::string>& rows)
    {
        int32_t sx = 0;
        int32_t sy = 0;
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (rows[r][c] == 'S')
                {
                    sx = static_cast<int32_t>(c);
                    sy = static_cast<int32_t>(rows.size() - 1 - r);
                }
        for (size_t r = 0; r < rows.size(); ++r)
        {
            for (size_t c = 0; c < rows[r].size(); ++c)
            {
                const int32_t gx = 16 + static_cast<int32_t>(c) - sx;
                const int32_t gy = 16 + static_cast<int32_t>(rows.size() - 1 - r) - sy;
                const WorldPosition centre = cell(gx, gy);
                switch (rows[r][c])
                {
                case 'S': mover.placeAt(centre); break;
                case 'G': goal = centre; break;
                case 'X':
                    goal = centre;
                    setSolid(*level, gx, gy);
                    break;
                case '#': setSolid(*level, gx, gy); break;
                case 'B': {
                    auto blocker = std::make_unique<Walker>();
                    blocker->placeAt(centre);
                    mover.nearby.push_back(blocker.get());
                    blockers.push_back(std::move(blocker));
                    break;
                }
                default: break;
                }
            }
        }
    }

    WorldPosition cell(int32_t gx, int32_t gy) const
    {
        return place(level->index, static_cast<float>(gx) + 0.5f, static_cast<float>(gy) + 0.5f);
    }

    bool search(const EntityBase* target = nullptr, uint32_t mask = 1)
    {
        return finder.findPath(&mover, mover.position, goal, target, mask, &path, &closest);
    }

    Level* level = nullptr;
    Walker mover;
    std::vector<std::unique_ptr<Walker>> blockers;
    WorldPosition goal;
    PathBuffer path;
    WorldPosition closest;
};
}

TEST_F(PathFinderTest, FixturesGiveTheirSteps)
{
    struct Fixture
    {
        const char* name;
        std::vector<std::string> picture;
        std::vector<int32_t> steps; // compass steps: 0 north, 1 north-east, 2 east, 3 south-east
    };
    const Fixture fixtures[] = {
        {"east", {"S....G"}, {2, 2, 2, 2, 2}},
        {"north-east", {"...G", "....", "....", "S..."}, {1, 1, 1}},
        // Up through the gap at the top of the wall and down again: one change of direction.
        {"around a wall", {".....", "..#..", "S.#.G", "..#..", "..#..", "..#..", "..#.."}, {1, 1, 3, 3}},
        // Over the obstacle with a wall below: equal costs go to the cell pushed last, and a
        // cell keeps the first of two equal ways to it.
        {"round a blocker above a wall", {"......", "S..B.G", ".####."}, {2, 2, 1, 3, 2}},
        // Two diagonals and two straight steps: one turn, not three.
        {"a knight's move twice", {"....G", ".....", "S...."}, {1, 1, 2, 2}},
    };
    for (const Fixture& fixture : fixtures)
    {
        blockers.clear();
        mover.nearby.clear();
        level->getMap()->collision.assign(level->getMap()->collision.size(), false);
        draw(fixture.picture);
        path.fill(-7);
        ASSERT_TRUE(search()) << fixture.name;
        EXPECT_EQ(path[1], 0) << fixture.name;
        EXPECT_EQ(stepsOf(path), fixture.steps) << fixture.name;
    }
    EXPECT_EQ(mover.askedExtents.x, 320.0f);
    EXPECT_EQ(mover.askedExtents.y, 240.0f);
}

TEST_F(PathFinderTest, TheGoalsReachDependsOnTheTarget)
{
    draw({"S.....G"});
    EXPECT_TRUE(search());
    EXPECT_EQ(path[0], 6) << "no target: the goal cell itself";

    Walker target;
    target.placeAt(goal);
    target.maxHealth = 10;
    target.health = 10;
    ASSERT_TRUE(search(&target));
    EXPECT_EQ(stepsOf(path), (std::vector<int32_t>{2, 2, 2, 2, 2})) << "a living target: within 1.9 cells";
    target.health = 0;
    ASSERT_TRUE(search(&target));
    EXPECT_EQ(path[0], 6) << "a dead target is reached exactly";

    // A solid goal is walled in: the first free cell within reach will do.
    setSolid(*level, 22, 16);
    ASSERT_TRUE(search());
    EXPECT_EQ(stepsOf(path), (std::vector<int32_t>{2, 2, 2, 2, 2}));

    // The mover's own cell, no target: at once, no steps.
    goal = mover.position;
    ASSERT_TRUE(search());
    EXPECT_EQ(path[0], 0);
    EXPECT_EQ(path[1], 0);
    EXPECT_EQ(finder.getIterationCount(), 1);
}

TEST_F(PathFinderTest, AWalledInGoalFailsAndTellsTheClosestPlace)
{
    // The goal's eight neighbours are solid, so it is walled in; nothing lies within reach of it.
    draw({"..###", "S.#G#", "..###"});
    path.fill(-7);
    EXPECT_FALSE(search());
    EXPECT_EQ(path[0], -7) << "nothing written";
    // Two cells west of the goal is as near as the mover comes.
    EXPECT_EQ(closest.zone, level->index);
    EXPECT_EQ(closest.x, goal.x - 2.0f);
    EXPECT_EQ(closest.y, goal.y);

    // A goal 30 cells east lies beyond the window: no search at all.
    closest = place(5, 1.0f, 1.0f);
    EXPECT_FALSE(finder.findPath(&mover, mover.position, cell(46, 16), nullptr, 1, &path, &closest));
    EXPECT_EQ(closest.zone, 5) << "untouched";
    EXPECT_FALSE(finder.findPath(nullptr, mover.position, goal, nullptr, 1, &path, &closest));
}

TEST_F(PathFinderTest, TheMoversSizeKeepsItOutOfNarrowGaps)
{
    // A wall from the bottom of the level to its top, with a gap of one cell.
    draw({"S...G"});
    for (int32_t y = 0; y < 32; ++y)
        if (y != 16)
            setSolid(*level, 18, y);
    ASSERT_TRUE(search());
    EXPECT_EQ(stepsOf(path), (std::vector<int32_t>{2, 2, 2, 2})) << "a thin mover takes the gap";
    // A mover of radius 1 also needs the four cells beside it clear.
    mover.radius = 1.0f;
    EXPECT_FALSE(search());
    EXPECT_EQ(finder.getWindow().getCellState(27, 25), PathCellState::Unreachable) << "the gap, too close to walls";
    setSolid(*level, 18, 15, false);
    setSolid(*level, 18, 17, false);
    ASSERT_TRUE(search()) << "a gap of three cells";
    EXPECT_EQ(stepsOf(path), (std::vector<int32_t>{2, 2, 2, 2}));
}

TEST_F(PathFinderTest, ObstaclesAreTheSolidEntitiesOfTheMask)
{
    draw({"S..B..G"});
    Walker far;
    far.placeAt(cell(16, 16 + 300)); // outside the box the mover searches
    mover.nearby.push_back(&far);
    ASSERT_TRUE(search());
    EXPECT_EQ(finder.getWindow().getBlockers().size(), 1u) << "the one within 320 x 240";
    EXPECT_EQ(finder.getWindow().getCellState(28, 25), PathCellState::Blocked);
    EXPECT_NE(stepsOf(path), (std::vector<int32_t>{2, 2, 2, 2, 2, 2})) << "not through the obstacle";

    // Another solid type is not in the mask: straight through.
    blockers.front()->solidType = 3;
    ASSERT_TRUE(search());
    EXPECT_EQ(stepsOf(path), (std::vector<int32_t>{2, 2, 2, 2, 2, 2}));
    // A mover that goes through everything, or no mask at all, ignores walls too.
    setSolid(*level, 18, 16);
    mover.flags = PathFinder::ignoresObstaclesFlag;
    ASSERT_TRUE(search());
    EXPECT_EQ(path[0], 6);
    mover.flags = 0;
    ASSERT_TRUE(search(nullptr, 0));
    EXPECT_EQ(path[0], 6);
}

TEST_F(PathFinderTest, APathLongerThanTheBufferFails)
{
    // Eight open levels around the mover's, so that the whole window is loaded.
    for (int32_t d = 0; d < 8; ++d)
    {
        Level& around = addLevel();
        level->setNeighbor(d, &around);
        around.setNeighbor((d + 4) % 8, level);
        buildMap(around);
    }
    draw({"S"});
    // Walls along every even row of the window, open at alternate ends: the way from the middle
    // row to the top winds for about 600 steps. Window cell (x, y) is grid cell (x - 9, y - 9) of
    // the mover's level, continued into its neighbours.
    auto setWindowSolid = [&](int32_t x, int32_t y) {
        const int32_t gx = x - 9;
        const int32_t gy = y - 9;
        const int32_t column = gx < 0 ? -1 : (gx >= 32 ? 1 : 0);
        const int32_t row = gy < 0 ? -1 : (gy >= 32 ? 1 : 0);
        static constexpr int32_t directions[3][3] = {{6, 5, 4}, {7, -1, 3}, {0, 1, 2}}; // [row][column]
        const int32_t direction = directions[row + 1][column + 1];
        Level& target = direction == -1 ? *level : *world.getLevel(level->getNeighbor(direction));
        setSolid(target, gx - column * 32, gy - row * 32);
    };
    for (int32_t y = 0; y < pathWindowSize; y += 2)
        for (int32_t x = 0; x < pathWindowSize; ++x)
            if (x != ((y / 2) % 2 == 0 ? pathWindowSize - 1 : 0))
                setWindowSolid(x, y);

    goal = cell(16, 18); // one corridor up
    ASSERT_TRUE(search());
    EXPECT_GT(path[0], 25);
    goal = cell(16, 40); // the top corridor
    path.fill(-7);
    EXPECT_FALSE(search());
    EXPECT_EQ(path[0], -7) << "nothing written";
}

TEST_F(PathFinderTest, APoolThatRunsDryFailsTheSearchAndRecovers)
{
    draw({"S.............G"});
    PathFinder small(20);
    PathBuffer smallPath{};
    EXPECT_FALSE(small.findPath(&mover, mover.position, goal, nullptr, 1, &smallPath, nullptr));
    goal = cell(17, 16);
    EXPECT_TRUE(small.findPath(&mover, mover.position, goal, nullptr, 1, &smallPath, nullptr))
        << "every node came back";
    EXPECT_EQ(smallPath[0], 1);
}
