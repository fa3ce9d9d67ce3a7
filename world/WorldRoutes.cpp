// Routes between levels and the links that make them. Ships, covenants, quests and spawners ask
// how many jumps lie between two levels, where to jump next and where the gate to a level is.
// Each route is searched once per world by the path finder's level search and then kept, both
// ways, in a cache of next levels that lives until the world is reset.
#include "world/World.h"

#include "world/Level.h"
#include "world/PathFinder.h"

#include <algorithm>

namespace
{
// jumpDistance's answer for no route, and the longest route it counts.
constexpr int32_t unreachableJumps = 100;
constexpr int32_t maxCountedJumps = 99;
}

// ---------------------------------------------------------------------------------------------
// The route cache

int32_t* World::routeCacheEntry(int32_t from, int32_t to) const
{
    // While routeCacheLevels is still 0, every pair fails this check, so lookups before the first
    // cacheRoute get null.
    if (from < 0 || to < 0 || from >= routeCacheLevels || to >= routeCacheLevels)
        return nullptr;
    // One row per start level: with 10 levels, from 3 to 7 is entry 37.
    return &routeCache[static_cast<size_t>(from) * static_cast<size_t>(routeCacheLevels) + static_cast<size_t>(to)];
}

// Only looks, never searches: -1 covers both a pair not stored yet and an index outside the table.
int32_t World::getCachedNextLevel(int32_t from, int32_t to) const
{
    const int32_t* entry = routeCacheEntry(from, to);
    return entry ? *entry : -1;
}

// `path` holds the levels after `from`, without `from` itself. An empty path only makes the table
// big enough for the current level count.
void World::cacheRoute(int32_t from, const std::vector<int32_t>& path) const
{
    // Levels made after the cache (the secret ones) widen it; what it knew stays.
    const int32_t count = getLevelCount();
    if (routeCacheLevels < count)
    {
        std::vector<int32_t> wider(static_cast<size_t>(count) * static_cast<size_t>(count), -1);
        // Rows must be copied one by one because the row length changes: going from 3 to 5 levels,
        // the entry for 1 to 2 moves from index 5 to index 7.
        for (int32_t a = 0; a < routeCacheLevels; ++a)
            std::copy_n(routeCache.begin() + static_cast<ptrdiff_t>(a) * routeCacheLevels, routeCacheLevels,
                        wider.begin() + static_cast<ptrdiff_t>(a) * count);
        routeCache = std::move(wider);
        routeCacheLevels = count;
    }
    if (path.empty())
        return;
    // The whole way, from its start: every level on it learns its next step to every later one.
    std::vector<int32_t> way;
    way.reserve(path.size() + 1);
    way.push_back(from);
    way.insert(way.end(), path.begin(), path.end());
    // For the way 4, 7, 9 this stores 4 to 7 as 7, 4 to 9 as 7 and 7 to 9 as 9. The reversed pass
    // adds 9 to 7 as 7, 9 to 4 as 7 and 7 to 4 as 4, taking the way back to run through the same
    // levels.
    auto keep = [this](const std::vector<int32_t>& levelsOnWay) {
        for (size_t b = 0; b + 1 < levelsOnWay.size(); ++b)
            for (size_t t = b + 1; t < levelsOnWay.size(); ++t)
                if (int32_t* entry = routeCacheEntry(levelsOnWay[b], levelsOnWay[t]))
                    *entry = levelsOnWay[b + 1];
    };
    keep(way);
    std::reverse(way.begin(), way.end());
    keep(way);
}

// ---------------------------------------------------------------------------------------------
// Routes

int32_t World::nextLevelOnRoute(int32_t from, int32_t to) const
{
    if (!getLevel(from) || !getLevel(to))
        return -1;
    if (const int32_t* entry = routeCacheEntry(from, to); entry && *entry != -1)
        return *entry;
    if (getLinkPosition(from, to).zone != -1)
    {
        // Sizes the table first, since the next line dereferences the entry without a null check.
        cacheRoute(from, {});
        *routeCacheEntry(from, to) = to;
        return to;
    }
    if (!g_pathFinder)
        return -1;
    WorldPosition start;
    start.zone = from;
    WorldPosition goal;
    goal.zone = to;
    PathBuffer path{};
    // A failed search stores nothing, so the pair stays at -1 and is searched again when next
    // asked. Requiring at least one level also keeps front() below valid.
    if (!g_pathFinder->findLevelRoute(start, goal, &path) || path[0] < 1)
        return -1;
    // path[0] counts the levels after the start, which begin at path[2]: with a count of 2,
    // path[2] and path[3] are taken.
    const std::vector<int32_t> levelsAfterStart(path.begin() + 2, path.begin() + 2 + path[0]);
    cacheRoute(from, levelsAfterStart);
    return levelsAfterStart.front();
}

