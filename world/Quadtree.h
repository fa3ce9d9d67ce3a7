// The spatial index of entity positions inside one level: a region quadtree over the level's
// rectangle whose leaves hold small items {key, x, y}. The server's Game keeps one tree per level
// record (keys are entity numbers), files an entity when it enters the level, moves it when it
// moves (also from one level's tree to another's) and asks for the keys near a point before it
// tests exact distances itself: the tree answers with candidates only, whole leaves at a time.
// Leaves split as they fill and never merge again. Owned by its level record; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One filed key and the position it was filed under.
struct QuadtreeItem
{
    int32_t key = 0; // the Game files entity numbers
    float x = 0.0f;
    float y = 0.0f;
};

class Quadtree
{
public:
    // A root (or child) over the rectangle [minX, maxX] x [minY, maxY]. A leaf below maxDepth
    // holds at most capacity - 1 items: the item that would fill it splits it.
    Quadtree(float minX, float minY, float maxX, float maxY, int32_t capacity = 10, int32_t maxDepth = 10,
             int32_t depth = 0);
    Quadtree(const Quadtree&) = delete;
    Quadtree& operator=(const Quadtree&) = delete;

    // Files the item in the leaf its position selects, splitting full leaves on the way. Points
    // outside the rectangle go to the nearest edge leaves.
    void insert(const QuadtreeItem& item);
    // Takes the first item with the key out of the leaf that (x, y) selects; nothing when that
    // leaf does not hold the key (callers pass the position the key was filed under).
    std::optional<QuadtreeItem> remove(float x, float y, int32_t key);
    // Takes the key out of oldTree under its old position and files it in newTree under the new
    // one (the trees may be the same). A key not found there is filed anew all the same.
    static void move(Quadtree& oldTree, float oldX, float oldY, Quadtree& newTree, float newX, float newY,
                     int32_t key);

    // Appends the keys of every leaf whose rectangle touches the square of half size r around
    // (x, y), leaf by leaf in child order 0..3; items are not tested one by one.
    void collectInBox(float x, float y, float r, std::vector<int32_t>& out) const;
    // Appends every key of the tree.
    void collectAll(std::vector<int32_t>& out) const;

    // Shape, for tests and statistics.
    bool isLeaf() const { return !children[0]; }
    const Quadtree* child(int index) const { return children[static_cast<size_t>(index)].get(); }
    const std::vector<QuadtreeItem>& leafItems() const { return items; }
    int32_t getDepth() const { return depth; }

private:
    // Child rule: left or right of midX, below or above midY; a point on a line goes right or up.
    // 0 upper left, 1 upper right, 2 lower left, 3 lower right.
    int childIndexFor(float x, float y) const;
    void split();

    float minX, minY, maxX, maxY;                   // the node's rectangle
    std::array<std::unique_ptr<Quadtree>, 4> children; // none in a leaf
    std::vector<QuadtreeItem> items;                // a leaf's items in filing order; empty once split
    int32_t capacity;                               // split threshold, the same in every node
    int32_t depth;                                  // 0 at the root
    int32_t maxDepth;                               // leaves this deep take any number of items
};
