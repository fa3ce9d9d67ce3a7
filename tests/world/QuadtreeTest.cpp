#include "world/Quadtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The Game's shape of tree: a 1000 x 1000 level, capacity 10, depth at most 4.
Quadtree gameTree()
{
    return Quadtree(0.0f, 0.0f, 1000.0f, 1000.0f, 10, 4);
}

std::vector<int32_t> keysOf(const Quadtree& node)
{
    std::vector<int32_t> keys;
    for (const QuadtreeItem& item : node.leafItems())
        keys.push_back(item.key);
    return keys;
}

std::vector<int32_t> sorted(std::vector<int32_t> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST(QuadtreeTest, TheTenthItemSplitsTheRootAndGoesDownFirst)
{
    Quadtree tree = gameTree();
    // Three items each in the lower-left, upper-right and upper-left quarters.
    const float places[3][2] = {{100.0f, 100.0f}, {900.0f, 900.0f}, {100.0f, 900.0f}};
    for (int32_t k = 0; k < 9; ++k)
        tree.insert({k, places[k / 3][0] + static_cast<float>(k), places[k / 3][1]});
    ASSERT_TRUE(tree.isLeaf());
    EXPECT_EQ(tree.leafItems().size(), 9u);

    tree.insert({9, 200.0f, 200.0f});
    ASSERT_FALSE(tree.isLeaf());
    EXPECT_TRUE(tree.leafItems().empty()) << "a split node holds nothing itself";
    // The newcomer was filed before the older items, which keep their order.
    EXPECT_EQ(keysOf(*tree.child(2)), (std::vector<int32_t>{9, 0, 1, 2}));
    EXPECT_EQ(keysOf(*tree.child(1)), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(keysOf(*tree.child(0)), (std::vector<int32_t>{6, 7, 8}));
    EXPECT_TRUE(keysOf(*tree.child(3)).empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tree.child(i)->getDepth(), 1);
}

TEST(QuadtreeTest, LeavesAtTheDepthLimitTakeAnyNumber)
{
    Quadtree tree = gameTree();
    for (int32_t k = 0; k < 100; ++k)
        tree.insert({k, 10.0f, 10.0f});
    const Quadtree* node = &tree;
    while (!node->isLeaf())
        node = node->child(2);
    EXPECT_EQ(node->getDepth(), 4);
    EXPECT_EQ(node->leafItems().size(), 100u);
}

// The child rule sends points on a dividing line to the right or upper side, and points outside
// the rectangle to the edge leaves by the same comparisons.
TEST(QuadtreeTest, PointsOnTheMiddleLinesAndOutsideTheRectangleFollowTheChildRule)
{
    struct Case
    {
        float x, y;
        int child;
    };
    const Case cases[] = {
        {500.0f, 100.0f, 3}, {500.0f, 900.0f, 1}, {100.0f, 500.0f, 0}, {500.0f, 500.0f, 1},
        {-50.0f, -50.0f, 2}, {2000.0f, -1.0f, 3}, {-1.0f, 5000.0f, 0},
    };
    for (const Case& c : cases)
    {
        Quadtree tree = gameTree();
        for (int32_t k = 0; k < 9; ++k)
            tree.insert({100 + k, 10.0f, 10.0f}); // lower left, fills the root
        tree.insert({1, c.x, c.y});
        const std::vector<int32_t> keys = [&] {
            std::vector<int32_t> all;
            tree.child(c.child)->collectAll(all);
            return all;
        }();
        EXPECT_NE(std::find(keys.begin(), keys.end(), 1), keys.end()) << c.x << ", " << c.y;
    }
}

TEST(QuadtreeTest, ABoxQueryReturnsWholeLeavesThatTouchIt)
{
    Quadtree tree = gameTree();
    for (int32_t k = 0; k < 9; ++k)
        tree.insert({k, 400.0f, 400.0f}); // near the middle of the lower-left quarter
    tree.insert({50, 900.0f, 900.0f});    // splits the root
    tree.insert({51, 499.0f, 10.0f});     // lower left, far from the corner

    std::vector<int32_t> found;
    tree.collectInBox(0.0f, 0.0f, 5.0f, found);
    // The lower-left quarter split again (ten items); only its own lower-left leaf touches the
    // box, and it holds nothing, while the leaf holding 51 lies beyond the box.
    EXPECT_TRUE(found.empty());

    found.clear();
    tree.collectInBox(260.0f, 10.0f, 5.0f, found);
    EXPECT_EQ(sorted(found), (std::vector<int32_t>{51})) << "the item 239 units away comes with its leaf";

    found.clear();
    tree.collectInBox(1200.0f, 1200.0f, 300.0f, found);
    EXPECT_EQ(found, (std::vector<int32_t>{50})) << "a box partly outside the level still meets the corner leaf";

    found.clear();
    tree.collectAll(found);
    EXPECT_EQ(found.size(), 11u);
}

TEST(QuadtreeTest, RemovingFindsTheKeyOnlyUnderItsFilingPosition)
{
    Quadtree tree = gameTree();
    for (int32_t k = 0; k < 10; ++k)
        tree.insert({k, 100.0f * static_cast<float>(k) + 5.0f, 100.0f * static_cast<float>(k) + 5.0f});

    EXPECT_FALSE(tree.remove(905.0f, 905.0f, 3)) << "key 3 was filed in another leaf";
    const std::optional<QuadtreeItem> taken = tree.remove(305.0f, 305.0f, 3);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->key, 3);
    EXPECT_EQ(taken->x, 305.0f);
    EXPECT_FALSE(tree.remove(305.0f, 305.0f, 3)) << "already gone";

    // Emptying a leaf keeps the tree's shape.
    Quadtree single(0.0f, 0.0f, 100.0f, 100.0f, 2, 4);
    single.insert({1, 10.0f, 10.0f});
    single.insert({2, 90.0f, 90.0f});
    ASSERT_FALSE(single.isLeaf());
    ASSERT_TRUE(single.remove(10.0f, 10.0f, 1));
    EXPECT_FALSE(single.isLeaf());
    EXPECT_TRUE(single.child(2)->leafItems().empty());
    EXPECT_FALSE(single.remove(10.0f, 10.0f, 1)) << "an empty leaf finds nothing";
}

TEST(QuadtreeTest, MovingCarriesAKeyAcrossLeavesAndTrees)
{
    Quadtree first = gameTree();
    Quadtree second = gameTree();
    first.insert({7, 100.0f, 100.0f});

    Quadtree::move(first, 100.0f, 100.0f, second, 800.0f, 800.0f, 7);
    std::vector<int32_t> keys;
    first.collectAll(keys);
    EXPECT_TRUE(keys.empty());
    second.collectInBox(800.0f, 800.0f, 1.0f, keys);
    EXPECT_EQ(keys, (std::vector<int32_t>{7}));

    // A wrong old position finds nothing: the old item stays and a second one is filed.
    for (int32_t k = 20; k < 29; ++k)
        second.insert({k, 10.0f, 10.0f}); // splits the root: 7 and the rest in different leaves
    Quadtree::move(second, 10.0f, 10.0f, second, 820.0f, 820.0f, 7);
    keys.clear();
    second.collectAll(keys);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), 7), 2);
}

