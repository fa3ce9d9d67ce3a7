#include "world/PathFinder.h"

#include "core/NumericUtil.h"
#include "core/Vector2.h"
#include "definitions/GameSettings.h"
#include "model/EntityBase.h"
#include "world/Level.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

PathFinder* g_pathFinder = nullptr;

namespace
{
constexpr float straightCost = 1.0f;
constexpr float diagonalCost = 1.4142135f;
constexpr float turnCost = 0.1f;
// The goal counts as reached within this many cells of it (plus the radii of mover and target).
constexpr float goalReachCells = 1.9f;
// An obstacle keeps the mover this much further away than the two radii.
constexpr float blockerMargin = 0.5f;

float cellWidth()
{
    return g_gameSettings ? g_gameSettings->gridWidth : 1.0f;
}

float cellHeight()
{
    return g_gameSettings ? g_gameSettings->gridHeight : 1.0f;
}

int32_t windowIndex(int32_t x, int32_t y)
{
    return x + y * pathWindowSize;
}

float distanceBetween(const WorldPosition& a, const WorldPosition& b)
{
    return WorldPosition::difference(a, b).length();
}

float cellDistance(int32_t dx, int32_t dy)
{
    return std::sqrt(static_cast<float>(int64_t(dx) * dx + int64_t(dy) * dy));
}

// Goal rows beyond this are as unreachable as any outside the window; the bound keeps the cell
// arithmetic around the goal inside the integers.
constexpr int32_t farthestGoalRow = 1 << 24;
}

// ---------------------------------------------------------------------------------------------
// The window

void PathWindow::reset(const EntityBase* newMover, const WorldPosition& newCentre)
{
    cells.fill(PathCellState::Untested);
    blockers.clear();
    nearBlockers.clear();
    mover = newMover;
    moverRadius = newMover ? newMover->radius : 0.0f;
    centre = newCentre;
}

WorldPosition PathWindow::cellPosition(int32_t x, int32_t y) const
{
    WorldPosition position = centre;
    position.x += static_cast<float>(x - pathWindowCentre) * cellWidth();
    position.y += static_cast<float>(y - pathWindowCentre) * cellHeight();
    position.wrapToZone();
    return position;
}

PathCellState PathWindow::getCellState(int32_t x, int32_t y) const
{
    return inside(x, y) ? cells[static_cast<size_t>(windowIndex(x, y))] : PathCellState::Unreachable;
}

void PathWindow::addBlocker(const EntityBase* entity)
{
    if (!entity || !mover)
        return;
    WorldPosition place = entity->destination;
    place.snapAndWrap();
    const Vector2 v = WorldPosition::difference(place, mover->position);
    const int32_t x = pathWindowCentre - floorToInt(v.x / cellWidth() + 0.5f);
    const int32_t y = pathWindowCentre - floorToInt(v.y / cellHeight() + 0.5f);
    if (inside(x, y))
        cells[static_cast<size_t>(windowIndex(x, y))] = PathCellState::Blocked;
    blockers.push_back(entity);
    // Only an obstacle that can come within reach of some cell of the window is worth testing
    // cell by cell, and only for the cells near it (see isBlocked). The bounds are generous, so the
    // tests give what testing every obstacle at every cell would.
    const float halfDiagonal = static_cast<float>(pathWindowCentre) * std::max(cellWidth(), cellHeight()) * 1.5f;
    const float reach = entity->radius + moverRadius + blockerMargin;
    const Vector2 offset = WorldPosition::difference(centre, entity->destination);
    if (offset.length() <= halfDiagonal + reach + 1.0f)
        nearBlockers.push_back({entity, offset, reach + 1.0f});
}

