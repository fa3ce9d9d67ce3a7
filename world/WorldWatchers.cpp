// Who keeps which maps built. Players, entities that travel between levels on their own and the
// local view register around the level they are in, usually with its eight neighbours (so maps
// across a border are ready) and the levels its links lead to; each level counts its watchers,
// builds its map for the first and releases it after the last. Callbacks tell the Game and the
// client when a map (or its graphics) was built or released.
#include "world/World.h"

#include "definitions/GameSettings.h"
#include "world/Level.h"

#include <cmath>

namespace
{
constexpr int32_t neighborCount = 8;

// By index, each function copied before it runs: a callback may register another, which can
// move the list.
void callAll(const std::vector<World::LevelFunction>& callbacks, int32_t level)
{
    for (size_t i = 0; i < callbacks.size(); ++i)
    {
        const World::LevelFunction callback = callbacks[i];
        if (callback)
            callback(level);
    }
}
}

// ---------------------------------------------------------------------------------------------
// Registration in levels

void World::registerWatcherInLevel(int32_t level, int32_t id, bool withLinks)
{
    Level* found = getLevel(level);
    if (!found)
        return;
    found->addWatcher(id);
    if (!withLinks)
        return;
    for (int32_t i = 0; i < found->getLinkCount(); ++i)
        registerWatcherInLevel(found->getLink(i)->target, id, false);
}

void World::unregisterWatcherFromLevel(int32_t level, int32_t id, bool withLinks)
{
    Level* found = getLevel(level);
    if (!found)
        return;
    found->removeWatcher(id);
    if (!withLinks)
        return;
    for (int32_t i = 0; i < found->getLinkCount(); ++i)
        unregisterWatcherFromLevel(found->getLink(i)->target, id, false);
}

// ---------------------------------------------------------------------------------------------
// Watcher records

void World::moveWatcher(LevelWatcher& record, int32_t newLevel, bool withLinks, bool withNeighbours)
{
    const int32_t old = record.registeredLevel;
    if (newLevel == old)
        return;
    if (newLevel != -1)
    {
        registerWatcherInLevel(newLevel, record.id, withLinks);
        if (withNeighbours)
            for (int32_t direction = 0; direction < neighborCount; ++direction)
                registerWatcherInLevel(getNeighborLevel(newLevel, direction), record.id, withLinks);
    }
    if (old != -1)
    {
        if (withNeighbours)
            for (int32_t direction = 0; direction < neighborCount; ++direction)
                unregisterWatcherFromLevel(getNeighborLevel(old, direction), record.id, withLinks);
        unregisterWatcherFromLevel(old, record.id, withLinks);
    }
    record.registeredLevel = newLevel;
}

void World::addWatcher(int32_t id, int32_t level, bool withLinks, bool withNeighbours)
{
    auto found = watchers.find(id);
    if (found == watchers.end())
        found = watchers.emplace(id, LevelWatcher{level, -1, id}).first;
    LevelWatcher& record = found->second;
    moveWatcher(record, record.level, withLinks, withNeighbours);
}

void World::removeWatcher(int32_t id)
{
    watchers.erase(id);
}

const LevelWatcher* World::findWatcher(int32_t id) const
{
    const auto found = watchers.find(id);
    return found == watchers.end() ? nullptr : &found->second;
}

LevelWatcher* World::findWatcher(int32_t id)
{
    const auto found = watchers.find(id);
    return found == watchers.end() ? nullptr : &found->second;
}

void World::watchFirstLevel()
{
    if (!generated)
        return;
    // View watchers take the ids -2, -3, ...; one of them at level 0 means the view is there.
    for (int32_t id = -2;; --id)
    {
        const auto found = watchers.find(id);
        if (found != watchers.end())
        {
            if (found->second.level == 0)
                return;
            continue;
        }
        LevelWatcher& record = watchers.emplace(id, LevelWatcher{0, -1, id}).first->second;
        moveWatcher(record, 0, false, true);
        return;
    }
}

int32_t World::updateWatcherPosition(int32_t id, const WorldPosition& position)
{
    if (position.zone == -1)
        return -1;
    const auto found = watchers.find(id);
    if (found == watchers.end())
        return -1;
    LevelWatcher& record = found->second;
    record.level = position.zone;
    const float width = g_gameSettings ? g_gameSettings->levelWidth : zoneGeometry.width;
    const float height = g_gameSettings ? g_gameSettings->levelHeight : zoneGeometry.height;
    WorldPosition centre;
    centre.zone = record.registeredLevel;
    centre.x = width * 0.5f;
    centre.y = height * 0.5f;
    const Vector2 d = WorldPosition::difference(position, centre);
    if (std::fabs(d.x) >= width || std::fabs(d.y) >= height)
        moveWatcher(record, position.zone, true, true);
    return record.registeredLevel;
}

void World::setWatcherLevel(int32_t id, int32_t level)
{
    if (level == -1)
        return;
    const auto found = watchers.find(id);
    if (found == watchers.end())
    {
        addWatcher(id, level, false, false);
        return;
    }
    LevelWatcher& record = found->second;
    record.level = level;
    if (record.registeredLevel == level)
        return;
    registerWatcherInLevel(level, id, false);
    unregisterWatcherFromLevel(record.registeredLevel, id, false);
    record.registeredLevel = level;
}

// ---------------------------------------------------------------------------------------------
// Callbacks

void World::addLevelCallbacks(LevelCallback built, LevelCallback released)
{
    addLevelCallbacks(LevelFunction(built), LevelFunction(released), false);
}

void World::addLevelCallbacks(LevelFunction built, LevelFunction released, bool forGraphics)
{
    if (forGraphics)
    {
        graphicsBuiltCallbacks.push_back(std::move(built));
        graphicsReleasedCallbacks.push_back(std::move(released));
    }
    else
    {
        levelBuiltCallbacks.push_back(std::move(built));
        levelReleasedCallbacks.push_back(std::move(released));
    }
}

void World::notifyLevelBuilt(Level& level, bool withGraphics)
{
    if (!callbacksEnabled)
        return;
    callAll(levelBuiltCallbacks, level.index);
    if (withGraphics)
        callAll(graphicsBuiltCallbacks, level.index);
}

void World::notifyLevelReleased(int32_t levelIndex, bool graphicsOnly)
{
    if (!callbacksEnabled)
        return;
    callAll(graphicsOnly ? graphicsReleasedCallbacks : levelReleasedCallbacks, levelIndex);
}
