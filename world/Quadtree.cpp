/*
 * Files point items in the leaves of a tree whose nodes split into four equal rectangles. insert
 * and remove both walk down by childIndexFor, so an item is found again only under a position that
 * selects the same leaf. Items stay in leaves alone: a split hands the node's items to its
 * children, and remove relies on that to tell where to stop. The two collectors append to the
 * caller's list without clearing it.
 */
#include "world/Quadtree.h"

Quadtree::Quadtree(float minX, float minY, float maxX, float maxY, int32_t capacity, int32_t maxDepth,
                   int32_t depth)
    : minX(minX), minY(minY), maxX(maxX), maxY(maxY), capacity(capacity), depth(depth), maxDepth(maxDepth)
{
}

// Reads the middle from child 1, so it may be called only on a node that has split.
int Quadtree::childIndexFor(float x, float y) const
{
    // Child 1's lower-left corner is the middle of the node.
    const float midX = children[1]->minX;
    const float midY = children[1]->minY;
    if (x < midX)
        return y < midY ? 2 : 0;
    return y < midY ? 3 : 1;
}

void Quadtree::split()
{
    const float midX = (maxX + minX) * 0.5f;
    const float midY = (maxY + minY) * 0.5f;
    const int32_t next = depth + 1;
    children[0] = std::make_unique<Quadtree>(minX, midY, midX, maxY, capacity, maxDepth, next);
    children[1] = std::make_unique<Quadtree>(midX, midY, maxX, maxY, capacity, maxDepth, next);
    children[2] = std::make_unique<Quadtree>(minX, minY, midX, midY, capacity, maxDepth, next);
    children[3] = std::make_unique<Quadtree>(midX, minY, maxX, midY, capacity, maxDepth, next);
}

void Quadtree::insert(const QuadtreeItem& item)
{
    if (isLeaf())
    {
        // With capacity 10 a leaf keeps nine items and the tenth splits it. The depth limit ends
        // the splitting when many items share one point.
        if (static_cast<int32_t>(items.size()) + 1 < capacity || depth >= maxDepth)
        {
            items.push_back(item);
            return;
        }
        split();
    }
    // The new item goes down first, then whatever the node held before it split, in order.
    children[static_cast<size_t>(childIndexFor(item.x, item.y))]->insert(item);
    if (!items.empty())
    {
        for (const QuadtreeItem& old : items)
            children[static_cast<size_t>(childIndexFor(old.x, old.y))]->insert(old);
        items.clear();
    }
}

std::optional<QuadtreeItem> Quadtree::remove(float x, float y, int32_t key)
{
    Quadtree* node = this;
    // Inner nodes hold no items, so the walk goes down until it meets a filled leaf; an empty leaf
    // means the key is not there.
    while (node->items.empty())
    {
        if (node->isLeaf())
            return std::nullopt;
        node = node->children[static_cast<size_t>(node->childIndexFor(x, y))].get();
    }
    for (auto it = node->items.begin(); it != node->items.end(); ++it)
    {
        if (it->key != key)
            continue;
        const QuadtreeItem found = *it;
        node->items.erase(it);
        return found;
    }
    return std::nullopt;
}

void Quadtree::move(Quadtree& oldTree, float oldX, float oldY, Quadtree& newTree, float newX, float newY,
                    int32_t key)
{
    std::optional<QuadtreeItem> item = oldTree.remove(oldX, oldY, key);
    // The zeros are placeholders, overwritten with the new position just below.
    if (!item)
        item = QuadtreeItem{key, 0.0f, 0.0f};
    item->x = newX;
    item->y = newY;
    newTree.insert(*item);
}

void Quadtree::collectInBox(float x, float y, float r, std::vector<int32_t>& out) const
{
    // Children lie inside their parent's rectangle: a node the box misses holds no leaf the box
    // touches, so its whole subtree is passed over (the answer is that of testing every leaf).
    if (minX > x + r || minY > y + r || maxX < x - r || maxY < y - r)
        return;
    if (!isLeaf())
    {
        for (const std::unique_ptr<Quadtree>& child : children)
            child->collectInBox(x, y, r, out);
        return;
    }
    for (const QuadtreeItem& item : items)
        out.push_back(item.key);
}

void Quadtree::collectAll(std::vector<int32_t>& out) const
{
    if (!isLeaf())
    {
        for (const std::unique_ptr<Quadtree>& child : children)
            child->collectAll(out);
        return;
    }
    for (const QuadtreeItem& item : items)
        out.push_back(item.key);
}
