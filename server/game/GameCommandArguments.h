// How the players' command handlers read their arguments: numbers by the plain decimal conversion
// (anything else reads as 0, nothing is reported), fractions as finite numbers only, entity
// numbers as unsigned values that name a slot of the table (else no entity), positions as
// (level, x, y) with the wrap flag. Shared by the item and the NPC command handlers; any thread
// that owns the Game (the main thread).
#pragma once

#include "core/CommandRecord.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/WorldPosition.h"
#include "server/game/Game.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace CommandArgument
{
inline const std::string& text(const CommandArguments& arguments, size_t index)
{
    static const std::string none;
    return index < arguments.size() ? arguments[index] : none;
}

inline int32_t number(const CommandArguments& arguments, size_t index)
{
    return toInt(text(arguments, index));
}

// A decimal fraction; a value that is no finite number reads as 0, since it would become a place
// in the world.
inline float fraction(const CommandArguments& arguments, size_t index)
{
    const float value = parseFloatText(text(arguments, index));
    return std::isfinite(value) ? value : 0.0f;
}

inline Entity* entity(const Game& game, const CommandArguments& arguments, size_t index)
{
    const uint32_t read = static_cast<uint32_t>(number(arguments, index));
    return read < static_cast<uint32_t>(Game::EntityTableSize) ? game.getEntity(static_cast<int32_t>(read)) : nullptr;
}

inline WorldPosition position(int32_t level, float x, float y)
{
    WorldPosition out;
    out.zone = level;
    out.x = x;
    out.y = y;
    out.wraps = true;
    return out;
}

// The position of three arguments: the level, then x and y as fractions.
inline WorldPosition positionAt(const CommandArguments& arguments, size_t first)
{
    return position(number(arguments, first), fraction(arguments, first + 1), fraction(arguments, first + 2));
}
}