// The keys of every leaf touching the box, leaf by leaf in child order: the answer a walk that
// tests every leaf gives, whatever the query skips on its way.
void leavesTouching(const Quadtree& node, float minX, float minY, float maxX, float maxY, float x, float y, float r,
                    std::vector<int32_t>& out)
{
    if (node.isLeaf())
    {
        if (!(minX > x + r || minY > y + r || maxX < x - r || maxY < y - r))
            for (const QuadtreeItem& item : node.leafItems())
                out.push_back(item.key);
        return;
    }
    const float midX = (minX + maxX) * 0.5f;
    const float midY = (minY + maxY) * 0.5f;
    leavesTouching(*node.child(0), minX, midY, midX, maxY, x, y, r, out);
    leavesTouching(*node.child(1), midX, midY, maxX, maxY, x, y, r, out);
    leavesTouching(*node.child(2), minX, minY, midX, midY, x, y, r, out);
    leavesTouching(*node.child(3), midX, minY, maxX, midY, x, y, r, out);
}

TEST(QuadtreeTest, ABoxQueryOfADeepTreeGivesEveryTouchingLeafInOrder)
{
    // Split down to depth 4 in places, items also outside the level and on the middle lines.
    Quadtree tree = gameTree();
    int32_t key = 0;
    for (int32_t i = 0; i < 40; ++i)
        for (int32_t j = 0; j < 12; ++j)
            tree.insert({key++, static_cast<float>(i * 25 % 1000) + 3.0f, static_cast<float>(j * 83 % 1000)});
    tree.insert({key++, 500.0f, 500.0f});
    tree.insert({key++, -40.0f, 1100.0f});
    tree.insert({key++, 250.0f, 125.0f});

    struct Box
    {
        float x, y, r;
    };
    // Boxes inside one quarter, across the middle lines, with an edge exactly on a leaf's border
    // (250 + 0 touches the leaves on both sides), at a corner and wholly outside the level.
    const Box boxes[] = {{120.0f, 130.0f, 10.0f}, {500.0f, 500.0f, 1.0f},  {250.0f, 600.0f, 0.0f},
                         {187.5f, 62.5f, 62.5f},  {0.0f, 1000.0f, 30.0f}, {-500.0f, -500.0f, 100.0f},
                         {700.0f, 300.0f, 400.0f}, {999.0f, 1.0f, 2.0f}};
    for (const Box& box : boxes)
    {
        std::vector<int32_t> expected;
        leavesTouching(tree, 0.0f, 0.0f, 1000.0f, 1000.0f, box.x, box.y, box.r, expected);
        std::vector<int32_t> found;
        tree.collectInBox(box.x, box.y, box.r, found);
        EXPECT_EQ(found, expected) << box.x << ", " << box.y << " r " << box.r;
    }
    std::vector<int32_t> outside;
    tree.collectInBox(-500.0f, -500.0f, 100.0f, outside);
    EXPECT_TRUE(outside.empty());
}
} // namespace