bool PathWindow::isBlocked(int32_t x, int32_t y, uint32_t solidMask, bool clearance)
{
    if ((mover && (mover->flags & PathFinder::ignoresObstaclesFlag)) || solidMask == 0)
        return false;
    if (!inside(x, y))
        return true;
    PathCellState& state = cells[static_cast<size_t>(windowIndex(x, y))];
    if (state == PathCellState::Blocked || state == PathCellState::Unreachable)
        return true;
    if (state == PathCellState::Free)
        return false;

    const WorldPosition p = cellPosition(x, y);
    if (!g_world || !g_world->isLevelLoaded(p.zone))
    {
        state = PathCellState::Unreachable;
        return true;
    }
    if (g_world->isSolidAt(p))
    {
        state = PathCellState::Blocked;
        return true;
    }
    if (!clearance)
        return false;
    const float offsetX = static_cast<float>(x - pathWindowCentre) * cellWidth();
    const float offsetY = static_cast<float>(y - pathWindowCentre) * cellHeight();
    for (const NearBlocker& near : nearBlockers)
    {
        if (std::fabs(offsetX - near.offset.x) > near.bound || std::fabs(offsetY - near.offset.y) > near.bound)
            continue;
        const EntityBase* blocker = near.entity;
        if (distanceBetween(p, blocker->destination) <= blocker->radius + moverRadius + blockerMargin)
        {
            state = PathCellState::Blocked;
            return true;
        }
    }
    // The mover's body: the cells within its radius must be clear of walls and obstacles.
    const float width = cellWidth();
    const int32_t k = floorToInt(moverRadius / width);
    const float side = static_cast<float>(k) * width;
    const float corner = Vector2{side, side}.length();
    for (int32_t dy = -k; dy <= k; ++dy)
    {
        for (int32_t dx = -k; dx <= k; ++dx)
        {
            if (std::abs(dx) == k && std::abs(dy) == k && !(corner <= moverRadius))
                continue;
            // The cell itself was just found loaded and not solid.
            if (dx == 0 && dy == 0)
                continue;
            const int32_t cx = x + dx;
            const int32_t cy = y + dy;
            bool blocks = !inside(cx, cy);
            if (!blocks)
            {
                const PathCellState other = cells[static_cast<size_t>(windowIndex(cx, cy))];
                blocks = other == PathCellState::Blocked ||
                         (other == PathCellState::Untested && isBlocked(cx, cy, solidMask, false));
            }
            if (blocks)
            {
                state = PathCellState::Unreachable;
                return true;
            }
        }
    }
    state = PathCellState::Free;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Nodes and the open list

PathFinder::PathFinder(int32_t poolSize) : pool(static_cast<size_t>(std::max(poolSize, 0)))
{
    for (PathNode& node : pool)
    {
        node.next = freeList;
        freeList = &node;
    }
    openHeap.reserve(pool.size());
    slotNodes.assign(static_cast<size_t>(nodePoolSize), nullptr);
    slotHeapIndex.assign(static_cast<size_t>(nodePoolSize), -1);
}

PathNode* PathFinder::takeNode()
{
    PathNode* node = freeList;
    if (!node)
        return nullptr;
    freeList = node->next;
    *node = PathNode{};
    return node;
}

void PathFinder::releaseNodes()
{
    auto release = [this](PathNode* node) {
        slotNodes[static_cast<size_t>(node->slot)] = nullptr;
        slotHeapIndex[static_cast<size_t>(node->slot)] = -1;
        node->next = freeList;
        freeList = node;
    };
    for (const OpenEntry& entry : openHeap)
        release(slotNodes[static_cast<size_t>(entry.slot)]);
    openHeap.clear();
    while (closedList)
    {
        PathNode* node = closedList;
        closedList = node->next;
        release(node);
    }
}

// The head-first scan of an unsorted open list keeps the first node of lowest f, which is the
// one pushed last among equals; the heap orders the same way. Its entries carry their keys, so
// the heap's work stays in one array.
bool PathFinder::heapBefore(const OpenEntry& a, const OpenEntry& b)
{
    if (a.f != b.f)
        return a.f < b.f;
    return a.pushOrder > b.pushOrder;
}

void PathFinder::placeInHeap(int32_t index, const OpenEntry& entry)
{
    openHeap[static_cast<size_t>(index)] = entry;
    slotHeapIndex[static_cast<size_t>(entry.slot)] = index;
}

void PathFinder::siftUp(int32_t index)
{
    const OpenEntry entry = openHeap[static_cast<size_t>(index)];
    while (index > 0)
    {
        const int32_t parent = (index - 1) / 2;
        if (!heapBefore(entry, openHeap[static_cast<size_t>(parent)]))
            break;
        placeInHeap(index, openHeap[static_cast<size_t>(parent)]);
        index = parent;
    }
    placeInHeap(index, entry);
}

void PathFinder::siftDown(int32_t index)
{
    const int32_t count = static_cast<int32_t>(openHeap.size());
    const OpenEntry entry = openHeap[static_cast<size_t>(index)];
    for (;;)
    {
        int32_t best = index * 2 + 1;
        if (best >= count)
            break;
        if (best + 1 < count && heapBefore(openHeap[static_cast<size_t>(best + 1)], openHeap[static_cast<size_t>(best)]))
            ++best;
        if (!heapBefore(openHeap[static_cast<size_t>(best)], entry))
            break;
        placeInHeap(index, openHeap[static_cast<size_t>(best)]);
        index = best;
    }
    placeInHeap(index, entry);
}

void PathFinder::pushOpen(PathNode* node)
{
    node->closed = false;
    openHeap.push_back({node->f, ++pushCount, node->slot});
    siftUp(static_cast<int32_t>(openHeap.size()) - 1);
}

PathNode* PathFinder::popOpen()
{
    const int32_t slot = openHeap.front().slot;
    PathNode* best = slotNodes[static_cast<size_t>(slot)];
    const OpenEntry last = openHeap.back();
    openHeap.pop_back();
    if (last.slot != slot)
    {
        placeInHeap(0, last);
        siftDown(0);
    }
    slotHeapIndex[static_cast<size_t>(slot)] = -1;
    best->closed = true;
    best->next = closedList;
    closedList = best;
    return best;
}

void PathFinder::openKeyChanged(PathNode* node)
{
    const int32_t index = slotHeapIndex[static_cast<size_t>(node->slot)];
    if (index < 0)
        return;
    openHeap[static_cast<size_t>(index)].f = node->f;
    siftUp(index);
    siftDown(slotHeapIndex[static_cast<size_t>(node->slot)]);
}

// ---------------------------------------------------------------------------------------------
// Costs

float PathFinder::levelStepCost(const PathNode* node, int32_t next) const
{
    if (!node->parent || !g_world)
        return 0.0f;
    const Level* previous = g_world->getLevel(node->parent->level);
    const Level* here = g_world->getLevel(node->level);
    if (!previous || !here)
        return 0.0f;
    // Where the route came into this level: the far end of the previous level's link to it.
    const LevelLink* entry = nullptr;
    for (const LevelLink& link : previous->links)
    {
        if (link.target == node->level)
        {
            entry = here->getLink(link.reciprocalIndex);
            break;
        }
    }
    const LevelLink* exit = nullptr;
    for (const LevelLink& link : here->links)
    {
        if (link.target == next)
        {
            exit = &link;
            break;
        }
    }
    if (!entry || !exit)
        return 0.0f;
    return distanceBetween(entry->position, exit->position);
}

float PathFinder::stepCost(const PathNode* node, int32_t slot) const
{
    if (levelRoute)
    {
        const PathNode* child = node->children[static_cast<size_t>(slot)];
        return levelStepCost(node, child ? child->level : -1);
    }
    return slot % 2 == 0 ? straightCost : diagonalCost;
}

void PathFinder::propagate(PathNode* node, int32_t depth)
{
    // Parent links never loop, so no chain is longer than the pool; the bound only guards that.
    if (depth > static_cast<int32_t>(pool.size()))
        return;
    for (int32_t i = 0; i < 8; ++i)
    {
        PathNode* child = node->children[static_cast<size_t>(i)];
        if (!child)
            continue;
        const float cost = node->g + stepCost(node, i);
        if (child->parent == node)
        {
            child->f -= child->g - cost;
            child->g = cost;
            openKeyChanged(child);
            propagate(child, depth + 1);
        }
        else if (child->g > cost)
        {
            child->parent = node;
            child->f -= child->g - cost;
            child->g = cost;
            openKeyChanged(child);
            propagate(child, depth + 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Searches

bool PathFinder::findPath(const EntityBase* mover, const WorldPosition& start, const WorldPosition& goal,
                          const EntityBase* target, uint32_t solidMask, PathBuffer* path, WorldPosition* closest)
{
    if (!mover)
        return false;
    levelRoute = false;
    WorldPosition centre = mover->destination;
    centre.snapAndWrap();
    window.reset(mover, centre);
    if (!(mover->flags & ignoresObstaclesFlag))
    {
        std::vector<EntityBase*> nearby;
        mover->collectEntitiesAlong(nearby, Vector2{blockerHalfWidth, blockerHalfHeight}, solidMask);
        for (const EntityBase* entity : nearby)
            window.addBlocker(entity);
    }

    startPosition = start;
    const Vector2 d = WorldPosition::difference(start, goal);
    goalX = floorToInt(d.x / cellWidth() + 0.5f) + pathWindowCentre;
    goalY = std::clamp(floorToInt(d.y / cellHeight() + 0.5f), -farthestGoalRow, farthestGoalRow) + pathWindowCentre;
    // A goal row outside the window is left to the search: a reachable cell may still be near it.
    if (goalX < 0 || goalX >= pathWindowSize)
        return false;

    tolerance = cellWidth() * goalReachCells;
    bool exact = true;
    if (target)
    {
        tolerance += mover->radius + target->radius;
        exact = target->isDead();
    }

    exactGoal = exact;
    if (exact)
    {
        bool surrounded = window.isBlocked(goalX, goalY, solidMask, true);
        if (!surrounded)
        {
            surrounded = true;
            for (const auto& step : pathStepOffsets)
                surrounded = surrounded && window.isBlocked(goalX + step[0], goalY + step[1], solidMask, true);
        }
        if (surrounded)
            exactGoal = false;
    }
    goalPosition = window.cellPosition(goalX, goalY);
    wantClosest = closest != nullptr;
    const bool found = runSearch(solidMask, path);
    if (closest)
        *closest = closestDistance >= 0.0f ? closestPosition : WorldPosition();
    return found;
}

bool PathFinder::findLevelRoute(const WorldPosition& from, const WorldPosition& to, PathBuffer* path)
{
    const int32_t levelCount = g_world ? g_world->getLevelCount() : 0;
    if (from.zone < 0 || from.zone >= levelCount)
        return false;
    levelRoute = true;
    routeLevels = levelCount;
    if (static_cast<int32_t>(slotNodes.size()) < levelCount)
    {
        slotNodes.resize(static_cast<size_t>(levelCount), nullptr);
        slotHeapIndex.resize(static_cast<size_t>(levelCount), -1);
    }
    startPosition = from;
    goalPosition = to;
    goalLevel = to.zone;
    wantClosest = false;
    return runSearch(0, path);
}

bool PathFinder::reachesGoal(int32_t x, int32_t y, uint32_t solidMask)
{
    auto record = [this](const WorldPosition& place, float distance) {
        if (wantClosest && (closestDistance < 0.0f || distance < closestDistance))
        {
            closestPosition = place;
            closestDistance = distance;
        }
    };
    if (exactGoal)
    {
        if (x == goalX && y == goalY)
            return true;
        if (wantClosest)
        {
            const WorldPosition place = window.cellPosition(x, y);
            record(place, distanceBetween(place, goalPosition));
        }
        return false;
    }
    const WorldPosition place = window.cellPosition(x, y);
    const float distance = distanceBetween(place, goalPosition);
    record(place, distance);
    if (!(distance < tolerance))
        return false;
    // Within reach; a knight's move or a diagonal two cells off must not reach round a wall.
    const int32_t u = std::abs(x - goalX);
    const int32_t v = std::abs(y - goalY);
    const int32_t mx = (x + goalX) / 2;
    const int32_t my = (y + goalY) / 2;
    if (u == 1 && v == 2)
        return !window.isBlocked(mx, my, solidMask, true) && !window.isBlocked(mx + 1, my, solidMask, true);
    if (u == 2 && v == 1)
        return !window.isBlocked(mx, my, solidMask, true) && !window.isBlocked(mx, my + 1, solidMask, true);
    if (u == 2 && v == 2)
        return !window.isBlocked(mx, my, solidMask, true);
    return true;
}

bool PathFinder::runSearch(uint32_t solidMask, PathBuffer* path)
{
    closestPosition = WorldPosition();
    closestDistance = -1.0f;
    iterations = 0;
    pushCount = 0;

    PathNode* start = takeNode();
    if (!start)
        return false;
    if (levelRoute)
    {
        start->level = startPosition.zone;
    }
    else
    {
        start->cellX = pathWindowCentre;
        start->cellY = pathWindowCentre;
        start->h = cellDistance(goalX - pathWindowCentre, goalY - pathWindowCentre);
        start->f = start->h;
    }
    start->slot = levelRoute ? start->level : windowIndex(start->cellX, start->cellY);
    slotNodes[static_cast<size_t>(start->slot)] = start;
    pushOpen(start);

    bool found = false;
    while (!openHeap.empty() && iterations < maxIterations)
    {
        ++iterations;
        PathNode* node = popOpen();
        if (levelRoute ? node->level == goalLevel : reachesGoal(node->cellX, node->cellY, solidMask))
        {
            found = path ? writePath(node, path) : true;
            break;
        }

        // The neighbours: free cells around, or the levels of the first eight links.
        std::array<int32_t, 8> neighbor;
        neighbor.fill(-1);
        if (levelRoute)
        {
            const Level* level = g_world ? g_world->getLevel(node->level) : nullptr;
            const int32_t links = level ? std::min(level->getLinkCount(), 8) : 0;
            for (int32_t i = 0; i < links; ++i)
            {
                const int32_t target = level->getLink(i)->target;
                if (target >= 0 && target < routeLevels)
                    neighbor[static_cast<size_t>(i)] = target;
            }
        }
        else
        {
            for (int32_t i = 0; i < 8; ++i)
            {
                const int32_t x = node->cellX + pathStepOffsets[i][0];
                const int32_t y = node->cellY + pathStepOffsets[i][1];
                if (x >= 0 && y >= 0 && x < pathWindowSize && y < pathWindowSize &&
                    !window.isBlocked(x, y, solidMask, true))
                    neighbor[static_cast<size_t>(i)] = windowIndex(x, y);
            }
        }

        bool poolEmpty = false;
        for (int32_t i = 0; i < 8; ++i)
        {
            node->children[static_cast<size_t>(i)] = nullptr;
            const int32_t where = neighbor[static_cast<size_t>(i)];
            if (where == -1)
                continue;
            float g = node->g + (levelRoute ? levelStepCost(node, where) : (i % 2 == 0 ? straightCost : diagonalCost));
            if (node->parent && node->parent->children[static_cast<size_t>(i)] != node)
                g += turnCost;

            PathNode* existing = slotNodes[static_cast<size_t>(where)];
            if (existing)
            {
                const bool improves = existing->g > g;
                if (improves)
                {
                    existing->parent = node;
                    existing->g = g;
                    existing->f = existing->h + g;
                }
                node->children[static_cast<size_t>(i)] = existing;
                if (improves && existing->closed)
                    propagate(existing, 0);
                else if (improves)
                    openKeyChanged(existing);
                continue;
            }

            PathNode* fresh = takeNode();
            if (!fresh)
            {
                poolEmpty = true;
                break;
            }
            fresh->parent = node;
            fresh->g = g;
            if (levelRoute)
            {
                fresh->level = where;
            }
            else
            {
                fresh->cellX = where % pathWindowSize;
                fresh->cellY = where / pathWindowSize;
                fresh->h = cellDistance(goalX - fresh->cellX, goalY - fresh->cellY);
            }
            fresh->f = g + fresh->h;
            fresh->slot = where;
            slotNodes[static_cast<size_t>(where)] = fresh;
            pushOpen(fresh);
            node->children[static_cast<size_t>(i)] = fresh;
        }
        if (poolEmpty)
            break;
    }
    releaseNodes();
    return found;
}

bool PathFinder::writePath(const PathNode* goalNode, PathBuffer* path) const
{
    // The entries from the goal back to the start, then written first step first.
    std::array<int32_t, maxPathEntries> reversed;
    int32_t count = 0;
    size_t walked = 0;
    for (const PathNode* node = goalNode; node->parent && walked < pool.size(); node = node->parent, ++walked)
    {
        int32_t entry = -1;
        if (levelRoute)
        {
            entry = node->level;
        }
        else
        {
            for (int32_t i = 0; i < 8; ++i)
                if (node->parent->children[static_cast<size_t>(i)] == node)
                {
                    entry = i;
                    break;
                }
        }
        if (entry == -1)
            continue;
        if (count == maxPathEntries)
            return false;
        reversed[static_cast<size_t>(count++)] = entry;
    }
    (*path)[0] = count;
    (*path)[1] = 0;
    for (int32_t i = 0; i < count; ++i)
        (*path)[static_cast<size_t>(2 + i)] = reversed[static_cast<size_t>(count - 1 - i)];
    return true;
}
