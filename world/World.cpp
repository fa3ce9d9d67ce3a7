#include "world/World.h"

#include "core/MemoryStats.h"
#include "core/ResourceSystem.h"
#include "world/AreaResource.h"
#include "world/Level.h"

World* g_world = nullptr;

World::World() = default;

World::~World()
{
    // Levels release their maps through the world's callbacks; none may reach a world going away.
    if (g_world == this)
        g_world = nullptr;
    levels.clear();
}

void World::buildPendingLevels()
{
    for (const auto& level : levels)
        if (level->needsBuild() && level->isAreaResourceLoaded())
            level->build();
}

void World::registerResourceTypes()
{
    if (g_resourceSystem)
        g_resourceSystem->registerExtension(AreaResource::load, AreaResource::onMissing, "ara", MemoryGeneral, true,
                                            "", false);
}

void World::reset()
{
    levels.clear();
}

Level* World::getLevel(int32_t index) const
{
    return index >= 0 && index < getLevelCount() ? levels[static_cast<size_t>(index)].get() : nullptr;
}

Level* World::appendLevel(std::unique_ptr<Level> level)
{
    if (!level)
        return nullptr;
    level->index = getLevelCount();
    levels.push_back(std::move(level));
    return levels.back().get();
}

// Neighbour joins and the level callbacks belong to the sector's generation and to the watchers;
// a world without them joins nothing and tells nobody.
void World::connectLevels(Level*, Level*, int32_t) {}
void World::notifyLevelBuilt(Level&, bool) {}
void World::notifyLevelReleased(int32_t, bool) {}
