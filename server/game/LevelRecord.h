// The Game's record of one level of the World: so far the quadtree of the entities standing on
// it. Held in the Game's level records at the level's index, made when the level is first
// touched and dropped when the Game is reset; main thread only.
#pragma once

#include "world/Quadtree.h"

#include <memory>

struct LevelRecord
{
    std::unique_ptr<Quadtree> quadtree; // entity numbers by position on the level
};
