// What the rules need of the current world's levels: how many there are, which are secret levels
// and where the area of a level puts a start position. The world implements it and installs
// itself in g_worldLevelList while it exists; with none installed the world has no levels.
// Main thread only; the answers do not change while a game runs.
#pragma once

#include "core/Vector2.h"

#include <cstdint>
#include <string_view>

class WorldLevelList
{
public:
    virtual ~WorldLevelList() = default;

    // Number of levels of the current world.
    virtual int32_t getLevelCount() const { return 0; }
    // Whether the area of `level` makes it a secret level; false for an index outside the world.
    virtual bool isSecretLevel(int32_t /*level*/) const { return false; }
    // The start position called `name` ("" for the area's default start) of the area of `level`.
    virtual Vector2 getAreaStartPosition(int32_t /*level*/, std::string_view /*name*/) const { return {}; }
};

// The level list of the running world, or null when no world exists.
inline WorldLevelList* g_worldLevelList = nullptr;
