// The kinds of level generator an area names in its "RandomLevelGenerator" key: Normal fills every
// block cell in row order, Cave and Dungeon grow the level from a start cell. A fixed enumeration
// with its value names; read-only, any thread.
#pragma once

#include "core/EnumTable.h"

#include <cstdint>
#include <string_view>

namespace RandomGenerator
{
enum Value : int32_t
{
    Normal = 0,
    Cave = 1,
    Dungeon = 2,
    Count
};

inline constexpr const char* names[Count] = {"Normal", "Cave", "Dungeon"};

// Case-blind; an unknown name (the empty one included) logs "Unknown RandomGenerator name ..."
// and gives Normal.
inline int32_t fromName(std::string_view text)
{
    return findEnumValue(names, text, Count, Normal, "RandomGenerator", false);
}
}
