// The one generated world (the sector): its levels, the area-file loader and the per-frame build
// of levels whose maps are waiting. Owned by the spine through g_world (null while no world
// object exists); main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Level;

class World
{
public:
    World();
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Builds every level whose map waits for its layout or wants its graphics; once per frame.
    // A level whose area file is still being read waits for a later frame.
    virtual void buildPendingLevels();
    // Registers the resource loader of the area files ("ara").
    virtual void registerResourceTypes();
    // Drops the generated levels and world state after the server has ended its game.
    virtual void reset();

    // Levels. The world owns them; a level's index is its place in the list.
    Level* getLevel(int32_t index) const; // null outside the list
    int32_t getLevelCount() const { return static_cast<int32_t>(levels.size()); }
    // Appends a level, giving it its index; the level is the world's from now on.
    Level* appendLevel(std::unique_ptr<Level> level);

    // Makes two grid-adjacent levels neighbours and sets their shared border (type 0 to 3).
    virtual void connectLevels(Level* a, Level* b, int32_t type);
    // A level's map was built (with its graphics when withGraphics), or released (only its
    // graphics when graphicsOnly).
    virtual void notifyLevelBuilt(Level& level, bool withGraphics);
    virtual void notifyLevelReleased(int32_t levelIndex, bool graphicsOnly);

private:
    std::vector<std::unique_ptr<Level>> levels; // position = level index
};

extern World* g_world;