int32_t World::jumpDistance(int32_t from, int32_t to) const
{
    int32_t count = 0;
    while (from != to)
    {
        // A search made for the first step stores the rest of the way too, so later steps normally
        // come from the cache.
        from = nextLevelOnRoute(from, to);
        // The step that reaches `to` as jump 99 still counts; a 100th gives up, which also ends
        // the loop should the steps ever circle.
        if (from == -1 || count + 1 > maxCountedJumps)
            return unreachableJumps;
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Links

WorldPosition World::getLinkPosition(int32_t level, int32_t target) const
{
    if (const Level* found = getLevel(level))
        for (const LevelLink& link : found->links)
            if (link.target == target)
                return link.position;
    return WorldPosition();
}

// Gives the gates of the next jump only, not of the whole route: `exit` lies on the current level,
// `entry` on the next one. Both are cleared before `goal` is read, so `goal` must be a separate
// object.
void World::getRouteGates(const WorldPosition& goal, int32_t currentLevel, WorldPosition& exit,
                          WorldPosition& entry) const
{
    exit = WorldPosition();
    entry = WorldPosition();
    if (currentLevel == goal.zone)
    {
        // Already on the goal's level, the place to head for is the goal itself, and `entry` stays
        // unset.
        exit = goal;
        return;
    }
    const int32_t next = nextLevelOnRoute(currentLevel, goal.zone);
    if (next == -1)
        return;
    exit = getLinkPosition(currentLevel, next);
    entry = getLinkPosition(next, currentLevel);
}

bool World::nearestLink(const WorldPosition& position, WorldPosition& linkPosition, WorldPosition& farEnd) const
{
    linkPosition = WorldPosition();
    farEnd = WorldPosition();
    const Level* level = getLevel(position.zone);
    if (!level)
        return false;
    const LevelLink* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const LevelLink& link : level->links)
    {
        // Skipping links to absent levels also lets the far end be looked up below without a null
        // check.
        if (!getLevel(link.target))
            continue;
        const float distance = WorldPosition::difference(position, link.position).length();
        // Strictly less, so of equally near links the first in the list wins.
        if (!nearest || distance < nearestDistance)
        {
            nearest = &link;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return false;
    linkPosition = nearest->position;
    // Without a link back, `farEnd` stays unset but the call still succeeds.
    if (const LevelLink* back = getLevel(nearest->target)->getLink(nearest->reciprocalIndex))
        farEnd = back->position;
    return true;
}

// Takes the target first, the reverse of getLinkPosition's order. 0 is also the answer when no
// link matches.
int32_t World::getLinkKind(int32_t target, int32_t level) const
{
    if (const Level* found = getLevel(level))
        for (const LevelLink& link : found->links)
            if (link.target == target)
                return link.kind;
    return 0;
}

int32_t World::getLevelLinkCount(int32_t level) const
{
    const Level* found = getLevel(level);
    return found ? found->getLinkCount() : 0;
}

bool World::getLevelLink(int32_t level, int32_t index, LevelLinkView& out) const
{
    const Level* found = getLevel(level);
    const LevelLink* link = found ? found->getLink(index) : nullptr;
    // On failure `out` is left as the caller passed it.
    if (!link)
        return false;
    out.position = link->position;
    out.target = link->target;
    const Level* target = getLevel(link->target);
    const LevelLink* back = target ? target->getLink(link->reciprocalIndex) : nullptr;
    out.farEnd = back ? back->position : WorldPosition{};
    // Set after the position so that the far end names the target level even when no link back was
    // found.
    out.farEnd.zone = link->target;
    return true;
}
